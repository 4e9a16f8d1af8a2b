#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QGraphicsEffect>
#include <QPointF>

class QPainter;
class QPixmap;

namespace yard {

// The soft shadow a drop shadow effect casts under a rounded box: the box's
// corner radius, the blur, the shadow's offset and its colour (with its
// alpha). The box is filled with `face` and, if `borderWidth` is above
// nought, outlined with `border` inside its edge; only their alpha counts:
// a box not quite opaque casts a lighter shadow.
struct BoxShadow
{
    qreal radius = 0;
    qreal blur = 0;
    QPointF offset;
    QColor colour;
    QColor face = Qt::white;
    QColor border = {};
    qreal borderWidth = 0;
};

// Paints `shadow` under a box at `box` (device pixels, the painter's world
// transform ignored), as a drop shadow effect blurring the box would draw it
// at device pixel ratio `dpr`. The shadow is blurred once per style and
// ratio, for a small box, and kept; a box of any larger size is drawn in
// nine pieces of it: its corners as they are, its edges and middle
// stretched. Along a side too short for the pieces the small box has the
// box's own length, and nothing is stretched that way.
void paintBoxShadow(QPainter &painter, const QRect &box, const BoxShadow &shadow, qreal dpr);

// The same for a box at `box` in the painter's own coordinates (a world
// transform that only moves), at the painter's device's pixel ratio.
void paintBoxShadow(QPainter &painter, const QRectF &box, const BoxShadow &shadow);

// The same shadow blurred whole as a drop shadow effect blurs it, for a box
// of `size` (device pixels); `boxAt` is where the box's top-left corner lies
// in the picture. What the pieces stand in for. Safe on any thread.
QImage blurredBoxShadow(QSize size, const BoxShadow &shadow, qreal dpr, QPoint *boxAt);

// Lets go of the shadow kept for painting `shadow` under a box of `box` (in
// the painter's units) at `dpr`, when no box of that size and style is left
// to paint: a later paint blurs it again.
void forgetBoxShadow(QSizeF box, const BoxShadow &shadow, qreal dpr);

// Blurs on a worker, starting now, the shadow that painting `shadow` under a
// box of `box` (in the painter's units) at `dpr` keeps, for a box the first
// screen shows: its first paint then takes the picture instead of blurring
// it. dropBoxShadowPrefetches() lets go of any no paint took (waiting for
// blurs still running), before the application goes.
void prefetchBoxShadow(QSizeF box, const BoxShadow &shadow, qreal dpr);
void dropBoxShadowPrefetches();

// Draws `picture` over `target`, at least its size, the painter drawing a
// device pixel to a unit: the picture's row and column through `middle`
// stretched to fill the target, the rest as it is. A picture of a rounded box
// drawn small serves a box of any larger size.
void paintStretchedFromMiddle(QPainter &painter, const QRect &target, const QPixmap &picture, QPoint middle);

// An effect for a widget that is a rounded box (whatever it shows inside):
// it paints the kept shadow of the widget's box and then the widget, so
// that showing or repainting the widget blurs nothing.
class BoxShadowEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit BoxShadowEffect(const BoxShadow &shadow, QObject *parent = nullptr);

    // The shadow of `colour` cast `offsetY` down and blurred by `blur`, under
    // a box that setBox() shapes.
    BoxShadowEffect(const QColor &colour, qreal offsetY, qreal blur, QObject *parent = nullptr);
    void setShadow(const BoxShadow &shadow);
    // The box that casts the shadow: its corner radius, its fill and its
    // outline (none when `borderWidth` is nought).
    void setBox(qreal radius, const QColor &face, const QColor &border, qreal borderWidth);
    const BoxShadow &shadow() const { return m_shadow; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    BoxShadow m_shadow;
};

} // namespace yard
