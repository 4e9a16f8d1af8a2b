#include "platform/socket_io_client.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>

#include <boost/json.hpp>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcSocketIo, "yard.socketio")

using socket_io::EngineType;
using socket_io::Packet;
using socket_io::PacketType;

QString socketIoText(boost::json::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The text of a connect error's data: its "message" when it has one.
QString connectErrorText(const std::optional<boost::json::value> &data)
{
    if (data && data->is_object()) {
        if (const auto *message = data->get_object().if_contains("message"); message && message->is_string())
            return socketIoText(message->get_string());
    }
    if (data && data->is_string())
        return socketIoText(data->get_string());
    return QStringLiteral("the server refused the connection");
}

} // namespace

SocketIoClient::SocketIoClient(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_backoff(m_settings.reconnectionDelayMs, m_settings.reconnectionDelayMaxMs)
{
    m_pingWatch.setSingleShot(true);
    m_connectTimeout.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    QObject::connect(&m_pingWatch, &QTimer::timeout, this, [this] { lost(QStringLiteral("ping timeout")); });
    QObject::connect(&m_connectTimeout, &QTimer::timeout, this, [this] { lost(QStringLiteral("timeout")); });
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (m_active && !m_disposed)
            openAttempt();
    });
}

SocketIoClient::~SocketIoClient()
{
    removeAllHandlers();
    m_active = false;
    teardown();
}

void SocketIoClient::setAuth(boost::json::object auth)
{
    m_auth = std::move(auth);
}

void SocketIoClient::removeAllHandlers()
{
    m_onConnect = nullptr;
    m_onDisconnect = nullptr;
    m_onConnectError = nullptr;
    m_onError = nullptr;
    m_handlers.clear();
}

QString SocketIoClient::transport() const
{
    switch (m_transport) {
    case Transport::WebSocket:
        return QStringLiteral("websocket");
    case Transport::Polling:
        return QStringLiteral("polling");
    case Transport::None:
        break;
    }
    return {};
}

void SocketIoClient::record(const QString &event, const QString &detail, bool isWarning)
{
    if (m_settings.record) {
        m_settings.record(event, detail, isWarning);
        return;
    }
    if (isWarning)
        qCWarning(lcSocketIo).noquote() << m_settings.nsp << event << detail;
    else
        qCInfo(lcSocketIo).noquote() << m_settings.nsp << event << detail;
}

bool SocketIoClient::canTry(Transport transport) const
{
    return m_settings.transports.contains(transport == Transport::WebSocket ? QStringLiteral("websocket")
                                                                            : QStringLiteral("polling"));
}

QUrl SocketIoClient::engineUrl(Transport transport) const
{
    QUrl url = m_settings.url;
    url.setPath(m_settings.path);
    url.setFragment({});
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    if (transport == Transport::WebSocket) {
        query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
        url.setScheme(url.scheme().toLower() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    } else {
        query.addQueryItem(QStringLiteral("transport"), QStringLiteral("polling"));
        if (!m_sid.isEmpty())
            query.addQueryItem(QStringLiteral("sid"), m_sid);
    }
    url.setQuery(query);
    return url;
}

void SocketIoClient::connectToServer()
{
    if (m_disposed || m_active)
        return;
    const QString refused = live_link::refusedAddress(m_settings.url, m_settings.allowPlainLoopback);
    if (!refused.isEmpty()) {
        record(QStringLiteral("Address refused"), refused, true);
        if (m_onConnectError)
            m_onConnectError(refused);
        return;
    }
    m_active = true;
    m_backoff.reset();
    openAttempt();
}

void SocketIoClient::openAttempt()
{
    teardown();
    m_connectTimeout.start(m_settings.connectTimeoutMs);
    if (canTry(Transport::WebSocket))
        openWebSocket();
    else if (canTry(Transport::Polling))
        openPolling();
    else
        lost(QStringLiteral("no transport to use"));
}

void SocketIoClient::openWebSocket()
{
    m_transport = Transport::WebSocket;
    const quint64 generation = m_generation;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(quint64(m_settings.maxPayloadBytes));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(m_settings.maxPayloadBytes));
    QWebSocket *socket = m_socket;
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, generation](const QString &text) {
        if (generation == m_generation)
            handleEngine(text.toUtf8());
    });
    const auto gone = [this, generation, socket] {
        if (generation != m_generation)
            return;
        if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
            record(QStringLiteral("Socket error"), QStringLiteral("a message over the size limit"), true);
            if (m_onError)
                m_onError(QStringLiteral("a message over the size limit"));
            lost(QStringLiteral("message too large"));
            return;
        }
        if (!m_engineOpen && canTry(Transport::Polling)) {
            // The WebSocket was refused before the engine opened: this
            // attempt goes on over long-polling.
            record(QStringLiteral("WebSocket refused"), QStringLiteral("long-polling"), true);
            ++m_generation;
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            m_socket = nullptr;
            openPolling();
            return;
        }
        lost(QStringLiteral("transport close"));
    };
    QObject::connect(socket, &QWebSocket::disconnected, this, gone);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, gone);
    record(QStringLiteral("Connecting"), QStringLiteral("websocket"));
    socket->open(QNetworkRequest(engineUrl(Transport::WebSocket)));
}

void SocketIoClient::openPolling()
{
    m_transport = Transport::Polling;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    record(QStringLiteral("Connecting"), QStringLiteral("polling"));
    poll();
}

void SocketIoClient::poll()
{
    QNetworkRequest request(engineUrl(Transport::Polling));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_network->get(request);
    m_pollReply = reply;
    const quint64 generation = m_generation;
    const qsizetype limit = m_settings.maxPayloadBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, generation, limit](qint64 received, qint64 total) {
        if (generation != m_generation || (received <= limit && total <= limit))
            return;
        record(QStringLiteral("Socket error"), QStringLiteral("a polling reply over the size limit"), true);
        if (m_onError)
            m_onError(QStringLiteral("a polling reply over the size limit"));
        reply->setProperty("yardTooLarge", true);
        lost(QStringLiteral("message too large"));
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        if (generation != m_generation || reply->property("yardTooLarge").toBool())
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            lost(QStringLiteral("xhr poll error"));
            return;
        }
        const QByteArray payload = reply->readAll();
        for (QByteArrayView packet : socket_io::splitPayload(payload)) {
            handleEngine(packet);
            if (generation != m_generation)
                return;
        }
        poll();
    });
}

void SocketIoClient::sendEngine(const QByteArray &packet)
{
    if (m_transport == Transport::WebSocket && m_socket) {
        m_socket->sendTextMessage(QString::fromUtf8(packet));
    } else if (m_transport == Transport::Polling) {
        m_writeQueue << packet;
        flushWrites();
    }
}

void SocketIoClient::flushWrites()
{
    if (m_writeReply || m_writeQueue.isEmpty() || !m_network)
        return;
    QByteArray body;
    while (!m_writeQueue.isEmpty()) {
        if (!body.isEmpty()) {
            if (body.size() + m_writeQueue.first().size() + 1 > m_serverMaxPayload)
                break;
            body.append(socket_io::kRecordSeparator);
        }
        body.append(m_writeQueue.takeFirst());
    }
    QNetworkRequest request(engineUrl(Transport::Polling));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->post(request, body);
    m_writeReply = reply;
    const quint64 generation = m_generation;
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        if (generation != m_generation)
            return;
        m_writeReply = nullptr;
        if (reply->error() != QNetworkReply::NoError
            || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            lost(QStringLiteral("xhr post error"));
            return;
        }
        flushWrites();
    });
}

void SocketIoClient::sendPacket(const Packet &packet)
{
    sendEngine(socket_io::encodeEnginePacket(EngineType::Message, socket_io::encodePacket(packet)));
}

void SocketIoClient::handleEngine(QByteArrayView text)
{
    const auto packet = socket_io::parseEnginePacket(text);
    if (!packet) {
        lost(QStringLiteral("parse error"));
        return;
    }
    switch (packet->type) {
    case EngineType::Open: {
        const auto handshake = socket_io::parseHandshake(packet->data);
        if (m_engineOpen || !handshake) {
            lost(QStringLiteral("parse error"));
            return;
        }
        m_engineOpen = true;
        m_sid = handshake->sid;
        m_serverMaxPayload = std::max<qint64>(1024, handshake->maxPayload);
        m_pingWatch.setInterval(handshake->pingIntervalMs + handshake->pingTimeoutMs);
        m_pingWatch.start();
        Packet connect;
        connect.type = PacketType::Connect;
        connect.nsp = m_settings.nsp;
        if (!m_auth.empty())
            connect.data = boost::json::value(m_auth);
        sendPacket(connect);
        return;
    }
    case EngineType::Ping:
        m_pingWatch.start();
        sendEngine(socket_io::encodeEnginePacket(EngineType::Pong));
        return;
    case EngineType::Close:
        lost(QStringLiteral("transport close"));
        return;
    case EngineType::Message:
        if (!m_engineOpen) {
            lost(QStringLiteral("parse error"));
            return;
        }
        handlePacket(packet->data);
        return;
    case EngineType::Pong:
    case EngineType::Upgrade:
    case EngineType::Noop:
        return;
    }
}

void SocketIoClient::handlePacket(QByteArrayView text)
{
    QString error;
    const auto packet = socket_io::parsePacket(text, &error);
    if (!packet) {
        record(QStringLiteral("Socket error"), error, true);
        if (m_onError)
            m_onError(error);
        lost(QStringLiteral("parse error"));
        return;
    }
    if (packet->nsp != m_settings.nsp)
        return;
    switch (packet->type) {
    case PacketType::Connect: {
        if (m_connected)
            return;
        m_connected = true;
        m_connectTimeout.stop();
        m_backoff.reset();
        record(QStringLiteral("Connected"), transport());
        QPointer<SocketIoClient> self(this);
        const quint64 generation = m_generation;
        if (m_onConnect)
            m_onConnect();
        if (!self || generation != m_generation || !m_connected)
            return;
        const QList<QByteArray> waiting = std::exchange(m_buffer, {});
        for (const QByteArray &message : waiting)
            sendEngine(message);
        return;
    }
    case PacketType::ConnectError: {
        const QString message = connectErrorText(packet->data);
        lost(message);
        return;
    }
    case PacketType::Disconnect:
        lost(QStringLiteral("io server disconnect"));
        return;
    case PacketType::Event:
        handleEvent(*packet);
        return;
    case PacketType::Ack: {
        if (!packet->id)
            return;
        const AckCallback callback = m_pendingAcks.take(*packet->id);
        if (callback) {
            Args args;
            if (packet->data && packet->data->is_array())
                args = packet->data->get_array();
            callback(std::move(args));
        }
        return;
    }
    case PacketType::BinaryEvent:
    case PacketType::BinaryAck:
        // Binary attachments are not read; the packet is passed over.
        record(QStringLiteral("Socket error"), QStringLiteral("a binary packet was passed over"), true);
        return;
    }
}

void SocketIoClient::handleEvent(const Packet &packet)
{
    if (!m_connected || !packet.data || !packet.data->is_array() || packet.data->get_array().empty()
        || !packet.data->get_array().front().is_string()) {
        record(QStringLiteral("Socket error"), QStringLiteral("an event without a name was passed over"), true);
        return;
    }
    const auto &array = packet.data->get_array();
    const QString name = socketIoText(array.front().get_string());
    const auto handler = m_handlers.constFind(name);
    Reply reply;
    if (packet.id) {
        QPointer<SocketIoClient> self(this);
        const quint64 generation = m_generation;
        const qint64 id = *packet.id;
        auto answered = std::make_shared<bool>(false);
        reply = [self, generation, id, answered](Args args) {
            if (!self || *answered || generation != self->m_generation || !self->m_connected)
                return;
            *answered = true;
            Packet ack;
            ack.type = PacketType::Ack;
            ack.nsp = self->m_settings.nsp;
            ack.id = id;
            ack.data = boost::json::value(std::move(args));
            self->sendPacket(ack);
        };
    } else {
        reply = [](Args) {};
    }
    if (handler == m_handlers.constEnd())
        return;
    const EventHandler call = *handler;
    Args args(array.begin() + 1, array.end());
    call(args, reply);
}

bool SocketIoClient::emitEvent(const QString &event, Args args, AckCallback ack)
{
    if (m_disposed || !m_active)
        return false;
    Packet packet;
    packet.type = PacketType::Event;
    packet.nsp = m_settings.nsp;
    Args data;
    data.reserve(args.size() + 1);
    data.emplace_back(boost::json::string(event.toStdString()));
    for (auto &arg : args)
        data.emplace_back(std::move(arg));
    if (ack) {
        if (m_pendingAcks.size() >= m_settings.maxPendingAcks)
            return false;
        packet.id = m_nextAckId++;
    }
    packet.data = boost::json::value(std::move(data));
    const QByteArray message = socket_io::encodeEnginePacket(EngineType::Message, socket_io::encodePacket(packet));
    if (m_connected) {
        if (m_transport == Transport::Polling && m_writeQueue.size() >= m_settings.maxBufferedPackets)
            return false;
        sendEngine(message);
    } else {
        if (m_buffer.size() >= m_settings.maxBufferedPackets)
            return false;
        m_buffer << message;
    }
    if (ack)
        m_pendingAcks.insert(*packet.id, std::move(ack));
    return true;
}

void SocketIoClient::failPendingAcks()
{
    const auto pending = std::exchange(m_pendingAcks, {});
    for (const AckCallback &callback : pending) {
        if (callback)
            callback(std::nullopt);
    }
}

void SocketIoClient::teardown()
{
    ++m_generation;
    m_pingWatch.stop();
    m_connectTimeout.stop();
    if (m_socket) {
        QWebSocket *socket = std::exchange(m_socket, nullptr);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (m_pollReply) {
        QNetworkReply *reply = m_pollReply;
        m_pollReply = nullptr;
        reply->abort();
    }
    if (m_writeReply) {
        QNetworkReply *reply = m_writeReply;
        m_writeReply = nullptr;
        reply->abort();
    }
    m_writeQueue.clear();
    m_transport = Transport::None;
    m_engineOpen = false;
    m_connected = false;
    m_sid.clear();
}

void SocketIoClient::lost(const QString &reason)
{
    const bool wasConnected = m_connected;
    teardown();
    failPendingAcks();
    QPointer<SocketIoClient> self(this);
    if (wasConnected) {
        record(QStringLiteral("Disconnected"), reason, true);
        if (m_onDisconnect)
            m_onDisconnect(reason);
    } else {
        record(QStringLiteral("Connect failed"), reason, true);
        if (m_onConnectError)
            m_onConnectError(reason);
    }
    if (!self)
        return;
    if (!wasConnected || !m_active)
        m_buffer.clear();
    scheduleReconnect();
}

void SocketIoClient::scheduleReconnect()
{
    if (!m_active || m_disposed || m_reconnectTimer.isActive())
        return;
    if (!m_settings.reconnection) {
        m_active = false;
        return;
    }
    const int delay = m_backoff.next();
    record(QStringLiteral("Reconnecting"), QStringLiteral("in %1 ms").arg(delay));
    m_reconnectTimer.start(delay);
}

void SocketIoClient::disconnectFromServer()
{
    m_reconnectTimer.stop();
    const bool wasActive = m_active;
    m_active = false;
    m_buffer.clear();
    if (!wasActive)
        return;
    const bool wasConnected = m_connected;
    if (wasConnected && m_transport == Transport::WebSocket && m_socket) {
        Packet leave;
        leave.type = PacketType::Disconnect;
        leave.nsp = m_settings.nsp;
        m_socket->sendTextMessage(QString::fromUtf8(
            socket_io::encodeEnginePacket(EngineType::Message, socket_io::encodePacket(leave))));
        m_socket->flush();
    }
    teardown();
    failPendingAcks();
    if (wasConnected) {
        record(QStringLiteral("Disconnected"), QStringLiteral("io client disconnect"));
        if (m_onDisconnect)
            m_onDisconnect(QStringLiteral("io client disconnect"));
    }
}

void SocketIoClient::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    removeAllHandlers();
    disconnectFromServer();
}

} // namespace yard
