// The two transfers out of temporary storage: into permanent storage, and
// loaded out onto an outbound container.

#include "services/transload_service.h"

#include "config/api.h"
#include "config/notices.h"
#include "config/service_error.h"
#include "utils/json.h"

#include <QDebug>
#include <QStringList>

#include <optional>

namespace yard {

namespace {

std::optional<boost::json::object> replyObject(const QByteArray &body)
{
    std::optional<boost::json::value> document = json::tryParse(body);
    if (!document || !document->is_object())
        return std::nullopt;
    return document->get_object();
}

bool succeeded(const std::optional<boost::json::object> &reply)
{
    if (!reply)
        return false;
    const boost::json::value *success = reply->if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

// The reply's `errors` list as its items; none when the reply carries no
// list (a single text counts as a list of one).
std::optional<QStringList> errorItems(const std::optional<boost::json::object> &reply)
{
    if (!reply)
        return std::nullopt;
    const boost::json::value *errors = reply->if_contains("errors");
    if (!errors || errors->is_null())
        return std::nullopt;
    if (errors->is_string())
        return QStringList{json::displayText(*errors)};
    if (!errors->is_array())
        return std::nullopt;
    QStringList items;
    for (const boost::json::value &entry : errors->get_array())
        items << json::displayText(entry);
    return items;
}

QString noErrorsText(int status)
{
    return QStringLiteral("The server did not accept the request (status code %1)").arg(status);
}

// After a refusal: the popup, then the failure the caller sees.
[[noreturn]] void refuse(const QString &detail, int status, const QString &path)
{
    qWarning().noquote() << "Refused:" << path << "status" << status;
    notices::error(QStringLiteral("Failed: \"") + detail + QStringLiteral("\""));
    throw ServiceError(QStringLiteral("Failed to save data, status code: ") + QString::number(status));
}

void finishSaved()
{
    notices::success(QStringLiteral("Successfully saved"));
}

} // namespace

QCoro::Task<bool> TransloadService::moveTemporaryToPermanentStorage(boost::json::object body)
{
    const QString path = QString::fromLatin1(kMoveToPermanentStoragePath);
    auto call = Api::instance().client().put(path, json::serialize(body));
    const HttpReply reply = co_await std::move(call);
    const std::optional<boost::json::object> document = replyObject(reply.body);
    if (reply.status == 200 && succeeded(document)) {
        finishSaved();
        co_return true;
    }
    // The errors in their bracketed list form: Failed: "[E1, E2]".
    const std::optional<QStringList> errors = errorItems(document);
    refuse(errors ? QStringLiteral("[") + errors->join(QStringLiteral(", ")) + QStringLiteral("]")
                  : noErrorsText(reply.status),
           reply.status, path);
}

QCoro::Task<bool> TransloadService::saveTemporaryStorageToOutbound(QByteArray body)
{
    const QString path = QString::fromLatin1(kLoadOutTemporaryPath);
    auto call = Api::instance().client().put(path, body);
    const HttpReply reply = co_await std::move(call);
    const std::optional<boost::json::object> document = replyObject(reply.body);
    if (reply.status == 200 && succeeded(document)) {
        finishSaved();
        co_return true;
    }
    // The errors joined: Failed: "E1, E2".
    const std::optional<QStringList> errors = errorItems(document);
    refuse(errors ? errors->join(QStringLiteral(", ")) : noErrorsText(reply.status), reply.status, path);
}

} // namespace yard
