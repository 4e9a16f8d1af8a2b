/*
 * Loads the railcars of one yard into a slot map and holds that map for the editors and for the
 * picker, switch delivery and railcar actions built on it. startEditing() fixes the yard and
 * empties the tracks, fetchRailSpottingData() asks the server, applySpotting() settles on one
 * railcar per slot, and setLoaded() installs the result as both the edited and the loaded map. A
 * failed fetch ends before those last two steps, so it leaves the maps untouched.
 */
#include "controller/schedule/rail_spotting_controller.h"

#include "controller/current_yard.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/launch.h"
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

// The server's errors of a refused spotting list, or a fixed text.
QString refusalText(const RailSpotting &reply)
{
    // An empty array gives no text to show, so it falls through to the fixed sentence, as does a
    // value that is neither an array nor a string.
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

} // namespace

// The parts get the yard as a function because it changes from editor to editor: each call reads
// the value of that moment, while a copy made here would stay empty.
RailSpottingController::RailSpottingController()
    : m_picker([this] { return m_editingYard; }, m_trackSlots)
    , m_switchDelivery([this] { return m_editingYard; }, m_trackSlots, selectedDate, isSaving, this)
    , m_railcarActions({.yard = [this] { return m_editingYard; },
                        .onTrack = [this](const QString &trackCode) { return getEquipmentOnTrack(trackCode); },
                        .isNewlyPlaced = [this](const rail_spotting::Datum &railcar) { return isNewlyPlaced(railcar); },
                        .reload = [this] { return fetchRailSpottingData(); }},
                       this)
{
    // A railcar placed or taken off leaves or joins the picker's rows.
    connect(this, &RailSpottingController::trackSlotsChanged, this, [this] { m_picker.tracksChanged(); });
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
    // Set before the fetch, which reads it. A later change of the current yard does not reach the
    // open editor.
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
    // Begun before the yard is checked, so a call that ends at one of the checks still supersedes
    // an older load.
    auto load = spottingLoad.begin();
    const QString yard = m_editingYard;
    if (!CurrentYard::isReal(yard)) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        spottingLoad.setFailure(QString::fromLatin1(CurrentYard::kNoYardText));
        co_return;
    }
    // This failure is only stored in the load state; no notice is raised, unlike for a missing
    // yard.
    if (!hasTracks(yard)) {
        spottingLoad.setFailure(QStringLiteral("%1 has no rail tracks to edit").arg(yard));
        co_return;
    }

    auto call = settle(RailSpottingService::getRailSpotting(yard));
    Settled<RailSpotting> reply = co_await std::move(call);
    // `self` is tested first because the load state belongs to the controller. A superseded reply
    // leaves without touching the tracks or the failure text, which now belong to the newer load.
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
        // Track "A" with sequence 3 gives the key "A-3"; two railcars meet only when both parts
        // agree.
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
        // With 08:00 kept, a railcar of 09:30 replaces it and another of 08:00 does not. A dated
        // railcar replaces an undated one, and an undated newcomer never replaces, so between two
        // undated ones the first in the reply stays.
        if (newArrival && (!keptArrival || *newArrival > *keptArrival))
            slots.set(key, std::move(railcar));
    }
    setLoaded(std::move(slots));
}

void RailSpottingController::setLoaded(SlotMap slots)
{
    // Copied before the move empties `slots`. Both maps and the added ids are settled before the
    // signal, since the picker's update runs from it.
    m_loadedTrackSlots = slots;
    m_trackSlots = std::move(slots);
    m_addedEquipmentIds.clear();
    Q_EMIT trackSlotsChanged();
}

void RailSpottingController::clearForSwitchDelivery()
{
    m_editingYard = CurrentYard::value();
    // Dropped before the tracks are cleared, so that a reply still awaited does not fill them
    // again.
    spottingLoad.drop();
    setLoaded(SlotMap());
}

void RailSpottingController::resetForSignOut()
{
    m_picker.reset();
    m_switchDelivery.reset();
    spottingLoad.drop();
    selectedDate = Clock::now();
    // Cleared before setLoaded(), so whoever answers its signal already finds no yard.
    m_editingYard.clear();
    setLoaded(SlotMap());
}

} // namespace yard
