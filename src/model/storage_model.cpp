/*
 * Maps storage rows to and from JSON through a single field table, and does the same for the list
 * reply that carries them. Reading and writing share the table, so a key changed there changes in
 * both directions.
 */
#include "model/storage_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

// Each entry ties a JSON key to a member explicitly; a renamed member leaves the key as it is.
constexpr auto kStorageDatumFields = records::table(
    records::field("cargoInventoryId", &StorageDatum::cargoInventoryId),
    records::field("commodityType", &StorageDatum::commodityType),
    records::field("commodityName", &StorageDatum::commodityName),
    records::field("commodityGrade", &StorageDatum::commodityGrade),
    records::field("lotNumber", &StorageDatum::lotNumber),
    records::field("transloadType", &StorageDatum::transloadType),
    records::field("customer", &StorageDatum::customer),
    records::field("equipmentId", &StorageDatum::equipmentId),
    records::field("yardLocation", &StorageDatum::yardLocation),
    records::field("locationType", &StorageDatum::locationType),
    records::field("locationCode", &StorageDatum::locationCode),
    records::field("remainingAmount", &StorageDatum::remainingAmount),
    records::field("sourceNumber", &StorageDatum::sourceNumber));

} // namespace

YARD_RECORD_JSON(StorageDatum, "row", kStorageDatumFields)


YARD_LIST_REPLY_JSON(StorageModel)

} // namespace yard
