#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace yard {

// A further bay an oversized container covers, as a request names it.
struct AdjacentBay
{
    int bay = 0;
    int row = 0;
    friend bool operator==(const AdjacentBay &, const AdjacentBay &) = default;
};

// A container set down at a slot for the first time.
struct NewPlacement
{
    QString containerNumber;
    QString yard;
    int containerSize = 20;
    QString stateDuringPlacement;
    QDateTime placementDate;
    int bayNumber = 0;
    int row = 0;
    int tier = 0;
    QList<AdjacentBay> additionalBays;
    std::optional<QString> containerId;
    std::optional<QString> notes;

    // The body in the server's key order: "additionalBays" only when there
    // are some, "containerId" only when set and not empty, "notes" trimmed
    // and only when not blank. The date goes in UTC.
    boost::json::object toJson() const;
};

// A placed container picked up and set down at another slot.
struct PlacementMove
{
    int bayNumber = 0;
    int row = 0;
    int tier = 0;
    QList<AdjacentBay> additionalBays;
    std::optional<QString> notes;
    // Why it moved, for the placement's history; the controller sets it.
    std::optional<QString> reason;

    // "bayNumber", "position", then "additionalBays" and "notes" as for a
    // new placement, then "reason" when set.
    boost::json::object toJson() const;
};

} // namespace yard
