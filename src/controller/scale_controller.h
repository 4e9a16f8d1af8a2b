#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QString>

namespace yard {

// The truck-scale connection settings; the scale reader comes with weighing.
class ScaleController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(ScaleController)

    ScaleController();

    QProperty<QString> scaleIp;
    QProperty<int> commandPort{4002};
    QProperty<int> streamPort{4001};
};

} // namespace yard
