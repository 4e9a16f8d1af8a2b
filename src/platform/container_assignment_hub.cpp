#include "platform/container_assignment_hub.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>

#include <boost/json.hpp>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <qcoro/qcorowebsocket.h>

#include <chrono>
#include <stdexcept>

namespace yard {

namespace {

constexpr auto kHandshakeId = "handshake";

enum MessageType { Invocation = 1, StreamItem = 2, Completion = 3, Ping = 6, Close = 7 };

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

QString fromStd(boost::json::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

boost::json::value textOrNull(const std::optional<QString> &text)
{
    if (!text)
        return nullptr;
    return boost::json::string(text->toStdString());
}

std::optional<QString> argumentText(const boost::json::value &v)
{
    if (v.is_null())
        return std::nullopt;
    if (v.is_string())
        return fromStd(v.get_string());
    return QString::fromStdString(boost::json::serialize(v));
}

bool isLoopback(const QUrl &url)
{
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

Q_LOGGING_CATEGORY(lcHub, "yard.hub")

std::optional<QString> errorText(const boost::json::object &message)
{
    const auto *error = message.if_contains("error");
    if (error && error->is_string())
        return fromStd(error->get_string());
    return std::nullopt;
}

} // namespace

namespace hub_protocol {

HubMessage parseMessage(QByteArrayView frame, bool handshake)
{
    HubMessage out;
    boost::system::error_code parseError;
    const boost::json::value parsed =
        boost::json::parse(boost::json::string_view(frame.data(), std::size_t(frame.size())), parseError);
    if (parseError || !parsed.is_object())
        return out;
    const boost::json::object &message = parsed.get_object();
    if (handshake) {
        // {} or an error; a present error of another kind is an error too.
        const auto *error = message.if_contains("error");
        if (!error || error->is_null()) {
            out.kind = MessageKind::HandshakeDone;
        } else {
            out.kind = MessageKind::HandshakeError;
            out.error = error->is_string() ? fromStd(error->get_string())
                                           : QString::fromStdString(boost::json::serialize(*error));
        }
        return out;
    }
    // From here on, a message of a shape this client does not use is passed
    // over, as the protocol asks of unknown messages.
    out.kind = MessageKind::Other;
    const auto *type = message.if_contains("type");
    if (!type || !type->is_int64())
        return out;
    switch (type->get_int64()) {
    case Invocation: {
        const auto *target = message.if_contains("target");
        if (!target || !target->is_string())
            return out;
        out.target = fromStd(target->get_string());
        if (const auto *args = message.if_contains("arguments"); args && args->is_array()) {
            for (const auto &arg : args->get_array())
                out.arguments << argumentText(arg);
        }
        out.kind = MessageKind::Invocation;
        return out;
    }
    case Completion: {
        const auto *id = message.if_contains("invocationId");
        if (!id || !id->is_string())
            return out;
        out.invocationId = fromStd(id->get_string());
        out.error = errorText(message);
        out.kind = MessageKind::Completion;
        return out;
    }
    case Ping:
        out.kind = MessageKind::Ping;
        return out;
    case Close:
        out.error = errorText(message);
        out.kind = MessageKind::Close;
        return out;
    default:
        return out;
    }
}

Split splitMessages(QByteArray &buffer, QByteArrayView received, qsizetype maxMessageBytes)
{
    Split out;
    qsizetype from = 0;
    while (from < received.size()) {
        const qsizetype end = received.indexOf(kRecordSeparator, from);
        const qsizetype piece = (end < 0 ? received.size() : end) - from;
        if (buffer.size() + piece > maxMessageBytes) {
            buffer.clear();
            out.error = QStringLiteral("The server sent a message longer than %1 bytes.").arg(maxMessageBytes);
            return out;
        }
        buffer.append(received.sliced(from, piece));
        if (end < 0)
            break;
        out.messages << buffer;
        buffer.clear();
        from = end + 1;
    }
    return out;
}

} // namespace hub_protocol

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
    , m_network(new QNetworkAccessManager(this))
{
    m_keepAlive.setInterval(m_settings.keepAliveMs);
    QObject::connect(&m_keepAlive, &QTimer::timeout, this, [this] { send(R"({"type":6})"); });
    m_serverTimeout.setSingleShot(true);
    m_serverTimeout.setInterval(m_settings.serverTimeoutMs);
    QObject::connect(&m_serverTimeout, &QTimer::timeout, this, [this] {
        lost(QStringLiteral("Server timeout elapsed without receiving a message from the server."));
    });
    m_stable.setSingleShot(true);
    m_stable.setInterval(m_settings.stableAfterMs);
    QObject::connect(&m_stable, &QTimer::timeout, this, [this] { m_nextDelay = 0; });
}

ContainerAssignmentHub::~ContainerAssignmentHub()
{
    m_disposed = true;
    failPending(QStringLiteral("The connection was stopped."));
    dropSocket();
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
    m_stable.stop();
    m_handshaken = false;
    m_buffer.clear();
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
    QPointer<ContainerAssignmentHub> self(this);
    const QUrl negotiateUrl = hubUrl(QStringLiteral("/negotiate"));
    const bool plainAllowed = m_settings.allowPlainLoopback && isLoopback(negotiateUrl);
    if (negotiateUrl.scheme() != QLatin1String("https") && !(plainAllowed && negotiateUrl.scheme() == QLatin1String("http")))
        throw std::runtime_error("The hub address must use https");

    const QByteArray bearer = [this] {
        const QString token = m_settings.accessToken ? m_settings.accessToken() : QString();
        return token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8();
    }();

    // Negotiate: which transports the server offers and the connection's token.
    QUrl url = negotiateUrl;
    url.setQuery(QStringLiteral("negotiateVersion=1"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
    request.setRawHeader("X-Requested-With", "XMLHttpRequest");
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", bearer);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->post(request, QByteArray());
    // The reply is read up to its cap and within the deadline; a reply that
    // failed, or would go past either, is aborted at once, so that no more of
    // it is read.
    const qint64 maxBytes = m_settings.maxNegotiateBytes;
    // Shared with the handlers, which may outlive this frame: an abort
    // resumes it inside the reply's own signal.
    auto failure = std::make_shared<QString>();
    auto stop = [reply, failure](QString why) {
        if (!failure->isEmpty())
            return;
        *failure = std::move(why);
        // Also when the reply has an error already (a refused status): it
        // would otherwise read its body to the end.
        reply->abort();
    };
    const auto tooLong = [maxBytes] { return QStringLiteral("The negotiation reply is longer than %1 bytes").arg(maxBytes); };
    // The context of the connections below: once the call ends, only these
    // go; the reply's own (the one that carries an abort to the network
    // layer among them) stay.
    auto *watch = new QObject(reply);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, watch, [reply, stop, maxBytes, tooLong] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status != 200)
            stop(QStringLiteral("Failed to complete negotiation with the server: status %1").arg(status));
        else if (length.isValid() && length.toLongLong() > maxBytes)
            stop(tooLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, watch, [reply, stop, maxBytes, tooLong] {
        if (reply->bytesAvailable() > maxBytes)
            stop(tooLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, watch, [stop, maxBytes, tooLong](qint64 received, qint64) {
        if (received > maxBytes)
            stop(tooLong());
    });
    auto *deadline = new QTimer(watch);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, watch, [stop, ms = m_settings.requestTimeoutMs] {
        stop(QStringLiteral("The negotiation did not complete within %1 ms").arg(ms));
    });
    deadline->start(m_settings.requestTimeoutMs);
    co_await qCoro(reply).waitForFinished();
    deadline->stop();
    QObject::disconnect(reply, nullptr, watch, nullptr);
    watch->deleteLater();
    reply->deleteLater();
    if (!self || m_disposed)
        throw std::runtime_error("The connection was stopped.");
    if (!failure->isEmpty())
        throw std::runtime_error(failure->toStdString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        throw std::runtime_error(QStringLiteral("Failed to complete negotiation with the server: %1 (status %2)")
                                     .arg(reply->errorString())
                                     .arg(status)
                                     .toStdString());
    const QByteArray body = reply->read(maxBytes + 1);
    if (body.size() > maxBytes)
        throw std::runtime_error(QStringLiteral("The negotiation reply is longer than %1 bytes").arg(maxBytes).toStdString());
    boost::system::error_code parseError;
    const boost::json::value negotiated = boost::json::parse(body.toStdString(), parseError);
    if (parseError || !negotiated.is_object())
        throw std::runtime_error("The negotiation reply is not JSON");
    const boost::json::object &offer = negotiated.get_object();
    if (const auto *error = offer.if_contains("error"); error && error->is_string())
        throw std::runtime_error(std::string(error->get_string()));
    bool webSockets = false;
    if (const auto *transports = offer.if_contains("availableTransports"); transports && transports->is_array()) {
        for (const auto &transport : transports->get_array()) {
            if (transport.is_object()) {
                const auto *name = transport.get_object().if_contains("transport");
                webSockets = webSockets || (name && name->is_string() && name->get_string() == "WebSockets");
            }
        }
    }
    if (!webSockets)
        throw std::runtime_error("The server offers no WebSocket transport");
    const auto *idValue = offer.if_contains("connectionId");
    const auto *tokenValue = offer.if_contains("connectionToken");
    const QString connectionId = idValue && idValue->is_string() ? fromStd(idValue->get_string()) : QString();
    const QString connectionToken =
        tokenValue && tokenValue->is_string() ? fromStd(tokenValue->get_string()) : connectionId;

    // The WebSocket, with the bearer token in the upgrade's header.
    QUrl socketUrl = hubUrl(QString());
    socketUrl.setScheme(socketUrl.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    QUrlQuery socketQuery;
    socketQuery.addQueryItem(QStringLiteral("id"), connectionToken);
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
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &ContainerAssignmentHub::onText);
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket)
            lost(socket->closeReason().isEmpty() ? QStringLiteral("WebSocket closed with status code: %1.")
                                                       .arg(int(socket->closeCode()))
                                                 : socket->closeReason());
    });
    // The socket closes on its own when the server breaks the protocol (a
    // frame or message past the cap, a bad frame): the connection is
    // dropped at once, without waiting for the server's part of the close.
    QObject::connect(socket, &QWebSocket::aboutToClose, this, [this, socket] {
        if (socket == m_socket && socket->closeCode() != QWebSocketProtocol::CloseCodeNormal)
            refuse(QStringLiteral("WebSocket closed with status code: %1. %2")
                       .arg(int(socket->closeCode()))
                       .arg(socket->closeReason()));
    });

    // The handshake: the JSON protocol, version 1.
    auto handshake = std::make_shared<Pending>();
    HubAnswer *done = handshake->signal.get();
    m_pending.insert(QLatin1String(kHandshakeId), handshake);
    QTimer handshakeTimeout;
    handshakeTimeout.setSingleShot(true);
    QObject::connect(&handshakeTimeout, &QTimer::timeout, this, [this] {
        if (auto call = m_pending.take(QLatin1String(kHandshakeId)))
            call->finish(false, QStringLiteral("Handshake timed out."));
    });
    handshakeTimeout.start(m_settings.serverTimeoutMs);
    send(R"({"protocol":"json","version":1})");
    if (!handshake->done)
        co_await qCoro(done, &HubAnswer::answered);
    if (!self || m_disposed)
        throw std::runtime_error("The connection was stopped.");
    if (!handshake->ok) {
        if (socket == m_socket)
            dropSocket();
        throw std::runtime_error(handshake->error.toStdString());
    }
    // The answer came, but the connection may have gone again since.
    if (socket != m_socket || !m_handshaken)
        throw std::runtime_error("The connection was lost right after the handshake.");
    m_connectionId = connectionId;
    m_keepAlive.start();
    m_serverTimeout.start();
    m_stable.start();
    Q_EMIT connectionChanged(true);
}

void ContainerAssignmentHub::onText(const QString &text)
{
    m_serverTimeout.start();
    const QByteArray received = text.toUtf8();
    hub_protocol::Split split = hub_protocol::splitMessages(m_buffer, received, m_settings.maxMessageBytes);
    for (const QByteArray &frame : std::as_const(split.messages)) {
        const hub_protocol::HubMessage message = hub_protocol::parseMessage(frame, !m_handshaken);
        if (message.kind == hub_protocol::MessageKind::Invalid) {
            refuse(QStringLiteral("The server sent a message that is not JSON."));
            return;
        }
        if (!m_handshaken) {
            // The first message answers the handshake: {} or an error.
            auto call = m_pending.take(QLatin1String(kHandshakeId));
            m_handshaken = message.kind == hub_protocol::MessageKind::HandshakeDone;
            if (call)
                call->finish(m_handshaken, message.error ? QStringLiteral("Server returned handshake error: ") + *message.error
                                                         : QString());
            if (!m_handshaken)
                return;
            continue;
        }
        handleMessage(message);
        if (!m_socket)
            return;
    }
    if (!split.error.isEmpty())
        refuse(split.error);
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
    qCWarning(lcHub).noquote() << "Disconnecting from the container-assignment hub:" << why;
    lost(why);
}

void ContainerAssignmentHub::lost(const QString &error)
{
    const bool wasConnected = m_handshaken;
    dropSocket();
    failPending(error);
    if (!wasConnected)
        return; // a start under way fails on its own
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
    while (m_nextDelay < m_settings.reconnectDelaysMs.size()) {
        const int delay = m_settings.reconnectDelaysMs.at(m_nextDelay++);
        co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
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
    message["type"] = int(Invocation);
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
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();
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
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();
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
