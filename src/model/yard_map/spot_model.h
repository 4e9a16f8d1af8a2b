#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>

namespace yard {

// A bay of the yard map. Its rows are numbered 1 to `numberOfRows`; its
// tiers from 1 upward, up to the limit for the container's state.
//
// Read strictly: a bay number, row count or tier limit that is not a JSON
// whole number (3.0 included), sizes that are not a list of numbers, or
// geometry of the wrong kind fail the whole reply. The yard is kept (a live
// bay update for another yard is dropped by it). The geometry ("area",
// "rowBounds", "rows", ...) is checked and then left out: nothing here
// draws the yard to scale.
struct Spot
{
    QString id;
    // The yard the bay belongs to ("yard"); empty when the bay names none.
    QString yard;
    int bayNumber = 0;
    QString type = QStringLiteral("OPERATION");
    int numberOfRows = 0;
    // Highest tier for an empty container, and for a loaded one.
    int tierLimitEmpty = 1;
    int tierLimitLoaded = 1;
    // Container lengths in feet the bay takes; empty: every length.
    QList<int> containerSizes;

    static Spot fromJson(const boost::json::value &v);

    // The tier limit for a container in `state`: exactly "LOADED" takes the
    // loaded limit, anything else the empty one.
    int tierLimitFor(const QString &state) const;
    // Whether the bay takes a container of `sizeFeet` (none: any container).
    bool accepts(std::optional<int> sizeFeet) const;

    friend bool operator==(const Spot &, const Spot &) = default;
};

} // namespace yard
