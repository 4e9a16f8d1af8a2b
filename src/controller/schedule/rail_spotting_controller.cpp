#include "controller/schedule/rail_spotting_controller.h"

#include "controller/current_yard.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/settle.h"
#include "utils/timings.h"

#include <QDebug>
#include <QLocale>
#include <QScopeGuard>


#include <algorithm>
#include <chrono>

namespace yard {


namespace {

using rail_spotting::Datum;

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

RailSpottingController::RailSpottingController()
    : scheduleEquipment(pickerOptions(),
                        [this](int page) {
                            NotOutgatedFilter filter;
                            filter.yardLocation = m_editingYard;
                            filter.equipmentNumber = scheduleEquipment.search.value();
                            return RailSpottingService::getScheduleNotOutgatedEquipment(filter, kPickerPageSize, page);
                        })
    , filteredScheduleEquipment([this]() -> const auto & { return scheduleEquipment.rows(); }, &scheduleEquipment)
{
    matchPicker();
    // A railcar placed or taken off leaves or joins the picker's rows.
    connect(this, &RailSpottingController::trackSlotsChanged, this, [this] { filteredScheduleEquipment.rowsChanged(); });
}

PagedListOptions RailSpottingController::pickerOptions()
{
    PagedListOptions options;
    options.name = QStringLiteral("schedule equipment");
    options.path = QString::fromLatin1(RailSpottingService::kNotOutgatedPath);
    options.perPage = kPickerPageSize;
    options.endsBelow = kPickerEndsBelow;
    options.searchDelayMs = [] { return Timings::current().railcarPickerSearchDelayMs; };
    // Every change waits for the timer; then an empty text or one of three
    // characters or more reloads.
    options.emptiedSearchWaits = true;
    options.firstFailureNotice = QStringLiteral("Failed to load schedule equipment: ");
    options.firstFailureNoticeNamesReason = true;
    options.firstFailureLog = QStringLiteral("Error loading schedule equipment: ");
    options.passMoreFailureOn = true;
    return options;
}

void RailSpottingController::matchPicker()
{
    // Reads the tracks and the search text as it matches, so that a change of
    // either only needs the rows matched again.
    filteredScheduleEquipment.setFilter([this](const ScheduleDatum &row) {
        if (row.equipmentNumber) {
            for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
                if (entry.second.equipmentNumber == row.equipmentNumber)
                    return false;
            }
        }
        const QString query = scheduleEquipment.search.value();
        if (query.isEmpty())
            return true;
        const auto holds = [&query](const std::optional<QString> &text) {
            return text && text->contains(query, Qt::CaseInsensitive);
        };
        return holds(row.equipmentNumber) || holds(row.line) || holds(row.commodityType);
    });
}

QCoro::Task<void> RailSpottingController::loadScheduleEquipment()
{
    auto load = scheduleEquipment.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> RailSpottingController::reopenScheduleEquipment()
{
    scheduleEquipment.reset();
    matchPicker();
    auto load = loadScheduleEquipment();
    co_await std::move(load);
}

QCoro::Task<void> RailSpottingController::loadMoreScheduleEquipment()
{
    auto load = settle([](PagedList<ScheduleEquipment> &list) -> QCoro::Task<bool> {
        co_await list.loadMore();
        co_return true;
    }(scheduleEquipment));
    Settled<bool> outcome = co_await std::move(load);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Error loading more schedule equipment"),
                      QStringLiteral("Failed to load more schedule equipment: ") + ServiceError::textOf(outcome.error));
    }
}

void RailSpottingController::onSearchChanged(const QString &text)
{
    scheduleEquipment.search = text;
    matchPicker();
    scheduleEquipment.searchChanged(text);
}

// --- The switch delivery ------------------------------------------------------

void RailSpottingController::clearForSwitchDelivery()
{
    m_editingYard = CurrentYard::value();
    spottingLoad.drop();
    setLoaded(SlotMap());
}

void RailSpottingController::tellSwitchDeliveryLock() const
{
    if (isSwitchDeliveryLocked)
        notices::warning(switchDeliveryLockMessage());
}

bool RailSpottingController::_isSwitchDeliveryLockYard() const
{
    return m_editingYard == QLatin1String(sites::kSwitchDeliveryLockYard);
}

QString RailSpottingController::_formatCountdown(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 rest = seconds - (seconds / 60) * 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
}

bool RailSpottingController::_isSameLocalDay(const QDateTime &a, const QDateTime &b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

void RailSpottingController::evaluateSwitchDeliveryLock()
{
    const QDateTime last = lastSwitchDelivery.value();
    const QDateTime now = Clock::now();
    const bool wasLocked = isSwitchDeliveryLocked.value();
    QDateTime end;
    if (_isSwitchDeliveryLockYard() && last.isValid() && now < last.addSecs(kSwitchDeliveryLockSeconds))
        end = last.addSecs(kSwitchDeliveryLockSeconds).toLocalTime();
    switchDeliveryLockedUntil = end;
    isSwitchDeliveryLocked = end.isValid();
    switchDeliveryCountdown = end.isValid() ? _formatCountdown(now.secsTo(end)) : QString();
    if (wasLocked != end.isValid()) {
        qInfo().noquote() << QStringLiteral("Switch delivery lock [") + m_editingYard + QStringLiteral("]: lastDelivery=")
                                 + (last.isValid() ? DateTimeUtils::toIsoText(last) : QStringLiteral("null"))
                                 + QStringLiteral(", now=") + DateTimeUtils::toIsoText(now) + QStringLiteral(", ")
                                 + (end.isValid() ? QStringLiteral("LOCKED until ") + DateTimeUtils::toIsoText(end)
                                                  : QStringLiteral("unlocked"));
    }
}

QString RailSpottingController::switchDeliveryLockMessage() const
{
    const QDateTime end = switchDeliveryLockedUntil.value();
    if (!end.isValid())
        return QString();
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QString when = en.toString(end.toLocalTime(), _isSameLocalDay(end, Clock::now()) ? QStringLiteral("h:mm AP")
                                                                                          : QStringLiteral("MMM d, h:mm AP"));
    return QStringLiteral("A switch delivery was already saved for ") + QString::fromLatin1(sites::kSwitchDeliveryLockYard)
           + QStringLiteral(". Available again at ") + when + QLatin1Char('.');
}

QCoro::Task<void> RailSpottingController::refreshSwitchDeliveryLock()
{
    if (!_isSwitchDeliveryLockYard()) {
        lastSwitchDelivery = QDateTime();
        evaluateSwitchDeliveryLock();
        co_return;
    }
    QPointer<RailSpottingController> self(this);
    isCheckingSwitchDeliveryLock = true;
    // The service logs every failure and never throws.
    auto call = RailSpottingService::getLatestRailcarSpottingReport();
    const std::optional<RailcarSpottingReportDatum> report = co_await std::move(call);
    if (!self)
        co_return;
    lastSwitchDelivery = report && report->switchDeliveryTime ? *report->switchDeliveryTime : QDateTime();
    isCheckingSwitchDeliveryLock = false;
    evaluateSwitchDeliveryLock();
}

void RailSpottingController::markSwitchDeliverySaved()
{
    if (!_isSwitchDeliveryLockYard())
        return;
    lastSwitchDelivery = selectedDate.value().toLocalTime();
    evaluateSwitchDeliveryLock();
}

boost::json::array RailSpottingController::_buildTrackSequenceList() const
{
    boost::json::array list;
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        if (!rail_spotting::canBeTold(entry.second))
            continue;
        const qsizetype dash = entry.first.lastIndexOf(QLatin1Char('-'));
        boost::json::object item;
        item["equipmentId"] = json::toValue(entry.second.id);
        item["equipmentNumber"] = json::toValue(entry.second.equipmentNumber);
        item["track"] = json::toValue(entry.first.left(dash));
        item["sequence"] = json::toValue(entry.first.mid(dash + 1));
        list.push_back(std::move(item));
    }
    return list;
}

QCoro::Task<SwitchDeliveryResult> RailSpottingController::switchDeliveryWithConfirmation(bool isConfirmedByOperator)
{
    boost::json::array list = _buildTrackSequenceList();
    if (list.empty())
        co_return SwitchDeliveryResult{true, false, {}};
    const QString yard = m_editingYard;
    if (!CurrentYard::isReal(yard)) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        co_return SwitchDeliveryResult{};
    }
    QPointer<RailSpottingController> self(this);
    // The lock is read again before every request, the confirming one too.
    auto check = refreshSwitchDeliveryLock();
    co_await std::move(check);
    if (!self)
        co_return SwitchDeliveryResult{};
    if (isSwitchDeliveryLocked) {
        qWarning().noquote() << QStringLiteral("Switch delivery blocked at save time: last delivery ")
                                    + DateTimeUtils::toIsoText(lastSwitchDelivery.value()) + QStringLiteral(", unlocks ")
                                    + DateTimeUtils::toIsoText(switchDeliveryLockedUntil.value());
        tellSwitchDeliveryLock();
        co_return SwitchDeliveryResult{};
    }

    isSaving = true;
    // Cleared in every outcome, a failure passed on included.
    auto done = qScopeGuard([self] {
        if (self)
            self->isSaving = false;
    });
    auto call = RailSpottingService::switchDelivery(isConfirmedByOperator, selectedDate.value(), std::move(list), yard);
    SwitchDeliveryResult result = co_await std::move(call);
    if (self && result.success)
        markSwitchDeliverySaved();
    co_return result;
}

QCoro::Task<SwitchDeliveryResult> RailSpottingController::saveSwitchDelivery(QDateTime arrival)
{
    selectedDate = arrival.toUTC();
    auto call = settle(switchDeliveryWithConfirmation(false));
    Settled<SwitchDeliveryResult> outcome = co_await std::move(call);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Switch delivery error"));
        co_return SwitchDeliveryResult{};
    }
    co_return *outcome.value;
}

QCoro::Task<SwitchDeliveryResult> RailSpottingController::confirmSwitchDelivery()
{
    auto call = settle(switchDeliveryWithConfirmation(true));
    Settled<SwitchDeliveryResult> outcome = co_await std::move(call);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Switch delivery error"));
        co_return SwitchDeliveryResult{};
    }
    co_return *outcome.value;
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
    // An editor opens on empty tracks: nothing an earlier editor left (another
    // yard's railcars, an abandoned switch delivery's placements) is drawn or
    // saved, also when this load fails. Only a reload inside the open editor
    // keeps the tracks it could not replace.
    spottingLoad.drop();
    setLoaded(SlotMap());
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
    // One that cannot be told apart could not be found again on the tracks:
    // a drop would copy it.
    if (!rail_spotting::canBeTold(railcar))
        return false;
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
    // A railcar that cannot be told apart is no change, wherever it sits.
    const auto toldApart = [](const SlotMap &slots) {
        int count = 0;
        for (const SlotMap::Entry &entry : slots.entries())
            count += rail_spotting::canBeTold(entry.second) ? 1 : 0;
        return count;
    };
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

int RailSpottingController::pendingChangesCount() const
{
    int count = int(m_addedEquipmentIds.size());
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        const Datum &railcar = entry.second;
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
        // Nothing to name it by: the server could not place it.
        if (!rail_spotting::canBeTold(railcar))
            continue;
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
            // Said also after the call's own popup, so the operator knows the
            // moves were not saved; an ended session says nothing more.
            const QString text = logFailure(reply.error, QStringLiteral("Error saving rail spotting"));
            if (kindOf(reply.error) != ServiceError::Kind::Session)
                notices::error(QStringLiteral("Error saving rail spotting: ") + text);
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

std::optional<QString> RailSpottingController::actionYard() const
{
    if (!CurrentYard::realOrRefuse())
        return std::nullopt;
    // The railcars are the editor's: its yard goes with them, also when the
    // operator stayed after the current yard changed.
    if (!CurrentYard::isReal(m_editingYard)) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        return std::nullopt;
    }
    return m_editingYard;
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
    const std::optional<QString> yard = actionYard();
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
    const std::optional<QString> yard = actionYard();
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
        co_await Clock::pause(Timings::current().railActionDonePauseMs);
        notices::closeDialog(dialog);
        if (self)
            co_await reloadAfterAction();
        co_return;
    }
    notices::closeDialog(dialog);
    co_await Clock::pause(Timings::current().railActionRefusalPauseMs);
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
    co_await Clock::pause(Timings::current().railActionRefusalPauseMs);
    if (!self)
        co_return;
    const QPointer<OverlayDialog> dialog = actionUi.openReleaseCompleted ? actionUi.openReleaseCompleted() : QPointer<OverlayDialog>();
    co_await Clock::pause(Timings::current().railActionCompletedShowMs);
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
    const std::optional<QString> yard = actionYard();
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
    const std::optional<QString> yard = actionYard();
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
    co_await Clock::pause(Timings::current().railActionDonePauseMs);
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
    scheduleEquipment.reset();
    matchPicker();
    lastSwitchDelivery = QDateTime();
    isCheckingSwitchDeliveryLock = false;
    evaluateSwitchDeliveryLock();
    spottingLoad.drop();
    selectedDate = Clock::now();
    m_editingYard.clear();
    setLoaded(SlotMap());
}

} // namespace yard
