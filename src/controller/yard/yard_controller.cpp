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
        filter.yardLocation = selectedYard.value();
        filter.equipmentNumber = equipmentSearch.value();
        filter.equipmentType = selectedType.value();
        filter.referenceNumber = referenceSearch.value();
        return YardService::getYardEqPaginated(std::move(filter), page);
    })
{
    selectedYard = CurrentYard::value();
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
    selectedType = QStringLiteral("ALL");
    equipmentSearch = QString();
    referenceSearch = QString();
    selectedYard = CurrentYard::value();
    yardEquipment.reset();
    selectedYardEq = YardEqDatum{};
}

} // namespace yard
