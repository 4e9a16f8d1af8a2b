#include "controller/location_controller.h"

#include "config/local_storage.h"

namespace yard {

void LocationController::onInit()
{
    currentLocation = LocalStorage::getLastLocation();
}

void LocationController::resetForSignOut()
{
    // Back to the stored yard (the default once the store is erased).
    currentLocation = LocalStorage::getLastLocation();
}

} // namespace yard
