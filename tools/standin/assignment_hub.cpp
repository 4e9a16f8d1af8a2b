/*
 * Plays the server side of a SignalR-style hub, which tells clients of changes in one yard. A
 * client first calls the negotiate route, which records a token; accept() takes that token back
 * along with the socket and makes a Connection. Incoming text runs through onText(), which cuts it
 * into frames, to onMessage(), where the handshake has to come before a join. publish() reaches
 * only connections that have done both. A closed socket ends in forget(), which takes its
 * connection off the list that pings, counts and publishing walk.
 */
#include "assignment_hub.h"

#include "standin_server.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebSocket>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>

namespace yard::standin {

namespace {

// Ends each frame both ways: send() appends it and onText() cuts at it, since one WebSocket text
// may hold part of a frame or several.
constexpr char kSeparator = '\x1e';
// These numbers go over the wire as `type`, so they can't be renumbered. After the handshake
// onMessage() acts on 1 and 7 and ignores the rest, a client's ping included.
enum MessageType { Invocation = 1, Completion = 3, Ping = 6, Close = 7 };

QByteArray serialized(const boost::json::value &value)
{
    const std::string text = boost::json::serialize(value);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray drawToken()
{
    // Filled as six 32-bit words, so the length must divide by 4. The 24 bytes become 32 URL-safe
    // characters, fit for the query in which accept() finds them.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

// One accepted client. The lambdas in accept() hold its address, so it lives behind a unique_ptr
// that may move between lists while the object stays put. `group` is empty until a join, and
// `buffer` keeps an unfinished frame.
struct AssignmentHub::Connection
{
    ~Connection();
    std::unique_ptr<QWebSocket> socket;
    QString id;
    bool handshaken = false;
    QString group;
    QByteArray buffer;
};

AssignmentHub::AssignmentHub(StandinServer &server)
    : m_server(server)
{
    server.addRoute("POST", QLatin1String(kPath) + QStringLiteral("/negotiate"), StandinServer::Access::SignedIn,
                    [this](const StandinCall &, StandinData &) {
                        ServedReply reply;
                        reply.body = negotiate();
                        return reply;
                    });
    // Pings only while a client is there to be pinged: a hub nobody joined
    // does nothing.
    m_ping.setInterval(15000);
    // Only set up here: the first handshake starts the timer, and forget() stops it when no
    // handshaken connection is left.
    connect(&m_ping, &QTimer::timeout, this, [this] {
        for (const auto &connection : m_connections)
            if (connection->handshaken)
                send(*connection, R"({"type":6})");
    });
}

AssignmentHub::~AssignmentHub()
{
    for (const auto &connection : m_connections) {
        // Disconnected before abort(), because a `disconnected` signal would run forget(), which
        // erases from the list this loop is walking.
        connection->socket->disconnect(this);
        connection->socket->abort();
    }
}

AssignmentHub::Connection::~Connection() = default;

QByteArray AssignmentHub::negotiate()
{
    const QString id = QStringLiteral("standin-%1").arg(++m_nextConnection);
    const QByteArray token = drawToken();
    // The token is the key accept() looks up and the id names the connection in the log. An offer
    // stays here until a socket brings its token.
    m_offered.insert(token, id);
    boost::json::object offer;
    offer["negotiateVersion"] = 1;
    offer["connectionId"] = id.toStdString();
    offer["connectionToken"] = token.toStdString();
    offer["availableTransports"] = boost::json::array{
        boost::json::object{{"transport", "WebSockets"}, {"transferFormats", boost::json::array{"Text"}}}};
    return serialized(offer);
}

void AssignmentHub::accept(std::unique_ptr<QWebSocket> socket)
{
    const QNetworkRequest request = socket->request();
    const QUrl url = request.url();
    const QByteArray token = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).toUtf8();
    const QByteArray authorization = request.rawHeader("Authorization").trimmed();
    const QByteArray bearer =
        authorization.toLower().startsWith("bearer ") ? authorization.mid(7).trimmed() : QByteArray();
    // Taking removes the offer, so a token opens one connection at most and is spent even if the
    // path or the bearer then fails. An unknown token gives an empty id.
    const QString id = m_offered.take(token);
    if (url.path() != QLatin1String(kPath) || id.isEmpty() || !m_server.data().tokens.subjectOf(bearer)) {
        m_server.log(QStringLiteral("HUB upgrade refused"));
        // The refused socket never joins the list; its deletion is left to the event loop instead
        // of happening right after close().
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Unauthorized"));
        socket.release()->deleteLater();
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = std::move(socket);
    connection->id = id;
    Connection *raw = connection.get();
    QWebSocket *ws = raw->socket.get();
    connect(ws, &QWebSocket::textMessageReceived, this, [this, raw](const QString &text) { onText(*raw, text); });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { forget(ws); });
    m_connections.push_back(std::move(connection));
    m_server.log(QStringLiteral("HUB %1 connected").arg(id));
}

void AssignmentHub::forget(QWebSocket *socket)
{
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                 [socket](const auto &connection) { return connection->socket.get() == socket; });
    if (it == m_connections.end())
        return;
    m_server.log(QStringLiteral("HUB %1 closed").arg((*it)->id));
    socket->disconnect(this);
    // Possibly inside one of its own signals: deleted on the next turn.
    m_closed.push_back(std::move(*it));
    // The move has left a null pointer in this slot, so it must go before openConnections() looks
    // at each entry.
    m_connections.erase(it);
    if (openConnections() == 0)
        m_ping.stop();
    // Runs only once control is back in the event loop, so a Connection that onText() is still
    // working on stays alive until then.
    QTimer::singleShot(0, this, [this] { m_closed.clear(); });
}

void AssignmentHub::send(Connection &connection, const QByteArray &json)
{
    connection.socket->sendTextMessage(QString::fromUtf8(json + kSeparator));
}

void AssignmentHub::onText(Connection &connection, const QString &text)
{
    connection.buffer += text.toUtf8();
    qsizetype end;
    // With frame A, a separator and half of B in the buffer, the loop handles A and leaves the
    // half for the next text to complete.
    while ((end = connection.buffer.indexOf(kSeparator)) >= 0) {
        const QByteArray frame = connection.buffer.left(end);
        connection.buffer.remove(0, end + 1);
        onMessage(connection, frame);
        // Handling the frame may have closed the socket; whatever follows a refused handshake or a
        // close message is then left unread.
        if (!connection.socket || connection.socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void AssignmentHub::onMessage(Connection &connection, const QByteArray &frame)
{
    boost::system::error_code error;
    const boost::json::value value =
        boost::json::parse(boost::json::string_view(frame.constData(), std::size_t(frame.size())), error);
    if (error || !value.is_object()) {
        connection.socket->close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("Not JSON"));
        return;
    }
    const boost::json::object &message = value.get_object();
    // The first frame must ask for protocol "json", version 1. It is answered with an empty object
    // and never treated as a call; otherwise the error is sent before the socket closes.
    if (!connection.handshaken) {
        const auto protocol = textAt(message, "protocol");
        const auto *version = message.if_contains("version");
        if (protocol == QStringLiteral("json") && version && version->is_int64() && version->get_int64() == 1) {
            connection.handshaken = true;
            if (!m_ping.isActive())
                m_ping.start();
            send(connection, "{}");
        } else {
            send(connection, R"({"error":"Requested protocol is not available."})");
            connection.socket->close();
        }
        return;
    }
    const auto *type = message.if_contains("type");
    if (!type || !type->is_int64())
        return;
    if (type->get_int64() == Close) {
        connection.socket->close();
        return;
    }
    if (type->get_int64() != Invocation)
        return;
    const QString target = textAt(message, "target").value_or(QString());
    const std::optional<QString> invocationId = textAt(message, "invocationId");
    // A join with id "5" and the argument "eastpier-T1" sets the group to EASTPIER and is answered
    // with type 3, id "5" and a null result. Without an id the join still counts, but no answer
    // goes out.
    boost::json::object completion{{"type", int(Completion)}};
    if (invocationId)
        completion["invocationId"] = toJsonString(*invocationId);
    const auto *arguments = message.if_contains("arguments");
    if (target == QLatin1String("JoinYardGroup") && arguments && arguments->is_array()
        && arguments->get_array().size() == 1 && arguments->get_array()[0].is_string()) {
        const auto &yard = arguments->get_array()[0].get_string();
        // Replaces any earlier group, so a connection hears of one yard at a time.
        connection.group = groupOf(QString::fromUtf8(yard.data(), qsizetype(yard.size())));
        completion["result"] = nullptr;
        m_server.log(QStringLiteral("HUB %1 joined %2").arg(connection.id, connection.group));
    } else {
        completion["error"] = toJsonString(QStringLiteral("Unknown hub method or arguments: '%1'").arg(target));
    }
    if (invocationId)
        send(connection, serialized(completion));
}

QString AssignmentHub::groupOf(const QString &yardOrLocation)
{
    // Keeps what stands before the first '-': "eastpier-T1" and " EASTPIER" both give EASTPIER,
    // while "-T1" gives an empty name.
    return yardOrLocation.section(QLatin1Char('-'), 0, 0).trimmed().toUpper();
}

void AssignmentHub::publish(const QString &yardOrLocation, const boost::json::array &arguments)
{
    const QString group = groupOf(yardOrLocation);
    boost::json::object event{{"type", int(Invocation)}, {"target", kUpdatedEvent}, {"arguments", arguments}};
    const QByteArray message = serialized(event);
    int sent = 0;
    for (const auto &connection : m_connections) {
        // A connection that has not joined has an empty group, which would equal an empty name;
        // the isEmpty() test keeps such an event from going to all of them.
        if (connection->handshaken && !group.isEmpty() && connection->group == group) {
            send(*connection, message);
            ++sent;
        }
    }
    m_server.log(QStringLiteral("HUB %1 to %2 connection(s) of %3").arg(QLatin1String(kUpdatedEvent)).arg(sent).arg(group));
}

// Sockets that have not finished the handshake are left out, so they don't keep the ping timer
// running.
int AssignmentHub::openConnections() const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(),
                             [](const auto &connection) { return connection->handshaken; }));
}

int AssignmentHub::groupSize(const QString &yardOrLocation) const
{
    const QString group = groupOf(yardOrLocation);
    return int(std::count_if(m_connections.begin(), m_connections.end(), [&group](const auto &connection) {
        return connection->handshaken && connection->group == group;
    }));
}

} // namespace yard::standin
