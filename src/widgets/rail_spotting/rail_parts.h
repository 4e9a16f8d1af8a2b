#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

class QLabel;

namespace yard {

// The parts of the rail-spotting dialogs of their own; the dialog frame
// they share with other dialogs is widgets/overlays/dialog_parts.h.
namespace rail_parts {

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
