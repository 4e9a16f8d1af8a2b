#include "services/picture_client.h"

#include "net/api.h"
#include "net/http_types.h"
#include "platform/tls_trust.h"
#include "services/image_compression_service.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace yard {

namespace {

// What the network layer holds for us at most between two reads.
constexpr qint64 kReadChunk = 256 * 1024;

PictureError refusedAddress()
{
    return PictureError(PictureError::Kind::RefusedAddress, QStringLiteral("The picture address is not a web address."));
}

PictureError tooLarge()
{
    return PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large."));
}

bool followable(const QUrl &target)
{
    return PictureClient::isAllowedAddress(target) && target.userInfo().isEmpty();
}

// The request for a picture: no credentials and no cookies go with it, and
// every redirect is checked before it is followed.
QNetworkRequest pictureRequest(QUrl url, int maxRedirects)
{
    // User info would turn into a Basic Authorization header.
    url.setUserInfo(QString());
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

// One picture's transfer, shared with the reply's handlers, which may run
// after the call's frame has gone (an abort resumes it inside the reply's
// own signal).
struct Transfer
{
    QNetworkReply *reply;
    qint64 maxBytes;
    std::optional<PictureError> stopped;
    BodyPieces body;

    // Stops the transfer for good: the reply is aborted at once, so nothing
    // more is read from the server.
    void stop(PictureError error)
    {
        if (stopped)
            return;
        stopped = std::move(error);
        body.clear();
        reply->abort();
    }

    // What waits, up to one byte past the cap: a read asks for no more than
    // is there, since it sets aside room for all it asks for.
    void take()
    {
        while (body.size() <= maxBytes && reply->bytesAvailable() > 0)
            body.add(reply->read(
                std::min({maxBytes + 1 - body.size(), reply->bytesAvailable(), BodyPieces::kPieceBytes})));
    }
};

// The watch over a transfer: the context of every connection to the reply
// and the owner of the timers. Once the call ends, only these connections
// go; the reply's own (the one that carries an abort to the network layer
// among them) stay.
struct TransferWatch
{
    QObject *context;
    QTimer *idle;
    QTimer *deadline;
};

// Watches the redirects the transfer may follow, its size and its time-outs.
TransferWatch watchTransfer(const std::shared_ptr<Transfer> &transfer, const PictureClientOptions &options,
                            const PictureClient::Progress &progress)
{
    QNetworkReply *reply = transfer->reply;
    const qint64 maxBytes = options.maxBytes;
    const int timeoutMs = options.timeoutMs;
    auto *watch = new QObject(reply);
    auto *idle = new QTimer(watch);
    idle->setSingleShot(true);
    auto *deadline = new QTimer(watch);
    deadline->setSingleShot(true);
    const auto timedOut = [transfer] {
        transfer->stop(PictureError(PictureError::Kind::TimedOut, QStringLiteral("The picture did not arrive in time.")));
    };
    QObject::connect(idle, &QTimer::timeout, watch, timedOut);
    QObject::connect(deadline, &QTimer::timeout, watch, timedOut);
    QObject::connect(reply, &QNetworkReply::redirected, watch, [transfer, reply](const QUrl &target) {
        if (followable(target))
            Q_EMIT reply->redirectAllowed();
        else
            transfer->stop(refusedAddress());
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, watch, [=] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const int code = status.isValid() ? status.toInt() : 0;
        if (status.isValid() && (code < 200 || code >= 400)) {
            transfer->stop(PictureError(PictureError::Kind::Network,
                                        QStringLiteral("The picture could not be loaded (status %1).").arg(code)));
            return;
        }
        if (code >= 300) {
            // A redirect to an address that will not be followed: refused
            // now, without waiting for its body.
            if (!followable(reply->url().resolved(reply->header(QNetworkRequest::LocationHeader).toUrl()))) {
                transfer->stop(refusedAddress());
                return;
            }
        }
        if (length.isValid() && length.toLongLong() > maxBytes) {
            transfer->stop(tooLarge());
            return;
        }
        if (timeoutMs >= 0)
            idle->start(timeoutMs);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, watch, [=] {
        if (transfer->stopped)
            return;
        transfer->take();
        if (transfer->body.size() > maxBytes) {
            transfer->stop(tooLarge());
            return;
        }
        if (timeoutMs >= 0)
            idle->start(timeoutMs);
    });
    if (progress) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, watch, [transfer, progress](qint64 received, qint64 total) {
            if (!transfer->stopped)
                progress(received, total);
        });
    }
    if (timeoutMs >= 0)
        idle->start(timeoutMs);
    if (options.deadlineMs >= 0)
        deadline->start(options.deadlineMs);
    return {watch, idle, deadline};
}

} // namespace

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
        throw refusedAddress();

    QNetworkAccessManager *manager = network();
    if (!manager)
        throw PictureError(PictureError::Kind::Network, QStringLiteral("No network is available."));

    // A picture host over https trusts what the tls/caFile setting names.
    if (url.scheme().toLower() == QLatin1String("https") && !tls_trust::isTrusted()) {
        QPointer<QNetworkAccessManager> guard(manager);
        auto trusting = tls_trust::trusted();
        co_await std::move(trusting);
        if (!guard)
            throw PictureError(PictureError::Kind::Network, QStringLiteral("No network is available."));
    }
    QNetworkReply *reply = manager->get(pictureRequest(url, m_options.maxRedirects));
    // Read as the bytes come, into our own buffer: the reply holds little,
    // so the network layer stops reading when we do.
    reply->setReadBufferSize(kReadChunk);
    auto transfer = std::make_shared<Transfer>(Transfer{.reply = reply, .maxBytes = m_options.maxBytes});
    const TransferWatch watch = watchTransfer(transfer, m_options, progress);

    co_await reply;
    watch.idle->stop();
    watch.deadline->stop();
    if (!transfer->stopped)
        transfer->take();
    QObject::disconnect(reply, nullptr, watch.context, nullptr);
    watch.context->deleteLater();
    reply->deleteLater();

    if (transfer->stopped)
        throw *transfer->stopped;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect the network layer would not follow (another scheme) is a
    // refused address too.
    if (reply->error() == QNetworkReply::InsecureRedirectError || reply->error() == QNetworkReply::ProtocolUnknownError
        || (status.isValid() && status.toInt() >= 300 && status.toInt() < 400))
        throw refusedAddress();
    if (reply->error() != QNetworkReply::NoError || !status.isValid() || status.toInt() < 200 || status.toInt() > 299) {
        const QString text = status.isValid()
                                 ? QStringLiteral("The picture could not be loaded (status %1).").arg(status.toInt())
                                 : QStringLiteral("The picture could not be loaded.");
        throw PictureError(PictureError::Kind::Network, text);
    }
    if (transfer->body.size() > transfer->maxBytes)
        throw tooLarge();
    co_return transfer->body.take();
}

QImage PictureClient::decode(const QByteArray &bytes, QSize maxImageSize, QSize cover)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxImageSize.width() || size.height() > maxImageSize.height()))
        throw PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large."));
    if (cover.isValid() && size.isValid()) {
        // The reader's size is before the turn the picture asks for.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize stored = turned ? cover.transposed() : cover;
        // Read at the size shown: a format that can (PNG, JPEG) then never
        // holds the whole picture at once.
        if (size.width() > stored.width() && size.height() > stored.height())
            reader.setScaledSize(size.scaled(stored, Qt::KeepAspectRatioByExpanding));
    }
    allowDecodingUpTo(maxImageSize);
    QImage image = reader.read();
    if (image.isNull())
        throw PictureError(PictureError::Kind::NotAPicture, QStringLiteral("The file is not a picture."));
    if (image.width() > maxImageSize.width() || image.height() > maxImageSize.height())
        throw PictureError(PictureError::Kind::TooLarge, QStringLiteral("The picture is too large."));
    return image;
}

QCoro::Task<QImage> PictureClient::fetch(QUrl url, Progress progress, QSize cover)
{
    // Read before the wait: the client may be gone when the bytes arrive.
    const QSize maxSize = m_options.maxImageSize;
    auto fetching = fetchBytes(url, progress);
    QByteArray bytes = co_await fetching;
    auto decoding = decodeInBackground(std::move(bytes), maxSize, cover);
    co_return co_await std::move(decoding);
}

QCoro::Task<QImage> PictureClient::decodeInBackground(QByteArray bytes, QSize maxImageSize, QSize cover)
{
    // The worker returns the error instead of throwing across threads.
    auto future = QtConcurrent::run([bytes, maxImageSize, cover]() -> std::pair<QImage, std::optional<PictureError>> {
        try {
            QImage image = decode(bytes, maxImageSize, cover);
            if (cover.isValid() && image.width() > cover.width() && image.height() > cover.height()) {
                // A quick step down to four times the size first: the smooth
                // one then reads and converts far fewer pixels.
                const QSize near = cover * 4;
                if (image.width() > near.width() && image.height() > near.height())
                    image = image.scaled(near, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
                image = image.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            }
            // In the form the screen paints without converting it first.
            if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied)
                image.convertTo(QImage::Format_ARGB32_Premultiplied);
            return {image, std::nullopt};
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
