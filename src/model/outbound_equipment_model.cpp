#include "model/outbound_equipment_model.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

OutboundEquipementDatum OutboundEquipementDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    OutboundEquipementDatum d;
    d.equipmentId = optText(o, "equipmentId");
    d.bookingId = optText(o, "bookingId");
    d.equipmentNumber = optText(o, "equipmentNumber");
    d.shippingLine = optText(o, "shippingLine");
    d.lastLocation = optText(o, "lastLocation");
    d.equipmentSize = optText(o, "equipmentSize");
    d.sealNumber = textList(o, "sealNumber");
    d.maxWeight = optNumber(o, "maxWeight");
    d.tareWeight = optNumber(o, "tareWeight");
    d.scaledTare = optNumber(o, "scaledTare");
    d.loadedAmount = optNumber(o, "loadedAmount");
    d.netWeight = optNumber(o, "netWeight");
    d.equipmentStatus = optText(o, "equipmentStatus");
    d.pictures = recordList<outbound_equipment_model::Picture>(o, "pictures");
    d.takenPictures = textList(o, "takenPictures");
    d.actionsRequired = textList(o, "actionsRequired");
    return d;
}

boost::json::object OutboundEquipementDatum::toJson() const
{
    // The writer's order differs from the reader's: the seals and the
    // maximum weight come before the size.
    boost::json::object o;
    o.reserve(16);
    o["equipmentId"] = toValue(equipmentId);
    o["bookingId"] = toValue(bookingId);
    o["equipmentNumber"] = toValue(equipmentNumber);
    o["shippingLine"] = toValue(shippingLine);
    o["lastLocation"] = toValue(lastLocation);
    o["sealNumber"] = textListValue(sealNumber);
    o["maxWeight"] = toValue(maxWeight);
    o["equipmentSize"] = toValue(equipmentSize);
    o["tareWeight"] = toValue(tareWeight);
    o["scaledTare"] = toValue(scaledTare);
    o["loadedAmount"] = toValue(loadedAmount);
    o["netWeight"] = toValue(netWeight);
    o["equipmentStatus"] = toValue(equipmentStatus);
    o["pictures"] = recordListValue(pictures);
    o["takenPictures"] = textListValue(takenPictures);
    o["actionsRequired"] = textListValue(actionsRequired);
    return o;
}

YARD_LIST_REPLY_JSON(OutboundEquipementModel)

} // namespace yard
