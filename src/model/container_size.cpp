#include "model/container_size.h"

#include "model/record_fields.h"

namespace yard::booking_model {

namespace {

using records::field;

constexpr auto kContainerSizeFields = records::table(
    field("code", &ContainerSize::code),
    field("name", &ContainerSize::name),
    field("quantityOfContainerRequested", &ContainerSize::quantityOfContainerRequested),
    field("quantityOfContainerAssigned", &ContainerSize::quantityOfContainerAssigned));

} // namespace

YARD_RECORD_JSON(ContainerSize, "containerSizes", kContainerSizeFields)

} // namespace yard::booking_model
