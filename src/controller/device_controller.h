#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QString>

namespace yard {

// The network status and the computer's name, shown by the Task List header.
class DeviceController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(DeviceController)

    QProperty<QString> networkStatus{QStringLiteral("Checking...")};
    QProperty<QString> deviceName;
};

} // namespace yard
