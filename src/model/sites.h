#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// The company's sites, in one place: the yard codes and the orders the
// screens list them in, "Away", the rail track table of each yard, and the
// codes tied to one site or to the company. Every list of yards reads them
// from here.
namespace yard::sites {

inline constexpr auto kEastPier = "EASTPIER";
inline constexpr auto kBayside = "BAYSIDE";
inline constexpr auto kQuav = "QUAV";
// The current yard of a device at no known site.
inline constexpr auto kAway = "Away";

// The yards in the order of the location list and the Yard section's yard
// selector: EASTPIER, BAYSIDE, QUAV.
QStringList locationOrder();
// The yards that have a yard map, in the map's order: BAYSIDE, EASTPIER, QUAV.
QStringList yardMapOrder();

// Whether `location` names no yard: empty, "away" in any letter case, or the
// text "null".
bool isAway(const QString &location);
// Whether `code` (any letter case) is one of the company's yards.
bool isYard(const QString &code);

// The yard whose switch deliveries are locked for a while after each one.
inline constexpr auto kSwitchDeliveryLockYard = kBayside;
// The yard where a railcar arrives without a track and sequence.
inline constexpr auto kNoTrackArrivalYard = kQuav;
// Whether a railcar arriving at `location` (any letter case) takes a track.
bool arrivalTakesTrack(const QString &location);
// The yards whose tracks the rail-spotting editors edit, in the order of
// their buttons' yards: EASTPIER, BAYSIDE.
QStringList editorYards();

// The company's own steamship line, sent for containers going into storage.
inline constexpr auto kOwnLine = "KVL";
// The serving type of the yard's own track sequences.
inline constexpr auto kYardServingType = "KVL Yard";

// One rail track of a yard: its code as the back end names it, its column
// heading (which may hold a line break) and how many slots the grid shows.
struct TrackConfig
{
    QString trackCode;
    QString displayLabel;
    int slotCount = 0;
};

// The tracks of one yard, left to right.
struct YardTrackConfig
{
    std::vector<TrackConfig> tracks;
};

// The track table: the yards with tracks of their own (EASTPIER, BAYSIDE).
const std::map<QString, YardTrackConfig> &yardTrackConfigs();
// The tracks of `yard`; a yard without tracks of its own (QUAV, "Away", any
// other text) uses EASTPIER's.
const YardTrackConfig &trackConfigFor(const QString &yard);

} // namespace yard::sites
