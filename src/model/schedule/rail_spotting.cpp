/*
 * Lists the railcar record's fields for its JSON code and holds the rules for comparing railcars,
 * moving them and making them from schedule rows.
 */
#include "model/schedule/rail_spotting.h"

#include "model/record_fields.h"
#include "model/schedule/schedule_equipment.h"

namespace yard {

namespace rail_spotting {

namespace {

constexpr auto kDatumFields = YARD_FIELDS(Datum, id, equipmentNumber, equipmentSize, line, commodityNames,
    commodityGrades, transloadServices, equipmentStatus, equipmentTracking, track, sequence, currentWeight, isOnHold);

// The count covers the list, not the struct: a new member must be added to both by hand.
static_assert(std::tuple_size_v<decltype(kDatumFields)> == 13);

} // namespace

YARD_RECORD_JSON(Datum, "railcar", kDatumFields)

Datum Datum::copyWith(int newSequence, const QString &trackCode) const
{
    Datum copy = *this;
    copy.sequence = newSequence;
    copy.track = trackCode;
    return copy;
}

bool sameRailcar(const Datum &a, const Datum &b)
{
    // Ids decide alone when both exist, so different ids mean different railcars even with equal
    // numbers.
    if (a.id && b.id)
        return *a.id == *b.id;
    if (a.equipmentNumber && b.equipmentNumber)
        return *a.equipmentNumber == *b.equipmentNumber;
    return false;
}

bool canBeTold(const Datum &railcar)
{
    return (railcar.id && !railcar.id->isEmpty()) || (railcar.equipmentNumber && !railcar.equipmentNumber->isEmpty());
}

Datum fromSchedule(const ScheduleDatum &row)
{
    Datum d;
    d.id = row.id;
    d.equipmentNumber = row.equipmentNumber;
    d.equipmentSize = row.equipmentSize;
    d.line = row.line;
    d.commodityNames = row.commodityType;
    EquipmentTracking tracking;
    tracking.tracingStatus = row.tracingStatus;
    // The block is set even without a tracing status. Its release date stays none, so the railcar
    // is not outgateable.
    d.equipmentTracking = tracking;
    return d;
}

} // namespace rail_spotting

YARD_LIST_REPLY_JSON(RailSpotting)

} // namespace yard
