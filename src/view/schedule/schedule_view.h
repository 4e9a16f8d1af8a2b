#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace yard {

class ScheduleGrid;

// The Schedule section: a header (the title, at the yards with tracks the
// "Switch Delivery" and "Respotting" buttons, the current yard and the
// search field) over the scheduled equipment's cards. Opening it loads
// page 1 for the current yard and the search text left in the field.
class ScheduleView : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleView(QWidget *parent = nullptr);

    ScheduleGrid *grid() const { return m_grid; }
    QLineEdit *searchField() const { return m_search; }

private:
    void redrawYard(const QString &yard);

    ScheduleGrid *m_grid = nullptr;
    QWidget *m_editorButtons = nullptr;
    QLabel *m_yard = nullptr;
    QLineEdit *m_search = nullptr;
};

} // namespace yard
