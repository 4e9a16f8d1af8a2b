#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QStringList>

namespace yard {

// The Yard section's inventory by yard, type and search.
class YardController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(YardController)

    YardController();

    QProperty<int> page{1};
    QProperty<int> pageSize{21};
    QProperty<QString> selectedType{QStringLiteral("ALL")};
    QProperty<QString> selectedYard;
    QProperty<QStringList> yards{QStringList{QStringLiteral("EASTPIER"), QStringLiteral("BAYSIDE"), QStringLiteral("QUAV")}};
    QProperty<QString> equipmentSearch;
    QProperty<QString> referenceSearch;

    void resetForSignOut() override;
};

} // namespace yard
