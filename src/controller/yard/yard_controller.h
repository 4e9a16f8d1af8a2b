#pragma once

#include "controller/load.h"
#include "controller/paged_list.h"
#include "controller/registry.h"
#include "model/sites.h"
#include "model/schedule/schedule_equipment.h"
#include "model/transload/packaging_issue.h"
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

    void resetForSignOut() override;

    // --- Schedule section and hold reasons (implemented in yard_schedule.cpp) ---
    // The Schedule section's scheduled equipment of the current yard: pages
    // of 22 asked for, a page under 21 rows ends the list; reloads page 1
    // when the current yard changes. Its search text is the header's search
    // field; a search waits 300 ms and needs 3 characters (or none).
    static constexpr int kSchedulePageSize = 22;
    static constexpr int kScheduleEndsBelow = 21;
    static int scheduleSearchDelayMs;
    PagedList<ScheduleEquipment> scheduleEq{scheduleOptions(),
                                            [this](int page) { return fetchSchedulePage(page); }};
    QProperty<QString> &scheduleSearchController = scheduleEq.search;

    // Page 1 for the current yard and the search text, replacing the list.
    QCoro::Task<void> getEquipmentScheduleEq();
    // The next page, appended; nothing while a load runs or at the end.
    QCoro::Task<void> getMoreEqScheduleEq();
    // The search field's change handler.
    void onSearchChangedScheduleEquipment(QString text);

    // The server's hold reasons, in its order; shared by every hold dialog.
    Load<QList<ConfigCache>> holdReasonList;
    // Empties the hold reasons at once and loads them again; a failed load
    // leaves them empty, with the failure shown and kept as the list's.
    QCoro::Task<void> getHoldReason();

private:
    static PagedListOptions scheduleOptions();
    QCoro::Task<ScheduleEquipment> fetchSchedulePage(int page);
    void resetSchedule();
    // --- end of the Schedule section's members ---
};

} // namespace yard
