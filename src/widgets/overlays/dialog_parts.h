#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace yard {

class OverlayCard;
class TappableBox;

// The frame the confirmation dialogs are built of (the rail-spotting ones,
// the release of non-empty railcars): the card, its header, the buttons.
namespace dialog_parts {

// A coloured button: an icon and a white bold label on `color`, 44 high;
// Enter presses it (the dialog's Accept button).
TappableBox *solidButton(const QString &icon, const QString &text, const QColor &color, std::function<void()> onTap,
                         const QString &name, QWidget *parent = nullptr);
// A plain outlined button ("Cancel"); Escape presses it.
TappableBox *outlinedButton(const QString &text, std::function<void()> onTap, const QString &name,
                            QWidget *parent = nullptr);
// A white dialog card `width` wide, its column of content returned in `column`.
OverlayCard *dialogCard(int width, const QString &name, QVBoxLayout **column);
// The header of a dialog: an icon on a tile of `color`, the bold title with
// the subtitle below it, and a close cross that runs `onClose`.
QWidget *dialogHeader(const QString &icon, const QColor &color, const QString &title, const QString &subtitle,
                      std::function<void()> onClose, const QString &name);
QWidget *divider();

} // namespace dialog_parts
} // namespace yard
