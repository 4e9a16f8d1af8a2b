#include "widgets/chrome/window_pixels_ahead.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

namespace yard {

WindowPixelsAhead::WindowPixelsAhead(QWidget *window)
{
    if (!window || !window->isWindow() || window->isVisible())
        return;
    // The native window, and with it the backing store.
    window->winId();
    QBackingStore *store = window->backingStore();
    if (!store)
        return;
    store->resize(window->size());
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto *image = static_cast<QImage *>(device);
    if (image->isNull())
        return;
    uchar *pixels = image->bits();
    const qsizetype bytes = image->sizeInBytes();
    // One byte a page is enough: the first write to a page is what costs.
    // The pixels need not start a page, so the last byte may lie on a page
    // of its own. The first paint then writes every pixel over these.
    m_writer = std::thread([pixels, bytes] {
        constexpr qsizetype kPage = 4096;
        for (qsizetype at = 0; at < bytes; at += kPage)
            pixels[at] = 0;
        pixels[bytes - 1] = 0;
    });
}

WindowPixelsAhead::~WindowPixelsAhead()
{
    if (m_writer.joinable())
        m_writer.join();
}

} // namespace yard
