/*
 * Reads and writes the temporary storage list, whose rows hold pallets grouped under labels. The
 * groups arrive as an object with labels as keys, which a plain field entry doesn't cover, so the
 * row table hands "pallets" to a reader and a writer of its own. Errors from inside a group are
 * rethrown with their place.
 */
#include "model/task_list/temporary_storage.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;

namespace temporary_storage {

namespace {

constexpr auto kPalletFields = YARD_FIELDS(Pallet, palletNumber, temporaryTransactionId);

} // namespace

YARD_RECORD_JSON(Pallet, "pallet", kPalletFields)

namespace {

PalletGroups readPallets(const boost::json::object &o)
{
    const boost::json::value *groups = o.if_contains("pallets");
    // A null is treated like an absent key and fails the row, but an empty object is accepted and
    // gives no groups.
    if (!groups || groups->is_null())
        throw JsonParseError(QStringLiteral("\"pallets\" is missing"));
    if (!groups->is_object())
        throw JsonParseError(QStringLiteral("\"pallets\" must be an object, not %1").arg(kindName(*groups)));
    PalletGroups out;
    out.reserve(groups->get_object().size());
    for (const auto &entry : groups->get_object()) {
        const std::string_view label(entry.key().data(), entry.key().size());
        const QString name = fromStd(label);
        if (!entry.value().is_array())
            throw JsonParseError(QStringLiteral("\"pallets\".\"%1\" must be a list, not %2")
                                     .arg(name, kindName(entry.value())));
        std::vector<Pallet> items;
        items.reserve(entry.value().get_array().size());
        std::size_t index = 0;
        for (const boost::json::value &item : entry.value().get_array()) {
            try {
                items.push_back(Pallet::fromJson(item));
            } catch (const JsonParseError &e) {
                // Puts the label and the zero-based index before the message: a fault in the third
                // pallet of group A starts with "pallets"."A"[2].
                throw JsonParseError(QStringLiteral("\"pallets\".\"%1\"[%2]: %3").arg(name).arg(index).arg(e.message()));
            }
            ++index;
        }
        // Groups are kept as a sequence of label and pallets, in the order the object lists them;
        // a group with an empty list is kept too.
        out.emplace_back(name, std::move(items));
    }
    return out;
}

boost::json::value palletsValue(const PalletGroups &pallets)
{
    boost::json::object groups;
    groups.reserve(pallets.size());
    // The inverse of readPallets. Labels become keys again, so of two groups with the same label
    // the later one replaces the earlier.
    for (const auto &[label, items] : pallets)
        groups[json::toStd(label)] = records::recordListValue(items);
    return groups;
}

constexpr auto kDatumFields = records::table(
    YARD_FIELDS(Datum, transloadOrderId, loadingInstructionId, inboundEquipmentId, inboundEquipmentNumber, customer,
        commodity, grade, lotNumber, palletAmount, bagAmount),
    // Labels of pallet groups; required.
    records::custom(
        "pallets", &Datum::pallets, [](const boost::json::object &o, std::string_view) { return readPallets(o); },
        palletsValue),
    YARD_FIELDS(Datum, bagAmountFirstInbound, bagAmountSecondInbound));

} // namespace

YARD_RECORD_JSON(Datum, "row", kDatumFields)

} // namespace temporary_storage

YARD_LIST_REPLY_JSON(TemporaryStorage)

} // namespace yard
