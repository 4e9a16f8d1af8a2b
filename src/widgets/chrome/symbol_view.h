#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace yard {

// The few symbols the popups draw, kept in one place so they can move to the
// icon font in one step. Each is drawn into a square box.
enum class Symbol {
    ErrorOutline,    // a ring with an exclamation mark
    Exclamation,     // the exclamation mark alone
    CheckCircle,     // a filled disc with the tick cut out
    Check,           // the tick alone
    Warning,         // a filled triangle with the exclamation mark cut out
    Copy,            // two overlapping sheets
};

namespace symbols {

void paint(QPainter &painter, const QRectF &box, Symbol symbol, const QColor &color);
QPixmap pixmap(Symbol symbol, const QColor &color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(Symbol symbol, const QColor &color, int size = 24);

} // namespace symbols

// A widget that shows one symbol, optionally on a filled disc.
class SymbolView : public QWidget
{
public:
    SymbolView(Symbol symbol, const QColor &color, int symbolSize, QWidget *parent = nullptr);

    void setDisc(const QColor &fill, int diameter);
    void setSymbol(Symbol symbol, const QColor &color);
    Symbol symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Symbol m_symbol;
    QColor m_color;
    int m_symbolSize;
    QColor m_discFill;
    int m_discDiameter = 0;
};

} // namespace yard
