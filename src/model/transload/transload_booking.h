#pragma once

#include "model/transload/booking_fields.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

namespace transload_booking {

// One booking of a transload order (the same keys as the booking the
// loading-instruction screen selects), counts kept as whole numbers.
using TransloadBookingDatum = BookingRecord<qint64>;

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
