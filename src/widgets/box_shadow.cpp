#include "widgets/box_shadow.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <vector>

namespace yard {

namespace {

// One line of alpha values smoothed exponentially forward, then back with
// what the forward pass ended on: a symmetric blur whose weight falls by the
// factor (1 - a) a pixel, at a cost that does not grow with the radius.
void smoothLine(float *first, qsizetype stride, int length, float a)
{
    float z = 0;
    for (int i = 0; i < length; ++i) {
        float &v = first[i * stride];
        z += a * (v - z);
        v = z;
    }
    for (int i = length - 2; i >= 0; --i) {
        float &v = first[i * stride];
        z += a * (v - z);
        v = z;
    }
}

// The alpha of `source` blurred as a drop shadow effect blurs it, within two
// steps of 255: each line and then each column smoothed exponentially, the
// weight at `radius` pixels down to 2 / 255 of the nearest. A radius of 4
// pixels and more is blurred at half the size, at half the radius, and
// scaled back smoothly. The result is premultiplied black of that alpha.
QImage blurredAlpha(const QImage &source, qreal radius)
{
    int scale = 1;
    if (radius >= 4 && source.width() >= 2 && source.height() >= 2) {
        scale = 2;
        radius /= 2;
    }
    const int w = source.width() / scale;
    const int h = source.height() / scale;
    std::vector<float> alpha(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        float *out = alpha.data() + std::size_t(y) * std::size_t(w);
        for (int dy = 0; dy < scale; ++dy) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y * scale + dy));
            for (int x = 0; x < w; ++x) {
                for (int dx = 0; dx < scale; ++dx)
                    out[x] += float(qAlpha(line[x * scale + dx]));
            }
        }
        for (int x = 0; x < w; ++x)
            out[x] /= float(scale * scale);
    }
    const float a = radius <= 1e-5 ? 1.0f : float(1 - std::pow(2.0 / 255, 1 / radius));
    for (int y = 0; y < h; ++y)
        smoothLine(alpha.data() + std::size_t(y) * std::size_t(w), 1, w, a);
    for (int x = 0; x < w; ++x)
        smoothLine(alpha.data() + x, w, h, a);
    QImage blurred(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(blurred.scanLine(y));
        const float *in = alpha.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, int(std::lround(std::clamp(in[x], 0.0f, 255.0f))));
    }
    if (scale == 1)
        return blurred;
    QImage picture(source.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    p.drawImage(0, 0, blurred);
    return picture;
}

// How far in from a box's side its shadow still differs from the shadow's
// middle, in device pixels: the corner's reach, the blur's on both sides of
// the edge, the offset along that side and a little room for rounding.
int reach(const BoxShadow &shadow, qreal along, qreal dpr)
{
    return int(std::ceil((shadow.radius + 2 * shadow.blur + std::abs(along)) * dpr)) + 2;
}

// The side of the small box the pieces are cut from, of the parity of the
// side `length` it stands in for. The blur works on a picture of half the
// size, pairing pixels from its top left: a piece box of the same parity
// pairs the far side's pixels as the longer box does.
int pieceSide(int reachIn, int length)
{
    const int side = 2 * reachIn + 2;
    return side + ((length - side) & 1);
}

QString keyFor(QSize size, const BoxShadow &shadow, qreal dpr)
{
    return QStringLiteral("yard-box-shadow:%1x%2@%3:%4:%5,%6:%7:%8:%9")
        .arg(size.width())
        .arg(size.height())
        .arg(dpr)
        .arg(shadow.colour.rgba(), 0, 16)
        .arg(shadow.offset.x())
        .arg(shadow.offset.y())
        .arg(shadow.blur)
        .arg(shadow.radius)
        .arg(QStringLiteral("%1/%2/%3")
                 .arg(shadow.face.alpha())
                 .arg(shadow.border.isValid() ? shadow.border.alpha() : 0)
                 .arg(shadow.borderWidth));
}

// The box at `box` and the blurred shadow it casts, together.
QRectF castOver(const QRectF &box, const BoxShadow &shadow, qreal dpr)
{
    const qreal blur = shadow.blur * dpr;
    return box.united(box.translated(shadow.offset * dpr).adjusted(-blur, -blur, blur, blur));
}

QRect boundsOf(QSize size, const BoxShadow &shadow, qreal dpr)
{
    return castOver(QRectF(QPointF(0, 0), QSizeF(size)), shadow, dpr).toAlignedRect();
}

// The box whose shadow is blurred and kept for painting one under a box of
// `box`: the small box the pieces are cut from, of the box's own length along
// a side too short for them (a long, low bar keeps a short piece of its own
// height, stretched along its length only).
QSize keptBoxFor(QSize box, const BoxShadow &shadow, qreal dpr)
{
    const int pieceWidth = pieceSide(reach(shadow, shadow.offset.x(), dpr), box.width());
    const int pieceHeight = pieceSide(reach(shadow, shadow.offset.y(), dpr), box.height());
    return {std::min(box.width(), pieceWidth), std::min(box.height(), pieceHeight)};
}

// Shadows being blurred on workers ahead of their first paint, by key.
struct Prefetches
{
    std::mutex lock;
    std::map<QString, std::future<QImage>> pending;
};

Prefetches &prefetches()
{
    static Prefetches p;
    return p;
}

// The picture blurred ahead under `key`, waited for; a null one when none was.
QImage takePrefetched(const QString &key)
{
    std::future<QImage> pending;
    {
        Prefetches &p = prefetches();
        const std::lock_guard<std::mutex> guard(p.lock);
        const auto it = p.pending.find(key);
        if (it == p.pending.end())
            return {};
        pending = std::move(it->second);
        p.pending.erase(it);
    }
    return pending.get();
}

struct KeptShadow
{
    QPixmap picture;
    QPoint boxAt;
};

// The whole shadow of a box of `size`, blurred once and then kept.
KeptShadow keptShadow(QSize size, const BoxShadow &shadow, qreal dpr)
{
    const QString key = keyFor(size, shadow, dpr);
    // Where the box lies in the picture follows from the effect's bounds
    // alone, so it is not kept with the picture.
    KeptShadow kept;
    kept.boxAt = -boundsOf(size, shadow, dpr).topLeft();
    if (!QPixmapCache::find(key, &kept.picture)) {
        QImage picture = takePrefetched(key);
        if (picture.isNull()) {
            QPoint at;
            picture = blurredBoxShadow(size, shadow, dpr, &at);
        }
        kept.picture = QPixmap::fromImage(std::move(picture));
        QPixmapCache::insert(key, kept.picture);
    }
    return kept;
}

} // namespace

QImage blurredBoxShadow(QSize size, const BoxShadow &shadow, qreal dpr, QPoint *boxAt)
{
    const QRect bounds = boundsOf(size, shadow, dpr);
    *boxAt = -bounds.topLeft();

    // The box's shape as painted, in device pixels; only its alpha counts.
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        const qreal inset = shadow.borderWidth / 2;
        const QRectF area = QRectF(QPointF(0, 0), QSizeF(size) / dpr).adjusted(inset, inset, -inset, -inset);
        QPainterPath outline;
        outline.addRoundedRect(area, shadow.radius, shadow.radius);
        p.fillPath(outline, shadow.face);
        if (shadow.borderWidth > 0 && shadow.border.isValid()) {
            p.setPen(QPen(shadow.border, shadow.borderWidth));
            p.drawPath(outline);
        }
    }
    // What a drop shadow effect does with the box drawn in the picture of
    // its bounds: the picture moved by the offset, its alpha blurred as the
    // effect blurs it and coloured. The box itself, which the effect paints
    // over its shadow, is left out. Only pictures, no scene and no pixmap:
    // safe on any thread.
    QImage moved(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    moved.fill(Qt::transparent);
    {
        QPainter p(&moved);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(*boxAt) + shadow.offset * dpr, shape);
    }
    QImage picture = blurredAlpha(moved, shadow.blur * dpr);
    {
        QPainter p(&picture);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(picture.rect(), shadow.colour);
    }
    return picture;
}

void paintStretchedFromMiddle(QPainter &painter, const QRect &target, const QPixmap &picture, QPoint middle)
{
    const QSize size = picture.size();
    if (target.size() == size) {
        painter.drawPixmap(target.topLeft(), picture);
        return;
    }
    // Cut through its middle row and column: the corners as they are, the
    // middle row and column stretched over the target's length.
    const int xs[] = {0, middle.x(), middle.x() + 1, size.width()};
    const int ys[] = {0, middle.y(), middle.y() + 1, size.height()};
    const int growX[] = {0, target.width() - size.width(), 0};
    const int growY[] = {0, target.height() - size.height(), 0};
    int y = target.y();
    for (int row = 0; row < 3; ++row) {
        const int sourceHeight = ys[row + 1] - ys[row];
        const int height = sourceHeight + growY[row];
        int x = target.x();
        for (int column = 0; column < 3; ++column) {
            const int sourceWidth = xs[column + 1] - xs[column];
            const int width = sourceWidth + growX[column];
            if (width > 0 && height > 0)
                painter.drawPixmap(QRect(x, y, width, height), picture,
                                   QRect(xs[column], ys[row], sourceWidth, sourceHeight));
            x += width;
        }
        y += height;
    }
}

void paintBoxShadow(QPainter &painter, const QRect &box, const BoxShadow &shadow, qreal dpr)
{
    if (box.isEmpty())
        return;
    // The small box's shadow, stretched from its middle over the larger box.
    const QSize pieceBox = keptBoxFor(box.size(), shadow, dpr);
    const KeptShadow piece = keptShadow(pieceBox, shadow, dpr);
    const QRect target(box.topLeft() - piece.boxAt, piece.picture.size() + box.size() - pieceBox);
    paintStretchedFromMiddle(painter, target, piece.picture,
                             piece.boxAt + QPoint(pieceBox.width() / 2, pieceBox.height() / 2));
}

void paintBoxShadow(QPainter &painter, const QRectF &box, const BoxShadow &shadow)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    if (dpr == 1.0) {
        paintBoxShadow(painter, box.toRect(), shadow, 1.0);
        return;
    }
    // In device pixels, drawn through a painter scaled back to them.
    const QRect pixels(QPointF(box.topLeft() * dpr).toPoint(), (box.size() * dpr).toSize());
    painter.save();
    painter.scale(1 / dpr, 1 / dpr);
    paintBoxShadow(painter, pixels, shadow, dpr);
    painter.restore();
}

void forgetBoxShadow(QSizeF box, const BoxShadow &shadow, qreal dpr)
{
    const QSize pixels = (box * dpr).toSize();
    if (!pixels.isEmpty())
        QPixmapCache::remove(keyFor(keptBoxFor(pixels, shadow, dpr), shadow, dpr));
}

void prefetchBoxShadow(QSizeF box, const BoxShadow &shadow, qreal dpr)
{
    const QSize pixels = (box * dpr).toSize();
    if (pixels.isEmpty())
        return;
    const QSize kept = keptBoxFor(pixels, shadow, dpr);
    const QString key = keyFor(kept, shadow, dpr);
    Prefetches &p = prefetches();
    const std::lock_guard<std::mutex> guard(p.lock);
    if (p.pending.count(key) == 0)
        p.pending.emplace(key, std::async(std::launch::async, [kept, shadow, dpr] {
                              QPoint at;
                              return blurredBoxShadow(kept, shadow, dpr, &at);
                          }));
}

void dropBoxShadowPrefetches()
{
    std::map<QString, std::future<QImage>> pending;
    {
        Prefetches &p = prefetches();
        const std::lock_guard<std::mutex> guard(p.lock);
        pending.swap(p.pending);
    }
    // Waits for blurs still running, then frees their pictures.
}

BoxShadowEffect::BoxShadowEffect(const BoxShadow &shadow, QObject *parent)
    : QGraphicsEffect(parent)
    , m_shadow(shadow)
{
}

BoxShadowEffect::BoxShadowEffect(const QColor &colour, qreal offsetY, qreal blur, QObject *parent)
    : QGraphicsEffect(parent)
{
    m_shadow.colour = colour;
    m_shadow.offset = QPointF(0, offsetY);
    m_shadow.blur = blur;
}

void BoxShadowEffect::setBox(qreal radius, const QColor &face, const QColor &border, qreal borderWidth)
{
    BoxShadow shadow = m_shadow;
    shadow.radius = radius;
    shadow.face = face;
    shadow.border = border;
    shadow.borderWidth = borderWidth;
    setShadow(shadow);
}

void BoxShadowEffect::setShadow(const BoxShadow &shadow)
{
    m_shadow = shadow;
    updateBoundingRect();
    update();
}

QRectF BoxShadowEffect::boundingRectFor(const QRectF &rect) const
{
    return castOver(rect, m_shadow, 1.0);
}

namespace {

bool hasAnEffect(const QWidget *widget)
{
    return widget->graphicsEffect() && widget->graphicsEffect()->isEnabled();
}

// Whether `widget` is drawn where another effect is at work: a widget
// inside it has an effect of its own, or it lies inside a widget that has
// one. Drawn straight through the painter it is given, the widget and its
// children then draw nothing: an effect beneath paints through a painter of
// its own on the device being painted, which fails while the effect's
// painter is active there, and an effect above has the box drawn on a
// picture of its own, where the box's children, drawn straight, were lost.
bool amongEffects(const QWidget *widget)
{
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (hasAnEffect(above))
            return true;
    }
    const QList<QWidget *> inside = widget->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), hasAnEffect);
}

} // namespace

void BoxShadowEffect::draw(QPainter *painter)
{
    // The widget the effect sits on is its parent, as it is made.
    auto *widget = qobject_cast<QWidget *>(parent());
    if (!widget || widget->graphicsEffect() != this) {
        drawSource(painter);
        return;
    }
    if (!amongEffects(widget)) {
        // The shadow goes under the widget, and the widget is then drawn
        // straight through the same painter: taking it as a picture first
        // cost a large card a new pixmap on every paint.
        const QTransform transform = painter->worldTransform();
        const QRectF box = transform.mapRect(sourceBoundingRect(Qt::LogicalCoordinates));
        painter->setWorldTransform(QTransform());
        paintBoxShadow(*painter, box, m_shadow);
        painter->setWorldTransform(transform);
        drawSource(painter);
        return;
    }
    // Otherwise the widget is taken as a picture first, on a device of its
    // own that no other painter holds, drawn as the effect's own source
    // picture would be (the widget without its effect, with its children)
    // but let go once painted: the source's picture is kept in the pixmap
    // cache until the next paint. A box inside another box with a shadow
    // takes its own picture in turn.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QImage source((QSizeF(widget->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (source.isNull())
        return;
    source.setDevicePixelRatio(dpr);
    source.fill(Qt::transparent);
    widget->render(&source, QPoint(), QRegion(), QWidget::DrawChildren);
    const QTransform transform = painter->worldTransform();
    const QRectF box = transform.mapRect(QRectF(widget->rect()));
    painter->setWorldTransform(QTransform());
    paintBoxShadow(*painter, box, m_shadow);
    painter->drawImage(box.topLeft(), source);
    painter->setWorldTransform(transform);
}

} // namespace yard
