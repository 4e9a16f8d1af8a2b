#pragma once

#include "model/container_size.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

namespace transload_booking {

// One booking of a transload order (the same keys as the booking the
// loading-instruction screen selects).
struct TransloadBookingDatum
{
    std::optional<QString> id;
    std::optional<QString> bookingId;
    std::optional<QString> bookingNumber;
    std::optional<QString> customer;
    std::optional<bool> isFlexContainer;
    std::optional<QString> shippingLine;
    std::optional<qint64> priority;
    std::optional<QString> forwarder;
    std::optional<QString> bookingType;
    std::vector<booking_model::ContainerSize> containerSizes;
    std::optional<QString> vesselName;
    std::optional<QString> voyageNumber;
    std::optional<QDateTime> documentCutOffDate;
    std::optional<QDateTime> latestReceivingDate;
    std::optional<QString> terminalName;
    std::optional<QString> destination;
    std::optional<QString> status;
    std::optional<qint64> quantityOfContainerRequested;
    std::optional<qint64> quantityOfContainerAssigned;
    std::optional<qint64> loadedContainersAmount;

    static TransloadBookingDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadBookingDatum &, const TransloadBookingDatum &) = default;
};

// The reply listing the bookings of a transload order.
struct TransloadBooking
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<qint64> totalCount;
    std::vector<TransloadBookingDatum> data;

    static TransloadBooking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadBooking &, const TransloadBooking &) = default;
};

} // namespace transload_booking

// The item has no namesake elsewhere; the reply record keeps its namespace.
using transload_booking::TransloadBookingDatum;

} // namespace yard
