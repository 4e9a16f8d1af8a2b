/*
 * Fetches ocean bookings either page by page or by booking number. Both methods build a filter and
 * return the task of postPage, which adds the paging, posts the filter and words a refused status.
 */
#include "services/ocean_booking_service.h"

#include "config/service_call.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QUrlQuery>

namespace yard {

namespace {

QCoro::Task<OceanBooking> postPage(boost::json::object filter, int page, int perPage)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(perPage));
    auto call = service_call::fetch<OceanBooking>(
        makeRequest("POST", QString::fromLatin1(OceanBookingService::kListPath), query, json::serialize(filter)),
        call_rules::load(QString(), QStringLiteral("Failed to load ocean bookings, status code: ")));
    co_return co_await std::move(call);
}

} // namespace

// Customer and booking number are sent even when empty, and the status filter is fixed to
// kListStatuses.
QCoro::Task<OceanBooking> OceanBookingService::getPage(QString bookingNumber, QString customer, int page)
{
    boost::json::object filter;
    filter["bookingNumber"] = json::toValue(bookingNumber);
    filter["customer"] = json::toValue(customer);
    filter["status"] = kListStatuses;
    return postPage(std::move(filter), page, kPageSize);
}

// Asks for page 1 with one row, so further matches are not fetched. No status is sent, so the
// search is not limited to kListStatuses.
QCoro::Task<OceanBooking> OceanBookingService::getByBookingNumber(QString bookingNumber)
{
    boost::json::object filter;
    filter["bookingNumber"] = json::toValue(bookingNumber);
    return postPage(std::move(filter), 1, 1);
}

} // namespace yard
