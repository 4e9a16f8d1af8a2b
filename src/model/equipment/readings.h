#pragma once

// How each reply reads the equipment sub-records (model/equipment/): the
// cargo, the transload bookings, the tracking, the movements, the notes, the
// packaging and the unit's own record (the gate's look-up, the Yard
// inventory) are the same records wherever a unit is sent, and replies
// differ only in a few choices, which a reading names:
//
//   - a field's kind: a date read as a date or kept as sent, a number kept
//     with its kind or as a real number, a list kept as sent or as a list;
//   - the keys a reply sends (a cargo with or without its pallet figures, a
//     tracking block with or without its trip), and their order;
//   - how strictly a value reads (a cut-off date kept as written, a text
//     that is no date failing the reply);
//   - the name a failure gives a value that is not an object.
//
// Each record's field table follows its reading (equipment/*.cpp), and each
// reply names its record types after its reading: container_details_data::
// Cargo is equipment_records::Cargo<reading::Gate>. A reading starts from
// Reading, the choices most replies share, and says only what its reply
// does otherwise.

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <vector>

namespace yard::equipment_records {

// The keys of a cargo, in the reply's order.
enum class CargoKeys {
    // cargoId first, then the cargo's figures with the amounts initially
    // loaded and unloaded.
    Full,
    // Full, then the pallet figures and the manual-update mark.
    WithPallets,
    // No id, no initial and unloaded amounts.
    Short,
    // Short, then cargoId.
    ShortIdLast,
};

// The name a failure gives each record that is not an object.
struct Names
{
    const char *packaging;
    const char *cargo;
    const char *note;
    const char *booking;
    const char *tracking;
    const char *movement;
    const char *unit; // the unit's own record (equipment_datum.h)
};

namespace reading {

struct Reading
{
    static constexpr Names names{
        .packaging = "packagingInfo",
        .cargo = "cargo",
        .note = "equipmentNote",
        .booking = "transloadBooking",
        .tracking = "equipmentTracking",
        .movement = "movement",
        .unit = "equipment",
    };

    // The unit's own record (equipment_datum.h): lastReferenceNumber,
    // emptyOutboundInspectionStatus and lastPosition kept as sent, and no
    // scaledTare (after tare) nor lastBookingNumber (last).
    using UnitText = std::optional<boost::json::value>;
    static constexpr bool unitTareAndBooking = false;

    // Cargo: cargoAmount, cargoWeight, packageWeight and the pallet figures.
    using CargoNumber = JsonNumber;
    // Cargo: cbm, cargoAmountInitial, cargoAmountUnloaded and grossWeight.
    using CargoLoose = std::optional<boost::json::value>; // as sent
    static constexpr CargoKeys cargoKeys = CargoKeys::Full;

    // Transload booking: the cut-off date kept as written (a text that is
    // no date fails), else a UTC date held as local time.
    static constexpr bool cutOffAsWritten = false;
    static constexpr bool bookingAmountRequest = true; // amountRequest, amountRequestValue
    static constexpr bool bookingPackaging = false;    // packagingInfo, last
    using BookingList = std::vector<boost::json::value>; // requiredPictures, requiredInspections

    // Packaging: the weight read from any number or a text holding one (as
    // a real number; anything else is none), else a number.
    static constexpr bool lenientPackagingWeight = false;

    // Tracking.
    using TrackingCallDate = std::optional<QDateTime>;
    using TrackingLateDate = std::optional<boost::json::value>; // emptyDate, releaseDate, transloadDate, outgateDate
    using TrackingShipper = std::optional<boost::json::value>;
    using TrackingSequence = std::optional<boost::json::value>; // trackSequence
    using TrackingBilled = std::optional<JsonNumber>;           // billedAmount
    static constexpr bool trackingTripId = false;
    static constexpr bool trackingGrounded = true; // isGrounded, last
    // billedAmount, isGrounded and tripId right after the shipper.
    static constexpr bool trackingBillingFirst = false;

    // Movement: sealNumberList.
    using SealList = std::optional<boost::json::value>; // as sent
};

// The gate's container look-up.
struct Gate : Reading
{
    static constexpr Names names{
        .packaging = "PackagingInfo",
        .cargo = "Cargo",
        .note = "EquipmentNote",
        .booking = "TransloadBooking",
        .tracking = "EquipmentTracking",
        .movement = "Movement",
        .unit = "Datum",
    };
};

// The Yard inventory: the call date kept as sent, no grounding mark, the
// seal list a list; the unit's texts read as texts, with its scaled tare and
// last booking.
struct Yard : Reading
{
    static constexpr Names names = [] {
        Names n = Reading::names;
        n.unit = "yard equipment";
        return n;
    }();
    using UnitText = std::optional<QString>;
    static constexpr bool unitTareAndBooking = true;
    using TrackingCallDate = std::optional<boost::json::value>;
    static constexpr bool trackingGrounded = false;
    using SealList = std::vector<boost::json::value>;
};

// The Schedule section's pages.
struct Schedule : Reading
{
    static constexpr Names names = [] {
        Names n = Reading::names;
        n.booking = "transload booking";
        return n;
    }();
};

// The dashboard's schedule of the day: every cargo figure a number, the
// pallet figures too; the booking's cut-off as written and its packaging.
struct Dashboard : Reading
{
    using CargoLoose = std::optional<JsonNumber>;
    static constexpr CargoKeys cargoKeys = CargoKeys::WithPallets;
    static constexpr bool cutOffAsWritten = true;
    static constexpr bool bookingPackaging = true;
};

// The inbound task list: cargo figures as real numbers, loose values null
// when absent, the id last; bookings without the amount request.
struct InboundTasks : Reading
{
    using CargoNumber = double;
    using CargoLoose = boost::json::value;
    static constexpr CargoKeys cargoKeys = CargoKeys::ShortIdLast;
    static constexpr bool bookingAmountRequest = false;
    using BookingList = boost::json::array;
};

// The equipment offered for assignment.
struct Assignment : Reading
{
    static constexpr CargoKeys cargoKeys = CargoKeys::Short;
};

// The loading instruction's packaging.
struct LoadingInstruction : Reading
{
    static constexpr bool lenientPackagingWeight = true;
};

// The railcars spotted on the tracks: every date a date, the trip, a text
// track sequence, the billed amount as a real number.
struct RailSpotting : Reading
{
    using TrackingLateDate = std::optional<QDateTime>;
    using TrackingSequence = std::optional<QString>;
    using TrackingBilled = std::optional<double>;
    static constexpr bool trackingTripId = true;
};

// The inbound equipment of a booking: as the railcars, with the shipper a
// text, the billed amount kept with its kind and sent right after the
// shipper.
struct InboundEquipment : Reading
{
    using TrackingLateDate = std::optional<QDateTime>;
    using TrackingShipper = std::optional<QString>;
    using TrackingSequence = std::optional<QString>;
    static constexpr bool trackingTripId = true;
    static constexpr bool trackingBillingFirst = true;
};

} // namespace reading

} // namespace yard::equipment_records
