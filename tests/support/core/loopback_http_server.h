#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <unordered_map>

class QTcpSocket;

namespace yard {

// One HTTP request as a loopback server received it.
struct ServedRequest
{
    QByteArray method;                    // "GET", "POST", ...
    QString path;                         // decoded path without the query: "/Auth/Login"
    QByteArray rawPath;                   // the path as sent, still percent-encoded
    QUrlQuery query;
    QByteArray rawQuery;                  // the query as sent, still percent-encoded, without "?"
    QMap<QByteArray, QByteArray> headers; // names lower-cased; repeated headers joined by ", "
    QByteArray body;

    // Case-insensitive; empty when the header was not sent.
    QByteArray header(const QByteArray &name) const;
};

// One answer. The body goes out as is, with a Content-Length.
struct ServedReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json"; // no Content-Type header when empty
    QList<QPair<QByteArray, QByteArray>> headers; // further headers, written in order
};

// A small HTTP/1.1 server for loopback peers (the fake back end of the tests
// and the stand-in back end). Every request is handed to the handler with an
// exchange id; the handler answers at once, later, or never, through that id.
// Writing a reply is the one place where bytes go onto the wire.
//
// An exchange ends when it is answered or dropped, when its client goes away,
// or when the server is destroyed; answering an exchange that has ended does
// nothing.
//
// Deliberately without Q_OBJECT: the source is compiled into both the test
// support and the stand-in library, and a test links both.
class LoopbackHttpServer : public QAbstractHttpServer
{
public:
    using ExchangeId = quint64;
    using Handler = std::function<void(ExchangeId exchange, const ServedRequest &request)>;

    explicit LoopbackHttpServer(Handler handler, QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on address:port (port 0 picks a free one). False when it cannot;
    // errorString() says why.
    bool listenOn(const QHostAddress &address, quint16 port);
    // The same over TLS with `tls` (its certificate and private key): a
    // connection is read only after its handshake; baseUrl() says https.
    bool listenOn(const QHostAddress &address, quint16 port, const QSslConfiguration &tls);
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // "http://<address>:<port>" (https when listening with TLS)
    QUrl baseUrl() const;

    void respond(ExchangeId exchange, const ServedReply &reply);
    // Answers after delayMs on the event loop; the answer is dropped with the server.
    void respondAfter(ExchangeId exchange, int delayMs, ServedReply reply);
    // Closes the connection without an answer.
    void drop(ExchangeId exchange);
    // Exchanges received and not yet ended.
    int pendingCount() const;

    static QByteArray reasonPhrase(int status);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Pending;
    // The exchanges received and not yet ended, and the sockets whose end we
    // follow: kept out of this header, which every peer's includer reads.
    struct Exchanges;

    bool listenWith(QTcpServer *server, const QHostAddress &address, quint16 port, bool tls);
    void watch(QTcpSocket *socket);
    void forgetSocket(const QObject *socket);
    std::unique_ptr<Pending> take(ExchangeId exchange);

    Handler m_handler;
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_error;
    ExchangeId m_nextExchange = 1;
    std::unique_ptr<Exchanges> m_exchanges;
};

} // namespace yard

// The metatype's functions are instantiated once, in loopback_http_server.cpp,
// rather than in every file that includes this header.
QT_DECL_METATYPE_EXTERN_TAGGED(yard::ServedRequest, yard_ServedRequest, )
