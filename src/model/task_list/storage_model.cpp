/*
 * Maps the rows of the storage task list and their reply to and from JSON, and tells an unselected
 * row from a real one by comparing it with a default record.
 */
#include "model/task_list/storage_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kStorageDatumFields = YARD_FIELDS(StorageDatum, cargoInventoryId, commodityType, commodityName,
    commodityGrade, lotNumber, transloadType, customer, equipmentId, yardLocation, locationType, locationCode,
    remainingAmount, sourceNumber);

} // namespace

YARD_RECORD_JSON(StorageDatum, "row", kStorageDatumFields)


YARD_LIST_REPLY_JSON(StorageModel)

bool StorageDatum::isEmpty() const
{
    return *this == StorageDatum{};
}

} // namespace yard
