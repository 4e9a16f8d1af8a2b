/*
 * Builds the light rows of the inbound task list from full records and reads the reply that holds
 * them. Each row copies the members its cards show and keeps the record's JSON beside them.
 */
#include "model/task_list/inbound_row.h"

#include "model/packed_page.h"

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
    // Only whether the list has entries is kept; the entries themselves stay in the packed record.
    row.pendingInspection = !record.pendingInspections.empty();
    // `v` must be the JSON that `record` was read from, or the cards and the reopened record would
    // differ.
    row.keep(v);
    return row;
}

YARD_PACKED_LIST_REPLY_JSON(InboundTaskModel)

InboundTaskModel InboundTaskModel::fromReply(const boost::json::value &v, const QByteArray &text)
{
    return records::packedPageFromJson<InboundTaskModel>(v, text);
}

} // namespace yard
