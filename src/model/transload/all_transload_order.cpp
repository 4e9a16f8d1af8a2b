/*
 * Fills the reply through the shared reply reader, leaving its rows uninterpreted.
 */
#include "model/transload/all_transload_order.h"

#include "model/record_fields.h"

namespace yard {

AllTransloadOrder AllTransloadOrder::fromJson(const boost::json::value &v)
{
    return records::replyFromJson<AllTransloadOrder>(v);
}

} // namespace yard
