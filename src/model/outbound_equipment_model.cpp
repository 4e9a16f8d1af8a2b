/*
 * Defines the JSON reading and writing of outbound equipment records and of the list reply that
 * carries them, both through macros, with one table naming the record's fields.
 */
#include "model/outbound_equipment_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

using records::field;
using D = OutboundEquipementDatum;

// Each entry pairs a JSON key with its member, so a member can be renamed without changing the
// JSON, while a changed key text does change it.
constexpr auto kOutboundFields = records::table(
    field("equipmentId", &D::equipmentId),
    field("bookingId", &D::bookingId),
    field("equipmentNumber", &D::equipmentNumber),
    field("shippingLine", &D::shippingLine),
    field("lastLocation", &D::lastLocation),
    field("sealNumber", &D::sealNumber),
    field("maxWeight", &D::maxWeight),
    field("equipmentSize", &D::equipmentSize),
    field("tareWeight", &D::tareWeight),
    field("scaledTare", &D::scaledTare),
    field("loadedAmount", &D::loadedAmount),
    field("netWeight", &D::netWeight),
    field("equipmentStatus", &D::equipmentStatus),
    field("pictures", &D::pictures),
    field("takenPictures", &D::takenPictures),
    field("actionsRequired", &D::actionsRequired));

} // namespace

YARD_RECORD_JSON(OutboundEquipementDatum, "data", kOutboundFields)

YARD_LIST_REPLY_JSON(OutboundEquipementModel)

} // namespace yard
