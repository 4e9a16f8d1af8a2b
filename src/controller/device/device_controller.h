#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

namespace yard {

class DeviceService;

// The network status and the computer's facts, shown by the Task List header.
// Lives for the run; its subscription to the status stream ends in onClose.
class DeviceController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(DeviceController)

    DeviceController();
    ~DeviceController() override;

    // The latest status text of the stream; "Checking..." until the first.
    QProperty<QString> networkStatus{QStringLiteral("Checking...")};
    // What the system reports of the computer; "deviceName" is its name, or
    // only "error" when the system could not tell.
    QProperty<QVariantMap> deviceInfo;
    // The "deviceName" entry, empty when missing.
    QProperty<QString> deviceName;

    // Reads the device information (without waiting) and starts the watch.
    void onInit() override;
    void onClose() override;

    QCoro::Task<void> fetchDeviceData();
    void monitorConnectivity();

    // What the header shows under "Device".
    QString deviceNameOrUnknown() const;

private:
    DeviceService *m_service;
    QMetaObject::Connection m_subscription;
};

} // namespace yard
