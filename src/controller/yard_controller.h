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

    // A change of the Yard section's search: the search starts again on its
    // first page. The equipment list it reloads comes with the section's
    // screen; until then nothing is fetched.
    void onSearchChangedInbound(QString text);

    void resetForSignOut() override;
};

} // namespace yard
