#pragma once

#include "model/schedule/rail_spotting.h"
#include "model/schedule/schedule_equipment.h"
#include "model/schedule/switch_delivery.h"

#include <QDateTime>

#include <QString>

#include <boost/json/array.hpp>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// The filter of the railcar picker's pages, sent in this key order.
struct NotOutgatedFilter
{
    QString yardLocation;
    QString equipmentNumber;
    QString equipmentType = QStringLiteral("RAILCAR");
};

// The rail-spotting editors' list requests.
class RailSpottingService
{
public:
    static constexpr auto kSpottingPath = "/Schedule/GetDailyRailcarSpottingList";
    static constexpr auto kNotOutgatedPath = "/Schedule/GetAllScheduleNotOutgatedEquipment";
    static constexpr auto kReportPath = "/ReportingService/GetAllRailcarSpottingReportList";
    static constexpr auto kSwitchDeliveryPath = "/Schedule/SwitchDelivery";
    static constexpr int kSpottingPageSize = 1000;

    // The railcars spotted on `yard`'s tracks: page 1 of 1000, the yard in
    // the query. A status other than 200 shows "Failed to load data
    // Schedule/GetDailyRailcarSpottingList" and fails with "Failed to load
    // data, status code: N"; a reply that does not read fails naming the key.
    static QCoro::Task<RailSpotting> getRailSpotting(QString yard);

    // One page of the yard's railcars not yet outgated. A status other than
    // 200 fails with "Failed to load schedule not outgated equipment, status
    // code: N" and shows nothing.
    static QCoro::Task<ScheduleEquipment> getScheduleNotOutgatedEquipment(NotOutgatedFilter filter, int pageSize,
                                                                         int page);

    // The newest railcar spotting report of the yard whose switch deliveries
    // are locked: page 1 of 1, newest report date first. Given up after the
    // lock check's time-out. Every failure (a time-out, another status, a
    // reply that is not a successful envelope or does not read, no reply)
    // is logged and gives none; it never throws and tells the operator only
    // what the API client tells of a failed call.
    static QCoro::Task<std::optional<RailcarSpottingReportDatum>> getLatestRailcarSpottingReport();

    // Records a switch delivery of the railcars in `trackSequenceList` at
    // `yardLocation`, arrived at `switchDeliveryTime`. Taken: the server's
    // messages (or "Switch delivery completed") in the success snackbar.
    // A first request refused for railcars that are not empty asks for
    // their confirmation and tells nothing; any other refusal shows the
    // server's errors (or "Failed to switch delivery"), another status
    // "Failed to switch delivery: Status N". A call that got no reply (or
    // a status of 500 and above) throws after the API client told of it.
    static QCoro::Task<SwitchDeliveryResult> switchDelivery(bool isConfirmedByOperator, QDateTime switchDeliveryTime,
                                                            boost::json::array trackSequenceList, QString yardLocation);
};

} // namespace yard
