#include "widgets/overlays/backdrop_picture.h"

#include "widgets/overlays/backdrop_blur.h"
#include "widgets/theme.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace yard {

namespace {

// The backdrop is blurred at a quarter of its size: the same look at a
// fraction of the cost.
constexpr int kBackdropScaleDown = 4;

// The worker that blurs the backdrops: one of its own, so that a popup's
// picture never waits behind other work on the shared pool.
QThreadPool *backdropWorker()
{
    static QPointer<QThreadPool> worker;
    if (!worker) {
        worker = new QThreadPool(QCoreApplication::instance());
        worker->setObjectName(QStringLiteral("backdropBlur"));
        worker->setMaxThreadCount(1);
    }
    return worker;
}

// A drop shadow or other effect is drawn clipped to its widget's place at
// full size, so through a scaled painter the widget would vanish: the
// effects of `widgets` and their children rest while the picture is taken,
// and the blur hides the shadows they leave out. Returns those that rest.
QList<QPointer<QGraphicsEffect>> restEffects(const QList<QWidget *> &widgets)
{
    QList<QPointer<QGraphicsEffect>> resting;
    for (QWidget *widget : widgets) {
        QList<QWidget *> inside = widget->findChildren<QWidget *>();
        inside.prepend(widget);
        for (QWidget *w : std::as_const(inside)) {
            QGraphicsEffect *effect = w->graphicsEffect();
            if (effect && effect->isEnabled() && w->isVisible()) {
                effect->setEnabled(false);
                resting.append(effect);
            }
        }
    }
    return resting;
}

// The window as it stands on screen, shrunk to `small` from its backing
// store, when that is all the picture should show: a window on screen whose
// children showing are `under` and nothing else (no bar above the dialogs,
// nor the dialog itself once it is open). Null where the store's picture
// would not be that picture.
QImage shrunkWindow(QWidget *host, const QList<QWidget *> &under, QSize small)
{
    const QWindow *window = host->isWindow() ? host->windowHandle() : nullptr;
    QBackingStore *store = host->backingStore();
    if (!window || !window->isExposed() || !store)
        return {};
    for (QObject *child : host->children()) {
        const auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && w->isVisible() && !under.contains(w))
            return {};
    }
    // What is due is laid out and drawn first (a widget just shown asks for
    // its first paint with an event of its own).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(host, QEvent::UpdateRequest);
    // The store's picture is read between a paint's begin and end, where it
    // is valid; an empty region changes nothing of it. It is read in place:
    // a copy at full size cost more in fresh pages than drawing it again.
    QImage shrunk;
    store->beginPaint(QRegion());
    if (const auto *image = dynamic_cast<const QImage *>(store->paintDevice())) {
        const QSize shown = (QSizeF(host->size()) * image->devicePixelRatio()).toSize();
        if (image->rect().contains(QRect(QPoint(), shown))) {
            const QImage inPlace(image->constBits(), shown.width(), shown.height(), image->bytesPerLine(),
                                 image->format());
            shrunk = inPlace.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    }
    store->endPaint();
    return shrunk;
}

// The picture under `veil`. Veiled small, it is stretched over the popup in
// one step, and where no part of it lets the popup's background through, it
// is drawn as an opaque picture, with no blending.
QImage veiled(QImage picture, const QColor &veil)
{
    {
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), veil);
    }
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        if (std::any_of(line, line + picture.width(), [](QRgb pixel) { return qAlpha(pixel) != 255; }))
            return picture;
    }
    // Premultiplied and opaque throughout, the pixels are those of the
    // opaque format as they stand.
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

} // namespace

void BackdropPicture::take(QWidget *host, const QList<QWidget *> &under, const QColor &veil)
{
    const QSize small = (QSizeF(host->size()) / kBackdropScaleDown).toSize().expandedTo(QSize(1, 1));
    m_picture = QPixmap();
    m_size = host->size();
    // Shrunk from the window as it is drawn: drawing it again, even small,
    // cost a screen of cards milliseconds.
    if (QImage shrunk = shrunkWindow(host, under, small); !shrunk.isNull()) {
        blur(std::move(shrunk), veil);
        return;
    }
    // The window is drawn straight at a quarter of its size, through a scaled
    // painter: a picture of the whole window at full size, only to be shrunk
    // and blurred, cost a large window tens of milliseconds.
    QImage reduced(small, QImage::Format_ARGB32_Premultiplied);
    reduced.fill(Qt::transparent);
    const QList<QPointer<QGraphicsEffect>> resting = restEffects(under);
    {
        QPainter painter(&reduced);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(qreal(small.width()) / host->width(), qreal(small.height()) / host->height());
        host->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::IgnoreMask);
        for (QWidget *w : under) {
            painter.save();
            painter.translate(w->pos());
            w->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
            painter.restore();
        }
    }
    for (const QPointer<QGraphicsEffect> &effect : resting) {
        if (effect)
            effect->setEnabled(true);
    }
    blur(std::move(reduced), veil);
}

void BackdropPicture::blur(QImage reduced, const QColor &veil)
{
    // The blur takes a few milliseconds that the UI thread spends meanwhile
    // on showing the popup; its first paint, a turn later, takes the result
    // (or waits for what is left of it).
    m_blurring = QtConcurrent::run(backdropWorker(), [picture = std::move(reduced), veil]() mutable {
        return veiled(blurred(std::move(picture), qreal(theme::backdropBlurRadius) / kBackdropScaleDown), veil);
    });
}

void BackdropPicture::clear()
{
    m_picture = QPixmap();
    m_blurring = {};
    m_size = {};
}

const QPixmap &BackdropPicture::picture()
{
    if (m_blurring.isValid()) {
        m_picture = QPixmap::fromImage(m_blurring.result());
        m_blurring = {};
    }
    return m_picture;
}

bool paintUnderWay(const QWidget *window)
{
    // A widget's paint is under way from the start of its paint event, before
    // it begins a painter of its own.
    const auto painting = [](const QWidget *w) {
        return w->paintingActive() || w->testAttribute(Qt::WA_WState_InPaintEvent);
    };
    if (painting(window))
        return true;
    const QList<QWidget *> inside = window->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), painting);
}

} // namespace yard
