/*
 * Declares the tracking record as a template whose reading picks the types of the fields that
 * replies send differently. The member set is the same for every reading, so a key missing from a
 * reading's table still has a member here.
 */
#pragma once

#include "model/equipment/readings.h"

namespace yard::equipment_records {

// Where a unit comes from and goes to, and what it was billed. Which dates
// read as dates, and which keys a reply sends, follow its reading.
template <typename Reading>
struct EquipmentTracking
{
    std::optional<QDateTime> availableDate;
    std::optional<QDateTime> eta;
    std::optional<QDateTime> billDate;
    typename Reading::TrackingCallDate callDate;
    std::optional<QDateTime> arrivalDate;
    // emptyDate, releaseDate, transloadDate and outgateDate share this type, so changing it in a
    // reading changes all four; callDate has a type of its own.
    typename Reading::TrackingLateDate emptyDate;
    typename Reading::TrackingLateDate releaseDate;
    std::optional<QDateTime> lastTracedDate;
    typename Reading::TrackingShipper shipper;
    std::optional<QString> tripId;
    std::optional<QString> lastTracedLocation;
    std::optional<QString> destination;
    std::optional<QString> servingYard;
    std::optional<QString> origin;
    typename Reading::TrackingSequence trackSequence;
    typename Reading::TrackingLateDate transloadDate;
    typename Reading::TrackingLateDate outgateDate;
    std::optional<JsonNumber> transloadAmount;
    typename Reading::TrackingBilled billedAmount;
    std::optional<QString> tracingStatus;
    // Like tripId, it is in the table if the reading puts billing first or sets the flag for it.
    std::optional<bool> isGrounded;

    static EquipmentTracking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const EquipmentTracking &, const EquipmentTracking &) = default;
};

// These stop including files from instantiating the members themselves; the .cpp holds the
// matching definitions.
extern template struct EquipmentTracking<reading::Gate>;
extern template struct EquipmentTracking<reading::Yard>;
extern template struct EquipmentTracking<reading::RailSpotting>;
extern template struct EquipmentTracking<reading::InboundEquipment>;

} // namespace yard::equipment_records
