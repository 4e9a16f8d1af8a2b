/*
 * Lists the ContainerSize fields in one table, which the record macro takes to provide the JSON
 * conversions.
 */
#include "model/container_size.h"

#include "model/record_fields.h"

namespace yard::booking_model {

namespace {

constexpr auto kContainerSizeFields = YARD_FIELDS(ContainerSize, code, name, quantityOfContainerRequested,
    quantityOfContainerAssigned);

} // namespace

YARD_RECORD_JSON(ContainerSize, "containerSizes", kContainerSizeFields)

} // namespace yard::booking_model
