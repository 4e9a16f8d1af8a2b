#pragma once

#include "widgets/theme.h"

#include <QColor>
#include <QLocale>
#include <QMargins>

namespace yard {

// Which way the week strip moved.
enum class PageState { next, previous };

inline const char *pageStateName(PageState state)
{
    return state == PageState::next ? "next" : "previous";
}

// The look of the week calendar.
struct CalendarStyle
{
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    QMargins padding{10, 10, 10, 10};
    QMargins margin{0, 0, 0, 0};
    QColor fill = theme::white;
    qreal radius = 14;
    QColor shadow = theme::calendarShadow;
    qreal shadowBlur = 20;
    qreal shadowOffsetY = 1;
    bool isShowFooterDateText = false;
    QColor todaySelectedColor = theme::accentRed;   // the circle of the selected day when it is today
    QColor selectedColor = theme::calendarInk;      // the circle of any other selected day
    QColor todayTextColor = theme::accentRed;       // today's number while not selected
    QColor dayTextColor = theme::calendarInk;
    QColor weekendDayTextColor = theme::calendarInk;
    QColor weekdayNameColor = theme::calendarInk;
    QColor weekendWeekdayNameColor = theme::calendarInk;
    QColor selectedTextColor = theme::white;
    QColor headerColor = theme::calendarInk;
    QColor arrowColor = theme::blueGrey;
};

} // namespace yard
