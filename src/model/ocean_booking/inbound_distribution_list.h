#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The inbound distribution plans reply and its rows, read as strictly as
// the ocean bookings (model/ocean_booking/ocean_booking.h).
namespace inbound_distribution_list {

// A part of a plan the carrier declined.
struct PlanDeclined
{
    std::optional<QString> id;
    std::optional<JsonNumber> amount;
    std::vector<QString> dispatchIdList;
    std::vector<boost::json::value> containerNumberList; // as sent
    std::optional<QString> reason;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdDate;
    std::optional<boost::json::value> lastModifiedBy;   // as sent
    std::optional<boost::json::value> lastModifiedDate; // as sent

    static PlanDeclined fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const PlanDeclined &, const PlanDeclined &) = default;
};

// One distribution plan of an inbound release (30 keys).
struct Datum
{
    std::optional<QString> inboundRequestId;
    std::optional<QString> requestReleasedId;
    std::optional<QString> distributionPlanId;
    std::optional<QString> inboundRequestNumber;
    std::optional<QString> bookingNumber;
    std::optional<QString> releaseType;
    std::optional<QString> requestStatus;
    std::optional<QString> shippingLine;
    std::optional<QString> canSize;
    std::optional<QString> canStatus;
    std::optional<QString> releaseNumber;
    std::optional<QDateTime> releaseDate;
    std::optional<JsonNumber> totalOfCansToBePickedUp;
    std::optional<QString> pickUpLocation;
    std::optional<QString> releaseStatus;
    std::optional<QDateTime> earliestPickUpDate;
    std::optional<QDateTime> deadlineDate;
    std::optional<JsonNumber> totalOfCansToBeDroppedOff;
    std::optional<boost::json::value> rvAmount;   // as sent
    std::vector<boost::json::value> cansList;     // as sent
    std::optional<QString> dropOffYard;
    std::vector<PlanDeclined> planDeclined;
    std::optional<QString> distributionStatus;
    std::optional<JsonNumber> priorityLevel;
    std::optional<boost::json::value> rvList;           // as sent
    std::optional<boost::json::value> notes;            // as sent
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdDate;
    std::optional<boost::json::value> lastModifiedBy;   // as sent
    std::optional<boost::json::value> lastModifiedDate; // as sent

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Datum &, const Datum &) = default;
};

} // namespace inbound_distribution_list

// A page of distribution plans.
struct InboundDistributionList
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::optional<boost::json::value> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<inbound_distribution_list::Datum> data;

    static InboundDistributionList fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // The list before anything is loaded: success, a total of 0, no rows.
    static InboundDistributionList empty();
    friend bool operator==(const InboundDistributionList &, const InboundDistributionList &) = default;
};

} // namespace yard
