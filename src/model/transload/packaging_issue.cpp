/*
 * Converts a lookup entry both ways; type alone has no absent state.
 */
#include "model/transload/packaging_issue.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kConfigCacheFields = YARD_FIELDS(ConfigCache, type, id, name, description);

} // namespace

YARD_RECORD_JSON(ConfigCache, "entry", kConfigCacheFields)

} // namespace yard
