/*
 * Converts temporary-storage rows between JSON and records, one nesting level at a time.
 * Datum::fromJson takes the flat fields itself and hands the "pallets" object to readPallets,
 * which calls Pallet::fromJson for each element. A parse error in a pallet is thrown again with
 * its group and position added, and it ends the reading of the row. Writing goes the same way
 * back, with the groups rebuilt as one object keyed by label.
 */
#include "model/temporary_storage.h"

#include "model/record_fields.h"
#include "model/task_list_json.h"

namespace yard {

using namespace json;
using namespace task_list_json;

namespace temporary_storage {

Pallet Pallet::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("pallet"));
    // The initialisers follow the order in which the struct declares its members, and braces
    // evaluate left to right, so the number is read before the id.
    return Pallet{optInt(o, "palletNumber"), optText(o, "temporaryTransactionId")};
}

boost::json::object Pallet::toJson() const
{
    boost::json::object o;
    o.reserve(2);
    o["palletNumber"] = toValue(palletNumber);
    o["temporaryTransactionId"] = toValue(temporaryTransactionId);
    return o;
}

namespace {

// A boost::json::object iterates in insertion order, which is how the groups keep the order of the
// reply. An empty object is accepted and gives no groups.
PalletGroups readPallets(const boost::json::object &o)
{
    const boost::json::value *groups = o.if_contains("pallets");
    if (!groups || groups->is_null())
        throw JsonParseError(QStringLiteral("\"pallets\" is missing"));
    if (!groups->is_object())
        throw JsonParseError(QStringLiteral("\"pallets\" must be an object, not %1").arg(kindName(*groups)));
    PalletGroups out;
    out.reserve(groups->get_object().size());
    for (const auto &entry : groups->get_object()) {
        const std::string_view label(entry.key().data(), entry.key().size());
        const QString name = fromStd(label);
        // The kind is tested first because get_array requires that the value already is an array.
        if (!entry.value().is_array())
            throw JsonParseError(QStringLiteral("\"pallets\".\"%1\" must be a list, not %2")
                                     .arg(name, kindName(entry.value())));
        std::vector<Pallet> items;
        items.reserve(entry.value().get_array().size());
        std::size_t index = 0;
        for (const boost::json::value &item : entry.value().get_array()) {
            // Catching here adds the place to the message: if the third pallet of group "A" fails,
            // the error starts with "pallets"."A"[2], as the index counts from 0.
            try {
                items.push_back(Pallet::fromJson(item));
            } catch (const JsonParseError &e) {
                throw JsonParseError(QStringLiteral("\"pallets\".\"%1\"[%2]: %3").arg(name).arg(index).arg(e.message()));
            }
            ++index;
        }
        out.emplace_back(name, std::move(items));
    }
    return out;
}

} // namespace

Datum Datum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("row"));
    Datum d;
    d.transloadOrderId = optText(o, "transloadOrderId");
    d.loadingInstructionId = optText(o, "loadingInstructionId");
    d.inboundEquipmentId = optText(o, "inboundEquipmentId");
    d.inboundEquipmentNumber = optText(o, "inboundEquipmentNumber");
    d.customer = optText(o, "customer");
    d.commodity = optText(o, "commodity");
    d.grade = optText(o, "grade");
    d.lotNumber = optText(o, "lotNumber");
    d.palletAmount = optInt(o, "palletAmount");
    d.bagAmount = optInt(o, "bagAmount");
    d.pallets = readPallets(o);
    d.bagAmountFirstInbound = optInt(o, "bagAmountFirstInbound");
    d.bagAmountSecondInbound = optInt(o, "bagAmountSecondInbound");
    return d;
}

boost::json::object Datum::toJson() const
{
    boost::json::object o;
    // One slot for each of the 13 keys written below; the count should follow when a key is added.
    o.reserve(13);
    o["transloadOrderId"] = toValue(transloadOrderId);
    o["loadingInstructionId"] = toValue(loadingInstructionId);
    o["inboundEquipmentId"] = toValue(inboundEquipmentId);
    o["inboundEquipmentNumber"] = toValue(inboundEquipmentNumber);
    o["customer"] = toValue(customer);
    o["commodity"] = toValue(commodity);
    o["grade"] = toValue(grade);
    o["lotNumber"] = toValue(lotNumber);
    o["palletAmount"] = toValue(palletAmount);
    o["bagAmount"] = toValue(bagAmount);
    // Assigning by label keeps one list per label, so labels must be unique in the vector. Those
    // from readPallets are, being the keys of an object.
    boost::json::object groups;
    groups.reserve(pallets.size());
    for (const auto &[label, items] : pallets)
        groups[json::toStd(label)] = records::recordListValue(items);
    o["pallets"] = std::move(groups);
    o["bagAmountFirstInbound"] = toValue(bagAmountFirstInbound);
    o["bagAmountSecondInbound"] = toValue(bagAmountSecondInbound);
    return o;
}

} // namespace temporary_storage

YARD_LIST_REPLY_JSON(TemporaryStorage)

} // namespace yard
