#pragma once

// The one path of a service's call to the API: send the request the service
// built, check the status, check the envelope, read the reply into the
// call's record, tell the operator once when it fails, and fail with one
// ServiceError.

#include "config/http_types.h"
#include "config/service_error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <boost/json/value.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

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
};

namespace service_call {

// Sends the request through the API client and returns the reply's JSON
// document once the status and the envelope passed. Failures of the client
// itself (no reply, a status it refuses, the session) pass on as the client
// threw them; a failure of this call shows its notice, if any, and throws.
QCoro::Task<boost::json::value> send(HttpRequest request, CallRules rules);

// Whether a reply's document is an envelope whose `success` is true.
bool succeeded(const boost::json::value &document);

// A reply's `errors` as a list of texts (a single text counts as a list of
// one); none when the reply names none.
std::optional<QStringList> errorItems(const QByteArray &body);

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

// The whole call: send, then read the document into the record.
template <typename Record>
QCoro::Task<Record> fetch(HttpRequest request, CallRules rules,
                          std::function<Record(const boost::json::value &)> reader = &Record::fromJson)
{
    const QString path = request.path;
    auto sending = send(std::move(request), rules);
    const boost::json::value document = co_await std::move(sending);
    co_return service_call::read<Record>(document, rules, path, reader);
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
} // namespace yard
