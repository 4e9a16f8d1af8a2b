/*
 * Lists the four JSON keys of a ConfigCache entry with their members, from which the macro defines
 * its reading and writing.
 */
#include "model/packaging_issue.h"

#include "model/record_fields.h"

namespace yard {

namespace {

using records::field;

constexpr auto kConfigCacheFields = records::table(
    field("type", &ConfigCache::type),
    field("id", &ConfigCache::id),
    field("name", &ConfigCache::name),
    field("description", &ConfigCache::description));

} // namespace

YARD_RECORD_JSON(ConfigCache, "entry", kConfigCacheFields)

} // namespace yard
