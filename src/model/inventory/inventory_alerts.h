#pragma once

#include "utils/json_values.h"

#include <QString>

#include <optional>
#include <vector>

namespace yard {

namespace inventory_alerts {

// A packaging product of the yard that is running low.
struct Datum
{
    std::optional<QString> product;
    std::optional<QString> packagingType;
    std::optional<QString> alertMessage;
    std::optional<QString> dimensions;
    std::optional<QString> owner;
    // The picture's address, as the server sent it.
    std::optional<boost::json::value> picture;
    std::optional<qint64> remainingQuantity;
    std::optional<qint64> remainingPercent;

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace inventory_alerts

struct PackagingInventoryAlerts
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::optional<boost::json::value> messages;
    std::optional<qint64> totalCount;
    std::vector<inventory_alerts::Datum> data;

    static PackagingInventoryAlerts fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace yard
