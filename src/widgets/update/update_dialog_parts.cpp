/*
 * Builds the labels, buttons, notice boxes and card settings that give the update dialogs one
 * look. Fonts and glyph colours are set here, while object names let the style sheet add fills and
 * tints. Each widget is created under the parent passed in, which then owns it; placing the
 * finished piece in a layout is left to the caller.
 */
#include "widgets/update/update_dialog_parts.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace yard::update_parts {

namespace {

// The glyph drawn into a pixmap, so that buttons can show it as their icon.
QIcon glyphIcon(const QString &name, int size, const QColor &color)
{
    // The pixmap has twice the logical size, so the glyph stays sharp on dense screens. A size of
    // 20 gives 40 by 40 device pixels, while the painter still works in coordinates from 0 to 20.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared before the glyph is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(theme::iconFont(size));
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, name);
    // Painting ends here, so the pixmap is no longer an active paint device when the icon takes
    // it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QLabel *icon(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(name, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::iconFont(size));
    label->setAlignment(Qt::AlignCenter);
    theme::setTextColor(label, color);
    return label;
}

QLabel *roundIcon(const QString &name, int diameter, const QColor &color, const QString &objectName, QWidget *parent)
{
    // The glyph gets half the badge's diameter: a badge of 52 holds a glyph of size 26.
    QLabel *label = icon(name, diameter / 2, color, parent);
    label->setObjectName(objectName);
    label->setFixedSize(diameter, diameter);
    return label;
}

QLabel *text(const QString &content, theme::TextStyle style, const QColor &color, QWidget *parent)
{
    QLabel *label = theme::textLabel(content, style, color, parent);
    // Long text wraps and grows downwards instead of pushing the card's width.
    label->setWordWrap(true);
    return label;
}

QPushButton *filledButton(const QString &label, const QString &iconName, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setFont(theme::font(theme::TextStyle::subtitle));
    // The colour is painted into the pixmap, so a style sheet that changes the button's text
    // colour leaves the glyph as it is.
    button->setIcon(glyphIcon(iconName, 20, theme::white));
    button->setIconSize(QSize(20, 20));
    button->setFixedHeight(kButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *outlinedButton(const QString &label, const QString &iconName, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setFont(theme::font(theme::TextStyle::subtitle));
    button->setIcon(glyphIcon(iconName, 20, theme::textSecondary));
    button->setIconSize(QSize(20, 20));
    button->setFixedHeight(kButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void setUpCard(OverlayCard *card, const QString &objectName)
{
    card->setObjectName(objectName);
    card->setFill(theme::white);
    card->setRadius(20);
    card->setShadow(theme::shadow, 8, 20);
    card->setMaximumWidth(kCardMaxWidth);
    card->setMinimumWidth(340);
}

QWidget *notice(const QString &objectName, const QString &iconName, const QString &message, const QColor &color,
                const QString &textName, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Aligned to the top, so the glyph stays beside the first line when the message wraps.
    row->addWidget(icon(iconName, 20, color, box), 0, Qt::AlignTop);
    QLabel *line = text(message, theme::TextStyle::detail, color, box);
    line->setObjectName(textName);
    row->addWidget(line, 1);
    return box;
}

} // namespace yard::update_parts
