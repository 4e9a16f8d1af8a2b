#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace yard {

// Date arithmetic of the week calendar. Days are calendar days: moving by n
// days keeps the time of day, also across a change of daylight-saving time,
// so a date always lands on the calendar day it names.

// The Sunday that starts the week of `date` (the date itself on a Sunday),
// at the same time of day.
QDateTime firstDayOfWeek(const QDateTime &date);
QDateTime addDay(const QDateTime &date, int days);
QDateTime subtractDay(const QDateTime &date, int days);
// The seven days, Sunday to Saturday, of the week `weekOffset` weeks from the
// week of `date`.
QList<QDateTime> getWeekdays(const QDateTime &date, int weekOffset);
// Whether two dates fall on the same calendar day.
bool isSameDay(const QDateTime &a, const QDateTime &b);
// `date` written with a date pattern: the skeletons "yMMMM" (March 2025),
// "yMMMMd" (March 4, 2025), "E" (Tue), "EEEE" (Tuesday), "d" (4) and
// "yyyyMMdd" (20250304); any other text is taken as a QLocale format.
QString toStringWithFormat(const QDateTime &date, const QString &pattern,
                           const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates));

} // namespace yard
