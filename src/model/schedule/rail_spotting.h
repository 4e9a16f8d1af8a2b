#pragma once

#include "model/equipment/equipment_tracking.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

struct ScheduleDatum;

// The railcars spotted on a yard's tracks. Every key may be absent (none;
// lists empty); a value of another JSON type than its field's fails the
// whole reply naming the key; dates are UTC texts held as local time, and a
// text that is no date reads as none.
namespace rail_spotting {

// A railcar's tracking dates and trace data (model/equipment/): every date
// a date, the billed amount a real number (a whole number reads as one).
using EquipmentTracking = equipment_records::EquipmentTracking<equipment_records::reading::RailSpotting>;

// One railcar on a track. `track` and `sequence` name its slot.
struct Datum
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;
    std::optional<QString> commodityNames;
    std::optional<QString> commodityGrades;
    std::optional<QString> transloadServices;
    std::optional<QString> equipmentStatus;
    std::optional<EquipmentTracking> equipmentTracking;
    std::optional<QString> track;
    std::optional<qint64> sequence;
    std::optional<JsonNumber> currentWeight;
    std::optional<bool> isOnHold;

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Datum &, const Datum &) = default;

    // The same railcar in another slot: every field kept but the track and
    // the sequence.
    Datum copyWith(int sequence, const QString &trackCode) const;

    // The states the track grid shows and the actions go by.
    bool isOnHoldNow() const { return isOnHold.value_or(false); }
    bool isReleased() const { return equipmentTracking && equipmentTracking->releaseDate.has_value(); }
    bool isOutgated() const { return equipmentTracking && equipmentTracking->outgateDate.has_value(); }
    bool isOutgateable() const { return id.has_value() && isReleased() && !isOutgated(); }
};

// Whether `a` and `b` are the same railcar: by id when both have one, else
// by number when both have one; never when neither can tell.
bool sameRailcar(const Datum &a, const Datum &b);

// Whether a railcar can be told apart at all: it has an id or a number (an
// empty text counts as none). One that cannot is shown on its track but is
// never counted as a change, sent, or moved.
bool canBeTold(const Datum &railcar);

// A schedule row as a railcar record (placed from outside the tracks): its
// id, number, size, line, commodity type as the commodity names and a
// tracking block holding only its tracing status.
Datum fromSchedule(const ScheduleDatum &row);

} // namespace rail_spotting

// The reply of the daily railcar spotting list.
struct RailSpotting
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<rail_spotting::Datum> data;

    static RailSpotting fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const RailSpotting &, const RailSpotting &) = default;
};

} // namespace yard
