/*
 * Converts a whole unit record, with its nested tracking, movements, bookings, notes and cargo,
 * through a field table chosen by the reading. Both directions use the same unitFields, so the
 * keys read are the keys written. The lookup of the current movement works on the stored list
 * alone.
 */
#include "model/equipment/equipment_datum.h"

#include "model/record_fields.h"

namespace yard::equipment_records {

namespace {

template <typename R>
constexpr auto unitFields()
{
    using D = EquipmentDatum<R>;
    constexpr bool yardKeys = R::unitTareAndBooking;
    return records::table(
        YARD_FIELDS(D, equipmentNumber, lastDateIn, lastDateOut, scheduleDate, lastReferenceNumber, lastYardLocation,
                    equipmentType, emptyOutboundInspectionStatus, lastCustomer, lastPosition, lastShipper,
                    equipmentStatus, inspectionStatus, equipmentSize, lastIngateEDIStatus, lastOutgateEDIStatus, line,
                    freeTime, tare),
        records::when<yardKeys>(YARD_FIELDS(D, scaledTare)),
        YARD_FIELDS(D, age, maxWeight, currentWeight, currentAssignmentType, currentSealNumberList, currentSealNumber,
                    equipmentTracking, movements, transloadOrders, transloadBookings, oceanBookings, equipmentNotes,
                    cargo, containerInOutId, miniUnitId, storageContainerId, isIntact, pictures, takenPictures,
                    requiredPictures, pendingPictures, requiredInspections, pendingInspections, blocks, holdings,
                    inspections, transloadTransactions, id, createdBy, isSoftDeleted, createdDate, lastModifiedBy,
                    lastModifiedDate),
        records::when<yardKeys>(YARD_FIELDS(D, lastBookingNumber)));
}

// The 19 fields before scaledTare and the 33 after it make 52; the yard keys scaledTare and
// lastBookingNumber bring it to 54. A key added for both readings raises both counts.
static_assert(std::tuple_size_v<decltype(unitFields<reading::Gate>())> == 52);
static_assert(std::tuple_size_v<decltype(unitFields<reading::Yard>())> == 54);

} // namespace

template <typename R>
const Movement<R> *EquipmentDatum<R>::currentMovement() const
{
    // The first match wins if several are marked, and an absent mark counts as not current. The
    // pointer leads into `movements`, so it dangles once that vector reallocates or the record is
    // gone; callers must also test for null.
    for (const Movement<R> &movement : movements) {
        if (movement.isCurrentMovement.value_or(false))
            return &movement;
    }
    return nullptr;
}

template <typename R>
EquipmentDatum<R> EquipmentDatum<R>::fromJson(const boost::json::value &v)
{
    return records::readRecord<EquipmentDatum>(v, R::names.unit, unitFields<R>());
}

template <typename R>
boost::json::object EquipmentDatum<R>::toJson() const
{
    return records::writeRecord(*this, unitFields<R>());
}

template struct EquipmentDatum<reading::Gate>;
template struct EquipmentDatum<reading::Yard>;

} // namespace yard::equipment_records
