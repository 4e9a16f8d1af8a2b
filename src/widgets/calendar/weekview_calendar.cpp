/*
 * Ties a week calendar to the task list's selected day in both directions: a day picked in the
 * strip goes to the controller, and a change in the controller's property comes back through a
 * notifier.
 */
#include "widgets/calendar/weekview_calendar.h"

#include "controller/task_list/task_list_controller.h"
#include "widgets/calendar/calendar_src/weekly_calendar.h"

#include <QDebug>
#include <QVBoxLayout>

namespace yard {

WeekviewCalendar::WeekviewCalendar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("weekviewCalendar"));
    auto &tasks = TaskListController::to();

    WeeklyCalendar::Options options;
    options.initialDate = tasks.selectedDay.value();
    options.onChangedSelectedDate = [](const QDateTime &date) { TaskListController::to().changeSelectedDay(date); };
    options.onChangedPage = [](const QDateTime &date, PageState state) {
        qDebug().noquote() << QStringLiteral("onChangedPage: ") + date.toString() + QLatin1Char(' ')
                                  + QString::fromLatin1(pageStateName(state));
    };
    m_calendar = new WeeklyCalendar(std::move(options), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);

    m_daySubscription = tasks.selectedDay.addNotifier([this] {
        const QDateTime day = TaskListController::to().selectedDay.value();
        // A pick made in the strip also lands here, but the calendar stored that day before
        // reporting it, so the two are equal and the round trip ends.
        if (day != m_calendar->selectedDate())
            m_calendar->showDate(day);
    });
}

} // namespace yard
