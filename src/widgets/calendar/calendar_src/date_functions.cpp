/*
 * Moves dates by whole days, builds the Sunday-first week of a date and writes dates as text.
 * getWeekdays finds the week's Sunday through firstDayOfWeek, shifts it by whole weeks and counts
 * on from there.
 */
#include "widgets/calendar/calendar_src/date_functions.h"

namespace yard {

QDateTime firstDayOfWeek(const QDateTime &date)
{
    const int weekday = date.date().dayOfWeek(); // Monday 1 ... Sunday 7
    // Sunday is 7 here, so subtracting it would land a week too early; a Tuesday (2) goes back two
    // days.
    return weekday == Qt::Sunday ? date : subtractDay(date, weekday);
}

QDateTime addDay(const QDateTime &date, int days)
{
    return date.addDays(days);
}

QDateTime subtractDay(const QDateTime &date, int days)
{
    return date.addDays(-days);
}

QList<QDateTime> getWeekdays(const QDateTime &date, int weekOffset)
{
    const QDateTime first = addDay(firstDayOfWeek(date), weekOffset * 7);
    QList<QDateTime> days;
    days.reserve(7);
    for (int i = 0; i < 7; ++i)
        days.append(addDay(first, i));
    return days;
}

bool isSameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

QString toStringWithFormat(const QDateTime &date, const QString &pattern, const QLocale &locale)
{
    const QDate day = date.date();
    // QLocale doesn't read these skeletons as meant, so each is mapped to a format of its own.
    if (pattern == QLatin1String("yMMMM"))
        return locale.toString(day, QStringLiteral("MMMM yyyy"));
    if (pattern == QLatin1String("yMMMMd"))
        return locale.toString(day, QStringLiteral("MMMM d, yyyy"));
    if (pattern == QLatin1String("E"))
        return locale.toString(day, QStringLiteral("ddd"));
    if (pattern == QLatin1String("EEEE"))
        return locale.toString(day, QStringLiteral("dddd"));
    return locale.toString(day, pattern);
}

} // namespace yard
