/*
 * Converts the equipment list reply and its entries from and to JSON. One table pairs each key
 * with a member of the entry record and serves the entry's conversion, while the list-reply macro
 * covers the envelope around the entries.
 */
#include "model/equipement_model.h"

#include "model/record_fields.h"

namespace yard {

namespace {

using records::field;
using D = EquipmenetDatum;

// Key and member are given separately, so a member can be renamed while the key stays as it is.
// The compiler checks the member pointer but not the key text, so a misspelt key still builds. A
// new member needs an entry here to take part in the conversion.
constexpr auto kEquipmentFields = records::table(
    field("id", &D::id),
    field("equipmentNumber", &D::equipmentNumber),
    field("inGateDate", &D::inGateDate),
    field("outGateDate", &D::outGateDate),
    field("etaDate", &D::etaDate),
    field("callDate", &D::callDate),
    field("availableDate", &D::availableDate),
    field("releaseDate", &D::releaseDate),
    field("lastLocation", &D::lastLocation),
    field("equipmentType", &D::equipmentType),
    field("referenceNumber", &D::referenceNumber),
    field("equipmentStatus", &D::equipmentStatus),
    field("equipmentSize", &D::equipmentSize),
    field("shippingLine", &D::shippingLine),
    field("cargo", &D::cargo),
    field("netWeight", &D::netWeight),
    field("maxWeight", &D::maxWeight),
    field("tareWeight", &D::tareWeight),
    field("isIngated", &D::isIngated),
    field("billedAmount", &D::billedAmount),
    field("sealNumber", &D::sealNumber),
    field("freeTime", &D::freeTime),
    field("carrierOut", &D::carrierOut),
    field("carrierIn", &D::carrierIn),
    field("terminalOut", &D::terminalOut),
    field("terminalIn", &D::terminalIn),
    field("pictures", &D::pictures),
    field("takenPictures", &D::takenPictures),
    field("inspections", &D::inspections),
    field("status", &D::status),
    field("age", &D::age),
    field("scaledTare", &D::scaledTare));

} // namespace

YARD_RECORD_JSON(EquipmenetDatum, "data", kEquipmentFields)

YARD_LIST_REPLY_JSON(EquipementModel)

} // namespace yard
