/*
 * Reads and writes a unit's move through one field table, which `fromJson` and `toJson` both hand
 * to the record helpers, so a key added there takes part in both directions. The reading supplies
 * the name used in failures.
 */
#include "model/equipment/movement.h"

#include "model/record_fields.h"

namespace yard::equipment_records {

namespace {

template <typename R>
constexpr auto movementFields()
{
    using M = Movement<R>;
    // One table serves both readings. Their difference, the seal list, comes in through the
    // member's type and not through a separate entry.
    return YARD_FIELDS(M, movementDate, isCurrentMovement, movementType, isInTransit, fromLocation, toLocation,
                       referenceNumber, referenceType, releaseType, customerName, shipperName, transportationType,
                       transportationCompanyName, transportationCompanyCode, transportationCompanyId,
                       transportationNumber, chassisNumber, driverId, driverName, driverPhoneNumber, sealNumberList,
                       sealNumber, receiptUrl, ediStatus, transloadOrders, transloadBookings, oceanBookings,
                       positions, assignmentType, cargo, invalidFields, transloadTransactions);
}

} // namespace

template <typename R>
Movement<R> Movement<R>::fromJson(const boost::json::value &v)
{
    return records::readRecord<Movement>(v, R::names.movement, movementFields<R>());
}

template <typename R>
boost::json::object Movement<R>::toJson() const
{
    return records::writeRecord(*this, movementFields<R>());
}

// The member bodies exist only in this source, so a reading without a line here does not link.
template struct Movement<reading::Gate>;
template struct Movement<reading::Yard>;

} // namespace yard::equipment_records
