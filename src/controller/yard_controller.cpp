#include "controller/yard_controller.h"

#include "controller/location_controller.h"

namespace yard {

YardController::YardController()
{
    if (auto *location = Registry::instance().find<LocationController>())
        selectedYard = location->currentLocation.value();
}

void YardController::onSearchChangedInbound(QString text)
{
    Q_UNUSED(text);
    page = 1;
}

void YardController::resetForSignOut()
{
    page = 1;
    selectedType = QStringLiteral("ALL");
    equipmentSearch = QString();
    referenceSearch = QString();
    if (auto *location = Registry::instance().find<LocationController>())
        selectedYard = location->currentLocation.value();
}

} // namespace yard
