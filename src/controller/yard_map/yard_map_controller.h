#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QStringList>

namespace yard {

// The yard map's spots and placements for the selected yard; their loads
// (a Load each) come with the map's screen.
class YardMapController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(YardMapController)

    QProperty<QStringList> yards{QStringList{QStringLiteral("BAYSIDE"), QStringLiteral("EASTPIER"), QStringLiteral("QUAV")}};
    QProperty<QString> selectedYard{QStringLiteral("BAYSIDE")};
    QProperty<bool> isConnected{false};
    QProperty<bool> isSaving{false};
};

} // namespace yard
