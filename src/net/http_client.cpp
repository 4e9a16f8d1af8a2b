#include "net/http_client.h"

#include "net/query_encoding.h"
#include "platform/tls_trust.h"

#include <QIODevice>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace yard {

namespace {

std::atomic<quint64> g_nextId{1};

// What the network layer holds for a call at most between two reads.
constexpr qint64 kReadChunk = 256 * 1024;
// A refused reply's body only explains the refusal, and what of it is shown
// or kept is a few thousand characters: it is read this far and no further.
constexpr qint64 kMaxRefusalBytes = 2 * 1024 * 1024;

FailureKind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return FailureKind::BadCertificate;
    case QNetworkReply::OperationCanceledError:
        return FailureKind::Cancelled;
    case QNetworkReply::TimeoutError:
        return FailureKind::ReceiveTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return FailureKind::ConnectionError;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolUnknownError:
        return FailureKind::BadResponse;
    default:
        return FailureKind::Unknown;
    }
}

// Whether the error ends a call before its request could be written: no
// connection was made, or the TLS handshake was refused.
bool failedBeforeSending(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return true;
    default:
        return false;
    }
}

QVariant statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
}

// The failure of a redirect that is not followed. It carries the redirect's
// status: the server did answer.
ServiceError redirectRefused(const HttpRequest &request, const QUrl &url, const QUrl &target, const QVariant &status)
{
    std::optional<HttpReply> answer;
    if (status.isValid())
        answer = HttpReply{status.toInt(), {}, {}};
    const QString message =
        isSameOrigin(target, url)
            ? QStringLiteral("The server redirected the call too many times; it was not followed.")
            : QStringLiteral("The server redirected the call to another address (%1); it was not followed.")
                  .arg(originOf(target));
    return ServiceError::fromClient(FailureKind::BadResponse, message, request, answer);
}

// Why a call was stopped early, if it was: the first reason stands.
class EarlyStop
{
public:
    explicit EarlyStop(QNetworkReply *reply)
        : m_reply(reply)
    {
    }

    void stop(ServiceError failure)
    {
        if (m_failure)
            return;
        m_failure = std::move(failure);
        // Queued: the call must not resume inside the reply's own signal.
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
    bool stopped() const { return m_failure.has_value(); }
    void throwIfStopped() const
    {
        if (m_failure)
            throw *m_failure;
    }

private:
    QNetworkReply *m_reply;
    std::optional<ServiceError> m_failure;
};

// The size limit of a call's reply and its body as it came.
class LimitedBody
{
public:
    LimitedBody(const HttpRequest &request, qint64 maxBytes)
        : m_request(request)
        , m_maxBytes(maxBytes)
        , m_cap(maxBytes)
    {
    }

    // Once the reply's status is known: the most of the body the call takes
    // (a refused reply's is kept small). A reply whose announced length is
    // past it is stopped.
    void statusArrived(QNetworkReply *reply, bool refused, EarlyStop &stop)
    {
        m_refused = refused;
        m_cap = refused ? (m_maxBytes < 0 ? kMaxRefusalBytes : qMin(m_maxBytes, kMaxRefusalBytes)) : m_maxBytes;
        if (m_cap < 0)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_cap)
            stop.stop(overCap(reply));
    }

    // Takes what the reply holds, until the call is stopped or the body
    // passes its cap. A stopped call reads nothing more: what waits stays
    // waiting until the abort, and the server is read no further.
    void readAvailable(QNetworkReply *reply, EarlyStop &stop)
    {
        while (!stop.stopped() && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(BodyPieces::kPieceBytes);
            if (m_cap >= 0 && m_body.size() + piece.size() > m_cap) {
                drop();
                stop.stop(overCap(reply));
                return;
            }
            m_body.add(piece);
        }
    }

    // The rest of a finished reply, and the whole body; throws when the body
    // is past its cap.
    QByteArray finish(QNetworkReply *reply)
    {
        while (reply->bytesAvailable() > 0)
            m_body.add(reply->read(BodyPieces::kPieceBytes));
        if (m_cap >= 0 && m_body.size() > m_cap)
            throw overCap(reply);
        return m_body.take();
    }

    void drop() { m_body.clear(); }

private:
    ServiceError overCap(QNetworkReply *reply) const
    {
        if (m_refused) {
            // A refusal whose body is past its cap ends with its status,
            // without the body.
            HttpReply answer{statusOf(reply).toInt(), {}, {}};
            for (const auto &pair : reply->rawHeaderPairs())
                answer.headers.append(pair);
            return ServiceError::fromClient(FailureKind::BadResponse,
                                            QStringLiteral("The server answered with status %1.").arg(answer.status),
                                            m_request, std::move(answer));
        }
        return ServiceError::fromClient(FailureKind::BadResponse,
                                        QStringLiteral("The server's reply is larger than the limit of %1.")
                                            .arg(QLocale::c().formattedDataSize(m_maxBytes, 0,
                                                                                QLocale::DataSizeTraditionalFormat)),
                                        m_request);
    }

    const HttpRequest &m_request;
    const qint64 m_maxBytes;
    qint64 m_cap;
    bool m_refused = false;
    BodyPieces m_body;
};

// A call's time-outs. Until the reply's headers arrive the connect time-out
// runs; afterwards the receive time-out counts inactivity. A peer that keeps
// sending a byte now and then never trips the inactivity limit; the
// deadline bounds the whole call.
class CallTimeouts
{
public:
    struct Spans
    {
        int connectMs = -1;
        int receiveMs = -1;
        int deadlineMs = -1;
    };

    CallTimeouts(QNetworkReply *reply, const HttpRequest &request, Spans spans, EarlyStop &stop)
        : m_receiveMs(spans.receiveMs)
    {
        m_inactivity.setSingleShot(true);
        QObject::connect(&m_inactivity, &QTimer::timeout, reply, [this, reply] {
            m_timedOut = m_headersSeen ? FailureKind::ReceiveTimeout : FailureKind::ConnectionTimeout;
            // Queued: the call must not resume inside the timer's own signal.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        });
        arm(spans.connectMs);
        m_deadline.setSingleShot(true);
        if (spans.deadlineMs >= 0) {
            const int deadlineMs = spans.deadlineMs;
            QObject::connect(&m_deadline, &QTimer::timeout, reply, [&stop, &request, deadlineMs] {
                stop.stop(ServiceError::fromClient(FailureKind::ReceiveTimeout,
                                                   QStringLiteral("The server did not finish its reply within %1 ms.")
                                                       .arg(deadlineMs),
                                                   request));
            });
            m_deadline.start(deadlineMs);
        }
    }

    void headersArrived()
    {
        m_headersSeen = true;
        arm(m_receiveMs);
    }
    void progressed()
    {
        if (m_headersSeen)
            arm(m_receiveMs);
    }
    void end()
    {
        m_inactivity.stop();
        m_deadline.stop();
    }
    void throwIfTimedOut(const HttpRequest &request) const
    {
        if (!m_timedOut)
            return;
        const QString message = *m_timedOut == FailureKind::ConnectionTimeout
                                    ? QStringLiteral("The connection timed out.")
                                    : QStringLiteral("The server stopped answering.");
        throw ServiceError::fromClient(*m_timedOut, message, request);
    }

private:
    void arm(int ms)
    {
        if (ms >= 0)
            m_inactivity.start(ms);
        else
            m_inactivity.stop();
    }

    const int m_receiveMs;
    bool m_headersSeen = false;
    std::optional<FailureKind> m_timedOut;
    QTimer m_inactivity;
    QTimer m_deadline;
};

// The body of a call that changes data, read once. The network layer sends
// a request again by itself when its connection closes before the reply
// (a kept-alive connection the server closed, a connection dropped once the
// request was written), provided it can read the body again from its start;
// it cannot read this one again, so such a call fails instead of reaching
// the server a second time.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data)
        : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    // Read from the start again only once for each redirect the server
    // answered with (307 or 308): the call then sends the body to the
    // address the server named instead.
    bool reset() override
    {
        if (!m_redirected)
            return false;
        m_redirected = false;
        m_read = 0;
        return true;
    }
    void redirectArrived() { m_redirected = true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 left = m_data.size() - m_read;
        if (left <= 0)
            return -1;
        const qint64 count = qMin(left, maxSize);
        std::memcpy(data, m_data.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_data;
    qint64 m_read = 0;
    bool m_redirected = false;
};

// Sends the request. The reply holds little between two reads, so the
// network layer reads from the server only as fast as the call takes the
// bytes, and no faster once the call was stopped. A call with a body starts
// its transfer a turn of the event loop later and takes a limit set before
// that for none: it is set again once the transfer has started.
//
// A call that changes data goes out at most once: its body is handed over
// unbuffered and cannot be read twice, so the network layer never resends it.
// A load may be sent again by the network layer; that changes nothing.
QNetworkReply *startReply(QNetworkAccessManager *network, const QUrl &url, const HttpRequest &request,
                          OneShotBody **oneShot)
{
    QNetworkRequest net(url);
    for (const auto &[name, value] : request.headers)
        net.setRawHeader(name, value);
    // Every redirect is checked before it is followed.
    net.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    QNetworkReply *reply = nullptr;
    if (request.isLoad()) {
        reply = network->sendCustomRequest(net, request.method, request.body.value_or(QByteArray()));
    } else {
        const QByteArray data = request.body.value_or(QByteArray());
        net.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
        net.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new OneShotBody(data);
        reply = network->sendCustomRequest(net, request.method, body);
        body->setParent(reply);
        *oneShot = body;
    }
    reply->setReadBufferSize(kReadChunk);
    QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadChunk); }, Qt::QueuedConnection);
    return reply;
}

// The outcome of a finished reply: the accepted reply, or the failure it
// came to.
HttpReply finishReply(QNetworkReply *reply, const HttpRequest &request, const QUrl &url, LimitedBody &body,
                      const EarlyStop &stop, const CallTimeouts &timeouts,
                      const std::function<bool(int)> &acceptStatus)
{
    stop.throwIfStopped();
    timeouts.throwIfTimedOut(request);

    const QVariant statusAttr = statusOf(reply);
    if (!statusAttr.isValid()) {
        // The network layer would have sent the request again on a new
        // connection, which a call that changes data never is.
        if (reply->error() == QNetworkReply::ContentReSendError)
            throw ServiceError::fromClient(FailureKind::ConnectionError,
                                           QStringLiteral("The connection was closed before the server answered."),
                                           request);
        throw ServiceError::fromClient(kindOf(reply->error()), reply->errorString(), request);
    }

    HttpReply out;
    out.status = statusAttr.toInt();
    // A redirect the network layer gave up on (too many, or to a scheme it
    // does not speak) fails the call too.
    const QByteArray location = reply->rawHeader("Location");
    if (out.status >= 300 && out.status < 400 && !location.isEmpty())
        throw redirectRefused(request, url, url.resolved(QUrl::fromEncoded(location)), statusAttr);
    out.body = body.finish(reply);
    for (const auto &pair : reply->rawHeaderPairs())
        out.headers.append(pair);

    if (!acceptStatus(out.status)) {
        throw ServiceError::fromClient(FailureKind::BadResponse,
                                       QStringLiteral("The server answered with status %1.").arg(out.status),
                                       request, out);
    }
    return out;
}

} // namespace

HttpClient::HttpClient(QNetworkAccessManager *network, HttpClientOptions options)
    : m_network(network)
    , m_options(std::move(options))
{
}

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

void HttpClient::setTimeouts(int connectTimeoutMs, int receiveTimeoutMs)
{
    m_options.connectTimeoutMs = connectTimeoutMs;
    m_options.receiveTimeoutMs = receiveTimeoutMs;
}

QUrl HttpClient::urlFor(const HttpRequest &request) const
{
    QUrl url;
    if (m_options.baseUrl.isEmpty()) {
        url = QUrl(request.path);
    } else {
        url = m_options.baseUrl;
        QString base = url.path();
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        QString path = request.path;
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
        // Paths arrive already encoded segment by segment.
        url.setPath(base + path, QUrl::TolerantMode);
    }
    if (!request.query.isEmpty()) {
        // The request's items follow any the base address carries, each
        // written by the one query encoder.
        QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
        if (!query.isEmpty())
            query.append('&');
        query.append(encodedQuery(request.query, request.queryEncoding));
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpReply> HttpClient::send(HttpRequest request)
{
    request.id = g_nextId++;
    // The chain is copied: a call still on its way when its client is
    // replaced (a new session, a new test) finishes without touching it.
    const std::vector<std::shared_ptr<Interceptor>> interceptors = m_interceptors;
    for (const auto &link : interceptors) {
        auto seeing = link->onRequest(request);
        request = co_await std::move(seeing);
    }

    std::optional<ServiceError> failure;
    HttpReply reply;
    try {
        auto transmitting = transmit(request);
        reply = co_await std::move(transmitting);
    } catch (const ServiceError &f) {
        failure = f;
    }

    if (failure) {
        for (const auto &link : interceptors) {
            auto seeing = link->onFailure(*failure);
            failure = co_await std::move(seeing);
        }
        throw *failure;
    }
    for (const auto &link : interceptors) {
        auto seeing = link->onReply(request, reply);
        co_await std::move(seeing);
    }
    co_return reply;
}

QCoro::Task<HttpReply> HttpClient::transmit(HttpRequest request)
{
    if (!m_network)
        throw ServiceError::fromClient(FailureKind::Cancelled, QStringLiteral("The client was closed."), request);
    // Read after the reply arrives, when the client may be gone.
    const auto acceptStatus = m_options.acceptStatus;

    const QUrl url = urlFor(request);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw ServiceError::fromClient(FailureKind::ConnectionError,
                             QStringLiteral("No valid server address (%1).").arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
                             request);

    // An https call trusts what the tls/caFile setting names, read on a
    // worker: the first one waits for it.
    if (url.scheme() == QLatin1String("https") && !tls_trust::isTrusted()) {
        auto trusting = tls_trust::trusted();
        co_await std::move(trusting);
    }

    OneShotBody *oneShot = nullptr;
    QNetworkReply *reply = startReply(m_network, url, request, &oneShot);
    bool written = false;
    EarlyStop stop(reply);
    LimitedBody body(request, m_options.maxReplyBytes);
    const bool ownTimeout = request.timeoutMs >= 0;
    CallTimeouts timeouts(reply, request,
                          {.connectMs = ownTimeout ? request.timeoutMs : m_options.connectTimeoutMs,
                           .receiveMs = ownTimeout ? request.timeoutMs : m_options.receiveTimeoutMs,
                           .deadlineMs = m_options.deadlineMs},
                          stop);
    // Our own connections to the reply, cut once the call ends; the network
    // layer's own connections stay, or it cannot release the transfer's
    // resources when the reply goes.
    const std::vector<QMetaObject::Connection> watching{
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [&, reply](const QUrl &target) {
                             if (stop.stopped())
                                 return;
                             if (!isSameOrigin(target, url)) {
                                 stop.stop(redirectRefused(request, url, target, statusOf(reply)));
                                 return;
                             }
                             body.drop();
                             Q_EMIT reply->redirectAllowed();
                         }),
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [&, reply] {
                             timeouts.headersArrived();
                             const int status = statusOf(reply).toInt();
                             if ((status == 307 || status == 308) && oneShot)
                                 oneShot->redirectArrived();
                             if (status >= 300 && status < 400)
                                 return;
                             // Statuses of 400 and above are refusals, also
                             // where the caller takes them as replies to read.
                             body.statusArrived(reply, status >= 400 || !acceptStatus(status), stop);
                         }),
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, reply] { body.readAvailable(reply, stop); }),
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&] { timeouts.progressed(); }),
        // From here on the server may have the request, and may act on it.
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [&written] { written = true; }),
    };

    co_await reply;
    timeouts.end();
    for (const QMetaObject::Connection &connection : watching)
        QObject::disconnect(connection);
    reply->deleteLater();

    try {
        co_return finishReply(reply, request, url, body, stop, timeouts, acceptStatus);
    } catch (ServiceError &failure) {
        // The network layer tells when a body was written to its end; a
        // request without one may have gone out unseen unless its connection
        // was never made.
        const bool unseen = request.body.value_or(QByteArray()).isEmpty() && !failedBeforeSending(reply->error());
        failure.setMayHaveReachedServer(written || unseen);
        throw;
    }
}

QCoro::Task<HttpReply> HttpClient::get(QString path, QUrlQuery query)
{
    return send(makeRequest("GET", path, query, std::nullopt));
}

QCoro::Task<HttpReply> HttpClient::post(QString path, QByteArray body, QUrlQuery query)
{
    return send(makeRequest("POST", path, query, body));
}

QCoro::Task<HttpReply> HttpClient::put(QString path, QByteArray body, QUrlQuery query)
{
    return send(makeRequest("PUT", path, query, body));
}

QCoro::Task<HttpReply> HttpClient::patch(QString path, QByteArray body, QUrlQuery query)
{
    return send(makeRequest("PATCH", path, query, body));
}

} // namespace yard
