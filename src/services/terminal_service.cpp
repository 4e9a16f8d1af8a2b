/*
 * Posts a container's weighed empty weight and turns the reply into a yes or no. The reply is
 * judged in a fixed order: HTTP status, then whether it holds a readable JSON object, then that
 * object's `success` flag. Server errors go to the popup just before the flag is returned.
 */
#include "services/terminal_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "utils/json_values.h"

namespace yard {

void TerminalService::checkForApiErrors(const json::object &body)
{
    const json::value *success = body.if_contains("success");
    if (!success || !success->is_bool() || success->get_bool())
        return;
    const json::value *errors = body.if_contains("errors");
    if (!errors || !errors->is_array() || errors->get_array().empty())
        return;
    notices::error(json::displayText(errors->get_array().front()));
}

QCoro::Task<bool> TerminalService::setScaledTare(QString equipmentId, qint64 scaledTare)
{
    json::object body;
    body["equipmentId"] = json::toStd(equipmentId);
    body["scaledTare"] = scaledTare;
    auto call = service_call::exchange(
        makeRequest("POST", QString::fromLatin1(kSetScaledTarePath), {}, json::serialize(body)));
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200) {
        notices::error(QStringLiteral("Failed to save Scaled Tare Weight"));
        co_return false;
    }
    std::optional<json::value> document = json::tryParse(reply.body);
    // The reply may be a JSON string that itself holds JSON, such as "{\"success\":true}", and is
    // then parsed a second time. The text is copied out first because assigning to `document`
    // destroys the string it came from.
    if (document && document->is_string()) {
        const std::string inner(document->get_string());
        document = QString::fromStdString(inner).trimmed().isEmpty()
                       ? std::nullopt
                       : json::tryParse(QByteArray::fromStdString(inner));
    }
    if (!document || !document->is_object())
        co_return true;
    const json::object &object = document->get_object();
    checkForApiErrors(object);
    const json::value *success = object.if_contains("success");
    // An object without a boolean `success` gives false with no popup, since checkForApiErrors
    // speaks up only for an explicit false.
    co_return success && success->is_bool() && success->get_bool();
}

} // namespace yard
