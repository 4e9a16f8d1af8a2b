#include "net/http_client.h"

#include "net/query_encoding.h"
#include "platform/tls_trust.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <atomic>
#include <vector>

namespace yard {

namespace {

std::atomic<quint64> g_nextId{1};

// What the network layer holds for a call at most between two reads.
constexpr qint64 kReadChunk = 256 * 1024;
// The pieces a body is kept in until it is whole: small enough for the
// allocator's pools, so that a large body is neither made nor dropped a
// mapping at a time.
constexpr qint64 kPieceBytes = 64 * 1024;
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

    QNetworkRequest net(url);
    for (const auto &[name, value] : request.headers)
        net.setRawHeader(name, value);
    // Every redirect is checked below before it is followed.
    net.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    QNetworkReply *reply = m_network->sendCustomRequest(net, request.method, request.body.value_or(QByteArray()));
    // The reply holds little between two reads, so the network layer reads
    // from the server only as fast as the call takes the bytes, and no
    // faster once the call was stopped. A call with a body starts its
    // transfer a turn of the event loop later and takes a limit set before
    // that for none: it is set again once the transfer has started.
    reply->setReadBufferSize(kReadChunk);
    QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadChunk); }, Qt::QueuedConnection);

    // Why the call was stopped early, if it was.
    std::optional<ServiceError> stopped;
    auto stop = [&stopped, reply](ServiceError failure) {
        if (stopped)
            return;
        stopped = std::move(failure);
        // Queued: the call must not resume inside the reply's own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const qint64 maxBytes = m_options.maxReplyBytes;
    auto tooLarge = [&] {
        return ServiceError::fromClient(FailureKind::BadResponse,
                              QStringLiteral("The server's reply is larger than the limit of %1.")
                                  .arg(QLocale::c().formattedDataSize(maxBytes, 0, QLocale::DataSizeTraditionalFormat)),
                              request);
    };
    auto statusOf = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); };
    // The most of the body the call takes: a refused reply's is kept small.
    qint64 bodyCap = maxBytes;
    bool refused = false;
    // A refusal whose body is past its cap ends with its status, without the body.
    auto refusalTooLarge = [&, reply] {
        HttpReply answer{statusOf().toInt(), {}, {}};
        for (const auto &pair : reply->rawHeaderPairs())
            answer.headers.append(pair);
        return ServiceError::fromClient(FailureKind::BadResponse,
                                        QStringLiteral("The server answered with status %1.").arg(answer.status),
                                        request, std::move(answer));
    };
    auto overCap = [&] { return refused ? refusalTooLarge() : tooLarge(); };
    // The failure carries the redirect's status: the server did answer.
    auto redirectRefused = [&](const QUrl &target) {
        std::optional<HttpReply> answer;
        if (const QVariant status = statusOf(); status.isValid())
            answer = HttpReply{status.toInt(), {}, {}};
        const QString message =
            isSameOrigin(target, url)
                ? QStringLiteral("The server redirected the call too many times; it was not followed.")
                : QStringLiteral("The server redirected the call to another address (%1); it was not followed.")
                      .arg(originOf(target));
        return ServiceError::fromClient(FailureKind::BadResponse, message, request, answer);
    };

    // Time-outs: until the reply's headers arrive the connect time-out runs;
    // afterwards the receive time-out counts inactivity.
    const int connectMs = request.timeoutMs >= 0 ? request.timeoutMs : m_options.connectTimeoutMs;
    const int receiveMs = request.timeoutMs >= 0 ? request.timeoutMs : m_options.receiveTimeoutMs;
    bool headersSeen = false;
    std::optional<FailureKind> timedOut;
    // The body as it came, joined once at the end: a body grown in place
    // would be copied whole each time it outgrows its room.
    QList<QByteArray> pieces;
    qint64 received = 0;
    auto dropBody = [&] {
        pieces.clear();
        received = 0;
    };
    QTimer timer;
    timer.setSingleShot(true);
    auto arm = [&](int ms) {
        if (ms >= 0)
            timer.start(ms);
        else
            timer.stop();
    };
    QObject::connect(&timer, &QTimer::timeout, reply, [&, reply] {
        timedOut = headersSeen ? FailureKind::ReceiveTimeout : FailureKind::ConnectionTimeout;
        // Queued: the call must not resume inside the timer's own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    // Our own connections to the reply, cut once the call ends; the network
    // layer's own connections stay, or it cannot release the transfer's
    // resources when the reply goes.
    std::vector<QMetaObject::Connection> watching;
    watching.push_back(QObject::connect(reply, &QNetworkReply::redirected, reply, [&, reply](const QUrl &target) {
        if (stopped)
            return;
        if (!isSameOrigin(target, url)) {
            stop(redirectRefused(target));
            return;
        }
        dropBody();
        Q_EMIT reply->redirectAllowed();
    }));
    watching.push_back(QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, reply] {
        headersSeen = true;
        arm(receiveMs);
        const int status = statusOf().toInt();
        if (status >= 300 && status < 400)
            return;
        // Statuses of 400 and above are refusals, also where the caller takes
        // them as replies to read.
        refused = status >= 400 || !acceptStatus(status);
        bodyCap = refused ? (maxBytes < 0 ? kMaxRefusalBytes : qMin(maxBytes, kMaxRefusalBytes)) : maxBytes;
        if (bodyCap < 0)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > bodyCap)
            stop(overCap());
    }));
    watching.push_back(QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, reply] {
        // A stopped call reads nothing more: what waits stays waiting until
        // the abort, and the server is read no further.
        while (!stopped && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(kPieceBytes);
            if (bodyCap >= 0 && received + piece.size() > bodyCap) {
                dropBody();
                stop(overCap());
                return;
            }
            pieces.append(piece);
            received += piece.size();
        }
    }));
    watching.push_back(QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&] {
        if (headersSeen)
            arm(receiveMs);
    }));
    arm(connectMs);
    // A peer that keeps sending a byte now and then never trips the
    // inactivity limit; the deadline bounds the whole call.
    QTimer deadline;
    deadline.setSingleShot(true);
    if (m_options.deadlineMs >= 0) {
        const int deadlineMs = m_options.deadlineMs;
        QObject::connect(&deadline, &QTimer::timeout, reply, [&, deadlineMs] {
            stop(ServiceError::fromClient(FailureKind::ReceiveTimeout,
                                          QStringLiteral("The server did not finish its reply within %1 ms.")
                                              .arg(deadlineMs),
                                          request));
        });
        deadline.start(deadlineMs);
    }

    co_await reply;
    timer.stop();
    deadline.stop();
    for (const QMetaObject::Connection &connection : watching)
        QObject::disconnect(connection);
    reply->deleteLater();

    if (stopped)
        throw *stopped;
    if (timedOut) {
        const QString message = *timedOut == FailureKind::ConnectionTimeout
                                    ? QStringLiteral("The connection timed out.")
                                    : QStringLiteral("The server stopped answering.");
        throw ServiceError::fromClient(*timedOut, message, request);
    }

    const QVariant statusAttr = statusOf();
    if (!statusAttr.isValid()) {
        throw ServiceError::fromClient(kindOf(reply->error()), reply->errorString(), request);
    }

    HttpReply out;
    out.status = statusAttr.toInt();
    // A redirect the network layer gave up on (too many, or to a scheme it
    // does not speak) fails the call too.
    const QByteArray location = reply->rawHeader("Location");
    if (out.status >= 300 && out.status < 400 && !location.isEmpty())
        throw redirectRefused(url.resolved(QUrl::fromEncoded(location)));
    while (reply->bytesAvailable() > 0) {
        const QByteArray piece = reply->read(kPieceBytes);
        pieces.append(piece);
        received += piece.size();
    }
    if (bodyCap >= 0 && received > bodyCap)
        throw overCap();
    if (pieces.size() == 1) {
        out.body = pieces.takeFirst();
    } else {
        out.body.reserve(received);
        for (const QByteArray &piece : std::as_const(pieces))
            out.body += piece;
    }
    for (const auto &pair : reply->rawHeaderPairs())
        out.headers.append(pair);

    if (!acceptStatus(out.status)) {
        throw ServiceError::fromClient(FailureKind::BadResponse,
                             QStringLiteral("The server answered with status %1.").arg(out.status),
                             request, out);
    }
    co_return out;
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
