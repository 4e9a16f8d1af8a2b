#include "widgets/fields/picture_preview.h"

#include "utils/worker_result.h"

#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace yard {

QImage decodePreview(const QString &path, QSize size, bool crop)
{
    if (size.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Formats that can decode at a smaller size (JPEG) do so; the others are
    // decoded whole and scaled here, still off the screen's thread. The
    // orientation tag may turn the picture, so the decode aims at a square of
    // the longer side.
    const QSize full = reader.size();
    const int side = std::max(size.width(), size.height());
    if (full.isValid() && (full.width() > side || full.height() > side)) {
        const Qt::AspectRatioMode mode = crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
        reader.setScaledSize(full.scaled(side, side, mode));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (crop) {
        image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect centre((image.width() - size.width()) / 2, (image.height() - size.height()) / 2, size.width(),
                           size.height());
        return image.copy(centre);
    }
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QCoro::Task<QImage> loadPicturePreview(QString path, QSize bound)
{
    auto decoding = workerResult(QtConcurrent::run([path, bound] { return decodePreview(path, bound, false); }));
    co_return co_await std::move(decoding);
}

QCoro::Task<QImage> loadCroppedPreview(QString path, QSize size)
{
    auto decoding = workerResult(QtConcurrent::run([path, size] { return decodePreview(path, size, true); }));
    co_return co_await std::move(decoding);
}

} // namespace yard
