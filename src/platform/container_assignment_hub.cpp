#include "platform/container_assignment_hub.h"

#include <QHostAddress>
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

constexpr char kSeparator = '\x1e';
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
        m_socket->sendTextMessage(QString::fromUtf8(json + kSeparator));
}

void ContainerAssignmentHub::dropSocket()
{
    m_keepAlive.stop();
    m_serverTimeout.stop();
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
    request.setTransferTimeout(m_settings.requestTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->post(request, QByteArray());
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    if (!self || m_disposed)
        throw std::runtime_error("The connection was stopped.");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        throw std::runtime_error(QStringLiteral("Failed to complete negotiation with the server: %1 (status %2)")
                                     .arg(reply->errorString())
                                     .arg(status)
                                     .toStdString());
    boost::system::error_code parseError;
    const boost::json::value negotiated = boost::json::parse(reply->readAll().toStdString(), parseError);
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
    m_connectionId = connectionId;
    m_keepAlive.start();
    m_serverTimeout.start();
    Q_EMIT connectionChanged(true);
}

void ContainerAssignmentHub::onText(const QString &text)
{
    m_serverTimeout.start();
    m_buffer += text.toUtf8();
    qsizetype end;
    while ((end = m_buffer.indexOf(kSeparator)) >= 0) {
        const QByteArray frame = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        boost::system::error_code parseError;
        const boost::json::value message = boost::json::parse(frame.toStdString(), parseError);
        if (parseError || !message.is_object()) {
            lost(QStringLiteral("The server sent a message that is not JSON."));
            return;
        }
        if (!m_handshaken) {
            // The first message answers the handshake: {} or an error.
            auto call = m_pending.take(QLatin1String(kHandshakeId));
            const auto *error = message.get_object().if_contains("error");
            m_handshaken = !error || error->is_null();
            if (call)
                call->finish(m_handshaken, error && error->is_string()
                                               ? QStringLiteral("Server returned handshake error: ") + fromStd(error->get_string())
                                               : QString());
            if (!m_handshaken)
                return;
            continue;
        }
        handleMessage(message.get_object());
        if (!m_socket)
            return;
    }
}

void ContainerAssignmentHub::handleMessage(const boost::json::object &message)
{
    const auto *type = message.if_contains("type");
    if (!type || !type->is_int64())
        return;
    switch (type->get_int64()) {
    case Invocation: {
        const auto *target = message.if_contains("target");
        if (!target || !target->is_string() || target->get_string() != kUpdatedEvent)
            return;
        QList<std::optional<QString>> arguments;
        if (const auto *args = message.if_contains("arguments"); args && args->is_array()) {
            for (const auto &arg : args->get_array())
                arguments << argumentText(arg);
        }
        // The owner's reload runs on its own; a disposed hub passes nothing.
        if (!m_disposed && m_onUpdated)
            m_onUpdated(arguments);
        return;
    }
    case Completion: {
        const auto *id = message.if_contains("invocationId");
        if (!id || !id->is_string())
            return;
        auto call = m_pending.take(fromStd(id->get_string()));
        if (!call)
            return;
        const auto *error = message.if_contains("error");
        if (error && error->is_string())
            call->finish(false, fromStd(error->get_string()));
        else
            call->finish(true, QString());
        return;
    }
    case Close: {
        const auto *error = message.if_contains("error");
        lost(error && error->is_string() ? QStringLiteral("Server returned an error on close: ") + fromStd(error->get_string())
                                         : QStringLiteral("The server closed the connection."));
        return;
    }
    default:
        return; // pings and stream items need no answer
    }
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
    for (int delay : std::as_const(m_settings.reconnectDelaysMs)) {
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
