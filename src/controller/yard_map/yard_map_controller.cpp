#include "controller/yard_map/yard_map_controller.h"

#include "config/failure_report.h"
#include "controller/current_yard.h"
#include "services/yard_map/yard_map_service.h"
#include "utils/launch.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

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
    // The rules read the lists as they stand: the index is built again on
    // the first question after either list changed.
    connect(&spots, &LoadState::changed, this, [this] { m_slots.reset(); });
    connect(&placements, &LoadState::changed, this, [this] { m_slots.reset(); });
}

void YardMapController::onInit()
{
    syncYardFromLocation(false);
    CurrentYard::follow(this, [this](const QString &) { syncYardFromLocation(true); });
}

void YardMapController::resetForSignOut()
{
    spots.drop();
    placements.drop();
    spots.set({});
    placements.set({});
    m_spotsYard.clear();
    m_placementsYard.clear();
    realtimeConnected = false;
}

void YardMapController::syncYardFromLocation(bool autoRefresh)
{
    const QString location = CurrentYard::value();
    if (!yards.value().contains(location) || location == selectedYard.value())
        return;
    selectedYard = location;
    // A map never loaded (or emptied at sign-out) is loaded when the
    // section asks for it; one already shown follows the yard.
    if (!autoRefresh || !(spots.isLive() || placements.isLive()))
        return;
    if (!realtimeConnected.value())
        launch(refreshAll(), QStringLiteral("reload the yard map"));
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
        reportFailure(reply.error, QStringLiteral("Loading the bays of ") + yard, notice);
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
}

QCoro::Task<void> YardMapController::loadPlacements()
{
    QPointer<YardMapController> self(this);
    const QString yard = selectedYard.value();
    auto load = placements.begin();
    auto call = settle(YardMapService::getAllPlacements(yard));
    Settled<QList<Placement>> reply = co_await std::move(call);
    if (!self || !load.current() || selectedYard.value() != yard)
        co_return;
    if (reply.error) {
        const QString notice = QStringLiteral("Placements: ") + ServiceError::textOf(reply.error);
        reportFailure(reply.error, QStringLiteral("Loading the placements of ") + yard, notice);
        placements.setFailure(notice);
        if (m_placementsYard != yard) {
            placements.set({});
            m_placementsYard = yard;
        }
        co_return;
    }
    m_placementsYard = yard;
    placements.set(std::move(*reply.value));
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
        qWarning().noquote() << "Inventory search for" << number << "failed:" << result.failure;
    } else {
        result.hits = std::move(*reply.value);
    }
    co_return result;
}

QCoro::Task<bool> YardMapController::createPlacement(NewPlacement placement)
{
    QPointer<YardMapController> self(this);
    auto call = settle(YardMapService::createPlacement(std::move(placement)));
    Settled<Placement> reply = co_await std::move(call);
    if (!self)
        co_return !reply.error;
    auto finish = finishWrite(reply.error, QStringLiteral("Creating a placement"));
    co_return co_await std::move(finish);
}

QCoro::Task<bool> YardMapController::respot(QString placementId, PlacementMove move)
{
    move.reason = QStringLiteral("SET_DOWN_SPOT");
    QPointer<YardMapController> self(this);
    auto call = settle(YardMapService::pickup(std::move(placementId), std::move(move)));
    Settled<Placement> reply = co_await std::move(call);
    if (!self)
        co_return !reply.error;
    auto finish = finishWrite(reply.error, QStringLiteral("Moving a placement"));
    co_return co_await std::move(finish);
}

QCoro::Task<bool> YardMapController::finishWrite(std::exception_ptr failure, QString what)
{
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

const SlotIndex &YardMapController::slots() const
{
    if (!m_slots)
        m_slots.emplace(spots.value(), placements.value());
    return *m_slots;
}

} // namespace yard
