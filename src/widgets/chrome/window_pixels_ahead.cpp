#include "widgets/chrome/window_pixels_ahead.h"

#include "platform/tricks.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

namespace yard {

namespace {

// Platforms whose backing store makes its picture when resized, so that
// the picture is there before the first paint. Others make it as they begin
// to paint (Wayland's has none to give before then), and are left alone.
bool picturesOnResize()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
}

} // namespace

WindowPixelsAhead::WindowPixelsAhead(QWidget *window)
{
    if (!tricks::isOn(tricks::Trick::PixelsAhead) || !window || !window->isWindow() || window->isVisible()
        || !picturesOnResize())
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
