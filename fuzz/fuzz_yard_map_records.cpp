// What the yard-mapping service sends on the placement channel, as the
// client reads it: the input is a JSON text, taken as the first argument of
// each of the channel's events. The payload readers pick the list, the
// object or the id out of it; the snapshot readers read every object entry
// into placements or bays (a record that fails fails the snapshot); the
// record readers read one object. Nothing may crash or throw past the
// readers; a snapshot is either read whole (one record per object entry,
// the bays in ascending order) or refused with a reason and nothing in it.
#include "model/yard_map/placement_model.h"
#include "model/yard_map/spot_model.h"
#include "services/yard_map/yard_map_realtime.h"
#include "utils/json.h"

#include <QByteArray>

#include <boost/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

using yard::Placement;
using yard::Spot;
using yard::YardMapRealtime;

std::size_t objectEntries(const boost::json::array &list)
{
    std::size_t n = 0;
    for (const auto &entry : list)
        n += entry.is_object() ? 1 : 0;
    return n;
}

template <typename Read>
void checkSnapshot(const Read &read, const boost::json::array &list)
{
    if (read.failure.isEmpty()) {
        if (std::size_t(read.records.size()) != objectEntries(list))
            std::abort();
    } else if (!read.records.isEmpty()) {
        std::abort();
    }
}

// One record, read alone; a refusal is a JSON error, nothing else.
template <typename Record>
void readOne(const boost::json::value &value)
{
    try {
        const Record record = Record::fromJson(value);
        (void)record;
    } catch (const yard::JsonParseError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<boost::json::value> payload = yard::json::tryParse(text);
    if (!payload)
        return 0;

    const boost::json::array placements = YardMapRealtime::listOf(*payload, "placements");
    const YardMapRealtime::SnapshotRead<Placement> placementRead = YardMapRealtime::readPlacements(placements);
    checkSnapshot(placementRead, placements);
    for (const Placement &p : placementRead.records) {
        const QList<int> bays = p.occupiedBayNumbers();
        (void)bays;
    }

    const boost::json::array spots = YardMapRealtime::listOf(*payload, "spots");
    const YardMapRealtime::SnapshotRead<Spot> spotRead = YardMapRealtime::readSpots(spots);
    checkSnapshot(spotRead, spots);
    for (qsizetype i = 1; i < spotRead.records.size(); ++i) {
        if (spotRead.records[i - 1].bayNumber > spotRead.records[i].bayNumber)
            std::abort();
    }

    if (const auto object = YardMapRealtime::mapOf(*payload, "placement"))
        readOne<Placement>(*object);
    if (const auto object = YardMapRealtime::mapOf(*payload, "spot"))
        readOne<Spot>(*object);
    if (const auto id = YardMapRealtime::stringField(*payload); id && id->isEmpty())
        std::abort();
    return 0;
}
