/*
 * Draws symbols as vector paths, so they stay sharp at any size. pathOf() builds the shape in grid
 * units, and symbols::paint() scales it into a box and fills it with one colour. The pixmaps, the
 * icons and the widget all draw through that one function, so a changed shape shows in each of
 * them. Nothing is cached: the path is built anew at each paint.
 */
#include "widgets/chrome/symbol_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace yard {

namespace {

// All symbols are laid out on a 24 × 24 grid.
constexpr qreal kGrid = 24.0;

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The bar and the dot share one width and are centred on x = 12: a width of 2 spans 11 to 13.
QPainterPath exclamation(qreal barWidth, qreal top, qreal barBottom, qreal dotTop, qreal dotBottom)
{
    QPainterPath path;
    const qreal left = 12.0 - barWidth / 2;
    path.addRect(QRectF(left, top, barWidth, barBottom - top));
    path.addRect(QRectF(left, dotTop, barWidth, dotBottom - dotTop));
    return path;
}

QPainterPath disc(qreal radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(12, 12), radius, radius);
    return path;
}

// Marks inside a shape are subtracted, not painted over it, so whatever lies behind shows through
// them.
QPainterPath pathOf(Symbol symbol)
{
    switch (symbol) {
    case Symbol::ErrorOutline:
        // Radius 10 less radius 8 leaves a ring 2 units thick.
        return disc(10).subtracted(disc(8)).united(exclamation(2, 7, 13, 15, 17));
    case Symbol::Exclamation: {
        QPainterPath path;
        path.addRoundedRect(QRectF(10.4, 3.5, 3.2, 11.5), 1.6, 1.6);
        path.addEllipse(QPointF(12, 19), 1.8, 1.8);
        return path;
    }
    case Symbol::Check:
        return polygon({{9, 16.17}, {4.83, 12}, {3.41, 13.41}, {9, 19}, {21, 7}, {19.59, 5.59}});
    case Symbol::CheckCircle:
        return disc(10).subtracted(
            polygon({{10, 17}, {5, 12}, {6.41, 10.59}, {10, 14.17}, {17.59, 6.58}, {19, 8}}));
    case Symbol::Warning:
        return polygon({{1, 21}, {23, 21}, {12, 2}}).subtracted(exclamation(2, 10, 14, 16, 18));
    case Symbol::Copy: {
        // The back sheet is only an L-shaped strip along its top and left, so it does not show
        // through the hollow front sheet.
        QPainterPath back = polygon({{2, 1}, {16, 1}, {16, 3}, {4, 3}, {4, 17}, {2, 17}});
        QPainterPath front;
        front.addRoundedRect(QRectF(6, 5, 15, 18), 2, 2);
        QPainterPath hole;
        hole.addRect(QRectF(8, 7, 11, 14));
        return back.united(front.subtracted(hole));
    }
    }
    // Reached only by a value outside the enum; the empty path then draws nothing.
    return {};
}

} // namespace

namespace symbols {

void paint(QPainter &painter, const QRectF &box, Symbol symbol, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Each axis has its own scale, so a box that is not square stretches the symbol.
    painter.scale(box.width() / kGrid, box.height() / kGrid);
    painter.fillPath(pathOf(symbol), color);
    painter.restore();
}

QPixmap pixmap(Symbol symbol, const QColor &color, int size, qreal devicePixelRatio)
{
    // Size 24 at ratio 2 gives 48 pixels a side. With the ratio set before painting starts, the
    // drawing below still works in units of 24.
    QPixmap result(QSize(size, size) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, QRectF(0, 0, size, size), symbol, color);
    return result;
}

QIcon icon(Symbol symbol, const QColor &color, int size)
{
    QIcon result;
    result.addPixmap(pixmap(symbol, color, size, 1.0));
    result.addPixmap(pixmap(symbol, color, size, 2.0));
    return result;
}

} // namespace symbols

SymbolView::SymbolView(Symbol symbol, const QColor &color, int symbolSize, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_symbolSize(symbolSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setDisc(const QColor &fill, int diameter)
{
    m_discFill = fill;
    m_discDiameter = diameter;
    // The disc can change sizeHint(), so the layout must ask again; setSymbol() leaves the size
    // alone and only repaints.
    updateGeometry();
    update();
}

void SymbolView::setSymbol(Symbol symbol, const QColor &color)
{
    m_symbol = symbol;
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    const int side = qMax(m_symbolSize, m_discDiameter);
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_discDiameter > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_discFill);
        // The disc shrinks to the widget's shorter side: a diameter of 40 in a 32 by 48 widget is
        // drawn at 32. The symbol keeps its set size.
        const qreal d = qMin<qreal>(m_discDiameter, qMin(area.width(), area.height()));
        painter.drawEllipse(QRectF(0, 0, d, d).translated(area.center() - QPointF(d / 2, d / 2)));
    }
    const qreal s = m_symbolSize;
    symbols::paint(painter, QRectF(area.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), m_symbol, m_color);
}

} // namespace yard
