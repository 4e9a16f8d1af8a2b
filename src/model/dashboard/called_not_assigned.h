/*
 * Describes the dashboard's reply about called equipment as three nested value records. The
 * response owns its equipment, and each equipment may hold one tracking record. Conversion enters
 * at the response and goes down through `data` to the tracking. No rule between fields is kept
 * here, so a caller tests each optional before use.
 */
#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// Where a called equipment is on its way, as the tracing service knows it.
struct EquipmentTrackingInfo
{
    std::optional<QDateTime> availableDate;
    std::optional<QDateTime> eta;
    std::optional<QDateTime> billDate;
    std::optional<QDateTime> callDate;
    std::optional<QDateTime> arrivalDate;
    std::optional<QDateTime> emptyDate;
    std::optional<QDateTime> releaseDate;
    std::optional<QDateTime> lastTracedDate;
    std::optional<QString> shipper;
    std::optional<QString> tripId;
    std::optional<QString> lastTracedLocation;
    std::optional<QString> destination;
    std::optional<QString> servingYard;
    std::optional<QString> origin;
    // A text, unlike the numeric `sequence` of the equipment below, so the two can't be compared
    // directly.
    std::optional<QString> trackSequence;
    std::optional<QDateTime> transloadDate;
    std::optional<QDateTime> outgateDate;
    std::optional<JsonNumber> transloadAmount;
    std::optional<JsonNumber> billedAmount;
    std::optional<QString> tracingStatus;
    std::optional<bool> isGrounded;

    static EquipmentTrackingInfo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

// An equipment of the current yard that was called and has no loading
// instruction yet.
struct CalledNotAssignedEquipment
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;
    std::optional<QString> commodityNames;
    std::optional<QString> commodityGrades;
    std::optional<QString> transloadServices;
    // None differs from a tracking record whose fields are all absent; test this before reaching
    // for a date in it.
    std::optional<EquipmentTrackingInfo> equipmentTracking;
    std::optional<QString> track;
    std::optional<JsonNumber> sequence;
    std::optional<JsonNumber> currentWeight;

    static CalledNotAssignedEquipment fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

// `totalCount` is a value of its own: nothing here ties it to data.size(), so don't use it as a
// bound for indexing `data`.
struct CalledNotAssignedResponse
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<CalledNotAssignedEquipment> data;

    static CalledNotAssignedResponse fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace yard
