/*
 * Holds a transload booking with the same set of members for each reading, whether or not its
 * replies send them all. The reading sets the type of the two lists kept as sent and of the nested
 * packaging, while the field table in the source file decides which members take part in JSON.
 */
#pragma once

#include "model/equipment/packaging_info.h"
#include "model/equipment/readings.h"

namespace yard::equipment_records {

// A transload booking a unit serves.
template <typename Reading>
struct TransloadBooking
{
    using List = typename Reading::BookingList;

    std::optional<QString> transloadOrderId;
    std::optional<QString> transloadOrderNumber;
    std::optional<QString> bookingId;
    std::optional<QString> bookingNumber;
    std::optional<QString> bookingLine;
    std::optional<QString> customer;
    std::optional<QString> customerReference;
    std::optional<QString> priority;
    std::optional<QString> shipper;
    // A plain vector has no separate state for an absent list, unlike the optional texts around
    // it.
    std::vector<QString> transloadServiceList;
    std::vector<QString> commodityList;
    std::vector<QString> containerSizeList;
    std::optional<QString> containerSizes;
    std::optional<QString> commodities;
    std::optional<QString> transloadServices;
    std::optional<QString> vesselName;
    std::optional<QString> voyageNumber;
    std::optional<QString> terminalCode;
    std::optional<QString> assignmentType;
    // The type is the same for both ways of reading the date, so the time zone it carries depends
    // on the reading.
    std::optional<QDateTime> documentCutOffDate;
    std::optional<QDateTime> latestReceivingDate;
    std::optional<JsonNumber> totalEmpty;
    std::optional<JsonNumber> totalOutbound;
    std::optional<JsonNumber> totalOutstanding;
    std::optional<JsonNumber> totalLoaded;
    std::optional<bool> isLabelRequired;
    std::optional<bool> isTaggingRequired;
    // A vector of JSON values, except under `InboundTasks`, where it is a `boost::json::array`.
    List requiredPictures;    // as sent
    List requiredInspections; // as sent
    std::optional<QString> amountRequest;
    std::optional<JsonNumber> amountRequestValue;
    // Of the readings declared below, only `Dashboard` has this in its table. Under another one a
    // value set here is not written, yet it still counts in `==`.
    std::optional<PackagingInfo<Reading>> packagingInfo;

    static TransloadBooking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadBooking &, const TransloadBooking &) = default;
};

extern template struct TransloadBooking<reading::Gate>;
extern template struct TransloadBooking<reading::Yard>;
extern template struct TransloadBooking<reading::Schedule>;
extern template struct TransloadBooking<reading::Dashboard>;
extern template struct TransloadBooking<reading::InboundTasks>;

} // namespace yard::equipment_records
