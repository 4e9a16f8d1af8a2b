#pragma once

#include "controller/row_window.h"
#include "model/yard_map/placement_model.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QTimer;

namespace yard {

class YardMapController;

// The search tokens of a filter field: the text split on runs of commas
// (`commaOnly`) or on runs of commas and white space, each piece trimmed,
// upper-cased when `upper`, empty pieces left out.
QStringList placementFilterTokens(const QString &text, bool commaOnly, bool upper);

// What the two fields of Find Placements ask for. Within a field the tokens
// are alternatives; a placement must satisfy both fields.
struct PlacementFilter
{
    // Container tokens split on commas and blanks, upper-cased.
    QStringList containers;
    // Booking tokens split on commas only: a blank inside a booking number
    // stays part of it.
    QStringList bookings;

    static PlacementFilter fromFields(const QString &containerText, const QString &bookingText);
    bool isEmpty() const { return containers.isEmpty() && bookings.isEmpty(); }
    // The container number (upper-cased) holds one of the container tokens,
    // and the booking number (trimmed, upper-cased, never blank) one of the
    // booking tokens; a field without tokens lets every placement through.
    bool matches(const Placement &placement) const;
};

// Placements in the order of their container numbers (character codes,
// case counts; equal numbers as they stood), read through an index: the
// list itself is shared, not copied or moved.
struct PlacementsByNumber
{
    using size_type = qsizetype;

    static PlacementsByNumber of(const QList<Placement> &rows);
    qsizetype size() const { return qsizetype(order.size()); }
    const Placement &operator[](qsizetype i) const { return rows[order[std::size_t(i)]]; }

    QList<Placement> rows;
    std::vector<qsizetype> order;
};

// Whether none of the placements carries a booking number (false when there
// are none at all).
bool noBookingDataAtAll(const QList<Placement> &placements);

// The Find Placements search over the placements the yard map holds: the
// two filter texts, the matches sorted by container number (character
// codes, case counts) and the window of them shown, 50 at a time. Nothing
// is sent; an edit of a filter matches at once and shows the first 50
// again. The placements are put in order once per change of the map's
// list, so that a key only filters them.
//
// The search reads a copy of the map's list taken when it last matched
// (shared, not copied, until the map changes its own). A change of the
// map's list is matched once a frame, however many live updates a burst
// brings, keeping the number shown; until then the rows shown stay those
// of the copy, so no index ever points past the list it was taken from.
class PlacementFinder : public QObject
{
    Q_OBJECT
public:
    // What the results area shows, the first that applies.
    enum class Shows {
        Loading,       // nothing held while the placements or the bays load
        Failed,        // nothing held, and the last load of the placements failed
        EmptyYard,     // nothing held
        NoBookingData, // no match for a booking while no placement has one
        NoMatch,       // no match
        List,          // the matches
    };
    Q_ENUM(Shows)

    // Made not following (for a panel not shown yet), it takes the map's
    // list only once it follows: until then it holds none of it, so the
    // map's live changes never have to copy a list it shares.
    explicit PlacementFinder(YardMapController &map, QObject *parent = nullptr, bool following = true);

    void setContainerText(const QString &text);
    void setBookingText(const QString &text);
    void clearFilters();
    QString containerText() const { return m_containerText; }
    QString bookingText() const { return m_bookingText; }
    // Either field holds more than blanks.
    bool hasFilters() const;

    Shows shows() const;
    // The sorted matches and the part of them shown.
    using Window = RowWindow<Placement, PlacementsByNumber>;
    Window &window() { return m_window; }
    const Window &window() const { return m_window; }
    int matchCount() const { return m_window.matchCount(); }
    int shown() const { return m_window.shown(); }
    const Placement &match(int i) const { return m_window.row(i); }
    int placementCount() const { return int(m_rows.size()); }
    QString yard() const;
    bool live() const;
    // Why the last load of the map's placements failed; empty when it did
    // not (a failure of a section not shown then is told here when the
    // panel shows it).
    QString failure() const;
    // Whether a change of the map's list waits to be matched.
    bool isBehind() const;
    // While not following (the panel is not shown), changes of the map's
    // list wait; following again matches them at once.
    void setFollowing(bool following);
    bool isFollowing() const { return m_following; }

Q_SIGNALS:
    // The matches, the number shown or what the area shows changed.
    void changed();

private:
    void refilter();
    void takeRows();

    QPointer<YardMapController> m_map;
    // The map's placements as last matched, in order.
    PlacementsByNumber m_rows;
    QTimer *m_follow = nullptr;
    bool m_following = true;
    bool m_stale = false;
    // The map's list was taken at least once.
    bool m_taken = true;
    QString m_containerText;
    QString m_bookingText;
    Window m_window;
    QPropertyNotifier m_yardWatch;
    QPropertyNotifier m_liveWatch;
};

// The tier stack of a placement's row, as the info dialog draws it.
struct RowStack
{
    int row = 0;
    // How many tiers are drawn: the tier limit of the bay for the
    // placement's state, its own tier or the highest one filled, whichever
    // is the largest.
    int tiers = 1;
    int ownTier = 0;
    // Who fills each tier of the row (a later entry of the bay's occupants
    // replaces an earlier one at the same tier).
    QMap<int, Placement> occupants;
    // Other containers above the placement (never itself).
    int above = 0;
};

// The stack of the placement's row from the bays and placements the yard
// map holds; none when the placement has no bay or position, when no yard
// map is registered or it knows no such bay, or when the bay's tier limit
// is 0 or less.
std::optional<RowStack> stackInRow(const Placement &placement);

} // namespace yard
