// The respotting edits of the slot map (nothing is sent) and their save.

#include "controller/schedule/rail_spotting_controller.h"

#include "controller/current_yard.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"

#include <QScopeGuard>

#include <algorithm>

namespace yard {

namespace {

using rail_spotting::Datum;

bool validSequence(int sequence)
{
    return sequence >= 1 && sequence <= RailSpottingController::kMaxSequence;
}

// The dash keeps track "T1" from taking the keys of "T10". It is only a first test: "T1-A-2" also
// starts with "T1-", so callers still compare the track that SlotMap::split() gives.
QString trackPrefix(const QString &trackCode)
{
    return trackCode + QLatin1Char('-');
}

} // namespace

// --- Edits ------------------------------------------------------------------------

Datum RailSpottingController::scheduleDatumToDatum(const ScheduleDatum &row)
{
    return rail_spotting::fromSchedule(row);
}

bool RailSpottingController::addToTrackAtSequence(const ScheduleDatum &row, const QString &trackCode, int sequence)
{
    return addToTrackAtSequence(scheduleDatumToDatum(row), trackCode, sequence);
}

// Puts the railcar in the slot in one of three ways: from outside the tracks, its occupant moving
// to the end of the track; from another slot into a free one; or from another slot into a taken
// one, the two trading places. Returns false, with nothing changed, for a sequence out of range or
// a full track.
bool RailSpottingController::addToTrackAtSequence(const Datum &railcar, const QString &trackCode, int sequence)
{
    if (!validSequence(sequence))
        return false;
    const QString target = SlotMap::keyOf(trackCode, sequence);
    const Datum *found = m_trackSlots.find(target);
    const std::optional<Datum> occupant = found ? std::optional<Datum>(*found) : std::nullopt;
    const std::optional<QString> oldKey = findEquipmentTrack(railcar);

    if (!oldKey) {
        // From outside the tracks: the occupant moves to the end of the track.
        if (occupant) {
            // With railcars at 1, 2 and 5, one dropped from outside on 2 sends the occupant to 6,
            // not into the gap at 3. The limit is tested before the first change, so a refusal
            // leaves the slots as they were.
            const int next = getNextAvailableSequence(trackCode);
            if (next > kMaxSequence) {
                notices::error(QStringLiteral("Track %1 is full").arg(trackCode));
                return false;
            }
            m_trackSlots.set(SlotMap::keyOf(trackCode, next), occupant->copyWith(next, trackCode));
        }
        // Recorded by id for isNewlyPlaced(). A railcar without an id is not recorded and shows up
        // as a change only through the slot comparison in hasUnsavedChanges().
        if (railcar.id)
            m_addedEquipmentIds.insert(*railcar.id);
    } else if (!occupant) {
        m_trackSlots.remove(*oldKey);
    } else {
        const auto [oldTrack, oldSequence] = SlotMap::split(*oldKey);
        m_trackSlots.set(*oldKey, occupant->copyWith(oldSequence.value_or(0), oldTrack));
    }
    m_trackSlots.set(target, railcar.copyWith(sequence, trackCode));
    Q_EMIT trackSlotsChanged();
    return true;
}

// Taking a railcar off also forgets that it was added, so placing one from outside in a free slot
// and removing it again leaves no unsaved change. The id is read before the removal, after which
// `railcar` no longer points to a valid entry.
void RailSpottingController::removeFromTrack(const QString &trackCode, int sequence)
{
    const QString key = SlotMap::keyOf(trackCode, sequence);
    const Datum *railcar = m_trackSlots.find(key);
    if (!railcar)
        return;
    if (railcar->id)
        m_addedEquipmentIds.remove(*railcar->id);
    m_trackSlots.remove(key);
    Q_EMIT trackSlotsChanged();
}

// One past the highest sequence in use, so gaps are not filled, and 1 for a track with none. The
// result can exceed kMaxSequence; the caller must check it.
int RailSpottingController::getNextAvailableSequence(const QString &trackCode) const
{
    const QString prefix = trackPrefix(trackCode);
    int highest = 0;
    bool any = false;
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        if (!entry.first.startsWith(prefix))
            continue;
        const auto [track, sequence] = SlotMap::split(entry.first);
        if (track != trackCode || !sequence)
            continue;
        highest = any ? std::max(highest, *sequence) : *sequence;
        any = true;
    }
    return any ? highest + 1 : 1;
}

// Moves a railcar within the tracks; a taken target slot makes the two trade places. Nothing
// happens, and no signal goes out, when the target sequence is out of range, the source is empty
// or both slots are the same.
void RailSpottingController::moveToTrackAtSequence(const QString &fromTrack, int fromSequence, const QString &toTrack,
                                                   int toSequence)
{
    if (!validSequence(toSequence))
        return;
    const QString source = SlotMap::keyOf(fromTrack, fromSequence);
    const QString target = SlotMap::keyOf(toTrack, toSequence);
    const Datum *moving = m_trackSlots.find(source);
    if (!moving || source == target)
        return;
    // A copy, because the source slot is overwritten or removed before the railcar is written to
    // its target.
    const Datum railcar = *moving;
    if (const Datum *occupant = m_trackSlots.find(target))
        m_trackSlots.set(source, occupant->copyWith(fromSequence, fromTrack));
    else
        m_trackSlots.remove(source);
    m_trackSlots.set(target, railcar.copyWith(toSequence, toTrack));
    Q_EMIT trackSlotsChanged();
}

std::optional<QString> RailSpottingController::findEquipmentTrack(const Datum &railcar) const
{
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        if (rail_spotting::sameRailcar(entry.second, railcar))
            return entry.first;
    }
    return std::nullopt;
}

// Returns copies, so a caller may keep them while the slot map changes. They are sorted by the
// number, not by the key's text, so 10 comes after 2.
std::vector<std::pair<int, Datum>> RailSpottingController::getEquipmentOnTrack(const QString &trackCode) const
{
    std::vector<std::pair<int, Datum>> out;
    const QString prefix = trackPrefix(trackCode);
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        if (!entry.first.startsWith(prefix))
            continue;
        const auto [track, sequence] = SlotMap::split(entry.first);
        if (track == trackCode && sequence)
            out.emplace_back(*sequence, entry.second);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

bool RailSpottingController::hasOutgateableOnTrack(const QString &trackCode) const
{
    for (const auto &[sequence, railcar] : getEquipmentOnTrack(trackCode)) {
        if (railcar.isOutgateable())
            return true;
    }
    return false;
}

// A slot held by another railcar accepts the drop, since the occupant is moved or swapped; only
// the railcar's own slot refuses it.
bool RailSpottingController::acceptsDrop(const QString &trackCode, int sequence, const Datum &railcar) const
{
    // One that cannot be told apart could not be found again on the tracks:
    // a drop would copy it.
    if (!rail_spotting::canBeTold(railcar))
        return false;
    const Datum *occupant = m_trackSlots.find(SlotMap::keyOf(trackCode, sequence));
    return !occupant || !rail_spotting::sameRailcar(*occupant, railcar);
}

// A railcar found on the tracks is moved and any other is added, so only one from outside is
// recorded as newly placed. The result of the add is not needed here: a full track has already
// shown its notice.
void RailSpottingController::dropOnSlot(const Datum &railcar, const QString &trackCode, int sequence)
{
    if (!acceptsDrop(trackCode, sequence, railcar))
        return;
    if (const std::optional<QString> key = findEquipmentTrack(railcar)) {
        const auto [fromTrack, fromSequence] = SlotMap::split(*key);
        if (!fromSequence || (fromTrack == trackCode && *fromSequence == sequence))
            return;
        moveToTrackAtSequence(fromTrack, *fromSequence, trackCode, sequence);
        return;
    }
    addToTrackAtSequence(railcar, trackCode, sequence);
}

// Goes by id alone, so a railcar without one is not newly placed even when it was dropped from
// outside.
bool RailSpottingController::isNewlyPlaced(const Datum &railcar) const
{
    return railcar.id && m_addedEquipmentIds.contains(*railcar.id);
}

bool RailSpottingController::hasUnsavedChanges() const
{
    if (!m_addedEquipmentIds.isEmpty())
        return true;
    // A railcar that cannot be told apart is no change, wherever it sits.
    const auto toldApart = [](const SlotMap &slots) {
        int count = 0;
        for (const SlotMap::Entry &entry : slots.entries())
            count += rail_spotting::canBeTold(entry.second) ? 1 : 0;
        return count;
    };
    // The loop below looks only at slots filled now and would miss a railcar taken off. With three
    // loaded and two left in their old slots, only the counts differ.
    if (toldApart(m_trackSlots) != toldApart(m_loadedTrackSlots))
        return true;
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        if (!rail_spotting::canBeTold(entry.second))
            continue;
        const Datum *loaded = m_loadedTrackSlots.find(entry.first);
        if (!loaded || !rail_spotting::sameRailcar(*loaded, entry.second))
            return true;
    }
    return false;
}

// Counts railcars added since the load plus loaded ones now in another slot. Two railcars that
// trade places count as 2.
int RailSpottingController::pendingChangesCount() const
{
    int count = int(m_addedEquipmentIds.size());
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        const Datum &railcar = entry.second;
        // Newly placed railcars are already in the starting count, so they are skipped here to
        // avoid counting them twice.
        if (isNewlyPlaced(railcar) || !rail_spotting::canBeTold(railcar))
            continue;
        for (const SlotMap::Entry &loaded : m_loadedTrackSlots.entries()) {
            if (rail_spotting::sameRailcar(loaded.second, railcar)) {
                if (loaded.first != entry.first)
                    ++count;
                break;
            }
        }
    }
    return count;
}

// The added ids must go together with the slots: hasUnsavedChanges() tests them first and would
// still report a change.
void RailSpottingController::resetToOriginal()
{
    m_trackSlots = m_loadedTrackSlots;
    m_addedEquipmentIds.clear();
    Q_EMIT trackSlotsChanged();
}

// --- The respotting save ----------------------------------------------------------

boost::json::array RailSpottingController::trackSequenceList(bool forced) const
{
    // Unless forced, lists only railcars that were not in their present slot at the load. If the
    // railcars in T1-1 and T1-2 trade places, both are listed, and an untouched one in T1-3 is
    // not. Forced, every railcar that can be told apart is listed.
    boost::json::array list;
    // One date serves the whole list: the selected date, in UTC.
    const QString placed = DateTimeUtils::toUtcString(selectedDate.value());
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        const Datum &railcar = entry.second;
        // Nothing to name it by: the server could not place it.
        if (!rail_spotting::canBeTold(railcar))
            continue;
        if (!forced) {
            const Datum *loaded = m_loadedTrackSlots.find(entry.first);
            if (loaded && rail_spotting::sameRailcar(*loaded, railcar))
                continue;
        }
        // Splits at the last dash because a track code may hold dashes itself: "T1-A-2" gives the
        // track "T1-A" and the sequence "2", sent as text.
        const qsizetype dash = entry.first.lastIndexOf(QLatin1Char('-'));
        boost::json::object item;
        item["equipmentId"] = json::toValue(railcar.id);
        item["equipmentNumber"] = json::toValue(railcar.equipmentNumber);
        item["track"] = json::toValue(entry.first.left(dash));
        item["sequence"] = json::toValue(entry.first.mid(dash + 1));
        item["placementDate"] = json::toValue(placed);
        list.push_back(std::move(item));
    }
    return list;
}

QCoro::Task<bool> RailSpottingController::saveChanges(bool forceSave)
{
    const bool changed = hasUnsavedChanges();
    // Force matters only when nothing has changed. With changes pending, a forced save sends the
    // same short list as a plain one.
    const bool forced = forceSave && !changed;
    if (!changed && !forced) {
        notices::error(QStringLiteral("No changes to save"));
        co_return false;
    }
    if (forced && m_trackSlots.isEmpty()) {
        notices::error(QStringLiteral("No railcars on the tracks to save"));
        co_return false;
    }

    QPointer<RailSpottingController> self(this);
    auto save = isSaving.begin();
    bool saved = true;
    boost::json::array list = trackSequenceList(forced);
    if (!list.empty()) {
        boost::json::object body;
        body["trackSequenceList"] = std::move(list);
        auto call = settle(YardService::updateTrackSequence(std::move(body)));
        Settled<bool> reply = co_await std::move(call);
        // The controller ended during the call, so no member, `isSaving` included, may be touched
        // any more.
        if (!self)
            co_return false;
        if (reply.error) {
            // Said also after the call's own popup, so the operator knows the
            // moves were not saved; an ended session says nothing more.
            const QString text = logFailure(reply.error, QStringLiteral("Error saving rail spotting"));
            if (kindOf(reply.error) != ServiceError::Kind::Session)
                notices::error(QStringLiteral("Error saving rail spotting: ") + text);
            save.refused(text);
            saved = false;
        } else {
            // A call that did not fail can still answer false; that is passed on to the caller
            // without a notice from here.
            saved = *reply.value;
        }
    }
    if (saved)
        save.saved();
    co_return saved;
}

QCoro::Task<void> RailSpottingController::refreshAfterSave()
{
    auto load = fetchRailSpottingData();
    co_await std::move(load);
}

QCoro::Task<bool> RailSpottingController::saveAndReload(bool forceSave)
{
    QPointer<RailSpottingController> self(this);
    auto saving = saveChanges(forceSave);
    const bool saved = co_await std::move(saving);
    // The tracks are read again only after a successful save, so a refused one leaves the edits in
    // place to be tried again. `self` is tested because refreshAfterSave() needs the controller,
    // while `saved` lives in the coroutine frame and can be returned either way.
    if (saved && self) {
        auto reload = refreshAfterSave();
        co_await std::move(reload);
    }
    co_return saved;
}

} // namespace yard
