#pragma once

#include "utils/json_values.h"

#include <QString>

#include <optional>
#include <vector>

namespace yard {

namespace ocean_booking {

// One ocean booking, as far as the application reads it so far: its id and
// its booking number, by which it is fetched again.
struct Datum
{
    std::optional<QString> bookingNumber;
    std::optional<QString> id;

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Datum &, const Datum &) = default;
};

} // namespace ocean_booking

// A page of the ocean booking list.
struct OceanBooking
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::optional<boost::json::value> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<ocean_booking::Datum> data;

    static OceanBooking fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // The list before anything is loaded: success, a total of 0, no rows.
    static OceanBooking empty();
    friend bool operator==(const OceanBooking &, const OceanBooking &) = default;
};

} // namespace yard
