/*
 * Holds one move of a unit as optional values, with lists as vectors and loosely typed values as
 * raw JSON. The reading sets the type of the seal list and is passed on to the nested bookings and
 * cargo, so a movement and its sub-records follow the same choices.
 */
#pragma once

#include "model/equipment/cargo.h"
#include "model/equipment/readings.h"
#include "model/equipment/transload_booking.h"

namespace yard::equipment_records {

// One gate or yard move of a unit; the current one is marked
// `isCurrentMovement`.
template <typename Reading>
struct Movement
{
    std::optional<QDateTime> movementDate;
    std::optional<bool> isCurrentMovement;
    std::optional<QString> movementType;
    std::optional<bool> isInTransit;
    std::optional<QString> fromLocation;
    std::optional<QString> toLocation;
    // Raw JSON, so the member can hold a number as well as a text; check the kind before use.
    std::optional<boost::json::value> referenceNumber;
    std::optional<boost::json::value> referenceType;
    std::optional<QString> releaseType;
    std::optional<QString> customerName;
    std::optional<QString> shipperName;
    std::optional<QString> transportationType;
    std::optional<QString> transportationCompanyName;
    std::optional<QString> transportationCompanyCode;
    std::optional<boost::json::value> transportationCompanyId;
    std::optional<boost::json::value> transportationNumber;
    std::optional<boost::json::value> chassisNumber;
    std::optional<QString> driverId;
    std::optional<boost::json::value> driverName;
    std::optional<boost::json::value> driverPhoneNumber;
    // An optional raw value under `Gate` and a vector under `Yard`, so code shared by both
    // readings can't count on `has_value()` or `size()`.
    typename Reading::SealList sealNumberList;
    std::optional<QString> sealNumber;
    std::optional<QString> receiptUrl;
    std::optional<QString> ediStatus;
    std::vector<boost::json::value> transloadOrders;
    std::vector<TransloadBooking<Reading>> transloadBookings;
    std::vector<boost::json::value> oceanBookings;
    std::vector<boost::json::value> positions;
    std::optional<QString> assignmentType;
    std::vector<Cargo<Reading>> cargo;
    std::vector<boost::json::value> invalidFields;
    std::vector<boost::json::value> transloadTransactions;

    static Movement fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // Takes in a new member by itself, whereas reading and writing that member also needs an entry
    // in the field table.
    friend bool operator==(const Movement &, const Movement &) = default;
};

extern template struct Movement<reading::Gate>;
extern template struct Movement<reading::Yard>;

} // namespace yard::equipment_records
