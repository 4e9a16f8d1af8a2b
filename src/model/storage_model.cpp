#include "model/storage_model.h"

#include "model/record_fields.h"
#include "model/task_list_json.h"

namespace yard {

using namespace json;
using namespace task_list_json;

StorageDatum StorageDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("row"));
    StorageDatum d;
    d.cargoInventoryId = optText(o, "cargoInventoryId");
    d.commodityType = optText(o, "commodityType");
    d.commodityName = optText(o, "commodityName");
    d.commodityGrade = optText(o, "commodityGrade");
    d.lotNumber = optText(o, "lotNumber");
    d.transloadType = textList(o, "transloadType");
    d.customer = optText(o, "customer");
    d.equipmentId = optText(o, "equipmentId");
    d.yardLocation = optText(o, "yardLocation");
    d.locationType = optText(o, "locationType");
    d.locationCode = optText(o, "locationCode");
    d.remainingAmount = optText(o, "remainingAmount");
    d.sourceNumber = optText(o, "sourceNumber");
    return d;
}

boost::json::object StorageDatum::toJson() const
{
    boost::json::object o;
    o.reserve(13);
    o["cargoInventoryId"] = toValue(cargoInventoryId);
    o["commodityType"] = toValue(commodityType);
    o["commodityName"] = toValue(commodityName);
    o["commodityGrade"] = toValue(commodityGrade);
    o["lotNumber"] = toValue(lotNumber);
    o["transloadType"] = textListValue(transloadType);
    o["customer"] = toValue(customer);
    o["equipmentId"] = toValue(equipmentId);
    o["yardLocation"] = toValue(yardLocation);
    o["locationType"] = toValue(locationType);
    o["locationCode"] = toValue(locationCode);
    o["remainingAmount"] = toValue(remainingAmount);
    o["sourceNumber"] = toValue(sourceNumber);
    return o;
}

YARD_LIST_REPLY_JSON(StorageModel)

} // namespace yard
