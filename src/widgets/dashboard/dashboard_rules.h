#pragma once

#include "model/dashboard/schedule_list_dashboard.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace yard::dashboard_rules {

// The schedule table below this window width uses its compact columns; the
// side panels their compact sizes.
inline constexpr int kCompactBelow = 800;

enum class RowAction { Details, Tags, Labels };

// The status chip's colour of the schedule table.
QColor statusColor(const QString &status);
// The colour of the available date against `now`: whole days toward zero.
QColor dateColor(const std::optional<QDateTime> &available, const QDateTime &now);
// The bookings' services, each once in first-seen order, else the item's own.
QString transloadServicesText(const ScheduleListDashboard::Datum &item);
// What a tap on the row outside its buttons opens.
RowAction rowTapAction(const ScheduleListDashboard::Datum &item);
// "Today's Schedule" or "Schedule for Mar 5".
QString scheduleTitle(const QDateTime &selected, const QDate &today);
QString emptyScheduleText(const QDateTime &selected, const QDate &today);
// The details dialog's status colour (its own rule).
QColor detailsStatusColor(const QString &status);
// The pending panel's status dot.
QColor tracingStatusColor(const QString &status);
// At most two letters of a firm's name, "?" when it has none.
QString initials(const std::optional<QString> &name);
// The greeting by the hour.
QString greeting(int hour);
// The packaging alert's severity colour.
QColor severityColor(std::optional<qint64> percent);
// The card's level: the percent limited to 0..100.
int cardLevel(std::optional<qint64> percent);
// The first cargo amount as "40 x 25 KG" or "12.5 KG".
QString cargoAmountText(const ScheduleListDashboard::Cargo &cargo);

} // namespace yard::dashboard_rules
