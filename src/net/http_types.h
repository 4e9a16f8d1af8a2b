#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace yard {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Whether two addresses share scheme, host and port (a missing port counts as
// the scheme's default one). Calls and their redirects stay within one origin.
bool isSameOrigin(const QUrl &a, const QUrl &b);
// "scheme://host:port" of an address, without user information or path.
QString originOf(const QUrl &url);

// One outgoing call. `path` is relative to the client's base address (or an
// absolute address for a client without one); `query` goes through QUrlQuery.
struct HttpRequest
{
    QByteArray method = "GET";
    QString path;
    QUrlQuery query;
    std::optional<QByteArray> body; // JSON text, already encoded
    HttpHeaders headers;
    int timeoutMs = -1;             // overrides the client's time-outs when >= 0
    quint64 id = 0;                 // set by the client when the call starts
    quint64 sessionEpoch = 0;       // the session the call was sent in

    QByteArray header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
    // Method, one blank, path without the query ("POST /Auth/Login").
    QString endpoint() const;
};

// A request with its method, path, query and body (JSON text, already encoded).
HttpRequest makeRequest(QByteArray method, QString path, QUrlQuery query = {},
                        std::optional<QByteArray> body = std::nullopt);

struct HttpReply
{
    int status = 0;
    QByteArray body;
    HttpHeaders headers;
};

// The HTTP client's kinds of failure.
enum class FailureKind {
    ConnectionTimeout,
    SendTimeout,
    ReceiveTimeout,
    BadCertificate,
    BadResponse, // a status the client does not accept as a reply
    Cancelled,
    ConnectionError,
    Unknown,
};

QString failureKindName(FailureKind kind);

} // namespace yard
