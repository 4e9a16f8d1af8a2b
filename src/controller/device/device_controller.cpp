/*
 * Keeps the device facts and the network status for the interface: onInit starts one read of the
 * facts and subscribes to the status stream, and both onClose and the destructor end the
 * subscription.
 */
#include "controller/device/device_controller.h"

#include "services/device/device_service.h"
#include "utils/launch.h"

#include <QPointer>

namespace yard {

DeviceController::DeviceController()
    : m_service(new DeviceService(this))
{
    // Reading deviceInfo inside the binding makes Qt recompute the name when that map changes, so
    // fetchDeviceData need not set it.
    deviceName.setBinding([this] { return deviceInfo.value().value(QStringLiteral("deviceName")).toString(); });
}

DeviceController::~DeviceController()
{
    QObject::disconnect(m_subscription);
}

void DeviceController::onInit()
{
    launch(fetchDeviceData(), QStringLiteral("device information"));
    monitorConnectivity();
}

void DeviceController::onClose()
{
    QObject::disconnect(m_subscription);
}

QCoro::Task<void> DeviceController::fetchDeviceData()
{
    QPointer<DeviceController> self(this);
    auto call = m_service->getDeviceInfo();
    const QVariantMap info = co_await std::move(call);
    if (!self)
        co_return;
    deviceInfo = info;
}

void DeviceController::monitorConnectivity()
{
    // Ends an earlier subscription, so a repeated call does not deliver each status twice.
    QObject::disconnect(m_subscription);
    m_subscription = m_service->onConnectivityStream(this, [this](const QString &status) { networkStatus = status; });
}

QString DeviceController::deviceNameOrUnknown() const
{
    const QString name = deviceName.value();
    return name.isEmpty() ? QStringLiteral("Unknown Device") : name;
}

} // namespace yard
