/*
 * Carries a request through the API client and judges the reply in a fixed order: accepted status,
 * readable JSON, envelope, outright refusal. The first check that does not pass ends in fail(),
 * which words the failure by the call's rules, logs it, shows at most one notice and throws; a
 * reply that passes hands its document to the caller. save() goes its own way and returns a
 * SaveAnswer for a refused save instead of throwing. The factories at the end build the wordings
 * as closures that run once a call has failed.
 */
#include "net/service_call.h"

#include "net/api.h"
#include "net/api_error.h"
#include "net/notices.h"
#include "net/reply_reading.h"
#include "utils/json.h"
#include "utils/redaction.h"
#include "utils/worker_result.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QDebug>

namespace yard::service_call {

// Only a JSON `true` counts: a missing `success`, the text "true" or the number 1 gives false.
bool succeeded(const boost::json::value &document)
{
    if (!document.is_object())
        return false;
    const boost::json::value *success = document.get_object().if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

namespace {

// Whether a reply says in so many words that the server did not do what was
// asked: an object whose `success` is false.
bool refusedOutright(const boost::json::value &document)
{
    // This is not the opposite of succeeded(): an array, or an object without a boolean `success`,
    // gives false in both.
    if (!document.is_object())
        return false;
    const boost::json::value *success = document.get_object().if_contains("success");
    return success && success->is_bool() && !success->get_bool();
}

// The reply's `errors` joined by ", " and cut as a refusal's text is.
std::optional<QString> errorText(const boost::json::value &document)
{
    // The limit only stops the reading early; the texts read may still hold more than it, so
    // shortened() makes the actual cut.
    const std::optional<QStringList> items = textItems(document, "errors", ApiError::kMaxTextChars);
    if (!items)
        return std::nullopt;
    return ApiError::shortened(items->join(QStringLiteral(", ")));
}

} // namespace

void fail(const CallRules &rules, const CallFailure &failure, const QString &path)
{
    // Rules without a `word` give an empty text and no notice, so the operator is told nothing and
    // the log line alone names the reason.
    const CallWording wording = rules.word ? rules.word(failure) : CallWording{};
    // The log names the call and why (scrubbed: a reason may quote the
    // server); never the body.
    qWarning().noquote() << "Call" << path << "failed:" << ServiceError::kindName(failure.kind) << "status"
                         << failure.status << redaction::scrubText(failure.reason);
    const bool telling = !wording.notice.isEmpty();
    ServiceError error(failure.kind, wording.text, failure.status, telling);
    // The error carries the notice's number, so whoever catches it can still hold the popup back
    // with notices::holdNotice() before it shows.
    if (telling)
        error.setNotice(notices::error(wording.notice));
    throw error;
}

// Used for a document that parsed but did not fit the record. No body or document goes along, so
// the wording has only the reason and status 200 to work from.
void failUnread(const CallRules &rules, const QString &path, const QString &reason)
{
    CallFailure failure;
    failure.kind = ServiceError::Kind::Parse;
    failure.status = 200;
    failure.reason = reason;
    failure.isJson = true;
    fail(rules, failure, path);
}

std::optional<std::size_t> cutListRows(boost::json::value &document)
{
    // Each step yields null when the reply is not an object with a `data` array, and such a
    // document is left as it is.
    boost::json::object *reply = document.if_object();
    boost::json::value *data = reply ? reply->if_contains("data") : nullptr;
    boost::json::array *rows = data ? data->if_array() : nullptr;
    if (!rows || rows->size() <= kMaxListRows)
        return std::nullopt;
    // Taken before the cut, to tell the caller that rows were dropped: 12,000 rows are cut to
    // 10,000 and 12,000 is returned, while exactly 10,000 return nothing.
    const std::size_t held = rows->size();
    rows->resize(kMaxListRows);
    qWarning().noquote() << "A list reply of" << held << "rows is read to its first" << kMaxListRows;
    return held;
}

QCoro::Task<void> onWorker(std::function<void()> work)
{
    // The `true` carries no information: what the work produces must leave through state it shares
    // with the caller, as fetchWithText() does with its `Away` holder.
    co_await workerResult(QtConcurrent::run([work = std::move(work)] {
        work();
        return true;
    }));
}

// Keeps a failure as data, so that it can cross from a worker to the thread of the call, where
// settleGuarded() raises it and the notice is shown.
Guarded guardedCall(const std::function<void()> &attempt)
{
    Guarded guarded;
    try {
        attempt();
    } catch (const JsonParseError &e) {
        // This handler must come before the catch-all, which would keep the refusal as a plain
        // exception and so bypass the call's wording.
        guarded.refused = e.message();
    } catch (...) {
        guarded.thrown = std::current_exception();
    }
    return guarded;
}

// guardedCall() sets at most one of the two fields; with neither set this returns, and the caller
// may take its result.
void settleGuarded(const Guarded &guarded, const CallRules &rules, const QString &path)
{
    if (guarded.thrown)
        std::rethrow_exception(guarded.thrown);
    if (guarded.refused)
        failUnread(rules, path, *guarded.refused);
}

void readGuarded(const CallRules &rules, const QString &path, const std::function<void()> &attempt)
{
    settleGuarded(guardedCall(attempt), rules, path);
}

// A missing or null value, or one that is neither text nor array, gives nullopt, while an empty
// array gives an empty list: callers can tell the two apart.
std::optional<QStringList> textItems(const boost::json::value &document, std::string_view key, qsizetype enough)
{
    if (!document.is_object())
        return std::nullopt;
    const boost::json::value *items = document.get_object().if_contains(key);
    if (!items || items->is_null())
        return std::nullopt;
    // No more of a long text is converted than is kept: a character takes at
    // most four bytes, so the cut text still holds more characters than
    // `enough` whenever the whole one did.
    const auto textOf = [enough](const boost::json::value &entry) {
        if (enough < 0 || !entry.is_string())
            return json::displayText(entry);
        const boost::json::string &text = entry.get_string();
        // With `enough` 10 at most 44 bytes are converted: 44 ASCII letters or 11 four-byte
        // characters. A character split by the cut comes after at least 11 whole ones.
        return QString::fromUtf8(text.data(), qMin(qsizetype(text.size()), (enough + 1) * 4));
    };
    if (items->is_string())
        return QStringList{textOf(*items)};
    if (!items->is_array())
        return std::nullopt;
    QStringList texts;
    qsizetype length = 0;
    for (const boost::json::value &entry : items->get_array()) {
        // Tested before an entry is added, so the one that crosses the limit is kept whole: with
        // `enough` 10 and three texts of 6 characters, two are read (12) and the third is not.
        if (enough >= 0 && length > enough)
            break;
        texts << textOf(entry);
        length += texts.last().size();
    }
    return texts;
}

QCoro::Task<HttpReply> exchange(HttpRequest request)
{
    auto call = Api::instance().client().send(std::move(request));
    co_return co_await std::move(call);
}

QCoro::Task<boost::json::value> send(HttpRequest request, CallRules rules)
{
    auto sending = sendWithText(std::move(request), std::move(rules));
    ReplyDocument reply = co_await std::move(sending);
    co_return std::move(reply.document);
}

QCoro::Task<ReplyDocument> sendWithText(HttpRequest request, CallRules rules)
{
    if (rules.load)
        request.load = rules.load;
    // Copied before the request is moved away, as the failures below name it.
    const QString path = request.path;
    auto call = exchange(std::move(request));
    const HttpReply reply = co_await std::move(call);

    CallFailure failure;
    failure.status = reply.status;
    failure.body = reply.body;
    // Read once: the crash-report link may have read it already.
    auto reading = readReplyDocument(reply);
    // This points into the cache that the reply's copies share, so it must not be used once the
    // document is moved out at the end.
    const boost::json::value *document = co_await std::move(reading);
    failure.document = document;
    // Checked ahead of the envelope, so an unaccepted status fails as Status even when its body
    // says `success` true.
    if (!rules.accepted.contains(reply.status)) {
        failure.kind = ServiceError::Kind::Status;
        failure.isJson = document != nullptr;
        fail(rules, failure, path);
    }
    if (!document) {
        try {
            // Only for the reader's words on why it is no JSON.
            (void)json::parse(reply.body, path);
        } catch (const JsonParseError &e) {
            failure.reason = e.message();
        }
        // Where an envelope is required, a body that is no JSON is refused like any other reply
        // without one.
        failure.kind = rules.envelope ? ServiceError::Kind::Refused : ServiceError::Kind::Parse;
        fail(rules, failure, path);
    }
    failure.isJson = true;
    if (rules.envelope && !succeeded(*document)) {
        failure.kind = ServiceError::Kind::Refused;
        fail(rules, failure, path);
    }
    // Unset counts as false here: fetchWithText() fills it in by the record's type, a direct
    // send() does not.
    if (rules.refuseUnsuccessful.value_or(false) && refusedOutright(*document)) {
        failure.kind = ServiceError::Kind::Refused;
        const std::optional<QString> errors = errorText(*document);
        failure.reason = errors && !errors->trimmed().isEmpty()
                             ? *errors
                             : QStringLiteral("The server did not carry out the request (success: false).");
        fail(rules, failure, path);
    }
    // The document is handed on, never copied (a long list's copy held the
    // UI thread for most of a second): the copies of the reply that the
    // ended steps of the call still hold read the body again, should one of
    // them ask for its document.
    HttpReplyDocument &cache = *reply.parsed;
    boost::json::value handed = std::move(*cache.document);
    // The document and the `read` flag must be reset together: readReplyDocument() leaves an empty
    // document with `read` true for a body that is no JSON, and this reply would pass for one.
    cache.document.reset();
    cache.read = false;
    co_return ReplyDocument{std::move(handed), reply.body};
}

std::optional<QStringList> errorItems(const QByteArray &body)
{
    const std::optional<boost::json::value> document = json::tryParse(body);
    return document ? textItems(*document, "errors") : std::nullopt;
}

QCoro::Task<SaveAnswer> save(HttpRequest request, Refusal refusal)
{
    request.load = false;
    const QString path = request.path;
    auto call = exchange(std::move(request));
    const HttpReply reply = co_await std::move(call);
    SaveAnswer answer;
    answer.status = reply.status;
    answer.body = reply.body;
    // Read once: the crash-report link read it already when it was refused.
    if (const boost::json::value *document = reply.document())
        answer.document = *document;
    // Both are needed: a 201 with `success` true is not done, and a body that is no JSON leaves
    // the document null, which succeeded() turns down.
    answer.done = reply.status == 200 && succeeded(answer.document);
    if (answer.done)
        co_return answer;
    // The log names the call, the status and the server's errors, scrubbed
    // (a server may echo the request's token in them); never the body, which
    // may carry names and pictures.
    qWarning().noquote() << "Save" << path << "not taken: status" << reply.status << "errors:"
                         << redaction::scrubText(answer.errorText(QStringLiteral("; ")).value_or(QString()));
    const QString notice = refusal ? refusal(answer) : QString();
    if (!notice.isEmpty())
        notices::error(notice);
    co_return answer;
}

} // namespace yard::service_call

namespace yard {

bool SaveAnswer::hasSuccessFlag() const
{
    if (!document.is_object())
        return false;
    const boost::json::value *success = document.get_object().if_contains("success");
    return success && success->is_bool();
}

std::optional<QStringList> SaveAnswer::messages() const
{
    return service_call::textItems(document, "messages");
}

std::optional<QStringList> SaveAnswer::errors() const
{
    return service_call::textItems(document, "errors");
}

std::optional<QString> SaveAnswer::errorText(const QString &separator) const
{
    const std::optional<QStringList> items = service_call::textItems(document, "errors", ApiError::kMaxTextChars);
    if (!items)
        return std::nullopt;
    return ApiError::shortened(items->join(separator));
}

namespace call_rules {

CallRules load(QString notice, QString statusText)
{
    CallRules rules;
    rules.load = true;
    rules.word = [notice, statusText](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{statusText + QString::number(failure.status), notice};
        // The empty notice keeps fail() from showing anything, so unreadable and refused replies
        // reach only the log and the caller.
        return CallWording{failure.reason, QString()};
    };
    return rules;
}

// An empty `notice` does not silence this one as it does load(): the text of the body alone still
// makes a popup.
CallRules loadShowingBody(QString notice, QString statusText)
{
    CallRules rules;
    rules.load = true;
    rules.word = [notice, statusText](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{statusText + QString::number(failure.status),
                               notice + ApiError::shortenedUtf8(failure.body)};
        return CallWording{failure.reason, QString()};
    };
    return rules;
}

CallRules saveEnvelope(QString separator)
{
    return saveEnvelope([separator](const QStringList &errors) { return errors.join(separator); });
}

CallRules saveEnvelope(std::function<QString(const QStringList &)> written)
{
    CallRules rules;
    rules.load = false;
    rules.envelope = true;
    rules.word = [written](const CallFailure &failure) {
        // The document is used where the failure brings one, which saves parsing the body a second
        // time.
        const std::optional<QStringList> errors = failure.document
                                                      ? service_call::textItems(*failure.document, "errors")
                                                      : service_call::errorItems(failure.body);
        const QString detail =
            errors ? ApiError::shortened(written(*errors))
                   : QStringLiteral("The server did not accept the request (status code %1)").arg(failure.status);
        // A 200 reply with `success` false and the errors A and B, joined by ", ", fails with
        // "Failed to save data, status code: 200" and shows Failed: "A, B".
        return CallWording{QStringLiteral("Failed to save data, status code: ") + QString::number(failure.status),
                           QStringLiteral("Failed: \"") + detail + QStringLiteral("\"")};
    };
    return rules;
}

CallRules quietEnvelope(QString statusText)
{
    CallRules rules;
    rules.load = true;
    rules.envelope = true;
    rules.word = [statusText](const CallFailure &failure) {
        // As the envelope is required, sendWithText() reports a body that is no JSON as Refused;
        // Parse comes only from a reader that could not take the document.
        if (failure.kind == ServiceError::Kind::Parse)
            return CallWording{failure.reason, QString()};
        return CallWording{statusText + QString::number(failure.status), QString()};
    };
    return rules;
}

} // namespace call_rules

namespace refusals {

Refusal silent()
{
    // An empty function, which save() tests for before calling it.
    return {};
}

Refusal text(QString text)
{
    return [text](const SaveAnswer &) { return text; };
}

Refusal withBody(QString prefix)
{
    return [prefix](const SaveAnswer &answer) { return prefix + ApiError::shortenedUtf8(answer.body); };
}

Refusal errors(QString fallback, QString separator)
{
    return [fallback, separator](const SaveAnswer &answer) {
        // Missing, empty and blank errors all end in the fallback. Trimming serves only the test;
        // the joined text is returned with its blanks.
        const QString joined = answer.errorText(separator).value_or(QString());
        return joined.trimmed().isEmpty() ? fallback : joined;
    };
}

} // namespace refusals
} // namespace yard
