/*
 * Reads container placements, with their slots, terminal details and history, and words their
 * location for display. Each record has a table pairing keys with members and readers; the
 * placement's table calls the helper readers here, which in turn call fromJson() of the nested
 * records. The helpers decide which malformed values fail the reply and which are passed over. The
 * text methods work on the read fields alone and take the main bay from bayNumber, not from the
 * position.
 */
#include "model/yard_map/placement_model.h"

#include "model/yard_map/yard_map_fields.h"

#include <QStringList>

namespace yard {

using namespace json;
namespace fields = yard_map_fields;

namespace {

using fields::read;

std::optional<PlacementPosition> position(const object &o, std::string_view key)
{
    // optObject() does the strict type check; the value is then fetched again because fromJson()
    // takes a JSON value, not an object.
    if (optObject(o, key))
        return PlacementPosition::fromJson(*fields::present(o, key));
    return std::nullopt;
}

QList<PlacementPosition> additionalBays(const object &o, std::string_view key)
{
    QList<PlacementPosition> out;
    if (const array *items = optArray(o, key)) {
        for (const value &item : *items) {
            // The list itself is read strictly but its entries are not: a stray text or null among
            // them is skipped, and the rest keep their order.
            if (item.is_object())
                out << PlacementPosition::fromJson(item);
        }
    }
    return out;
}

bool inPosition(const object &o, std::string_view key)
{
    // A missing flag means the container is at its slot; only an explicit false says otherwise.
    return optBool(o, key).value_or(true);
}

std::optional<TerminalDetails> terminalDetails(const object &o, std::string_view key)
{
    const value *v = fields::present(o, key);
    // Unlike "position", a value of the wrong type here leaves the details absent and does not
    // fail the reply.
    if (v && v->is_object())
        return TerminalDetails::fromJson(*v);
    return std::nullopt;
}

// A slot of a history entry, when it is an object.
std::optional<PlacementPosition> lenientPosition(const object &o, std::string_view key)
{
    // Kept apart from position() so that a malformed slot in an old move cannot fail the whole
    // placement.
    const value *v = fields::present(o, key);
    if (v && v->is_object())
        return PlacementPosition::fromJson(*v);
    return std::nullopt;
}

QList<PlacementHistoryEntry> history(const object &o, std::string_view key)
{
    QList<PlacementHistoryEntry> out;
    const value *v = fields::present(o, key);
    // A missing or non-list history ends as an empty list, the same as a placement that never
    // moved.
    if (!v || !v->is_array())
        return out;
    for (const value &item : v->get_array()) {
        if (item.is_object())
            out << PlacementHistoryEntry::fromJson(item);
    }
    return out;
}

constexpr auto kHistoryFields = records::table(
    read("action", &PlacementHistoryEntry::action, fields::Text{}),
    read("reason", &PlacementHistoryEntry::reason, fields::OptText{}),
    read("date", &PlacementHistoryEntry::date, fields::OptText{}),
    read("bayNumber", &PlacementHistoryEntry::bayNumber, fields::OptIntWhenNumber{}),
    read("position", &PlacementHistoryEntry::position, &lenientPosition),
    read("notes", &PlacementHistoryEntry::notes, fields::OptText{}));

// The bay stays optional so that occupiedBayNumbers() can skip a position without one, while row
// and tier fall back to 0.
constexpr auto kPositionFields = records::table(
    read("bay", &PlacementPosition::bay, fields::OptIntWhenNumber{}),
    read("row", &PlacementPosition::row, fields::IntWhenNumber{0}),
    read("tier", &PlacementPosition::tier, fields::IntWhenNumber{0}));

constexpr auto kTerminalFields = records::table(
    read("status", &TerminalDetails::status, fields::TrimmedText{}),
    read("shippingLine", &TerminalDetails::shippingLine, fields::TrimmedText{}),
    read("bookingNumber", &TerminalDetails::bookingNumber, fields::TrimmedText{}),
    read("tareWeight", &TerminalDetails::tareWeight, fields::OptNumberAsSent{}),
    read("netWeight", &TerminalDetails::netWeight, fields::OptNumberAsSent{}),
    read("maxGrossWeight", &TerminalDetails::maxGrossWeight, fields::OptNumberAsSent{}),
    read("assignmentStatus", &TerminalDetails::assignmentStatus, fields::TrimmedText{}),
    read("ingateReferenceNumber", &TerminalDetails::ingateReferenceNumber, fields::TrimmedText{}));

// In the text readers with two arguments the first is the default and the second the key tried
// instead: "stateDuringPlacement" falls back to "state", then to "EMPTY". The optional reader for
// "placementDate" takes just the other key, since its default is no value. A size that is no
// number becomes 20.
constexpr auto kPlacementFields = records::table(
    read("_id", &Placement::id, fields::Text{"", "id"}),
    read("containerNumber", &Placement::containerNumber, fields::Text{}),
    read("containerId", &Placement::containerId, fields::OptText{}),
    read("yard", &Placement::yard, fields::Text{}),
    read("bayNumber", &Placement::bayNumber, fields::OptIntWhenNumber{}),
    read("position", &Placement::position, &position),
    read("additionalBays", &Placement::additionalBays, &additionalBays),
    read("containerSize", &Placement::containerSize, fields::IntWhenNumber{20}),
    read("stateDuringPlacement", &Placement::stateDuringPlacement, fields::Text{"EMPTY", "state"}),
    read("action", &Placement::action, fields::Text{"IDLE"}),
    read("placementDate", &Placement::placementDate, fields::OptText{"ingateDate"}),
    read("outgateDate", &Placement::outgateDate, fields::OptText{}),
    read("notes", &Placement::notes, fields::OptText{}),
    read("isInPosition", &Placement::isInPosition, &inPosition),
    read("terminalDetails", &Placement::terminalDetails, &terminalDetails),
    read("createdAt", &Placement::createdAt, fields::OptText{}),
    read("history", &Placement::history, &history));

} // namespace

PlacementPosition PlacementPosition::fromJson(const boost::json::value &v)
{
    return records::readRecord<PlacementPosition>(v, QStringLiteral("position"), kPositionFields);
}

TerminalDetails TerminalDetails::fromJson(const boost::json::value &v)
{
    return records::readRecord<TerminalDetails>(v, QStringLiteral("terminalDetails"), kTerminalFields);
}

PlacementHistoryEntry PlacementHistoryEntry::fromJson(const boost::json::value &v)
{
    return records::readRecord<PlacementHistoryEntry>(v, QStringLiteral("history"), kHistoryFields);
}

// The bay comes from the entry and only row and tier from its position, so bayNumber 5 with a
// position of bay 7, row 1, tier 2 still reads "Bay 5 · Row 1 · Tier 2".
std::optional<QString> PlacementHistoryEntry::slotText() const
{
    if (!bayNumber || !position)
        return std::nullopt;
    return QStringLiteral("Bay %1 · Row %2 · Tier %3").arg(*bayNumber).arg(position->row).arg(position->tier);
}

Placement Placement::fromJson(const boost::json::value &v)
{
    return records::readRecord<Placement>(v, QStringLiteral("placement"), kPlacementFields);
}

// With main bay 5 and further positions in bay 6, without a bay, and in bay 6 again, the result is
// 5, 6, 6; callers that need distinct bays must remove repeats themselves.
QList<int> Placement::occupiedBayNumbers() const
{
    QList<int> bays;
    if (bayNumber)
        bays << *bayNumber;
    for (const PlacementPosition &extra : additionalBays) {
        if (extra.bay)
            bays << *extra.bay;
    }
    return bays;
}

QString Placement::baysText() const
{
    // Without a main bay the text is empty even if further positions name bays, so a partial list
    // is never shown as the location.
    if (!bayNumber)
        return {};
    // Oversized is judged by the presence of further positions, not by their bays: a single one
    // without a bay gives "Bays 5".
    if (!isOversized())
        return QStringLiteral("Bay %1").arg(*bayNumber);
    QStringList bays;
    for (int bay : occupiedBayNumbers())
        bays << QString::number(bay);
    return QStringLiteral("Bays ") + bays.join(QLatin1Char('+'));
}

std::optional<QString> Placement::slotText() const
{
    // Checking bayNumber here also guarantees that baysText() below is not empty.
    if (!bayNumber || !position)
        return std::nullopt;
    // The bays text goes in first and holds only words, digits and "+", so it brings in no "%"
    // marker that the later arg() calls could replace by mistake.
    return QStringLiteral("%1 · Row %2 · Tier %3").arg(baysText()).arg(position->row).arg(position->tier);
}

} // namespace yard
