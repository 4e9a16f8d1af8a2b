/*
 * Writes a transload transaction as JSON in two ways that must stay in step.
 * AddTransactionModel::toJson builds a value tree out of the nested records' own toJson.
 * addTransactionModelToJson builds no tree for the parts that hold pictures: it runs BodyWriter
 * over the model twice, once to count and once to append. Both ways share the list helpers below,
 * and records without pictures go through toJson in either case. A key added or renamed in one way
 * therefore has to be changed in the other.
 */
#include "model/transaction/add_transaction_model.h"

#include "model/record_fields.h"

#include <cstdint>

namespace yard {

namespace {

// Keeps the order of the items; an empty list gives [] and not null. The same holds for the two
// helpers that follow.
boost::json::value textList(const QStringList &items)
{
    boost::json::array list;
    list.reserve(std::size_t(items.size()));
    for (const QString &item : items)
        list.emplace_back(json::toValue(item));
    return list;
}

template <typename Record>
boost::json::value recordList(const QList<Record> &records)
{
    boost::json::array list;
    list.reserve(std::size_t(records.size()));
    for (const Record &record : records)
        list.emplace_back(record.toJson());
    return list;
}

boost::json::value wholeList(const QList<qint64> &items)
{
    boost::json::array list;
    list.reserve(std::size_t(items.size()));
    for (qint64 item : items)
        list.emplace_back(std::int64_t(item));
    return list;
}

} // namespace

boost::json::object PictureDatum::toJson() const
{
    boost::json::object o;
    o["pictureType"] = json::toValue(pictureType);
    o["pictureName"] = json::toValue(pictureName);
    // The bytes are taken over as they are, with no encoding step here. The length is passed
    // along, so the text does not depend on a terminator.
    o["file"] = boost::json::string(boost::json::string_view(file.constData(), std::size_t(file.size())));
    return o;
}

boost::json::object ScaleTicketDatum::toJson() const
{
    boost::json::object o;
    o["scaleTicketPicture"] = scaleTicketPicture.toJson();
    // Without a weight the key is still written, with null as its value. Both branches are spelled
    // as boost::json::value because a conditional expression needs one common type.
    o["scaleWeight"] = scaleWeight ? boost::json::value(*scaleWeight) : boost::json::value(nullptr);
    return o;
}

YARD_RECORD_JSON(EmployeesListAddTransactionModel, "employeesList",
                 YARD_FIELDS(EmployeesListAddTransactionModel, profileId, userId, name))

boost::json::object TransloadIssueDatum::toJson() const
{
    boost::json::object o;
    o["issueTypes"] = textList(issueTypes);
    o["packagingType"] = json::toValue(packagingType);
    o["amountDamaged"] = std::int64_t(amountDamaged);
    o["amountRecovered"] = std::int64_t(amountRecovered);
    o["pictures"] = recordList(pictures);
    o["notes"] = json::toValue(notes);
    return o;
}

boost::json::object InventoryDatum::toJson() const
{
    boost::json::object o;
    o["materialInventoryId"] = json::toValue(materialInventoryId);
    o["type"] = json::toValue(type);
    o["name"] = json::toValue(name);
    o["yardLocation"] = json::toValue(yardLocation);
    o["locationType"] = json::toValue(locationType);
    o["locationCode"] = json::toValue(locationCode);
    o["amount"] = std::int64_t(amount);
    return o;
}

boost::json::object SplitInboundDatum::toJson() const
{
    boost::json::object o;
    // A constant null: the key is present in the output whatever the record holds.
    o["splitInboundId"] = nullptr;
    o["inboundEquipmentId"] = json::toValue(inboundEquipmentId);
    o["inboundEquipmentNumber"] = json::toValue(inboundEquipmentNumber);
    o["packagingQty"] = std::int64_t(packagingQty);
    o["isUsingIncompletePallet"] = isUsingIncompletePallet;
    return o;
}

boost::json::object PalletTransactionDatum::toJson() const
{
    boost::json::object o;
    // A constant null, like splitInboundId above.
    o["palletTransactionId"] = nullptr;
    o["palletInstructionId"] = json::toValue(palletInstructionId);
    o["palletQty"] = std::int64_t(palletQty);
    o["packagingQty"] = std::int64_t(packagingQty);
    o["splitInbounds"] = recordList(splitInbounds);
    o["palletNumbers"] = textList(palletNumbers);
    return o;
}

boost::json::object AddTransactionModel::toJson() const
{
    boost::json::object o;
    o["transloadOrderId"] = json::toValue(transloadOrderId);
    o["loadingInstructionId"] = json::toValue(loadingInstructionId);
    o["bookingId"] = json::toValue(bookingId);
    o["inboundEquipmentId"] = json::toValue(inboundEquipmentId);
    o["cargoId"] = json::toValue(cargoId);
    o["isInboundEquipmentEmpty"] = json::toValue(isInboundEquipmentEmpty);
    o["outboundEquipmentId"] = json::toValue(outboundEquipmentId);
    o["isOutboundEquipmentLoaded"] = json::toValue(isOutboundEquipmentLoaded);
    o["sealNumber"] = textList(sealNumber);
    o["amount"] = json::toValue(amount);
    o["toteWeightList"] = wholeList(toteWeightList);
    o["employeesList"] = recordList(employeesList);
    // An absent issue is written as null; BodyWriter::issue has to do the same.
    o["transloadIssue"] = transloadIssue ? boost::json::value(transloadIssue->toJson()) : boost::json::value(nullptr);
    o["scaleTickets"] = recordList(scaleTickets);
    o["inventoryBags"] = recordList(inventoryBags);
    o["inventoryPallets"] = recordList(inventoryPallets);
    o["palletTransactions"] = recordList(palletTransactions);
    o["dunnageItems"] = dunnageItems ? boost::json::value(*dunnageItems) : boost::json::value(nullptr);
    o["notes"] = json::toValue(notes);
    o["waterWashingNeeded"] = waterWashingNeeded;
    return o;
}

namespace {

// Writes the transaction's text in two passes over the same steps: the
// first only counts, the second appends into a buffer of exactly that size.
// The pictures' Base64 goes straight from the record into the text, so a
// body with large pictures costs one copy of each picture, not three (the
// value tree, the writer's string and the returned bytes).
class BodyWriter
{
public:
    // A null pointer selects the counting pass. The buffer is not owned and must outlive the
    // writer.
    explicit BodyWriter(QByteArray *out)
        : m_out(out)
    {
    }

    qsizetype size() const { return m_size; }

    // The one place where text leaves the writer, so the count and the output cannot drift apart.
    // The bytes are not checked or escaped; the caller has to pass finished JSON.
    void raw(QByteArrayView text)
    {
        m_size += text.size();
        if (m_out)
            m_out->append(text);
    }
    // Puts the comma before a member instead of after it, so the first member of each object must
    // pass true. key("amount") writes ,"amount": while key("amount", true) writes "amount": alone.
    // The name is not escaped and has to be a plain literal.
    void key(const char *name, bool first = false)
    {
        if (!first)
            raw(",");
        raw("\"");
        raw(name);
        raw("\":");
    }
    // Runs in both passes, so these values are serialized twice. That suits small values; picture
    // data takes the direct route in pictureFile instead.
    void value(const boost::json::value &v) { raw(json::serialize(v)); }

    // Base64 needs no escaping; anything else in the field goes through the
    // writer as a JSON string.
    void pictureFile(const QByteArray &file)
    {
        for (char c : file) {
            // The cast makes the range checks independent of whether char is signed: the byte 0xC3
            // compares as 195, not as -61.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
                // One such byte sends the whole field through the writer. Nothing has been written
                // for it yet, because the opening quote comes only after the loop. A field holding
                // ab"c ends up here on its third byte.
                value(boost::json::string(boost::json::string_view(file.constData(), std::size_t(file.size()))));
                return;
            }
        }
        // An empty field skips the loop and comes out as "".
        raw("\"");
        raw(file);
        raw("\"");
    }

    // Must give the same keys in the same order as PictureDatum::toJson; only the handling of the
    // file differs.
    void picture(const PictureDatum &p)
    {
        raw("{");
        key("pictureType", true);
        value(json::toValue(p.pictureType));
        key("pictureName");
        value(json::toValue(p.pictureName));
        key("file");
        pictureFile(p.file);
        raw("}");
    }

    void pictures(const QList<PictureDatum> &list)
    {
        raw("[");
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The comma depends on the index, so two pictures give one comma and an empty list
            // gives [].
            if (i)
                raw(",");
            picture(list.at(i));
        }
        raw("]");
    }

    // Stands in for recordList(scaleTickets), which would copy each ticket's picture into a value
    // tree. Keys and null handling follow ScaleTicketDatum::toJson.
    void scaleTickets(const QList<ScaleTicketDatum> &tickets)
    {
        raw("[");
        for (qsizetype i = 0; i < tickets.size(); ++i) {
            if (i)
                raw(",");
            const ScaleTicketDatum &t = tickets.at(i);
            raw("{");
            key("scaleTicketPicture", true);
            picture(t.scaleTicketPicture);
            key("scaleWeight");
            value(t.scaleWeight ? boost::json::value(*t.scaleWeight) : boost::json::value(nullptr));
            raw("}");
        }
        raw("]");
    }

    // Written by hand because an issue carries pictures of its own; the keys follow
    // TransloadIssueDatum::toJson.
    void issue(const std::optional<TransloadIssueDatum> &issue)
    {
        if (!issue) {
            raw("null");
            return;
        }
        raw("{");
        key("issueTypes", true);
        value(textList(issue->issueTypes));
        key("packagingType");
        value(json::toValue(issue->packagingType));
        key("amountDamaged");
        value(std::int64_t(issue->amountDamaged));
        key("amountRecovered");
        value(std::int64_t(issue->amountRecovered));
        key("pictures");
        pictures(issue->pictures);
        key("notes");
        value(json::toValue(issue->notes));
        raw("}");
    }

    // Follows AddTransactionModel::toJson key by key, 20 in all. Only transloadIssue and
    // scaleTickets need methods of their own, since those two hold pictures; the other lists are
    // small trees built and serialized on the spot.
    void model(const AddTransactionModel &m)
    {
        raw("{");
        key("transloadOrderId", true);
        value(json::toValue(m.transloadOrderId));
        key("loadingInstructionId");
        value(json::toValue(m.loadingInstructionId));
        key("bookingId");
        value(json::toValue(m.bookingId));
        key("inboundEquipmentId");
        value(json::toValue(m.inboundEquipmentId));
        key("cargoId");
        value(json::toValue(m.cargoId));
        key("isInboundEquipmentEmpty");
        value(json::toValue(m.isInboundEquipmentEmpty));
        key("outboundEquipmentId");
        value(json::toValue(m.outboundEquipmentId));
        key("isOutboundEquipmentLoaded");
        value(json::toValue(m.isOutboundEquipmentLoaded));
        key("sealNumber");
        value(textList(m.sealNumber));
        key("amount");
        value(json::toValue(m.amount));
        key("toteWeightList");
        value(wholeList(m.toteWeightList));
        key("employeesList");
        value(recordList(m.employeesList));
        key("transloadIssue");
        issue(m.transloadIssue);
        key("scaleTickets");
        scaleTickets(m.scaleTickets);
        key("inventoryBags");
        value(recordList(m.inventoryBags));
        key("inventoryPallets");
        value(recordList(m.inventoryPallets));
        key("palletTransactions");
        value(recordList(m.palletTransactions));
        key("dunnageItems");
        value(m.dunnageItems ? boost::json::value(*m.dunnageItems) : boost::json::value(nullptr));
        key("notes");
        value(json::toValue(m.notes));
        key("waterWashingNeeded");
        value(m.waterWashingNeeded);
        raw("}");
    }

private:
    // Null while counting; otherwise the caller's buffer, to which raw appends.
    QByteArray *m_out = nullptr;
    // Counts bytes, not characters, and grows in both passes.
    qsizetype m_size = 0;
};

} // namespace

// The first pass gives the exact length, so the buffer is allocated once and does not grow while
// pictures are appended. If counting gives 5000 bytes, 5000 are reserved and the second pass fills
// them. The model must not change between the two passes, or the reserved size no longer fits the
// text.
QByteArray addTransactionModelToJson(const AddTransactionModel &model)
{
    BodyWriter counting(nullptr);
    counting.model(model);
    QByteArray text;
    text.reserve(counting.size());
    BodyWriter writing(&text);
    writing.model(model);
    return text;
}

} // namespace yard
