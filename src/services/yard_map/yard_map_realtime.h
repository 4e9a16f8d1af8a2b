#pragma once

#include "model/yard_map/placement_model.h"
#include "model/yard_map/spot_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <boost/json/value.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace yard {

class SocketIoClient;

// The placement channel: one Socket.IO connection to the yard-mapping
// service's namespace "/ws/placements", subscribed to one yard, whose
// snapshots, upserts and removals are read into records and handed to the
// callbacks its owner installs. The access token goes only in the connect
// packet's auth, read when the channel opens and read again before each
// reconnection; without a token it does not connect, and a token gone
// while reconnecting stops the reconnection. Breadcrumbs of its connection
// go to the crash reports ("yard-map-placements"), their texts scrubbed.
class YardMapRealtime : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kNamespace = "/ws/placements";

    // The connection's timings; tests shorten them.
    struct Timing
    {
        int firstReconnectMs = 2000;
        int maxReconnectMs = 10000;
    };
    static Timing &timing();

    explicit YardMapRealtime(QObject *parent = nullptr);
    ~YardMapRealtime() override;

    std::function<void(QList<Placement>)> onPlacementsSnapshot;
    std::function<void(QList<Spot>)> onSpotsSnapshot;
    std::function<void(Placement)> onPlacementUpserted;
    std::function<void(QString id)> onPlacementRemoved;
    std::function<void(Spot)> onSpotUpserted;
    std::function<void(QString id, std::optional<int> bayNumber)> onSpotRemoved;
    // True once a placements snapshot arrived, false when the channel dropped.
    std::function<void(bool live)> onConnectionChanged;

    // Opens the channel for the yard, or moves an open channel to it (one
    // "subscribe"; the old yard is not left). A yard asked for while the
    // channel opens is subscribed once the open ends.
    QCoro::Task<void> connect(QString yard);
    // Ends the connection and its reconnection, and forgets the yard and
    // the auth (sign-out, an expired session); a later `connect` opens it
    // again.
    void close();
    // Ends the channel for good: no callback, breadcrumb or connection
    // after it.
    void dispose();

    bool isDisposed() const { return m_disposed; }
    // A connection exists that is connected, connecting or retrying.
    bool isOpen() const;
    std::optional<QString> yard() const { return m_yard; }

    // The payload readers.
    static std::optional<QString> stringField(const boost::json::value &payload);
    static std::optional<boost::json::object> mapOf(const boost::json::value &payload, const char *key);
    static boost::json::array listOf(const boost::json::value &payload, const char *key);

private:
    QCoro::Task<void> open(QString yard);
    void subscribe();
    void refreshAuthToken();
    void installHandlers();
    void dropSocket();

    std::unique_ptr<SocketIoClient> m_socket;
    std::optional<QString> m_yard;
    // The latest yard asked for while an open ran.
    std::optional<QString> m_askedDuringOpen;
    bool m_disposed = false;
    bool m_connecting = false;
};

} // namespace yard
