/*
 * Serves prepared HTTP replies over plain sockets. A new connection goes to serve, which gathers
 * bytes until the request's head is complete and passes the decoded path to answer; that counts
 * the request and writes the reply set with on, or a 404. A reply with holdAfter leaves its socket
 * and unsent bytes in m_held until release or dropHeld takes them. All of this hangs on Qt
 * signals, so an event loop must run for a request to be answered.
 */
#include "update_support.h"

#include <QTcpSocket>

#include <stdexcept>
#include <utility>

namespace yard::test {

FileStorePeer::Reply FileStorePeer::Reply::json(QByteArray body)
{
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = "application/json";
    return reply;
}

FileStorePeer::FileStorePeer()
{
    // Port 0 lets the system pick a free port, so peers in parallel tests do not collide; baseUrl
    // reads the chosen one back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the file store peer cannot listen");
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

FileStorePeer::~FileStorePeer()
{
    dropHeld();
}

QUrl FileStorePeer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QUrl FileStorePeer::url(const QString &path) const
{
    return QUrl(baseUrl().toString() + path);
}

void FileStorePeer::on(const QString &path, Reply reply)
{
    m_replies.insert(path, std::move(reply));
}

int FileStorePeer::count(const QString &path) const
{
    return m_counts.value(path);
}

int FileStorePeer::heldCount() const
{
    int n = 0;
    // The pointer turns null once a client has hung up and its socket is deleted, so that exchange
    // no longer counts.
    for (const Held &held : m_held)
        n += held.socket ? 1 : 0;
    return n;
}

void FileStorePeer::release()
{
    // The list is emptied before the sockets are used, so a second call finds nothing to send
    // again.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        if (!h.socket)
            continue;
        h.socket->write(h.rest);
        h.socket->disconnectFromHost();
    }
}

void FileStorePeer::dropHeld()
{
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        if (h.socket)
            h.socket->abort();
    }
}

void FileStorePeer::serve(QTcpSocket *socket)
{
    socket->setParent(&m_server);
    // The head may arrive in several pieces, so the buffer is shared by the successive calls of
    // the handler and lives as long as the connection to it.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        buffer->clear();
        // One request is answered per connection; without this, bytes that follow the head could
        // lead to a second answer.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        // The method is not looked at. "GET /a%20b?x=1 HTTP/1.1" gives "/a%20b?x=1", is cut to
        // "/a%20b" and decoded to "/a b". Cutting before decoding keeps an encoded question mark
        // in the path.
        QByteArray target = requestLine.value(1);
        const qsizetype query = target.indexOf('?');
        if (query >= 0)
            target.truncate(query);
        answer(socket, QUrl::fromPercentEncoding(target));
    });
}

void FileStorePeer::answer(QTcpSocket *socket, const QString &path)
{
    // Paths without a reply of their own are counted too.
    ++m_counts[path];
    Reply reply;
    if (m_replies.contains(path)) {
        reply = m_replies.value(path);
    } else {
        reply.status = 404;
        reply.body = "Not found";
        reply.contentType = "text/plain";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Status")
                      + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.omitLength)
        head += "Content-Length: " + QByteArray::number(reply.announcedLength.value_or(reply.body.size())) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // With a body of 10 bytes and holdAfter 4, the head and 4 bytes go out and 6 are held; with
    // closeAfterHold those 6 are never sent. Zero sends the head alone.
    if (reply.holdAfter >= 0) {
        socket->write(reply.body.left(reply.holdAfter));
        if (reply.closeAfterHold)
            socket->disconnectFromHost();
        else
            m_held.append(Held{socket, reply.body.mid(reply.holdAfter)});
        return;
    }
    socket->write(reply.body);
    // disconnectFromHost closes only after the pending bytes are written, unlike the abort in
    // dropHeld.
    socket->disconnectFromHost();
}

} // namespace yard::test
