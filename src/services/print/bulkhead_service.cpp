/*
 * Builds one list request and hands it to the shared call helper with rules that word its
 * failures. The filter travels in the JSON body, while sorting and paging travel in the query.
 */
#include "services/print/bulkhead_service.h"

#include "net/service_call.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QUrlQuery>

namespace yard {

QCoro::Task<AllTransloadOrder> BulkheadService::fetchAllTransloadOrder(TransloadOrderFilter filter)
{
    boost::json::object body;
    body["isPrintingRequired"] = true;
    body["bookingNumbers"] = boost::json::array{json::toValue(filter.bookingNumber)};
    body["storageNumber"] = json::toValue(filter.storageNumber);

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("sort"), QStringLiteral("asc"));
    query.addQueryItem(QStringLiteral("sortColumn"), QStringLiteral("LatestReceivingDate"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("1000"));
    // There is no loop over further pages: a caller that needs more than this one must add it.
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));

    CallRules rules;
    rules.envelope = true;
    const QString path = QString::fromLatin1(kTransloadOrdersPath);
    // The path is captured by value, so the wording does not depend on this function's local. A
    // status of 404, for example, reads "Failed to load data, status code: 404".
    rules.word = [path](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Parse)
            return CallWording{failure.reason, QStringLiteral("Failed to read data ") + path};
        return CallWording{QStringLiteral("Failed to load data, status code: %1").arg(failure.status),
                           QStringLiteral("Failed to load data ") + path};
    };
    auto call = service_call::fetch<AllTransloadOrder>(
        makeRequest("POST", path, query, json::serialize(body)), rules);
    co_return co_await std::move(call);
}

} // namespace yard
