/*
 * Turns a picture file into smaller JPEG bytes for upload, or falls back to the original file.
 * compressSingleImageFromPath checks the path on the caller's thread, hands compressFile to a
 * worker through QtConcurrent and turns its result into a PictureFile or a ServiceError.
 * compressFile reads, decodes, scales and encodes in that order, and reports a failed step as a
 * result naming the stage, which later decides between refusal and fallback. The workers share one
 * piece of state, the process-wide image allocation limit, which allowDecodingUpTo raises under a
 * lock.
 */
#include "services/image_compression_service.h"

#include "net/notices.h"
#include "net/service_error.h"
#include "utils/jpeg_encoder.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace yard {

namespace {

#ifdef NDEBUG
// With NDEBUG set, the category starts at info level, so the qCDebug lines below stay silent
// unless a logging rule turns them on.
Q_LOGGING_CATEGORY(lcCompression, "yard.compression", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcCompression, "yard.compression")
#endif

QString fileNameOf(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so the larger index is the last separator of
    // either kind: "C:\a/b.jpg" gives "b.jpg".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

ImageCompressionService::CompressionResult failed(const QString &path, ImageCompressionService::FailedAt at,
                                                  const QString &text)
{
    ImageCompressionService::CompressionResult result;
    result.fileName = fileNameOf(path);
    result.error = text;
    result.originalSize = QFileInfo(path).size();
    result.failedAt = at;
    return result;
}

// Reads the big-endian length after the two marker bytes: 0x01 0x2C gives 300. The caller must
// make sure that at + 3 is inside the data. The casts keep bytes above 0x7F from turning negative
// where char is signed.
int segmentLength(const QByteArray &jpeg, qsizetype at)
{
    return (static_cast<unsigned char>(jpeg.at(at + 2)) << 8) | static_cast<unsigned char>(jpeg.at(at + 3));
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes.at(0)) == 0xFF
           && static_cast<unsigned char>(bytes.at(1)) == 0xD8;
}

} // namespace

void allowDecodingUpTo(QSize size)
{
    // Reading the limit and setting it are two steps on a process-wide value. Without the lock, a
    // worker asking for less could overwrite a higher limit set in between.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    // Rounds up to whole megabytes and adds one to spare: 12000 by 12000 pixels take 576000000
    // bytes, which round up to 550 and give 551.
    const int megabytes = int((bytes + (1 << 20) - 1) >> 20) + 1;
    // A limit of 0 means no limit in Qt, so it must not be replaced by a number.
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < megabytes)
        QImageReader::setAllocationLimit(megabytes);
}

PictureFile PictureFile::fromBytes(QByteArray bytes, QString name)
{
    PictureFile file;
    file.m_inMemory = true;
    file.m_bytes = std::move(bytes);
    file.m_name = std::move(name);
    return file;
}

PictureFile PictureFile::fromPath(QString path)
{
    PictureFile file;
    // The name has to be taken before the path is moved away on the next line.
    file.m_name = fileNameOf(path);
    file.m_path = std::move(path);
    return file;
}

QByteArray PictureFile::readAll() const
{
    if (m_inMemory)
        return m_bytes;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One factor for both sides keeps the proportions: 4000 by 3000 in a 1920 box takes min(0.48,
// 0.64) and becomes 1920 by 1440. A very thin picture keeps at least one pixel: 10000 by 2 becomes
// 1920 by 1, not 0. An empty size comes back unchanged.
QSize ImageCompressionService::fittedSize(QSize size, int maxWidth, int maxHeight)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0 || (w <= maxWidth && h <= maxHeight))
        return size;
    const double factor = std::min(double(maxWidth) / w, double(maxHeight) / h);
    return QSize(std::max(1, int(std::lround(w * factor))), std::max(1, int(std::lround(h * factor))));
}

QByteArray ImageCompressionService::exifSegment(const QByteArray &jpeg)
{
    if (!isJpeg(jpeg))
        return {};
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (static_cast<unsigned char>(jpeg.at(at)) != 0xFF)
            return {};
        const auto marker = static_cast<unsigned char>(jpeg.at(at + 1));
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // scan data or end: no more headers
            return {};
        const int length = segmentLength(jpeg, at);
        // The length counts its own two bytes but not the marker, so anything below 2 is
        // malformed, and a segment running past the data ends the search. A 16-byte segment at
        // offset 2 puts the next marker at 20.
        if (length < 2 || at + 2 + length > jpeg.size())
            return {};
        // Other data can also sit in an APP1 segment, so the identifier is compared as well; 8 is
        // the two length bytes plus its six. The explicit size 6 keeps the two zero bytes, at
        // which a plain C string would end.
        if (marker == 0xE1 && length >= 8 && jpeg.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            return jpeg.mid(at, 2 + length);
        at += 2 + length;
    }
    return {};
}

ImageCompressionService::CompressionResult ImageCompressionService::compressFile(CompressionParams params)
{
    QFile file(params.path);
    const qint64 originalSize = file.size();
    if (!file.open(QIODevice::ReadOnly))
        return failed(params.path, FailedAt::Reading, QStringLiteral("Failed to read file: %1").arg(file.errorString()));
    QByteArray source = file.readAll();
    file.close();
    const QByteArray exif = exifSegment(source);

    QImage image;
    {
        // The buffer shares its data with source, so it has to go out of scope before clearing
        // source can free the file's bytes.
        QBuffer input;
        input.setData(source);
        input.open(QIODevice::ReadOnly);
        QImageReader reader(&input); // format recognised by content, whatever the name says
        reader.setAutoTransform(false); // pixels as stored; the orientation entry travels in the EXIF block
        // Asks for the size before decoding, so an oversized picture is refused without allocating
        // its pixels. If the size cannot be told, it is invalid and passes this check, and read()
        // decides.
        const QSize stored = reader.size();
        if (stored.width() > kMaxSourceSide || stored.height() > kMaxSourceSide)
            return failed(params.path, FailedAt::Decoding,
                          QStringLiteral("The picture is larger than %1 by %1 pixels").arg(kMaxSourceSide));
        allowDecodingUpTo(QSize(kMaxSourceSide, kMaxSourceSide));
        image = reader.read();
    }
    source = QByteArray(); // only the pixels are needed from here on
    if (image.isNull())
        return failed(params.path, FailedAt::Decoding, QStringLiteral("Failed to decode image"));

    const QSize target = fittedSize(image.size(), params.maxWidth, params.maxHeight);
    if (target != image.size()) {
        // The target already has the right proportions. Keeping the aspect ratio here could round
        // a side differently and fail the size check below.
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (image.isNull() || image.size() != target)
            return failed(params.path, FailedAt::Scaling, QStringLiteral("Failed to resize image"));
    }

    QString encoderError;
    std::optional<QByteArray> jpeg = encodeJpeg444(image, params.quality, exif, &encoderError);
    if (!jpeg)
        return failed(params.path, FailedAt::Encoding, QStringLiteral("Failed to encode image: %1").arg(encoderError));
    QByteArray encoded = std::move(*jpeg);
    image = QImage();
    encoded.squeeze();

    CompressionResult result;
    result.fileName = fileNameOf(params.path);
    result.originalSize = originalSize;
    result.compressedSize = encoded.size();
    result.bytes = std::move(encoded);
    return result;
}

QCoro::Task<PictureFile> ImageCompressionService::compressSingleImageFromPath(QString path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        const QString text = !info.exists()   ? QStringLiteral("File not found: %1").arg(path)
                             : !info.isFile() ? QStringLiteral("Not a file: %1").arg(path)
                                              : QStringLiteral("File cannot be read: %1").arg(path);
        qCDebug(lcCompression).noquote() << "Error compressing single image:" << text;
        notices::error(QStringLiteral("Failed to compress image: ") + text);
        throw ServiceError(ServiceError::Kind::Local, QStringLiteral("Failed to compress image: ") + text, std::nullopt, true);
    }
    const qint64 originalSize = info.size();
    qCDebug(lcCompression).nospace() << "Original image size: " << originalSize << " bytes";

    CompressionParams params;
    params.path = path;
    CompressionResult result = co_await QtConcurrent::run(&ImageCompressionService::compressFile, params);

    // A result with neither an error nor bytes is treated as a failure too; its stage is still
    // Nothing, so it ends in the fallback to the original file.
    QString error;
    if (result.error)
        error = *result.error;
    else if (!result.bytes)
        error = QStringLiteral("Compression failed: No data returned");
    if (!error.isEmpty()) {
        qCDebug(lcCompression).noquote() << "Error during compression:" << error;
        const QString message = QStringLiteral("Compression error: ") + error;
        notices::error(message);
        // Only a picture that decoded goes up as it is; anything else is refused.
        if (result.failedAt == FailedAt::Reading || result.failedAt == FailedAt::Decoding)
            throw ServiceError(ServiceError::Kind::Local, message, std::nullopt, true);
        // Reached after a scaling or encoding failure: the popup has been shown, but the caller
        // still gets a picture to upload.
        co_return PictureFile::fromPath(path);
    }
    qCDebug(lcCompression).nospace() << "Compressed with " << params.quality << "% quality: " << result.originalSize
                                     << " bytes -> " << result.compressedSize << " bytes";
    co_return PictureFile::fromBytes(std::move(*result.bytes), result.fileName);
}

} // namespace yard
