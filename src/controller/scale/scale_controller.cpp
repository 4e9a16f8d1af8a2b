/*
 * Reads a scale's address and ports from local storage and keeps a ScaleService for that address.
 * The settings must be loaded before the service is built, because it receives the address in its
 * constructor.
 */
#include "controller/scale/scale_controller.h"

#include "config/local_storage.h"
#include "config/settings.h"

namespace yard {

namespace {

int storedPort(const char *key, int fallback)
{
    return int(LocalStorage::integer(key).value_or(fallback));
}

} // namespace

ScaleController::ScaleController()
{
    // Gives the property a usable address until onInit() reads the stored one.
    scaleIp = Settings::instance().defaultScaleAddress;
}

ScaleController::~ScaleController() = default;

void ScaleController::onInit()
{
    _loadSettings();
    _initService();
}

void ScaleController::onClose()
{
    stopAutoRefresh();
    // There is no service if onInit() has not run.
    if (_service)
        _service->dispose();
    _service.reset();
}

void ScaleController::stopAutoRefresh()
{
    autoRefresh = false;
}

void ScaleController::_loadSettings()
{
    scaleIp = LocalStorage::text(LocalStorage::kScaleIp).value_or(Settings::instance().defaultScaleAddress);
    commandPort = storedPort(LocalStorage::kScaleCommandPort, kDefaultCommandPort);
    streamPort = storedPort(LocalStorage::kScaleStreamPort, kDefaultStreamPort);
}

void ScaleController::_initService()
{
    if (_service)
        _service->dispose();
    // Passes the address as it is now; a later write to scaleIp does not rebuild the service.
    _service = std::make_unique<ScaleService>(scaleIp.value());
}

} // namespace yard
