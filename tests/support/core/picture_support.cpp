/*
 * Makes pictures in memory, without image files, and wraps them as replies.
 */
#include "picture_support.h"

#include <QBuffer>
#include <QImage>

namespace yard::test {

QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // Writes straight into `bytes`, which must therefore outlive the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

CannedReply picture(QByteArray bytes)
{
    return CannedReply::text(200, std::move(bytes), "image/png");
}

} // namespace yard::test
