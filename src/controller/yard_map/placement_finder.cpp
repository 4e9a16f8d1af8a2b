#include "controller/yard_map/placement_finder.h"

#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"

#include <QRegularExpression>

#include <algorithm>

namespace yard {

namespace {

const QList<Placement> &finderNoPlacements()
{
    static const QList<Placement> none;
    return none;
}

QString finderBookingOf(const Placement &placement)
{
    if (!placement.terminalDetails || !placement.terminalDetails->bookingNumber)
        return {};
    return placement.terminalDetails->bookingNumber->trimmed().toUpper();
}

} // namespace

QStringList placementFilterTokens(const QString &text, bool commaOnly, bool upper)
{
    static const QRegularExpression commas(QStringLiteral(",+"));
    static const QRegularExpression commasAndSpace(QStringLiteral("[,\\s]+"));
    QStringList tokens;
    for (const QString &piece : text.split(commaOnly ? commas : commasAndSpace)) {
        QString token = piece.trimmed();
        if (upper)
            token = token.toUpper();
        if (!token.isEmpty())
            tokens << token;
    }
    return tokens;
}

PlacementFilter PlacementFilter::fromFields(const QString &containerText, const QString &bookingText)
{
    PlacementFilter filter;
    filter.containers = placementFilterTokens(containerText, false, true);
    for (const QString &token : placementFilterTokens(bookingText, true, false)) {
        const QString normal = token.trimmed().toUpper();
        if (!normal.isEmpty())
            filter.bookings << normal;
    }
    return filter;
}

bool PlacementFilter::matches(const Placement &placement) const
{
    if (!containers.isEmpty()) {
        const QString number = placement.containerNumber.toUpper();
        if (std::none_of(containers.cbegin(), containers.cend(),
                         [&](const QString &token) { return number.contains(token); }))
            return false;
    }
    if (!bookings.isEmpty()) {
        const QString booking = finderBookingOf(placement);
        if (booking.isEmpty())
            return false;
        if (std::none_of(bookings.cbegin(), bookings.cend(),
                         [&](const QString &token) { return booking.contains(token); }))
            return false;
    }
    return true;
}

bool noBookingDataAtAll(const QList<Placement> &placements)
{
    if (placements.isEmpty())
        return false;
    return std::all_of(placements.cbegin(), placements.cend(),
                       [](const Placement &p) { return finderBookingOf(p).isEmpty(); });
}

PlacementFinder::PlacementFinder(YardMapController &map, QObject *parent)
    : QObject(parent)
    , m_map(&map)
    , m_window([this]() -> const QList<Placement> & { return m_map ? m_map->placements.value() : finderNoPlacements(); },
               &map.placements)
{
    m_window.setOrder([](const Placement &a, const Placement &b) { return a.containerNumber < b.containerNumber; });
    connect(&m_window, &RowWindowCore::changed, this, &PlacementFinder::changed);
    connect(&map.placements, &LoadState::busyChanged, this, &PlacementFinder::changed);
    connect(&map.spots, &LoadState::busyChanged, this, &PlacementFinder::changed);
    m_yardWatch = map.selectedYard.addNotifier([this] { Q_EMIT changed(); });
    m_liveWatch = map.realtimeConnected.addNotifier([this] { Q_EMIT changed(); });
}

void PlacementFinder::setContainerText(const QString &text)
{
    m_containerText = text;
    refilter();
}

void PlacementFinder::setBookingText(const QString &text)
{
    m_bookingText = text;
    refilter();
}

void PlacementFinder::clearFilters()
{
    m_containerText.clear();
    m_bookingText.clear();
    refilter();
}

bool PlacementFinder::hasFilters() const
{
    return !m_containerText.trimmed().isEmpty() || !m_bookingText.trimmed().isEmpty();
}

void PlacementFinder::refilter()
{
    const PlacementFilter filter = PlacementFilter::fromFields(m_containerText, m_bookingText);
    if (filter.isEmpty())
        m_window.setFilter({});
    else
        m_window.setFilter([filter](const Placement &p) { return filter.matches(p); });
}

PlacementFinder::Shows PlacementFinder::shows() const
{
    if (!m_map)
        return Shows::EmptyYard;
    const QList<Placement> &all = m_map->placements.value();
    if (all.isEmpty())
        return m_map->loadingPlacements() || m_map->loadingSpots() ? Shows::Loading : Shows::EmptyYard;
    if (m_window.matchCount() > 0)
        return Shows::List;
    if (!m_bookingText.trimmed().isEmpty() && noBookingDataAtAll(all))
        return Shows::NoBookingData;
    return Shows::NoMatch;
}

int PlacementFinder::placementCount() const
{
    return m_map ? int(m_map->placements.value().size()) : 0;
}

QString PlacementFinder::yard() const
{
    return m_map ? m_map->selectedYard.value() : QString();
}

bool PlacementFinder::live() const
{
    return m_map && m_map->realtimeConnected.value();
}

std::optional<RowStack> stackInRow(const Placement &placement)
{
    if (!placement.bayNumber || !placement.position)
        return std::nullopt;
    const YardMapController *map = Registry::instance().find<YardMapController>();
    if (!map)
        return std::nullopt;
    const Spot *bay = map->bayByNumber(*placement.bayNumber);
    if (!bay)
        return std::nullopt;
    const int limit = bay->tierLimitFor(placement.stateDuringPlacement);
    if (limit <= 0)
        return std::nullopt;

    RowStack stack;
    stack.row = placement.position->row;
    stack.ownTier = placement.position->tier;
    for (const SlotOccupant &occupant : map->occupantsForBay(*placement.bayNumber)) {
        if (occupant.row == stack.row)
            stack.occupants.insert(occupant.tier, occupant.placement);
    }
    const int highest = stack.occupants.isEmpty() ? 0 : stack.occupants.lastKey();
    stack.tiers = std::max({limit, stack.ownTier, highest});
    for (auto it = stack.occupants.cbegin(); it != stack.occupants.cend(); ++it) {
        if (it.key() > stack.ownTier && it.value().id != placement.id)
            ++stack.above;
    }
    return stack;
}

} // namespace yard
