/*
 * Maps the inbound task list to and from JSON. Inspections, nested bookings and rows each have a
 * field table, which the record macros turn into the reading and writing functions, so a change to
 * a table affects both directions. A row can also be copied with another release date, and that
 * copy takes the same route through JSON instead of setting the member directly.
 */
#include "model/inbound_task_model.h"

#include "model/record_fields.h"
#include "utils/date_time_utils.h"

namespace yard {

namespace {

using records::field;
using inbound_task_list::Inspection;
using Nested = TransloadBookingTaskListNested;

// Each entry ties a key to a member, and the quoted text is what is read and written. Renaming a
// member is therefore harmless to the exchange, while changing a key, `numeriorAndExterior`
// included, is not.
constexpr auto kInspectionFields = records::table(
    field("inspectionType", &Inspection::inspectionType),
    field("comment", &Inspection::comment),
    field("inspectedBy", &Inspection::inspectedBy),
    field("inspectionDate", &Inspection::inspectionDate),
    field("inspectionPicture", &Inspection::inspectionPicture),
    field("physicalCondition", &Inspection::physicalCondition),
    field("numeriorAndExterior", &Inspection::numeriorAndExterior),
    field("dirt", &Inspection::dirt),
    field("odor", &Inspection::odor),
    field("oil", &Inspection::oil),
    field("insectOrRodent", &Inspection::insectOrRodent),
    field("dampness", &Inspection::dampness),
    field("light", &Inspection::light),
    field("generalCondition", &Inspection::generalCondition),
    field("bulkHeadInstalled", &Inspection::bulkHeadInstalled));

// These are the keys, in the same order, that the equipment records' booking table yields under
// `InboundTasks`, without the amount request and the packaging. The two tables are separate, so a
// key added to one does not appear in the other.
constexpr auto kNestedBookingFields = records::table(
    field("transloadOrderId", &Nested::transloadOrderId),
    field("transloadOrderNumber", &Nested::transloadOrderNumber),
    field("bookingId", &Nested::bookingId),
    field("bookingNumber", &Nested::bookingNumber),
    field("bookingLine", &Nested::bookingLine),
    field("customer", &Nested::customer),
    field("customerReference", &Nested::customerReference),
    field("priority", &Nested::priority),
    field("shipper", &Nested::shipper),
    field("transloadServiceList", &Nested::transloadServiceList),
    field("commodityList", &Nested::commodityList),
    field("containerSizeList", &Nested::containerSizeList),
    field("containerSizes", &Nested::containerSizes),
    field("commodities", &Nested::commodities),
    field("transloadServices", &Nested::transloadServices),
    field("vesselName", &Nested::vesselName),
    field("voyageNumber", &Nested::voyageNumber),
    field("terminalCode", &Nested::terminalCode),
    field("assignmentType", &Nested::assignmentType),
    field("documentCutOffDate", &Nested::documentCutOffDate),
    field("latestReceivingDate", &Nested::latestReceivingDate),
    field("totalEmpty", &Nested::totalEmpty),
    field("totalOutbound", &Nested::totalOutbound),
    field("totalOutstanding", &Nested::totalOutstanding),
    field("totalLoaded", &Nested::totalLoaded),
    field("isLabelRequired", &Nested::isLabelRequired),
    field("isTaggingRequired", &Nested::isTaggingRequired),
    field("requiredPictures", &Nested::requiredPictures),
    field("requiredInspections", &Nested::requiredInspections));

// The taken, required and pending lists are mapped one by one, and none is worked out from the
// others, so code that changes one has to keep the rest in step. `billedAmount` has its own reader
// because the number is turned into a double whatever its kind: 120 sent as an integer is held as
// 120.0. The member is still optional, so its writer takes an optional too.
constexpr auto kInboundFields = records::table(
    field("id", &InboundDatum::id),
    field("equipmentNumber", &InboundDatum::equipmentNumber),
    field("equipmentStatus", &InboundDatum::equipmentStatus),
    field("equipmentType", &InboundDatum::equipmentType),
    field("equipmentSize", &InboundDatum::equipmentSize),
    field("customer", &InboundDatum::customer),
    field("inGateDate", &InboundDatum::inGateDate),
    field("scheduleDate", &InboundDatum::scheduleDate),
    field("callDate", &InboundDatum::callDate),
    field("releaseDate", &InboundDatum::releaseDate),
    field("tracingStatus", &InboundDatum::tracingStatus),
    field("currentLocation", &InboundDatum::currentLocation),
    field("workFlow", &InboundDatum::workFlow),
    field("cargo", &InboundDatum::cargo),
    field("transloadBookings", &InboundDatum::transloadBookings),
    field("balance", &InboundDatum::balance),
    // Required in a reply; kept as a real number.
    records::custom(
        "billedAmount", &InboundDatum::billedAmount,
        [](const boost::json::object &o, std::string_view key) { return std::optional<double>(json::number(o, key).toDouble()); },
        [](const std::optional<double> &v) { return records::fieldValue(v); }),
    field("commodityType", &InboundDatum::commodityType),
    field("transloadServiceList", &InboundDatum::transloadServiceList),
    field("transloadService", &InboundDatum::transloadService),
    field("age", &InboundDatum::age),
    field("pictures", &InboundDatum::pictures),
    field("takenPictures", &InboundDatum::takenPictures),
    field("requiredPictures", &InboundDatum::requiredPictures),
    field("inspections", &InboundDatum::inspections),
    field("pendingPictures", &InboundDatum::pendingPictures),
    field("requiredInspections", &InboundDatum::requiredInspections),
    field("pendingInspections", &InboundDatum::pendingInspections));

} // namespace

namespace inbound_task_list {

YARD_RECORD_JSON(Inspection, "inspection", kInspectionFields)

} // namespace inbound_task_list

YARD_RECORD_JSON(TransloadBookingTaskListNested, "transloadBooking", kNestedBookingFields)
YARD_RECORD_JSON(InboundDatum, "row", kInboundFields)

InboundDatum InboundDatum::withReleaseDate(const QDateTime &releaseTime) const
{
    // Changing the JSON form leaves this row untouched and carries over whatever the row's table
    // lists. A member missing from the table would be lost in the copy.
    boost::json::object o = toJson();
    // Replaces the key whether or not the row had a release date. The time goes in as UTC text, so
    // 08:00 at UTC+2 is stored as 06:00.
    o["releaseDate"] = json::toValue(DateTimeUtils::toUtcString(releaseTime));
    // Reading the object back gives the new date the same treatment as one from a reply. The
    // reply's checks apply as well, the required `billedAmount` among them, so a row put together
    // in code has to meet them before this is called.
    return fromJson(o);
}

YARD_LIST_REPLY_JSON(InboundTaskModel)

} // namespace yard
