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

    QProperty<QString> selectedType{QStringLiteral("ALL")};
    QProperty<QString> selectedYard;
    QProperty<QStringList> yards{QStringList{QStringLiteral("EASTPIER"), QStringLiteral("BAYSIDE"), QStringLiteral("QUAV")}};
    QProperty<QString> equipmentSearch;
    QProperty<QString> referenceSearch;

    // A change of the Yard section's search. The equipment list it reloads
    // (a PagedList, from its first page) comes with the section's screen;
    // until then nothing is fetched.
    void onSearchChangedInbound(QString text);

    void resetForSignOut() override;
};

} // namespace yard
