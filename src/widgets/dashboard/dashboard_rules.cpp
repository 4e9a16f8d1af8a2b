/*
 * Decides which colours, texts and tap actions the dashboard shows, as free functions that work
 * from their arguments. The current day or moment is passed in where it matters rather than read
 * from a clock, and nothing is remembered between calls but one compiled pattern. Statuses are
 * compared without regard to case and fall back to a default colour when unknown.
 */
#include "widgets/dashboard/dashboard_rules.h"

#include "utils/date_time_utils.h"
#include "widgets/theme.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace yard::dashboard_rules {

QColor statusColor(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("ACTIVE"))
        return theme::green600;
    if (upper == QLatin1String("PENDING"))
        return theme::amber600;
    if (upper == QLatin1String("SCHEDULED"))
        return theme::blue600;
    if (upper == QLatin1String("COMPLETED"))
        return theme::purple600;
    return theme::grey700;
}

QColor dateColor(const std::optional<QDateTime> &available, const QDateTime &now)
{
    if (!available)
        return theme::grey700;
    const qint64 micros = (available->toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) * 1000;
    // Counts whole spans of 24 hours, not calendar days, and drops the fraction. From 23 hours ago
    // to 23 hours ahead gives 0 and orange; 24 hours ago gives -1 and red; 71 hours ahead gives 2
    // and amber; 72 gives 3 and green.
    const qint64 days = micros / 86'400'000'000LL; // toward zero
    if (days < 0)
        return theme::red600;
    if (days == 0)
        return theme::orange600;
    if (days <= 2)
        return theme::amber600;
    return theme::green600;
}

QString transloadServicesText(const ScheduleListDashboard::Datum &item)
{
    QStringList services;
    // Keeps the order of first appearance and drops repeats: bookings with A, B and B, C give "A,
    // B, C". The comparison is exact, so spellings that differ in case stay apart.
    for (const auto &booking : item.transloadBookings)
        for (const QString &service : booking.transloadServiceList)
            if (!services.contains(service))
                services << service;
    if (!services.isEmpty())
        return services.join(QStringLiteral(", "));
    // The item's own service counts only when no booking lists one.
    return item.transloadService.value_or(QString());
}

RowAction rowTapAction(const ScheduleListDashboard::Datum &item)
{
    // The order sets the priority: an item that needs both tags and labels opens the tags.
    if (item.taggingRequired())
        return RowAction::Tags;
    if (item.labelRequired())
        return RowAction::Labels;
    return RowAction::Details;
}

QString scheduleTitle(const QDateTime &selected, const QDate &today)
{
    // Only the calendar day is compared, so the time of day in selected does not matter.
    if (selected.date() == today)
        return QStringLiteral("Today's Schedule");
    return QStringLiteral("Schedule for ") + DateFormat(QStringLiteral("MMM d")).format(selected);
}

QString emptyScheduleText(const QDateTime &selected, const QDate &today)
{
    if (selected.date() == today)
        return QStringLiteral("No equipment scheduled for today");
    return QStringLiteral("No equipment scheduled for ") + DateFormat(QStringLiteral("MMM d, yyyy")).format(selected);
}

// Not interchangeable with statusColor: ACTIVE is green in both, but PENDING, amber there, gets
// the light blue default here.
QColor detailsStatusColor(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("LOADED") || upper == QLatin1String("ACTIVE"))
        return theme::green600;
    if (upper == QLatin1String("EMPTY"))
        return theme::orange600;
    return theme::lightBlue300;
}

QColor tracingStatusColor(const QString &status)
{
    // Apart from case the text has to match exactly, so "On Hand" is green but "On-Hand" falls
    // through to grey.
    const QString upper = status.toUpper();
    if (upper == QLatin1String("ON HAND"))
        return theme::green500;
    if (upper == QLatin1String("IN TRANSIT"))
        return theme::blue500;
    if (upper == QLatin1String("RELEASED"))
        return theme::purple500;
    return theme::grey500;
}

QString initials(const std::optional<QString> &name)
{
    if (!name)
        return QStringLiteral("?");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Skipping empty parts keeps leading or repeated blanks from yielding empty pieces, and a name
    // of blanks alone ends up as "?". One word gives its first two letters, "yard" becoming "YA";
    // from three words only the first two count.
    const QStringList pieces = name->split(blanks, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("?");
    if (pieces.size() == 1)
        return pieces.front().left(2).toUpper();
    return (pieces[0].left(1) + pieces[1].left(1)).toUpper();
}

QString greeting(int hour)
{
    // The limits belong to the later greeting: 12 is already afternoon and 17 already evening. The
    // hours after midnight count as morning.
    if (hour < 12)
        return QStringLiteral("Good Morning");
    if (hour < 17)
        return QStringLiteral("Good Afternoon");
    return QStringLiteral("Good Evening");
}

QColor severityColor(std::optional<qint64> percent)
{
    // A missing percentage is treated as 0 and so shows red. Each limit belongs to the lower band:
    // 10 is red, 11 orange, 25 orange, 26 amber and 51 green.
    const qint64 p = percent.value_or(0);
    if (p <= 10)
        return theme::red600;
    if (p <= 25)
        return theme::orange600;
    if (p <= 50)
        return theme::amber600;
    return theme::green600;
}

int cardLevel(std::optional<qint64> percent)
{
    // Clamped while still 64 bits wide, so the cast to int cannot overflow: 130 gives 100, -5
    // gives 0 and a missing value 0.
    return int(std::clamp<qint64>(percent.value_or(0), 0, 100));
}

namespace {

// A whole value without decimals, any other in its shortest form.
QString tidy(double value)
{
    // Finiteness is tested first and the size limited because casting NaN, infinity or a value
    // beyond the range of qint64 is undefined. 12.0 gives "12" and 12.5 gives "12.5".
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

QString cargoAmountText(const ScheduleListDashboard::Cargo &cargo)
{
    const QString unit = cargo.weightUnit.value_or(QStringLiteral("KG"));
    const QString amount = tidy(cargo.cargoAmount ? cargo.cargoAmount->toDouble() : 0.0);
    // An amount of 10 with a package weight of 2.5 and unit LB gives "10 x 2.5 LB". If the weight
    // is missing, zero or negative, only amount and unit remain, as in "10 LB"; a missing amount
    // counts as 0 and a missing unit as KG.
    if (cargo.packageWeight && cargo.packageWeight->toDouble() > 0)
        return amount + QStringLiteral(" x ") + tidy(cargo.packageWeight->toDouble()) + QLatin1Char(' ') + unit;
    return amount + QLatin1Char(' ') + unit;
}

} // namespace yard::dashboard_rules
