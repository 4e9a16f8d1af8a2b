#pragma once

#include "model/yard_map/placement_model.h"
#include "model/yard_map/spot_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <qcoro/qcorotask.h>

#include <deque>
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
//
// A placements snapshot is read off the UI thread (6,000 placements are
// several megabytes); the events behind it wait, in order, and are then
// handed on a slice at a time. A snapshot the channel cannot take (over the
// size limit, or unreadable) is reported once per outage through
// `onSnapshotRefused`; the channel keeps reconnecting as usual.
class YardMapRealtime : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kNamespace = "/ws/placements";

    // The largest message the channel takes: the snapshot of the largest
    // yard the REST path reads (6,000 placements with their terminal
    // details, about 2.8 MB) with room to spare.
    static constexpr qsizetype kMaxPayloadBytes = 5'000'000;

    // What reading a snapshot came to: the records, or why it was not read.
    template <typename Record>
    struct SnapshotRead
    {
        QList<Record> records;
        QString failure;
    };

    explicit YardMapRealtime(QObject *parent = nullptr);
    ~YardMapRealtime() override;

    std::function<void(QList<Placement>)> onPlacementsSnapshot;
    std::function<void(QList<Spot>)> onSpotsSnapshot;
    std::function<void(Placement)> onPlacementUpserted;
    std::function<void(QString id)> onPlacementRemoved;
    std::function<void(Spot)> onSpotUpserted;
    // The bay's yard when the removal names one.
    std::function<void(QString id, std::optional<int> bayNumber, std::optional<QString> yard)> onSpotRemoved;
    // True once a placements snapshot arrived, false when the channel dropped.
    std::function<void(bool live)> onConnectionChanged;
    // A snapshot of the subscribed yard could not be taken (too large,
    // unreadable): the map will not go live on this connection.
    std::function<void(QString why)> onSnapshotRefused;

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
    // The same, moved out of an event's arguments.
    static boost::json::array takeListOf(boost::json::array &args, const char *key);
    // A snapshot's object entries read into records (other entries are
    // skipped); the bays ascending by bay number. A record that fails to
    // read fails the whole snapshot. Safe on any thread.
    static SnapshotRead<Placement> readPlacements(const boost::json::array &list);
    static SnapshotRead<Spot> readSpots(const boost::json::array &list);

private:
    QCoro::Task<void> open(QString yard);
    void subscribe();
    void refreshAuthToken();
    void installHandlers();
    void dropSocket();
    // Runs a channel event now, or after those still waiting (a snapshot
    // being read, events behind it).
    void deliver(std::function<void()> event);
    void drainInbox();
    void takePlacementsSnapshot(boost::json::array list);
    void snapshotRefused(const QString &why);
    // Forgets what waits (a snapshot being read, events behind it): the
    // connection they came on is gone, or the yard changed.
    void discardPending();

    std::unique_ptr<SocketIoClient> m_socket;
    std::optional<QString> m_yard;
    // The latest yard asked for while an open ran.
    std::optional<QString> m_askedDuringOpen;
    bool m_disposed = false;
    bool m_connecting = false;

    // Bumped by discardPending, so that a snapshot read meanwhile is dropped.
    quint64 m_epoch = 0;
    bool m_reading = false;
    std::deque<std::function<void()>> m_inbox;
    QTimer m_drain;
    // Once a snapshot has replaced the one before, the memory the one
    // before took is given back to the system (a burst of snapshots, one
    // give-back).
    QTimer m_giveBack;
    // A "subscribe" went out and its placements snapshot has not come yet.
    bool m_awaitingSnapshot = false;
    // A refused snapshot was reported since the channel was last live.
    bool m_refusalReported = false;
};

} // namespace yard
