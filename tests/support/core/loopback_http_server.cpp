/*
 * Turns HTTP requests into numbered exchanges that can be answered at any later time.
 * handleRequest() copies the request into a plain record, files a pending entry under a new id and
 * calls the handler; respond() and drop() then take that entry out, which is what makes a second
 * answer harmless. A socket may carry several exchanges and may vanish before they are answered,
 * so each one is watched and its entries are removed when it is destroyed. The tables have no
 * locking and belong to the server's own thread.
 */
#include "loopback_http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <unordered_map>
#include <utility>

QT_IMPL_METATYPE_EXTERN_TAGGED(yard::ServedRequest, yard_ServedRequest)

namespace yard {

QByteArray ServedRequest::header(const QByteArray &name) const
{
    return headers.value(name.toLower());
}

// An exchange waiting for its answer. The responder stays with it for as long
// as the exchange lives; the socket is followed separately because the client
// may go away first.
struct LoopbackHttpServer::Pending
{
    Pending(QHttpServerResponder &&responder, QTcpSocket *socket, bool head, bool close)
        : responder(std::move(responder)), socket(socket), socketKey(socket), isHead(head),
          closeAfterReply(close)
    {}

    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    // The QPointer above is already null when destroyed() is emitted, so forgetSocket() needs the
    // plain address to find the entries of the socket that went away.
    const QObject *socketKey; // identity only, never dereferenced
    bool isHead;
    bool closeAfterReply;
};

// Ids lead to the open exchanges; the set holds sockets already connected to forgetSocket(), since
// one kept-alive connection brings many requests but needs a single connection to that signal.
struct LoopbackHttpServer::Exchanges
{
    std::unordered_map<ExchangeId, std::unique_ptr<Pending>> pending;
    QSet<const QObject *> watched;
};

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    using Method = QHttpServerRequest::Method;
    switch (method) {
    case Method::Get: return "GET";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
    case Method::Post: return "POST";
    case Method::Head: return "HEAD";
    case Method::Options: return "OPTIONS";
    case Method::Patch: return "PATCH";
    case Method::Connect: return "CONNECT";
    case Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

ServedRequest toServedRequest(const QHttpServerRequest &request)
{
    ServedRequest served;
    served.method = methodName(request.method());
    const QUrl url = request.url();
    served.path = url.path();
    served.rawPath = url.path(QUrl::FullyEncoded).toUtf8();
    served.query = request.query();
    served.rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
    const auto headers = request.headers();
    for (const auto &[name, value] : headers) {
        // Lower-casing the key is what lets header() ignore case. Two headers "Accept: a" and
        // "accept: b" end up as one entry, "a, b".
        const QByteArray key = name.toLower();
        auto it = served.headers.find(key);
        if (it == served.headers.end())
            served.headers.insert(key, value);
        else
            it.value() += ", " + value;
    }
    served.body = request.body();
    return served;
}

// The status line is written here rather than by the responder so that any
// status can be sent, also one without a phrase of its own.
void writeReply(QTcpSocket *socket, const ServedReply &reply, bool withBody)
{
    // A status without a phrase, such as 299, gives "HTTP/1.1 299 " with the space kept, as the
    // status line requires it even before an empty phrase.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + LoopbackHttpServer::reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // The length is that of the full body even when the body is held back: a HEAD request for a
    // 5-byte body is told 5 and receives no body bytes.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    if (withBody)
        out += reply.body;
    socket->write(out);
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler)), m_exchanges(std::make_unique<Exchanges>())
{}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The sockets are children of the TCP servers, which QObject's destructor
    // deletes after this one has run: stop hearing from them first.
    const auto sockets = findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets)
        QObject::disconnect(socket, nullptr, this, nullptr);
    // Destroys the waiting responders while the server is still whole; nothing is sent to their
    // clients.
    m_exchanges->pending.clear();
}

int LoopbackHttpServer::pendingCount() const
{
    return int(m_exchanges->pending.size());
}

bool LoopbackHttpServer::listenOn(const QHostAddress &address, quint16 port)
{
    return listenWith(new QTcpServer(this), address, port, false);
}

bool LoopbackHttpServer::listenOn(const QHostAddress &address, quint16 port, const QSslConfiguration &tls)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(tls);
    return listenWith(server, address, port, true);
}

bool LoopbackHttpServer::listenWith(QTcpServer *server, const QHostAddress &address, quint16 port, bool tls)
{
    // The server is bound only once it listens. On failure the error text is copied before the
    // server is deleted, and the address, port and scheme keep their earlier values.
    if (!server->listen(address, port)) {
        m_error = server->errorString();
        delete server;
        return false;
    }
    bind(server);
    m_address = address;
    // Asked of the server rather than taken from the argument, which may be 0 for a free port.
    m_port = server->serverPort();
    m_tls = tls;
    m_error.clear();
    return true;
}

QUrl LoopbackHttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_address.toString());
    url.setPort(m_port);
    return url;
}

bool LoopbackHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // A WebSocket upgrade, when someone takes the sockets, goes to the base
    // class's WebSocket server, which answers it: no answer from here.
    static const QMetaMethod webSocketSignal = QMetaMethod::fromSignal(&QAbstractHttpServer::newWebSocketConnection);
    if (request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0
        && isSignalConnected(webSocketSignal))
        return true;
    // A copy of its own, so the handler may keep what it needs after the request object is gone.
    const ServedRequest served = toServedRequest(request);
    // Searched for within the value, so a list such as "TE, Close" counts too.
    const bool close = served.header("connection").toLower().contains("close");
    // Ids count up and are not reused, so a late answer to an ended exchange cannot reach a newer
    // one.
    const ExchangeId exchange = m_nextExchange++;
    watch(socket);
    // Filed before the handler runs, because the handler may answer within the call and respond()
    // must then find the entry. Without a handler the exchange just stays pending.
    m_exchanges->pending.emplace(exchange, std::make_unique<Pending>(makeResponder(request, socket), socket,
                                                                     served.method == "HEAD", close));
    if (m_handler)
        m_handler(exchange, served);
    return true;
}

void LoopbackHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    // Not reached: every request goes to the handler.
    ServedReply reply;
    reply.status = 404;
    reply.contentType.clear();
    writeReply(socket, reply, true);
}

void LoopbackHttpServer::respond(ExchangeId exchange, const ServedReply &reply)
{
    // Taking the entry ends the exchange whatever follows, even if the socket is gone or closing
    // and nothing can be written. The local pointer keeps the responder alive until the reply has
    // been handed to the socket.
    const auto pending = take(exchange);
    if (!pending || !pending->socket
        || pending->socket->state() != QAbstractSocket::ConnectedState)
        return;
    writeReply(pending->socket, reply, !pending->isHead);
    // disconnectFromHost() lets the bytes already written go out before it closes, so the reply is
    // not cut short.
    if (pending->closeAfterReply)
        pending->socket->disconnectFromHost();
}

void LoopbackHttpServer::respondAfter(ExchangeId exchange, int delayMs, ServedReply reply)
{
    // Without a delay the reply is written within this call, not on a later turn of the event
    // loop.
    if (delayMs <= 0) {
        respond(exchange, reply);
        return;
    }
    // The timer has the server as its context, so it cannot fire after the server is destroyed. If
    // the client leaves during the delay, respond() finds no entry and does nothing.
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this,
                       [this, exchange, reply = std::move(reply)] { respond(exchange, reply); });
}

void LoopbackHttpServer::drop(ExchangeId exchange)
{
    const auto pending = take(exchange);
    if (pending && pending->socket)
        pending->socket->disconnectFromHost();
}

QByteArray LoopbackHttpServer::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
    }
}

// Must be called for each request, yet connects once per socket: a second connection would only
// repeat the clean-up.
void LoopbackHttpServer::watch(QTcpSocket *socket)
{
    if (m_exchanges->watched.contains(socket))
        return;
    m_exchanges->watched.insert(socket);
    QObject::connect(socket, &QObject::destroyed, this,
                     [this](QObject *gone) { forgetSocket(gone); });
}

// Runs while the socket is being destroyed, so the pointer serves for comparison only. The address
// has to leave the watched set, or a later socket allocated at the same place would pass for
// watched and its end would go unnoticed.
void LoopbackHttpServer::forgetSocket(const QObject *socket)
{
    m_exchanges->watched.remove(socket);
    // One socket can have several open exchanges, so the walk goes on after a match; erase()
    // returns the next valid position.
    for (auto it = m_exchanges->pending.begin(); it != m_exchanges->pending.end();) {
        if (it->second->socketKey == socket)
            it = m_exchanges->pending.erase(it);
        else
            ++it;
    }
}

// Hands ownership of the entry to the caller and removes it from the table; null means the id is
// unknown or its exchange has ended.
std::unique_ptr<LoopbackHttpServer::Pending> LoopbackHttpServer::take(ExchangeId exchange)
{
    const auto it = m_exchanges->pending.find(exchange);
    if (it == m_exchanges->pending.end())
        return nullptr;
    auto pending = std::move(it->second);
    m_exchanges->pending.erase(it);
    return pending;
}

} // namespace yard
