#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <boost/json/array.hpp>

#include <memory>
#include <vector>

class QWebSocket;

namespace yard::standin {

class StandinServer;

// The container-assignment hub of the stand-in: "/hubs/container-assignment"
// speaking the JSON hub protocol. POST ".../negotiate" (signed in) hands out
// a connection token for one upgrade; the upgrade must carry the same kind
// of bearer token in its Authorization header. On the socket it takes the
// handshake, answers JoinYardGroup (the connection joins that yard's group),
// pings every 15 s and closes on a close message. publish() sends
// "ContainerAssignmentUpdated" to a yard's group.
//
// There is one group per yard, named by groupOf(): the yard a client joins
// and the location an assignment is announced for go through the same rule,
// so that a container parked in a lane of the yard ("EASTPIER-B") reaches
// every client that joined the yard ("EASTPIER").
class AssignmentHub : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kPath = "/hubs/container-assignment";
    static constexpr auto kUpdatedEvent = "ContainerAssignmentUpdated";

    explicit AssignmentHub(StandinServer &server);
    ~AssignmentHub() override;

    // A socket the HTTP server upgraded; refused unless its connection token
    // and bearer token are good.
    void accept(std::unique_ptr<QWebSocket> socket);
    // The group of a yard or of a location inside it: the yard code (the
    // text before the first "-", trimmed, in capitals).
    static QString groupOf(const QString &yardOrLocation);
    // Sends the event with `arguments` to every connection in the group of
    // `yardOrLocation`.
    void publish(const QString &yardOrLocation, const boost::json::array &arguments);
    // Connections that finished their handshake.
    int openConnections() const;
    // Connections in the group of `yardOrLocation`.
    int groupSize(const QString &yardOrLocation) const;

private:
    struct Connection;

    QByteArray negotiate();
    void onText(Connection &connection, const QString &text);
    void onMessage(Connection &connection, const QByteArray &frame);
    void send(Connection &connection, const QByteArray &json);
    void forget(QWebSocket *socket);

    StandinServer &m_server;
    // Connection tokens handed out by negotiate and not yet used, with the
    // connection id each belongs to.
    QHash<QByteArray, QString> m_offered;
    int m_nextConnection = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<std::unique_ptr<Connection>> m_closed;
    QTimer m_ping;
};

} // namespace yard::standin
