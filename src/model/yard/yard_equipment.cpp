#include "model/yard/yard_equipment.h"

#include "model/record_fields.h"

namespace yard {

namespace yard_equipment {

namespace {

constexpr auto kCargoFields = YARD_FIELDS(Cargo, cargoId, cargoType, commodityType, commodity, grade, lotNumber,
    customerName, commoditySpecification, cbm, cargoAmount, cargoAmountInitial, cargoAmountUnloaded, grossWeight,
    cargoWeight, weightUnit, packageWeight);

constexpr auto kTrackingFields = YARD_FIELDS(EquipmentTracking, availableDate, eta, billDate, callDate, arrivalDate,
    emptyDate, releaseDate, lastTracedDate, shipper, lastTracedLocation, destination, servingYard, origin,
    trackSequence, transloadDate, outgateDate, transloadAmount, billedAmount, tracingStatus);

constexpr auto kNoteFields = YARD_FIELDS(EquipmentNote, note, createdBy, createdDate);

constexpr auto kBookingFields = YARD_FIELDS(TransloadBooking, transloadOrderId, transloadOrderNumber, bookingId,
    bookingNumber, bookingLine, customer, customerReference, priority, shipper, transloadServiceList, commodityList,
    containerSizeList, containerSizes, commodities, transloadServices, vesselName, voyageNumber, terminalCode,
    assignmentType, documentCutOffDate, latestReceivingDate, totalEmpty, totalOutbound, totalOutstanding,
    totalLoaded, isLabelRequired, isTaggingRequired, requiredPictures, requiredInspections, amountRequest,
    amountRequestValue);

constexpr auto kMovementFields = YARD_FIELDS(Movement, movementDate, isCurrentMovement, movementType, isInTransit,
    fromLocation, toLocation, referenceNumber, referenceType, releaseType, customerName, shipperName,
    transportationType, transportationCompanyName, transportationCompanyCode, transportationCompanyId,
    transportationNumber, chassisNumber, driverId, driverName, driverPhoneNumber, sealNumberList, sealNumber,
    receiptUrl, ediStatus, transloadOrders, transloadBookings, oceanBookings, positions, assignmentType, cargo,
    invalidFields, transloadTransactions);

} // namespace

YARD_RECORD_JSON(Cargo, "cargo", kCargoFields)
YARD_RECORD_JSON(EquipmentTracking, "equipmentTracking", kTrackingFields)
YARD_RECORD_JSON(EquipmentNote, "equipmentNote", kNoteFields)
YARD_RECORD_JSON(TransloadBooking, "transloadBooking", kBookingFields)
YARD_RECORD_JSON(Movement, "movement", kMovementFields)

} // namespace yard_equipment

namespace {

constexpr auto kDatumFields = records::table(
    YARD_FIELDS(YardEqDatum, equipmentNumber, lastDateIn, lastDateOut, scheduleDate, lastReferenceNumber,
                lastYardLocation, equipmentType, emptyOutboundInspectionStatus, lastCustomer, lastPosition,
                lastShipper, equipmentStatus, inspectionStatus, equipmentSize),
    records::field("lastIngateEDIStatus", &YardEqDatum::lastIngateEdiStatus),
    records::field("lastOutgateEDIStatus", &YardEqDatum::lastOutgateEdiStatus),
    YARD_FIELDS(YardEqDatum, line, freeTime, tare, scaledTare, age, maxWeight, currentWeight, currentAssignmentType,
                currentSealNumberList, currentSealNumber, equipmentTracking, movements, transloadOrders,
                transloadBookings, oceanBookings, equipmentNotes, cargo, containerInOutId, miniUnitId,
                storageContainerId, isIntact, pictures, takenPictures, requiredPictures, pendingPictures,
                requiredInspections, pendingInspections, blocks, holdings, inspections, transloadTransactions, id,
                createdBy, isSoftDeleted, createdDate, lastModifiedBy, lastModifiedDate, lastBookingNumber));

} // namespace

const yard_equipment::Movement *YardEqDatum::currentMovement() const
{
    for (const yard_equipment::Movement &movement : movements) {
        if (movement.isCurrentMovement.value_or(false))
            return &movement;
    }
    return nullptr;
}

YARD_RECORD_JSON(YardEqDatum, "yard equipment", kDatumFields)
YARD_LIST_REPLY_JSON(YardEquipment)

} // namespace yard
