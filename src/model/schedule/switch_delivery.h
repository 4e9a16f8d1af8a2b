#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One railcar spotting report of a yard; the newest one tells when the last
// switch delivery arrived. Of its keys only four are kept; every key must
// have its JSON type (texts, numbers, booleans) or the whole reply fails
// naming it.
struct RailcarSpottingReportDatum
{
    // Local time.
    std::optional<QDateTime> reportDate;
    std::optional<bool> isSwitchDelivery;
    // Local time; a text without a zone is read as UTC, an empty or
    // unreadable one gives none.
    std::optional<QDateTime> switchDeliveryTime;
    // The value as the server wrote it; none when null.
    std::optional<QString> switchDeliveryTimeText;

    static RailcarSpottingReportDatum fromJson(const boost::json::value &v);
};

// The reply of the railcar spotting report list: the newest report first.
struct RailcarSpottingReport
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<RailcarSpottingReportDatum> data;

    static RailcarSpottingReport fromJson(const boost::json::value &v);
};

// A railcar the server reports as not empty when it refuses a switch
// delivery; missing or null keys read as "".
struct NonEmptyEquipment
{
    QString equipmentNumber;
    QString equipmentStatus;

    friend bool operator==(const NonEmptyEquipment &, const NonEmptyEquipment &) = default;
};

// What a switch delivery came back with.
struct SwitchDeliveryResult
{
    bool success = false;
    // Refused for railcars that are not empty: the operator is to confirm them.
    bool requiresConfirmation = false;
    std::vector<NonEmptyEquipment> nonEmptyEquipment;

    // The railcars of a refused first request's `data` whose status is not
    // exactly "EMPTY" (an item without one counts as not empty), in order;
    // anything but a list, and items that are no objects, give none.
    static std::vector<NonEmptyEquipment> nonEmptyOf(const boost::json::value *data);
};

} // namespace yard
