#include "model/transload/data_summary_report.h"

#include "model/record_fields.h"

namespace yard {

DataSummaryReport DataSummaryReport::fromJson(const boost::json::value &v)
{
    const auto &o = json::asObject(v, QStringLiteral("reply"));
    return DataSummaryReport{records::anyList(o, "data")};
}

} // namespace yard
