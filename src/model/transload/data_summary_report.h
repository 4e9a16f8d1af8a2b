#pragma once

#include "utils/json_values.h"

#include <vector>

namespace yard {

// The cleaning log's summary search reply; only its rows are kept. The rows
// stay as the server sent them until the cleaning log reads them.
struct DataSummaryReport
{
    std::vector<boost::json::value> data;

    static DataSummaryReport fromJson(const boost::json::value &v);
    friend bool operator==(const DataSummaryReport &, const DataSummaryReport &) = default;
};

} // namespace yard
