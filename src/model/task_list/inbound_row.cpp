#include "model/task_list/inbound_row.h"

#include "model/packed_page.h"

#include <tuple>

namespace yard {

InboundRow InboundRow::read(const InboundDatum &record, const boost::json::value &v)
{
    InboundRow row;
    row.id = record.id;
    row.equipmentNumber = record.equipmentNumber;
    row.equipmentStatus = record.equipmentStatus;
    row.customer = record.customer;
    row.currentLocation = record.currentLocation;
    row.commodityType = record.commodityType;
    row.transloadService = record.transloadService;
    row.cargo.reserve(record.cargo.size());
    for (const inbound_task_list::Cargo &cargo : record.cargo)
        row.cargo.push_back({cargo.lotNumber, cargo.cargoAmount, cargo.cargoWeight});
    row.pendingInspection = !record.pendingInspections.empty();
    if (!PagePacking::active())
        row.packed = PackedItem(v);
    return row;
}

InboundRow InboundRow::fromJson(const boost::json::value &v)
{
    return read(InboundDatum::fromJson(v), v);
}

InboundRow InboundRow::of(const InboundDatum &record)
{
    return read(record, record.toJson());
}

InboundDatum InboundRow::record() const
{
    if (packed.isEmpty())
        return {};
    return InboundDatum::fromJson(packed.unpack(QStringLiteral("inbound task")));
}

boost::json::object InboundRow::toJson() const
{
    return record().toJson();
}

namespace {

auto shown(const InboundRow &r)
{
    return std::tie(r.id, r.equipmentNumber, r.equipmentStatus, r.customer, r.currentLocation, r.commodityType,
                    r.transloadService, r.cargo, r.pendingInspection);
}

} // namespace

bool operator==(const InboundRow &a, const InboundRow &b)
{
    return shown(a) == shown(b) && a.record() == b.record();
}

InboundTaskModel InboundTaskModel::fromJson(const boost::json::value &v)
{
    return records::packedPageFromJson<InboundTaskModel>(v);
}

boost::json::object InboundTaskModel::toJson() const
{
    return records::replyToJson(*this);
}

} // namespace yard
