/*
 * Builds the dashboard's list requests for one yard and turns the replies into model objects.
 * Three of the fetches hand a request and a set of failure rules from quietRules to
 * service_call::fetch, which does the reading. The packaging alerts accept replies by a rule of
 * their own, so that call exchanges, checks and reads step by step. Saving a third party
 * inspection only fills a record and passes it to InspectionService. No state is kept between
 * calls, so they can be made in any order.
 */
#include "services/dashboard/dashboard_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "services/equipment_check/equipment_check_service.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QDebug>
#include <QUrlQuery>

namespace yard {

namespace {

// An empty body gets a fallback text, so a failure message does not stop right after its prefix.
QString bodyOrUnknown(const QByteArray &body)
{
    return body.isEmpty() ? QStringLiteral("Unknown error") : QString::fromUtf8(body);
}

// The `errors` of a JSON body written as text, or "Unknown error".
QString errorsOrUnknown(const QByteArray &body)
{
    // A body that is not JSON, such as an HTML error page, or JSON that is not an object falls
    // through to "Unknown error".
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (document && document->is_object()) {
        const boost::json::value *errors = document->as_object().if_contains("errors");
        // An `errors` key holding null counts as missing. Any other value, an empty list included,
        // goes to displayText.
        if (errors && !errors->is_null())
            return json::displayText(*errors);
    }
    return QStringLiteral("Unknown error");
}

// The dashboard's calls tell nobody; their failure text begins with `prefix`
// and goes on with the whole body, or with the body's `errors`.
CallRules quietRules(QString prefix, bool wholeBody, bool envelope)
{
    CallRules rules;
    rules.envelope = envelope;
    // The lambda holds its own copies of `prefix` and `wholeBody`, because it runs when a call
    // fails, after quietRules has returned.
    rules.word = [prefix, wholeBody](const CallFailure &failure) {
        // A parse failure is worded from its reason and not from the body, for example "Failed to
        // load packaging alerts: the reply is not JSON". The empty second text leaves nothing to
        // show the operator.
        if (failure.kind == ServiceError::Kind::Parse)
            return CallWording{prefix + failure.reason, QString()};
        return CallWording{prefix + (wholeBody ? bodyOrUnknown(failure.body) : errorsOrUnknown(failure.body)),
                           QString()};
    };
    return rules;
}

boost::json::object yardBody(const QString &yard)
{
    boost::json::object body;
    body["yardLocation"] = json::toValue(yard);
    return body;
}

} // namespace

QCoro::Task<CalledNotAssignedResponse> DashboardService::fetchCalledNotAssigned(QString yard)
{
    QUrlQuery query;
    // Only page 1 is requested, with up to 1000 rows; no later page is asked for here.
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("1000"));
    addQueryText(query, QStringLiteral("yard"), yard);
    auto call = service_call::fetch<CalledNotAssignedResponse>(
        makeRequest("GET", QString::fromLatin1(kCalledNotAssignedPath), query),
        quietRules(QStringLiteral("Failed to load called equipment: "), true, true));
    co_return co_await std::move(call);
}

QCoro::Task<ThirdPartyInspectionResponse> DashboardService::fetchThirdPartyInspections(QString yard)
{
    QUrlQuery query;
    // The sort order travels twice, as `sortColumn` and `sort` in the query and as `sortField` and
    // `sort` in the body. Change both together.
    query.addQueryItem(QStringLiteral("sortColumn"), QStringLiteral("createdDate"));
    query.addQueryItem(QStringLiteral("sort"), QStringLiteral("desc"));
    boost::json::object body = yardBody(yard);
    body["InspectionStatus"] = "REQUESTED";
    body["sortField"] = "createdDate";
    body["sort"] = "desc";
    auto call = service_call::fetch<ThirdPartyInspectionResponse>(
        makeRequest("POST", QString::fromLatin1(kThirdPartyPath), query, json::serialize(body)),
        quietRules(QStringLiteral("Failed to load third party inspections: "), true, true));
    co_return co_await std::move(call);
}

QCoro::Task<ScheduleEquipmentDashboard> DashboardService::fetchScheduleEqDash(QDate day, QString yard)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("1000"));
    boost::json::object body;
    // The day goes without a time or zone, for example 2026-03-05. Qt gives an empty text for an
    // invalid QDate, and that is sent as it is.
    body["scheduleDate"] = json::toValue(day.toString(QStringLiteral("yyyy-MM-dd")));
    body["yardLocation"] = json::toValue(yard);
    auto call = service_call::fetch<ScheduleEquipmentDashboard>(
        makeRequest("POST", QString::fromLatin1(kSchedulePath), query, json::serialize(body)),
        quietRules(QStringLiteral("Failed to load dashboard schedule equipment: "), false, false));
    co_return co_await std::move(call);
}

QCoro::Task<PackagingInventoryAlerts> DashboardService::fetchPackagingAlerts(QString yard, QString customerName)
{
    const QString path = QString::fromLatin1(kPackagingAlertsPath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("50"));
    boost::json::object body;
    body["equipmentType"] = "CONTAINER";
    body["yardLocation"] = json::toValue(yard);
    body["customerName"] = json::toValue(customerName.trimmed());
    const CallRules rules = quietRules(QStringLiteral("Failed to load packaging alerts: "), false, false);

    // Taken: HTTP 200 whatever `success` says, any other delivered status
    // when `success` is true.
    auto exchanging = service_call::exchange(makeRequest("POST", path, query, json::serialize(body)));
    const HttpReply reply = co_await std::move(exchanging);
    const std::optional<boost::json::value> document = json::tryParse(reply.body);
    // The status is judged before the missing document, so a 404 with an HTML page fails as Status
    // and not as Parse. A 201 passes only with a JSON body whose `success` is true. The test of
    // `document` must stay in front, since succeeded dereferences it.
    if (reply.status != 200 && !(document && service_call::succeeded(*document))) {
        CallFailure failure;
        failure.kind = ServiceError::Kind::Status;
        failure.status = reply.status;
        failure.body = reply.body;
        failure.isJson = document.has_value();
        service_call::fail(rules, failure, path);
    }
    // Only a reply with status 200 can still lack a document here. The read below dereferences
    // `document`, so this branch relies on fail not returning.
    if (!document) {
        CallFailure failure;
        failure.kind = ServiceError::Kind::Parse;
        failure.status = reply.status;
        failure.body = reply.body;
        failure.reason = QStringLiteral("the reply is not JSON");
        service_call::fail(rules, failure, path);
    }
    co_return service_call::read<PackagingInventoryAlerts>(*document, rules, path, &PackagingInventoryAlerts::fromJson);
}

QCoro::Task<bool> DashboardService::saveThirdPartyInspection(QString equipmentId, QString comment, QString inspectedBy,
                                                             QDateTime inspectionDate, QString provider)
{
    // Picture, seal numbers and general condition keep their defaults: toJson leaves the first two
    // out when unset and does not send the third for this kind.
    InspectionRecord record;
    record.kind = InspectionRecord::Kind::ThirdParty;
    record.equipmentId = std::move(equipmentId);
    record.inspectionType = QStringLiteral("THIRD PARTY");
    record.comment = std::move(comment);
    record.inspectedBy = std::move(inspectedBy);
    record.inspectionDate = std::move(inspectionDate);
    record.inspectionProvider = std::move(provider);
    auto call = InspectionService::saveInspectionBase64NoBack(std::move(record));
    co_return co_await std::move(call);
}

} // namespace yard
