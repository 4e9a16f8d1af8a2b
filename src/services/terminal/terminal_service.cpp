#include "services/terminal/terminal_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "utils/json_values.h"

namespace yard {

namespace {

// The reply's object: the document itself, or an object sent as JSON text;
// none when the reply holds no object.
std::optional<json::object> replyObject(const json::value &document)
{
    std::optional<json::value> inner = document;
    if (document.is_string()) {
        const std::string text(document.get_string());
        inner = QString::fromStdString(text).trimmed().isEmpty() ? std::nullopt
                                                                 : json::tryParse(QByteArray::fromStdString(text));
    }
    if (!inner || !inner->is_object())
        return std::nullopt;
    return inner->get_object();
}

// The first of `errors` when `success` is false and `errors` is not empty.
QString refusalText(const json::object &body)
{
    const json::value *success = body.if_contains("success");
    if (!success || !success->is_bool() || success->get_bool())
        return QString();
    const json::value *errors = body.if_contains("errors");
    if (!errors || !errors->is_array() || errors->get_array().empty())
        return QString();
    return json::displayText(errors->get_array().front());
}

} // namespace

QCoro::Task<bool> TerminalService::setScaledTare(QString equipmentId, qint64 scaledTare)
{
    json::object body;
    body["equipmentId"] = json::toStd(equipmentId);
    body["scaledTare"] = scaledTare;
    auto call = service_call::save(
        makeRequest("POST", QString::fromLatin1(kSetScaledTarePath), {}, json::serialize(body)),
        [](const SaveAnswer &answer) {
            if (answer.status != 200)
                return QStringLiteral("Failed to save Scaled Tare Weight");
            const std::optional<json::object> object = replyObject(answer.document);
            return object ? refusalText(*object) : QString();
        });
    const SaveAnswer answer = co_await std::move(call);
    if (answer.done)
        co_return true;
    if (answer.status != 200)
        co_return false;
    const std::optional<json::object> object = replyObject(answer.document);
    // A reply without a readable object counts as saved.
    if (!object)
        co_return true;
    const json::value *success = object->if_contains("success");
    co_return success && success->is_bool() && success->get_bool();
}

} // namespace yard
