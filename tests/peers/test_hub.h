#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace yard::test {

// A loopback hub speaking the JSON hub protocol on one port: POST
// ".../negotiate" answers the transports and a connection token over plain
// HTTP, and a GET upgrade becomes a WebSocket on which it takes the
// handshake, answers invocations with completions (JoinYardGroup puts the
// connection into the yard's group) and sends events to every connection.
// Everything a client sent is recorded.
class TestHub : public QObject
{
    Q_OBJECT
public:
    explicit TestHub(QObject *parent = nullptr);
    ~TestHub() override;

    bool listen();
    QUrl baseUrl() const; // http://127.0.0.1:<port>, the API base
    quint16 port() const;

    // The raw request heads (request line and headers) of every negotiate
    // and every upgrade, in order.
    QList<QByteArray> negotiateHeads;
    QList<QByteArray> upgradeHeads;
    // Every hub message a client sent after its handshake, as JSON text.
    QList<QByteArray> messages;
    // The yard group each JoinYardGroup asked for, in order.
    QStringList joinedGroups;

    // When set, JoinYardGroup is answered with this error.
    QString joinError;
    // Negotiations answered 503 before the next one succeeds (-1: all).
    int refuseNegotiations = 0;
    // Negotiations held without an answer until releaseNegotiations().
    bool holdNegotiations = false;
    void releaseNegotiations();

    // Hostile behaviours, for the client's limits. Each streams its bytes as
    // fast as the client takes them (never more than 1 MB waiting to be
    // sent), up to `hostileLimit`; `hostileBytes` counts what went out.
    enum class Negotiate {
        Answer,            // the offer, with its length
        Chunked,           // after a 100 Continue, the offer in chunks (with an extension and a trailer)
        UntilClose,        // the offer without a length, ended by closing the connection
        MoreAfterward,     // the offer with its length, then 64 KB more in the same write, the connection kept
        EndlessBody,       // 200 and a chunked body that does not end
        FailedEndlessBody, // 500 and a chunked body that does not end
        Trickle,           // 200 and one byte of the body every 20 ms
    };
    Q_ENUM(Negotiate)
    Negotiate negotiateMode = Negotiate::Answer;
    enum class Handshake {
        Answer, // {} to a JSON handshake of version 1
        Silent, // takes the handshake and says nothing, the connection left open
    };
    Q_ENUM(Handshake)
    Handshake handshakeMode = Handshake::Answer;
    enum class AfterHandshake {
        Serve,       // the hub as it should be
        Close,       // closes the connection once the client joined its group
        HugeFrame,   // one text frame announcing `hostileLimit` bytes
        Unseparated, // text frames of 60000 bytes, none holding a separator
        InvalidUtf8, // text frames of pings, each with a byte that is not UTF-8
        Flood,       // "ContainerAssignmentUpdated" 10,000 times a second, one frame each
    };
    Q_ENUM(AfterHandshake)
    AfterHandshake afterHandshake = AfterHandshake::Serve;
    // How many more connections (or negotiations) behave so; -1: all.
    int hostileTimes = -1;
    qint64 hostileLimit = qint64(256) * 1024 * 1024;
    qint64 hostileBytes = 0;
    // The events a flood sent.
    qint64 floodedEvents = 0;

    // Sends "ContainerAssignmentUpdated" with the arguments (a JSON array
    // text) to every open connection.
    void sendEvent(const QByteArray &argumentsJson, const QByteArray &target = "ContainerAssignmentUpdated");
    // Writes `bytes` as they are, in one write, to the connection under
    // every open WebSocket that took its handshake: frames made with
    // serverFrame(), for bursts and for framings a QWebSocket does not send.
    void writeRaw(const QByteArray &bytes);
    // A frame as a server sends it (not masked): the start of a text message
    // or, with `continuation`, the next part of one; `final` ends the message.
    static QByteArray serverFrame(const QByteArray &payload, bool final = true, bool continuation = false);
    // Cuts every open connection without a close message.
    void dropConnections();
    int openConnections() const;

Q_SIGNALS:
    void negotiated();
    void messageReceived(const QByteArray &message);
    void connectionClosed();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answerNegotiate(QTcpSocket *socket);
    void onSocket(QWebSocket *socket);
    void onText(QWebSocket *socket, const QString &text);
    bool takeHostileTurn();
    void misbehaveAfterHandshake(QWebSocket *socket);
    // The TCP connection a WebSocket of the hub runs on.
    QTcpSocket *connectionUnder(QWebSocket *socket) const;
    // Writes `head`, then chunks from `next` while the peer reads them.
    void pump(QTcpSocket *socket, const QByteArray &head, std::function<QByteArray()> next);

    QTcpServer m_server;
    QWebSocketServer *m_ws = nullptr;
    QList<QPointer<QWebSocket>> m_sockets;
    QList<QPointer<QTcpSocket>> m_heldNegotiations;
    QList<QPointer<QTcpSocket>> m_upgraded;
    QList<QWebSocket *> m_handshaken;
    int m_nextConnection = 0;
};

} // namespace yard::test
