#include "model/yard/yard_equipment.h"

#include "model/record_fields.h"

namespace yard {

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

} // namespace yard
