/*
 * Converts a full ocean booking and the eight kinds of record nested in it to and from JSON. Each
 * table lists members by bare name, and the type of a member decides how its key is read. A
 * booking reaches the nested records through its own table, and a transload order reaches its
 * container list the same way.
 */
#include "model/ocean_booking/ocean_booking.h"

#include "model/record_fields.h"

namespace yard {

namespace ocean_booking {

namespace {

constexpr auto kVesselVoyageFields = YARD_FIELDS(VesselVoyage, vesselName, number, terminalName, terminalCode,
    terminalAddress, portOfLoadPortCity, portOfLoadPortCountry, shippingLineCode, shippingServiceCode,
    actualTimeOfArrival, actualTimeOfDeparture, earliestReceivingDate, estimatedTimeOfArrival,
    estimatedTimeOfDeparture, latestReceivingDate, status);

// The member name is itself the JSON key, suffix included, so renaming a member here and in the
// struct changes what is read and sent.
constexpr auto kRampScheduleFields = YARD_FIELDS(RampSchedule, rail, timeZone, rampEarliestReceivingDateERD,
    rampLatestReceivingDateLRD);

// Two arrival times and the actual departure are raw JSON here, unlike the estimated departure, so
// they are not turned into local time.
constexpr auto kShippingRouteFields = YARD_FIELDS(ShippingRoute, modeOfTransport, nameandCode, carrier,
    estimatedTimeOfDeparture, actualTimeOfDeparture, fromRegionCityCode, estimatedTimeOfArrival,
    actualTimeOfArrival, toRegionCityCode, isDefault);

constexpr auto kContainerListFields = YARD_FIELDS(ContainerList, code, name, quantityRequestedToOrder);

constexpr auto kTransloadOrderFields = YARD_FIELDS(TransloadOrder, transloadOrderId, transloadOrderNumber,
    inboundQuantity, transactionsQuantity, isBookingInvoiced, containerList, totalQuantityRequestedToOrder);

// Table order, not struct order, sets the order of the written keys: transloadOrderId is the
// struct's last member but comes fourth here.
constexpr auto kBookingEquipmentFields = YARD_FIELDS(BookingEquipment, equipmentId, equipmentnumber,
    transloadOrderNumber, transloadOrderId, sealNumber, netWeight, maxWeight, tareWeight, equipmentSize,
    equipmentStatus, pickupLocation, yardLocation, inGateDate, outGateDate, carrierOut, truckNo, truckDriver,
    blockType);

constexpr auto kNoteFields = YARD_FIELDS(OceanBookingNote, note, createdBy, createdAt);

constexpr auto kContainerSizeFields = YARD_FIELDS(ContainerSize, code, name, quantityOfContainerRequested,
    quantityOfContainerReserved, quantityOfContainerAssigned);

// Members such as consignee, freeTime and ffNumber are raw JSON values and take whatever type is
// sent. The five record lists are plain vectors, so an absent list and an empty one read the same,
// while vesselVoyage and rampSchedule can be none.
constexpr auto kDatumFields = YARD_FIELDS(Datum, forwarder, isForwarderOnly, customer, consignee, bookingNumber,
    forwarderReferenceNumber, shipperReferenceNumber, shouldHold, allowSplit, isFlexContainer, origin,
    portOfLoading, portOfDischarge, destination, etaDestination, shippingLineCode, documentCutOffDate, vgMffDate,
    containerSizes, totalQuantityRequested, totalQuantityAssigned, totalQuantityReserved, totalQuantityRemaining,
    vesselVoyage, rampSchedule, shippingRoutes, transloadOrders, bookingEquipment, oceanBookingNotes, freeTime,
    oceanbookingId, priority, status, isActive, isDummyBooking, isFFOrderAssigned, ffNumber, hasOrganicCommodity,
    id, createdBy, isSoftDeleted, createdDate, lastModifiedBy, lastModifiedDate);

static_assert(std::tuple_size_v<decltype(kDatumFields)> == 44);
static_assert(std::tuple_size_v<decltype(kVesselVoyageFields)> == 16);
static_assert(std::tuple_size_v<decltype(kBookingEquipmentFields)> == 18);

} // namespace

// The quoted text is a label, not always a key: "shipping route" here stands for entries under
// shippingRoutes.
YARD_RECORD_JSON(VesselVoyage, "vesselVoyage", kVesselVoyageFields)
YARD_RECORD_JSON(RampSchedule, "rampSchedule", kRampScheduleFields)
YARD_RECORD_JSON(ShippingRoute, "shipping route", kShippingRouteFields)
YARD_RECORD_JSON(ContainerList, "container list entry", kContainerListFields)
YARD_RECORD_JSON(TransloadOrder, "transload order", kTransloadOrderFields)
YARD_RECORD_JSON(BookingEquipment, "booking equipment", kBookingEquipmentFields)
YARD_RECORD_JSON(OceanBookingNote, "ocean booking note", kNoteFields)
YARD_RECORD_JSON(ContainerSize, "container size", kContainerSizeFields)
YARD_RECORD_JSON(Datum, "ocean booking", kDatumFields)

} // namespace ocean_booking


} // namespace yard
