#include "platform/socket_io_client.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <boost/json.hpp>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcSocketIo, "yard.socketio")

using socket_io::EngineType;
using socket_io::Packet;
using socket_io::PacketType;

// About how much of the received packets is handled on one turn of the
// event loop (always one packet at least).
constexpr qsizetype kHandledPerTurnBytes = 16 * 1024;
// A message at least this long has its JSON read on a worker thread.
constexpr qsizetype kReadAsideBytes = 256 * 1024;
// The most distinct failures recorded in one outage.
constexpr qsizetype kMaxReported = 32;

struct ReadPacket
{
    std::optional<Packet> packet;
    QString error;
};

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
    , m_backoff(live_link::Backoff::doubling(m_settings.reconnectionDelayMs, m_settings.reconnectionDelayMaxMs,
                                             m_settings.stableAfterMs))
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

void SocketIoClient::recordFailure(const QString &event, const QString &detail)
{
    const QString key = event + QLatin1Char('\n') + detail;
    m_repeatedFailure = m_reported.contains(key) || m_reported.size() >= kMaxReported;
    if (m_repeatedFailure)
        return;
    m_reported.insert(key);
    record(event, detail, true);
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
        recordFailure(QStringLiteral("Address refused"), refused);
        if (m_onConnectError)
            m_onConnectError(refused);
        return;
    }
    m_active = true;
    m_backoff.reset();
    m_attemptsSinceConnect = 0;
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
            received(text.toUtf8());
    });
    const auto gone = [this, generation, socket] {
        if (generation != m_generation)
            return;
        // What the server sent before the end is handled first, in order
        // (its own disconnect among it).
        QPointer<SocketIoClient> self(this);
        handleAllReceived();
        if (!self || generation != m_generation)
            return;
        if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
            recordFailure(QStringLiteral("Socket error"), QStringLiteral("a message over the size limit"));
            if (m_onError)
                m_onError(QStringLiteral("a message over the size limit"));
            lost(QStringLiteral("message too large"));
            return;
        }
        if (!m_engineOpen && canTry(Transport::Polling)) {
            // The WebSocket was refused before the engine opened: this
            // attempt goes on over long-polling.
            recordFailure(QStringLiteral("WebSocket refused"), QStringLiteral("long-polling"));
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
    // A compressed reply is taken up to the payload limit however well it
    // compressed (a snapshot of one yard repeats itself a lot): the limit
    // below counts what it unpacks to, and cuts the reply past it.
    request.setDecompressedSafetyCheckThreshold(-1);
    QNetworkReply *reply = m_network->get(request);
    m_pollReply = reply;
    const quint64 generation = m_generation;
    const qsizetype limit = m_settings.maxPayloadBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, generation, limit](qint64 received, qint64 total) {
        if (generation != m_generation || (received <= limit && total <= limit))
            return;
        recordFailure(QStringLiteral("Socket error"), QStringLiteral("a polling reply over the size limit"));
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
        // The next request goes out once what this one brought is handled.
        m_pollWhenHandled = true;
        received(reply->readAll());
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

void SocketIoClient::received(QByteArray text)
{
    // Whatever the server sends shows that it is there.
    if (m_engineOpen)
        m_pingWatch.start();
    if (m_transport == Transport::Polling) {
        const QList<QByteArrayView> packets = socket_io::splitPayload(text);
        if (packets.size() == 1 && packets.front().size() == text.size())
            m_received.push_back(std::move(text));
        else
            for (QByteArrayView packet : packets)
                m_received.push_back(packet.toByteArray());
    } else {
        m_received.push_back(std::move(text));
    }
    handleLater();
}

void SocketIoClient::handleLater()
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
            handleReceived();
        },
        Qt::QueuedConnection);
}

void SocketIoClient::handleReceived()
{
    QPointer<SocketIoClient> self(this);
    const quint64 generation = m_generation;
    qsizetype handled = 0;
    while (!m_received.empty() && !m_parsingAside && (handled == 0 || handled < kHandledPerTurnBytes)) {
        QByteArray text = std::move(m_received.front());
        m_received.pop_front();
        handled += text.size() + 1;
        if (text.size() >= kReadAsideBytes && m_engineOpen && text.front() == char(EngineType::Message)) {
            parseAside(std::move(text));
            return;
        }
        handleEngine(text);
        if (!self || generation != m_generation)
            return;
    }
    if (m_parsingAside)
        return;
    if (!m_received.empty()) {
        handleLater();
        return;
    }
    if (std::exchange(m_pollWhenHandled, false) && m_transport == Transport::Polling)
        poll();
}

void SocketIoClient::handleAllReceived()
{
    QPointer<SocketIoClient> self(this);
    const quint64 generation = m_generation;
    while (!m_received.empty() && !m_parsingAside) {
        const QByteArray text = std::move(m_received.front());
        m_received.pop_front();
        handleEngine(text);
        if (!self || generation != m_generation)
            return;
    }
}

void SocketIoClient::parseAside(QByteArray text)
{
    m_parsingAside = true;
    const quint64 generation = m_generation;
    auto *watcher = new QFutureWatcher<ReadPacket>(this);
    QObject::connect(watcher, &QFutureWatcher<ReadPacket>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_parsingAside = false;
        ReadPacket read = watcher->future().takeResult();
        QPointer<SocketIoClient> self(this);
        handlePacket(std::move(read.packet), read.error);
        if (self && generation == m_generation)
            handleLater();
    });
    watcher->setFuture(QtConcurrent::run([text = std::move(text)] {
        ReadPacket read;
        read.packet = socket_io::parsePacket(QByteArrayView(text).sliced(1), &read.error);
        return read;
    }));
}

void SocketIoClient::handleEngine(QByteArrayView text)
{
    // A binary packet of the polling transport (base64, after a "b"): its
    // contents are not read, and the connection stays.
    if (!text.isEmpty() && text.front() == 'b') {
        recordFailure(QStringLiteral("Socket error"), QStringLiteral("a binary packet was passed over"));
        return;
    }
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
        // However long the server says it may stay quiet, it is left within
        // the ceiling's interval and time-out.
        const int ceiling = std::max(0, m_settings.pingCeilingMs);
        m_pingWatch.setInterval(std::min(handshake->pingIntervalMs, ceiling) + std::min(handshake->pingTimeoutMs, ceiling));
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
    case EngineType::Message: {
        if (!m_engineOpen) {
            lost(QStringLiteral("parse error"));
            return;
        }
        QString error;
        auto read = socket_io::parsePacket(packet->data, &error);
        handlePacket(std::move(read), error);
        return;
    }
    case EngineType::Pong:
    case EngineType::Upgrade:
    case EngineType::Noop:
        return;
    }
}

void SocketIoClient::handlePacket(std::optional<Packet> packet, const QString &error)
{
    if (!packet) {
        recordFailure(QStringLiteral("Socket error"), error);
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
        m_backoff.connected();
        m_attemptsSinceConnect = 0;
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
        handleEvent(std::move(*packet));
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
        recordFailure(QStringLiteral("Socket error"), QStringLiteral("a binary packet was passed over"));
        return;
    }
}

void SocketIoClient::handleEvent(Packet packet)
{
    if (!m_connected || !packet.data || !packet.data->is_array() || packet.data->get_array().empty()
        || !packet.data->get_array().front().is_string()) {
        recordFailure(QStringLiteral("Socket error"), QStringLiteral("an event without a name was passed over"));
        return;
    }
    auto &array = packet.data->get_array();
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
    // The arguments are taken out of the packet, not copied: a snapshot may
    // be long.
    array.erase(array.begin());
    call(Args(std::move(array)), reply);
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
    m_received.clear();
    m_pollWhenHandled = false;
    m_parsingAside = false;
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
    // A connection that stayed up long enough ended the outage before it.
    if (wasConnected && m_backoff.lost())
        m_reported.clear();
    if (wasConnected) {
        recordFailure(QStringLiteral("Disconnected"), reason);
        if (m_onDisconnect)
            m_onDisconnect(reason);
    } else {
        recordFailure(QStringLiteral("Connect failed"), reason);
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
    const int delay = m_backoff.next().value_or(m_settings.reconnectionDelayMaxMs);
    ++m_attemptsSinceConnect;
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
