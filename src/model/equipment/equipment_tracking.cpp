/*
 * Converts tracking records through a table whose keys and order follow the reading. The shared
 * runs of fields are built once and then joined in one of two orders, and both JSON directions
 * take the result.
 */
#include "model/equipment/equipment_tracking.h"

#include "model/record_fields.h"

namespace yard::equipment_records {

namespace {

template <typename R>
constexpr auto trackingFields()
{
    using T = EquipmentTracking<R>;
    constexpr auto dates =
        YARD_FIELDS(T, availableDate, eta, billDate, callDate, arrivalDate, emptyDate, releaseDate, lastTracedDate,
                    shipper);
    constexpr auto places = YARD_FIELDS(T, lastTracedLocation, destination, servingYard, origin, trackSequence,
                                        transloadDate, outgateDate, transloadAmount);
    // The two orders give tables of different types, so the choice must be made at compile time.
    // Billing first puts billedAmount, isGrounded and tripId before the places, whatever the other
    // flags say. Otherwise billedAmount follows the places, and tripId and isGrounded appear only
    // if their own flags are set.
    if constexpr (R::trackingBillingFirst)
        return records::table(dates, YARD_FIELDS(T, billedAmount, isGrounded, tripId), places,
                              YARD_FIELDS(T, tracingStatus));
    else
        return records::table(dates, records::when<R::trackingTripId>(YARD_FIELDS(T, tripId)), places,
                              YARD_FIELDS(T, billedAmount, tracingStatus),
                              records::when<R::trackingGrounded>(YARD_FIELDS(T, isGrounded)));
}

} // namespace

template <typename R>
EquipmentTracking<R> EquipmentTracking<R>::fromJson(const boost::json::value &v)
{
    return records::readRecord<EquipmentTracking>(v, R::names.tracking, trackingFields<R>());
}

template <typename R>
boost::json::object EquipmentTracking<R>::toJson() const
{
    return records::writeRecord(*this, trackingFields<R>());
}

template struct EquipmentTracking<reading::Gate>;
template struct EquipmentTracking<reading::Yard>;
template struct EquipmentTracking<reading::RailSpotting>;
template struct EquipmentTracking<reading::InboundEquipment>;

} // namespace yard::equipment_records
