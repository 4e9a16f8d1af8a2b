#include "controller/schedule/rail_spotting_controller.h"

#include "controller/current_yard.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/yard/yard_service.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/settle.h"
#include "utils/timings.h"

#include <QDebug>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace yard {


namespace {

using rail_spotting::Datum;

QCoro::Task<void> pause(int ms)
{
    if (ms <= 0)
        co_return;
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await std::move(sleeping);
}

bool validSequence(int sequence)
{
    return sequence >= 1 && sequence <= RailSpottingController::kMaxSequence;
}

QString trackPrefix(const QString &trackCode)
{
    return trackCode + QLatin1Char('-');
}

// The server's errors of a refused spotting list, or a fixed text.
QString refusalText(const RailSpotting &reply)
{
    if (reply.errors && reply.errors->is_array() && !reply.errors->get_array().empty()) {
        QStringList items;
        for (const boost::json::value &item : reply.errors->get_array())
            items << json::displayText(item);
        return items.join(QStringLiteral(", "));
    }
    if (reply.errors && reply.errors->is_string())
        return json::displayText(*reply.errors);
    return QStringLiteral("the server did not send the railcars");
}

bool succeeded(const std::optional<boost::json::object> &reply)
{
    if (!reply)
        return false;
    const boost::json::value *success = reply->if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

// The release sent again with the operator's choice.
QCoro::Task<bool> resendRelease(EquipmentDateChange change, bool confirm)
{
    auto resend = YardService::setEquipmentDatesRaw(change, confirm);
    const std::optional<boost::json::object> answer = co_await std::move(resend);
    if (succeeded(answer))
        co_return true;
    notices::error(YardService::errorsText(answer));
    co_return false;
}

} // namespace

QCoro::Task<void> RailSpottingController::releaseCompletedOf(QPointer<RailSpottingController> controller)
{
    if (controller)
        co_await controller->showReleaseCompleted();
}

// --- The yard being edited ----------------------------------------------------

bool RailSpottingController::hasTracks(const QString &yard)
{
    return sites::yardTrackConfigs().count(yard) > 0;
}

const sites::YardTrackConfig &RailSpottingController::currentYardConfig() const
{
    return sites::trackConfigFor(m_editingYard);
}

QCoro::Task<void> RailSpottingController::startEditing()
{
    m_editingYard = CurrentYard::value();
    auto load = fetchRailSpottingData();
    co_await std::move(load);
}

// --- Loading --------------------------------------------------------------------

QCoro::Task<void> RailSpottingController::fetchRailSpottingData()
{
    QPointer<RailSpottingController> self(this);
    auto load = spottingLoad.begin();
    const QString yard = m_editingYard;
    if (!CurrentYard::isReal(yard)) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        spottingLoad.setFailure(QString::fromLatin1(CurrentYard::kNoYardText));
        co_return;
    }
    if (!hasTracks(yard)) {
        spottingLoad.setFailure(QStringLiteral("%1 has no rail tracks to edit").arg(yard));
        co_return;
    }

    auto call = settle(RailSpottingService::getRailSpotting(yard));
    Settled<RailSpotting> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        const QString text = ServiceError::textOf(reply.error);
        spottingLoad.setFailure(
            reportFailure(reply.error, QStringLiteral("Error loading rail spotting"),
                          QStringLiteral("Failed to load rail spotting data: ") + text));
        co_return;
    }
    if (reply.value->success == false) {
        const QString text = QStringLiteral("Failed to load rail spotting data: ") + refusalText(*reply.value);
        notices::error(text);
        spottingLoad.setFailure(text);
        co_return;
    }

    applySpotting(std::move(*reply.value));
}

void RailSpottingController::applySpotting(RailSpotting reply)
{
    // One railcar a slot: of two reported for one slot, the one that
    // arrived strictly later; a railcar without track or sequence is left out.
    SlotMap slots;
    for (Datum &railcar : reply.data) {
        if (!railcar.track || !railcar.sequence)
            continue;
        const QString key = railcar.track.value() + QLatin1Char('-') + QString::number(*railcar.sequence);
        const Datum *kept = slots.find(key);
        if (!kept) {
            slots.set(key, std::move(railcar));
            continue;
        }
        const auto arrival = [](const Datum &d) -> std::optional<QDateTime> {
            return d.equipmentTracking ? d.equipmentTracking->arrivalDate : std::nullopt;
        };
        const std::optional<QDateTime> newArrival = arrival(railcar);
        const std::optional<QDateTime> keptArrival = arrival(*kept);
        if (newArrival && (!keptArrival || *newArrival > *keptArrival))
            slots.set(key, std::move(railcar));
    }
    setLoaded(std::move(slots));
}

void RailSpottingController::setLoaded(SlotMap slots)
{
    m_loadedTrackSlots = slots;
    m_trackSlots = std::move(slots);
    m_addedEquipmentIds.clear();
    Q_EMIT trackSlotsChanged();
}

// --- Edits ------------------------------------------------------------------------

Datum RailSpottingController::scheduleDatumToDatum(const ScheduleDatum &row)
{
    return rail_spotting::fromSchedule(row);
}

bool RailSpottingController::addToTrackAtSequence(const ScheduleDatum &row, const QString &trackCode, int sequence)
{
    return addToTrackAtSequence(scheduleDatumToDatum(row), trackCode, sequence);
}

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
            const int next = getNextAvailableSequence(trackCode);
            if (next > kMaxSequence) {
                notices::error(QStringLiteral("Track %1 is full").arg(trackCode));
                return false;
            }
            m_trackSlots.set(SlotMap::keyOf(trackCode, next), occupant->copyWith(next, trackCode));
        }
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

bool RailSpottingController::acceptsDrop(const QString &trackCode, int sequence, const Datum &railcar) const
{
    const Datum *occupant = m_trackSlots.find(SlotMap::keyOf(trackCode, sequence));
    return !occupant || !rail_spotting::sameRailcar(*occupant, railcar);
}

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

bool RailSpottingController::isNewlyPlaced(const Datum &railcar) const
{
    return railcar.id && m_addedEquipmentIds.contains(*railcar.id);
}

bool RailSpottingController::hasUnsavedChanges() const
{
    if (!m_addedEquipmentIds.isEmpty())
        return true;
    if (m_trackSlots.size() != m_loadedTrackSlots.size())
        return true;
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        const Datum *loaded = m_loadedTrackSlots.find(entry.first);
        if (!loaded || !rail_spotting::sameRailcar(*loaded, entry.second))
            return true;
    }
    return false;
}

int RailSpottingController::pendingChangesCount() const
{
    int count = int(m_addedEquipmentIds.size());
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        const Datum &railcar = entry.second;
        if (isNewlyPlaced(railcar) || (!railcar.id && !railcar.equipmentNumber))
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

void RailSpottingController::resetToOriginal()
{
    m_trackSlots = m_loadedTrackSlots;
    m_addedEquipmentIds.clear();
    Q_EMIT trackSlotsChanged();
}

// --- The respotting save ----------------------------------------------------------

boost::json::array RailSpottingController::trackSequenceList(bool forced) const
{
    boost::json::array list;
    const QString placed = DateTimeUtils::toUtcString(selectedDate.value());
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        const Datum &railcar = entry.second;
        if (!forced) {
            const Datum *loaded = m_loadedTrackSlots.find(entry.first);
            if (loaded && rail_spotting::sameRailcar(*loaded, railcar))
                continue;
        }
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
    isSaving = true;
    bool saved = true;
    boost::json::array list = trackSequenceList(forced);
    if (!list.empty()) {
        boost::json::object body;
        body["trackSequenceList"] = std::move(list);
        auto call = settle(YardService::updateTrackSequence(std::move(body)));
        Settled<bool> reply = co_await std::move(call);
        if (!self)
            co_return false;
        if (reply.error) {
            reportFailure(reply.error, QStringLiteral("Error saving rail spotting"),
                          QStringLiteral("Error saving rail spotting: ") + ServiceError::textOf(reply.error));
            saved = false;
        } else {
            saved = *reply.value;
        }
    }
    isSaving = false;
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
    if (saved && self) {
        auto reload = refreshAfterSave();
        co_await std::move(reload);
    }
    co_return saved;
}

// --- Railcar actions -------------------------------------------------------------

std::vector<Datum> RailSpottingController::releasableOnTrack(const QString &trackCode) const
{
    std::vector<Datum> out;
    for (const auto &[sequence, railcar] : getEquipmentOnTrack(trackCode)) {
        if (railcar.id && !isNewlyPlaced(railcar) && !railcar.isReleased())
            out.push_back(railcar);
    }
    return out;
}

std::vector<Datum> RailSpottingController::outgateableOnTrack(const QString &trackCode) const
{
    std::vector<Datum> out;
    for (const auto &[sequence, railcar] : getEquipmentOnTrack(trackCode)) {
        if (railcar.isOutgateable())
            out.push_back(railcar);
    }
    return out;
}

QCoro::Task<void> RailSpottingController::reloadAfterAction()
{
    auto load = fetchRailSpottingData();
    co_await std::move(load);
}

QCoro::Task<void> RailSpottingController::releaseEquipment(Datum railcar, QDateTime date)
{
    if (!railcar.id)
        co_return;
    if (isNewlyPlaced(railcar)) {
        notices::error(QStringLiteral("Cannot release: Equipment not yet saved"));
        co_return;
    }
    if (railcar.isReleased()) {
        notices::error(QStringLiteral("Equipment already released"));
        co_return;
    }
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return;
    const QString number = railcar.equipmentNumber.value_or(QString());
    // One railcar is always listed, whatever its status.
    QList<ReleaseConfirmItem> items{{number, railcar.equipmentStatus.value_or(QString())}};
    auto run = runRelease({*railcar.id}, date, *yard, std::move(items),
                          {QStringLiteral("Releasing"), false, QStringLiteral("Releasing ") + number + QStringLiteral("...")},
                          QStringLiteral("Released successfully!"));
    co_await std::move(run);
}

QCoro::Task<void> RailSpottingController::releaseAllOnTrack(QString trackCode, QDateTime date)
{
    if (getEquipmentOnTrack(trackCode).empty())
        co_return;
    const std::vector<Datum> taken = releasableOnTrack(trackCode);
    if (taken.empty()) {
        notices::error(QStringLiteral("No equipment to release on this track"));
        co_return;
    }
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return;
    QStringList ids;
    QList<ReleaseConfirmItem> items;
    for (const Datum &railcar : taken) {
        ids << *railcar.id;
        const QString status = railcar.equipmentStatus.value_or(QString()).toUpper();
        if (status != QLatin1String("EMPTY"))
            items.append({railcar.equipmentNumber.value_or(QString()), railcar.equipmentStatus.value_or(QString())});
    }
    auto run = runRelease(ids, date, *yard, std::move(items),
                          {QStringLiteral("Releasing Equipment"), false,
                           QStringLiteral("Releasing %1 railcar(s)...").arg(taken.size())},
                          QStringLiteral("Release completed!"));
    co_await std::move(run);
}

QCoro::Task<void> RailSpottingController::runRelease(QStringList ids, QDateTime date, QString yard,
                                                     QList<ReleaseConfirmItem> items, RailcarActionUi::Progress progress,
                                                     QString doneText)
{
    QPointer<RailSpottingController> self(this);
    EquipmentDateChange change;
    change.action = QStringLiteral("RELEASE");
    change.newDate = date;
    change.yardLocation = yard;
    change.equipmentIds = ids;

    const QPointer<OverlayDialog> dialog = actionUi.openProgress ? actionUi.openProgress(progress) : QPointer<OverlayDialog>();
    auto call = YardService::setEquipmentDatesRaw(change);
    const std::optional<boost::json::object> reply = co_await std::move(call);
    if (!self)
        co_return;
    if (succeeded(reply)) {
        if (actionUi.progressDone)
            actionUi.progressDone(dialog, doneText);
        co_await pause(Timings::current().railActionDonePauseMs);
        notices::closeDialog(dialog);
        if (self)
            co_await reloadAfterAction();
        co_return;
    }
    notices::closeDialog(dialog);
    co_await pause(Timings::current().railActionRefusalPauseMs);
    if (!self)
        co_return;
    const QString text = YardService::errorsText(reply);
    if (!text.toLower().contains(QLatin1String("confirm")) || !actionUi.confirmRelease) {
        notices::error(text);
        co_return;
    }
    // The callbacks only start coroutines that own their arguments.
    auto send = [change](bool confirm) { return resendRelease(change, confirm); };
    auto completed = [self]() { return releaseCompletedOf(self); };
    actionUi.confirmRelease(std::move(items), send, completed);
}

QCoro::Task<void> RailSpottingController::showReleaseCompleted()
{
    QPointer<RailSpottingController> self(this);
    co_await pause(Timings::current().railActionRefusalPauseMs);
    if (!self)
        co_return;
    const QPointer<OverlayDialog> dialog = actionUi.openReleaseCompleted ? actionUi.openReleaseCompleted() : QPointer<OverlayDialog>();
    co_await pause(Timings::current().railActionCompletedShowMs);
    notices::closeDialog(dialog);
    if (self)
        co_await reloadAfterAction();
}

QCoro::Task<void> RailSpottingController::outgateEquipment(Datum railcar, QDateTime date)
{
    if (!railcar.id)
        co_return;
    if (!railcar.isReleased()) {
        notices::error(QStringLiteral("Equipment must be released before outgate"));
        co_return;
    }
    if (railcar.isOutgated()) {
        notices::error(QStringLiteral("Equipment already outgated"));
        co_return;
    }
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return;
    const QString number = railcar.equipmentNumber.value_or(QString());
    auto run = runOutgate({*railcar.id}, date, *yard,
                          {QStringLiteral("Outgate"), true, QStringLiteral("Processing outgate for ") + number + QStringLiteral("...")},
                          QStringLiteral("Failed to outgate ") + number);
    co_await std::move(run);
}

QCoro::Task<void> RailSpottingController::outgateAllOnTrack(QString trackCode, QDateTime date)
{
    if (getEquipmentOnTrack(trackCode).empty())
        co_return;
    const std::vector<Datum> taken = outgateableOnTrack(trackCode);
    if (taken.empty()) {
        notices::error(QStringLiteral("No equipment to outgate on this track"));
        co_return;
    }
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return;
    QStringList ids;
    for (const Datum &railcar : taken)
        ids << *railcar.id;
    auto run = runOutgate(ids, date, *yard,
                          {QStringLiteral("Outgate All"), true,
                           QStringLiteral("Processing outgate for %1 railcar(s)...").arg(taken.size())},
                          std::nullopt);
    co_await std::move(run);
}

QCoro::Task<void> RailSpottingController::runOutgate(QStringList ids, QDateTime date, QString yard,
                                                     RailcarActionUi::Progress progress,
                                                     std::optional<QString> failureText)
{
    QPointer<RailSpottingController> self(this);
    EquipmentDateChange change;
    change.action = QStringLiteral("OUTGATE");
    change.newDate = date;
    change.yardLocation = yard;
    change.equipmentIds = ids;
    const QPointer<OverlayDialog> dialog = actionUi.openProgress ? actionUi.openProgress(progress) : QPointer<OverlayDialog>();
    auto call = YardService::updateEquipmentDatesSilent(change);
    const bool done = co_await std::move(call);
    if (!self)
        co_return;
    if (!done) {
        notices::closeDialog(dialog);
        if (failureText)
            notices::error(*failureText);
        co_return;
    }
    if (actionUi.progressDone)
        actionUi.progressDone(dialog, QStringLiteral("Outgate completed!"));
    co_await pause(Timings::current().railActionDonePauseMs);
    notices::closeDialog(dialog);
    if (self)
        co_await reloadAfterAction();
}

QCoro::Task<void> RailSpottingController::placeOnHold(Datum railcar, QStringList reasons,
                                                      QPointer<OverlayDialog> progress)
{
    if (!railcar.id) {
        notices::closeDialog(progress);
        co_return;
    }
    QPointer<RailSpottingController> self(this);
    HoldRequest hold;
    hold.holdDate = Clock::now();
    hold.equipmentIds = {*railcar.id};
    hold.holdReasons = reasons;
    auto call = settle(YardService::setHoldEquipment(std::move(hold), progress));
    Settled<bool> reply = co_await std::move(call);
    // Closed in every outcome, not only when the server took the hold.
    notices::closeDialog(progress);
    if (!self)
        co_return;
    if (reply.error) {
        reportFailure(reply.error, QStringLiteral("Error placing on hold"));
        co_return;
    }
    co_await reloadAfterAction();
}

void RailSpottingController::resetForSignOut()
{
    spottingLoad.drop();
    selectedDate = Clock::now();
    m_editingYard.clear();
    setLoaded(SlotMap());
}

} // namespace yard
