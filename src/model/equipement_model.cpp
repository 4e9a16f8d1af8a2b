#include "model/equipement_model.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

namespace equipement_model {

Cargo Cargo::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("cargo"));
    Cargo c;
    c.cargoType = optText(o, "cargoType");
    c.commodityType = optText(o, "commodityType");
    c.commodity = optText(o, "commodity");
    c.grade = optText(o, "grade");
    c.lotNumber = optText(o, "lotNumber");
    c.customerName = optText(o, "customerName");
    c.commoditySpecification = optText(o, "commoditySpecification");
    c.cbm = optAny(o, "cbm");
    c.cargoAmount = optNumber(o, "cargoAmount");
    c.grossWeight = optAny(o, "grossWeight");
    c.cargoWeight = optNumber(o, "cargoWeight");
    c.weightUnit = optText(o, "weightUnit");
    c.packageWeight = optNumber(o, "packageWeight");
    return c;
}

boost::json::object Cargo::toJson() const
{
    boost::json::object o;
    o.reserve(13);
    o["cargoType"] = toValue(cargoType);
    o["commodityType"] = toValue(commodityType);
    o["commodity"] = toValue(commodity);
    o["grade"] = toValue(grade);
    o["lotNumber"] = toValue(lotNumber);
    o["customerName"] = toValue(customerName);
    o["commoditySpecification"] = toValue(commoditySpecification);
    o["cbm"] = anyValue(cbm);
    o["cargoAmount"] = toValue(cargoAmount);
    o["grossWeight"] = anyValue(grossWeight);
    o["cargoWeight"] = toValue(cargoWeight);
    o["weightUnit"] = toValue(weightUnit);
    o["packageWeight"] = toValue(packageWeight);
    return o;
}

} // namespace equipement_model

EquipmenetDatum EquipmenetDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    EquipmenetDatum d;
    d.id = optText(o, "id");
    d.equipmentNumber = optText(o, "equipmentNumber");
    d.inGateDate = optLocalDate(o, "inGateDate");
    d.outGateDate = optAny(o, "outGateDate");
    d.etaDate = optAny(o, "etaDate");
    d.callDate = optLocalDate(o, "callDate");
    d.availableDate = optAny(o, "availableDate");
    d.releaseDate = optAny(o, "releaseDate");
    d.lastLocation = optAny(o, "lastLocation");
    d.equipmentType = optAny(o, "equipmentType");
    d.referenceNumber = optText(o, "referenceNumber");
    d.equipmentStatus = optAny(o, "equipmentStatus");
    d.equipmentSize = optAny(o, "equipmentSize");
    d.shippingLine = optAny(o, "shippingLine");
    d.cargo = recordList<equipement_model::Cargo>(o, "cargo");
    d.netWeight = optNumber(o, "netWeight");
    d.maxWeight = optNumber(o, "maxWeight");
    d.tareWeight = optNumber(o, "tareWeight");
    d.isIngated = optBool(o, "isIngated");
    d.billedAmount = optNumber(o, "billedAmount");
    d.sealNumber = anyList(o, "sealNumber");
    d.freeTime = optNumber(o, "freeTime");
    d.carrierOut = optText(o, "carrierOut");
    d.carrierIn = optText(o, "carrierIn");
    d.terminalOut = optText(o, "terminalOut");
    d.terminalIn = optAny(o, "terminalIn");
    d.pictures = anyList(o, "pictures");
    d.takenPictures = anyList(o, "takenPictures");
    d.inspections = anyList(o, "inspections");
    d.status = optText(o, "status");
    d.age = optText(o, "age");
    d.scaledTare = optNumber(o, "scaledTare");
    return d;
}

boost::json::object EquipmenetDatum::toJson() const
{
    boost::json::object o;
    o.reserve(32);
    o["id"] = toValue(id);
    o["equipmentNumber"] = toValue(equipmentNumber);
    o["inGateDate"] = toValue(inGateDate);
    o["outGateDate"] = anyValue(outGateDate);
    o["etaDate"] = anyValue(etaDate);
    o["callDate"] = toValue(callDate);
    o["availableDate"] = anyValue(availableDate);
    o["releaseDate"] = anyValue(releaseDate);
    o["lastLocation"] = anyValue(lastLocation);
    o["equipmentType"] = anyValue(equipmentType);
    o["referenceNumber"] = toValue(referenceNumber);
    o["equipmentStatus"] = anyValue(equipmentStatus);
    o["equipmentSize"] = anyValue(equipmentSize);
    o["shippingLine"] = anyValue(shippingLine);
    o["cargo"] = recordListValue(cargo);
    o["netWeight"] = toValue(netWeight);
    o["maxWeight"] = toValue(maxWeight);
    o["tareWeight"] = toValue(tareWeight);
    o["isIngated"] = toValue(isIngated);
    o["billedAmount"] = toValue(billedAmount);
    o["sealNumber"] = anyListValue(sealNumber);
    o["freeTime"] = toValue(freeTime);
    o["carrierOut"] = toValue(carrierOut);
    o["carrierIn"] = toValue(carrierIn);
    o["terminalOut"] = toValue(terminalOut);
    o["terminalIn"] = anyValue(terminalIn);
    o["pictures"] = anyListValue(pictures);
    o["takenPictures"] = anyListValue(takenPictures);
    o["inspections"] = anyListValue(inspections);
    o["status"] = toValue(status);
    o["age"] = toValue(age);
    o["scaledTare"] = toValue(scaledTare);
    return o;
}

YARD_LIST_REPLY_JSON(EquipementModel)

} // namespace yard
