/*
 * Fetches ocean bookings, distribution plans and a booking's inbound equipment for the Planning
 * section. The two list calls post a filter turned into JSON by its toJson and put the paging in
 * the query, while the inbound call is a GET with its ids in the query. All three pass their own
 * popup and status texts to listRules and await service_call::fetch for the typed reply.
 */
#include "services/ocean_booking/ocean_booking_service.h"

#include "net/service_call.h"
#include "net/service_error.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QUrlQuery>

namespace yard {

namespace {

// The Planning section's lists show what a 200 reply holds, whatever its
// `success` says.
CallRules listRules(QString notice, QString statusText)
{
    // Starts from the common load rules and changes only the `success` check, so the handling of
    // other statuses stays as call_rules::load sets it.
    CallRules rules = call_rules::load(std::move(notice), std::move(statusText));
    rules.refuseUnsuccessful = false;
    return rules;
}

} // namespace

// The booking number is sent even when empty, while the customer and status keys appear only when
// set. The order of the assignments is the order of the keys in the request.
boost::json::object OceanBookingFilter::toJson() const
{
    boost::json::object o;
    o["bookingNumber"] = json::toValue(bookingNumber);
    if (customer)
        o["customer"] = json::toValue(*customer);
    if (status)
        o["status"] = json::toValue(*status);
    return o;
}

// The status and the planning flag are fixed here and cannot be changed through the filter. The
// optional keys come last, so leaving them out does not move the others.
boost::json::object DistributionPlanFilter::toJson() const
{
    boost::json::object o;
    o["dropOffLocation"] = json::toValue(dropOffLocation);
    o["status"] = "SENT";
    o["releaseNumber"] = json::toValue(releaseNumber);
    o["shippingLine"] = json::toValue(shippingLine);
    o["isPlanningOpsApp"] = true;
    if (canSize)
        o["canSize"] = json::toValue(*canSize);
    if (releaseType)
        o["releaseType"] = json::toValue(*releaseType);
    return o;
}

QCoro::Task<OceanBooking> OceanBookingService::getAllOceanBookingsPaginated(OceanBookingFilter filter, int page,
                                                                           int perPage)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(perPage));
    auto call = service_call::fetch<OceanBooking>(
        makeRequest("POST", QString::fromLatin1(kListPath), query, json::serialize(filter.toJson())),
        listRules(QStringLiteral("Failed to load ocean bookings data"),
                  QStringLiteral("Failed to load ocean bookings, status code: ")));
    co_return co_await std::move(call);
}

// The page size is fixed at kPageSize, unlike in the booking list, where the caller picks it.
// Sorting by release date in descending order is left to the server.
QCoro::Task<InboundDistributionList> OceanBookingService::getAllDistributionPlanPaginated(DistributionPlanFilter filter,
                                                                                         int page)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kPageSize));
    query.addQueryItem(QStringLiteral("sortColumn"), QStringLiteral("releaseDate"));
    query.addQueryItem(QStringLiteral("sort"), QStringLiteral("desc"));
    auto call = service_call::fetch<InboundDistributionList>(
        makeRequest("POST", QString::fromLatin1(kDistributionPath), query, json::serialize(filter.toJson())),
        listRules(QStringLiteral("Failed to load distribution plan data"),
                  QStringLiteral("Failed to load distribution plan, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<TransloadBookingInboundEquipment> OceanBookingService::getInboundEquipmentByBookingNumber(
    QString bookingId, QString transloadOrderId)
{
    // Both ids are checked before a request is built. As this is a coroutine, the error reaches
    // the caller when the task is awaited, not at the call itself. With both ids empty, the
    // missing booking id is the one reported.
    if (bookingId.isEmpty())
        throw ServiceError(ServiceError::Kind::Local, QStringLiteral("The booking has no id"));
    if (transloadOrderId.isEmpty())
        throw ServiceError(ServiceError::Kind::Local, QStringLiteral("Transload Order ID not available"));
    QUrlQuery query;
    addQueryText(query, QStringLiteral("bookingId"), bookingId);
    addQueryText(query, QStringLiteral("transloadOrderId"), transloadOrderId);
    auto call = service_call::fetch<TransloadBookingInboundEquipment>(
        makeRequest("GET", QString::fromLatin1(kInboundPath), query),
        listRules(QStringLiteral("Failed to load inbound equipment data"),
                  QStringLiteral("Failed to load inbound equipment, status code: ")));
    co_return co_await std::move(call);
}

} // namespace yard
