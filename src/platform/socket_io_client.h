#pragma once

#include "platform/live_link.h"
#include "platform/socket_io_protocol.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <deque>
#include <functional>
#include <optional>

class QThread;
class QThreadPool;

namespace yard {

class SocketIoTransport;

// A Socket.IO client (protocol 5 over Engine.IO 4) for one namespace of one
// server: the engine handshake, the server's pings answered and watched,
// the namespace connect with an auth object that can be replaced before
// the next attempt, events both ways with acknowledgements, and
// reconnection with growing delays while the connection is wanted.
//
// Transports: "websocket" first; when the server refuses the WebSocket
// before its handshake, the same attempt goes on over HTTP long-polling.
// Only https (wss) addresses, certificates checked; plain http to a
// loopback host only when `allowPlainLoopback` is set. The auth object
// travels only in the namespace connect packet, never in an address, and
// is never recorded.
//
// What a server can make it hold is bounded: a WebSocket message or a
// polling reply over `maxPayloadBytes` cuts the connection (and it is
// tried again later), as does a malformed packet; packets waiting to be
// sent and acknowledgements waiting for an answer are limited in number;
// the ping interval and time-out a server announces are taken up to
// `pingCeilingMs` each, so a server that goes quiet is left within minutes
// whatever it announced. Binary packets are passed over on both
// transports, the connection kept.
//
// The transport's input and output run on a thread of the client's own
// (SocketIoTransport): a long message is read and turned into text there.
// Received messages are handled a slice at a time, one slice per turn of
// the event loop, so that a burst never holds the owner's thread for long;
// a long message's JSON is read on a worker thread, in its turn.
//
// Reconnection follows the live-link rules (platform/live_link.h): delays
// growing from `reconnectionDelayMs` to `reconnectionDelayMaxMs`, spread a
// little, and starting again from the first only once a connection stayed
// up for `stableAfterMs`, also when it was the server that ended it.
// Failures (a refused address, handshake or message) are recorded once per
// outage, not once per attempt: an outage ends with a connection that
// stayed up for `stableAfterMs`.
//
// Every handler runs on the owner's thread. After `dispose`, or once the
// handlers are removed, nothing more is called.
class SocketIoClient : public QObject
{
    Q_OBJECT
public:
    using Args = boost::json::array;
    // Answers an event that asked for an acknowledgement; does nothing
    // when none was asked for.
    using Reply = std::function<void(Args)>;
    // The handler owns the arguments: a long one (a snapshot) can be moved
    // on rather than copied.
    using EventHandler = std::function<void(Args args, const Reply &reply)>;
    // The server's acknowledgement, or absent when the connection was lost
    // before it came.
    using AckCallback = std::function<void(std::optional<Args>)>;
    // One line of the connection's log: what happened and a detail (a
    // reason, a transport, a delay). Never carries the auth object; server
    // texts pass through as they came.
    using Record = std::function<void(const QString &event, const QString &detail, bool isWarning)>;

    // The worker that reads the long messages of every channel (their JSON
    // here, their records in the channel's owner): one thread, kept while
    // the application runs, so that what reading a message takes from the
    // heap is given back to the heap the next one draws from. (Each thread
    // of the global pool would keep a heap of its own, each as large as a
    // snapshot read there once.) The application object owns it; without
    // one this is the global pool.
    static QThreadPool *readerPool();

    struct Settings
    {
        // The server's origin (https://host[:port]).
        QUrl url;
        QString path = QStringLiteral("/socket.io/");
        QString nsp = QStringLiteral("/");
        QStringList transports{QStringLiteral("websocket"), QStringLiteral("polling")};
        bool reconnection = true;
        int reconnectionDelayMs = 2000;
        int reconnectionDelayMaxMs = 10000;
        // From the start of an attempt to the namespace's answer.
        int connectTimeoutMs = 20000;
        // The longest WebSocket message or polling reply taken.
        qsizetype maxPayloadBytes = 1000000;
        // A connection that stays up this long starts the reconnection
        // delays afresh (and ends the outage) when it is lost.
        int stableAfterMs = 30000;
        // The longest ping interval, and the longest ping time-out, taken
        // from the server's handshake.
        int pingCeilingMs = 60000;
        int maxBufferedPackets = 100;
        int maxPendingAcks = 100;
        bool allowPlainLoopback = false;
        Record record;
    };

    explicit SocketIoClient(Settings settings, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // The auth object of the next namespace connect (the current one is
    // not changed).
    void setAuth(boost::json::object auth);
    void clearAuth() { m_auth.clear(); }

    // Starts connecting, and keeps the connection up from then on, until
    // `disconnectFromServer` or `dispose`. Does nothing while active.
    void connectToServer();
    // Leaves the namespace, closes the transport and stops reconnecting.
    void disconnectFromServer();
    // Removes every handler and disconnects, for good.
    void dispose();

    void onConnect(std::function<void()> handler) { m_onConnect = std::move(handler); }
    void onDisconnect(std::function<void(QString reason)> handler) { m_onDisconnect = std::move(handler); }
    void onConnectError(std::function<void(QString message)> handler) { m_onConnectError = std::move(handler); }
    void onError(std::function<void(QString message)> handler) { m_onError = std::move(handler); }
    void on(const QString &event, EventHandler handler) { m_handlers.insert(event, std::move(handler)); }
    void removeAllHandlers();

    // Sends an event with its arguments; while not yet connected it waits
    // for the connection (within `maxBufferedPackets`). False when it was
    // dropped (disposed, not active, or too many waiting).
    bool emitEvent(const QString &event, Args args = {}, AckCallback ack = {});

    bool isDisposed() const { return m_disposed; }
    // Connected to the namespace.
    bool isConnected() const { return m_connected; }
    // Connected, connecting or waiting to reconnect.
    bool isActive() const { return m_active; }
    // "websocket", "polling", or empty without a transport.
    QString transport() const;
    // Attempts made since the last successful connect.
    int reconnectAttempts() const { return m_attemptsSinceConnect; }
    // Inside a disconnect, connect-error or error handler: whether the same
    // failure was already reported in this outage (and so was not recorded
    // again).
    bool isRepeatedFailure() const { return m_repeatedFailure; }

private:
    enum class Transport { None, WebSocket, Polling };

    void openAttempt();
    // The transport's thread, started on first use, and stopped (waiting
    // for it) at dispose and destruction.
    SocketIoTransport &io();
    void stopIo();
    void openWebSocket();
    void webSocketGone(quint64 generation, bool tooLarge);
    void openPolling();
    void poll();
    void flushWrites();
    void sendEngine(const QByteArray &packet, bool flush = false);
    void sendPacket(const socket_io::Packet &packet);
    // Takes received engine packets into the queue.
    void received(quint64 generation, const QList<QByteArray> &packets);
    void handleLater();
    // Handles queued packets, oldest first, up to a slice of them.
    void handleReceived();
    // Handles every queued packet now (up to one being read on a worker).
    void handleAllReceived();
    void parseAside(QByteArray text);
    void handleEngine(QByteArrayView text);
    void handlePacket(std::optional<socket_io::Packet> packet, const QString &error);
    void handleEvent(socket_io::Packet packet);
    // Ends the current transport; reports the loss (a disconnect when the
    // namespace was connected, else a connect error) and, while active,
    // schedules the next attempt.
    void lost(const QString &reason);
    void teardown();
    void scheduleReconnect();
    void failPendingAcks();
    void record(const QString &event, const QString &detail = {}, bool isWarning = false);
    // Records a failure the first time it comes in an outage; sets
    // `m_repeatedFailure` for the handlers told next.
    void recordFailure(const QString &event, const QString &detail);
    QUrl engineUrl(Transport transport) const;
    bool canTry(Transport transport) const;

    Settings m_settings;
    boost::json::object m_auth;
    bool m_disposed = false;
    bool m_active = false;
    bool m_connected = false;
    bool m_engineOpen = false;
    Transport m_transport = Transport::None;
    // Bumped whenever a transport ends, so that late signals of an old one
    // are ignored.
    quint64 m_generation = 0;
    QString m_sid;
    qint64 m_serverMaxPayload = 1000000;

    QThread *m_ioThread = nullptr;
    // Lives on m_ioThread; reached by queued calls only.
    SocketIoTransport *m_io = nullptr;
    bool m_pollOut = false;
    bool m_writeOut = false;
    QList<QByteArray> m_writeQueue;
    // Packets emitted before the namespace connected.
    QList<QByteArray> m_buffer;

    qint64 m_nextAckId = 0;
    QHash<qint64, AckCallback> m_pendingAcks;

    QTimer m_pingWatch;
    QTimer m_connectTimeout;
    QTimer m_reconnectTimer;
    live_link::Backoff m_backoff;
    int m_attemptsSinceConnect = 0;
    // Failures recorded in this outage.
    QSet<QString> m_reported;
    bool m_repeatedFailure = false;

    // Engine packets received and not handled yet, oldest first.
    std::deque<QByteArray> m_received;
    bool m_handlingPosted = false;
    // A long message being read on a worker; the queue waits for it.
    bool m_parsingAside = false;
    // Polling: the next request goes out once what came is handled.
    bool m_pollWhenHandled = false;

    std::function<void()> m_onConnect;
    std::function<void(QString)> m_onDisconnect;
    std::function<void(QString)> m_onConnectError;
    std::function<void(QString)> m_onError;
    QHash<QString, EventHandler> m_handlers;
};

} // namespace yard
