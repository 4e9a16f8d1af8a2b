#pragma once

#include "utils/timings.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

class QNetworkAccessManager;

namespace yard {

// Why a picture could not be fetched. `message()` is short operator text.
class PictureError : public std::runtime_error
{
public:
    enum class Kind {
        RefusedAddress, // not http/https (also after a redirect), or no host
        TooLarge,       // more bytes or pixels than the cap
        TimedOut,
        Network,        // no connection, refused status, broken transfer
        NotAPicture,    // the bytes do not decode as a picture
    };

    PictureError(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

struct PictureClientOptions
{
    qint64 maxBytes = 25 * 1024 * 1024;     // transfer cap
    QSize maxImageSize{12000, 12000};        // checked before decoding
    int timeoutMs = Timings::current().pictureFetchTimeoutMs;   // inactivity limit
    int deadlineMs = Timings::current().pictureFetchDeadlineMs; // the whole fetch, however the bytes come
    int maxRedirects = 5;
};

// Fetches pictures and files whose addresses come from server data. It never
// sends an Authorization header (nor the address's user info), follows only
// http/https addresses, redirects included, and stops a transfer that goes
// past the size cap, its deadline or its inactivity limit, or that the
// server refused: a stopped transfer reads nothing more. The network access manager is the process's shared one
// unless another is given.
class PictureClient
{
public:
    explicit PictureClient(PictureClientOptions options = {}, QNetworkAccessManager *network = nullptr);

    const PictureClientOptions &options() const { return m_options; }

    // Told the bytes received and the total (-1 while unknown) as they arrive.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // The decoded picture; throws PictureError. Decoding runs off the UI
    // thread. With a valid `cover`, a picture larger than it both ways comes
    // scaled down, also off the UI thread, to the smallest size that still
    // covers it (aspect ratio kept): for pictures shown small.
    QCoro::Task<QImage> fetch(QUrl url, Progress progress = {}, QSize cover = {});
    // The raw bytes (any file); throws PictureError.
    QCoro::Task<QByteArray> fetchBytes(QUrl url, Progress progress = {});

    // Whether the client would follow this address.
    static bool isAllowedAddress(const QUrl &url);

    // Decodes picture bytes with the pixel cap; throws PictureError. With a
    // valid `cover`, a picture larger than it both ways is read at the
    // smallest size that still covers it.
    static QImage decode(const QByteArray &bytes, QSize maxImageSize, QSize cover = {});
    // The same off the UI thread, scaled down to `cover` as fetch() does.
    static QCoro::Task<QImage> decodeInBackground(QByteArray bytes, QSize maxImageSize, QSize cover = {});

private:
    QNetworkAccessManager *network() const;

    PictureClientOptions m_options;
    QPointer<QNetworkAccessManager> m_network;
};

} // namespace yard
