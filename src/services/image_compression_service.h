#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QSize>
#include <QString>

#include <optional>

namespace yard {

// A picture ready for upload: either encoded bytes held in memory (no file on
// disk) or an original file at its path. Readers ask for the bytes and get
// the memory bytes or the file's content.
class PictureFile
{
public:
    static PictureFile fromBytes(QByteArray bytes, QString name);
    static PictureFile fromPath(QString path);

    bool inMemory() const { return m_inMemory; }
    // The file's path; empty for a picture held in memory.
    QString path() const { return m_path; }
    QString name() const { return m_name; }
    // The memory bytes, or the file's whole content (empty when it cannot be read).
    QByteArray readAll() const;

private:
    bool m_inMemory = false;
    QString m_path;
    QString m_name;
    QByteArray m_bytes;
};

// Lets the image readers of the process decode pictures of up to `size`
// pixels in 32 bits (their own limit is lower); never lowers it.
void allowDecodingUpTo(QSize size);

// Shrinks a picture file to fit 1920 by 1920 and re-encodes it as JPEG at
// quality 85, keeping its EXIF block. Decoding, scaling and encoding run on
// a worker thread of their own; the caller's thread only reads the file size.
class ImageCompressionService
{
public:
    static constexpr int kQuality = 85;
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1920;
    // The largest picture taken in, each side.
    static constexpr int kMaxSourceSide = 12000;

    // What the worker gets; only this and the result cross threads.
    struct CompressionParams
    {
        QString path;
        int quality = kQuality;
        int maxWidth = kMaxWidth;
        int maxHeight = kMaxHeight;
    };

    // How far the worker got before it failed.
    enum class FailedAt { Nothing, Reading, Decoding, Scaling, Encoding };

    struct CompressionResult
    {
        std::optional<QByteArray> bytes;
        QString fileName;
        std::optional<QString> error;
        qint64 originalSize = 0;
        qint64 compressedSize = 0;
        FailedAt failedAt = FailedAt::Nothing;
    };

    // Completes with the JPEG bytes in memory, or with the original file when
    // the picture decodes but cannot be re-encoded (the operator sees
    // "Compression error: ..."). Throws ServiceError after showing the popup
    // when the file is missing or unreadable ("Failed to compress image: ...")
    // or is not a picture ("Compression error: Failed to decode image"): such
    // a file is not uploaded.
    QCoro::Task<PictureFile> compressSingleImageFromPath(QString path);

    // The worker's whole job, run on the calling thread.
    static CompressionResult compressFile(CompressionParams params);

    // The size a picture of `size` gets: fitted into the box by the smaller
    // ratio, each side rounded half away from zero; never enlarged.
    static QSize fittedSize(QSize size, int maxWidth, int maxHeight);

    // The first APP1 "Exif" segment of JPEG bytes, marker and length
    // included; empty when there is none.
    static QByteArray exifSegment(const QByteArray &jpeg);
};

} // namespace yard
