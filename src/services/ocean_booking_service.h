#pragma once

#include "model/ocean_booking.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// The ocean booking list request: POST of a filter, one page at a time.
class OceanBookingService
{
public:
    static constexpr auto kListPath = "/OceanBooking/GetAllOceanBookingsList";
    static constexpr int kPageSize = 21;
    // The statuses the Planning list shows.
    static constexpr auto kListStatuses = "CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED";

    // One page of the list for the two searches (sent as typed; empty ones
    // as empty texts), with the list's statuses.
    static QCoro::Task<OceanBooking> getPage(QString bookingNumber, QString customer, int page);
    // The one booking with this number: the first page of one row, filtered
    // by the number alone.
    static QCoro::Task<OceanBooking> getByBookingNumber(QString bookingNumber);
    // Both fail with "Failed to load ocean bookings, status code: N" on any
    // other status than 200, and tell the operator nothing themselves.
};

} // namespace yard
