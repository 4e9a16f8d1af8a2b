#include "model/schedule/switch_delivery.h"

#include "model/record_fields.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"

namespace yard {

RailcarSpottingReportDatum RailcarSpottingReportDatum::fromJson(const boost::json::value &v)
{
    const boost::json::object &o = json::asObject(v, QStringLiteral("railcar spotting report"));
    // Read for their types only.
    json::optText(o, "id");
    json::optText(o, "yardLocation");
    json::optText(o, "status");
    for (const char *key : {"onHand", "atServingYard", "totalAvailable", "totalPipeline"})
        json::optNumber(o, key);
    json::optBool(o, "isSoftDeleted");
    json::optText(o, "createdBy");
    json::optText(o, "lastModifiedBy");
    DateTimeUtils::fromUtcString(json::optText(o, "createdDate"));
    DateTimeUtils::fromUtcString(json::optText(o, "lastModifiedDate"));

    RailcarSpottingReportDatum d;
    d.reportDate = DateTimeUtils::fromUtcString(json::optText(o, "reportDate"));
    d.isSwitchDelivery = json::optBool(o, "isSwitchDelivery");
    d.switchDeliveryTimeText = json::optText(o, "switchDeliveryTime");
    d.switchDeliveryTime = DateTimeUtils::fromUtcStringStrict(d.switchDeliveryTimeText);
    return d;
}

RailcarSpottingReport RailcarSpottingReport::fromJson(const boost::json::value &v)
{
    return records::replyFromJson<RailcarSpottingReport>(v);
}

std::vector<NonEmptyEquipment> SwitchDeliveryResult::nonEmptyOf(const boost::json::value *data)
{
    std::vector<NonEmptyEquipment> out;
    if (!data || !data->is_array())
        return out;
    const auto textOf = [](const boost::json::object &item, const char *key) {
        const boost::json::value *value = item.if_contains(key);
        return value && value->is_string() ? json::fromStd(std::string_view(value->get_string())) : QString();
    };
    for (const boost::json::value &entry : data->get_array()) {
        if (!entry.is_object())
            continue;
        const boost::json::object &item = entry.get_object();
        const boost::json::value *status = item.if_contains("equipmentStatus");
        if (status && status->is_string() && status->get_string() == "EMPTY")
            continue;
        out.push_back({textOf(item, "equipmentNumber"), textOf(item, "equipmentStatus")});
    }
    return out;
}

} // namespace yard
