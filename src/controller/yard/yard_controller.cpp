#include "controller/yard/yard_controller.h"

#include "controller/current_yard.h"
#include "net/notices.h"
#include "services/yard/yard_service.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace yard {

namespace {

PagedListOptions inventoryOptions()
{
    PagedListOptions options;
    options.name = QStringLiteral("yard equipment");
    options.path = QString::fromLatin1(YardService::kInventoryPath);
    options.perPage = YardService::kInventoryPageSize;
    return options;
}

} // namespace

YardController::YardController()
    : yardEquipment(inventoryOptions(), [this](int page) {
        YardInventoryFilter filter;
        filter.yardLocation = selectedYardLocation.value();
        filter.equipmentNumber = eqNoController.value();
        filter.equipmentType = equipmentTypeFilter.value();
        filter.referenceNumber = bookingRefController.value();
        return YardService::getYardEqPaginated(std::move(filter), page);
    })
{
    selectedYardLocation = CurrentYard::value();
}

QCoro::Task<void> YardController::getEquipmentYard()
{
    auto load = yardEquipment.loadFirst();
    co_await std::move(load);
}

void YardController::onSearchChangedInbound(QString text)
{
    Q_UNUSED(text);
}

void YardController::resetForSignOut()
{
    equipmentTypeFilter = QStringLiteral("ALL");
    eqNoController = QString();
    bookingRefController = QString();
    selectedYardLocation = CurrentYard::value();
    yardEquipment.reset();
    selectedYardEq = YardEqDatum{};
}

QCoro::Task<bool> YardController::selectEquipmentByNumber(QString number)
{
    eqNoController = number;
    QPointer<YardController> alive(this);
    try {
        auto reload = getEquipmentYard();
        co_await std::move(reload);
    } catch (const std::exception &) {
        co_return false;
    }
    if (!alive)
        co_return false;
    const auto &rows = yardEquipment.rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&number](const YardEqDatum &row) { return row.equipmentNumber == number; });
    if (found == rows.end()) {
        notices::error(QStringLiteral("Yard equipment not found"));
        co_return false;
    }
    selectedYardEq = *found;
    co_return true;
}

} // namespace yard
