#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace yard {

class TappableBox;

// The small parts the Planning screens are built of.
namespace planning_parts {

// The text in white on a rounded badge of `color`.
QWidget *badge(const QString &text, const QColor &color, const QString &objectName, const QString &icon = {});
// "value label", both in `color`, on a faint tint of it.
QWidget *miniStat(const QString &value, const QString &label, const QColor &color, const QString &objectName);
// A figure in bold `color` over its small grey label.
QWidget *statItem(const QString &label, qint64 value, const QColor &color, const QString &objectName);
// A thin vertical rule, 1 by 30.
QWidget *quantityDivider();
// A button: the icon and the label in `color` on a light fill, outlined.
TappableBox *button(const QString &icon, const QString &label, const QColor &color, const QString &objectName,
                    std::function<void()> onTap);
// A round close button (a cross in `color`).
TappableBox *closeButton(const QColor &color, const QString &objectName, std::function<void()> onTap);

// A short notice at the top of the window: orange for a warning, green for
// a confirmation, gone after `stayMs`.
void showWarningNotice(const QString &text, int stayMs);
void showDoneNotice(const QString &text, int stayMs);

} // namespace planning_parts
} // namespace yard
