#include "model/yard/yard_move_in_transit.h"

#include "model/record_fields.h"

namespace yard {

namespace {

std::optional<QDateTime> readWrittenDate(const boost::json::object &o, std::string_view key)
{
    return DateTimeUtils::fromIsoText(json::optText(o, key));
}

boost::json::value writtenDateValue(const std::optional<QDateTime> &date)
{
    if (!date)
        return nullptr;
    return json::toValue(DateTimeUtils::toIsoText(*date));
}

const auto kFields = records::table(
    YARD_FIELDS(InTransitEquipment, id, equipmentNumber, equipmentSize, line, lastYardLocation, toLocation),
    records::custom("movementDate", &InTransitEquipment::movementDate, &readWrittenDate, &writtenDateValue));

} // namespace

YARD_RECORD_JSON(InTransitEquipment, "in-transit equipment", kFields)
YARD_LIST_REPLY_JSON(YardMoveInTransit)

} // namespace yard
