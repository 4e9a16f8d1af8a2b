#include "utils/picture_pages.h"

#include "platform/tricks.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

namespace yard {

namespace {

// Smaller pictures stay with the allocator, which serves them well.
constexpr qsizetype kPicturePagesFrom = 1024 * 1024;

#if defined(Q_OS_UNIX)
// The mapping's length sits at its start, ahead of the pixels.
constexpr std::size_t kPicturePagesHeader = 64;

void givePicturePagesBack(void *mapping)
{
    std::size_t length = 0;
    std::memcpy(&length, mapping, sizeof length);
    munmap(mapping, length);
}
#endif

} // namespace

QImage pictureOnOwnPages(QSize size, QImage::Format format)
{
#if defined(Q_OS_UNIX)
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (!tricks::isOn(tricks::Trick::OwnPages) || size.isEmpty() || depth <= 0)
        return QImage(size, format);
    // Lines aligned as QImage aligns its own.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes < kPicturePagesFrom || bytesPerLine > std::numeric_limits<int>::max())
        return QImage(size, format);
    const std::size_t length = kPicturePagesHeader + std::size_t(bytes);
    void *mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return QImage(size, format);
    std::memcpy(mapping, &length, sizeof length);
    auto *pixels = static_cast<uchar *>(mapping) + kPicturePagesHeader;
    QImage picture(pixels, size.width(), size.height(), bytesPerLine, format, givePicturePagesBack, mapping);
    if (picture.isNull())
        givePicturePagesBack(mapping);
    return picture;
#else
    // The Windows heap already gives a block this large a virtual allocation
    // of its own, released when it is freed.
    return QImage(size, format);
#endif
}

} // namespace yard
