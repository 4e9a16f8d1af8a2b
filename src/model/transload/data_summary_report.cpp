/*
 * Reads the reply through a one-field table, so other top-level keys are not kept.
 */
#include "model/transload/data_summary_report.h"

#include "model/record_fields.h"

namespace yard {

DataSummaryReport DataSummaryReport::fromJson(const boost::json::value &v)
{
    return records::readRecord<DataSummaryReport>(v, "reply", YARD_FIELDS(DataSummaryReport, data));
}

} // namespace yard
