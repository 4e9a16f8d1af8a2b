#pragma once

#include "widgets/calendar/calendar_src/calendar_style.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace yard {

class DayOfWeekView;
class FooterDateText;
class HeaderDateText;
class TappableBox;
class WeekPage;

// A week calendar on a white card: the month and year, the weekday names and
// one week of days that pages to the previous or next week. Each change of
// the selected day (a tap, or a page change, which moves it by a week) is
// stored and then reported; so is each change of the shown week.
class WeeklyCalendar : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        CalendarStyle style;
        std::function<void(const QDateTime &)> onChangedSelectedDate;
        std::function<void(const QDateTime &, PageState)> onChangedPage;
        // The day selected at the start, whose week shows first; now when
        // invalid. Today is always the moment the calendar is built.
        QDateTime initialDate;
        QDateTime today;
    };

    explicit WeeklyCalendar(Options options, QWidget *parent = nullptr);

    QDateTime today() const { return _today; }
    QDateTime selectedDate() const { return _selectedDate; }
    QDateTime headerDate() const { return _headerDate; }

    WeekPage *weekPage() const { return m_weekPage; }
    HeaderDateText *header() const { return m_header; }
    DayOfWeekView *dayOfWeekView() const { return m_dayOfWeek; }
    QWidget *previousButton() const;
    QWidget *nextButton() const;

    // Shows `date` selected in its week, without reporting it (the day was
    // chosen elsewhere).
    void showDate(const QDateTime &date);

private:
    void selectedDateChanged(const QDateTime &date);
    void pageChanged(const QDateTime &date, PageState state);

    Options m_options;
    QDateTime _today;
    QDateTime _selectedDate;
    QDateTime _headerDate;

    HeaderDateText *m_header = nullptr;
    FooterDateText *m_footer = nullptr;
    DayOfWeekView *m_dayOfWeek = nullptr;
    WeekPage *m_weekPage = nullptr;
    TappableBox *m_previous = nullptr;
    TappableBox *m_next = nullptr;
};

} // namespace yard
