#include "widgets/fields/month_calendar.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

namespace yard {

QCalendarWidget *monthCalendar(QWidget *parent)
{
    auto *calendar = new QCalendarWidget(parent);
    if (auto *days = calendar->findChild<QTableView *>()) {
        int widest = 0;
        const QFontMetrics metrics = days->fontMetrics();
        for (int day = 1; day <= 7; ++day)
            widest = qMax(widest, metrics.horizontalAdvance(calendar->locale().dayName(day, QLocale::ShortFormat)));
        days->horizontalHeader()->setMinimumSectionSize(widest + 8);
    }
    return calendar;
}

} // namespace yard
