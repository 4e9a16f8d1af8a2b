#include "widgets/overlays/backdrop_picture.h"

#include "widgets/overlays/backdrop_blur.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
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

} // namespace

void BackdropPicture::take(QWidget *host, const QList<QWidget *> &under)
{
    // The window is drawn straight at a quarter of its size, through a scaled
    // painter: a picture of the whole window at full size, only to be shrunk
    // and blurred, cost a large window tens of milliseconds.
    const QSize small = (QSizeF(host->size()) / kBackdropScaleDown).toSize().expandedTo(QSize(1, 1));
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
    // The blur takes a few milliseconds that the UI thread spends meanwhile
    // on showing the popup; its first paint, a turn later, takes the result
    // (or waits for what is left of it).
    m_picture = QPixmap();
    m_blurring = QtConcurrent::run(backdropWorker(), [picture = std::move(reduced)]() mutable {
        return blurred(std::move(picture), qreal(theme::backdropBlurRadius) / kBackdropScaleDown);
    });
    m_size = host->size();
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
    if (window->paintingActive())
        return true;
    const QList<QWidget *> inside = window->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), [](const QWidget *w) { return w->paintingActive(); });
}

} // namespace yard
