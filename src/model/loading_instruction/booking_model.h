#pragma once

#include "model/transload/booking_fields.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One booking of a transload order, counts kept as sent.
using Bookings = BookingRecord<JsonNumber>;

// The reply of the booking fetch.
struct BookingModel
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<Bookings> data;

    static BookingModel fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // The same envelope holding `newData`.
    BookingModel copyWith(std::vector<Bookings> newData) const;
    // Whether a booking with this non-empty id is in the list.
    bool holdsId(const QString &id) const;
    friend bool operator==(const BookingModel &, const BookingModel &) = default;
};

} // namespace yard
