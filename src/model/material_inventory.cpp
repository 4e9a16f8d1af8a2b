#include "model/material_inventory.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

namespace material_inventory {

Picture Picture::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("picture"));
    return Picture{
        optText(o, "pictureName"),
        optText(o, "picturePath"),
        optText(o, "uploadedBy"),
        optLocalDate(o, "uploadDate"),
    };
}

boost::json::object Picture::toJson() const
{
    boost::json::object o;
    o.reserve(4);
    o["pictureName"] = toValue(pictureName);
    o["picturePath"] = toValue(picturePath);
    o["uploadedBy"] = toValue(uploadedBy);
    o["uploadDate"] = toValue(uploadDate);
    return o;
}

NotesList NotesList::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("notesList"));
    return NotesList{optText(o, "note"), optText(o, "createdBy"), optLocalDate(o, "createdAt")};
}

boost::json::object NotesList::toJson() const
{
    boost::json::object o;
    o.reserve(3);
    o["note"] = toValue(note);
    o["createdBy"] = toValue(createdBy);
    o["createdAt"] = toValue(createdAt);
    return o;
}

Transaction Transaction::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("transactions"));
    Transaction t;
    t.transactionType = optText(o, "transactionType");
    t.transactionDate = optLocalDate(o, "transactionDate");
    t.palletAmount = optNumber(o, "palletAmount");
    t.amount = optNumber(o, "amount");
    t.totalNetWeight = optNumber(o, "totalNetWeight");
    t.equipmentId = optText(o, "equipmentId");
    t.equipmentType = optText(o, "equipmentType");
    t.equipmentNumber = optText(o, "equipmentNumber");
    t.transloadTransactionId = optText(o, "transloadTransactionId");
    t.transloadOrderId = optText(o, "transloadOrderId");
    t.orderNumber = optText(o, "orderNumber");
    t.customer = optText(o, "customer");
    t.bookingId = optText(o, "bookingId");
    t.bookingNumber = optText(o, "bookingNumber");
    t.writeOffReason = optText(o, "writeOffReason");
    t.createdBy = optText(o, "createdBy");
    t.createdDate = optLocalDate(o, "createdDate");
    return t;
}

boost::json::object Transaction::toJson() const
{
    boost::json::object o;
    o.reserve(17);
    o["transactionType"] = toValue(transactionType);
    o["transactionDate"] = toValue(transactionDate);
    o["palletAmount"] = toValue(palletAmount);
    o["amount"] = toValue(amount);
    o["totalNetWeight"] = toValue(totalNetWeight);
    o["equipmentId"] = toValue(equipmentId);
    o["equipmentType"] = toValue(equipmentType);
    o["equipmentNumber"] = toValue(equipmentNumber);
    o["transloadTransactionId"] = toValue(transloadTransactionId);
    o["transloadOrderId"] = toValue(transloadOrderId);
    o["orderNumber"] = toValue(orderNumber);
    o["customer"] = toValue(customer);
    o["bookingId"] = toValue(bookingId);
    o["bookingNumber"] = toValue(bookingNumber);
    o["writeOffReason"] = toValue(writeOffReason);
    o["createdBy"] = toValue(createdBy);
    o["createdDate"] = toValue(createdDate);
    return o;
}

Datum Datum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    Datum d;
    d.id = optText(o, "id");
    d.item = optText(o, "item");
    d.type = optText(o, "type");
    d.itemId = optText(o, "itemId");
    d.sku = optText(o, "sku");
    d.owner = optText(o, "owner");
    d.yardLocation = optText(o, "yardLocation");
    d.locationType = optText(o, "locationType");
    d.locationCode = optText(o, "locationCode");
    d.beginningAmount = optNumber(o, "beginningAmount");
    d.remainingAmount = optNumber(o, "remainingAmount");
    d.availableAmount = optNumber(o, "availableAmount");
    d.height = optNumber(o, "height");
    d.width = optNumber(o, "width");
    d.length = optNumber(o, "length");
    d.weight = optNumber(o, "weight");
    d.weightUnit = optText(o, "weightUnit");
    d.sizeUnit = optText(o, "sizeUnit");
    d.supplier = optText(o, "supplier");
    d.packagingMaterial = optText(o, "packagingMaterial");
    d.packagingColor = optText(o, "packagingColor");
    d.printedText = optText(o, "printedText");
    if (const boost::json::object *picture = optObject(o, "picture"))
        d.picture = Picture::fromJson(*picture);
    d.reservedItems = anyList(o, "reservedItems");
    d.transactions = recordList<Transaction>(o, "transactions");
    d.notesList = recordList<NotesList>(o, "notesList");
    d.createdDate = optLocalDate(o, "createdDate");
    d.createdBy = optText(o, "createdBy");
    d.lastModifiedBy = optText(o, "lastModifiedBy");
    d.lastModifiedDate = optLocalDate(o, "lastModifiedDate");
    if (const auto capacity = optNumber(o, "weightCapacity"))
        d.weightCapacity = capacity->toDouble();
    return d;
}

boost::json::object Datum::toJson() const
{
    boost::json::object o;
    o.reserve(31);
    o["id"] = toValue(id);
    o["item"] = toValue(item);
    o["type"] = toValue(type);
    o["itemId"] = toValue(itemId);
    o["sku"] = toValue(sku);
    o["owner"] = toValue(owner);
    o["yardLocation"] = toValue(yardLocation);
    o["locationType"] = toValue(locationType);
    o["locationCode"] = toValue(locationCode);
    o["beginningAmount"] = toValue(beginningAmount);
    o["remainingAmount"] = toValue(remainingAmount);
    o["availableAmount"] = toValue(availableAmount);
    o["height"] = toValue(height);
    o["width"] = toValue(width);
    o["length"] = toValue(length);
    o["weight"] = toValue(weight);
    o["weightUnit"] = toValue(weightUnit);
    o["sizeUnit"] = toValue(sizeUnit);
    o["supplier"] = toValue(supplier);
    o["packagingMaterial"] = toValue(packagingMaterial);
    o["packagingColor"] = toValue(packagingColor);
    o["printedText"] = toValue(printedText);
    o["picture"] = optRecordValue(picture);
    o["reservedItems"] = anyListValue(reservedItems);
    o["transactions"] = recordListValue(transactions);
    o["notesList"] = recordListValue(notesList);
    o["createdDate"] = toValue(createdDate);
    o["createdBy"] = toValue(createdBy);
    o["lastModifiedBy"] = toValue(lastModifiedBy);
    o["lastModifiedDate"] = toValue(lastModifiedDate);
    o["weightCapacity"] = weightCapacity;
    return o;
}

} // namespace material_inventory

YARD_LIST_REPLY_JSON(MaterialInventory)

} // namespace yard
