/*
 * Converts third party inspection requests through field tables and counts the units still to be
 * inspected. The count asks isCompleted() of each unit and leaves the request's own
 * inspectionStatus aside.
 */
#include "model/dashboard/third_party_check.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kInspectionEquipmentFields =
    YARD_FIELDS(InspectionEquipment, equipmentId, equipmentNumber, yard, inspectionDate, billedAmount, transloadType,
                commodity, grade, customer, inspectorName, inspectionStatus);

constexpr auto kRequestFields =
    YARD_FIELDS(ThirdPartyInspectionData, id, inspectionType, certifierEntity, inspectionStatus, equipmentDate,
                requestedDate, equipmentList, isSoftDeleted, createdBy, createdDate, lastModifiedBy, lastModifiedDate,
                notes);

} // namespace

bool InspectionEquipment::isCompleted() const
{
    // An absent status counts as not completed. Only case is folded: "Completed" matches,
    // "completed " with a trailing blank doesn't.
    return inspectionStatus && inspectionStatus->toUpper() == QLatin1String("COMPLETED");
}

int ThirdPartyInspectionData::pendingCount() const
{
    int pending = 0;
    // Statuses "COMPLETED", "Open" and none give 2; an empty list gives 0.
    for (const auto &equipment : equipmentList)
        pending += equipment.isCompleted() ? 0 : 1;
    return pending;
}

YARD_RECORD_JSON(InspectionEquipment, "equipment", kInspectionEquipmentFields)
YARD_RECORD_JSON(ThirdPartyInspectionData, "request", kRequestFields)
YARD_LIST_REPLY_JSON(ThirdPartyInspectionResponse)

} // namespace yard
