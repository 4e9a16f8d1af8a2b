/*
 * Looks up two details for a screen: the address of a packaging's picture and the amounts of a
 * cargo in a piece of equipment. Both send their request through service_call::exchange and pass
 * the reply to successData, which lets through only the `data` object of a successful answer. What
 * is missing there, and any standard exception on the way, ends in a log line or an empty result
 * instead of reaching the caller. Callers therefore test the result and cannot tell from it why a
 * lookup gave nothing.
 */
#include "services/transload_screen_service.h"

#include "config/service_call.h"
#include "config/service_error.h"
#include "utils/json_values.h"

#include <QDebug>
#include <QUrl>

#include <exception>

namespace yard {

namespace {

// The `data` object of a 200 reply whose `success` is true.
std::optional<boost::json::object> successData(const HttpReply &reply)
{
    if (reply.status != 200)
        return std::nullopt;
    const std::optional<boost::json::value> document = json::tryParse(reply.body);
    if (!document || !document->is_object())
        return std::nullopt;
    const boost::json::object &object = document->get_object();
    const boost::json::value *success = object.if_contains("success");
    // Only the boolean true counts; 1 or "true" is treated as a refusal.
    if (!success || !success->is_bool() || !success->get_bool())
        return std::nullopt;
    const boost::json::value *data = object.if_contains("data");
    if (!data || !data->is_object())
        return std::nullopt;
    // Returns a copy, because the parsed document ends with this function.
    return data->get_object();
}

} // namespace

// Accepts a number or a text holding one: 12.5 and " 12.5 " both give 12.5. A missing value, null,
// blank text or "12 kg" gives nullopt, so a real 0 stays distinct from no amount.
std::optional<double> TransloadScreenService::asDouble(const boost::json::value *value)
{
    if (value && value->is_number())
        return value->to_number<double>();
    QString text;
    if (value && value->is_string())
        text = json::displayText(*value);
    else if (value && !value->is_null())
        text = QString::fromUtf8(json::serialize(*value));
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return parsed;
}

QCoro::Task<QString> TransloadScreenService::getPackagingPicture(QString id)
{
    // An empty id would ask for the bare path, so no request is sent.
    if (id.isEmpty())
        co_return QString();
    // Encoding keeps the id within one path segment: "A/1" is sent as "A%2F1".
    const QString path = QString::fromLatin1(kPackagingPath) + QString::fromLatin1(QUrl::toPercentEncoding(id));
    try {
        const HttpReply reply = co_await service_call::exchange(makeRequest("GET", path));
        const std::optional<boost::json::object> data = successData(reply);
        // This pointer and the next one point into `data`, which must stay alive until the address
        // has been copied out.
        const boost::json::value *picture = data ? data->if_contains("picture") : nullptr;
        const boost::json::value *address =
            picture && picture->is_object() ? picture->get_object().if_contains("picturePath") : nullptr;
        // An empty address counts as no picture and falls through to the log line.
        if (address && address->is_string() && !address->get_string().empty())
            co_return json::displayText(*address);
        qDebug().noquote() << "No packaging picture found";
    } catch (const std::exception &e) {
        qDebug().noquote() << "No packaging picture found:" << e.what();
    }
    co_return QString();
}

// Two levels of absence: nullopt means that the lookup failed or had no `data`, while a reply with
// an empty amount means that the server answered but that amount was missing or no number.
QCoro::Task<std::optional<CargoAmountsReply>> TransloadScreenService::getCargoAmountByCargoId(QString cargoId,
                                                                                          QString equipmentId)
{
    boost::json::object body;
    body["equipmentId"] = json::toStd(equipmentId);
    body["cargoId"] = json::toStd(cargoId);
    try {
        const HttpReply reply = co_await service_call::exchange(
            makeRequest("POST", QString::fromLatin1(kCargoAmountPath), {}, json::serialize(body)));
        const std::optional<boost::json::object> data = successData(reply);
        if (!data)
            co_return std::nullopt;
        co_return CargoAmountsReply{asDouble(data->if_contains("cargoAmount")),
                                    asDouble(data->if_contains("cargoAmountInitial"))};
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching cargo amount:" << e.what();
    }
    co_return std::nullopt;
}

} // namespace yard
