#pragma once

#include "controller/paged_list.h"
#include "controller/registry.h"
#include "model/yard/yard_equipment.h"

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

    // A change of the Yard section's search. The section's screen comes
    // later; until then nothing is fetched.
    void onSearchChangedInbound(QString text);

    // The yard inventory: pages of 21 for the selected yard, the EQ # text
    // (equipmentSearch), the type and the Booking/Ref # text.
    PagedList<YardEquipment> yardEquipment;
    // The record open in the yard details; none selected: every field absent.
    QProperty<YardEqDatum> selectedYardEq;

    // Page 1 of the inventory for the filters as they stand. A failure is
    // shown (once) and passed on to the caller.
    QCoro::Task<void> getEquipmentYard();

    void resetForSignOut() override;
};

} // namespace yard
