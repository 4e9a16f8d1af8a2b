#include "services/picture_client.h"

#include "config/api.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <optional>

namespace yard {

PictureError::PictureError(Kind kind, QString message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

PictureClient::PictureClient(PictureClientOptions options, QNetworkAccessManager *network)
    : m_options(std::move(options))
    , m_network(network)
{
}

QNetworkAccessManager *PictureClient::network() const
{
    if (m_network)
        return m_network;
    return Api::instance().network();
}

bool PictureClient::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QCoro::Task<QByteArray> PictureClient::fetchBytes(QUrl url, Progress progress)
{
    if (!isAllowedAddress(url))
        throw PictureError(PictureError::Kind::RefusedAddress, QStringLiteral("The picture address is not a web address."));

    QNetworkAccessManager *manager = network();
    if (!manager)
        throw PictureError(PictureError::Kind::Network, QStringLiteral("No network is available."));

    // User info would turn into a Basic Authorization header.
    url.setUserInfo(QString());
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_options.maxRedirects);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = manager->get(request);
    std::optional<PictureError> stopped;
    const qint64 maxBytes = m_options.maxBytes;
    const int timeoutMs = m_options.timeoutMs;
    auto stop = [&stopped, reply](PictureError error) {
        if (stopped)
            return;
        stopped = std::move(error);
        // Queued: the call must not resume inside the reply's own signal.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };

    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        stop(PictureError(PictureError::Kind::TimedOut, QStringLiteral("The picture did not arrive in time.")));
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&, reply](const QUrl &target) {
        if (isAllowedAddress(target) && target.userInfo().isEmpty())
            Q_EMIT reply->redirectAllowed();
        else
            stop(PictureError(PictureError::Kind::RefusedAddress, QStringLiteral("The picture address is not a web address.")));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large.")));
        if (timeoutMs >= 0)
            timer.start(timeoutMs);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (progress && !stopped)
            progress(received, total);
        if (received > maxBytes)
            stop(PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large.")));
        else if (timeoutMs >= 0)
            timer.start(timeoutMs);
    });
    if (timeoutMs >= 0)
        timer.start(timeoutMs);

    co_await reply;
    timer.stop();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();

    if (stopped)
        throw *stopped;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect the network layer would not follow (another scheme) is a
    // refused address too.
    if (reply->error() == QNetworkReply::InsecureRedirectError || reply->error() == QNetworkReply::ProtocolUnknownError
        || (status.isValid() && status.toInt() >= 300 && status.toInt() < 400))
        throw PictureError(PictureError::Kind::RefusedAddress, QStringLiteral("The picture address is not a web address."));
    if (reply->error() != QNetworkReply::NoError || !status.isValid() || status.toInt() < 200 || status.toInt() > 299) {
        const QString text = status.isValid()
                                 ? QStringLiteral("The picture could not be loaded (status %1).").arg(status.toInt())
                                 : QStringLiteral("The picture could not be loaded.");
        throw PictureError(PictureError::Kind::Network, text);
    }
    QByteArray body = reply->readAll();
    if (body.size() > maxBytes)
        throw PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large."));
    co_return body;
}

QImage PictureClient::decode(const QByteArray &bytes, QSize maxImageSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxImageSize.width() || size.height() > maxImageSize.height()))
        throw PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large."));
    QImage image = reader.read();
    if (image.isNull())
        throw PictureError(PictureError::Kind::NotAPicture, QStringLiteral("The file is not a picture."));
    if (image.width() > maxImageSize.width() || image.height() > maxImageSize.height())
        throw PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large."));
    return image;
}

QCoro::Task<QImage> PictureClient::fetch(QUrl url, Progress progress)
{
    // Read before the wait: the client may be gone when the bytes arrive.
    const QSize maxSize = m_options.maxImageSize;
    auto fetching = fetchBytes(url, progress);
    const QByteArray bytes = co_await fetching;
    // The worker returns the error instead of throwing across threads.
    auto future = QtConcurrent::run([bytes, maxSize]() -> std::pair<QImage, std::optional<PictureError>> {
        try {
            return {decode(bytes, maxSize), std::nullopt};
        } catch (const PictureError &error) {
            return {QImage(), error};
        }
    });
    auto result = co_await future;
    if (result.second)
        throw *result.second;
    co_return result.first;
}

} // namespace yard
