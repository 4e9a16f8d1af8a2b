#include "services/schedule/rail_spotting_service.h"

#include "net/service_call.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QDebug>
#include <QUrlQuery>

namespace yard {

QCoro::Task<RailSpotting> RailSpottingService::getRailSpotting(QString yard)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("yard"), yard);
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kSpottingPageSize));
    auto call = service_call::fetch<RailSpotting>(
        makeRequest("GET", QString::fromLatin1(kSpottingPath), std::move(query)),
        call_rules::load(QStringLiteral("Failed to load data Schedule/GetDailyRailcarSpottingList")));
    co_return co_await std::move(call);
}

QCoro::Task<ScheduleEquipment> RailSpottingService::getScheduleNotOutgatedEquipment(NotOutgatedFilter filter,
                                                                                   int pageSize, int page)
{
    boost::json::object body;
    body["yardLocation"] = json::toValue(filter.yardLocation);
    body["equipmentNumber"] = json::toValue(filter.equipmentNumber);
    body["equipmentType"] = json::toValue(filter.equipmentType);
    qInfo().noquote() << "Schedule Not Outgated Equipment: " + QString::fromUtf8(json::serialize(body));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(pageSize));
    auto call = service_call::fetch<ScheduleEquipment>(
        makeRequest("POST", QString::fromLatin1(kNotOutgatedPath), std::move(query), json::serialize(body)),
        call_rules::load(QString(), QStringLiteral("Failed to load schedule not outgated equipment, status code: ")));
    co_return co_await std::move(call);
}

} // namespace yard
