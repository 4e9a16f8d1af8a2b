#include "controller/yard/yard_controller.h"

#include "controller/current_yard.h"
#include "services/yard/yard_service.h"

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
    resetSchedule();
}

} // namespace yard
