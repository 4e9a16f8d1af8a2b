#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace yard::update_parts {

// The pieces both update dialogs are built from.

// Cards are at most this wide.
inline constexpr int kCardMaxWidth = 400;
inline constexpr int kButtonHeight = 48;

// A glyph of the icon font by its ligature name, in `color`.
QLabel *icon(const QString &name, int size, const QColor &color, QWidget *parent);
// A glyph on a round tinted badge.
QLabel *roundIcon(const QString &name, int diameter, const QColor &color, const QColor &fill, QWidget *parent);
// A plain-text label.
QLabel *text(const QString &text, int pixelSize, int weight, const QColor &color, QWidget *parent);
// A full button 48 high with an icon glyph before its label: filled in
// `color`, or outlined in the text colour.
QPushButton *filledButton(const QString &label, const QString &iconName, const QColor &color,
                          const QColor &pressed, QWidget *parent);
QPushButton *outlinedButton(const QString &label, const QString &iconName, QWidget *parent);

} // namespace yard::update_parts
