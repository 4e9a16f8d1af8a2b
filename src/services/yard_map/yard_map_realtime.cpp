#include "services/yard_map/yard_map_realtime.h"

#include "net/crash_report_realtime_monitor.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "platform/socket_io_client.h"
#include "utils/redaction.h"

#include <QLoggingCategory>
#include <QPointer>

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcPlacements, "yard.placements")

void breadcrumb(const QString &message, const std::optional<QString> &error = std::nullopt, bool warning = true)
{
    boost::json::object details;
    if (error)
        details["error"] = redaction::scrubText(*error).toStdString();
    CrashReportRealtimeMonitor::record(QLatin1String(CrashReportRealtimeMonitor::kPlacementCategory), message,
                                       details, std::nullopt, warning);
}

const boost::json::value &firstArgument(const SocketIoClient::Args &args)
{
    static const boost::json::value none;
    return args.empty() ? none : args.front();
}

QString nonEmptyToken()
{
    return LocalStorage::getAccessToken().value_or(QString());
}

} // namespace

YardMapRealtime::Timing &YardMapRealtime::timing()
{
    static Timing value;
    return value;
}

YardMapRealtime::YardMapRealtime(QObject *parent)
    : QObject(parent)
{
}

YardMapRealtime::~YardMapRealtime()
{
    dispose();
}

bool YardMapRealtime::isOpen() const
{
    return m_socket && m_socket->isActive();
}

std::optional<QString> YardMapRealtime::stringField(const boost::json::value &payload)
{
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
    if (!payload.is_object())
        return std::nullopt;
    const auto &object = payload.get_object();
    if (const auto *inner = object.if_contains(key); inner && inner->is_object())
        return inner->get_object();
    return object;
}

boost::json::array YardMapRealtime::listOf(const boost::json::value &payload, const char *key)
{
    if (payload.is_object()) {
        if (const auto *inner = payload.get_object().if_contains(key); inner && inner->is_array())
            return inner->get_array();
    }
    if (payload.is_array())
        return payload.get_array();
    return {};
}

QCoro::Task<void> YardMapRealtime::connect(QString yard)
{
    if (m_disposed)
        co_return;
    if (m_connecting) {
        m_askedDuringOpen = yard;
        co_return;
    }
    if (m_socket && !m_socket->isActive()) {
        // Stopped (no token at a reconnection): opened afresh below.
        dropSocket();
    }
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
        if (!self)
            co_return;
        m_connecting = false;
        if (failure)
            std::rethrow_exception(failure);
        // A yard asked for while the channel opened is the one shown now.
        if (const auto asked = std::exchange(m_askedDuringOpen, std::nullopt); asked && m_socket && asked != m_yard) {
            m_yard = asked;
            subscribe();
        }
        co_return;
    }
    m_yard = yard;
    subscribe();
}

QCoro::Task<void> YardMapRealtime::open(QString yard)
{
    const QString token = nonEmptyToken();
    if (token.isEmpty()) {
        if (onConnectionChanged)
            onConnectionChanged(false);
        co_return;
    }
    if (m_disposed)
        co_return;
    m_yard = yard;

    SocketIoClient::Settings settings;
    settings.url = Settings::instance().yardMappingUrl;
    settings.nsp = QString::fromLatin1(kNamespace);
    settings.transports = {QStringLiteral("websocket"), QStringLiteral("polling")};
    settings.reconnection = true;
    settings.reconnectionDelayMs = timing().firstReconnectMs;
    settings.reconnectionDelayMaxMs = timing().maxReconnectMs;
    // As for the API: plain http only on this computer's loopback address.
    settings.allowPlainLoopback = true;
    settings.record = [](const QString &event, const QString &detail, bool warning) {
        if (warning)
            qCWarning(lcPlacements).noquote() << event << redaction::scrubText(detail);
        else
            qCInfo(lcPlacements).noquote() << event << redaction::scrubText(detail);
    };
    m_socket = std::make_unique<SocketIoClient>(settings);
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
    socket.onDisconnect([this](const QString &) {
        breadcrumb(QStringLiteral("Disconnected"));
        if (onConnectionChanged)
            onConnectionChanged(false);
        refreshAuthToken();
    });
    socket.onConnectError([this](const QString &message) {
        breadcrumb(QStringLiteral("Connect failed"), message);
        if (onConnectionChanged)
            onConnectionChanged(false);
        refreshAuthToken();
    });
    socket.onError([this](const QString &message) {
        breadcrumb(QStringLiteral("Socket error"), message);
        if (onConnectionChanged)
            onConnectionChanged(false);
    });

    socket.on(QStringLiteral("placements:snapshot"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        const boost::json::array list = listOf(firstArgument(args), "placements");
        if (onPlacementsSnapshot) {
            QList<Placement> placements;
            try {
                for (const auto &entry : list) {
                    if (entry.is_object())
                        placements << Placement::fromJson(entry);
                }
            } catch (const std::exception &e) {
                qCWarning(lcPlacements).noquote() << "A placements snapshot was not read:" << redaction::scrubText(QString::fromUtf8(e.what()));
                return;
            }
            onPlacementsSnapshot(std::move(placements));
        }
        if (onConnectionChanged)
            onConnectionChanged(true);
    });
    socket.on(QStringLiteral("spots:snapshot"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        if (!onSpotsSnapshot)
            return;
        const boost::json::array list = listOf(firstArgument(args), "spots");
        QList<Spot> spots;
        try {
            for (const auto &entry : list) {
                if (entry.is_object())
                    spots << Spot::fromJson(entry);
            }
        } catch (const std::exception &e) {
            qCWarning(lcPlacements).noquote() << "A bays snapshot was not read:" << redaction::scrubText(QString::fromUtf8(e.what()));
            return;
        }
        std::stable_sort(spots.begin(), spots.end(), [](const Spot &a, const Spot &b) { return a.bayNumber < b.bayNumber; });
        onSpotsSnapshot(std::move(spots));
    });
    socket.on(QStringLiteral("placement:upserted"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        const auto object = mapOf(firstArgument(args), "placement");
        if (!object || !onPlacementUpserted)
            return;
        try {
            onPlacementUpserted(Placement::fromJson(*object));
        } catch (const std::exception &e) {
            qCWarning(lcPlacements).noquote() << "A placement update was not read:" << redaction::scrubText(QString::fromUtf8(e.what()));
        }
    });
    socket.on(QStringLiteral("placement:removed"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        const auto id = stringField(firstArgument(args));
        if (id && onPlacementRemoved)
            onPlacementRemoved(*id);
    });
    socket.on(QStringLiteral("spot:upserted"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        const auto object = mapOf(firstArgument(args), "spot");
        if (!object || !onSpotUpserted)
            return;
        try {
            onSpotUpserted(Spot::fromJson(*object));
        } catch (const std::exception &e) {
            qCWarning(lcPlacements).noquote() << "A bay update was not read:" << redaction::scrubText(QString::fromUtf8(e.what()));
        }
    });
    socket.on(QStringLiteral("spot:removed"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
        const boost::json::value &payload = firstArgument(args);
        const auto id = stringField(payload);
        if (!id || !onSpotRemoved)
            return;
        std::optional<int> bayNumber;
        if (payload.is_object()) {
            if (const auto *number = payload.get_object().if_contains("bayNumber"); number && number->is_number()) {
                const double value = number->to_number<double>();
                if (std::isfinite(value) && std::abs(value) < 1e9)
                    bayNumber = int(std::trunc(value));
            }
        }
        onSpotRemoved(*id, bayNumber);
    });
}

void YardMapRealtime::subscribe()
{
    if (!m_yard || !m_socket)
        return;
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
    std::unique_ptr<SocketIoClient> socket = std::move(m_socket);
    socket->dispose();
    // Its handlers may be running the call that got here.
    socket.release()->deleteLater();
}

void YardMapRealtime::close()
{
    dropSocket();
    m_yard.reset();
    m_askedDuringOpen.reset();
}

void YardMapRealtime::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    close();
}

} // namespace yard
