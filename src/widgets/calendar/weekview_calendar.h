#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <optional>

namespace yard {

class WeeklyCalendar;

// The Task List's day picker: a week calendar that starts on the lists'
// selected day and hands every change of the selected day to
// TaskListController::changeSelectedDay. When the lists' day changes
// elsewhere, the strip follows it.
class WeekviewCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit WeekviewCalendar(QWidget *parent = nullptr);
    WeeklyCalendar *calendar() const { return m_calendar; }

private:
    WeeklyCalendar *m_calendar = nullptr;
    std::optional<QPropertyNotifier> m_daySubscription;
};

} // namespace yard
