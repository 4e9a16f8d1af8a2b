/*
 * Pairs the JSON keys of an inbound equipment row with the members of AllInboundDatum in one
 * table, which the record macro below takes along with the record type and the name "data".
 */
#include "model/all_inbound_equipement_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

// Each entry ties a key to a pointer to member, so a wrong member name fails to compile, while a
// misspelt key compiles and simply names another key. Being constexpr, the table needs no work at
// start-up.
constexpr auto kAllInboundDatumFields = records::table(
    records::field("id", &AllInboundDatum::id),
    records::field("equipmentId", &AllInboundDatum::equipmentId),
    records::field("equipmentNumber", &AllInboundDatum::equipmentNumber),
    records::field("equipmentType", &AllInboundDatum::equipmentType),
    records::field("status", &AllInboundDatum::status),
    records::field("cargoType", &AllInboundDatum::cargoType),
    records::field("commodityType", &AllInboundDatum::commodityType),
    records::field("commodityName", &AllInboundDatum::commodityName),
    records::field("grade", &AllInboundDatum::grade),
    records::field("lotNumber", &AllInboundDatum::lotNumber),
    records::field("lastLocation", &AllInboundDatum::lastLocation),
    records::field("etaDate", &AllInboundDatum::etaDate),
    records::field("callDate", &AllInboundDatum::callDate),
    records::field("assignDate", &AllInboundDatum::assignDate),
    records::field("totalBilledAmount", &AllInboundDatum::totalBilledAmount),
    records::field("totalAssignedAmount", &AllInboundDatum::totalAssignedAmount),
    records::field("totalUnloadedAmount", &AllInboundDatum::totalUnloadedAmount),
    records::field("assignedAmount", &AllInboundDatum::assignedAmount),
    records::field("primaryUnitWeight", &AllInboundDatum::primaryUnitWeight),
    records::field("weightUnit", &AllInboundDatum::weightUnit),
    records::field("customer", &AllInboundDatum::customer),
    records::field("pictures", &AllInboundDatum::pictures),
    records::field("takenPictures", &AllInboundDatum::takenPictures));

} // namespace

// The table has to stand above this line, which names it; the list reply's macro takes the type
// name alone.
YARD_RECORD_JSON(AllInboundDatum, "data", kAllInboundDatumFields)


YARD_LIST_REPLY_JSON(AllInbound)

} // namespace yard
