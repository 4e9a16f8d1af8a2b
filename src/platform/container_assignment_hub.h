#pragma once

#include "platform/hub_protocol.h"
#include "platform/live_link.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <boost/json/object.hpp>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace yard {

// The live channel of container assignments: a client of the back end's
// hub at "<api>/hubs/container-assignment", speaking the JSON hub protocol
// over a WebSocket (negotiate, handshake, messages ended by 0x1E,
// invocations with ids and completions, pings). It joins the group of one
// yard, passes every "ContainerAssignmentUpdated" event on, reconnects after
// a lost connection with its listed delays (spread a little, by the
// live-link rules it shares with the placement channel) and joins again.
// Every step is recorded through `record`. Nothing fails to the owner: a
// channel that does not work leaves the owner with manual reloads.
//
// The access token travels only in the Authorization header (negotiate and
// upgrade), never in an address. Only https/wss; plain http/ws to a loopback
// address only when `allowPlainLoopback` is set (tests).
class ContainerAssignmentHub : public QObject
{
    Q_OBJECT
public:
    using Record = std::function<void(const QString &event, const boost::json::object &details, bool isError,
                                      std::optional<QDateTime> startedAt)>;
    using OnUpdated = std::function<void(QList<std::optional<QString>> arguments)>;

    static constexpr auto kHubPath = "/hubs/container-assignment";
    static constexpr auto kUpdatedEvent = "ContainerAssignmentUpdated";

    struct Settings
    {
        QUrl apiBaseUrl;
        // Asked each time a token is needed; empty when none is stored.
        std::function<QString()> accessToken;
        Record record;
        // Before the first to the last attempt after a lost connection, each
        // spread a little (see live_link::kJitter); none after the last.
        QList<int> reconnectDelaysMs{0, 2000, 10000, 30000};
        int requestTimeoutMs = 2000;
        // Silence from the server after which the connection counts as lost.
        int serverTimeoutMs = 30000;
        int keepAliveMs = 15000;
        // The longest message (and WebSocket frame) taken from the server;
        // a server that sends more is disconnected.
        qsizetype maxMessageBytes = 1024 * 1024;
        // The longest negotiate reply read (head and body); the negotiate
        // call as a whole, connecting included, ends after `requestTimeoutMs`.
        // It runs over a connection of its own, cut the moment the call
        // fails, so that nothing more is read from a server that goes on.
        qint64 maxNegotiateBytes = 64 * 1024;
        // A connection that stays up this long starts the reconnect delays
        // afresh when it is lost; one lost sooner goes on with the next
        // delay, so the immediate retry is made only once.
        int stableAfterMs = 60000;
        bool allowPlainLoopback = false;
        // The present moment a step's record starts at, and the pause before
        // a reconnection: the owner's clock, or the system's without one.
        std::function<QDateTime()> now;
        std::function<QCoro::Task<void>(int ms)> pause;
    };

    explicit ContainerAssignmentHub(Settings settings, QObject *parent = nullptr);
    ~ContainerAssignmentHub() override;

    // Starts the connection and joins the yard's group; completes when both
    // ended or connecting failed. Never fails.
    QCoro::Task<void> connect(OnUpdated onUpdated, QString yardLocation);
    // Invokes "JoinYardGroup" with the stored yard and records the outcome.
    QCoro::Task<void> joinYardGroup();
    // Stops the connection for good; later events are not passed on.
    QCoro::Task<void> dispose();

    bool isDisposed() const { return m_disposed; }
    bool isConnected() const;
    QString connectionId() const { return m_connectionId; }

    // Invokes a hub method and waits for its completion; throws the
    // server's error, or a failure of the connection.
    QCoro::Task<void> invoke(QString target, QList<QString> arguments);

Q_SIGNALS:
    // The connection came up (again) or went down.
    void connectionChanged(bool connected);

private:
    struct Pending;
    QCoro::Task<void> start();
    QCoro::Task<hub_protocol::Negotiated> negotiate(QUrl url, QByteArray bearer);
    QCoro::Task<QWebSocket *> openSocket(QString token, QByteArray bearer);
    void watchSocket(QWebSocket *socket);
    QCoro::Task<void> handshake(QWebSocket *socket);
    QDateTime now() const;
    QCoro::Task<void> reconnect(QString error);
    void record(const QString &event, boost::json::object details, bool isError = false,
                std::optional<QDateTime> startedAt = std::nullopt);
    void onText(const QString &text);
    // Handles received messages, oldest first, until about `budget` bytes of
    // them were handled; what is left waits for the next turn of the event
    // loop.
    void handleReceived(qsizetype budget);
    void handleLater();
    void handleMessage(const hub_protocol::HubMessage &message);
    void lost(const QString &error);
    void failPending(const QString &error);
    void send(const QByteArray &json);
    void refuse(const QString &why);
    QUrl hubUrl(const QString &path) const;
    void dropSocket();
    void stopNegotiation();

    Settings m_settings;
    OnUpdated m_onUpdated;
    std::optional<QString> m_yardLocation;
    bool m_disposed = false;
    bool m_stopping = false;
    bool m_reconnecting = false;
    // The negotiate call under way, if one is.
    QPointer<QObject> m_negotiation;
    QPointer<QWebSocket> m_socket;
    QString m_connectionId;
    QByteArray m_buffer;
    // Messages received and not handled yet, oldest first: a burst is
    // handled a slice per turn of the event loop, so that whatever else the
    // loop has to do gets its turn in between.
    std::deque<QByteArray> m_received;
    // Why the connection is refused once the messages before it are handled;
    // nothing more is taken from the server meanwhile.
    QString m_refusal;
    bool m_handlingPosted = false;
    bool m_handshaken = false;
    quint64 m_nextInvocation = 0;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
    QTimer m_keepAlive;
    QTimer m_serverTimeout;
    // The reconnect delays, spread a little; back to the first once a
    // connection stayed up for `stableAfterMs`.
    live_link::Backoff m_backoff;
};

} // namespace yard
