/*
 * Unassigns outbound or storage equipment and reads two things for display: the address of a
 * packaging picture and the amounts of a cargo. The two unassign methods only build their bodies
 * and hand them to one shared coroutine, which turns the answer into Done, Refused or Failed. The
 * two reads send their request, take the reply's `data` object through dataOf and pick fields from
 * it. Failures derived from std::exception end inside these coroutines as an outcome, an empty
 * text or an absent value, so callers must test the result rather than catch.
 */
#include "services/transload/transload_screen_service.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_call.h"
#include "net/service_error.h"
#include "utils/json_values.h"
#include "utils/redaction.h"

#include <QDebug>
#include <QUrl>

#include <exception>

namespace yard {

namespace {

// The `data` object of a reply the call took; none when it holds none.
std::optional<boost::json::object> dataOf(const boost::json::value &document)
{
    const boost::json::value *data = document.get_object().if_contains("data");
    if (!data || !data->is_object())
        return std::nullopt;
    // Handed back as a copy, so pointers a caller takes into it do not depend on the reply
    // document.
    return data->get_object();
}

// The reply's `errors` as operator text.
QString errorsText(const QByteArray &body)
{
    // A body that is not a JSON object is returned whole, while an object with missing or null
    // `errors` gives an empty text. {"errors": ["a", "b"]} gives "a, b".
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (!document || !document->is_object())
        return QString::fromUtf8(body);
    const boost::json::value *errors = document->get_object().if_contains("errors");
    if (!errors || errors->is_null())
        return QString();
    if (errors->is_array()) {
        QStringList parts;
        for (const boost::json::value &e : errors->get_array())
            parts << json::displayText(e);
        return parts.join(QStringLiteral(", "));
    }
    return json::displayText(*errors);
}

QCoro::Task<TransloadScreenService::Unassign> unassign(QString path, boost::json::object body, QString failureNotice)
{
    using Unassign = TransloadScreenService::Unassign;
    try {
        auto call = service_call::save(makeRequest("PUT", path, {}, json::serialize(body)), [](const SaveAnswer &answer) {
            return answer.hasSuccessFlag() ? errorsText(answer.body) : QString();
        });
        const SaveAnswer answer = co_await std::move(call);
        if (answer.done)
            co_return Unassign::Done;
        notices::error(failureNotice);
        // With a flag in the reply the server itself turned the request down; without one there is
        // no verdict to report, so it counts as a failed call.
        co_return answer.hasSuccessFlag() ? Unassign::Refused : Unassign::Failed;
    } catch (const std::exception &) {
        // Nothing is rethrown: control goes on to the notice below, so a failed call ends with the
        // same closing popup as a refusal.
        logFailure(std::current_exception(), QStringLiteral("Unassign failed"));
    }
    notices::error(failureNotice);
    co_return Unassign::Failed;
}

} // namespace

QCoro::Task<TransloadScreenService::Unassign>
TransloadScreenService::unassignOutboundEquipment(QString transloadOrderId, QString bookingId, QString equipmentId)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toStd(transloadOrderId);
    body["bookingId"] = json::toStd(bookingId);
    body["outboundEquipmentsIdList"] = boost::json::array{boost::json::string(json::toStd(equipmentId))};
    const QString path = QString::fromLatin1(kUnassignOutboundPath);
    return unassign(path, std::move(body), path);
}

QCoro::Task<TransloadScreenService::Unassign>
TransloadScreenService::unassignStorageEquipment(QString transloadOrderId, QString loadingInstructionId,
                                                 QString equipmentId)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toStd(transloadOrderId);
    body["loadingInstructionId"] = json::toStd(loadingInstructionId);
    body["storageEquipmentsIdList"] = boost::json::array{boost::json::string(json::toStd(equipmentId))};
    const QString path = QString::fromLatin1(kUnassignStoragePath);
    return unassign(path, std::move(body), QStringLiteral("Please try again later ") + path);
}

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
    if (id.isEmpty())
        co_return QString();
    // Encoding turns a "/" within the id into %2F, so "A/1" stays one segment instead of adding a
    // level to the path.
    const QString path = QString::fromLatin1(kPackagingPath) + QString::fromLatin1(QUrl::toPercentEncoding(id));
    try {
        auto call = service_call::send(makeRequest("GET", path),
                                       call_rules::quietEnvelope(QStringLiteral("No packaging picture, status code: ")));
        const std::optional<boost::json::object> data = dataOf(co_await std::move(call));
        const boost::json::value *picture = data ? data->if_contains("picture") : nullptr;
        const boost::json::value *address =
            picture && picture->is_object() ? picture->get_object().if_contains("picturePath") : nullptr;
        if (address && address->is_string() && !address->get_string().empty())
            co_return json::displayText(*address);
        qDebug().noquote() << "No packaging picture found";
    } catch (const std::exception &e) {
        qDebug().noquote() << "No packaging picture found:" << redaction::scrubText(QString::fromUtf8(e.what()));
    }
    co_return QString();
}

QCoro::Task<std::optional<CargoAmountsReply>> TransloadScreenService::getCargoAmountByCargoId(QString cargoId,
                                                                                          QString equipmentId)
{
    boost::json::object body;
    body["equipmentId"] = json::toStd(equipmentId);
    body["cargoId"] = json::toStd(cargoId);
    try {
        auto call = service_call::send(makeRequest("POST", QString::fromLatin1(kCargoAmountPath), {}, json::serialize(body)),
                                       call_rules::quietEnvelope(QStringLiteral("No cargo amount, status code: ")));
        const std::optional<boost::json::object> data = dataOf(co_await std::move(call));
        if (!data)
            co_return std::nullopt;
        // The amounts are read independently: a reply may carry one, both or neither, so a caller
        // must test each even when the reply itself is there.
        co_return CargoAmountsReply{asDouble(data->if_contains("cargoAmount")),
                                    asDouble(data->if_contains("cargoAmountInitial"))};
    } catch (const std::exception &) {
        logFailure(std::current_exception(), QStringLiteral("Error fetching cargo amount"));
    }
    co_return std::nullopt;
}

} // namespace yard
