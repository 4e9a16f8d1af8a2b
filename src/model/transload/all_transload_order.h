#pragma once

#include "utils/json_values.h"

#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The transload orders listed for bulkhead printing. The rows are kept as
// the server sent them until the print list reads them field by field.
struct AllTransloadOrder
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<qint64> totalCount;
    std::vector<boost::json::value> data;

    static AllTransloadOrder fromJson(const boost::json::value &v);
    friend bool operator==(const AllTransloadOrder &, const AllTransloadOrder &) = default;
};

} // namespace yard
