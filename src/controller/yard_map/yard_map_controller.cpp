#include "controller/yard_map/yard_map_controller.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "controller/current_yard.h"
#include "controller/section_failure.h"
#include "controller/yard_map/drop_on_worker.h"
#include "services/yard_map/yard_map_service.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/redaction.h"
#include "utils/settle.h"
#include "utils/timings.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace yard {

namespace {

QString normalised(const QString &containerNumber)
{
    return containerNumber.trimmed().toUpper();
}

// The date a placement is ordered by, newest first: when it was created,
// else when it was placed, compared as the server's texts.
QString orderDate(const Placement &placement)
{
    return placement.createdAt.value_or(placement.placementDate.value_or(QString()));
}

} // namespace

YardMapController::YardMapController()
{
    // The rules read the lists as they stand. The bays (few, and seldom
    // changed) are taken again on the first question after they changed;
    // the placements' cells follow each change where it is made.
    connect(&spots, &LoadState::changed, this, [this] { m_slotBaysStale = true; });
}

void YardMapController::onInit()
{
    syncYardFromLocation(CurrentYard::value(), false);
    CurrentYard::follow(this, [this](const QString &yard) { syncYardFromLocation(yard, true); });
    wireRealtime();
}

void YardMapController::onClose()
{
    ++m_session;
    m_realtime.dispose();
}

void YardMapController::resetForSignOut()
{
    ++m_session;
    m_realtime.close();
    m_spotsWait.reset();
    m_placementsWait.reset();
    m_terminalBackfillDone = false;
    spots.drop();
    placements.drop();
    spots.set({});
    setPlacements({});
    m_spotsYard.clear();
    m_placementsYard.clear();
    m_restSinceLive.clear();
    m_overflowed = false;
    realtimeConnected = false;
    realtimeUnavailable = false;
}

void YardMapController::syncYardFromLocation(const QString &location, bool autoRefresh)
{
    if (!yards.value().contains(location) || location == selectedYard.value())
        return;
    selectedYard = location;
    if (!autoRefresh)
        return;
    // An open channel (live, connecting or retrying) moves to the yard.
    if (m_realtime.isOpen()) {
        launch(m_realtime.connect(location), QStringLiteral("move the placement channel"));
        if (realtimeConnected.value())
            return;
        // Not live: the old yard's lists must not pass for the new one's
        // while the channel is away; REST shows the new yard meanwhile.
        spots.set({});
        setPlacements({});
        m_spotsYard = location;
        m_placementsYard = location;
        m_restSinceLive = location;
        launch(refreshAll(), QStringLiteral("load the yard map of another yard"));
        return;
    }
    // A map never loaded (or emptied at sign-out) is loaded when the
    // section asks for it; one already shown follows the yard.
    if (spots.isLive() || placements.isLive())
        launch(refreshAll(), QStringLiteral("reload the yard map"));
}

void YardMapController::wireRealtime()
{
    // Only the selected yard's entries of a snapshot are kept: a server may
    // list other yards', or answer a yard subscribed before.
    m_realtime.onPlacementsSnapshot = [this](QList<Placement> list) {
        const QString yard = selectedYard.value();
        list.removeIf([&](const Placement &p) { return !p.yard.isEmpty() && p.yard != yard; });
        m_overflowed = false;
        if (list.size() > kMaxPlacements && uniqueIds(list) > kMaxPlacements) {
            // More than the list holds: the map is loaded over REST instead,
            // and this snapshot does not make it live.
            qWarning().noquote() << "A placements snapshot of" << list.size() << "entries is more than the"
                                 << kMaxPlacements << "the yard map holds";
            m_overflowed = true;
            snapshotRefused();
            return;
        }
        auto load = placements.begin();
        m_placementsYard = yard;
        setPlacements(std::move(list));
        endWait(m_placementsWait);
        backfillTerminalDetails(placements.value());
    };
    m_realtime.onSpotsSnapshot = [this](QList<Spot> list) {
        const QString yard = selectedYard.value();
        list.removeIf([&](const Spot &s) { return !s.yard.isEmpty() && s.yard != yard; });
        auto load = spots.begin();
        m_spotsYard = yard;
        spots.set(std::move(list));
        endWait(m_spotsWait);
    };
    // Once the list had no room, the channel's changes wait for its next
    // snapshot: the map shows what REST loaded.
    m_realtime.onPlacementUpserted = [this](Placement placement) {
        if (!m_overflowed)
            applyPlacement(std::move(placement));
    };
    m_realtime.onPlacementRemoved = [this](QString id) {
        if (!m_overflowed)
            removePlacement(id);
    };
    m_realtime.onSpotUpserted = [this](Spot spot) {
        // A bay of another yard (one subscribed before) stays out.
        if (!spot.yard.isEmpty() && spot.yard != selectedYard.value())
            return;
        QList<Spot> list = spots.value();
        const auto same = std::find_if(list.begin(), list.end(), [&](const Spot &s) { return s.id == spot.id; });
        if (same != list.end()) {
            *same = std::move(spot);
        } else {
            list << std::move(spot);
            std::stable_sort(list.begin(), list.end(), [](const Spot &a, const Spot &b) { return a.bayNumber < b.bayNumber; });
        }
        spots.set(std::move(list));
    };
    m_realtime.onSpotRemoved = [this](QString id, std::optional<int>, std::optional<QString> yard) {
        if (yard && !yard->isEmpty() && *yard != selectedYard.value())
            return;
        QList<Spot> list = spots.value();
        if (list.removeIf([&](const Spot &s) { return s.id == id; }) > 0)
            spots.set(std::move(list));
    };
    m_realtime.onConnectionChanged = [this](bool live) { connectionChanged(live); };
    m_realtime.onSnapshotRefused = [this](QString) { snapshotRefused(); };
}

void YardMapController::endWait(std::optional<LoadState::Ticket> &wait)
{
    wait.reset();
}

void YardMapController::connectionChanged(bool live)
{
    // A snapshot the list had no room for makes nothing live.
    if (live && m_overflowed)
        return;
    const bool was = realtimeConnected.value();
    realtimeConnected = live;
    if (live) {
        m_restSinceLive.clear();
        realtimeUnavailable = false;
        return;
    }
    if (was && !spots.value().isEmpty())
        reloadOverRestOnce(QStringLiteral("reload the yard map after the channel dropped"));
}

void YardMapController::reloadOverRestOnce(const QString &why)
{
    const QString yard = selectedYard.value();
    if (m_restSinceLive == yard)
        return;
    m_restSinceLive = yard;
    launch(refreshAll(), why);
}

void YardMapController::snapshotRefused()
{
    realtimeUnavailable = true;
    // The wait for the snapshots is over, whether or not REST is asked.
    m_spotsWait.reset();
    m_placementsWait.reset();
    reloadOverRestOnce(QStringLiteral("load the yard map over REST in place of the channel's snapshot"));
}

qsizetype YardMapController::uniqueIds(const QList<Placement> &list)
{
    QSet<QString> ids;
    ids.reserve(list.size());
    for (const Placement &placement : list)
        ids.insert(placement.id);
    return ids.size();
}

void YardMapController::setPlacements(QList<Placement> list)
{
    placementsCut = std::nullopt;
    m_slotCellsStale = true;
    m_placementIndex.clear();
    // Room for the yard to grow to its bound before the list or its index
    // is moved whole: growing a large yard's list at one upsert of a live
    // burst would hold that upsert for milliseconds.
    const qsizetype room = std::min(2 * list.size() + 64, kMaxPlacements);
    m_placementIndex.reserve(std::max(room, list.size()));
    // An id held twice (a snapshot that repeats one, pages that overlap) is
    // one placement: the later entry, in the place of the first. So every
    // later change finds it by its id.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto found = m_placementIndex.constFind(list[i].id);
        if (found != m_placementIndex.cend()) {
            list[*found] = std::move(list[i]);
            continue;
        }
        m_placementIndex.insert(list[i].id, kept);
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
    list.reserve(std::max(room, list.size()));
    // The list it replaces is freed on a worker: a large yard's takes the
    // UI thread milliseconds.
    QList<Placement> replaced;
    placements.update([&](QList<Placement> &held) {
        replaced = std::exchange(held, std::move(list));
        return true;
    });
    if (!replaced.isEmpty())
        dropOnWorker(std::move(replaced));
}

void YardMapController::removePlacement(const QString &id)
{
    placements.update([&](QList<Placement> &list) {
        const auto found = m_placementIndex.constFind(id);
        if (found == m_placementIndex.cend())
            return false;
        // The last placement takes the gap: a removal moves one item, not
        // every one behind it.
        const qsizetype at = *found;
        m_placementIndex.erase(found);
        const qsizetype last = list.size() - 1;
        if (at != last) {
            list[at] = std::move(list[last]);
            m_placementIndex.insert(list[at].id, at);
        }
        list.removeLast();
        if (!m_slotCellsStale)
            m_slots.remove(id);
        return true;
    });
}

void YardMapController::applyPlacement(Placement placement)
{
    // The channel may still carry a yard subscribed before: only the
    // selected yard's placements are shown.
    if (!placement.yard.isEmpty() && placement.yard != selectedYard.value())
        return;
    if (!placement.isInPosition) {
        // Picked up: it no longer takes a cell, as a reload would show.
        removePlacement(placement.id);
        return;
    }
    const auto found = m_placementIndex.constFind(placement.id);
    if (found == m_placementIndex.cend() && placements.value().size() >= kMaxPlacements) {
        placementsOverflow();
        return;
    }
    // One item of the list changes where it stands: a burst of live events
    // costs no copy of the whole list per event, and the slot index changes
    // the cells of that placement only.
    if (!m_slotCellsStale)
        m_slots.put(placement);
    placements.update([&](QList<Placement> &list) {
        if (found != m_placementIndex.cend()) {
            list[*found] = std::move(placement);
        } else {
            m_placementIndex.insert(placement.id, list.size());
            list << std::move(placement);
        }
        return true;
    });
}

void YardMapController::placementsOverflow()
{
    qWarning().noquote() << "The yard map of" << selectedYard.value() << "holds" << kMaxPlacements
                         << "placements; the live channel brought more: the map is loaded over REST and is not live";
    // Not live until the channel's next snapshot fits: what it sends
    // meanwhile waits, and the map says it is not live.
    m_overflowed = true;
    realtimeConnected = false;
    realtimeUnavailable = true;
    reloadOverRestOnce(QStringLiteral("load the yard map over REST in place of a channel with too many placements"));
}

void YardMapController::backfillTerminalDetails(const QList<Placement> &list)
{
    if (m_terminalBackfillDone || list.isEmpty())
        return;
    bool any = false;
    for (const Placement &placement : list) {
        if (!placement.containerId || placement.containerId->trimmed().isEmpty())
            continue;
        if (placement.terminalDetails)
            return;
        any = true;
    }
    if (!any)
        return;
    m_terminalBackfillDone = true;
    launch(loadPlacements(), QStringLiteral("load the placements' terminal details"));
}

QCoro::Task<void> YardMapController::connectRealtime()
{
    if (realtimeConnected.value())
        co_return;
    m_terminalBackfillDone = false;
    m_restSinceLive.clear();
    m_spotsWait.emplace(spots.begin());
    m_placementsWait.emplace(placements.begin());
    QPointer<YardMapController> self(this);
    const quint64 session = m_session;
    try {
        auto opening = m_realtime.connect(selectedYard.value());
        co_await std::move(opening);
    } catch (...) {
        logFailure(std::current_exception(), QStringLiteral("The placement channel did not open"));
    }
    if (!self || session != m_session)
        co_return;
    // Whatever the open came to, the map does not stay empty.
    Clock::singleShot(Timings::current().placementRestFallbackMs, this, [this, session] {
        if (session != m_session || realtimeConnected.value() || !spots.value().isEmpty())
            return;
        reloadOverRestOnce(QStringLiteral("load the yard map over REST"));
    });
}

QCoro::Task<void> YardMapController::refreshAll()
{
    auto bays = loadSpots();
    auto stays = loadPlacements();
    co_await std::move(bays);
    co_await std::move(stays);
}

QCoro::Task<void> YardMapController::loadSpots()
{
    QPointer<YardMapController> self(this);
    const QString yard = selectedYard.value();
    auto load = spots.begin();
    auto call = settle(YardMapService::getSpots(yard));
    Settled<QList<Spot>> reply = co_await std::move(call);
    if (!self || !load.current() || selectedYard.value() != yard)
        co_return;
    if (reply.error) {
        const QString notice = QStringLiteral("Bays: ") + ServiceError::textOf(reply.error);
        reportSectionFailure(reply.error, QString::fromLatin1(sections::kYardPlacement),
                             QStringLiteral("Loading the bays of ") + yard, notice);
        spots.setFailure(notice);
        if (m_spotsYard != yard) {
            // What is held belongs to another yard: it must not pass for this one's.
            spots.set({});
            m_spotsYard = yard;
        }
        co_return;
    }
    m_spotsYard = yard;
    spots.set(std::move(*reply.value));
    if (!realtimeConnected.value())
        realtimeUnavailable = true;
}

QCoro::Task<void> YardMapController::loadPlacements()
{
    auto load = readPlacements();
    co_await std::move(load);
}

QCoro::Task<bool> YardMapController::readPlacements()
{
    QPointer<YardMapController> self(this);
    const QString yard = selectedYard.value();
    auto load = placements.begin();
    auto call = settle(YardMapService::getAllPlacements(yard));
    Settled<PlacementPages> reply = co_await std::move(call);
    if (!self || !load.current() || selectedYard.value() != yard)
        co_return false;
    if (reply.error) {
        const QString notice = QStringLiteral("Placements: ") + ServiceError::textOf(reply.error);
        reportSectionFailure(reply.error, QString::fromLatin1(sections::kYardPlacement),
                             QStringLiteral("Loading the placements of ") + yard, notice);
        placements.setFailure(notice);
        if (m_placementsYard != yard) {
            setPlacements({});
            m_placementsYard = yard;
        }
        co_return false;
    }
    m_placementsYard = yard;
    setPlacements(std::move(reply.value->placements));
    if (reply.value->cut)
        placementsCut = PlacementsCut{placements.value().size(), reply.value->total};
    if (!realtimeConnected.value())
        realtimeUnavailable = true;
    co_return true;
}

QCoro::Task<std::optional<Placement>> YardMapController::findActivePlacement(QString containerNumber,
                                                                             std::optional<QString> containerId,
                                                                             std::optional<QString> yard)
{
    const QString number = normalised(containerNumber);
    if (number.isEmpty())
        co_return std::nullopt;
    const bool byId = containerId && !containerId->isEmpty();
    const auto matches = [&](const Placement &placement) {
        return (byId && placement.containerId == containerId) || normalised(placement.containerNumber) == number;
    };

    QPointer<YardMapController> self(this);
    PlacementFilters filters;
    filters.containerNumbers = QStringList{number};
    auto call = settle(YardMapService::getPlacements(yard.value_or(selectedYard.value()), filters, 20, 1));
    Settled<QList<Placement>> reply = co_await std::move(call);
    if (!self)
        co_return std::nullopt;
    if (reply.error) {
        // The loaded map answers, and the operator knows it may be behind.
        reportFailure(reply.error, QStringLiteral("Checking the placement of ") + number,
                      QStringLiteral("Could not check the placement of %1: %2")
                          .arg(number, ServiceError::textOf(reply.error)));
        for (const Placement &placement : placements.value()) {
            if (placement.isInPosition && matches(placement))
                co_return placement;
        }
        co_return std::nullopt;
    }
    QList<Placement> found;
    for (Placement &placement : *reply.value) {
        if (matches(placement))
            found << std::move(placement);
    }
    if (found.isEmpty())
        co_return std::nullopt;
    co_return *std::max_element(found.cbegin(), found.cend(), [](const Placement &a, const Placement &b) {
        return orderDate(a) < orderDate(b);
    });
}

QCoro::Task<InventorySearch> YardMapController::searchEquipmentInventory(QString query)
{
    InventorySearch result;
    const QString number = normalised(query);
    if (number.isEmpty())
        co_return result;
    auto call = settle(YardMapService::searchEquipmentInventory(number, selectedYard.value()));
    Settled<QList<EquipmentOnYard>> reply = co_await std::move(call);
    if (reply.error) {
        result.failure = ServiceError::textOf(reply.error);
        qWarning().noquote() << "Inventory search for" << number << "failed:" << redaction::scrubText(result.failure);
    } else {
        result.hits = std::move(*reply.value);
    }
    co_return result;
}

QCoro::Task<bool> YardMapController::createPlacement(NewPlacement placement)
{
    WriteTarget target;
    target.containerNumber = normalised(placement.containerNumber);
    target.slot = BayRowTier{placement.bayNumber, placement.row, placement.tier};
    QPointer<YardMapController> self(this);
    auto call = settle(YardMapService::createPlacement(std::move(placement)));
    Settled<Placement> reply = co_await std::move(call);
    if (!self)
        co_return !reply.error;
    auto finish = finishWrite(reply.error, QStringLiteral("Creating a placement"), std::move(target));
    co_return co_await std::move(finish);
}

QCoro::Task<bool> YardMapController::respot(QString placementId, PlacementMove move)
{
    move.reason = QStringLiteral("SET_DOWN_SPOT");
    WriteTarget target;
    target.placementId = placementId;
    if (const auto at = m_placementIndex.constFind(placementId); at != m_placementIndex.cend())
        target.containerNumber = placements.value().at(*at).containerNumber;
    target.slot = BayRowTier{move.bayNumber, move.row, move.tier};
    QPointer<YardMapController> self(this);
    auto call = settle(YardMapService::pickup(std::move(placementId), std::move(move)));
    Settled<Placement> reply = co_await std::move(call);
    if (!self)
        co_return !reply.error;
    auto finish = finishWrite(reply.error, QStringLiteral("Moving a placement"), std::move(target));
    co_return co_await std::move(finish);
}

namespace {

// Whether a caught failure of a write leaves its outcome unknown: the
// request may have reached the server, and no answer said what came of it.
bool outcomeUnknown(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &error) {
        return error.outcomeUnknown();
    } catch (...) {
        return false;
    }
}

bool standsAt(const Placement &placement, const BayRowTier &slot)
{
    return placement.bayNumber == slot.bay && placement.position && placement.position->row == slot.row
           && placement.position->tier == slot.tier;
}

QString slotOf(const Placement &placement)
{
    return placement.slotText().value_or(QStringLiteral("On machine"));
}

} // namespace

QCoro::Task<bool> YardMapController::finishWrite(std::exception_ptr failure, QString what, WriteTarget target)
{
    if (failure && outcomeUnknown(failure)) {
        auto check = checkUnknownOutcome(failure, std::move(what), std::move(target));
        co_return co_await std::move(check);
    }
    if (failure) {
        reportFailure(failure, what);
        co_return false;
    }
    // The live channel brings the change itself; without it the list is
    // read again. The placement the call answered with is not used.
    if (!realtimeConnected.value()) {
        auto reload = loadPlacements();
        co_await std::move(reload);
    }
    co_return true;
}

QCoro::Task<bool> YardMapController::checkUnknownOutcome(std::exception_ptr failure, QString what, WriteTarget target)
{
    const bool move = !target.placementId.isEmpty();
    // The operator hears at once that the write may have been saved; the map
    // read back then says whether it was.
    logFailure(failure, what);
    notices::error(ServiceError::outcomeUnknownText(move ? QStringLiteral("move") : QStringLiteral("placement")));
    QPointer<YardMapController> self(this);
    auto read = readPlacements();
    const bool readBack = co_await std::move(read);
    if (!self)
        co_return false;
    const QString number = target.containerNumber.isEmpty() ? QStringLiteral("the container") : target.containerNumber;
    if (!readBack) {
        notices::error(QStringLiteral("The map could not be read back: look %1 up before you try again.").arg(number));
        co_return false;
    }
    const Placement *found = nullptr;
    for (const Placement &placement : placements.value()) {
        const bool same = move ? placement.id == target.placementId
                               : normalised(placement.containerNumber) == target.containerNumber;
        if (same) {
            found = &placement;
            break;
        }
    }
    if (move) {
        if (!found) {
            notices::error(QStringLiteral("The map no longer shows %1 in this yard.").arg(number));
            co_return false;
        }
        const QString shown = found->containerNumber.isEmpty() ? number : found->containerNumber;
        if (standsAt(*found, target.slot)) {
            notices::success(QStringLiteral("The map shows %1 at %2: the move was saved.").arg(shown, slotOf(*found)));
            co_return true;
        }
        notices::error(QStringLiteral("The map still shows %1 at %2: the move was not saved.").arg(shown, slotOf(*found)));
        co_return false;
    }
    if (!found) {
        notices::error(QStringLiteral("The map does not show %1: the placement was not saved.").arg(number));
        co_return false;
    }
    if (standsAt(*found, target.slot)) {
        notices::success(QStringLiteral("The map shows %1 at %2: the placement was saved.").arg(number, slotOf(*found)));
        co_return true;
    }
    notices::error(QStringLiteral("The map shows %1 at %2, not at the slot chosen.").arg(number, slotOf(*found)));
    co_return false;
}

const SlotIndex &YardMapController::slots() const
{
    if (m_slotBaysStale) {
        m_slots.setBays(spots.value());
        m_slotBaysStale = false;
    }
    if (m_slotCellsStale) {
        // The index of the list before is freed on a worker; the new one
        // takes the bays again.
        if (m_slots.placementCount() > 0) {
            dropOnWorker(std::exchange(m_slots, SlotIndex()));
            m_slots.setBays(spots.value());
        }
        m_slots.setPlacements(placements.value());
        m_slotCellsStale = false;
        ++m_slotBuilds;
    }
    return m_slots;
}

} // namespace yard
