#include "platform/container_assignment_hub.h"

#include "platform/tls_trust.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <boost/json.hpp>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <qcoro/qcorowebsocket.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

namespace yard {

namespace {

constexpr auto kHandshakeId = "handshake";
// What the WebSocket takes from the system on one turn of the event loop
// (more only while a longer frame arrives), and about what is handled on one
// turn: a server that sends faster than its messages are handled is read a
// slice at a time, with the loop's other work in between, and waits in its
// own buffers.
constexpr qint64 kSocketReadChunk = 8 * 1024;
constexpr qsizetype kSliceBytes = kSocketReadChunk;
// The longest head of a frame: two bytes, a length of eight, a mask of four.
constexpr qint64 kLongestFrameHead = 14;
// What the WebSocket may hold of the upgrade's reply: a header line has to
// fit whole.
constexpr qint64 kUpgradeReadBuffer = 64 * 1024;

// A task that nobody waits for; whatever escapes it is dropped here, since
// every step records its own failures.
QCoro::Task<void> detached(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

void detach(QCoro::Task<void> task)
{
    (void)detached(std::move(task));
}

boost::json::value textOrNull(const std::optional<QString> &text)
{
    if (!text)
        return nullptr;
    return boost::json::string(text->toStdString());
}

Q_LOGGING_CATEGORY(lcHub, "yard.hub")

} // namespace

// One call waiting for its answer: the handshake or an invocation. The
// signal object is renamed when the answer came; waiters await that.
namespace {

// Tells a waiting call that its answer came. A public signal of our own: an
// await on one of Qt's private signals binds the signal's private tag to a
// null reference.
class HubAnswer : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};

// The negotiate call, over a connection of its own (TLS for https, with the
// process's trust and its certificate checks): the reply is read a little at
// a time, up to its cap and within its deadline, and the connection is cut
// the moment the call fails or ends, so that nothing more is read from a
// server that goes on sending. `finished` comes once, from the event loop.
class Negotiation : public QObject
{
    Q_OBJECT
public:
    Negotiation(const QUrl &url, const QByteArray &bearer, qint64 maxBytes, int timeoutMs)
        : m_reader(maxBytes)
    {
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        const bool tls = url.scheme() == QLatin1String("https");
        const int port = url.port(tls ? 443 : 80);
        if (port != (tls ? 443 : 80))
            host += ':' + QByteArray::number(port);
        m_request = "POST " + target + " HTTP/1.1\r\nHost: " + host
                    + "\r\nContent-Type: text/plain;charset=UTF-8\r\nX-Requested-With: XMLHttpRequest\r\n";
        if (!bearer.isEmpty())
            m_request += "Authorization: " + bearer + "\r\n";
        m_request += "Content-Length: 0\r\nConnection: close\r\n\r\n";

        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, this, [this, timeoutMs] {
            finish(QStringLiteral("The negotiation did not complete within %1 ms").arg(timeoutMs));
        });
        m_deadline.start(timeoutMs);

        QAbstractSocket *socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
        m_socket = socket;
        // What the socket takes from the system between two reads: a server
        // that sends without end waits in its own buffers, not in ours.
        socket->setReadBufferSize(kReadChunk);
        QObject::connect(socket, &QIODevice::readyRead, this, &Negotiation::onReadyRead);
        QObject::connect(socket, &QAbstractSocket::disconnected, this, &Negotiation::onClosed);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A close is read to its end first.
            if (error != QAbstractSocket::RemoteHostClosedError)
                finish(QStringLiteral("Failed to complete negotiation with the server: %1").arg(m_socket->errorString()));
        });
        if (tls) {
            auto *secure = static_cast<QSslSocket *>(socket);
            QObject::connect(secure, &QSslSocket::encrypted, this, [this] { m_socket->write(m_request); });
            secure->connectToHostEncrypted(url.host(), quint16(port));
        } else {
            QObject::connect(socket, &QAbstractSocket::connected, this, [this] { m_socket->write(m_request); });
            socket->connectToHost(url.host(), quint16(port));
        }
    }

    bool isDone() const { return m_done; }
    // Empty when the call succeeded.
    const QString &failure() const { return m_failure; }
    const QByteArray &body() const { return m_reader.body(); }

    // Ends the call now with `why`.
    void stop(const QString &why) { finish(why); }

Q_SIGNALS:
    void finished();

private:
    static constexpr qint64 kReadChunk = 16 * 1024;

    void onReadyRead()
    {
        while (!m_done) {
            const QByteArray chunk = m_socket->read(kReadChunk);
            if (chunk.isEmpty())
                return;
            if (m_reader.feed(chunk) == hub_protocol::ReplyReader::State::Failed) {
                finish(QStringLiteral("Failed to complete negotiation with the server: ") + m_reader.error());
                return;
            }
            checkStatus();
        }
    }

    void onClosed()
    {
        onReadyRead();
        if (m_done)
            return;
        if (m_reader.closed() == hub_protocol::ReplyReader::State::Failed)
            finish(QStringLiteral("Failed to complete negotiation with the server: ") + m_reader.error());
        else
            checkStatus();
    }

    // A refused call ends as soon as its status is known, without its body.
    void checkStatus()
    {
        using State = hub_protocol::ReplyReader::State;
        const State state = m_reader.state();
        if (state == State::Head)
            return;
        if (m_reader.status() != 200)
            finish(QStringLiteral("Failed to complete negotiation with the server: status %1").arg(m_reader.status()));
        else if (state == State::Done)
            finish(QString());
    }

    void finish(const QString &failure)
    {
        if (m_done)
            return;
        m_done = true;
        m_failure = failure;
        m_deadline.stop();
        m_socket->disconnect(this);
        // At once: the socket reads nothing more.
        m_socket->abort();
        QMetaObject::invokeMethod(this, &Negotiation::finished, Qt::QueuedConnection);
    }

    hub_protocol::ReplyReader m_reader;
    QByteArray m_request;
    QAbstractSocket *m_socket = nullptr;
    QTimer m_deadline;
    bool m_done = false;
    QString m_failure;
};

} // namespace

struct ContainerAssignmentHub::Pending
{
    std::unique_ptr<HubAnswer> signal = std::make_unique<HubAnswer>();
    bool done = false;
    bool ok = false;
    QString error;

    void finish(bool success, QString why)
    {
        if (done)
            return;
        done = true;
        ok = success;
        error = std::move(why);
        Q_EMIT signal->answered();
    }
};

ContainerAssignmentHub::ContainerAssignmentHub(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_backoff(live_link::Backoff::steps(m_settings.reconnectDelaysMs, m_settings.stableAfterMs))
{
    m_keepAlive.setInterval(m_settings.keepAliveMs);
    QObject::connect(&m_keepAlive, &QTimer::timeout, this, [this] { send(R"({"type":6})"); });
    m_serverTimeout.setSingleShot(true);
    m_serverTimeout.setInterval(m_settings.serverTimeoutMs);
    QObject::connect(&m_serverTimeout, &QTimer::timeout, this, [this] {
        lost(QStringLiteral("Server timeout elapsed without receiving a message from the server."));
    });
}

ContainerAssignmentHub::~ContainerAssignmentHub()
{
    m_disposed = true;
    stopNegotiation();
    failPending(QStringLiteral("The connection was stopped."));
    dropSocket();
}

void ContainerAssignmentHub::stopNegotiation()
{
    // Its coroutine resumes from the event loop and finds the hub disposed.
    if (auto *call = static_cast<Negotiation *>(m_negotiation.data()))
        call->stop(QStringLiteral("The connection was stopped."));
}

bool ContainerAssignmentHub::isConnected() const
{
    return m_socket && m_handshaken;
}

void ContainerAssignmentHub::record(const QString &event, boost::json::object details, bool isError,
                                    std::optional<QDateTime> startedAt)
{
    if (m_settings.record)
        m_settings.record(event, details, isError, startedAt);
}

QDateTime ContainerAssignmentHub::now() const
{
    return m_settings.now ? m_settings.now() : QDateTime::currentDateTimeUtc();
}

QUrl ContainerAssignmentHub::hubUrl(const QString &suffix) const
{
    QUrl url = m_settings.apiBaseUrl;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1String(kHubPath) + suffix);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

void ContainerAssignmentHub::send(const QByteArray &json)
{
    if (m_socket)
        m_socket->sendTextMessage(QString::fromUtf8(json + hub_protocol::kRecordSeparator));
}

void ContainerAssignmentHub::dropSocket()
{
    m_keepAlive.stop();
    m_serverTimeout.stop();
    m_handshaken = false;
    m_buffer.clear();
    m_received.clear();
    m_refusal.clear();
    if (m_socket) {
        QWebSocket *socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void ContainerAssignmentHub::failPending(const QString &error)
{
    const auto pending = m_pending;
    m_pending.clear();
    for (const auto &call : pending)
        call->finish(false, error);
}

QCoro::Task<void> ContainerAssignmentHub::start()
{
    const QUrl negotiateUrl = hubUrl(QStringLiteral("/negotiate"));
    if (!live_link::refusedAddress(negotiateUrl, m_settings.allowPlainLoopback).isEmpty())
        throw std::runtime_error("The hub address must use https");

    const QByteArray bearer = [this] {
        const QString token = m_settings.accessToken ? m_settings.accessToken() : QString();
        return token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8();
    }();
    // The header is written as it stands: a line break would end it.
    if (std::any_of(bearer.begin(), bearer.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }))
        throw std::runtime_error("The access token cannot be sent in a header");

    // An https hub trusts what the tls/caFile setting names, read on a
    // worker: the first connection waits for it.
    if (negotiateUrl.scheme() == QLatin1String("https") && !tls_trust::isTrusted()) {
        QPointer<ContainerAssignmentHub> self(this);
        auto trusting = tls_trust::trusted();
        co_await std::move(trusting);
        if (!self || m_disposed)
            throw std::runtime_error("The connection was stopped.");
    }

    const hub_protocol::Negotiated negotiated = co_await negotiate(negotiateUrl, bearer);
    QWebSocket *socket = co_await openSocket(negotiated.connectionToken, bearer);
    watchSocket(socket);
    co_await handshake(socket);
    m_connectionId = negotiated.connectionId;
    m_keepAlive.start();
    m_serverTimeout.start();
    m_backoff.connected();
    Q_EMIT connectionChanged(true);
}

// Negotiate: which transports the server offers and the connection's token.
QCoro::Task<hub_protocol::Negotiated> ContainerAssignmentHub::negotiate(QUrl url, QByteArray bearer)
{
    QPointer<ContainerAssignmentHub> self(this);
    url.setQuery(QStringLiteral("negotiateVersion=1"));
    auto *call = new Negotiation(url, bearer, m_settings.maxNegotiateBytes, m_settings.requestTimeoutMs);
    // Released once the call ended, also when this coroutine never resumes;
    // never at once, since it resumes inside the call's own signal.
    const auto release = qScopeGuard([call] { call->deleteLater(); });
    m_negotiation = call;
    if (!call->isDone())
        co_await qCoro(call, &Negotiation::finished);
    if (!self || m_disposed)
        throw std::runtime_error("The connection was stopped.");
    if (!call->failure().isEmpty())
        throw std::runtime_error(call->failure().toStdString());
    co_return hub_protocol::readNegotiation(call->body());
}

// The WebSocket, with the bearer token in the upgrade's header.
QCoro::Task<QWebSocket *> ContainerAssignmentHub::openSocket(QString token, QByteArray bearer)
{
    QPointer<ContainerAssignmentHub> self(this);
    QUrl socketUrl = hubUrl(QString());
    socketUrl.setScheme(socketUrl.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    QUrlQuery socketQuery;
    socketQuery.addQueryItem(QStringLiteral("id"), token);
    socketUrl.setQuery(socketQuery);
    QNetworkRequest upgrade(socketUrl);
    if (!bearer.isEmpty())
        upgrade.setRawHeader("Authorization", bearer);

    dropSocket();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A frame or message past the cap is refused by its announced length,
    // before it is read; the socket then closes.
    socket->setMaxAllowedIncomingFrameSize(quint64(m_settings.maxMessageBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(m_settings.maxMessageBytes));
    socket->setReadBufferSize(kUpgradeReadBuffer);
    m_socket = socket;
    const bool opened = co_await qCoro(socket).open(upgrade, std::chrono::milliseconds(m_settings.requestTimeoutMs));
    if (!self || m_disposed)
        throw std::runtime_error("The connection was stopped.");
    if (!opened || socket != m_socket) {
        const QString why = socket->errorString();
        if (socket == m_socket)
            dropSocket();
        throw std::runtime_error(("Failed to open the WebSocket: " + why).toStdString());
    }
    co_return socket;
}

// What the open socket tells: its messages, its read buffer's size, its close.
void ContainerAssignmentHub::watchSocket(QWebSocket *socket)
{
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &ContainerAssignmentHub::onText);
    // The WebSocket takes a frame only once the whole of it is in its read
    // buffer; a frame longer than the buffer fills it and waits. So, seen on
    // the connection underneath once the WebSocket took every whole frame:
    // a full buffer doubles, up to the longest frame taken, and goes back to
    // a slice once what waits is less than one.
    const qint64 longestFrame = qint64(m_settings.maxMessageBytes) + kLongestFrameHead;
    if (auto *transport = socket->findChild<QAbstractSocket *>(QString(), Qt::FindDirectChildrenOnly)) {
        QObject::connect(transport, &QIODevice::readyRead, this, [socket, transport, longestFrame] {
            const qint64 waiting = transport->bytesAvailable();
            const qint64 size = socket->readBufferSize();
            if (waiting >= size && size < longestFrame)
                socket->setReadBufferSize(qMin(size * 2, longestFrame));
            else if (waiting < kSocketReadChunk && size != kSocketReadChunk)
                socket->setReadBufferSize(kSocketReadChunk);
        });
        // Only while it holds less: a full buffer is read again only once
        // the WebSocket takes from it.
        if (transport->bytesAvailable() < kSocketReadChunk)
            socket->setReadBufferSize(kSocketReadChunk);
    } else {
        socket->setReadBufferSize(longestFrame);
    }
    // What the server sent before it closed is handled first, in order.
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket)
            handleReceived(std::numeric_limits<qsizetype>::max());
        if (socket == m_socket)
            lost(socket->closeReason().isEmpty() ? QStringLiteral("WebSocket closed with status code: %1.")
                                                       .arg(int(socket->closeCode()))
                                                 : socket->closeReason());
    });
    // The socket closes on its own when the server breaks the protocol (a
    // frame or message past the cap, a bad frame): the connection is
    // dropped at once, without waiting for the server's part of the close.
    QObject::connect(socket, &QWebSocket::aboutToClose, this, [this, socket] {
        if (socket != m_socket || socket->closeCode() == QWebSocketProtocol::CloseCodeNormal)
            return;
        handleReceived(std::numeric_limits<qsizetype>::max());
        if (socket == m_socket)
            refuse(QStringLiteral("WebSocket closed with status code: %1. %2")
                       .arg(int(socket->closeCode()))
                       .arg(socket->closeReason()));
    });
}

// The handshake: the JSON protocol, version 1.
QCoro::Task<void> ContainerAssignmentHub::handshake(QWebSocket *socket)
{
    QPointer<ContainerAssignmentHub> self(this);
    auto answer = std::make_shared<Pending>();
    HubAnswer *done = answer->signal.get();
    m_pending.insert(QLatin1String(kHandshakeId), answer);
    QTimer handshakeTimeout;
    handshakeTimeout.setSingleShot(true);
    QObject::connect(&handshakeTimeout, &QTimer::timeout, this, [this] {
        if (auto call = m_pending.take(QLatin1String(kHandshakeId)))
            call->finish(false, QStringLiteral("Handshake timed out."));
    });
    handshakeTimeout.start(m_settings.serverTimeoutMs);
    send(R"({"protocol":"json","version":1})");
    if (!answer->done)
        co_await qCoro(done, &HubAnswer::answered);
    if (!self || m_disposed)
        throw std::runtime_error("The connection was stopped.");
    if (!answer->ok) {
        if (socket == m_socket)
            dropSocket();
        throw std::runtime_error(answer->error.toStdString());
    }
    // The answer came, but the connection may have gone again since.
    if (socket != m_socket || !m_handshaken)
        throw std::runtime_error("The connection was lost right after the handshake.");
}

void ContainerAssignmentHub::onText(const QString &text)
{
    m_serverTimeout.start();
    if (!m_refusal.isEmpty())
        return; // the connection ends once what came before is handled
    hub_protocol::Split split = hub_protocol::splitMessages(m_buffer, text.toUtf8(), m_settings.maxMessageBytes);
    for (QByteArray &message : split.messages)
        m_received.push_back(std::move(message));
    m_refusal = split.error;
    if (!m_received.empty() || !m_refusal.isEmpty())
        handleLater();
}

void ContainerAssignmentHub::handleLater()
{
    // A posted call rather than a zero timer: posted events are handled on
    // every turn of the loop, where a timer may wait for as long as a socket
    // stays readable.
    if (m_handlingPosted)
        return;
    m_handlingPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_handlingPosted = false;
            handleReceived(kSliceBytes);
        },
        Qt::QueuedConnection);
}

void ContainerAssignmentHub::handleReceived(qsizetype budget)
{
    QPointer<ContainerAssignmentHub> self(this);
    const QWebSocket *socket = m_socket;
    qsizetype handled = 0;
    while (!m_received.empty() && handled < budget) {
        const QByteArray text = std::move(m_received.front());
        m_received.pop_front();
        handled += text.size() + 1;
        const hub_protocol::HubMessage message = hub_protocol::parseMessage(text, !m_handshaken);
        if (message.kind == hub_protocol::MessageKind::Invalid) {
            refuse(QStringLiteral("The server sent a message that is not JSON."));
            return;
        }
        if (!m_handshaken) {
            // The first message answers the handshake: {} or an error.
            auto call = m_pending.take(QLatin1String(kHandshakeId));
            m_handshaken = message.kind == hub_protocol::MessageKind::HandshakeDone;
            if (!m_handshaken) {
                m_received.clear();
                m_refusal.clear();
            }
            if (call)
                call->finish(m_handshaken, message.error ? QStringLiteral("Server returned handshake error: ") + *message.error
                                                         : QString());
        } else {
            handleMessage(message);
        }
        // Whoever was told may have stopped the connection, or this hub.
        if (!self || !m_socket || m_socket != socket || !m_handshaken)
            return;
    }
    if (!m_received.empty()) {
        handleLater();
        return;
    }
    if (!m_refusal.isEmpty())
        refuse(std::exchange(m_refusal, QString()));
}

void ContainerAssignmentHub::handleMessage(const hub_protocol::HubMessage &message)
{
    using hub_protocol::MessageKind;
    switch (message.kind) {
    case MessageKind::Invocation:
        if (message.target != QLatin1String(kUpdatedEvent))
            return;
        // The owner's reload runs on its own; a disposed hub passes nothing.
        if (!m_disposed && m_onUpdated)
            m_onUpdated(message.arguments);
        return;
    case MessageKind::Completion:
        if (auto call = m_pending.take(message.invocationId))
            call->finish(!message.error, message.error.value_or(QString()));
        return;
    case MessageKind::Close:
        lost(message.error ? QStringLiteral("Server returned an error on close: ") + *message.error
                           : QStringLiteral("The server closed the connection."));
        return;
    default:
        return; // pings and stream items need no answer
    }
}

void ContainerAssignmentHub::refuse(const QString &why)
{
    // The reason may quote the server (a close reason): it reaches the log
    // through `record`, whose owner scrubs it, not through this line.
    qCWarning(lcHub).noquote() << "Disconnecting from the container-assignment hub";
    lost(why);
}

void ContainerAssignmentHub::lost(const QString &error)
{
    const bool wasConnected = m_handshaken;
    dropSocket();
    failPending(error);
    if (!wasConnected)
        return; // a start under way fails on its own
    m_backoff.lost();
    Q_EMIT connectionChanged(false);
    if (m_disposed || m_stopping)
        return;
    detach(reconnect(error));
}

QCoro::Task<void> ContainerAssignmentHub::reconnect(QString error)
{
    QPointer<ContainerAssignmentHub> self(this);
    if (m_reconnecting)
        co_return;
    m_reconnecting = true;
    boost::json::object reconnecting;
    reconnecting["yardLocation"] = textOrNull(m_yardLocation);
    reconnecting["error"] = textOrNull(error);
    record(QStringLiteral("Reconnecting"), reconnecting, true);
    QString lastError = error;
    // The delays go on from where the last reconnection left them, unless
    // the connection it made stayed up for a while: a server that drops
    // every connection at once is tried less and less often, then given up.
    while (const std::optional<int> delay = m_backoff.next()) {
        // A pause of none is still a turn of the event loop: a reconnection
        // never starts inside the handler of the lost connection.
        if (*delay > 0 && m_settings.pause)
            co_await m_settings.pause(*delay);
        else
            co_await QCoro::sleepFor(std::chrono::milliseconds(*delay));
        if (!self || m_disposed)
            co_return;
        try {
            co_await start();
            if (!self)
                co_return;
            m_reconnecting = false;
            boost::json::object reconnected;
            reconnected["connectionId"] = textOrNull(m_connectionId.isEmpty() ? std::nullopt
                                                                              : std::optional<QString>(m_connectionId));
            record(QStringLiteral("Reconnected"), reconnected);
            detach(joinYardGroup());
            co_return;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            lastError = QString::fromUtf8(e.what());
        }
    }
    m_reconnecting = false;
    boost::json::object closed;
    closed["error"] = textOrNull(lastError);
    record(QStringLiteral("Disconnected"), closed, true);
}

QCoro::Task<void> ContainerAssignmentHub::invoke(QString target, QList<QString> arguments)
{
    QPointer<ContainerAssignmentHub> self(this);
    if (!isConnected())
        throw std::runtime_error("Cannot send data if the connection is not in the 'Connected' State.");
    const QString id = QString::number(m_nextInvocation++);
    boost::json::object message;
    message["type"] = int(hub_protocol::MessageType::Invocation);
    message["invocationId"] = id.toStdString();
    message["target"] = target.toStdString();
    boost::json::array args;
    for (const QString &arg : arguments)
        args.emplace_back(arg.toStdString());
    message["arguments"] = std::move(args);
    auto call = std::make_shared<Pending>();
    HubAnswer *done = call->signal.get();
    m_pending.insert(id, call);
    send(QByteArray::fromStdString(boost::json::serialize(message)));
    if (!call->done)
        co_await qCoro(done, &HubAnswer::answered);
    if (!call->ok)
        throw std::runtime_error(call->error.toStdString());
}

QCoro::Task<void> ContainerAssignmentHub::connect(OnUpdated onUpdated, QString yardLocation)
{
    QPointer<ContainerAssignmentHub> self(this);
    m_yardLocation = yardLocation;
    m_onUpdated = std::move(onUpdated);
    const QDateTime startedAt = now();
    try {
        co_await start();
        if (!self)
            co_return;
    } catch (const std::exception &e) {
        if (!self || m_disposed)
            co_return; // closed during the start: nothing more is recorded
        boost::json::object failed;
        failed["yardLocation"] = textOrNull(m_yardLocation);
        failed["error"] = e.what();
        failed["note"] = "Continuing without live updates.";
        record(QStringLiteral("Connect failed"), failed, true, startedAt);
        co_return;
    }
    if (m_disposed) {
        m_stopping = true;
        dropSocket();
        co_return;
    }
    boost::json::object connected;
    connected["connectionId"] = textOrNull(m_connectionId.isEmpty() ? std::nullopt : std::optional<QString>(m_connectionId));
    connected["yardLocation"] = textOrNull(m_yardLocation);
    record(QStringLiteral("Connected"), connected, false, startedAt);
    co_await joinYardGroup();
}

QCoro::Task<void> ContainerAssignmentHub::joinYardGroup()
{
    if (!m_yardLocation || m_disposed)
        co_return;
    QPointer<ContainerAssignmentHub> self(this);
    const QString yard = *m_yardLocation;
    const QDateTime startedAt = now();
    boost::json::object details;
    details["yardLocation"] = yard.toStdString();
    try {
        co_await invoke(QStringLiteral("JoinYardGroup"), {yard});
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        details["error"] = e.what();
        record(QStringLiteral("JoinYardGroup failed"), details, true, startedAt);
        co_return;
    }
    if (!self)
        co_return;
    record(QStringLiteral("JoinYardGroup"), details, false, startedAt);
}

QCoro::Task<void> ContainerAssignmentHub::dispose()
{
    m_disposed = true;
    m_stopping = true;
    stopNegotiation();
    const bool hadConnection = m_socket != nullptr;
    if (m_socket && m_handshaken) {
        // A close message first, so that the server ends the connection cleanly.
        send(R"({"type":7})");
        m_socket->disconnect(this);
        m_socket->close();
    }
    dropSocket();
    failPending(QStringLiteral("The connection was stopped."));
    if (hadConnection) {
        boost::json::object details;
        details["error"] = nullptr;
        record(QStringLiteral("Disconnected"), details, false);
    }
    co_return;
}

} // namespace yard

#include "container_assignment_hub.moc"
