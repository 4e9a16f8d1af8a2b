#pragma once

#include "model/ocean_booking/ocean_booking.h"
#include "utils/json_values.h"
#include "utils/packed_json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <tuple>
#include <vector>

namespace yard {

namespace ocean_booking {

// One row of the ocean booking list as the list keeps it: what the row's
// card shows and what finds the row again, read from the booking, and the
// booking itself kept as the JSON it came in, packed with the rest of its
// page. record() reads the whole booking back when the operator opens it.
// The row reads as strictly as its booking, and writes the booking.
struct Row : PackedRecordRow<Row, Datum>
{
    static constexpr auto kRecordName = "ocean booking";

    std::optional<QString> id;
    std::optional<QString> bookingNumber;
    std::optional<QString> status;
    std::optional<bool> shouldHold;
    std::optional<QString> customer;
    std::optional<QString> forwarder;
    // The number of each transload order, in order.
    std::vector<std::optional<QString>> transloadOrderNumbers;
    std::optional<QString> shippingLineCode;
    // Of the vessel voyage (none without one).
    std::optional<QString> vesselName;
    std::optional<QDateTime> earliestReceivingDate;
    std::optional<QDateTime> latestReceivingDate;
    std::optional<QString> portOfLoading;
    std::optional<bool> allowSplit;
    std::optional<JsonNumber> totalQuantityRequested;
    std::optional<JsonNumber> totalQuantityAssigned;

    // Reads the booking strictly, its dates but the card's two left unread.
    static Row fromJson(const boost::json::value &v);

    // What the row shows.
    auto shown() const
    {
        return std::tie(id, bookingNumber, status, shouldHold, customer, forwarder, transloadOrderNumbers,
                        shippingLineCode, vesselName, earliestReceivingDate, latestReceivingDate, portOfLoading,
                        allowSplit, totalQuantityRequested, totalQuantityAssigned);
    }

private:
    friend PackedRecordRow;
    static Row read(const Datum &booking, const boost::json::value &v);
};

} // namespace ocean_booking

// A page of the ocean booking list. Its rows keep what their cards show and
// their bookings packed (ocean_booking::Row), since the list keeps every
// page the operator scrolled through.
struct OceanBooking
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::optional<boost::json::value> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<ocean_booking::Row> data;

    static OceanBooking fromJson(const boost::json::value &v);
    // The same, `v` being the reply read from `text`: the rows' bookings are
    // packed as the text has them, not written out again.
    static OceanBooking fromReply(const boost::json::value &v, const QByteArray &text);
    boost::json::object toJson() const;
    // The list before anything is loaded: success, a total of 0, no rows.
    static OceanBooking empty();
    friend bool operator==(const OceanBooking &, const OceanBooking &) = default;
};

} // namespace yard
