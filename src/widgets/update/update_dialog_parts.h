#pragma once

#include "widgets/theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace yard {
class OverlayCard;
}

namespace yard::update_parts {

// The pieces both update dialogs are built from.

// Cards are at most this wide.
inline constexpr int kCardMaxWidth = 400;
inline constexpr int kButtonHeight = 48;

// A glyph of the icon font by its ligature name, in `color`.
QLabel *icon(const QString &name, int size, const QColor &color, QWidget *parent);
// A glyph on a round badge named `objectName`; the style sheet gives the
// badge its tint.
QLabel *roundIcon(const QString &name, int diameter, const QColor &color, const QString &objectName, QWidget *parent);
// A plain-text label.
QLabel *text(const QString &text, theme::TextStyle style, const QColor &color, QWidget *parent);
// A full button 48 high with an icon glyph before its label: filled (the
// style sheet gives each button's object name its colours), or outlined in the
// text colour.
QPushButton *filledButton(const QString &label, const QString &iconName, QWidget *parent);
QPushButton *outlinedButton(const QString &label, const QString &iconName, QWidget *parent);
// Makes `card` an update dialog's card: white, rounded, shadowed, between
// 340 and kCardMaxWidth wide.
void setUpCard(OverlayCard *card, const QString &objectName);
// A rounded box (its fill from the style sheet, by `objectName`) with an icon
// glyph and a line of text, both in `color`. The text label is named
// `textName`.
QWidget *notice(const QString &objectName, const QString &iconName, const QString &message, const QColor &color,
                const QString &textName, QWidget *parent);

} // namespace yard::update_parts
