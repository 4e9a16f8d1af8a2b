#pragma once

#include "controller/load.h"
#include "controller/paged_list.h"
#include "controller/registry.h"
#include "controller/save_result.h"
#include "controller/search_debounce.h"
#include "controller/selected_refetch.h"
#include "model/sites.h"
#include "model/schedule/schedule_equipment.h"
#include "model/transload/packaging_issue.h"
#include "model/yard/equipment_dates_form.h"
#include "model/yard/release_confirm_item.h"
#include "model/yard/yard_eq_row.h"
#include "model/yard/yard_equipment.h"
#include "model/yard/yard_move_in_transit.h"

#include <QDateTime>
#include <QPointer>
#include <QProperty>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace yard {

struct EquipmentDateChange;

// The Yard section: the inventory of one yard by type and search, the record
// open in the yard details, and the units in transit between yards. It lives
// for the run; its lists, searches and selection end at sign-out.
class YardController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(YardController)

    static constexpr auto kAllTypes = "ALL";

    YardController();

    // --- Inventory ----------------------------------------------------------
    // Pages of 21 for the selected yard, the EQ # text, the type and the
    // Booking/Ref # text. Its busy flag, page, end and searched flag (the
    // timer's search done) are the list's own; its search text is EQ #.
    PagedList<YardEquipment, YardController> yardEquipment;
    QProperty<QString> &eqNoController = yardEquipment.search;
    QProperty<QString> bookingRefController;
    // The record open in the yard details; none selected: every field absent.
    QProperty<YardEqDatum> selectedYardEq;
    QProperty<QString> equipmentTypeFilter{QString::fromLatin1(kAllTypes)};
    // The yard whose inventory is shown: the current yard when the
    // controller is made; "Away" follows the current yard to a real one.
    QProperty<QString> selectedYardLocation;
    // The entries of the yard selector; "Away" while the current yard is.
    QProperty<QStringList> yardLocations{sites::locationOrder()};

    // Page 1 for the filters as they stand. A failure shows "Failed to load
    // yard equipment" (once) and passes on to the caller.
    QCoro::Task<void> getEquipmentYard();
    // The page after the last one read, appended; nothing while a load runs
    // or at the end. A failed page is logged and asked for again next time.
    QCoro::Task<void> getMoreEqYard();
    // A change of either search field (the field already holds `text`).
    // While EQ # is empty it reloads at once; then a reload follows on the
    // next turn when `text` or the Booking/Ref # text has 3 characters or
    // more, and counts as searched.
    void onSearchChangedInbound(QString text);
    // A choice of the type menu or the yard selector: page 1 again.
    void chooseEquipmentType(QString type);
    void chooseYardLocation(QString location);
    // Reads the selected record again (its yard, number and the type
    // filter; page 1) and selects the row of the same id, else of the same
    // number in any letter case; without one the selection stays. Nothing is
    // sent without a selected number; a failure passes on to the caller, and
    // a re-read overtaken by a newer one (or another selection) changes
    // nothing.
    QCoro::Task<void> refreshSelectedYeardEq();

    // The same after a save elsewhere that has ended as it did: a failed
    // re-read is told ("Failed to load yard equipment") and goes no further.
    QCoro::Task<void> rereadSelectedAfterSave();

    // The jump from another section to a container's yard record: reloads
    // the inventory with `number` as the EQ # search and selects the row of
    // exactly that number. True once it is selected; false when the load
    // failed (the load told the operator) or no row has that number ("Yard
    // equipment not found").
    QCoro::Task<bool> selectEquipmentByNumber(QString number);


    // --- In transit -----------------------------------------------------------
    // The units moving between yards; its busy flag is the in-transit
    // loading flag. A failed load empties it and keeps its failure.
    Load<std::vector<InTransitEquipment>, YardController> inTransitEquipment;
    QProperty<QString> inTransitSearchController;
    SearchDebounce inTransitDebounce;

    // The in-transit screen opened: its search empties and the list loads
    // unfiltered.
    void openInTransit();
    // Loads the list for the search text (trimmed; none sends `{}`). A
    // failure shows "Failed to load in-transit equipment" and never passes on.
    QCoro::Task<void> fetchInTransitEquipment();
    // A change of the in-transit search (the field already holds `text`):
    // `Timings::inTransitSearchDelayMs` after the last change, an empty text
    // or one of 3 characters or more (blanks counted) reloads; 1 or 2
    // characters reload nothing.
    void onSearchChangedInTransit(QString text);
    // Where a row's move ends: its `toLocation`, else the current yard while
    // it is a real one; empty otherwise.
    static QString inTransitDestination(const InTransitEquipment &row);
    // Completes the row's move into `toLocation` at `movementDate` (local).
    // Refused before anything is sent, in this order: no From ("Missing from
    // location for this yard move"), no To ("No yard location selected"),
    // no number ("Missing container number for this yard move"). Taken:
    // the server's messages (or "Yard move completed") show and the list
    // reloads; true. Refused by the server: its errors show and the list
    // reloads; false. Any other failure: shown
    // once, nothing reloads; false.
    QCoro::Task<bool> completeInTransitMove(InTransitEquipment row, QDateTime movementDate, QString toLocation);

    void onInit() override;
    void resetForSignOut() override;

    // --- Schedule section and hold reasons (implemented in yard_schedule.cpp) ---
    // The Schedule section's scheduled equipment of the current yard: pages
    // of 22 asked for, a page under 21 rows ends the list; reloads page 1
    // when the current yard changes. Its search text is the header's search
    // field; a search waits 300 ms and needs 3 characters (or none).
    static constexpr int kSchedulePageSize = 22;
    static constexpr int kScheduleEndsBelow = 21;
    PagedList<ScheduleEquipment, YardController> scheduleEq{scheduleOptions(),
                                            [this](int page) { return fetchSchedulePage(page); }};
    QProperty<QString> &scheduleSearchController = scheduleEq.search;

    // Page 1 for the current yard and the search text, replacing the list.
    QCoro::Task<void> getEquipmentScheduleEq();
    // The next page, appended; nothing while a load runs or at the end.
    QCoro::Task<void> getMoreEqScheduleEq();
    // The search field's change handler.
    void onSearchChangedScheduleEquipment(QString text);

    // The server's hold reasons, in its order; shared by every hold dialog.
    Load<QList<ConfigCache>, YardController> holdReasonList;
    // Empties the hold reasons at once and loads them again; a failed load
    // leaves them empty, with the failure shown and kept as the list's.
    QCoro::Task<void> getHoldReason();

    // --- Dates of a unit (implemented in yard_dates.cpp) -------------------------
    // The yard tracks of the current yard, in the server's order: the chips
    // of a railcar's arrival.
    Load<QList<ConfigCache>, YardController> yardTrackList;
    // Empties the tracks and loads those of the current yard (the lookup
    // "<Yard>YardTrack", BaysideYardTrack for BAYSIDE). While the current
    // yard is no known yard ("Away", empty) nothing is fetched and the list
    // stays empty. A failed load leaves it empty with its failure shown and
    // kept ("Failed to load the yard tracks").
    QCoro::Task<void> getYardTrack();
    // The lookup type of `location`'s tracks; none for anything but a known
    // yard code (any letter case).
    static std::optional<QString> yardTrackType(const QString &location);
    // Whether the dates dialog asks for a track and a sequence: an ARRIVE of
    // a RAILCAR (any letter case) at a yard other than QUAV.
    static bool isRailcarArrival(const QString &action, const QString &equipmentType, const QString &location);

    // The Save of the dates dialog `dialog`, in this order: a railcar's
    // arrival needs a track and a sequence ("Please select yard track and
    // enter sequence"); a real current yard is needed ("No yard location
    // selected"); nothing is sent otherwise. A RELEASE goes the release
    // path: accepted, the dialog closes at once with the server's messages
    // (or "Released") and the selected record is read again; refused with "confirm" in its errors, the
    // dialog closes and the confirmation opens 300 ms later, resending the
    // release with the operator's choice; refused otherwise, the errors show
    // and the dialog stays. Any other action sends
    // the date change (once it is taken the form is done, and the server's
    // messages show; "Outgated" for an OUTGATE without any, which also reads
    // the selected record again) and, for a railcar's arrival,
    // then the track sequence (a whole number from 1, else "Sequence must
    // be a whole number" before anything is sent), also after a refusal of
    // the dates, not after a failure. Dates taken and the sequence refused
    // are told in one popup with the server's reason. A refusal reads the
    // selected record again; a failure whose outcome is unknown is read back
    // and told (answerFailedChange()). Taken only when
    // everything sent was taken; the form is done once the dates were taken
    // or the confirmation takes its place.
    QCoro::Task<SaveResult> saveEquipmentDates(EquipmentDatesForm form);

    // A hold, release or outgate of `equipmentId` was taken: the success
    // notice shows `messages`, or `fallback` when they are empty, and the
    // selected record is read again when it is that unit.
    void tellActionDone(const QString &equipmentId, const QString &messages, const QString &fallback);
    // A change of `equipmentId` was refused: the server may hold something
    // else than the details show (another device released the unit), so the
    // selected record is read again when it is that unit.
    void rereadIfSelected(const QString &equipmentId);

    // What a record read again shows of a change: "released on ...", "2
    // holds", ... (the unit's number goes before it).
    using ReadBack = std::function<QString(const YardEqDatum &record)>;
    static ReadBack releaseReadBack();
    static ReadBack holdReadBack();
    static ReadBack datesReadBack(const QString &action);
    static ReadBack trackSequenceReadBack();
    // A change (`action`: "hold", "release", "date change", "track
    // sequence") of the unit `equipmentId` / `equipmentNumber` failed with
    // `failure`. When the server may have carried it out all the same
    // (ServiceError::outcomeUnknown()), the unit is read again (the selected
    // record takes what was read) and one popup tells both: "The server did
    // not answer: the <action> may have been saved", then what the record
    // shows now (`found`), or that it could not be read; the call's own
    // dialog is held back. Any other failure is told once as any failure
    // (`what` names it in the log). True for an unknown outcome.
    QCoro::Task<bool> answerFailedChange(std::exception_ptr failure, QString action, QString equipmentId,
                                         QString equipmentNumber, ReadBack found, QString what);
    // Whether `text` (trimmed) is a track sequence: a whole number from 1.
    static bool isTrackSequence(const QString &text);
    static constexpr auto kSequenceText = "Sequence must be a whole number";

    // How the UI asks the operator to confirm a release of units that are not
    // empty: it shows `items` and runs `send` with the choice (true: as
    // empty), then `done` after a send that answered true. Installed by the
    // dates dialog; without it a refusal is only shown.
    using ConfirmReleaseUi = std::function<void(QList<ReleaseConfirmItem> items,
                                                std::function<QCoro::Task<bool>(bool confirm)> send,
                                                std::function<QCoro::Task<void>()> done)>;
    ConfirmReleaseUi confirmReleaseEmpty;

private:
    QCoro::Task<SaveResult> releaseFromDates(EquipmentDatesForm form, QString yard);
    // The confirmation of a release of a unit that is not empty, a moment
    // after the dates dialog gave way to it.
    QCoro::Task<void> confirmRelease(EquipmentDatesForm form, EquipmentDateChange change);

    void _initializeLocationList();
    void _setupLocationListener();
    void _updateLocationList(const QString &location);

    SelectedRefetch<YardEqDatum>::Rules selectedEquipmentReads();

    SelectedRefetch<YardEqDatum> m_selectedReads{selectedEquipmentReads()};

    static PagedListOptions scheduleOptions();
    QCoro::Task<ScheduleEquipment> fetchSchedulePage(int page);
    void resetSchedule();
    // --- end of the Schedule section's members ---
};

} // namespace yard
