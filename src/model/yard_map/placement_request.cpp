/*
 * Builds the JSON bodies for setting a container down and for moving one. Both toJson methods fill
 * their object through the same helpers, and since a Boost.JSON object keeps insertion order, the
 * order of the calls is the key order of the body. Optional values that are unset are left out,
 * not sent as null.
 */
#include "model/yard_map/placement_request.h"

#include "utils/date_time_utils.h"
#include "utils/json_values.h"

namespace yard {

namespace {

boost::json::object position(int row, int tier)
{
    boost::json::object p;
    p["row"] = row;
    p["tier"] = tier;
    return p;
}

// The slot's keys shared by both bodies.
void writeSlot(boost::json::object &body, int bayNumber, int row, int tier)
{
    body["bayNumber"] = bayNumber;
    body["position"] = position(row, tier);
}

void writeAdditionalBays(boost::json::object &body, const QList<AdjacentBay> &bays)
{
    if (bays.isEmpty())
        return;
    boost::json::array list;
    list.reserve(std::size_t(bays.size()));
    for (const AdjacentBay &bay : bays) {
        boost::json::object entry;
        entry["bay"] = bay.bay;
        entry["row"] = bay.row;
        list.push_back(std::move(entry));
    }
    body["additionalBays"] = std::move(list);
}

void writeNotes(boost::json::object &body, const std::optional<QString> &notes)
{
    // Unset notes and notes made only of blanks both become empty text here, so neither writes the
    // key.
    const QString text = notes.value_or(QString()).trimmed();
    if (!text.isEmpty())
        body["notes"] = json::toValue(text);
}

} // namespace

boost::json::object NewPlacement::toJson() const
{
    boost::json::object body;
    body["containerNumber"] = json::toValue(containerNumber);
    body["yard"] = json::toValue(yard);
    body["containerSize"] = containerSize;
    body["stateDuringPlacement"] = json::toValue(stateDuringPlacement);
    body["placementDate"] = json::toValue(DateTimeUtils::toUtcString(placementDate));
    writeSlot(body, bayNumber, row, tier);
    writeAdditionalBays(body, additionalBays);
    if (containerId && !containerId->isEmpty())
        body["containerId"] = json::toValue(*containerId);
    writeNotes(body, notes);
    return body;
}

boost::json::object PlacementMove::toJson() const
{
    boost::json::object body;
    writeSlot(body, bayNumber, row, tier);
    writeAdditionalBays(body, additionalBays);
    writeNotes(body, notes);
    // Unlike the notes, a reason that is set but empty still writes its key, and it is not
    // trimmed.
    if (reason)
        body["reason"] = json::toValue(*reason);
    return body;
}

} // namespace yard
