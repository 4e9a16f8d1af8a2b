/*
 * Judges an API reply in stages: send() checks the status, parses the body, then checks the
 * envelope, and a stage that fails fills a CallFailure for fail(), which words, logs, shows and
 * throws it. A JsonParseError from a record's reader reaches the same fail() through readGuarded()
 * and failUnread().
 */
#include "config/service_call.h"

#include "config/api.h"
#include "config/notices.h"
#include "utils/json.h"

#include <QDebug>

namespace yard::service_call {

bool succeeded(const boost::json::value &document)
{
    if (!document.is_object())
        return false;
    // A missing key gives null here, and only a JSON boolean counts: {"success": "true"} and
    // {"success": 1} are both not succeeded.
    const boost::json::value *success = document.get_object().if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

void fail(const CallRules &rules, const CallFailure &failure, const QString &path)
{
    // Without a `word` function both texts stay empty, so no popup appears, but the call still
    // throws.
    const CallWording wording = rules.word ? rules.word(failure) : CallWording{};
    // The log names the call and why; never the body.
    qWarning().noquote() << "Call" << path << "failed:" << ServiceError::kindName(failure.kind) << "status"
                         << failure.status << (failure.reason.isEmpty() ? QString() : failure.reason);
    const bool telling = !wording.notice.isEmpty();
    if (telling)
        notices::error(wording.notice);
    throw ServiceError(failure.kind, wording.text, failure.status, telling);
}

void failUnread(const CallRules &rules, const QString &path, const QString &reason)
{
    CallFailure failure;
    failure.kind = ServiceError::Kind::Parse;
    failure.status = 200;
    failure.reason = reason;
    failure.isJson = true;
    fail(rules, failure, path);
}

void readGuarded(const CallRules &rules, const QString &path, const std::function<void()> &attempt)
{
    try {
        attempt();
    } catch (const JsonParseError &e) {
        failUnread(rules, path, e.message());
    }
}

QCoro::Task<HttpReply> exchange(HttpRequest request)
{
    auto call = Api::instance().client().send(std::move(request));
    co_return co_await std::move(call);
}

QCoro::Task<boost::json::value> send(HttpRequest request, CallRules rules)
{
    // Copied before the request is moved away, because fail() needs the path after the reply has
    // come.
    const QString path = request.path;
    auto call = exchange(std::move(request));
    const HttpReply reply = co_await std::move(call);

    CallFailure failure;
    failure.status = reply.status;
    failure.body = reply.body;
    if (!rules.accepted.contains(reply.status)) {
        failure.kind = ServiceError::Kind::Status;
        // Lets `word` tell a refusal with a JSON body from, say, a 404 answered by an HTML page.
        failure.isJson = json::tryParse(reply.body).has_value();
        fail(rules, failure, path);
    }
    boost::json::value document;
    try {
        document = json::parse(reply.body, path);
    } catch (const JsonParseError &e) {
        // Under an envelope rule an unparsable body is a refusal like any other missing `success`;
        // isJson, still false here, keeps the two apart.
        failure.kind = rules.envelope ? ServiceError::Kind::Refused : ServiceError::Kind::Parse;
        failure.reason = e.message();
        fail(rules, failure, path);
    }
    failure.isJson = true;
    if (rules.envelope && !succeeded(document)) {
        failure.kind = ServiceError::Kind::Refused;
        fail(rules, failure, path);
    }
    co_return document;
}

std::optional<QStringList> errorItems(const QByteArray &body)
{
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (!document || !document->is_object())
        return std::nullopt;
    const boost::json::value *errors = document->get_object().if_contains("errors");
    if (!errors || errors->is_null())
        return std::nullopt;
    if (errors->is_string())
        return QStringList{json::displayText(*errors)};
    if (!errors->is_array())
        return std::nullopt;
    // An empty array yields an empty list, which differs from the nullopt of an absent, null or
    // object-valued `errors`.
    QStringList items;
    for (const boost::json::value &entry : errors->get_array())
        items << json::displayText(entry);
    return items;
}

} // namespace yard::service_call
