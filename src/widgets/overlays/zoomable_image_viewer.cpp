/*
 * Shows pictures one at a time over a dark ground, with a caption, a counter and buttons, and
 * pages, zooms and pans them. Page changes go through setCurrentIndex, which resets the zoom,
 * starts loading the picture and its neighbours and refreshes the overlay. fetch() decodes a
 * picture for its fitted size and keeps the bytes when the original is larger; sharpenIfNeeded()
 * compares what zoom and size now need with what is held and has sharpen() decode a larger
 * version. The coroutines check after each wait that the viewer still exists.
 */
#include "widgets/overlays/zoomable_image_viewer.h"

#include "controller/picture_loader.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

namespace yard {

namespace {

constexpr qreal kMaxZoom = 5.0;
constexpr int kSwipeDistance = 80;

TappableBox *roundButton(const QString &icon, const char *name, QWidget *parent)
{
    auto *box = new TappableBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(44, 44);
    box->setRadius(22);
    box->setFill(QColor(0, 0, 0, 110));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlyphLabel(icon, theme::white, 26, box), 0, Qt::AlignCenter);
    return box;
}

} // namespace

QUrl ZoomableImageWithCaptionsProvider::urlAt(int index) const
{
    return index >= 0 && index < imageUrls.size() ? QUrl(imageUrls.at(index)) : QUrl();
}

PictureClient *ZoomableImageViewer::pictureClient()
{
    return &pictures::client();
}

ZoomableImageViewer::ZoomableImageViewer(ZoomableImageWithCaptionsProvider provider, QWidget *parent)
    : QWidget(parent)
    , m_provider(std::move(provider))
{
    setObjectName(QStringLiteral("zoomableImageViewer"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    if (!m_provider.isValid())
        qWarning("The picture viewer has %lld addresses but %lld captions", qlonglong(m_provider.imageUrls.size()),
                 qlonglong(m_provider.captions.size()));

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("imageViewerCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFont(theme::font(theme::TextStyle::subtitle));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("imageViewerCounter"));
    m_counter->setFont(theme::font(theme::TextStyle::bodyMedium));
    theme::setTextColor(m_counter, theme::white);

    auto *close = roundButton(QStringLiteral("close"), "imageViewerClose", this);
    close->setOnTap([this] { Q_EMIT dismissRequested(); });
    m_close = close;
    auto *prev = roundButton(QStringLiteral("chevron_left"), "imageViewerPrevious", this);
    prev->setOnTap([this] { previous(); });
    m_prev = prev;
    auto *nextButton = roundButton(QStringLiteral("chevron_right"), "imageViewerNext", this);
    nextButton->setOnTap([this] { next(); });
    m_next = nextButton;

    const int start = m_provider.count() > 0 ? qBound(0, m_provider.initialIndex, m_provider.count() - 1) : 0;
    // No page yet, so that setCurrentIndex does not take the start for the page already shown and
    // return early. The labels and buttons it fills and places have to exist by now. Without
    // pictures the index stays -1.
    m_index = -1;
    setCurrentIndex(start);
}

ZoomableImageViewer::~ZoomableImageViewer() = default;

void ZoomableImageViewer::setCurrentIndex(int index)
{
    const int count = m_provider.count();
    if (count == 0)
        return;
    // The second modulo is for negative indexes, as % keeps the sign in C++: with 5 pictures -1
    // becomes 4 and 5 becomes 0. Without endless paging the index is clamped instead, so next() on
    // the last picture ends at the check below and sends no signal.
    if (m_endless)
        index = ((index % count) + count) % count;
    index = qBound(0, index, count - 1);
    if (index == m_index)
        return;
    m_index = index;
    m_zoom = 1.0;
    m_pan = {};
    m_caption->setText(m_provider.captionAt(index));
    m_caption->setVisible(!m_caption->text().isEmpty());
    m_counter->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(count));
    ensureLoaded(index);
    // The neighbours are fetched ahead.
    ensureLoaded(index + 1);
    ensureLoaded(index - 1);
    sharpenIfNeeded();
    layoutOverlay();
    update();
    Q_EMIT pageChanged(index);
}

void ZoomableImageViewer::next()
{
    setCurrentIndex(m_index + 1);
}

void ZoomableImageViewer::previous()
{
    setCurrentIndex(m_index - 1);
}

// Pan and zoom belong together: at 1.0 the whole picture is in view, so the pan goes back to the
// centre. Values outside 1.0 to 5.0 are clamped.
void ZoomableImageViewer::setZoom(qreal zoom)
{
    m_zoom = qBound(1.0, zoom, kMaxZoom);
    if (qFuzzyCompare(m_zoom, 1.0))
        m_pan = {};
    sharpenIfNeeded();
    update();
}

QString ZoomableImageViewer::currentCaption() const
{
    return m_provider.captionAt(m_index);
}

// A picture is asked for once: one that is held, on its way or failed is left alone, so paging
// back to a failed one does not try it again.
void ZoomableImageViewer::ensureLoaded(int index)
{
    if (index < 0 || index >= m_provider.count() || m_pictures.contains(index) || m_failed.contains(index)
        || m_loading.contains(index))
        return;
    // Marked before the launch, as the coroutine runs at the call until its first wait and takes
    // the mark off itself.
    m_loading.insert(index);
    launch(fetch(index), QStringLiteral("picture viewer"));
}

QSize ZoomableImageViewer::shownSize(QSize size, qreal zoom) const
{
    // Before the viewer has its size, as large as its screen.
    QSizeF area = this->size();
    if (area.isEmpty() && screen())
        area = screen()->size();
    // A 4000 x 3000 picture in a 1000 x 600 viewer is fitted to 800 x 600 and needs 2000 x 1500 at
    // zoom 2.5. At zoom 5 with two device pixels per unit it would need 8000 x 6000, which is cut
    // to the 4000 x 3000 it has.
    const QSizeF fitted = QSizeF(size).scaled(area, Qt::KeepAspectRatio) * zoom * devicePixelRatioF();
    return QSize(qCeil(fitted.width()), qCeil(fitted.height())).boundedTo(size);
}

// The picture is decoded, and scaled to what the viewer shows, away from the
// UI thread: a large one is never held, scaled or painted whole here.
QCoro::Task<void> ZoomableImageViewer::fetch(int index)
{
    QPointer<ZoomableImageViewer> self(this);
    const QUrl url = m_provider.urlAt(index);
    QImage picture;
    Source source;
    QString failure;
    try {
        auto fetching = pictures::fetchBytes(url);
        source.bytes = co_await std::move(fetching);
        if (!self)
            co_return;
        QBuffer buffer(&source.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        // The reader gives the size as stored, before the orientation is applied. A quarter turn
        // either way swaps the sides, so 4000 x 3000 stored is 3000 x 4000 shown; the 270 degree
        // value contains the 90 degree flag too.
        source.size = reader.size();
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            source.size.transpose();
        auto decoding = pictures::decode(source.bytes, source.size.isValid() ? shownSize(source.size, 1.0) : QSize());
        picture = co_await std::move(decoding);
    } catch (const PictureError &error) {
        failure = error.message();
    }
    // The viewer may have been closed during the wait; no member may be touched before this check.
    if (!self)
        co_return;
    m_loading.remove(index);
    if (failure.isEmpty() && !picture.isNull()) {
        m_pictures.insert(index, picture);
        // The bytes are kept only while a sharper version can still be made from them; a picture
        // already decoded at its full width needs no source.
        if (source.size.isValid() && picture.width() < source.size.width())
            m_sources.insert(index, std::move(source));
    } else {
        m_failed.insert(index, failure.isEmpty() ? QStringLiteral("The picture could not be shown.") : failure);
    }
    if (index == m_index) {
        sharpenIfNeeded();
        update();
    }
    // Sent after a failure as well; hasFailed() tells the two apart.
    Q_EMIT pictureLoaded(index);
}

void ZoomableImageViewer::sharpenIfNeeded()
{
    const auto source = m_sources.constFind(m_index);
    const auto shown = m_pictures.constFind(m_index);
    if (source == m_sources.constEnd() || shown == m_pictures.constEnd() || m_sharpening.contains(m_index))
        return;
    // With a version 800 wide made for zoom 1.0, up to 1000 is accepted: zoom 1.2 needs 960 and
    // changes nothing, 1.44 needs 1152 and starts a new decode. The margin keeps small zoom steps
    // from each starting one.
    const QSize wanted = shownSize(source->size, m_zoom);
    // A little softer than the screen is left as it is.
    if (wanted.width() <= shown->width() * 5 / 4 && wanted.height() <= shown->height() * 5 / 4)
        return;
    m_sharpening.insert(m_index);
    launch(sharpen(m_index, wanted), QStringLiteral("picture viewer zoom"));
}

QCoro::Task<void> ZoomableImageViewer::sharpen(int index, QSize size)
{
    QPointer<ZoomableImageViewer> self(this);
    QImage sharper;
    try {
        auto decoding = pictures::decode(m_sources.value(index).bytes, size);
        sharper = co_await std::move(decoding);
    } catch (const PictureError &) {
        // The softer version stays.
    }
    if (!self)
        co_return;
    m_sharpening.remove(index);
    // A failed decode, or one no wider than what is held, ends here without another check;
    // checking again would ask for the same decode at once.
    if (sharper.isNull() || sharper.width() <= m_pictures.value(index).width())
        co_return;
    m_pictures.insert(index, sharper);
    // Whole: nothing sharper can be made.
    if (sharper.width() >= m_sources.value(index).size.width())
        m_sources.remove(index);
    if (index == m_index) {
        update();
        // The zoom may have gone on while it was made.
        sharpenIfNeeded();
    }
}

void ZoomableImageViewer::layoutOverlay()
{
    // The caption box: 40 from the sides, 30 above the bottom.
    const int width = qMax(0, this->width() - 80);
    m_caption->setFixedWidth(width);
    const int height = m_caption->heightForWidth(width);
    m_caption->setGeometry(40, this->height() - 30 - height, width, height);
    m_close->move(this->width() - m_close->width() - 20, 20);
    m_counter->adjustSize();
    m_counter->move(24, 30);
    m_prev->move(20, (this->height() - m_prev->height()) / 2);
    m_next->move(this->width() - m_next->width() - 20, (this->height() - m_next->height()) / 2);
    const bool several = m_provider.count() > 1;
    m_prev->setVisible(several && (m_endless || m_index > 0));
    m_next->setVisible(several && (m_endless || m_index < m_provider.count() - 1));
}

void ZoomableImageViewer::resizeEvent(QResizeEvent *)
{
    layoutOverlay();
    sharpenIfNeeded();
}

void ZoomableImageViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x10, 0x12, 0x1C, 245));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto picture = m_pictures.constFind(m_index);
    // The target depends on the viewer, the zoom and the picture's shape, not on its pixel count,
    // so a sharper version takes the same place when it is swapped in.
    if (picture != m_pictures.constEnd()) {
        // Fitted whole, then zoomed about the centre and panned.
        QSizeF fitted = QSizeF(picture->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        fitted *= m_zoom;
        QRectF target(QPointF(0, 0), fitted);
        target.moveCenter(QRectF(rect()).center() + m_pan);
        painter.drawImage(target, *picture);
        return;
    }
    painter.setPen(QColor(255, 255, 255, 200));
    painter.setFont(theme::font(theme::TextStyle::lead));
    const auto failed = m_failed.constFind(m_index);
    if (failed != m_failed.constEnd()) {
        const QRectF box(0, height() / 2.0 - 60, width(), 120);
        painter.setFont(theme::iconFont(48));
        painter.drawText(box.adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("broken_image"));
        painter.setFont(theme::font(theme::TextStyle::lead));
        painter.drawText(box.adjusted(0, 60, 0, 0), Qt::AlignHCenter | Qt::AlignTop, *failed);
    } else {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Loading picture..."));
    }
}

void ZoomableImageViewer::wheelEvent(QWheelEvent *event)
{
    // An angle of 120 is one notch of a common wheel. Each notch multiplies the zoom by 1.2, so
    // two notches in and two out end where they began, within the limits.
    const qreal steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.2, steps));
    event->accept();
}

// The press is not noted here, so the release that follows finds m_pressed false and cannot page.
void ZoomableImageViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    setZoom(m_zoom > 1.0 ? 1.0 : 2.5);
    event->accept();
}

void ZoomableImageViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = event->position().toPoint();
        m_panAtPress = m_pan;
    }
    event->accept();
}

void ZoomableImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && m_zoom > 1.0) {
        // Measured from the press, not from the last move, so rounding does not add up: with a pan
        // of (10, 0) at the press, 30 to the right gives (40, 0).
        m_pan = m_panAtPress + (event->position() - QPointF(m_pressAt));
        update();
    }
    event->accept();
}

void ZoomableImageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    event->accept();
    // While zoomed in, the drag has moved the picture, so it must not page as well.
    if (m_zoom > 1.0)
        return;
    // A swipe pages.
    const int dx = event->position().toPoint().x() - m_pressAt.x();
    if (dx <= -kSwipeDistance)
        next();
    else if (dx >= kSwipeDistance)
        previous();
}

void ZoomableImageViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
        next();
        break;
    case Qt::Key_Left:
        previous();
        break;
    case Qt::Key_Escape:
        Q_EMIT dismissRequested();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

QPointer<OverlayDialog> openZoomableImageViewer(ZoomableImageWithCaptionsProvider provider)
{
    auto *viewer = new ZoomableImageViewer(std::move(provider));
    // The viewer fills the window: as large as the dialog lets a card be.
    viewer->setMinimumSize(320, 240);
    viewer->setMaximumWidth(QWIDGETSIZE_MAX);
    QWidget *host = OverlayManager::instance().host();
    // A window of 1280 x 800 gives a viewer of 1200 x 752. Without a host the minimum above
    // stands.
    if (host)
        viewer->setFixedSize(host->size() - QSize(80, 48));
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(viewer, true);
    QObject::connect(viewer, &ZoomableImageViewer::dismissRequested, viewer, [dialog] {
        OverlayManager::instance().closeDialog(dialog);
    });
    // Arrow keys and Escape reach keyPressEvent only with the focus here.
    viewer->setFocus(Qt::OtherFocusReason);
    return dialog;
}

} // namespace yard
