/*
 * Searches the yard map's placements by container and booking text and works out what the results
 * area shows. The map's list is taken into a sorted index, the window filters that index with a
 * predicate built from the two texts, and changes of the window, the load states, the yard and the
 * connection all leave through one signal. An edit of a text only swaps the predicate; a change of
 * the map's list marks the index stale and starts a timer that takes the list again. The tier
 * stack of a placement's row is read from the registered map instead, not from the finder's index.
 */
#include "controller/yard_map/placement_finder.h"

#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "controller/yard_map/drop_on_worker.h"
#include "utils/timings.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace yard {

namespace {

// A missing booking number and a blank one both come back empty, so the caller has one case to
// test.
QString finderBookingOf(const Placement &placement)
{
    if (!placement.terminalDetails || !placement.terminalDetails->bookingNumber)
        return {};
    return placement.terminalDetails->bookingNumber->trimmed().toUpper();
}

} // namespace

QStringList placementFilterTokens(const QString &text, bool commaOnly, bool upper)
{
    // Both patterns are built on the first call and reused, since the fields are split again on
    // each edit.
    static const QRegularExpression commas(QStringLiteral(",+"));
    static const QRegularExpression commasAndSpace(QStringLiteral("[,\\s]+"));
    QStringList tokens;
    // With blanks as separators "ab1, cd2" gives two tokens; with commas only "bk 1,,x" gives "bk
    // 1" and "x". A separator at either end still yields an empty piece, which the test below
    // drops.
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
    // The tokens are upper case: a match in any letter case, without an
    // upper-cased copy of each number for each key.
    if (!containers.isEmpty()
        && std::none_of(containers.cbegin(), containers.cend(), [&](const QString &token) {
               return placement.containerNumber.contains(token, Qt::CaseInsensitive);
           }))
        return false;
    if (!bookings.isEmpty()) {
        if (!placement.terminalDetails || !placement.terminalDetails->bookingNumber)
            return false;
        // The usual number has no blank at its ends and is used without building a new string. The
        // test for empty must come first, because front() and back() need at least one character.
        const QString &booking = *placement.terminalDetails->bookingNumber;
        // A blank booking number never matches.
        const QString trimmed = booking.isEmpty() || (!booking.front().isSpace() && !booking.back().isSpace())
                                    ? booking
                                    : booking.trimmed();
        if (trimmed.isEmpty())
            return false;
        if (std::none_of(bookings.cbegin(), bookings.cend(),
                         [&](const QString &token) { return trimmed.contains(token, Qt::CaseInsensitive); }))
            return false;
    }
    return true;
}

PlacementsByNumber PlacementsByNumber::of(const QList<Placement> &rows)
{
    PlacementsByNumber sorted;
    sorted.rows = rows;
    sorted.order.resize(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        sorted.order[std::size_t(i)] = i;
    // Only the positions are sorted: rows C, A, B give the order 1, 2, 0, so index 0 reads
    // rows[1]. The order fits just the list it was made from, so the two must be replaced
    // together.
    std::stable_sort(sorted.order.begin(), sorted.order.end(),
                     [&rows](qsizetype a, qsizetype b) { return rows[a].containerNumber < rows[b].containerNumber; });
    return sorted;
}

bool noBookingDataAtAll(const QList<Placement> &placements)
{
    // all_of is true for an empty list, which would report missing booking data where there are no
    // placements to carry any.
    if (placements.isEmpty())
        return false;
    return std::all_of(placements.cbegin(), placements.cend(),
                       [](const Placement &p) { return finderBookingOf(p).isEmpty(); });
}

// Made not following, the finder starts stale, and that is what makes the first setFollowing(true)
// take the list. The window reads m_rows through the function given to it, so it sees replaced
// rows without being set up again.
PlacementFinder::PlacementFinder(YardMapController &map, QObject *parent, bool following)
    : QObject(parent)
    , m_map(&map)
    , m_rows(following ? PlacementsByNumber::of(map.placements.value()) : PlacementsByNumber())
    , m_following(following)
    , m_stale(!following)
    , m_taken(following)
    , m_window([this]() -> const PlacementsByNumber & { return m_rows; })
{
    connect(&m_window, &RowWindowCore::changed, this, &PlacementFinder::changed);
    // At most one match a frame for the changes of the map's list.
    m_follow = new QTimer(this);
    m_follow->setSingleShot(true);
    m_follow->setInterval(Timings::current().placementFinderFollowMs);
    m_follow->setTimerType(Qt::PreciseTimer);
    connect(m_follow, &QTimer::timeout, this, &PlacementFinder::takeRows);
    connect(&map.placements, &LoadState::changed, m_follow, [this] {
        m_stale = true;
        // A running timer is not restarted: a steady stream of changes would otherwise keep
        // pushing the match back. While not following only the stale mark is set.
        if (m_following && !m_follow->isActive())
            m_follow->start();
    });
    // These change what shows(), failure(), yard() or live() answer without touching the matches,
    // so the window would not report them.
    connect(&map.placements, &LoadState::busyChanged, this, &PlacementFinder::changed);
    connect(&map.placements, &LoadState::failed, this, &PlacementFinder::changed);
    connect(&map.spots, &LoadState::busyChanged, this, &PlacementFinder::changed);
    // The notifiers must be kept as members: a QPropertyNotifier ends its subscription when it is
    // destroyed.
    m_yardWatch = map.selectedYard.addNotifier([this] { Q_EMIT changed(); });
    m_liveWatch = map.realtimeConnected.addNotifier([this] { Q_EMIT changed(); });
}

void PlacementFinder::takeRows()
{
    if (!m_map)
        return;
    // Both flags are set before the window is told, so a listener to changed() finds isBehind()
    // false and gets shows() answered from the new rows.
    m_stale = false;
    m_taken = true;
    // The rows matched before may be the last hold on a list the map has
    // replaced: they are freed on a worker.
    PlacementsByNumber before = std::exchange(m_rows, PlacementsByNumber::of(m_map->placements.value()));
    // This must follow the swap, since the window reads whatever m_rows holds at that time.
    m_window.rowsChanged();
    dropOnWorker(std::move(before));
}

bool PlacementFinder::isBehind() const
{
    return m_stale;
}

void PlacementFinder::setFollowing(bool following)
{
    m_following = following;
    if (!following) {
        // Stopping the timer loses no change: m_stale stays set, and following again takes the
        // list on the strength of it.
        m_follow->stop();
        return;
    }
    if (m_stale)
        takeRows();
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
    // Both texts are cleared before the one refilter, so the rows are not matched in between
    // against half of the old filter.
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
    // The predicate holds its own copy of the filter because it is used after this call returns.
    // Without tokens no predicate is set at all.
    const PlacementFilter filter = PlacementFilter::fromFields(m_containerText, m_bookingText);
    if (filter.isEmpty())
        m_window.setFilter({});
    else
        m_window.setFilter([filter](const Placement &p) { return filter.matches(p); });
}

PlacementFinder::Shows PlacementFinder::shows() const
{
    // Not taken yet (made for a panel not shown): the map's own list tells
    // whether there is anything to show, and its rows come when it follows.
    const bool none = m_taken ? m_rows.rows.isEmpty() : (!m_map || m_map->placements.value().isEmpty());
    if (none) {
        // Loading is asked only when there are no rows, so a reload leaves the rows already held
        // in view. It also comes before the failure, so a new attempt hides the message of the
        // last one.
        if (m_map && (m_map->loadingPlacements() || m_map->loadingSpots()))
            return Shows::Loading;
        // A load that failed is no empty yard.
        return failure().isEmpty() ? Shows::EmptyYard : Shows::Failed;
    }
    if (m_window.matchCount() > 0 || !m_taken)
        return Shows::List;
    // This looks at all rows taken, not at the matches, and only once nothing matched. If a single
    // placement carries a booking number, the answer is NoMatch.
    if (!m_bookingText.trimmed().isEmpty() && noBookingDataAtAll(m_rows.rows))
        return Shows::NoBookingData;
    return Shows::NoMatch;
}

QString PlacementFinder::yard() const
{
    // The finder does not own the map; once the map is destroyed the QPointer is null and the
    // answer is empty.
    return m_map ? m_map->selectedYard.value() : QString();
}

QString PlacementFinder::failure() const
{
    return m_map ? m_map->placements.failure() : QString();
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
    // The map is sorted by tier, so its last key is the highest one filled; lastKey() may not be
    // called on an empty map.
    const int highest = stack.occupants.isEmpty() ? 0 : stack.occupants.lastKey();
    // A limit of 4 with the placement on tier 5 and another container on tier 6 gives 6 tiers, so
    // nothing in the row is cut off.
    stack.tiers = std::max({limit, stack.ownTier, highest});
    // On tier 2 with tiers 1, 2 and 4 filled, one container is above. The id test keeps the
    // placement from counting itself if the map also lists it on a higher tier.
    for (auto it = stack.occupants.cbegin(); it != stack.occupants.cend(); ++it) {
        if (it.key() > stack.ownTier && it.value().id != placement.id)
            ++stack.above;
    }
    return stack;
}

} // namespace yard
