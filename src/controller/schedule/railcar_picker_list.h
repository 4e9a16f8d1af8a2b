#pragma once

#include "controller/paged_list.h"
#include "controller/row_window.h"
#include "controller/schedule/slot_map.h"
#include "model/schedule/schedule_equipment.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

// The list of the rail-spotting editors' railcar picker: the railcars of the yard
// being edited that are not outgated, to be placed on the tracks. The
// rail-spotting controller holds it, with the yard it edits and its slot
// map.
class RailcarPickerList
{
public:
    // `yard`: the yard being edited; `tracks`: the slot map as edited (it
    // outlives the picker).
    RailcarPickerList(std::function<QString()> yard, const SlotMap &tracks);

    // The picker's page size, and the row count under which a page is the
    // last one.
    static constexpr int kPickerPageSize = 21;
    static constexpr int kPickerEndsBelow = 20;
    // The not-outgated railcars of the yard being edited, 21 a page, searched
    // by equipment number (`search` is the picker's search text).
    PagedList<ScheduleEquipment, RailcarPickerList> scheduleEquipment;
    // The rows the picker shows: the loaded railcars that are not on the
    // tracks and, while the search text is not empty, whose number, line or
    // commodity type holds it in any letter case.
    RowWindow<ScheduleDatum> filteredScheduleEquipment;
    // Page 1 in place of the list; a failure shows "Failed to load schedule
    // equipment: " and the reason, and leaves the list empty.
    QCoro::Task<void> loadScheduleEquipment();
    // The picker opens: the search emptied (its timer stopped) and page 1
    // loaded anew.
    QCoro::Task<void> reopenScheduleEquipment();
    // The page after the last one read; a failure shows "Failed to load more
    // schedule equipment: " and the reason, and the same page is asked for
    // next time.
    QCoro::Task<void> loadMoreScheduleEquipment();
    // The picker's search field changed: the shown rows follow at once; page
    // 1 reloads 300 ms after the last change when the text is empty or has
    // three characters or more.
    void onSearchChanged(const QString &text);
    // The slot map changed: a railcar placed or taken off leaves or joins
    // the rows shown.
    void tracksChanged() { filteredScheduleEquipment.rowsChanged(); }
    // The list and its search emptied (a sign-out).
    void reset();

private:
    static PagedListOptions pickerOptions();
    void matchPicker();

    std::function<QString()> m_yard;
    const SlotMap &m_tracks;
};

} // namespace yard
