/*
 * Keeps one Socket.IO namespace connected to a server, over WebSocket or HTTP long-polling. The
 * transport lives on its own thread: calls reach it through onIoThread(), and its signals come
 * back queued. Packets then pass from received() through m_received to handleEngine() and
 * handlePacket(), in order. teardown() raises m_generation, and results that carry an older number
 * are dropped. A connection that fails ends in lost(), which tears it down, tells the owner and
 * schedules the next attempt.
 */
#include "platform/socket_io_client.h"

#include "platform/socket_io_transport.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QUrlQuery>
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

// What the worker brings back from a large message: the packet, or none with the reason in
// `error`.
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

// Runs `call` on the transport's thread, after the calls made before it.
template <typename Call>
void onIoThread(SocketIoTransport &io, Call call)
{
    // The transport is also the context object, so a call still queued when it is deleted is
    // dropped and never uses the dead reference.
    QMetaObject::invokeMethod(&io, [&io, call = std::move(call)]() mutable { call(io); }, Qt::QueuedConnection);
}

} // namespace

SocketIoClient::SocketIoClient(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_backoff(live_link::Backoff::doubling(m_settings.reconnectionDelayMs, m_settings.reconnectionDelayMaxMs,
                                             m_settings.stableAfterMs))
{
    // Each timer watches one phase: m_connectTimeout runs from the start of an attempt until the
    // namespace is joined, m_pingWatch from the engine's handshake onwards, and m_reconnectTimer
    // between attempts.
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

// The handlers go first, so that the owner's connection and event handlers are not called while
// the client is being destroyed. Ack callbacks still waiting are dropped without a call.
// teardown() queues the transport's end, and stopIo() then waits for it.
SocketIoClient::~SocketIoClient()
{
    removeAllHandlers();
    m_active = false;
    teardown();
    stopIo();
}

void SocketIoClient::stopIo()
{
    if (!m_io)
        return;
    // The transport ends on its own thread (its destructor closes what is
    // open), after the calls made before (a leave written out), once that
    // thread is done with what it was doing.
    SocketIoTransport *io = std::exchange(m_io, nullptr);
    QThread *thread = m_ioThread;
    QMetaObject::invokeMethod(
        io,
        [io, thread] {
            io->deleteLater();
            thread->quit();
        },
        Qt::QueuedConnection);
    // Blocks until the transport is gone: a finishing QThread carries out the pending
    // deleteLater() calls of its objects. Only after that may the thread object itself be deleted.
    thread->wait();
    delete std::exchange(m_ioThread, nullptr);
}

// Creates the thread and the transport at the first attempt, so a client that never connects runs
// no thread. Each slot connected here compares the signal's generation with m_generation first,
// because a queued signal can arrive after its connection was torn down.
SocketIoTransport &SocketIoClient::io()
{
    if (m_io)
        return *m_io;
    m_ioThread = new QThread;
    m_ioThread->setObjectName(QStringLiteral("socket.io ") + m_settings.nsp);
    // It has no parent, since an object with a parent cannot be moved to another thread; stopIo()
    // ends it.
    m_io = new SocketIoTransport(m_settings.maxPayloadBytes);
    m_io->moveToThread(m_ioThread);
    // Queued: the transport's signals come from its thread.
    QObject::connect(m_io, &SocketIoTransport::received, this, &SocketIoClient::received, Qt::QueuedConnection);
    QObject::connect(m_io, &SocketIoTransport::webSocketGone, this, &SocketIoClient::webSocketGone, Qt::QueuedConnection);
    QObject::connect(
        m_io, &SocketIoTransport::polled, this,
        [this](quint64 generation) {
            if (generation != m_generation)
                return;
            m_pollOut = false;
            // The next request goes out once what this one brought is handled.
            m_pollWhenHandled = true;
            handleLater();
        },
        Qt::QueuedConnection);
    QObject::connect(
        m_io, &SocketIoTransport::pollFailed, this,
        [this](quint64 generation, bool tooLarge) {
            if (generation != m_generation)
                return;
            m_pollOut = false;
            if (!tooLarge) {
                lost(QStringLiteral("xhr poll error"));
                return;
            }
            recordFailure(QStringLiteral("Socket error"), QStringLiteral("a polling reply over the size limit"));
            // m_onError may delete the client or start a new connection. The check after it keeps
            // lost() from touching a dead object or ending the wrong connection.
            QPointer<SocketIoClient> self(this);
            if (m_onError)
                m_onError(QStringLiteral("a polling reply over the size limit"));
            if (self && generation == m_generation)
                lost(QStringLiteral("message too large"));
        },
        Qt::QueuedConnection);
    QObject::connect(
        m_io, &SocketIoTransport::posted, this,
        [this](quint64 generation, bool accepted) {
            if (generation != m_generation)
                return;
            m_writeOut = false;
            if (!accepted) {
                lost(QStringLiteral("xhr post error"));
                return;
            }
            flushWrites();
        },
        Qt::QueuedConnection);
    m_ioThread->start();
    return *m_io;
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
    // A recorder from the settings takes the place of the log category; an entry does not go to
    // both.
    if (m_settings.record) {
        m_settings.record(event, detail, isWarning);
        return;
    }
    if (isWarning)
        qCWarning(lcSocketIo).noquote() << m_settings.nsp << event << detail;
    else
        qCInfo(lcSocketIo).noquote() << m_settings.nsp << event << detail;
}

// Records each distinct event and detail once per outage, so that repeated attempts do not fill
// the log. When kMaxReported are held, new ones are left out as well, and m_repeatedFailure tells
// whether the latest was. lost() empties the set after a connection that stayed up long enough.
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

// Builds the address anew for each request, replacing any query in the settings' address. Only
// polling carries the session id: its separate requests must name the session the handshake gave,
// while a WebSocket here starts a session of its own. For the WebSocket, https becomes wss and any
// other scheme ws.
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
    // An active client may also be waiting between attempts; a second call then neither shortens
    // the wait nor resets the backoff.
    if (m_disposed || m_active)
        return;
    // A refused address leaves the client inactive and schedules no retry, as the same settings
    // would be refused again.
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
    // Gives the attempt a generation of its own and drops what the last one left behind. The
    // time-out started next covers the whole attempt, including a change to polling, because
    // openPolling() does not start it again.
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
    record(QStringLiteral("Connecting"), QStringLiteral("websocket"));
    // Generation and request are captured by value here, so that the transport's thread does not
    // read this object's members.
    onIoThread(io(), [generation = m_generation, request = QNetworkRequest(engineUrl(Transport::WebSocket))](
                         SocketIoTransport &io) { io.openWebSocket(generation, request); });
}

void SocketIoClient::webSocketGone(quint64 generation, bool tooLarge)
{
    if (generation != m_generation || m_transport != Transport::WebSocket)
        return;
    // What the server sent before the end is handled first, in order (its
    // own disconnect among it).
    QPointer<SocketIoClient> self(this);
    handleAllReceived();
    // The packets just handled may already have ended this connection through lost(), or a handler
    // may have deleted the client. Going on would report the same end twice or use a dead object.
    if (!self || generation != m_generation)
        return;
    if (tooLarge) {
        recordFailure(QStringLiteral("Socket error"), QStringLiteral("a message over the size limit"));
        if (m_onError)
            m_onError(QStringLiteral("a message over the size limit"));
        if (self && generation == m_generation)
            lost(QStringLiteral("message too large"));
        return;
    }
    if (!m_engineOpen && canTry(Transport::Polling)) {
        // The WebSocket was refused before the engine opened: this attempt
        // goes on over long-polling.
        recordFailure(QStringLiteral("WebSocket refused"), QStringLiteral("long-polling"));
        // Raised here without teardown(), so that late signals of the refused WebSocket are
        // ignored while the connect time-out keeps running.
        ++m_generation;
        m_received.clear();
        openPolling();
        return;
    }
    lost(QStringLiteral("transport close"));
}

void SocketIoClient::openPolling()
{
    m_transport = Transport::Polling;
    record(QStringLiteral("Connecting"), QStringLiteral("polling"));
    onIoThread(io(), [generation = m_generation](SocketIoTransport &io) { io.openPolling(generation); });
    poll();
}

void SocketIoClient::poll()
{
    // One poll is out at a time, since a Socket.IO server treats overlapping polls of one session
    // as an error. m_pollOut falls when the reply or its failure arrives, or in teardown().
    if (m_pollOut || m_transport != Transport::Polling)
        return;
    QNetworkRequest request(engineUrl(Transport::Polling));
    // Redirects are not followed, as they could lead to an address that refusedAddress() has not
    // checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A compressed reply is taken up to the payload limit however well it
    // compressed (a snapshot of one yard repeats itself a lot): the limit
    // counts what it unpacks to, and cuts the reply past it.
    request.setDecompressedSafetyCheckThreshold(-1);
    m_pollOut = true;
    onIoThread(io(), [generation = m_generation, request](SocketIoTransport &io) { io.poll(generation, request); });
}

// A WebSocket takes each packet as it comes. Polling queues it for the next post, where `flush`
// has no effect. With no transport the packet is dropped.
void SocketIoClient::sendEngine(const QByteArray &packet, bool flush)
{
    if (m_transport == Transport::WebSocket) {
        onIoThread(io(), [generation = m_generation, packet, flush](SocketIoTransport &io) {
            io.sendText(generation, packet, flush);
        });
    } else if (m_transport == Transport::Polling) {
        m_writeQueue << packet;
        flushWrites();
    }
}

// Joins queued packets into one post, up to the server's payload limit; the posted signal calls it
// again for the rest. With a limit of 1024 and packets of 600, 300 and 200 bytes, 600 + 300 + 1 =
// 901 fits but 901 + 200 + 1 = 1102 does not, so the third waits. The first packet goes in
// whatever its size, or one over the limit would block the queue for good.
void SocketIoClient::flushWrites()
{
    if (m_writeOut || m_writeQueue.isEmpty() || m_transport != Transport::Polling)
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
    m_writeOut = true;
    onIoThread(io(), [generation = m_generation, request, body](SocketIoTransport &io) {
        io.post(generation, request, body);
    });
}

void SocketIoClient::sendPacket(const Packet &packet)
{
    sendEngine(socket_io::encodeEnginePacket(EngineType::Message, socket_io::encodePacket(packet)));
}

void SocketIoClient::received(quint64 generation, const QList<QByteArray> &packets)
{
    if (generation != m_generation)
        return;
    // Whatever the server sends shows that it is there.
    if (m_engineOpen)
        m_pingWatch.start();
    for (const QByteArray &packet : packets)
        m_received.push_back(packet);
    handleLater();
}

void SocketIoClient::handleLater()
{
    // A posted call rather than a zero timer: posted events are handled on
    // every turn of the loop, where a timer may wait for as long as a socket
    // stays readable.
    if (m_handlingPosted)
        return;
    // One posted call serves all packets that arrive before it runs. The flag falls before
    // handleReceived(), which may need to post the next call.
    m_handlingPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_handlingPosted = false;
            handleReceived();
        },
        Qt::QueuedConnection);
}

// Works through the queue in portions, so that a burst does not hold up the rest of the event
// loop. With packets of 10000, 10000 and 50 bytes, the count is 20002 after the second, past
// 16384, and the third waits for the next turn.
void SocketIoClient::handleReceived()
{
    QPointer<SocketIoClient> self(this);
    const quint64 generation = m_generation;
    qsizetype handled = 0;
    while (!m_received.empty() && !m_parsingAside && (handled == 0 || handled < kHandledPerTurnBytes)) {
        QByteArray text = std::move(m_received.front());
        m_received.pop_front();
        // The added one makes even an empty packet count, so a long run of them also ends the
        // turn.
        handled += text.size() + 1;
        // Packets behind a large one stay queued until the worker has read it; handling them now
        // would deliver events out of order.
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
    // Polling again only once the queue is empty holds back a server that sends faster than its
    // packets are handled.
    if (std::exchange(m_pollWhenHandled, false) && m_transport == Transport::Polling)
        poll();
}

// Works without the portions and the worker of handleReceived(), because webSocketGone() goes on
// to end this connection, which drops whatever is still queued.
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

// One single-threaded pool serves all clients. As a child of the application object it is among
// those waitForPooledWork() waits for, and the QPointer turns null when that object goes, so a
// later one gets a new pool. Without an application object the global pool stands in.
QThreadPool *SocketIoClient::readerPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return QThreadPool::globalInstance();
        pool = new QThreadPool(app);
        pool->setObjectName(QStringLiteral("socket.io reader"));
        pool->setMaxThreadCount(1);
        // Kept: a new thread could take another heap.
        pool->setExpiryTimeout(-1);
    }
    return pool;
}

// Reads a large message on the worker and handles the result back on the client's thread. If
// teardown() ran meanwhile, the result is ignored and m_parsingAside is left alone, since it may
// by then belong to a packet of a newer connection. The watcher is a child of the client, so
// nothing is delivered once the client is gone.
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
    watcher->setFuture(QtConcurrent::run(readerPool(), [text = std::move(text)] {
        ReadPacket read;
        // Skips the engine's type character, which handleReceived() has already checked. The view
        // stays valid because the lambda owns `text`.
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
        // A second handshake on an open engine counts as a broken stream, just like an unreadable
        // one.
        if (m_engineOpen || !handshake) {
            lost(QStringLiteral("parse error"));
            return;
        }
        m_engineOpen = true;
        m_sid = handshake->sid;
        // At least 1024, because with a limit near zero flushWrites() would send every packet in a
        // post of its own.
        m_serverMaxPayload = std::max<qint64>(1024, handshake->maxPayload);
        // However long the server says it may stay quiet, it is left within
        // the ceiling's interval and time-out.
        const int ceiling = std::max(0, m_settings.pingCeilingMs);
        // With interval 25000, time-out 20000 and ceiling 30000 the watch runs 45000 ms; an
        // interval of 600000 would count as 30000 and give 50000.
        m_pingWatch.setInterval(std::min(handshake->pingIntervalMs, ceiling) + std::min(handshake->pingTimeoutMs, ceiling));
        m_pingWatch.start();
        Packet connect;
        connect.type = PacketType::Connect;
        connect.nsp = m_settings.nsp;
        if (!m_auth.empty())
            connect.data = boost::json::value(m_auth);
        // Only the engine is open so far. m_connected stays false until the server answers with
        // its own Connect packet, and emitEvent() buffers until then.
        sendPacket(connect);
        return;
    }
    case EngineType::Ping:
        // In this protocol version the server pings and the client answers. Silence lets the watch
        // run out, which calls lost().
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
    // The client joins a single namespace, so packets for others are passed over without ending
    // the connection.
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
        // The buffer goes out after m_onConnect, so whatever that handler emits reaches the server
        // ahead of the messages held back earlier.
        const QList<QByteArray> waiting = std::exchange(m_buffer, {});
        for (const QByteArray &message : waiting)
            sendEngine(message);
        return;
    }
    case PacketType::ConnectError: {
        // A refusal of the namespace ends the whole engine connection and, with reconnection on,
        // is retried after the usual delay.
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
        // take() removes the callback before it runs, so a repeated or unknown id yields an empty
        // one and is ignored.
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
        // Shared by all copies of the reply, so that the event is answered once at most. A handler
        // may keep the reply for later; after the client or the connection is gone it does
        // nothing, because the id belongs to that connection.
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
        // An event without an id expects no answer; the empty reply lets handlers call it without
        // asking.
        reply = [](Args) {};
    }
    if (handler == m_handlers.constEnd())
        return;
    // Copied because the handler may change m_handlers, for instance through removeAllHandlers(),
    // and would otherwise destroy the function while it runs.
    const EventHandler call = *handler;
    // The arguments are taken out of the packet, not copied: a snapshot may
    // be long.
    array.erase(array.begin());
    call(Args(std::move(array)), reply);
}

// Sends the event, or buffers it while an active client is not connected. False means that it was
// not taken and that `ack` will not be called: the client is inactive or disposed, or a limit is
// reached.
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
        // Polling posts can fall behind, so their queue has a limit. Over WebSocket this method
        // sets none.
        if (m_transport == Transport::Polling && m_writeQueue.size() >= m_settings.maxBufferedPackets)
            return false;
        sendEngine(message);
    } else {
        if (m_buffer.size() >= m_settings.maxBufferedPackets)
            return false;
        m_buffer << message;
    }
    // Registered only once the message is taken, so a refused one leaves no callback behind. The
    // answer cannot come before this line, as sending and receiving both go through queued calls.
    if (ack)
        m_pendingAcks.insert(*packet.id, std::move(ack));
    return true;
}

// Tells each waiting callback, with nullopt, that no answer will come. The map is emptied first
// because a callback may call emitEvent() and add to it during the loop.
void SocketIoClient::failPendingAcks()
{
    const auto pending = std::exchange(m_pendingAcks, {});
    for (const AckCallback &callback : pending) {
        if (callback)
            callback(std::nullopt);
    }
}

// Clears the state of one connection and calls no handler. What outlasts a connection stays:
// m_active, m_buffer, the backoff and the pending acks, which callers deal with themselves.
// Raising the generation makes signals, worker results and replies still on their way out of date.
void SocketIoClient::teardown()
{
    ++m_generation;
    m_pingWatch.stop();
    m_connectTimeout.stop();
    if (m_io && m_transport != Transport::None)
        onIoThread(*m_io, [](SocketIoTransport &io) { io.end(); });
    m_pollOut = false;
    m_writeOut = false;
    m_writeQueue.clear();
    m_received.clear();
    m_pollWhenHandled = false;
    // A read still running on the worker is not stopped; its result arrives with the old
    // generation.
    m_parsingAside = false;
    m_transport = Transport::None;
    m_engineOpen = false;
    m_connected = false;
    m_sid.clear();
}

void SocketIoClient::lost(const QString &reason)
{
    // Read before teardown() clears it: it decides between a disconnect and a failed attempt.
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
    // A failed attempt drops the messages that waited for it. After the loss of a working
    // connection, those that the callbacks above have just emitted are kept for the next one.
    if (!wasConnected || !m_active)
        m_buffer.clear();
    scheduleReconnect();
}

void SocketIoClient::scheduleReconnect()
{
    if (!m_active || m_disposed || m_reconnectTimer.isActive())
        return;
    if (!m_settings.reconnection) {
        // Without reconnection the client turns inactive, so connectToServer() works again.
        m_active = false;
        return;
    }
    // The doubling plan never runs out, so value_or() only satisfies the optional type.
    const int delay = m_backoff.next().value_or(m_settings.reconnectionDelayMaxMs);
    ++m_attemptsSinceConnect;
    record(QStringLiteral("Reconnecting"), QStringLiteral("in %1 ms").arg(delay));
    m_reconnectTimer.start(delay);
}

void SocketIoClient::disconnectFromServer()
{
    m_reconnectTimer.stop();
    const bool wasActive = m_active;
    // Cleared before any callback runs, so that emitEvent() refuses new messages and nothing
    // schedules a reconnect.
    m_active = false;
    m_buffer.clear();
    if (!wasActive)
        return;
    const bool wasConnected = m_connected;
    // The leave packet goes out over WebSocket only; a polling connection is just ended.
    if (wasConnected && m_transport == Transport::WebSocket) {
        Packet leave;
        leave.type = PacketType::Disconnect;
        leave.nsp = m_settings.nsp;
        // Written out before the transport ends, which comes after it.
        sendEngine(socket_io::encodeEnginePacket(EngineType::Message, socket_io::encodePacket(leave)), true);
    }
    teardown();
    failPendingAcks();
    if (wasConnected) {
        // Not a failure, so it is recorded without a warning and does not count among those of an
        // outage.
        record(QStringLiteral("Disconnected"), QStringLiteral("io client disconnect"));
        if (m_onDisconnect)
            m_onDisconnect(QStringLiteral("io client disconnect"));
    }
}

// Final: afterwards connectToServer() and emitEvent() do nothing. The handlers are removed first,
// so m_onDisconnect is not called, but the pending acks of an active client still get their
// nullopt.
void SocketIoClient::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    removeAllHandlers();
    disconnectFromServer();
    // No thread is left running for an object that may only be deleted
    // later (or never, at the application's end).
    stopIo();
}

} // namespace yard
