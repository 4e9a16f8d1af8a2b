#pragma once

#include "controller/paged_list.h"
#include "controller/registry.h"
#include "model/sites.h"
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

    // The yard inventory: pages of 21 for the selected yard, the EQ # text,
    // the type and the Booking/Ref # text.
    PagedList<YardEquipment> yardEquipment;
    // The record open in the yard details; none selected: every field absent.
    QProperty<YardEqDatum> selectedYardEq;
    // The texts of the "EQ #" and "Booking/Ref #" search fields.
    QProperty<QString> eqNoController;
    QProperty<QString> bookingRefController;
    QProperty<QString> equipmentTypeFilter{QStringLiteral("ALL")};
    // The yard whose inventory is shown: the current yard when the
    // controller is made.
    QProperty<QString> selectedYardLocation;
    // The entries of the yard selector.
    QProperty<QStringList> yardLocations{sites::locationOrder()};

    // A change of the Yard section's search. The section's screen comes
    // later; until then nothing is fetched.
    void onSearchChangedInbound(QString text);

    // Page 1 of the inventory for the filters as they stand. A failure is
    // shown (once) and passed on to the caller.
    QCoro::Task<void> getEquipmentYard();

    // The jump from another section to a container's yard record: reloads
    // the inventory with `number` as the EQ # search and selects the row of
    // exactly that number. True once it is selected; false when the load
    // failed (the load told the operator) or no row has that number ("Yard
    // equipment not found").
    QCoro::Task<bool> selectEquipmentByNumber(QString number);

    void resetForSignOut() override;
};

} // namespace yard
