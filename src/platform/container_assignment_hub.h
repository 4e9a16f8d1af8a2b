#pragma once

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

// The JSON hub protocol as the client reads it: pure functions, without a
// connection, so that whatever a server sends can be tried on them alone.
namespace hub_protocol {

inline constexpr char kRecordSeparator = '\x1e';

enum class MessageKind {
    Invalid,        // not a JSON object, or not a message this client knows the shape of
    HandshakeDone,  // the answer to the handshake: {} (or without an error)
    HandshakeError, // the handshake was refused; `error` says why
    Invocation,     // a call of the server: `target` and `arguments`
    Completion,     // the end of one of our invocations: `invocationId`, maybe `error`
    Ping,
    Close,          // the server closes; maybe `error`
    Other,          // a known kind that needs no answer (stream items and the like)
};

struct HubMessage
{
    MessageKind kind = MessageKind::Invalid;
    QString target;
    // Each argument as text: a JSON text as itself, null as none, any
    // other value as its JSON encoding.
    QList<std::optional<QString>> arguments;
    QString invocationId;
    std::optional<QString> error;
};

// Reads one message, its separator already removed. `handshake`: the first
// message of a connection, which answers the handshake.
HubMessage parseMessage(QByteArrayView frame, bool handshake);

// Takes received text into `buffer` and splits off every complete message.
// A message (complete or still growing in the buffer) longer than
// `maxMessageBytes` is an error: the buffer is then emptied and `error`
// says why; messages before it are still returned.
struct Split
{
    QList<QByteArray> messages;
    QString error;
};
Split splitMessages(QByteArray &buffer, QByteArrayView received, qsizetype maxMessageBytes);

// Reads an HTTP/1.1 reply as its bytes arrive: the status line and the
// headers, then the body by its length, in chunks, or up to the end of the
// connection. More than `maxBytes` in all (head and body) is an error, as is
// anything that is not such a reply; interim 1xx replies are passed over.
class ReplyReader
{
public:
    enum class State {
        Head,   // the status line and headers are still arriving
        Body,   // the head was read; `status()` holds
        Done,   // the whole reply was read
        Failed, // `error()` says why
    };

    explicit ReplyReader(qint64 maxBytes);

    // Takes the next bytes and returns the state after them. Bytes past the
    // end of the reply are not looked at.
    State feed(QByteArrayView bytes);
    // The peer closed the connection: the end of a body without a length,
    // an error anywhere else.
    State closed();

    State state() const { return m_state; }
    // The status of the final reply; 0 until its head was read.
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    const QString &error() const { return m_error; }

private:
    enum class Framing { Length, Chunked, UntilClose };
    enum class ChunkPart { Size, Data, DataEnd, Trailer };

    State fail(QString why);
    void readHead(const QByteArray &head);
    void readBody();

    qint64 m_maxBytes;
    qint64 m_seen = 0;
    State m_state = State::Head;
    QByteArray m_pending;
    int m_status = 0;
    Framing m_framing = Framing::UntilClose;
    ChunkPart m_chunkPart = ChunkPart::Size;
    qint64 m_remaining = 0; // of a body with a length, or of the current chunk
    QByteArray m_body;
    QString m_error;
};

} // namespace hub_protocol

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
