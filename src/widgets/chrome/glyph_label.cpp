#include "widgets/chrome/glyph_label.h"

#include "widgets/theme.h"

#include <QHash>
#include <QPainter>

namespace yard {

GlyphLabel::GlyphLabel(const QString &ligature, const QColor &color, int pixelSize, QWidget *parent)
    : QLabel(parent)
    , m_ligature(ligature)
{
    setTextFormat(Qt::PlainText);
    setFont(theme::iconFont(pixelSize));
    setAlignment(Qt::AlignCenter);
    setText(ligature);
    setColor(color);
    setFixedSize(pixelSize + 2, pixelSize + 2);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphLabel::setGlyph(const QString &ligature)
{
    m_ligature = ligature;
    setText(ligature);
}

void GlyphLabel::setColor(const QColor &color)
{
    theme::setTextColor(this, color);
}

QPixmap glyphPixmap(const QString &ligature, const QColor &color, int pixelSize, qreal devicePixelRatio)
{
    const int side = qCeil(pixelSize * devicePixelRatio);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    p.setFont(theme::iconFont(side));
    p.drawText(pm.rect(), Qt::AlignCenter, ligature);
    p.end();
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon glyphIcon(const QString &ligature, const QColor &color, int pixelSize)
{
    // Drawn once per glyph, colour and size: screens ask for the same few
    // again and again (each pane's buttons, each redraw of a button).
    static QHash<QString, QIcon> drawn;
    const QString key = QStringLiteral("%1|%2|%3").arg(ligature).arg(color.rgba()).arg(pixelSize);
    if (const auto found = drawn.constFind(key); found != drawn.constEnd())
        return *found;
    QIcon icon;
    icon.addPixmap(glyphPixmap(ligature, color, pixelSize, 1.0));
    icon.addPixmap(glyphPixmap(ligature, color, pixelSize, 2.0));
    // The glyphs, colours and sizes are the code's own, a few dozen; the
    // bound only keeps a mistake from growing it for ever.
    if (drawn.size() >= 512)
        drawn.clear();
    drawn.insert(key, icon);
    return icon;
}

} // namespace yard
