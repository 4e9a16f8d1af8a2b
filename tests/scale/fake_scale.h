#pragma once

// Loopback peers standing in for the yard's truck scales: a weight
// indicator's command port (TCP, one ASCII line per connection) and its
// status page, and a PLC gateway (HTTP). Ports are ephemeral.

#include "loopback_http_server.h"

#include "utils/json_values.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace yard::test {

// The indicator's command port. Records every connection's bytes and answers
// as told: a reply (in one or several pieces, then the connection closes),
// nothing (the connection stays open), a close at once, or a late reply.
class FakeCommandPort
{
public:
    enum class Mode { Reply, Silent, CloseAtOnce, ReplyAfter, Flood };

    Mode mode = Mode::Reply;
    QList<QByteArray> replyPieces{"OK"}; // sent one event-loop turn apart
    int replyDelayMs = 0;                // ReplyAfter: wait this long after the line arrived
    bool closeAfterReply = true;

    FakeCommandPort()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    // Every connection's received bytes, in order of connection.
    const QList<QByteArray> &received() const { return m_received; }
    int connections() const { return int(m_received.size()); }
    // Connections the peer still holds open.
    int openConnections() const
    {
        int n = 0;
        for (const auto &socket : m_sockets)
            n += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return n;
    }
    // Closes the listener: later connections are refused.
    void refuse() { m_server.close(); }
    // Mode::Flood: bytes handed to the network so far.
    qint64 flooded() const { return m_flooded; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            const int index = int(m_received.size());
            m_received.append(QByteArray());
            m_sockets.append(socket);
            if (mode == Mode::CloseAtOnce) {
                socket->disconnectFromHost();
                continue;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, index] {
                m_received[index] += socket->readAll();
                if (!m_received[index].endsWith("\r\n") || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                answer(socket);
            });
        }
    }

    void answer(QTcpSocket *socket)
    {
        if (mode == Mode::Silent)
            return;
        if (mode == Mode::Flood) {
            // Bytes without end, as fast as the client takes them.
            const QPointer<QTcpSocket> guard(socket);
            const QByteArray block(64 * 1024, 'A');
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, guard, block] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < block.size())
                    m_flooded += guard->write(block);
            });
            m_flooded += socket->write(block);
            return;
        }
        const QPointer<QTcpSocket> guard(socket);
        const int delay = mode == Mode::ReplyAfter ? replyDelayMs : 0;
        QTimer::singleShot(delay, socket, [this, guard] { sendPiece(guard, 0); });
    }

    void sendPiece(QPointer<QTcpSocket> socket, int piece)
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (piece < replyPieces.size()) {
            socket->write(replyPieces[piece]);
            socket->flush();
            QTimer::singleShot(5, socket, [this, socket, piece] { sendPiece(socket, piece + 1); });
            return;
        }
        if (closeAfterReply)
            socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QByteArray> m_received;
    QList<QPointer<QTcpSocket>> m_sockets;
    qint64 m_flooded = 0;
};

// A weight indicator's status page that turns hostile on request: it answers
// each read with a whole reply, or with headers and then one byte at every
// tick (never finishing within any deadline), or with a flood of bytes. Raw
// TCP, so that nothing between it and the client smooths what it sends.
class HostileScalePage
{
public:
    enum class Mode { Reply, Trickle, Flood };

    Mode mode = Mode::Reply;
    QString value = QStringLiteral("0|0|0|0|30000|2200|27800|kg|Net|S1|C1|0|x");
    int trickleMs = 20;

    HostileScalePage()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    m_pending.remove(socket);
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray &seen = m_pending[socket];
                    seen += socket->readAll();
                    if (!seen.contains("\r\n\r\n") || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    ++m_requests;
                    answer(socket);
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    int requests() const { return m_requests; }
    // Bytes sent to clients so far, over all connections.
    qint64 bytesSent() const { return m_sent; }

private:
    void answer(QTcpSocket *socket)
    {
        const QPointer<QTcpSocket> guard(socket);
        if (mode == Mode::Reply) {
            const QByteArray body = "{\"value\":\"" + value.toUtf8() + "\"}";
            write(guard, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
            return;
        }
        // No length: the body runs until the connection closes.
        write(guard, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{");
        if (mode == Mode::Trickle) {
            auto *timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [this, guard] { write(guard, " "); });
            timer->start(trickleMs);
            return;
        }
        // Flood: refill whenever the client has taken what was sent.
        const QByteArray block(64 * 1024, ' ');
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, guard, block] {
            if (guard && guard->bytesToWrite() < block.size())
                write(guard, block);
        });
        write(guard, block);
    }

    void write(const QPointer<QTcpSocket> &socket, const QByteArray &bytes)
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        m_sent += socket->write(bytes);
    }

    QHash<QTcpSocket *, QByteArray> m_pending;
    int m_requests = 0;
    qint64 m_sent = 0;
    QTcpServer m_server; // last: its sockets go first, while the rest is whole
};

// A port whose connection attempts never complete: the listener's queue is
// full and it accepts nothing, so further handshakes go unanswered.
class UnansweredPort
{
public:
    UnansweredPort()
    {
        m_server.setListenBacklogSize(0);
        m_server.listen(QHostAddress::LocalHost, 0);
        m_server.pauseAccepting();
        m_filler.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    QTcpSocket m_filler;
};

// A weight indicator's status page, or a PLC gateway: answers
// "/get_var.cgi" with {"value": <fields>} and "/command" with {"ok": true},
// records every request, and can answer with a status, garbage or never.
class FakeScalePage
{
public:
    enum class Mode { Reply, Never, Status, Body };

    Mode mode = Mode::Reply;
    QString value = QStringLiteral("0|0|0|0|30000|2200|27800|kg|Net|S1|C1|0|x");
    int status = 200;
    QByteArray body;                // Mode::Body: sent as is with status 200
    QByteArray commandReply = R"({"ok":true})";

    FakeScalePage()
        : m_server([this](LoopbackHttpServer::ExchangeId exchange, const ServedRequest &request) {
            m_requests.append(request);
            handle(exchange, request);
        })
    {
        m_server.listenOn(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.port(); }
    QUrl baseUrl() const { return m_server.baseUrl(); }
    const QList<ServedRequest> &requests() const { return m_requests; }
    int pending() const { return m_server.pendingCount(); }
    LoopbackHttpServer &server() { return m_server; }

private:
    void handle(LoopbackHttpServer::ExchangeId exchange, const ServedRequest &request)
    {
        if (mode == Mode::Never)
            return;
        ServedReply reply;
        if (mode == Mode::Status) {
            reply.status = status;
            reply.body = R"({"value":"1|2|3|4|5|6|7|kg|Net|S|C|0|x"})";
        } else if (mode == Mode::Body) {
            reply.body = body;
        } else if (request.path == QLatin1String("/command")) {
            reply.body = commandReply;
        } else {
            json::object o;
            o["value"] = json::toStd(value);
            reply.body = json::serialize(o);
        }
        m_server.respond(exchange, reply);
    }

    LoopbackHttpServer m_server;
    QList<ServedRequest> m_requests;
};

} // namespace yard::test
