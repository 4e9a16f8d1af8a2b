#pragma once

#include "net/service_error.h"

#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace yard {

// A failed call to the REST API in the operator's words: what went wrong,
// whether anything was saved, and what to quote to IT. Built from a failure of
// the HTTP client or from a refused reply; never fails on odd reply bodies.
class ApiError
{
public:
    ApiError(QString operatorMessage, std::optional<QString> errorDetail,
             std::optional<QString> traceId, std::optional<int> statusCode, QString endpoint,
             std::optional<FailureKind> errorKind, bool load = false, bool mayHaveReachedServer = false);

    static ApiError fromRequestError(const ServiceError &failure);
    static ApiError fromResponse(const HttpRequest &request, const HttpReply &reply);

    // The message for the operator, with the server's trace-id phrase taken out.
    const QString &operatorMessage() const { return m_operatorMessage; }
    // The server's technical detail; for crash reports only, never shown.
    const std::optional<QString> &errorDetail() const { return m_errorDetail; }
    const std::optional<QString> &traceId() const { return m_traceId; }
    // None when no reply arrived.
    const std::optional<int> &statusCode() const { return m_statusCode; }
    // Method, one blank, path without the query.
    const QString &endpoint() const { return m_endpoint; }
    // Set only when there is no status.
    const std::optional<FailureKind> &errorKind() const { return m_errorKind; }
    // Whether the failed call only read (HttpRequest::isLoad()).
    bool isLoad() const { return m_load; }
    // Whether the failure says the server is out of reach: no reply at all
    // (a time-out, no connection), or a gateway's 502, 503 or 504.
    bool isOutage() const;

    // Short heading.
    QString title() const;
    // The request path's last piece in words ("Get task list inbound
    // equipment"); none when the path has no piece.
    std::optional<QString> operation() const;
    // Whether the operator can be told that nothing was saved: a call that
    // was to change something, refused with 400 or 403, or failed before
    // its request could reach the server (no connection made, the TLS
    // handshake refused, refused before sending).
    bool nothingWasSaved() const;
    // Whether a call that was to change something may have been carried out:
    // it failed once its request had reached the server (a time-out, the
    // connection lost), or the server answered with 500 or more.
    bool outcomeUnknown() const;
    // What the failure came to, for the dialog's sub-line: "Failed to load"
    // for a load, "Nothing was saved" when nothingWasSaved(), "May have been
    // saved" when outcomeUnknown(); none otherwise.
    std::optional<QString> outcome() const;
    // "ApiError(<status | kind | no response>): <operator message>"
    QString toString() const;

    // The most of a server's text that is kept, shown or logged.
    static constexpr qsizetype kMaxTextChars = 4000;
    // `text` cut to kMaxTextChars, with an ellipsis where it was cut.
    static QString shortened(QString text);
    // UTF-8 text read as shortened() cuts it: no more of it than that is
    // converted.
    static QString shortenedUtf8(QByteArrayView utf8);

private:
    // `reply` is null when no reply arrived.
    static ApiError build(const HttpRequest &request, std::optional<int> status, const HttpReply *reply,
                          std::optional<FailureKind> kind, bool load, bool mayHaveReachedServer);

    // The reply's JSON object, read once for the reply and its copies; null
    // for any other body.
    static const boost::json::object *envelopeOf(const HttpReply *reply);
    static std::optional<QString> stringOf(const boost::json::object *envelope,
                                           std::initializer_list<const char *> keys);
    static QStringList listOf(const boost::json::object *envelope);
    static std::optional<QString> backendMessage(const boost::json::object *envelope);
    static std::optional<QString> traceIdOf(const boost::json::object *envelope);
    static QString withoutTraceId(const QString &message, const std::optional<QString> &traceId);
    static QString fallbackFor(std::optional<FailureKind> kind, std::optional<int> status, bool load,
                               bool mayHaveReachedServer, const QString &endpoint);
    static QString fallbackForStatus(std::optional<int> status, bool load, const QString &endpoint);
    // "The server did not answer: the <operation> may have been saved. ...".
    static QString outcomeUnknownMessage(const QString &endpoint);
    static std::optional<QString> operationOf(const QString &endpoint);

    QString m_operatorMessage;
    std::optional<QString> m_errorDetail;
    std::optional<QString> m_traceId;
    std::optional<int> m_statusCode;
    QString m_endpoint;
    std::optional<FailureKind> m_errorKind;
    bool m_load = false;
    bool m_mayHaveReachedServer = false;
};

} // namespace yard
