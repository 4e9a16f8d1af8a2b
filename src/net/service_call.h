#pragma once

// The one path of a service's call to the API: send the request the service
// built, check the status, check the envelope, read the reply into the
// call's record, tell the operator once when it fails, and fail with one
// ServiceError.

#include "net/http_types.h"
#include "net/reply_reading.h"
#include "net/service_error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <boost/json/value.hpp>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace yard {

// A failure found in a reply the client accepted, for the endpoint to word.
struct CallFailure
{
    ServiceError::Kind kind = ServiceError::Kind::Status; // Status, Refused or Parse
    int status = 0;
    QByteArray body;
    // Why the reply did not read (Parse); the reader's message names the key.
    QString reason;
    // Whether the body was JSON at all.
    bool isJson = false;
    // The body read as JSON, when the call path read it (it lives as long as
    // the failure is worded); null: read `body` when needed.
    const boost::json::value *document = nullptr;
};

// What a failure tells the operator and the text the call fails with.
struct CallWording
{
    QString text;
    QString notice; // the error popup; empty: the call tells nothing
};

// How one endpoint's reply is judged and its failures worded.
struct CallRules
{
    // The statuses read as an answer; any other one fails as Status.
    QList<int> accepted{200};
    // The reply must be a JSON object whose `success` is true; anything else
    // fails as Refused (a body that is no JSON object included).
    bool envelope = false;
    std::function<CallWording(const CallFailure &)> word;
    // Whether the call only reads (HttpRequest::load): a load's failure is
    // told as a failed load, never as a failed save. Unset: by the method.
    std::optional<bool> load;
    // A reply whose `success` is false fails as Refused, its reason the
    // server's errors, even where the envelope is not required (a reply
    // without `success` passes). Unset: fetch() refuses so for every list
    // reply, so that a page the server refused never reads as an empty page;
    // false for a list that shows a refused page's rows itself.
    std::optional<bool> refuseUnsuccessful;
};

// What a save that answers yes or no came back with.
struct SaveAnswer
{
    // HTTP 200 and an envelope whose `success` is true.
    bool done = false;
    int status = 0;
    QByteArray body;
    // The reply's JSON document; null when the body is no JSON.
    boost::json::value document;

    explicit operator bool() const { return done; }
    // Whether the reply is an object whose `success` is true or false (a
    // refusal the server worded, not a reply of another shape).
    bool hasSuccessFlag() const;
    // The reply's `messages` and `errors` as lists of texts (a single text
    // counts as a list of one); none when the reply names none.
    std::optional<QStringList> messages() const;
    std::optional<QStringList> errors() const;
    // The `errors` joined by `separator` and cut as a refusal's text is
    // (ApiError::shortened); entries past the cut are not read, so a reply
    // of a million errors costs no more than one of a few.
    std::optional<QString> errorText(const QString &separator) const;
};

// The text of the one error popup that tells the operator a save was not
// taken; an empty text tells nothing.
using Refusal = std::function<QString(const SaveAnswer &)>;

namespace service_call {

// Sends the request through the API client and returns the reply's JSON
// document once the status and the envelope passed. Failures of the client
// itself (no reply, a status it refuses, the session) pass on as the client
// threw them; a failure of this call shows its notice, if any, and throws.
QCoro::Task<boost::json::value> send(HttpRequest request, CallRules rules);

// The most rows one list reply is read into: the rows past it are dropped
// unread, on the worker that reads a long reply (a server that pages no
// list, 300,000 rows, would otherwise hold the UI thread for most of a
// second and a couple of hundred megabytes). The yard map holds as many
// placements.
inline constexpr std::size_t kMaxListRows = 10000;

// Drops the rows of `document`'s `data` list past kMaxListRows; the number
// of rows it held, when it held more.
std::optional<std::size_t> cutListRows(boost::json::value &document);

// Runs `work` on a worker thread; goes on, on a later turn of the calling
// thread, once it is done.
QCoro::Task<void> onWorker(std::function<void()> work);

// What a call made away from the thread of the call came to: the reason of
// the JsonParseError it threw, or what else it threw.
struct Guarded
{
    std::optional<QString> refused;
    std::exception_ptr thrown;
};
Guarded guardedCall(const std::function<void()> &attempt);
// Back on the thread of the call: throws what `guarded` kept, a refusal as
// the failure of read() (failUnread()).
void settleGuarded(const Guarded &guarded, const CallRules &rules, const QString &path);

// A reply's JSON document beside the text it was read from.
struct ReplyDocument
{
    boost::json::value document;
    QByteArray text;
};

// send(), with the text the document was read from.
QCoro::Task<ReplyDocument> sendWithText(HttpRequest request, CallRules rules);

// Whether a reply's document is an envelope whose `success` is true.
bool succeeded(const boost::json::value &document);

// A reply's `errors` as a list of texts (a single text counts as a list of
// one); none when the reply names none.
std::optional<QStringList> errorItems(const QByteArray &body);
// The list under `key` of a document that is an object, read the same way;
// with `enough`, the entries stop once their texts hold more characters than
// that (what a text cut to that length shows).
std::optional<QStringList> textItems(const boost::json::value &document, std::string_view key, qsizetype enough = -1);

// Sends a save and answers whether the server took it: HTTP 200 and an
// envelope whose `success` is true. Any other reply the client accepted
// shows `refusal`'s text in one error popup (none when it is empty) and
// answers no without throwing. Failures of the client itself (no reply, a
// status it refuses, the session) pass on as the client threw them.
QCoro::Task<SaveAnswer> save(HttpRequest request, Refusal refusal);

// The first step of send(): the reply as it came, for calls that judge it
// themselves and do not fail on a refusal (saves that answer yes or no).
QCoro::Task<HttpReply> exchange(HttpRequest request);

// Tells the operator of the failure (once, when the wording has a notice)
// and throws it.
[[noreturn]] void fail(const CallRules &rules, const CallFailure &failure, const QString &path);

// Reads `document` with `read`; a reader's failure is the call's Parse failure.
template <typename Record>
Record read(const boost::json::value &document, const CallRules &rules, const QString &path,
            const std::function<Record(const boost::json::value &)> &read);

// A reply of a list family: the envelope's `success` beside its rows.
template <typename Record>
concept ListReply = requires(const Record &reply) {
    requires std::same_as<std::remove_cvref_t<decltype(reply.success)>, std::optional<bool>>;
    reply.data.size();
};

// The whole call, for a record read from the reply's document beside the
// text it was read from (a list that keeps its records as they came): send,
// then read the document into the record. A list reply whose `success` is
// false fails (CallRules::refuseUnsuccessful).
template <typename Record>
QCoro::Task<Record> fetchWithText(HttpRequest request, CallRules rules,
                                  std::function<Record(const boost::json::value &, const QByteArray &)> reader)
{
    if (!rules.refuseUnsuccessful)
        rules.refuseUnsuccessful = ListReply<Record>;
    const QString path = request.path;
    auto sending = sendWithText(std::move(request), rules);
    auto reply = std::make_shared<ReplyDocument>(co_await std::move(sending));
    // A list cut to its most rows is read from what is left of its document,
    // not from the text the whole list came in.
    const auto readCut = [reader](ReplyDocument &document) {
        std::optional<std::size_t> cut;
        if constexpr (ListReply<Record>)
            cut = cutListRows(document.document);
        return reader(document.document, cut ? QByteArray() : document.text);
    };
    if (reply->text.size() < kReadAwayBytes) {
        co_return service_call::read<Record>(reply->document, rules, path,
                                             [&readCut, &reply](const boost::json::value &) {
                                                 return readCut(*reply);
                                             });
    }
    // A long reply is read on a worker, and its document let go of there;
    // what the reader refused or threw is told here, on the thread of the
    // call, as it is for a short one.
    struct Away
    {
        std::shared_ptr<ReplyDocument> reply;
        std::optional<Record> record;
        Guarded guarded;
    };
    auto away = std::make_shared<Away>();
    away->reply = std::move(reply);
    co_await onWorker([away, readCut] {
        away->guarded = guardedCall([&] { away->record = readCut(*away->reply); });
        away->reply.reset();
    });
    settleGuarded(away->guarded, rules, path);
    co_return std::move(*away->record);
}

// A record that reads itself beside the text it came in (a list that keeps
// its records as they came, not written out again).
template <typename Record>
concept ReadsReplyText = requires(const boost::json::value &document, const QByteArray &text) {
    { Record::fromReply(document, text) } -> std::same_as<Record>;
};

// The whole call: send, then read the document into the record with
// `reader`. A list reply whose `success` is false fails
// (CallRules::refuseUnsuccessful).
template <typename Record>
QCoro::Task<Record> fetch(HttpRequest request, CallRules rules,
                          std::function<Record(const boost::json::value &)> reader)
{
    return fetchWithText<Record>(std::move(request), std::move(rules),
                                 [reader = std::move(reader)](const boost::json::value &document, const QByteArray &) {
                                     return reader(document);
                                 });
}

// The same with the record's own reader: Record::fromReply, with the text,
// where it has one, else Record::fromJson.
template <typename Record>
QCoro::Task<Record> fetch(HttpRequest request, CallRules rules)
{
    if constexpr (ReadsReplyText<Record>)
        return fetchWithText<Record>(std::move(request), std::move(rules), &Record::fromReply);
    else
        return fetch<Record>(std::move(request), std::move(rules), &Record::fromJson);
}

// The reason a reader gave, for the failure of read().
[[noreturn]] void failUnread(const CallRules &rules, const QString &path, const QString &reason);

// Calls `attempt`; a JsonParseError it throws becomes failUnread().
void readGuarded(const CallRules &rules, const QString &path, const std::function<void()> &attempt);

template <typename Record>
Record read(const boost::json::value &document, const CallRules &rules, const QString &path,
            const std::function<Record(const boost::json::value &)> &read)
{
    std::optional<Record> record;
    readGuarded(rules, path, [&] { record = read(document); });
    return std::move(*record);
}

} // namespace service_call

// The named ways of judging a call and telling its failures.
namespace call_rules {

inline constexpr QLatin1String kLoadFailed{"Failed to load data, status code: "};

// A load: a refused status fails with `statusText` followed by the status and
// shows `notice` (nothing when it is empty); a reply that does not read fails
// with the reader's reason and tells nothing.
CallRules load(QString notice = QString(), QString statusText = kLoadFailed);
// A load whose refused status shows `notice` followed by the reply's body.
CallRules loadShowingBody(QString notice, QString statusText = kLoadFailed);
// A save in an envelope: every failure fails with "Failed to save data,
// status code: <status>" and shows `Failed: "<the server's errors>"`, the
// errors joined with `separator`, or a line naming the status when the
// reply names none.
CallRules saveEnvelope(QString separator = QStringLiteral(", "));
// The same, with the errors written by `written`.
CallRules saveEnvelope(std::function<QString(const QStringList &)> written);
// A load in an envelope that tells nothing: it fails with `statusText`
// followed by the status, or with the reader's reason.
CallRules quietEnvelope(QString statusText);

} // namespace call_rules

// The named ways of telling a refused save.
namespace refusals {

// Nothing is shown.
Refusal silent();
// Always `text`.
Refusal text(QString text);
// `prefix` followed by the reply's body as it came.
Refusal withBody(QString prefix);
// The server's errors joined with `separator`; `fallback` when it names none.
Refusal errors(QString fallback, QString separator = QStringLiteral(", "));

} // namespace refusals
} // namespace yard
