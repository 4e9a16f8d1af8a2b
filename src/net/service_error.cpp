/*
 * Sorts failed calls into kinds and answers what a caller needs to know about them. Client
 * failures pass through fromClient, which derives the kind and status and keeps the request and
 * reply; sessionExpired and notSignedIn build on it and then overwrite the kind. outcomeUnknown
 * combines the request, kind, status and reached flag into one answer. The functions taking an
 * exception_ptr rethrow it to inspect it, so the pointer must hold an exception.
 */
#include "net/service_error.h"

namespace yard {

namespace {

ServiceError::Kind kindOfClientFailure(FailureKind failure, const std::optional<HttpReply> &reply)
{
    switch (failure) {
    case FailureKind::ConnectionTimeout:
    case FailureKind::SendTimeout:
    case FailureKind::ReceiveTimeout:
        return ServiceError::Kind::Timeout;
    case FailureKind::BadResponse:
        // A bad response counts as Status only when the reply itself was handed over; without one
        // it is Network.
        return reply ? ServiceError::Kind::Status : ServiceError::Kind::Network;
    case FailureKind::BadCertificate:
    case FailureKind::Cancelled:
    case FailureKind::ConnectionError:
    case FailureKind::Unknown:
        break;
    }
    return ServiceError::Kind::Network;
}

} // namespace

// The base class is initialised before the members, so what() gets its UTF-8 copy before text is
// moved into m_text.
ServiceError::ServiceError(Kind kind, QString text, std::optional<int> status, bool told)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
    , m_text(std::move(text))
    , m_status(status)
    , m_told(told)
{
}

ServiceError ServiceError::fromClient(FailureKind failure, QString text, HttpRequest request,
                                      std::optional<HttpReply> reply)
{
    std::optional<int> status;
    // A reply with status 0 leaves the status empty, so outcomeUnknown() then goes by the reached
    // flag.
    if (reply && reply->status > 0)
        status = reply->status;
    // The kind must be worked out here, while reply is still intact; it is moved into the error
    // below.
    ServiceError error(kindOfClientFailure(failure, reply), std::move(text), status);
    error.m_clientFailure = failure;
    error.m_request = std::move(request);
    error.m_reply = std::move(reply);
    // A time-out while sending or receiving comes once the request went out;
    // the HTTP client says for every other failure whether it had.
    error.m_mayHaveReachedServer = failure == FailureKind::SendTimeout || failure == FailureKind::ReceiveTimeout;
    return error;
}

bool ServiceError::outcomeUnknown() const
{
    // A load changes no data, so even a time-out leaves nothing in doubt.
    if (m_request.isLoad())
        return false;
    switch (m_kind) {
    case Kind::Timeout:
    case Kind::Network:
    case Kind::Status:
        // A reply tells: a refusal below 500 carried nothing out.
        if (m_status)
            return *m_status >= 500;
        // With no status the flag decides: a ReceiveTimeout gives true, a ConnectionTimeout false
        // unless setMayHaveReachedServer() was called with true.
        return m_mayHaveReachedServer;
    case Kind::Refused:
    case Kind::Parse:
    case Kind::Session:
    case Kind::Local:
        break;
    }
    return false;
}

QString ServiceError::outcomeUnknownText(const QString &action)
{
    return QStringLiteral("The server did not answer: the %1 may have been saved").arg(action);
}

ServiceError ServiceError::sessionExpired(HttpRequest request, HttpReply reply)
{
    ServiceError error = fromClient(FailureKind::BadResponse, QStringLiteral("Unauthorized! Please login again."),
                                    std::move(request), std::move(reply));
    // fromClient made this a Status failure; the 401 stays in status(), and clientFailure() stays
    // BadResponse.
    error.m_kind = Kind::Session;
    error.m_told = true;
    return error;
}

ServiceError ServiceError::notSignedIn(HttpRequest request)
{
    ServiceError error = fromClient(FailureKind::Cancelled, QStringLiteral("Not signed in: the call was not sent."),
                                    std::move(request));
    // Cancelled alone would read as Network. With no reply there is no status, and the reached
    // flag stays false.
    error.m_kind = Kind::Session;
    error.m_told = true;
    return error;
}

QString ServiceError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Network:
        return QStringLiteral("network");
    case Kind::Timeout:
        return QStringLiteral("timeout");
    case Kind::Status:
        return QStringLiteral("status");
    case Kind::Refused:
        return QStringLiteral("refused");
    case Kind::Parse:
        return QStringLiteral("parse");
    case Kind::Session:
        return QStringLiteral("session");
    case Kind::Local:
        break;
    }
    return QStringLiteral("local");
}

QString ServiceError::textOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        // Reads the bytes as UTF-8, the encoding the constructor wrote, so a ServiceError's text
        // comes back unchanged.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

std::optional<ServiceError::Kind> kindOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &e) {
        return e.kind();
    } catch (...) {
        return std::nullopt;
    }
}

bool toldOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &e) {
        return e.told();
    } catch (...) {
        return false;
    }
}

} // namespace yard
