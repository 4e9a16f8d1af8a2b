#include "widgets/dashboard/dashboard_rules.h"

#include "utils/date_time_utils.h"
#include "widgets/dashboard/dashboard_theme.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace yard::dashboard_rules {

namespace colors = theme::dashboard;

QColor statusColor(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("ACTIVE"))
        return colors::green;
    if (upper == QLatin1String("PENDING"))
        return colors::amber;
    if (upper == QLatin1String("SCHEDULED"))
        return colors::blue;
    if (upper == QLatin1String("COMPLETED"))
        return colors::purple;
    return colors::darkGrey;
}

QColor dateColor(const std::optional<QDateTime> &available, const QDateTime &now)
{
    if (!available)
        return colors::darkGrey;
    const qint64 micros = (available->toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) * 1000;
    const qint64 days = micros / 86'400'000'000LL; // toward zero
    if (days < 0)
        return colors::red;
    if (days == 0)
        return colors::orange;
    if (days <= 2)
        return colors::amber;
    return colors::green;
}

QString transloadServicesText(const ScheduleListDashboard::Datum &item)
{
    QStringList services;
    for (const auto &booking : item.transloadBookings)
        for (const QString &service : booking.transloadServiceList)
            if (!services.contains(service))
                services << service;
    if (!services.isEmpty())
        return services.join(QStringLiteral(", "));
    return item.transloadService.value_or(QString());
}

RowAction rowTapAction(const ScheduleListDashboard::Datum &item)
{
    if (item.taggingRequired())
        return RowAction::Tags;
    if (item.labelRequired())
        return RowAction::Labels;
    return RowAction::Details;
}

QString scheduleTitle(const QDateTime &selected, const QDate &today)
{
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

QColor detailsStatusColor(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("LOADED") || upper == QLatin1String("ACTIVE"))
        return colors::green;
    if (upper == QLatin1String("EMPTY"))
        return colors::orange;
    return colors::lightBlue;
}

QColor tracingStatusColor(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("ON HAND"))
        return colors::onHand;
    if (upper == QLatin1String("IN TRANSIT"))
        return colors::inTransit;
    if (upper == QLatin1String("RELEASED"))
        return colors::released;
    return colors::otherStatus;
}

QString initials(const std::optional<QString> &name)
{
    if (!name)
        return QStringLiteral("?");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList pieces = name->split(blanks, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("?");
    if (pieces.size() == 1)
        return pieces.front().left(2).toUpper();
    return (pieces[0].left(1) + pieces[1].left(1)).toUpper();
}

QString greeting(int hour)
{
    if (hour < 12)
        return QStringLiteral("Good Morning");
    if (hour < 17)
        return QStringLiteral("Good Afternoon");
    return QStringLiteral("Good Evening");
}

QColor severityColor(std::optional<qint64> percent)
{
    const qint64 p = percent.value_or(0);
    if (p <= 10)
        return colors::red;
    if (p <= 25)
        return colors::orange;
    if (p <= 50)
        return colors::amber;
    return colors::green;
}

int cardLevel(std::optional<qint64> percent)
{
    return int(std::clamp<qint64>(percent.value_or(0), 0, 100));
}

namespace {

// A whole value without decimals, any other in its shortest form.
QString tidy(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

QString cargoAmountText(const ScheduleListDashboard::Cargo &cargo)
{
    const QString unit = cargo.weightUnit.value_or(QStringLiteral("KG"));
    const QString amount = tidy(cargo.cargoAmount ? cargo.cargoAmount->toDouble() : 0.0);
    if (cargo.packageWeight && cargo.packageWeight->toDouble() > 0)
        return amount + QStringLiteral(" x ") + tidy(cargo.packageWeight->toDouble()) + QLatin1Char(' ') + unit;
    return amount + QLatin1Char(' ') + unit;
}

} // namespace yard::dashboard_rules
