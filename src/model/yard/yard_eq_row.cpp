#include "model/yard/yard_eq_row.h"

#include "model/packed_page.h"

#include <tuple>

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
    row.pendingInspection = !record.pendingInspections.empty();
    if (const yard_equipment::Movement *current = record.currentMovement()) {
        row.currentCompany = current->transportationCompanyName;
        if (current->driverName && current->driverName->is_string())
            row.currentDriver = json::fromStd(std::string_view(current->driverName->get_string()));
        row.currentMovementType = current->movementType;
    }
    if (!PagePacking::active())
        row.packed = PackedItem(v);
    return row;
}

YardEqRow YardEqRow::fromJson(const boost::json::value &v)
{
    return read(YardEqDatum::fromJson(v), v);
}

YardEqRow YardEqRow::of(const YardEqDatum &record)
{
    return read(record, record.toJson());
}

YardEqDatum YardEqRow::record() const
{
    if (packed.isEmpty())
        return {};
    return YardEqDatum::fromJson(packed.unpack(QStringLiteral("yard equipment")));
}

namespace {

auto shown(const YardEqRow &r)
{
    return std::tie(r.equipmentNumber, r.id, r.equipmentType, r.currentAssignmentType, r.lastBookingNumber, r.line,
                    r.lastYardLocation, r.equipmentSize, r.equipmentStatus, r.age, r.maxWeight, r.tare, r.lastDateIn,
                    r.lastModifiedDate, r.pendingInspection, r.currentCompany, r.currentDriver, r.currentMovementType);
}

} // namespace

bool operator==(const YardEqRow &a, const YardEqRow &b)
{
    return shown(a) == shown(b) && a.record() == b.record();
}

boost::json::object YardEqRow::toJson() const
{
    return record().toJson();
}

YardEquipment YardEquipment::fromJson(const boost::json::value &v)
{
    return records::packedPageFromJson<YardEquipment>(v);
}

YardEquipment YardEquipment::fromReply(const boost::json::value &v, QByteArrayView text)
{
    return records::packedPageFromJson<YardEquipment>(v, text);
}

boost::json::object YardEquipment::toJson() const
{
    return records::replyToJson(*this);
}

} // namespace yard
