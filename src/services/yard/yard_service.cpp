#include "services/yard/yard_service.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_call.h"
#include "net/service_error.h"
#include "utils/json.h"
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
    if (filter.referenceNumber)
        body["referenceNumber"] = json::toValue(*filter.referenceNumber);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kInventoryPageSize));
    auto call = service_call::fetch<YardEquipment>(
        makeRequest("POST", QString::fromLatin1(kInventoryPath), query, json::serialize(body)),
        call_rules::load(QString(), QStringLiteral("Failed to load yard eq data, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<YardMoveInTransit> YardService::getAllEquipmentInTransit(std::optional<QString> equipmentNumber)
{
    boost::json::object body;
    if (equipmentNumber)
        body["equipmentNumber"] = json::toValue(*equipmentNumber);
    auto call = service_call::fetch<YardMoveInTransit>(
        makeRequest("POST", QString::fromLatin1(kInTransitPath), {}, json::serialize(body)),
        call_rules::load(QString(), QStringLiteral("Failed to load in-transit equipment, status code: ")));
    co_return co_await std::move(call);
}

static QString yardMoveRefusal(const SaveAnswer &answer)
{
    if (answer.status != 200)
        return QStringLiteral("Failed to complete yard move");
    if (!answer.hasSuccessFlag() || answer.done)
        return QString();
    // The server's errors as their list reads: in brackets, a comma and a
    // blank between them.
    const boost::json::value *errors = answer.document.get_object().if_contains("errors");
    if (errors && errors->is_string())
        return json::fromStd(std::string_view(errors->get_string()));
    if (const std::optional<QStringList> items = answer.errors())
        return QStringLiteral("[") + items->join(QStringLiteral(", ")) + QStringLiteral("]");
    return QStringLiteral("Failed to complete yard move");
}

QCoro::Task<SaveAnswer> YardService::completeYardMove(YardMoveCompletion move)
{
    boost::json::object body;
    body["movementDate"] = json::toValue(DateTimeUtils::toUtcString(move.movementDate));
    body["fromLocation"] = json::toValue(move.fromLocation);
    body["toLocation"] = json::toValue(move.toLocation);
    boost::json::array numbers;
    for (const QString &number : std::as_const(move.containerNumbers))
        numbers.emplace_back(json::toValue(number));
    body["containerNumbers"] = std::move(numbers);
    const QByteArray written = json::serialize(body);
    qInfo().noquote() << "Complete Yard Move: " + QString::fromUtf8(written);

    auto call = service_call::save(makeRequest("POST", QString::fromLatin1(kCompleteYardMovePath), {}, written),
                                   &yardMoveRefusal);
    SaveAnswer answer = co_await std::move(call);
    if (answer.status != 200)
        throw ServiceError(ServiceError::Kind::Status,
                           QStringLiteral("Failed to complete yard move, status code: ") + QString::number(answer.status),
                           answer.status, /*told=*/true);
    // A reply without `success` counts as taken.
    if (!answer.hasSuccessFlag())
        answer.done = true;
    co_return answer;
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
