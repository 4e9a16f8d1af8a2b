#include "model/terminal/container_details_data.h"

#include "model/record_fields.h"

namespace yard {

namespace container_details_data {

namespace {

constexpr auto kCargoFields = records::table(YARD_FIELDS(Cargo, cargoId, cargoType, commodityType, commodity, grade, lotNumber, customerName, commoditySpecification, cbm, cargoAmount, cargoAmountInitial, cargoAmountUnloaded, grossWeight, cargoWeight, weightUnit, packageWeight));
static_assert(std::tuple_size_v<decltype(kCargoFields)> == 16);

constexpr auto kEquipmentNoteFields = records::table(YARD_FIELDS(EquipmentNote, note, createdBy, createdDate));
static_assert(std::tuple_size_v<decltype(kEquipmentNoteFields)> == 3);

constexpr auto kTransloadBookingFields = records::table(YARD_FIELDS(TransloadBooking, transloadOrderId, transloadOrderNumber, bookingId, bookingNumber, bookingLine, customer, customerReference, priority, shipper, transloadServiceList, commodityList, containerSizeList, containerSizes, commodities, transloadServices, vesselName, voyageNumber, terminalCode, assignmentType, documentCutOffDate),
    YARD_FIELDS(TransloadBooking, latestReceivingDate, totalEmpty, totalOutbound, totalOutstanding, totalLoaded, isLabelRequired, isTaggingRequired, requiredPictures, requiredInspections, amountRequest, amountRequestValue));
static_assert(std::tuple_size_v<decltype(kTransloadBookingFields)> == 31);

constexpr auto kEquipmentTrackingFields = records::table(YARD_FIELDS(EquipmentTracking, availableDate, eta, billDate, callDate, arrivalDate, emptyDate, releaseDate, lastTracedDate, shipper, lastTracedLocation, destination, servingYard, origin, trackSequence, transloadDate, outgateDate, transloadAmount, billedAmount, tracingStatus, isGrounded));
static_assert(std::tuple_size_v<decltype(kEquipmentTrackingFields)> == 20);

constexpr auto kMovementFields = records::table(YARD_FIELDS(Movement, movementDate, isCurrentMovement, movementType, isInTransit, fromLocation, toLocation, referenceNumber, referenceType, releaseType, customerName, shipperName, transportationType, transportationCompanyName, transportationCompanyCode, transportationCompanyId, transportationNumber, chassisNumber, driverId, driverName, driverPhoneNumber),
    YARD_FIELDS(Movement, sealNumberList, sealNumber, receiptUrl, ediStatus, transloadOrders, transloadBookings, oceanBookings, positions, assignmentType, cargo, invalidFields, transloadTransactions));
static_assert(std::tuple_size_v<decltype(kMovementFields)> == 32);

constexpr auto kDatumFields = records::table(YARD_FIELDS(Datum, equipmentNumber, lastDateIn, lastDateOut, scheduleDate, lastReferenceNumber, lastYardLocation, equipmentType, emptyOutboundInspectionStatus, lastCustomer, lastPosition, lastShipper, equipmentStatus, inspectionStatus, equipmentSize, lastIngateEDIStatus, lastOutgateEDIStatus, line, freeTime, tare, age),
    YARD_FIELDS(Datum, maxWeight, currentWeight, currentAssignmentType, currentSealNumberList, currentSealNumber, equipmentTracking, movements, transloadOrders, transloadBookings, oceanBookings, equipmentNotes, cargo, containerInOutId, miniUnitId, storageContainerId, isIntact, pictures, takenPictures, requiredPictures, pendingPictures),
    YARD_FIELDS(Datum, requiredInspections, pendingInspections, blocks, holdings, inspections, transloadTransactions, id, createdBy, isSoftDeleted, createdDate, lastModifiedBy, lastModifiedDate));
static_assert(std::tuple_size_v<decltype(kDatumFields)> == 52);

} // namespace

YARD_RECORD_JSON(Cargo, "Cargo", kCargoFields)
YARD_RECORD_JSON(EquipmentNote, "EquipmentNote", kEquipmentNoteFields)
YARD_RECORD_JSON(TransloadBooking, "TransloadBooking", kTransloadBookingFields)
YARD_RECORD_JSON(EquipmentTracking, "EquipmentTracking", kEquipmentTrackingFields)
YARD_RECORD_JSON(Movement, "Movement", kMovementFields)
YARD_RECORD_JSON(Datum, "Datum", kDatumFields)

} // namespace container_details_data

namespace {

constexpr auto kDetailsReplyFields = YARD_FIELDS(ContainerDetailsData, isOnYard, isOnSchedule, isTurnaround, success, errors, errorDetail, messages, totalCount, data);

} // namespace

YARD_RECORD_JSON(ContainerDetailsData, "container details", kDetailsReplyFields)

} // namespace yard
