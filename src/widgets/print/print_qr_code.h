#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace yard {

// A QR symbol (error-correction level L, version chosen by the data) made
// by zint, as the dark modules it is painted from.
class PrintQrCode
{
public:
    // Encodes the UTF-8 bytes of `text`. An encoding failure (a text too long
    // for any version) gives an empty code and is logged.
    static PrintQrCode encode(const QString &text);

    bool isEmpty() const { return m_modules.isEmpty(); }
    // The symbol's size in modules.
    double width() const { return m_width; }
    double height() const { return m_height; }
    // Paints the symbol in black, scaled to fill `box` (kept square, centred),
    // with no human-readable text.
    void paint(QPainter &painter, const QRectF &box) const;

private:
    double m_width = 0;
    double m_height = 0;
    QVector<QRectF> m_modules; // dark runs, in module units
};

} // namespace yard
