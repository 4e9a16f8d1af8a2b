/*
 * Models inspection requests as an envelope, its requests and the equipment each one names, every
 * level owning the next by value. The helpers isCompleted() and pendingCount() derive their
 * answers from the stored fields on each call and cache nothing, so they follow later changes to
 * the records.
 */
#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One equipment a third party inspection request names.
struct InspectionEquipment
{
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentNumber;
    std::optional<QString> yard;
    std::optional<QDateTime> inspectionDate;
    std::optional<JsonNumber> billedAmount;
    std::optional<QString> transloadType;
    std::optional<QString> commodity;
    std::optional<QString> grade;
    std::optional<QString> customer;
    std::optional<QString> inspectorName;
    // Kept as the plain text; go through isCompleted() rather than comparing it, since the case
    // may vary.
    std::optional<QString> inspectionStatus;

    // Whether its status reads "COMPLETED" in any case.
    bool isCompleted() const;

    static InspectionEquipment fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

// A request of an outside certifier to inspect equipment.
struct ThirdPartyInspectionData
{
    std::optional<QString> id;
    std::optional<QString> inspectionType;
    std::optional<QString> certifierEntity;
    // The request's own status, which pendingCount() doesn't consult, so the two may disagree.
    std::optional<QString> inspectionStatus;
    std::optional<QDateTime> equipmentDate;
    std::optional<QDateTime> requestedDate;
    std::vector<InspectionEquipment> equipmentList;
    // None is a third state beside true and false.
    std::optional<bool> isSoftDeleted;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdDate;
    std::optional<QString> lastModifiedBy;
    std::optional<QDateTime> lastModifiedDate;
    std::vector<boost::json::value> notes;

    // The equipment not inspected yet.
    int pendingCount() const;

    static ThirdPartyInspectionData fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

struct ThirdPartyInspectionResponse
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    // Raw JSON here, where the other dashboard replies hold a list of texts, so check its kind
    // before reading it.
    std::optional<boost::json::value> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<ThirdPartyInspectionData> data;

    static ThirdPartyInspectionResponse fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace yard
