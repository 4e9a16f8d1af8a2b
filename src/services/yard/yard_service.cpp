#include "services/yard/yard_service.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_call.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"

#include <QDebug>
#include <QUrlQuery>

namespace yard {

namespace {

// The server's `errors` for the popup, one per line.
QString errorsText(const QByteArray &body)
{
    const std::optional<QStringList> errors = service_call::errorItems(body);
    if (!errors || errors->isEmpty())
        return QStringLiteral("The server did not accept the date change");
    return errors->join(QLatin1Char('\n'));
}

} // namespace

QCoro::Task<YardEquipment> YardService::getYardEqPaginated(YardInventoryFilter filter, int page)
{
    boost::json::object body;
    body["yardLocation"] = json::toValue(filter.yardLocation);
    body["equipmentNumber"] = json::toValue(filter.equipmentNumber);
    body["equipmentType"] = json::toValue(filter.equipmentType);
    body["referenceNumber"] = json::toValue(filter.referenceNumber);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kInventoryPageSize));
    auto call = service_call::fetch<YardEquipment>(
        makeRequest("POST", QString::fromLatin1(kInventoryPath), query, json::serialize(body)),
        call_rules::load(QStringLiteral("Failed to load yard equipment"),
                         QStringLiteral("Failed to load yard eq data, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<bool> YardService::updateEquipmentDatesSilent(EquipmentDateChange change)
{
    boost::json::object body;
    body["action"] = json::toValue(change.action);
    body["newDate"] = json::toValue(DateTimeUtils::toUtcString(change.newDate));
    body["yardLocation"] = json::toValue(change.yardLocation);
    boost::json::array ids;
    for (const QString &id : std::as_const(change.equipmentIds))
        ids.emplace_back(json::toValue(id));
    body["equipmentIds"] = std::move(ids);

    try {
        auto call = service_call::save(
            makeRequest("POST", QString::fromLatin1(kSetEquipmentDatesPath), {}, json::serialize(body)),
            [](const SaveAnswer &answer) {
                // Only a refusal the server worded is shown.
                return answer.status == 200 && answer.hasSuccessFlag() ? errorsText(answer.body) : QString();
            });
        co_return (co_await std::move(call)).done;
    } catch (const ServiceError &) {
        logFailure(std::current_exception(), QStringLiteral("Error"));
    }
    co_return false;
}

} // namespace yard
