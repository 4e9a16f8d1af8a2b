#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>

namespace yard {

// One icon of the icon font, by its ligature name ("search", "close").
class GlyphLabel : public QLabel
{
public:
    GlyphLabel(const QString &ligature, const QColor &color, int pixelSize, QWidget *parent = nullptr);

    void setGlyph(const QString &ligature);
    void setColor(const QColor &color);
    QString glyph() const { return m_ligature; }

private:
    QString m_ligature;
};

// The icon as a picture, for actions and buttons.
QIcon glyphIcon(const QString &ligature, const QColor &color, int pixelSize);
QPixmap glyphPixmap(const QString &ligature, const QColor &color, int pixelSize, qreal devicePixelRatio = 1.0);

} // namespace yard
