#pragma once

#include <QDate>
#include <QString>

#include <boost/json/array.hpp>

namespace yard::standin {

// A realistic day of the dashboard and the Inventory section: the schedule
// of `day` (its units available around that day), the units called but not
// assigned, the third party inspection requests and the packaging alerts.
// A schedule of `scale` times the sample units repeats them under other ids
// and numbers.
boost::json::array dashboardSchedule(const QDate &day, int scale = 1);
boost::json::array dashboardCalledNotAssigned(const QDate &today);
boost::json::array dashboardThirdPartyRequests(const QDate &today);
// The alerts whose owner contains `customer` (any case); all for "".
boost::json::array dashboardPackagingAlerts(const QString &customer);

} // namespace yard::standin
