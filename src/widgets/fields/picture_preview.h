#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// Pictures shown on screen are decoded on a worker thread, already scaled
// down, so a large photo, PNG or TIFF never stalls the screen. The preview
// arrives on a later turn of the event loop, never inside the change that
// asked for it, however small the picture.

// The picture at `path` turned upright by its orientation tag and shrunk to
// fit `bound` (never enlarged). A null image when the file does not decode.
QCoro::Task<QImage> loadPicturePreview(QString path, QSize bound);
// The same picture scaled to cover `size` and cropped to it, centred.
QCoro::Task<QImage> loadCroppedPreview(QString path, QSize size);

// The worker's job, run on the calling thread.
QImage decodePreview(const QString &path, QSize size, bool crop);

} // namespace yard
