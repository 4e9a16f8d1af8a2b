/*
 * Serves plain HTTP negotiation and WebSocket hub traffic from one TCP listener, and can misbehave
 * at each stage on request. onReadyRead() sorts a new connection: a GET is handed to the WebSocket
 * server and continues in onSocket() and onText(), anything else is treated as a negotiation and
 * ends in answerNegotiate(). A connection enters m_handshaken once its handshake is accepted, and
 * only those connections receive events or raw bytes. The hostile modes share the turn counter
 * hostileTimes and the byte counter hostileBytes, so one stage can use up what a later one would
 * need.
 */
#include "test_hub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace yard::test {

namespace {

// Ends every hub message. JSON escapes control characters inside strings, so this byte cannot
// occur within a message built by QJsonDocument.
constexpr char kSeparator = '\x1e';

QByteArray frame(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + kSeparator;
}

// The head of a frame from the server (not masked): the first byte (FIN and
// the opcode), then the length in its shortest form.
QByteArray frameHeader(quint64 length, char first = char(0x81))
{
    QByteArray h(1, first);
    if (length < 126) {
        h += char(length);
    } else if (length < 0x10000) {
        // 126 announces a two-byte length, high byte first: 300 becomes 126, 0x01, 0x2c.
        h += char(126);
        h += char(length >> 8);
        h += char(length & 0xff);
    } else {
        // 127 announces an eight-byte length, high byte first; it is needed from 65536 on.
        h += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            h += char((length >> shift) & 0xff);
    }
    return h;
}

} // namespace

TestHub::TestHub(QObject *parent)
    : QObject(parent)
    , m_ws(new QWebSocketServer(QStringLiteral("test hub"), QWebSocketServer::NonSecureMode, this))
{
    // m_ws does not listen itself: it gets its connections from onReadyRead() through
    // handleConnection().
    connect(&m_server, &QTcpServer::newConnection, this, &TestHub::onNewConnection);
    connect(m_ws, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *socket = m_ws->nextPendingConnection())
            onSocket(socket);
    });
}

TestHub::~TestHub()
{
    // Aborting here runs the disconnected handlers while the members they use still exist. They
    // delete the sockets later, not at once, and leave m_sockets alone, so the loop stays valid.
    for (const auto &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->abort();
    }
}

bool TestHub::listen()
{
    // Port 0 lets the system pick a free port, so port() and baseUrl() are useful only after this
    // succeeded.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 TestHub::port() const
{
    return m_server.serverPort();
}

QUrl TestHub::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

int TestHub::openConnections() const
{
    int open = 0;
    // Closed sockets stay in the list as null pointers once deleted. Negotiation connections are
    // not in it and do not count.
    for (const auto &socket : m_sockets)
        open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void TestHub::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHub::onReadyRead(QTcpSocket *socket)
{
    // Look at the request head without taking it: an upgrade goes to the
    // WebSocket server whole.
    const QByteArray seen = socket->peek(socket->bytesAvailable());
    // The head may arrive in pieces. Nothing has been consumed yet, so the next readyRead looks at
    // all of it again.
    const qsizetype headEnd = seen.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = seen.left(headEnd);
    if (head.startsWith("GET ")) {
        upgradeHeads << head;
        // Kept so that connectionUnder() can later find the TCP socket below a WebSocket.
        m_upgraded << socket;
        // The WebSocket server takes over from here: the hub must neither read the frames as HTTP
        // nor delete the socket when it disconnects.
        QObject::disconnect(socket, nullptr, this, nullptr);
        QObject::disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_ws->handleConnection(socket);
        // The request is already waiting: tell the server, which reads on
        // the next readyRead.
        Q_EMIT socket->readyRead();
        return;
    }
    // A POST: the negotiate call, with its (empty or short) body.
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line after the head. An incomplete body is left in the buffer until more
    // arrives, so a request is recorded once, when it is whole.
    if (seen.size() < headEnd + 4 + length)
        return;
    // Consumes the request, which until now was only peeked at, so that a later readyRead does not
    // see it again.
    socket->read(headEnd + 4 + length);
    negotiateHeads << head;
    if (!head.contains("/hubs/container-assignment/negotiate")) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (holdNegotiations) {
        m_heldNegotiations << socket;
        return;
    }
    answerNegotiate(socket);
}

void TestHub::releaseNegotiations()
{
    holdNegotiations = false;
    // The list is emptied before any answer goes out, because each answer emits negotiated() and a
    // handler may act on the hub. A client that left in the meantime is a null pointer and is
    // skipped.
    const auto held = m_heldNegotiations;
    m_heldNegotiations.clear();
    for (const auto &socket : held) {
        if (socket)
            answerNegotiate(socket);
    }
}

// Uses up one hostile turn if there is one: from 2 it returns true, true, then false, and a
// negative count never runs out. Callers test it last in their conditions, so a turn is spent only
// where the mode applies.
bool TestHub::takeHostileTurn()
{
    if (hostileTimes == 0)
        return false;
    if (hostileTimes > 0)
        --hostileTimes;
    return true;
}

// Writes until about 1 MB is waiting, then continues each time bytesWritten reports progress. The
// bounds are checked before a chunk is written, so both can be passed by up to one chunk.
// hostileBytes is not reset here: once it has reached hostileLimit, a later call sends only its
// head, which is not counted.
void TestHub::pump(QTcpSocket *socket, const QByteArray &head, std::function<QByteArray()> next)
{
    auto fill = [this, socket, next] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024
               && hostileBytes < hostileLimit) {
            const QByteArray chunk = next();
            socket->write(chunk);
            hostileBytes += chunk.size();
        }
    };
    socket->write(head);
    connect(socket, &QTcpSocket::bytesWritten, socket, fill);
    fill();
}

void TestHub::answerNegotiate(QTcpSocket *socket)
{
    // These modes change only how a normal reply is framed, so they take no hostile turn.
    const bool framed = negotiateMode == Negotiate::Chunked || negotiateMode == Negotiate::UntilClose
                        || negotiateMode == Negotiate::MoreAfterward;
    if (negotiateMode != Negotiate::Answer && !framed && takeHostileTurn()) {
        Q_EMIT negotiated();
        // Ordinary negotiations do not report their end; only these hostile ones and the
        // WebSockets emit connectionClosed().
        connect(socket, &QTcpSocket::disconnected, this, &TestHub::connectionClosed);
        if (negotiateMode == Negotiate::Trickle) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{");
            // A child of the socket, so the trickle stops when the socket is deleted. At 20 ms a
            // byte, the 999 bytes still owed take about 20 seconds.
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket] {
                socket->write(" ");
                ++hostileBytes;
            });
            timer->start(20);
            return;
        }
        const QByteArray status = negotiateMode == Negotiate::EndlessBody ? "200 OK" : "500 Internal Server Error";
        // Chunk sizes are hexadecimal: 10000 is the 0x10000 spaces that follow. Spaces after the
        // opening brace are legal JSON, so the body never becomes invalid, only longer.
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, ' ') + "\r\n";
        pump(socket,
             "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                 + "1\r\n{\r\n",
             [chunk] { return chunk; });
        return;
    }
    QByteArray body;
    QByteArray status = "200 OK";
    // With 2, two calls get 503 and an empty body and the third gets the offer; a negative count
    // refuses them all. Refusals do not advance the connection number, so the first offer is
    // conn-1 in any case.
    if (refuseNegotiations != 0) {
        if (refuseNegotiations > 0)
            --refuseNegotiations;
        status = "503 Service Unavailable";
    } else {
        const QString id = QStringLiteral("conn-%1").arg(++m_nextConnection);
        QJsonObject offer{{"negotiateVersion", 1},
                          {"connectionId", id},
                          {"connectionToken", id + QStringLiteral("-token")},
                          {"availableTransports",
                           QJsonArray{QJsonObject{{"transport", "WebSockets"},
                                                  {"transferFormats", QJsonArray{"Text", "Binary"}}}}}};
        body = QJsonDocument(offer).toJson(QJsonDocument::Compact);
    }
    QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\n";
    if (negotiateMode == Negotiate::Chunked) {
        // After an interim reply, three chunks of the offer, then the end
        // with a trailer.
        reply.prepend("HTTP/1.1 100 Continue\r\n\r\n");
        reply += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // The last piece takes the remainder: 100 bytes are split into 33, 33 and 34, announced as
        // 21, 21 and 22 in hexadecimal.
        const qsizetype third = body.size() / 3;
        for (const QByteArray &piece : {body.left(third), body.mid(third, third), body.mid(2 * third)})
            reply += QByteArray::number(piece.size(), 16) + ";piece=1\r\n" + piece + "\r\n";
        reply += "0\r\nX-Trailer: end\r\n\r\n";
    } else if (negotiateMode == Negotiate::UntilClose) {
        // Without a length, the disconnect below is what tells the client that the body is
        // complete.
        reply += "Connection: close\r\n\r\n" + body;
    } else if (negotiateMode == Negotiate::MoreAfterward) {
        // Bytes that are no part of the reply: the client has what it asked
        // for before them, and leaves.
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        socket->write(reply + QByteArray(64 * 1024, ' '));
        Q_EMIT negotiated();
        return;
    } else {
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    socket->write(reply);
    // Closes only after the queued reply has been written.
    socket->disconnectFromHost();
    Q_EMIT negotiated();
}

void TestHub::onSocket(QWebSocket *socket)
{
    m_sockets << socket;
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { onText(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        // m_handshaken holds plain pointers, so the entry has to go before the socket is deleted.
        m_handshaken.removeAll(socket);
        socket->deleteLater();
        Q_EMIT connectionClosed();
    });
}

void TestHub::onText(QWebSocket *socket, const QString &text)
{
    // One text message may carry several hub messages, even the handshake with the first
    // invocation behind it. The separator at the end leaves an empty last part, which is skipped.
    for (const QByteArray &part : text.toUtf8().split(kSeparator)) {
        if (part.isEmpty())
            continue;
        const QJsonObject message = QJsonDocument::fromJson(part).object();
        if (!m_handshaken.contains(socket)) {
            // The connection is not marked as handshaken, so a further message on it would again
            // be taken for a handshake and use another turn.
            if (handshakeMode == Handshake::Silent && takeHostileTurn())
                return;
            if (message.value("protocol").toString() == QLatin1String("json") && message.value("version").toInt() == 1) {
                m_handshaken << socket;
                socket->sendTextMessage(QString::fromUtf8(QByteArray("{}") + kSeparator));
                // Close is left out because it waits for JoinYardGroup further down. For the other
                // modes the rest of this text is dropped.
                if (afterHandshake != AfterHandshake::Serve && afterHandshake != AfterHandshake::Close
                    && takeHostileTurn()) {
                    misbehaveAfterHandshake(socket);
                    return;
                }
            } else {
                socket->sendTextMessage(
                    QString::fromUtf8(frame({{"error", "Requested protocol is not available."}})));
                socket->close();
            }
            continue;
        }
        // Recorded before it is interpreted, so text that is not valid JSON is listed too.
        messages << part;
        Q_EMIT messageReceived(part);
        const int type = message.value("type").toInt();
        // Type 1 is an invocation, 3 its completion and 7 a close message.
        if (type == 1) {
            const QString target = message.value("target").toString();
            const QString id = message.value("invocationId").toString();
            QJsonObject completion{{"type", 3}, {"invocationId", id}};
            if (target == QLatin1String("JoinYardGroup")) {
                // The group is recorded even when joinError refuses it; a call without arguments
                // adds an empty string.
                joinedGroups << message.value("arguments").toArray().at(0).toString();
                if (!joinError.isEmpty())
                    completion.insert("error", joinError);
                else
                    completion.insert("result", QJsonValue::Null);
            } else {
                completion.insert("error", QStringLiteral("Unknown hub method '%1'").arg(target));
            }
            // An invocation without an id expects no answer, so none is sent.
            if (!id.isEmpty())
                socket->sendTextMessage(QString::fromUtf8(frame(completion)));
            // Comes after the completion is sent, so the client is told the outcome of its join
            // before the connection closes.
            if (target == QLatin1String("JoinYardGroup") && afterHandshake == AfterHandshake::Close && takeHostileTurn()) {
                misbehaveAfterHandshake(socket);
                return;
            }
        } else if (type == 7) {
            socket->close();
        }
    }
}

void TestHub::misbehaveAfterHandshake(QWebSocket *socket)
{
    if (afterHandshake == AfterHandshake::Close) {
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        return;
    }
    // The remaining modes write below the QWebSocket, because it would frame the data properly by
    // itself.
    QTcpSocket *tcp = connectionUnder(socket);
    if (afterHandshake == AfterHandshake::HugeFrame) {
        // The header promises hostileLimit bytes in one frame and the payload follows in 256 KB
        // chunks; at the default limit and a fresh counter that is 1024 chunks.
        pump(tcp, frameHeader(quint64(hostileLimit)), [] { return QByteArray(0x40000, 'a'); });
        return;
    }
    if (afterHandshake == AfterHandshake::Flood) {
        // 100 events every 10 ms while the connection lasts.
        const QByteArray event = R"({"type":1,"target":"ContainerAssignmentUpdated","arguments":["EQ-1"]})" + QByteArray(1, kSeparator);
        // An event is 70 bytes with its separator and gets a 2-byte header, so a burst is 7200
        // bytes.
        const QByteArray burst = (frameHeader(quint64(event.size())) + event).repeated(100);
        auto *timer = new QTimer(tcp);
        connect(timer, &QTimer::timeout, tcp, [this, tcp, burst] {
            // A tick is skipped while the client is behind, so floodedEvents counts only events
            // really written. hostileLimit does not end a flood.
            if (tcp->state() != QAbstractSocket::ConnectedState || tcp->bytesToWrite() > 1024 * 1024)
                return;
            tcp->write(burst);
            hostileBytes += burst.size();
            floodedEvents += 100;
        });
        timer->start(10);
        return;
    }
    if (afterHandshake == AfterHandshake::InvalidUtf8) {
        // A ping with a byte that cannot start a UTF-8 sequence.
        const QByteArray bad = QByteArray(R"({"type":6})") + char(0xff) + kSeparator;
        const QByteArray frame = frameHeader(quint64(bad.size())) + bad;
        // A frame is only 14 bytes, so a thousand go out per write.
        pump(tcp, QByteArray(), [frame] { return frame.repeated(1000); });
        return;
    }
    // What is left is Unseparated: each frame is a complete text message, but no hub message ever
    // ends in it.
    const QByteArray frame = frameHeader(60000) + QByteArray(60000, 'a');
    pump(tcp, QByteArray(), [frame] { return frame; });
}

void TestHub::sendEvent(const QByteArray &argumentsJson, const QByteArray &target)
{
    // Both texts are inserted unescaped, so the arguments must already be a JSON array such as
    // ["EQ-1"] and the target must need no escaping.
    const QByteArray message = R"({"type":1,"target":")" + target + R"(","arguments":)" + argumentsJson + "}" + kSeparator;
    for (QWebSocket *socket : std::as_const(m_handshaken))
        socket->sendTextMessage(QString::fromUtf8(message));
}

QTcpSocket *TestHub::connectionUnder(QWebSocket *socket) const
{
    for (const auto &candidate : std::as_const(m_upgraded)) {
        // Clients on the loopback address differ only in their port, so it identifies the
        // connection among the live ones.
        if (candidate && candidate->peerPort() == socket->peerPort())
            return candidate;
    }
    qFatal("the test hub lost the connection under a WebSocket");
    return nullptr;
}

QByteArray TestHub::serverFrame(const QByteArray &payload, bool final, bool continuation)
{
    // Gives 0x81 for a whole message, 0x01 for the first part of a split one, 0x00 for a middle
    // part and 0x80 for the last. The payload goes in unchanged, so a separator has to be part of
    // it.
    const char first = char((final ? 0x80 : 0x00) | (continuation ? 0x00 : 0x01));
    return frameHeader(quint64(payload.size()), first) + payload;
}

void TestHub::writeRaw(const QByteArray &bytes)
{
    for (QWebSocket *socket : std::as_const(m_handshaken))
        connectionUnder(socket)->write(bytes);
}

void TestHub::dropConnections()
{
    for (const auto &socket : std::as_const(m_sockets)) {
        // abort() cuts the TCP connection without a closing handshake; the disconnected handler
        // from onSocket() then cleans up and emits connectionClosed().
        if (socket)
            socket->abort();
    }
}

} // namespace yard::test
