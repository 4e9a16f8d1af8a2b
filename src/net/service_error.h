#pragma once

#include "net/http_types.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace yard {

// The one failure of a call to the back end, from the HTTP client up through
// the services to the controllers: what kind of failure it was, the HTTP
// status when a reply came, the text for the log and the failure fields, and
// whether the operator has already been told (a popup, the API error dialog,
// the sign-out). Whoever catches it tells the operator only when nobody has.
//
// A failure of the HTTP client itself keeps the client's detail (its failure
// kind, the request and the refused reply) for the API error dialog and the
// crash reports.
class ServiceError : public std::runtime_error
{
public:
    enum class Kind {
        Network, // no reply: no connection, refused redirect, reply too large, cancelled
        Timeout, // no reply in time
        Status,  // a reply with a status the call does not take
        Refused, // a reply that is not an envelope, or whose `success` is not true
        Parse,   // a reply that does not read as the call's record
        Session, // no session to send the call in, or the session ended (HTTP 401)
        Local,   // a failure on this device around the call (a picture that does not compress)
    };

    ServiceError(Kind kind, QString text, std::optional<int> status = std::nullopt, bool told = false);

    // A call the HTTP client could not end in an accepted reply.
    static ServiceError fromClient(FailureKind failure, QString text, HttpRequest request,
                                   std::optional<HttpReply> reply = std::nullopt);
    // A call answered with HTTP 401: the session is over; the sign-out tells the operator.
    static ServiceError sessionExpired(HttpRequest request, HttpReply reply);
    // A call refused before it was sent: no operator is signed in, or a
    // sign-out is under way. Callers take it as the end of the session.
    static ServiceError notSignedIn(HttpRequest request);

    Kind kind() const { return m_kind; }
    // None when no reply arrived.
    const std::optional<int> &status() const { return m_status; }
    const QString &text() const { return m_text; }
    bool told() const { return m_told; }
    // Notes that the operator has now been told.
    void markTold() { m_told = true; }
    // The number of the notice that tells of it (notices::error, notices::
    // apiError), while it may not have shown yet; 0 for none.
    quint64 notice() const { return m_notice; }
    void setNotice(quint64 notice) { m_notice = notice; }

    // Whether the request may have reached the server: the HTTP client had
    // written it (to the last byte of its body) before the call failed. False
    // for a call that failed before: no connection made, the TLS handshake
    // refused, a connection time-out, refused before sending.
    bool mayHaveReachedServer() const { return m_mayHaveReachedServer; }
    void setMayHaveReachedServer(bool reached) { m_mayHaveReachedServer = reached; }

    // Whether a call that was to change data may have been carried out
    // although no accepted reply came: it failed once its request was
    // written (a time-out, the connection lost while the server had it), or
    // the server answered with a status of 500 or more. Never for a load,
    // nor for a call that failed before its request could reach the server,
    // nor for one the server answered with a refusal below 500.
    bool outcomeUnknown() const;
    // What the operator is told of such an outcome: "The server did not
    // answer: the <action> may have been saved".
    static QString outcomeUnknownText(const QString &action);

    // Set when the HTTP client ended the call (transport, refused status,
    // session); none for a failure a service found in an accepted reply.
    const std::optional<FailureKind> &clientFailure() const { return m_clientFailure; }
    // The call that failed, and the reply the client refused; set with clientFailure().
    const HttpRequest &request() const { return m_request; }
    const std::optional<HttpReply> &reply() const { return m_reply; }

    // "network", "timeout", "status", "refused", "parse", "session", "local".
    static QString kindName(Kind kind);
    // The text of whatever a call failed with (a ServiceError's text, another
    // exception's message), for the log.
    static QString textOf(const std::exception_ptr &failure);

private:
    Kind m_kind;
    QString m_text;
    std::optional<int> m_status;
    bool m_told = false;
    quint64 m_notice = 0;
    std::optional<FailureKind> m_clientFailure;
    HttpRequest m_request;
    std::optional<HttpReply> m_reply;
    bool m_mayHaveReachedServer = false;
};

// The kind of a caught failure when it is a ServiceError; none otherwise.
std::optional<ServiceError::Kind> kindOf(const std::exception_ptr &failure);

// Whether the operator has already been told of a caught failure: a
// ServiceError that says so. Any other failure has told nobody. A caught
// failure is answered with reportFailure() (net/failure_report.h).
bool toldOf(const std::exception_ptr &failure);

} // namespace yard
