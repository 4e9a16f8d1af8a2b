#include "model/all_inbound_equipement_model.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

namespace all_inbound_equipement_model {

Picture Picture::fromJson(const boost::json::value &v)
{
    return storedPictureFromJson<Picture>(v, QStringLiteral("pictures"));
}

boost::json::object Picture::toJson() const
{
    return storedPictureToJson(*this);
}

} // namespace all_inbound_equipement_model

AllInboundDatum AllInboundDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    AllInboundDatum d;
    d.id = optText(o, "id");
    d.equipmentId = optText(o, "equipmentId");
    d.equipmentNumber = optText(o, "equipmentNumber");
    d.equipmentType = optText(o, "equipmentType");
    d.status = optText(o, "status");
    d.cargoType = optText(o, "cargoType");
    d.commodityType = optText(o, "commodityType");
    d.commodityName = optText(o, "commodityName");
    d.grade = optText(o, "grade");
    d.lotNumber = optText(o, "lotNumber");
    d.lastLocation = optText(o, "lastLocation");
    d.etaDate = optAny(o, "etaDate");
    d.callDate = optLocalDate(o, "callDate");
    d.assignDate = optLocalDate(o, "assignDate");
    d.totalBilledAmount = optText(o, "totalBilledAmount");
    d.totalAssignedAmount = optText(o, "totalAssignedAmount");
    d.totalUnloadedAmount = optText(o, "totalUnloadedAmount");
    d.assignedAmount = optInt(o, "assignedAmount");
    d.primaryUnitWeight = optInt(o, "primaryUnitWeight");
    d.weightUnit = optText(o, "weightUnit");
    d.customer = optText(o, "customer");
    d.pictures = recordList<all_inbound_equipement_model::Picture>(o, "pictures");
    d.takenPictures = textList(o, "takenPictures");
    return d;
}

boost::json::object AllInboundDatum::toJson() const
{
    boost::json::object o;
    o.reserve(23);
    o["id"] = toValue(id);
    o["equipmentId"] = toValue(equipmentId);
    o["equipmentNumber"] = toValue(equipmentNumber);
    o["equipmentType"] = toValue(equipmentType);
    o["status"] = toValue(status);
    o["cargoType"] = toValue(cargoType);
    o["commodityType"] = toValue(commodityType);
    o["commodityName"] = toValue(commodityName);
    o["grade"] = toValue(grade);
    o["lotNumber"] = toValue(lotNumber);
    o["lastLocation"] = toValue(lastLocation);
    o["etaDate"] = anyValue(etaDate);
    o["callDate"] = toValue(callDate);
    o["assignDate"] = toValue(assignDate);
    o["totalBilledAmount"] = toValue(totalBilledAmount);
    o["totalAssignedAmount"] = toValue(totalAssignedAmount);
    o["totalUnloadedAmount"] = toValue(totalUnloadedAmount);
    o["assignedAmount"] = toValue(assignedAmount);
    o["primaryUnitWeight"] = toValue(primaryUnitWeight);
    o["weightUnit"] = toValue(weightUnit);
    o["customer"] = toValue(customer);
    o["pictures"] = recordListValue(pictures);
    o["takenPictures"] = textListValue(takenPictures);
    return o;
}

YARD_LIST_REPLY_JSON(AllInbound)

} // namespace yard
