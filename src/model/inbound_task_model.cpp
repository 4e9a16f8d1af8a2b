#include "model/inbound_task_model.h"

#include "model/record_fields.h"
#include "model/task_list_json.h"
#include "utils/date_time_utils.h"

namespace yard {

using namespace json;
using namespace task_list_json;

namespace inbound_task_list {

Picture Picture::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("picture"));
    Picture p;
    p.pictureId = optText(o, "pictureId");
    p.pictureType = optText(o, "pictureType");
    p.pictureName = optText(o, "pictureName");
    p.picturePath = optText(o, "picturePath");
    p.uploadedBy = optText(o, "uploadedBy");
    p.uploadDate = date(o, "uploadDate");
    return p;
}

boost::json::object Picture::toJson() const
{
    boost::json::object o;
    o.reserve(6);
    o["pictureId"] = toValue(pictureId);
    o["pictureType"] = toValue(pictureType);
    o["pictureName"] = toValue(pictureName);
    o["picturePath"] = toValue(picturePath);
    o["uploadedBy"] = toValue(uploadedBy);
    o["uploadDate"] = dateValue(uploadDate);
    return o;
}

Inspection Inspection::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("inspection"));
    Inspection i;
    i.inspectionType = optText(o, "inspectionType");
    i.comment = optText(o, "comment");
    i.inspectedBy = optText(o, "inspectedBy");
    i.inspectionDate = date(o, "inspectionDate");
    if (optObject(o, "inspectionPicture"))
        i.inspectionPicture = Picture::fromJson(o.at("inspectionPicture"));
    i.physicalCondition = optBool(o, "physicalCondition");
    i.numeriorAndExterior = any(o, "numeriorAndExterior");
    i.dirt = any(o, "dirt");
    i.odor = any(o, "odor");
    i.oil = any(o, "oil");
    i.insectOrRodent = any(o, "insectOrRodent");
    i.dampness = any(o, "dampness");
    i.light = any(o, "light");
    i.generalCondition = any(o, "generalCondition");
    i.bulkHeadInstalled = any(o, "bulkHeadInstalled");
    return i;
}

boost::json::object Inspection::toJson() const
{
    boost::json::object o;
    o.reserve(15);
    o["inspectionType"] = toValue(inspectionType);
    o["comment"] = toValue(comment);
    o["inspectedBy"] = toValue(inspectedBy);
    o["inspectionDate"] = dateValue(inspectionDate);
    o["inspectionPicture"] = records::optRecordValue(inspectionPicture);
    o["physicalCondition"] = toValue(physicalCondition);
    o["numeriorAndExterior"] = numeriorAndExterior;
    o["dirt"] = dirt;
    o["odor"] = odor;
    o["oil"] = oil;
    o["insectOrRodent"] = insectOrRodent;
    o["dampness"] = dampness;
    o["light"] = light;
    o["generalCondition"] = generalCondition;
    o["bulkHeadInstalled"] = bulkHeadInstalled;
    return o;
}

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
    c.cbm = any(o, "cbm");
    c.cargoAmount = real(o, "cargoAmount");
    c.grossWeight = any(o, "grossWeight");
    c.cargoWeight = real(o, "cargoWeight");
    c.weightUnit = optText(o, "weightUnit");
    c.packageWeight = real(o, "packageWeight");
    c.cargoId = optText(o, "cargoId");
    return c;
}

boost::json::object Cargo::toJson() const
{
    boost::json::object o;
    o.reserve(14);
    o["cargoType"] = toValue(cargoType);
    o["commodityType"] = toValue(commodityType);
    o["commodity"] = toValue(commodity);
    o["grade"] = toValue(grade);
    o["lotNumber"] = toValue(lotNumber);
    o["customerName"] = toValue(customerName);
    o["commoditySpecification"] = toValue(commoditySpecification);
    o["cbm"] = cbm;
    o["cargoAmount"] = realValue(cargoAmount);
    o["grossWeight"] = grossWeight;
    o["cargoWeight"] = realValue(cargoWeight);
    o["weightUnit"] = toValue(weightUnit);
    o["packageWeight"] = realValue(packageWeight);
    o["cargoId"] = toValue(cargoId);
    return o;
}

} // namespace inbound_task_list

TransloadBookingTaskListNested TransloadBookingTaskListNested::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("transloadBooking"));
    TransloadBookingTaskListNested b;
    b.transloadOrderId = optText(o, "transloadOrderId");
    b.transloadOrderNumber = optText(o, "transloadOrderNumber");
    b.bookingId = optText(o, "bookingId");
    b.bookingNumber = optText(o, "bookingNumber");
    b.bookingLine = optText(o, "bookingLine");
    b.customer = optText(o, "customer");
    b.customerReference = optText(o, "customerReference");
    b.priority = optText(o, "priority");
    b.shipper = optText(o, "shipper");
    b.transloadServiceList = textList(o, "transloadServiceList");
    b.commodityList = textList(o, "commodityList");
    b.containerSizeList = textList(o, "containerSizeList");
    b.containerSizes = optText(o, "containerSizes");
    b.commodities = optText(o, "commodities");
    b.transloadServices = optText(o, "transloadServices");
    b.vesselName = optText(o, "vesselName");
    b.voyageNumber = optText(o, "voyageNumber");
    b.terminalCode = optText(o, "terminalCode");
    b.assignmentType = optText(o, "assignmentType");
    b.documentCutOffDate = date(o, "documentCutOffDate");
    b.latestReceivingDate = date(o, "latestReceivingDate");
    b.totalEmpty = optNumber(o, "totalEmpty");
    b.totalOutbound = optNumber(o, "totalOutbound");
    b.totalOutstanding = optNumber(o, "totalOutstanding");
    b.totalLoaded = optNumber(o, "totalLoaded");
    b.isLabelRequired = optBool(o, "isLabelRequired");
    b.isTaggingRequired = optBool(o, "isTaggingRequired");
    b.requiredPictures = anyList(o, "requiredPictures");
    b.requiredInspections = anyList(o, "requiredInspections");
    return b;
}

boost::json::object TransloadBookingTaskListNested::toJson() const
{
    boost::json::object o;
    o.reserve(29);
    o["transloadOrderId"] = toValue(transloadOrderId);
    o["transloadOrderNumber"] = toValue(transloadOrderNumber);
    o["bookingId"] = toValue(bookingId);
    o["bookingNumber"] = toValue(bookingNumber);
    o["bookingLine"] = toValue(bookingLine);
    o["customer"] = toValue(customer);
    o["customerReference"] = toValue(customerReference);
    o["priority"] = toValue(priority);
    o["shipper"] = toValue(shipper);
    o["transloadServiceList"] = textListValue(transloadServiceList);
    o["commodityList"] = textListValue(commodityList);
    o["containerSizeList"] = textListValue(containerSizeList);
    o["containerSizes"] = toValue(containerSizes);
    o["commodities"] = toValue(commodities);
    o["transloadServices"] = toValue(transloadServices);
    o["vesselName"] = toValue(vesselName);
    o["voyageNumber"] = toValue(voyageNumber);
    o["terminalCode"] = toValue(terminalCode);
    o["assignmentType"] = toValue(assignmentType);
    o["documentCutOffDate"] = dateValue(documentCutOffDate);
    o["latestReceivingDate"] = dateValue(latestReceivingDate);
    o["totalEmpty"] = toValue(totalEmpty);
    o["totalOutbound"] = toValue(totalOutbound);
    o["totalOutstanding"] = toValue(totalOutstanding);
    o["totalLoaded"] = toValue(totalLoaded);
    o["isLabelRequired"] = toValue(isLabelRequired);
    o["isTaggingRequired"] = toValue(isTaggingRequired);
    o["requiredPictures"] = requiredPictures;
    o["requiredInspections"] = requiredInspections;
    return o;
}

InboundDatum InboundDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("row"));
    InboundDatum d;
    d.id = optText(o, "id");
    d.equipmentNumber = optText(o, "equipmentNumber");
    d.equipmentStatus = optText(o, "equipmentStatus");
    d.equipmentType = optText(o, "equipmentType");
    d.equipmentSize = optText(o, "equipmentSize");
    d.customer = optText(o, "customer");
    d.inGateDate = any(o, "inGateDate");
    d.scheduleDate = date(o, "scheduleDate");
    d.callDate = date(o, "callDate");
    d.releaseDate = date(o, "releaseDate");
    d.tracingStatus = optText(o, "tracingStatus");
    d.currentLocation = optText(o, "currentLocation");
    d.workFlow = optText(o, "workFlow");
    d.cargo = list<inbound_task_list::Cargo>(o, "cargo", &inbound_task_list::Cargo::fromJson);
    d.transloadBookings =
        list<TransloadBookingTaskListNested>(o, "transloadBookings", &TransloadBookingTaskListNested::fromJson);
    d.balance = real(o, "balance");
    d.billedAmount = number(o, "billedAmount").toDouble();
    d.commodityType = optText(o, "commodityType");
    d.transloadServiceList = anyList(o, "transloadServiceList");
    d.transloadService = optText(o, "transloadService");
    d.age = optText(o, "age");
    d.pictures = list<inbound_task_list::Picture>(o, "pictures", &inbound_task_list::Picture::fromJson);
    d.takenPictures = textList(o, "takenPictures");
    d.requiredPictures = anyList(o, "requiredPictures");
    d.inspections = list<inbound_task_list::Inspection>(o, "inspections", &inbound_task_list::Inspection::fromJson);
    d.pendingPictures = anyList(o, "pendingPictures");
    d.requiredInspections = textList(o, "requiredInspections");
    d.pendingInspections = anyList(o, "pendingInspections");
    return d;
}

boost::json::object InboundDatum::toJson() const
{
    boost::json::object o;
    o.reserve(28);
    o["id"] = toValue(id);
    o["equipmentNumber"] = toValue(equipmentNumber);
    o["equipmentStatus"] = toValue(equipmentStatus);
    o["equipmentType"] = toValue(equipmentType);
    o["equipmentSize"] = toValue(equipmentSize);
    o["customer"] = toValue(customer);
    o["inGateDate"] = inGateDate;
    o["scheduleDate"] = dateValue(scheduleDate);
    o["callDate"] = dateValue(callDate);
    o["releaseDate"] = dateValue(releaseDate);
    o["tracingStatus"] = toValue(tracingStatus);
    o["currentLocation"] = toValue(currentLocation);
    o["workFlow"] = toValue(workFlow);
    o["cargo"] = records::recordListValue(cargo);
    o["transloadBookings"] = records::recordListValue(transloadBookings);
    o["balance"] = realValue(balance);
    o["billedAmount"] = realValue(billedAmount);
    o["commodityType"] = toValue(commodityType);
    o["transloadServiceList"] = transloadServiceList;
    o["transloadService"] = toValue(transloadService);
    o["age"] = toValue(age);
    o["pictures"] = records::recordListValue(pictures);
    o["takenPictures"] = textListValue(takenPictures);
    o["requiredPictures"] = requiredPictures;
    o["inspections"] = records::recordListValue(inspections);
    o["pendingPictures"] = pendingPictures;
    o["requiredInspections"] = textListValue(requiredInspections);
    o["pendingInspections"] = pendingInspections;
    return o;
}

InboundDatum InboundDatum::withReleaseDate(const QDateTime &releaseTime) const
{
    boost::json::object o = toJson();
    o["releaseDate"] = toValue(DateTimeUtils::toUtcString(releaseTime));
    return fromJson(o);
}

YARD_LIST_REPLY_JSON(InboundTaskModel)

} // namespace yard
