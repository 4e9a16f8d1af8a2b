/*
 * Maps inbound equipment and its inspections to and from JSON through field tables, and derives
 * changed or empty records from that. The inspection table serves the `inspections` lists nested
 * in the rows.
 */
#include "model/task_list/inbound_task_model.h"

#include "model/record_fields.h"
#include "utils/date_time_utils.h"

namespace yard {

namespace {

using inbound_task_list::Inspection;

constexpr auto kInspectionFields = YARD_FIELDS(Inspection, inspectionType, comment, inspectedBy, inspectionDate,
    inspectionPicture, physicalCondition, numeriorAndExterior, dirt, odor, oil, insectOrRodent, dampness, light,
    generalCondition, bulkHeadInstalled);

constexpr auto kInboundFields = records::table(
    YARD_FIELDS(InboundDatum, id, equipmentNumber, equipmentStatus, equipmentType, equipmentSize, customer,
        inGateDate, scheduleDate, callDate, releaseDate, tracingStatus, currentLocation, workFlow, cargo,
        transloadBookings, balance),
    // Required in a reply; kept as a real number.
    records::custom(
        "billedAmount", &InboundDatum::billedAmount,
        [](const boost::json::object &o, std::string_view key) {
            // Uses the reader for a required number, although the member is optional so that an
            // empty record can exist.
            return std::optional<double>(json::number(o, key).toDouble());
        },
        [](const std::optional<double> &v) { return records::fieldValue(v); }),
    YARD_FIELDS(InboundDatum, commodityType, transloadServiceList, transloadService, age, pictures, takenPictures,
        requiredPictures, inspections, pendingPictures, requiredInspections, pendingInspections));

} // namespace

namespace inbound_task_list {

YARD_RECORD_JSON(Inspection, "inspection", kInspectionFields)

} // namespace inbound_task_list

YARD_RECORD_JSON(InboundDatum, "row", kInboundFields)

InboundDatum InboundDatum::withReleaseDate(const QDateTime &releaseTime) const
{
    // Works on a written copy, so this record stays unchanged. Reading back applies the same
    // checks as a reply does, so billedAmount has to be present.
    boost::json::object o = toJson();
    o["releaseDate"] = json::toValue(DateTimeUtils::toUtcString(releaseTime));
    return fromJson(o);
}

bool InboundDatum::isEmpty() const
{
    // Compares every member: a single set text or one list entry makes the record count as not
    // empty.
    return *this == InboundDatum{};
}

} // namespace yard
