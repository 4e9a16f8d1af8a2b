#include "model/terminal/container_details_data.h"

#include "model/record_fields.h"

namespace yard {

namespace container_details_data {

namespace {

constexpr auto kDatumFields = records::table(YARD_FIELDS(Datum, equipmentNumber, lastDateIn, lastDateOut, scheduleDate, lastReferenceNumber, lastYardLocation, equipmentType, emptyOutboundInspectionStatus, lastCustomer, lastPosition, lastShipper, equipmentStatus, inspectionStatus, equipmentSize, lastIngateEDIStatus, lastOutgateEDIStatus, line, freeTime, tare, age),
    YARD_FIELDS(Datum, maxWeight, currentWeight, currentAssignmentType, currentSealNumberList, currentSealNumber, equipmentTracking, movements, transloadOrders, transloadBookings, oceanBookings, equipmentNotes, cargo, containerInOutId, miniUnitId, storageContainerId, isIntact, pictures, takenPictures, requiredPictures, pendingPictures),
    YARD_FIELDS(Datum, requiredInspections, pendingInspections, blocks, holdings, inspections, transloadTransactions, id, createdBy, isSoftDeleted, createdDate, lastModifiedBy, lastModifiedDate));
static_assert(std::tuple_size_v<decltype(kDatumFields)> == 52);

} // namespace

YARD_RECORD_JSON(Datum, "Datum", kDatumFields)

} // namespace container_details_data

namespace {

constexpr auto kDetailsReplyFields = YARD_FIELDS(ContainerDetailsData, isOnYard, isOnSchedule, isTurnaround, success, errors, errorDetail, messages, totalCount, data);

} // namespace

YARD_RECORD_JSON(ContainerDetailsData, "container details", kDetailsReplyFields)

} // namespace yard
