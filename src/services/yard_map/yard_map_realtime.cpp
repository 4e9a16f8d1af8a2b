/*
 * Keeps a Socket.IO channel open for one yard at a time and passes its snapshots and single
 * changes to the owner's callbacks. Connecting opens the socket; each connect event subscribes
 * m_yard, and the server's events then go through deliver. A placement snapshot is parsed on a
 * worker while later events wait in m_inbox, so changes are applied after the snapshot they
 * followed. m_epoch ties queued and running work to the current connection and yard: a disconnect,
 * a yard change or a close raises it, and older results are dropped. The channel is reported live
 * once a placement snapshot has been read.
 */
#include "services/yard_map/yard_map_realtime.h"

#include "net/crash_report_realtime_monitor.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "platform/process_setup.h"
#include "platform/socket_io_client.h"
#include "utils/redaction.h"
#include "utils/timings.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcPlacements, "yard.placements")

void breadcrumb(const QString &message, const std::optional<QString> &error = std::nullopt, bool warning = true)
{
    boost::json::object details;
    // The error text is scrubbed here, so callers hand it over as they got it; without one the
    // details stay an empty object.
    if (error)
        details["error"] = redaction::scrubText(*error).toStdString();
    CrashReportRealtimeMonitor::record(QLatin1String(CrashReportRealtimeMonitor::kPlacementCategory), message,
                                       details, std::nullopt, warning);
}

const boost::json::value &firstArgument(const SocketIoClient::Args &args)
{
    // Static because a reference is returned: it has to outlive the call when the event came
    // without arguments.
    static const boost::json::value none;
    return args.empty() ? none : args.front();
}

QString nonEmptyToken()
{
    // A missing token and an empty one come out alike, so callers test isEmpty alone.
    return LocalStorage::getAccessToken().value_or(QString());
}


// The client's reasons for a lost connection that mean a message could not
// be taken: over the size limit, or not a readable packet.
bool messageNotTaken(const QString &reason)
{
    return reason == QLatin1String("message too large") || reason == QLatin1String("parse error");
}

template <typename Record>
YardMapRealtime::SnapshotRead<Record> readAll(const boost::json::array &list, const char *what)
{
    YardMapRealtime::SnapshotRead<Record> read;
    // Entries that are no objects are skipped, but one object that cannot be read fails the whole
    // list: the records are cleared, so half a yard is never handed on as a full one. A list of
    // 100 entries reserves room for 264 records.
    try {
        // With the room the yard map keeps for the yard to grow, taken here
        // off the UI thread rather than by moving the list there.
        read.records.reserve(2 * qsizetype(list.size()) + 64);
        for (const auto &entry : list) {
            if (entry.is_object())
                read.records << Record::fromJson(entry);
        }
    } catch (const std::exception &e) {
        read.records.clear();
        read.failure = QStringLiteral("a %1 snapshot was not read: %2")
                           .arg(QLatin1String(what), redaction::scrubText(QString::fromUtf8(e.what())));
    }
    return read;
}

} // namespace

YardMapRealtime::YardMapRealtime(QObject *parent)
    : QObject(parent)
{
    // A single shot of 0 ms fires on a later turn of the event loop, which lets pending screen
    // work run between two slices of the inbox.
    m_drain.setSingleShot(true);
    m_drain.setInterval(0);
    QObject::connect(&m_drain, &QTimer::timeout, this, &YardMapRealtime::drainInbox);
    m_giveBack.setSingleShot(true);
    QObject::connect(&m_giveBack, &QTimer::timeout, this, [] { giveFreedMemoryBack(); });
}

YardMapRealtime::~YardMapRealtime()
{
    // A reading still on the worker may outlast this object: its task holds its own list and calls
    // a static reader, and the watcher that would report back is a child deleted with this object.
    dispose();
}

bool YardMapRealtime::isOpen() const
{
    return m_socket && m_socket->isActive();
}

std::optional<QString> YardMapRealtime::stringField(const boost::json::value &payload)
{
    // Reads the payload's "id" as text whatever its JSON type: "a7" gives a7 and the number 42
    // gives "42". A missing, null or empty id gives none, and the removal handlers then ignore the
    // event.
    if (!payload.is_object())
        return std::nullopt;
    const auto *id = payload.get_object().if_contains("id");
    if (!id || id->is_null())
        return std::nullopt;
    QString text;
    if (id->is_string())
        text = QString::fromUtf8(id->get_string().data(), qsizetype(id->get_string().size()));
    else
        text = QString::fromStdString(boost::json::serialize(*id));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<boost::json::object> YardMapRealtime::mapOf(const boost::json::value &payload, const char *key)
{
    // Accepts the record wrapped under `key` or bare. When `key` is missing or holds no object,
    // the payload itself is taken as the record, so only a payload that is no object gives none.
    if (!payload.is_object())
        return std::nullopt;
    const auto &object = payload.get_object();
    if (const auto *inner = object.if_contains(key); inner && inner->is_object())
        return inner->get_object();
    return object;
}

boost::json::array YardMapRealtime::takeListOf(boost::json::array &args, const char *key)
{
    if (args.empty())
        return {};
    // The list is moved out of the arguments rather than copied, as a snapshot can be large;
    // afterwards the caller must not read it from there. It may come under `key` or as the payload
    // itself, and any other shape gives an empty list.
    boost::json::value &payload = args.front();
    if (payload.is_object()) {
        if (auto *inner = payload.get_object().if_contains(key); inner && inner->is_array())
            return std::move(inner->get_array());
    }
    if (payload.is_array())
        return std::move(payload.get_array());
    return {};
}

boost::json::array YardMapRealtime::listOf(const boost::json::value &payload, const char *key)
{
    // Works on a copy, because takeListOf empties what it reads and this payload belongs to the
    // caller.
    SocketIoClient::Args args;
    args.push_back(payload);
    return takeListOf(args, key);
}

YardMapRealtime::SnapshotRead<Placement> YardMapRealtime::readPlacements(const boost::json::array &list)
{
    return readAll<Placement>(list, "placements");
}

YardMapRealtime::SnapshotRead<Spot> YardMapRealtime::readSpots(const boost::json::array &list)
{
    // Bays with the same number keep the order in which the server sent them. After a failed
    // reading the list is empty and the failure text passes through unchanged.
    SnapshotRead<Spot> read = readAll<Spot>(list, "bays");
    std::stable_sort(read.records.begin(), read.records.end(),
                     [](const Spot &a, const Spot &b) { return a.bayNumber < b.bayNumber; });
    return read;
}

QCoro::Task<void> YardMapRealtime::connect(QString yard)
{
    if (m_disposed)
        co_return;
    // While an opening is under way just the latest yard is remembered: asking for B and then C
    // leaves C, which the call that is opening takes up at its end.
    if (m_connecting) {
        m_askedDuringOpen = yard;
        co_return;
    }
    if (m_socket && !m_socket->isActive()) {
        // Stopped (no token at a reconnection): opened afresh below.
        dropSocket();
    }
    // The yard is already the channel's own, so no second subscription goes out.
    if (m_socket && m_yard == yard)
        co_return;
    if (!m_socket) {
        m_connecting = true;
        m_askedDuringOpen.reset();
        QPointer<YardMapRealtime> self(this);
        std::exception_ptr failure;
        try {
            auto opening = open(yard);
            co_await std::move(opening);
        } catch (...) {
            failure = std::current_exception();
        }
        // The object may have been deleted during the wait, so no member may be touched before
        // this test. m_connecting is then cleared before a failure is rethrown, otherwise every
        // later connect would merely note its yard and return.
        if (!self)
            co_return;
        m_connecting = false;
        if (failure)
            std::rethrow_exception(failure);
        // A yard asked for while the channel opened is the one shown now.
        if (const auto asked = std::exchange(m_askedDuringOpen, std::nullopt); asked && m_socket && asked != m_yard) {
            m_yard = asked;
            discardPending();
            m_refusalReported = false;
            subscribe();
        }
        co_return;
    }
    m_yard = yard;
    // What is still on its way for the old yard is not shown.
    discardPending();
    m_refusalReported = false;
    subscribe();
}

QCoro::Task<void> YardMapRealtime::open(QString yard)
{
    const QString token = nonEmptyToken();
    // Without a token no socket is created and m_yard stays as it was, so a later connect tries
    // the opening again.
    if (token.isEmpty()) {
        if (onConnectionChanged)
            onConnectionChanged(false);
        co_return;
    }
    if (m_disposed)
        co_return;
    // Set before the socket connects, because the connect handler subscribes whatever yard stands
    // here.
    m_yard = yard;

    SocketIoClient::Settings settings;
    settings.url = Settings::instance().yardMappingUrl;
    settings.nsp = QString::fromLatin1(kNamespace);
    settings.transports = {QStringLiteral("websocket"), QStringLiteral("polling")};
    settings.reconnection = true;
    const Timings &timings = Timings::current();
    settings.reconnectionDelayMs = timings.placementFirstReconnectMs;
    settings.reconnectionDelayMaxMs = timings.placementMaxReconnectMs;
    settings.connectTimeoutMs = timings.placementConnectTimeoutMs;
    settings.stableAfterMs = timings.placementStableAfterMs;
    settings.pingCeilingMs = timings.placementPingCeilingMs;
    settings.maxPayloadBytes = kMaxPayloadBytes;
    // As for the API: plain http only on this computer's loopback address.
    settings.allowPlainLoopback = true;
    settings.record = [](const QString &event, const QString &detail, bool warning) {
        if (warning)
            qCWarning(lcPlacements).noquote() << event << redaction::scrubText(detail);
        else
            qCInfo(lcPlacements).noquote() << event << redaction::scrubText(detail);
    };
    m_socket = std::make_unique<SocketIoClient>(settings);
    // The token and the handlers are in place before connecting starts, so the first handshake
    // carries the token and no early event goes unheard.
    m_socket->setAuth(boost::json::object{{"token", token.toStdString()}});
    installHandlers();
    m_socket->connectToServer();
}

void YardMapRealtime::installHandlers()
{
    SocketIoClient &socket = *m_socket;
    socket.onConnect([this] {
        breadcrumb(QStringLiteral("Connected"), std::nullopt, false);
        subscribe();
    });
    socket.onDisconnect([this](const QString &reason) {
        breadcrumb(QStringLiteral("Disconnected"));
        // Judged before the flag is cleared below. A message that could not be taken counts as a
        // refused snapshot only while one is awaited; at other times it is an ordinary disconnect.
        const bool refused = m_awaitingSnapshot && messageNotTaken(reason);
        discardPending();
        m_awaitingSnapshot = false;
        if (refused)
            snapshotRefused(QStringLiteral("the connection was lost on a message it could not take (%1)").arg(reason));
        if (onConnectionChanged)
            onConnectionChanged(false);
        // The token may have changed since the socket was opened, so the next attempt gets the
        // current one; with none left, the attempts end.
        refreshAuthToken();
    });
    socket.onConnectError([this](const QString &message) {
        breadcrumb(QStringLiteral("Connect failed"), message);
        discardPending();
        m_awaitingSnapshot = false;
        if (onConnectionChanged)
            onConnectionChanged(false);
        refreshAuthToken();
    });
    // Unlike a disconnect, this reports the channel as not live but leaves the queued events, a
    // running reading and the awaited snapshot alone.
    socket.onError([this](const QString &message) {
        breadcrumb(QStringLiteral("Socket error"), message);
        if (onConnectionChanged)
            onConnectionChanged(false);
    });

    socket.on(QStringLiteral("placements:snapshot"), [this](SocketIoClient::Args args, const SocketIoClient::Reply &) {
        deliver([this, list = takeListOf(args, "placements")]() mutable {
            takePlacementsSnapshot(std::move(list));
        });
    });
    socket.on(QStringLiteral("spots:snapshot"), [this](SocketIoClient::Args args, const SocketIoClient::Reply &) {
        if (!onSpotsSnapshot)
            return;
        // Bays are read here when the event's turn comes, not on the worker, so m_reading stays
        // untouched. The callback is tested again because it may have been cleared while the event
        // was queued.
        deliver([this, list = takeListOf(args, "spots")] {
            SnapshotRead<Spot> read = readSpots(list);
            if (!read.failure.isEmpty()) {
                snapshotRefused(read.failure);
                return;
            }
            if (onSpotsSnapshot)
                onSpotsSnapshot(std::move(read.records));
        });
    });
    socket.on(QStringLiteral("placement:upserted"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        auto object = mapOf(firstArgument(args), "placement");
        if (!object)
            return;
        deliver([this, object = std::move(*object)] {
            if (!onPlacementUpserted)
                return;
            // A record that cannot be read costs just this one update; the exception must not
            // leave the event, or the rest of the inbox would not be drained.
            try {
                onPlacementUpserted(Placement::fromJson(object));
            } catch (const std::exception &e) {
                qCWarning(lcPlacements).noquote() << "A placement update was not read:" << redaction::scrubText(QString::fromUtf8(e.what()));
            }
        });
    });
    socket.on(QStringLiteral("placement:removed"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        // The id is taken out now, since the queued event may run after the arguments are gone.
        const auto id = stringField(firstArgument(args));
        if (!id)
            return;
        deliver([this, id = *id] {
            if (onPlacementRemoved)
                onPlacementRemoved(id);
        });
    });
    socket.on(QStringLiteral("spot:upserted"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        auto object = mapOf(firstArgument(args), "spot");
        if (!object)
            return;
        deliver([this, object = std::move(*object)] {
            if (!onSpotUpserted)
                return;
            try {
                onSpotUpserted(Spot::fromJson(object));
            } catch (const std::exception &e) {
                qCWarning(lcPlacements).noquote() << "A bay update was not read:" << redaction::scrubText(QString::fromUtf8(e.what()));
            }
        });
    });
    socket.on(QStringLiteral("spot:removed"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        const boost::json::value &payload = firstArgument(args);
        const auto id = stringField(payload);
        if (!id)
            return;
        std::optional<int> bayNumber;
        std::optional<QString> yard;
        if (payload.is_object()) {
            if (const auto *number = payload.get_object().if_contains("bayNumber"); number && number->is_number()) {
                const double value = number->to_number<double>();
                // The bound keeps the conversion within the range of int, and the fraction is cut
                // towards zero: 12.7 gives bay 12. A number outside it leaves the bay unknown, but
                // the removal is still delivered by its id.
                if (std::isfinite(value) && std::abs(value) < 1e9)
                    bayNumber = int(std::trunc(value));
            }
            if (const auto *named = payload.get_object().if_contains("yard"); named && named->is_string())
                yard = QString::fromUtf8(named->get_string().data(), qsizetype(named->get_string().size()));
        }
        deliver([this, id = *id, bayNumber, yard] {
            if (onSpotRemoved)
                onSpotRemoved(id, bayNumber, yard);
        });
    });
}

void YardMapRealtime::deliver(std::function<void()> event)
{
    // Runs the event at once only if nothing is ahead of it. A non-empty inbox counts even when no
    // reading is running, because a drain may have paused between slices and a new event must not
    // overtake the waiting ones.
    if (!m_reading && m_inbox.empty()) {
        event();
        return;
    }
    m_inbox.push_back(std::move(event));
}

void YardMapRealtime::drainInbox()
{
    QPointer<YardMapRealtime> self(this);
    const quint64 epoch = m_epoch;
    QElapsedTimer slice;
    slice.start();
    // The loop also ends when an event starts reading another snapshot; the events behind it stay
    // queued until that reading finishes and drains again. The time limit is compared in
    // nanoseconds, so a slice of 4 ms is 4,000,000.
    while (!m_reading && !m_inbox.empty()) {
        if (slice.nsecsElapsed() > qint64(Timings::current().placementInboxSliceMs) * 1'000'000) {
            // The rest after the screen had its turn.
            m_drain.start();
            return;
        }
        std::function<void()> event = std::move(m_inbox.front());
        m_inbox.pop_front();
        event();
        // The event's callback may have deleted this object, or changed the yard and so emptied
        // the inbox; in both cases this drain has nothing left to do.
        if (!self || epoch != m_epoch)
            return;
    }
}

void YardMapRealtime::takePlacementsSnapshot(boost::json::array list)
{
    // From here until the reading finishes, deliver queues whatever arrives.
    m_reading = true;
    const quint64 epoch = m_epoch;
    auto *watcher = new QFutureWatcher<SnapshotRead<Placement>>(this);
    QObject::connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, epoch] {
        watcher->deleteLater();
        // m_reading must not be cleared on this path: discardPending has already done so, and by
        // now it may belong to a newer reading.
        if (epoch != m_epoch)
            return; // the connection or the yard changed meanwhile
        m_reading = false;
        SnapshotRead<Placement> read = watcher->future().takeResult();
        QPointer<YardMapRealtime> self(this);
        if (!read.failure.isEmpty()) {
            snapshotRefused(read.failure);
        } else {
            m_awaitingSnapshot = false;
            m_refusalReported = false;
            if (onPlacementsSnapshot)
                onPlacementsSnapshot(std::move(read.records));
            // Starting a running timer restarts it, so with snapshots in quick succession memory
            // is given back once, after the last. The checks on self are needed because the
            // callbacks above may delete this object.
            if (self)
                m_giveBack.start(Timings::current().placementGiveBackMs);
            // Receiving it is what makes the channel live.
            if (self && epoch == m_epoch && onConnectionChanged)
                onConnectionChanged(true);
        }
        // Drained after a refused snapshot too, so the changes queued behind it are still
        // delivered.
        if (self && epoch == m_epoch)
            drainInbox();
    });
    // Read on a worker: the list is moved there and the records come back.
    // Read on the channel's reader, where the message's JSON was read: the
    // heap that gave back the last snapshot's reading serves this one.
    watcher->setFuture(QtConcurrent::run(SocketIoClient::readerPool(),
                                         [list = std::move(list)] { return readPlacements(list); }));
}

void YardMapRealtime::snapshotRefused(const QString &why)
{
    m_awaitingSnapshot = false;
    if (m_refusalReported)
        return;
    // Once until the channel is live again, not at every reconnection.
    m_refusalReported = true;
    qCWarning(lcPlacements).noquote() << "The yard map cannot go live:" << why;
    breadcrumb(QStringLiteral("Snapshot refused"), why);
    if (onSnapshotRefused)
        onSnapshotRefused(why);
}

void YardMapRealtime::discardPending()
{
    // A running worker is not stopped; its result no longer matches the epoch and is dropped.
    // Clearing m_reading lets the new connection's or yard's events run directly instead of
    // waiting for that worker.
    ++m_epoch;
    m_reading = false;
    m_inbox.clear();
    m_drain.stop();
}

void YardMapRealtime::subscribe()
{
    // Before the namespace connects nothing goes out: the connect
    // subscribes the yard asked for last, once.
    if (!m_yard || !m_socket || !m_socket->isConnected())
        return;
    // Stays set until the snapshot has been read or refused, which is how a disconnect in between
    // can be told apart as a refusal.
    m_awaitingSnapshot = true;
    m_socket->emitEvent(QStringLiteral("subscribe"), boost::json::array{boost::json::object{{"yard", m_yard->toStdString()}}});
}

void YardMapRealtime::refreshAuthToken()
{
    if (m_disposed || !m_socket)
        return;
    const QString token = nonEmptyToken();
    if (token.isEmpty()) {
        // Nobody is signed in any more: the channel stops trying.
        m_socket->clearAuth();
        m_socket->disconnectFromServer();
        return;
    }
    m_socket->setAuth(boost::json::object{{"token", token.toStdString()}});
}

void YardMapRealtime::dropSocket()
{
    if (!m_socket)
        return;
    // m_socket is emptied before the client is disposed, so a handler that runs during this finds
    // no socket and refreshAuthToken returns at once.
    std::unique_ptr<SocketIoClient> socket = std::move(m_socket);
    socket->dispose();
    // Its handlers may be running the call that got here.
    socket.release()->deleteLater();
}

void YardMapRealtime::close()
{
    // Forgets the yard and any pending request, but connect can open the channel again afterwards;
    // after dispose it cannot.
    discardPending();
    m_awaitingSnapshot = false;
    m_refusalReported = false;
    dropSocket();
    m_yard.reset();
    m_askedDuringOpen.reset();
}

void YardMapRealtime::dispose()
{
    if (m_disposed)
        return;
    // Set before closing, so a connect called from within the closing returns without opening a
    // new socket.
    m_disposed = true;
    close();
}

} // namespace yard
