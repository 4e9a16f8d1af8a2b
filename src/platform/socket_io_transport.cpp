#include "platform/socket_io_transport.h"

#include "platform/socket_io_protocol.h"
#include "platform/tls_trust.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>

#include <memory>
#include <utility>

namespace yard {

namespace {

// What the network layer holds for a polling request at most between two
// reads.
constexpr qint64 kReadChunk = 256 * 1024;

} // namespace

SocketIoTransport::SocketIoTransport(qsizetype maxPayloadBytes)
    : m_maxPayloadBytes(maxPayloadBytes)
{
}

SocketIoTransport::~SocketIoTransport()
{
    end();
}

void SocketIoTransport::end()
{
    m_ended = true;
    m_batch.clear();
    dropSocket();
    dropReplies();
}

void SocketIoTransport::dropSocket()
{
    if (!m_socket)
        return;
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SocketIoTransport::dropReplies()
{
    for (QPointer<QNetworkReply> *held : {&m_pollReply, &m_postReply}) {
        if (QNetworkReply *reply = held->data()) {
            *held = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

namespace {

// A connection over TLS trusts what the tls/caFile setting names, read on a
// worker: the first one waits for it here, on the channel's own thread.
void trustFirst(const QUrl &url)
{
    const QString scheme = url.scheme();
    if ((scheme == QLatin1String("wss") || scheme == QLatin1String("https")) && !tls_trust::isTrusted())
        tls_trust::waitUntilTrusted();
}

} // namespace

void SocketIoTransport::openWebSocket(quint64 generation, const QNetworkRequest &request)
{
    trustFirst(request.url());
    end();
    m_generation = generation;
    m_ended = false;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(quint64(m_maxPayloadBytes));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(m_maxPayloadBytes));
    QWebSocket *socket = m_socket;
    // The text is turned back into UTF-8 here, off the client's thread.
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) { take(text.toUtf8()); });
    const auto gone = [this, socket, generation] {
        if (socket != m_socket)
            return;
        // What came before the end goes first.
        flushReceived();
        const bool tooLarge = socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData;
        dropSocket();
        Q_EMIT webSocketGone(generation, tooLarge);
    };
    connect(socket, &QWebSocket::disconnected, this, gone);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, gone);
    socket->open(request);
}

void SocketIoTransport::sendText(quint64 generation, const QByteArray &text, bool flush)
{
    if (m_ended || generation != m_generation || !m_socket)
        return;
    m_socket->sendTextMessage(QString::fromUtf8(text));
    if (flush)
        m_socket->flush();
}

void SocketIoTransport::take(QByteArray text)
{
    m_batch.push_back(std::move(text));
    // Whatever else this read brought joins the batch.
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_flushPosted = false;
            flushReceived();
        },
        Qt::QueuedConnection);
}

void SocketIoTransport::flushReceived()
{
    if (m_batch.isEmpty() || m_ended)
        return;
    Q_EMIT received(m_generation, std::exchange(m_batch, {}));
}

void SocketIoTransport::openPolling(quint64 generation)
{
    end();
    m_generation = generation;
    m_ended = false;
}

void SocketIoTransport::poll(quint64 generation, const QNetworkRequest &request)
{
    if (m_ended || generation != m_generation || m_pollReply)
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    trustFirst(request.url());
    QNetworkReply *reply = m_network->get(request);
    m_pollReply = reply;
    // The network layer holds little between two reads, so it reads from the
    // server only as fast as the reply is taken here, and a reply past the
    // limit is cut as it passes it.
    reply->setReadBufferSize(kReadChunk);
    const qsizetype limit = m_maxPayloadBytes;
    // The body as it came, while it stays within the limit.
    auto body = std::make_shared<QByteArray>();
    const auto tooLarge = [this, reply, generation, body] {
        body->clear();
        m_pollReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        Q_EMIT pollFailed(generation, true);
    };
    // A reply that announces more than the limit is refused before its body.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, limit, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, limit, body, tooLarge] {
        while (reply->bytesAvailable() > 0) {
            body->append(reply->read(kReadChunk));
            if (body->size() > limit) {
                tooLarge();
                return;
            }
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, limit, body, tooLarge] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            reply->deleteLater();
            if (m_pollReply == reply)
                m_pollReply = nullptr;
            Q_EMIT pollFailed(generation, false);
            return;
        }
        while (reply->bytesAvailable() > 0) {
            body->append(reply->read(kReadChunk));
            if (body->size() > limit) {
                tooLarge();
                return;
            }
        }
        reply->deleteLater();
        if (m_pollReply == reply)
            m_pollReply = nullptr;
        const QByteArray text = std::exchange(*body, {});
        const QList<QByteArrayView> parts = socket_io::splitPayload(text);
        QList<QByteArray> packets;
        if (parts.size() == 1 && parts.front().size() == text.size()) {
            packets << text;
        } else {
            packets.reserve(parts.size());
            for (QByteArrayView part : parts)
                packets << part.toByteArray();
        }
        if (!packets.isEmpty())
            Q_EMIT received(generation, packets);
        Q_EMIT polled(generation);
    });
}

void SocketIoTransport::post(quint64 generation, const QNetworkRequest &request, const QByteArray &body)
{
    if (m_ended || generation != m_generation || !m_network)
        return;
    QNetworkReply *reply = m_network->post(request, body);
    m_postReply = reply;
    // The answer to a write is a word ("ok"): what comes is read and dropped
    // as it comes, and a reply past the limit ends the write as refused. A
    // call with a body starts its transfer a turn later and takes a read
    // limit set before that for none: it is set again then.
    reply->setReadBufferSize(kReadChunk);
    QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadChunk); }, Qt::QueuedConnection);
    const qsizetype limit = m_maxPayloadBytes;
    auto read = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, generation, limit, read] {
        while (reply->bytesAvailable() > 0) {
            *read += reply->read(kReadChunk).size();
            if (*read > limit) {
                if (m_postReply == reply)
                    m_postReply = nullptr;
                reply->disconnect(this);
                reply->abort();
                reply->deleteLater();
                Q_EMIT posted(generation, false);
                return;
            }
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        if (m_postReply == reply)
            m_postReply = nullptr;
        Q_EMIT posted(generation, reply->error() == QNetworkReply::NoError
                                      && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200);
    });
}

} // namespace yard
