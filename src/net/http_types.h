#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include "net/query_encoding.h"

#include <boost/json/value.hpp>

#include <memory>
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
    // How the query's values are written (net/query_encoding.h).
    QueryEncoding queryEncoding = QueryEncoding::Url;
    std::optional<QByteArray> body; // JSON text, already encoded
    HttpHeaders headers;
    int timeoutMs = -1;             // overrides the client's time-outs when >= 0
    // A time-out of this call tells the operator nothing: its caller gives
    // up on its own and says so in the log.
    bool quietTimeout = false;
    quint64 id = 0;                 // set by the client when the call starts
    quint64 sessionEpoch = 0;       // the session the call was sent in
    // Whether the call only reads (a list, a record) and changes nothing on
    // the server; unset: a GET reads, any other method may change something.
    std::optional<bool> load;

    QByteArray header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
    // Method, one blank, path without the query ("POST /Auth/Login").
    QString endpoint() const;
    bool isLoad() const { return load.value_or(method == "GET"); }
};

// A request with its method, path, query and body (JSON text, already encoded).
HttpRequest makeRequest(QByteArray method, QString path, QUrlQuery query = {},
                        std::optional<QByteArray> body = std::nullopt);

// A reply's body read as JSON, shared by every copy of the reply.
struct HttpReplyDocument
{
    QByteArray readFrom; // the body it was read from, sharing its bytes
    bool read = false;
    std::optional<boost::json::value> document;
};

struct HttpReply
{
    int status = 0;
    QByteArray body;
    HttpHeaders headers;
    // Filled on the first document() of this reply or of any copy of it.
    std::shared_ptr<HttpReplyDocument> parsed = std::make_shared<HttpReplyDocument>();

    // The body read as JSON (exact numbers, as json::tryParse reads it); null
    // when it is no JSON. Read once for the reply and every copy of it, so
    // the interceptors and the call path share one reading of a large body;
    // read again only when the body was replaced. Use it on the thread the
    // reply came on.
    const boost::json::value *document() const;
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

// A body as it arrives, kept in the pieces it came in and joined once at
// the end: a body grown in place would be copied whole each time it
// outgrows its room.
class BodyPieces
{
public:
    // The most a read takes at once: small enough for the allocator's
    // pools, so that a large body is neither made nor dropped a mapping at
    // a time.
    static constexpr qint64 kPieceBytes = 64 * 1024;

    void add(const QByteArray &piece)
    {
        m_pieces.append(piece);
        m_size += piece.size();
    }
    void clear()
    {
        m_pieces.clear();
        m_size = 0;
    }
    qint64 size() const { return m_size; }
    // The whole body; the pieces are given up.
    QByteArray take();

private:
    QList<QByteArray> m_pieces;
    qint64 m_size = 0;
};

} // namespace yard
