#pragma once

#include "controller/load_state.h"
#include "controller/paged_list.h"
#include "controller/registry.h"
#include "controller/row_window.h"
#include "controller/schedule/railcar_actions.h"
#include "controller/schedule/railcar_picker_list.h"
#include "controller/schedule/slot_map.h"
#include "controller/schedule/switch_delivery.h"
#include "model/schedule/rail_spotting.h"
#include "model/schedule/schedule_equipment.h"
#include "model/schedule/switch_delivery.h"
#include "model/sites.h"
#include "model/yard/release_confirm_item.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace yard {

// The one controller behind the rail-spotting editors: the tracks of the
// yard being edited, the railcars on them (the slot map) as edited and as
// loaded, the railcars placed from outside since the load, the respotting
// save and the railcar actions. It lives for the run; an editor fixes its
// yard when it opens (startEditing) and works on that yard's tracks until
// it closes. Its work sits in one file an idea: the yard and the loading
// here (rail_spotting_controller.cpp), the edits and their save
// (respotting_edits.cpp); the railcar picker (railcar_picker_list.h), the
// railcar actions (railcar_actions.h) and the switch delivery's lock and
// save (switch_delivery.h) are units of their own that it holds.
class RailSpottingController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(RailSpottingController)

    RailSpottingController();

    // Sequences 1 to this are valid on every track, whatever its slots.
    static constexpr int kMaxSequence = 20;

    // The loads of the spotting list: busy while one runs; a newer load
    // supersedes an older one, whose reply is dropped.
    OwnedLoadState<RailSpottingController> spottingLoad;
    bool isLoading() const { return spottingLoad.isBusy(); }
    SaveState isSaving;
    // The date and time chosen in the last save dialog (UTC when set by it).
    QProperty<QDateTime> selectedDate{Clock::now()};

    // The slot map as edited and as loaded, and the ids of the railcars
    // placed from outside the tracks since the load.
    const SlotMap &trackSlots() const { return m_trackSlots; }
    const SlotMap &loadedTrackSlots() const { return m_loadedTrackSlots; }
    const QSet<QString> &addedEquipmentIds() const { return m_addedEquipmentIds; }

    // --- The yard being edited ------------------------------------------
    // Fixes the yard an editor works on (the current yard now) and loads
    // its railcars.
    QCoro::Task<void> startEditing();
    const QString &editingYard() const { return m_editingYard; }
    // Whether `yard` has a track table of its own.
    static bool hasTracks(const QString &yard);
    // The tracks of the yard being edited.
    const sites::YardTrackConfig &currentYardConfig() const;

    // --- Loading -----------------------------------------------------------
    // The railcars of the yard being edited, into both slot maps; the added
    // set empties. A failure (or a refusal) keeps the tracks as they were
    // and is shown once. Nothing is asked for a yard without tracks, and
    // "No yard location selected" stands for "Away".
    QCoro::Task<void> fetchRailSpottingData();
    // The railcars of a spotting reply as the loaded tracks: one railcar a
    // slot (of two reported for one slot, the one that arrived strictly
    // later), railcars without track or sequence left out; edits dropped.
    void applySpotting(RailSpotting reply);

    // --- Edits (nothing is sent) -----------------------------------------
    // Places `railcar` at the slot. One already on the tracks swaps with the
    // slot's occupant (or leaves its old slot empty); one from outside
    // pushes the occupant to the track's highest sequence + 1, and when that
    // is above 20 nothing changes and the operator is told "Track X is
    // full". A sequence outside 1 to 20 changes nothing. Answers whether the
    // slot map changed.
    bool addToTrackAtSequence(const rail_spotting::Datum &railcar, const QString &trackCode, int sequence);
    bool addToTrackAtSequence(const ScheduleDatum &row, const QString &trackCode, int sequence);
    void removeFromTrack(const QString &trackCode, int sequence);
    int getNextAvailableSequence(const QString &trackCode) const;
    // Moves the railcar of one slot to another, swapping with the target's.
    void moveToTrackAtSequence(const QString &fromTrack, int fromSequence, const QString &toTrack, int toSequence);
    // The slot key of `railcar` on the tracks (the same railcar: by id when
    // both have one, else by number when both have one).
    std::optional<QString> findEquipmentTrack(const rail_spotting::Datum &railcar) const;
    // The track's railcars by ascending sequence, those outside its slots too.
    std::vector<std::pair<int, rail_spotting::Datum>> getEquipmentOnTrack(const QString &trackCode) const;
    bool hasOutgateableOnTrack(const QString &trackCode) const;
    // Whether the slot takes `railcar`: not when it holds that railcar.
    bool acceptsDrop(const QString &trackCode, int sequence, const rail_spotting::Datum &railcar) const;
    // A drop of `railcar` on the slot: a move when it is on the tracks
    // (nothing on its own slot), else a placement.
    void dropOnSlot(const rail_spotting::Datum &railcar, const QString &trackCode, int sequence);
    bool isNewlyPlaced(const rail_spotting::Datum &railcar) const;

    bool hasUnsavedChanges() const;
    int pendingChangesCount() const;
    void resetToOriginal();

    // --- The respotting save -----------------------------------------------
    // Sends the changed slots (every occupied slot when `forceSave` and
    // nothing changed) as one track-sequence update placed at
    // `selectedDate`. True when the server took it (or nothing needed
    // sending); a refusal or a failure answers false and keeps the edits.
    QCoro::Task<bool> saveChanges(bool forceSave);
    // The track-sequence entries a save would send now.
    boost::json::array trackSequenceList(bool forced) const;
    QCoro::Task<void> refreshAfterSave();
    // The save of the respotting screen: saveChanges(), then, only when it
    // answered true, the reload; a failed save keeps the moves to try again.
    QCoro::Task<bool> saveAndReload(bool forceSave);

    static rail_spotting::Datum scheduleDatumToDatum(const ScheduleDatum &row);

    // --- The railcar picker ------------------------------------------------
    RailcarPickerList &picker() { return m_picker; }

    // --- The switch delivery ------------------------------------------------
    SwitchDelivery &switchDelivery() { return m_switchDelivery; }
    // Prepares a switch delivery at the current yard: empty tracks, nothing
    // loaded, nothing added.
    void clearForSwitchDelivery();

    // --- Railcar actions (sent at once; a success reloads the tracks) --------
    RailcarActions &railcarActions() { return m_railcarActions; }

    void resetForSignOut() override;

Q_SIGNALS:
    // The slot map or the added set changed (an edit, a reset, a load).
    void trackSlotsChanged();

private:
    void setLoaded(SlotMap slots);

    QString m_editingYard;
    SlotMap m_trackSlots;
    SlotMap m_loadedTrackSlots;
    QSet<QString> m_addedEquipmentIds;
    // After the slot map it reads.
    RailcarPickerList m_picker;
    // After the slot map, the date and the saving flag it reads.
    SwitchDelivery m_switchDelivery;
    // After the slot map and the yard it reads.
    RailcarActions m_railcarActions;
};

} // namespace yard
