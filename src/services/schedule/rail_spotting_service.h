#pragma once

#include "model/schedule/rail_spotting.h"
#include "model/schedule/schedule_equipment.h"

#include <QString>

#include <qcoro/qcorotask.h>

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
};

} // namespace yard
