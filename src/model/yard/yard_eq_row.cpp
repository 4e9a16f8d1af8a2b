/*
 * Builds the compact inventory rows from fully read records, and reads pages of them from a reply.
 * A row copies the fields its card shows, reduces inspections and the current movement to a few
 * values, then keeps the record's JSON.
 */
#include "model/yard/yard_eq_row.h"

#include "model/packed_page.h"

namespace yard {

YardEqRow YardEqRow::read(const YardEqDatum &record, const boost::json::value &v)
{
    YardEqRow row;
    row.equipmentNumber = record.equipmentNumber;
    row.id = record.id;
    row.equipmentType = record.equipmentType;
    row.currentAssignmentType = record.currentAssignmentType;
    row.lastBookingNumber = record.lastBookingNumber;
    row.line = record.line;
    row.lastYardLocation = record.lastYardLocation;
    row.equipmentSize = record.equipmentSize;
    row.equipmentStatus = record.equipmentStatus;
    row.age = record.age;
    row.maxWeight = record.maxWeight;
    row.tare = record.tare;
    row.lastDateIn = record.lastDateIn;
    row.lastModifiedDate = record.lastModifiedDate;
    // Only whether the list has entries is kept; the inspections themselves stay in the packed
    // record.
    row.pendingInspection = !record.pendingInspections.empty();
    if (const yard_equipment::Movement *current = record.currentMovement()) {
        row.currentCompany = current->transportationCompanyName;
        // The driver's name is held as raw JSON, so its type is checked before get_string(); any
        // other type leaves currentDriver unset.
        if (current->driverName && current->driverName->is_string())
            row.currentDriver = json::fromStd(std::string_view(current->driverName->get_string()));
        row.currentMovementType = current->movementType;
    }
    row.keep(v);
    return row;
}

YARD_PACKED_LIST_REPLY_JSON(YardEquipment)

YardEquipment YardEquipment::fromReply(const boost::json::value &v, const QByteArray &text)
{
    return records::packedPageFromJson<YardEquipment>(v, text);
}

} // namespace yard
