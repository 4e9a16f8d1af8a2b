/*
 * Reads the railcar spotting reports of a yard, and picks out the railcars that stand in the way
 * of a switch delivery. A report row is read in two steps: the field table checks the types and
 * fills the kept members, then the delivery time is worked out from its text. The check for
 * railcars that are not empty is separate and lenient: it skips what it can't use instead of
 * failing.
 */
#include "model/schedule/switch_delivery.h"

#include "model/record_fields.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"

namespace yard {

namespace {

// Of the report's keys four are kept; the others are read for their types
// only.
constexpr auto kReportFields = records::table(
    records::checkedKeys<std::optional<QString>>("id", "yardLocation", "status"),
    records::checkedKeys<std::optional<JsonNumber>>("onHand", "atServingYard", "totalAvailable", "totalPipeline"),
    records::checked<std::optional<bool>>("isSoftDeleted"),
    records::checkedKeys<std::optional<QString>>("createdBy", "lastModifiedBy"),
    records::checkedKeys<std::optional<QDateTime>>("createdDate", "lastModifiedDate"),
    YARD_FIELDS(RailcarSpottingReportDatum, reportDate, isSwitchDelivery),
    records::field("switchDeliveryTime", &RailcarSpottingReportDatum::switchDeliveryTimeText));

} // namespace

RailcarSpottingReportDatum RailcarSpottingReportDatum::fromJson(const boost::json::value &v)
{
    RailcarSpottingReportDatum d =
        records::readRecord<RailcarSpottingReportDatum>(v, "railcar spotting report", kReportFields);
    // Has to follow readRecord, which fills switchDeliveryTimeText from the key
    // "switchDeliveryTime"; the table has no entry that sets the parsed time itself.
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
    // A null pointer is accepted, so the result of if_contains can be passed straight in.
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
        // Only the exact text "EMPTY" drops a railcar: "empty", null or a number keeps it in the
        // list, so a doubtful status leads to a question to the operator.
        if (status && status->is_string() && status->get_string() == "EMPTY")
            continue;
        out.push_back({textOf(item, "equipmentNumber"), textOf(item, "equipmentStatus")});
    }
    return out;
}

} // namespace yard
