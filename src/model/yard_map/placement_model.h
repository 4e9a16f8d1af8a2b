#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace yard {

// A bay, row and tier: the main slot of a placement, or one of the further
// bays an oversized container covers. In a further bay a tier of 0 stands
// for the main slot's tier.
struct PlacementPosition
{
    std::optional<int> bay;
    int row = 0;
    int tier = 0;

    static PlacementPosition fromJson(const boost::json::value &v);
    friend bool operator==(const PlacementPosition &, const PlacementPosition &) = default;
};

// What the terminal knows of a placed container. Texts are trimmed, and a
// blank one is absent; weights are numbers as sent, or absent.
struct TerminalDetails
{
    std::optional<QString> status;
    std::optional<QString> shippingLine;
    std::optional<QString> bookingNumber;
    std::optional<JsonNumber> tareWeight;
    std::optional<JsonNumber> netWeight;
    std::optional<JsonNumber> maxGrossWeight;
    std::optional<QString> assignmentStatus;
    std::optional<QString> ingateReferenceNumber;

    static TerminalDetails fromJson(const boost::json::value &v);
    friend bool operator==(const TerminalDetails &, const TerminalDetails &) = default;
};

// One step of a placement's history as the server keeps it: a move, when
// it was made, the slot it went to and the note it was made with. Read
// leniently: a slot that is not an object is left out.
struct PlacementHistoryEntry
{
    QString action;               // "MOVED", ...
    std::optional<QString> reason; // "SET_DOWN_SPOT", ...
    std::optional<QString> date;   // the server's text (UTC)
    std::optional<int> bayNumber;
    std::optional<PlacementPosition> position;
    std::optional<QString> notes;

    static PlacementHistoryEntry fromJson(const boost::json::value &v);
    // Where it went: "Bay 5 · Row 1 · Tier 2"; none without a bay and position.
    std::optional<QString> slotText() const;
    friend bool operator==(const PlacementHistoryEntry &, const PlacementHistoryEntry &) = default;
};

// A container's stay at a slot of the yard map.
//
// Read leniently: texts take any value's text form, numbers any JSON number
// (truncated) and nothing else. Only "position" that is not an object,
// "additionalBays" that is not a list, and "isInPosition" that is not a
// boolean fail the reply.
struct Placement
{
    QString id;              // "_id", else "id"
    QString containerNumber;
    std::optional<QString> containerId; // the container's equipment id in the inventory
    QString yard;
    // The main bay; the bay of `position` is not used.
    std::optional<int> bayNumber;
    std::optional<PlacementPosition> position;
    // Entries that are not objects are left out.
    QList<PlacementPosition> additionalBays;
    int containerSize = 20;  // feet
    QString stateDuringPlacement = QStringLiteral("EMPTY"); // "stateDuringPlacement", else "state"
    QString action = QStringLiteral("IDLE");
    // Dates stay in the server's text form (UTC).
    std::optional<QString> placementDate; // "placementDate", else "ingateDate"
    std::optional<QString> outgateDate;
    std::optional<QString> notes;
    // Whether the container stands at its slot.
    bool isInPosition = true;
    std::optional<TerminalDetails> terminalDetails;
    std::optional<QString> createdAt;
    // What happened to it since it was placed (its moves), oldest first;
    // entries that are not objects, and a "history" that is not a list, are
    // left out.
    QList<PlacementHistoryEntry> history;

    static Placement fromJson(const boost::json::value &v);

    bool isOversized() const { return !additionalBays.isEmpty(); }
    // The main bay when there is one, then the bay of each further position
    // that has one, in order (repeats kept).
    QList<int> occupiedBayNumbers() const;
    // The bays it stands in, as the yard map names them: "Bay 5", or for an
    // oversized placement every bay it covers, "Bays 5+6"; empty without a
    // main bay.
    QString baysText() const;
    // Where it stands: its bays, " · Row ", the row, " · Tier ", the tier
    // ("Bays 5+6 · Row 2 · Tier 1"); none without a main bay and position.
    std::optional<QString> slotText() const;

    friend bool operator==(const Placement &, const Placement &) = default;
};

} // namespace yard
