#pragma once

#include "widgets/calendar/calendar_src/calendar_style.h"

#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QWidget>

namespace yard {

// One weekday name ("Sun"), bold, at the bottom of its row.
class DayOfWeekCell : public QLabel
{
    Q_OBJECT
public:
    DayOfWeekCell(const QDateTime &date, const CalendarStyle &style, QWidget *parent = nullptr);
};

// The row of the seven weekday names, Sunday to Saturday.
class DayOfWeekView : public QWidget
{
    Q_OBJECT
public:
    DayOfWeekView(const QList<QDateTime> &dates, const CalendarStyle &style, QWidget *parent = nullptr);
    QStringList names() const;

private:
    QList<DayOfWeekCell *> m_cells;
};

} // namespace yard
