/*
 * Converts the dashboard's schedule reply, using plain field entries where the default reading
 * fits and special entries for two dates and the dunnage list.
 */
#include "model/dashboard/schedule_list_dashboard.h"

#include "model/record_fields.h"

namespace yard {

namespace ScheduleListDashboard {

namespace {

std::optional<std::vector<QString>> readTextListOrNone(const boost::json::object &o, std::string_view key)
{
    return json::optTextList(o, key);
}

// None is written as null, while an empty list goes on as a list, so the two stay distinct.
boost::json::value textListOrNull(const std::optional<std::vector<QString>> &items)
{
    if (!items)
        return nullptr;
    return json::textListValue(*items);
}

// The plain fields are split in two groups so that callDate and availableDate keep their place
// between equipmentType and tracingStatus.
const auto kDatumFields = records::table(
    YARD_FIELDS(Datum, id, equipmentNumber, equipmentStatus, equipmentSize, line, equipmentType),
    records::dateAsWritten("callDate", &Datum::callDate),
    records::dateAsWritten("availableDate", &Datum::availableDate),
    YARD_FIELDS(Datum, tracingStatus, currentLocation, cargo, transloadBookings, billedAmount, commodityType,
                transloadService, age, pictures, inspections, cargoCodes, isLabelRequired, isTaggingRequired,
                packagingInfo),
    records::custom("dunnage", &Datum::dunnage, &readTextListOrNone, &textListOrNull));

} // namespace

YARD_RECORD_JSON(Datum, "equipment", kDatumFields)

} // namespace ScheduleListDashboard

YARD_LIST_REPLY_JSON(ScheduleEquipmentDashboard)

} // namespace yard
