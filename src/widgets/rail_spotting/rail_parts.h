#pragma once

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace yard {

class OverlayCard;
class OverlayDialog;
class TappableBox;

// The parts the rail-spotting dialogs are built of.
namespace rail_parts {

// A coloured button: an icon and a white bold label on `color`, 44 high.
TappableBox *solidButton(const QString &icon, const QString &text, const QColor &color, std::function<void()> onTap,
                         const QString &name, QWidget *parent = nullptr);
// A plain outlined button ("Cancel").
TappableBox *outlinedButton(const QString &text, std::function<void()> onTap, const QString &name,
                            QWidget *parent = nullptr);
// A white dialog card `width` wide, its column of content returned in `column`.
OverlayCard *dialogCard(int width, const QString &name, QVBoxLayout **column);
// The header of a dialog: an icon on a tile of `color`, the bold title with
// the subtitle below it, and a close cross that runs `onClose`.
QWidget *dialogHeader(const QString &icon, const QColor &color, const QString &title, const QString &subtitle,
                      std::function<void()> onClose, const QString &name);
QWidget *divider();

// The date and time field of the rail-spotting dialogs: a calendar icon, the
// chosen local date and time as "dd MMM, yyyy - hh:mm a" and an edit icon.
// A tap opens the date picker (1 January 2024 to today) and then the time
// picker; the value changes only when both are picked (seconds 0).
class DateTimeField : public QWidget
{
    Q_OBJECT
public:
    explicit DateTimeField(QDateTime initial, QWidget *parent = nullptr);
    QDateTime value() const { return m_value; }
    void setValue(const QDateTime &value);
    void pick();

Q_SIGNALS:
    void changed(const QDateTime &value);

private:
    QDateTime m_value;
    QLabel *m_text = nullptr;
};

} // namespace rail_parts
} // namespace yard
