/*
 * Maps the material inventory reply and its records to and from JSON. One constexpr table per
 * record pairs the JSON keys with the members that hold them, and the macro lines below the tables
 * build the conversions from them. The tables are compile-time constants and hold no data of a
 * reply, so a new key needs an entry here as well as a member in the struct.
 */
#include "model/material_inventory.h"

#include "model/record_fields.h"

namespace yard {

namespace material_inventory {

namespace {

using records::field;

// Key and member are given separately in these tables, so renaming a member leaves the JSON key as
// it was.
constexpr auto kPictureFields = records::table(
    field("pictureName", &Picture::pictureName),
    field("picturePath", &Picture::picturePath),
    field("uploadedBy", &Picture::uploadedBy),
    field("uploadDate", &Picture::uploadDate));

constexpr auto kNotesListFields = records::table(
    field("note", &NotesList::note),
    field("createdBy", &NotesList::createdBy),
    field("createdAt", &NotesList::createdAt));

// The entries for pictures, notes and transactions need only a pointer to the member, which is why
// this table can stand before the one for Transaction.
constexpr auto kDatumFields = records::table(
    field("id", &Datum::id),
    field("item", &Datum::item),
    field("type", &Datum::type),
    field("itemId", &Datum::itemId),
    field("sku", &Datum::sku),
    field("owner", &Datum::owner),
    field("yardLocation", &Datum::yardLocation),
    field("locationType", &Datum::locationType),
    field("locationCode", &Datum::locationCode),
    field("beginningAmount", &Datum::beginningAmount),
    field("remainingAmount", &Datum::remainingAmount),
    field("availableAmount", &Datum::availableAmount),
    field("height", &Datum::height),
    field("width", &Datum::width),
    field("length", &Datum::length),
    field("weight", &Datum::weight),
    field("weightUnit", &Datum::weightUnit),
    field("sizeUnit", &Datum::sizeUnit),
    field("supplier", &Datum::supplier),
    field("packagingMaterial", &Datum::packagingMaterial),
    field("packagingColor", &Datum::packagingColor),
    field("printedText", &Datum::printedText),
    field("picture", &Datum::picture),
    field("reservedItems", &Datum::reservedItems),
    field("transactions", &Datum::transactions),
    field("notesList", &Datum::notesList),
    field("createdDate", &Datum::createdDate),
    field("createdBy", &Datum::createdBy),
    field("lastModifiedBy", &Datum::lastModifiedBy),
    field("lastModifiedDate", &Datum::lastModifiedDate),
    // A real number, 0 when absent.
    records::custom(
        "weightCapacity", &Datum::weightCapacity,
        [](const boost::json::object &o, std::string_view key) {
            const auto capacity = json::optNumber(o, key);
            // The member is a plain double and cannot say "absent". A missing key becomes 0.0 and
            // is written back as 0.0, not null, so a round trip makes absent and zero look alike.
            // A sent 1500 is held as 1500.0 and written as a JSON double, so a whole number does
            // not keep its kind.
            return capacity ? capacity->toDouble() : 0.0;
        },
        [](double capacity) { return boost::json::value(capacity); }));

} // namespace

YARD_RECORD_JSON(Picture, "picture", kPictureFields)
YARD_RECORD_JSON(NotesList, "notesList", kNotesListFields)

namespace {

constexpr auto kTransactionFields = records::table(
    records::field("transactionType", &Transaction::transactionType),
    records::field("transactionDate", &Transaction::transactionDate),
    records::field("palletAmount", &Transaction::palletAmount),
    records::field("amount", &Transaction::amount),
    records::field("totalNetWeight", &Transaction::totalNetWeight),
    records::field("equipmentId", &Transaction::equipmentId),
    records::field("equipmentType", &Transaction::equipmentType),
    records::field("equipmentNumber", &Transaction::equipmentNumber),
    records::field("transloadTransactionId", &Transaction::transloadTransactionId),
    records::field("transloadOrderId", &Transaction::transloadOrderId),
    records::field("orderNumber", &Transaction::orderNumber),
    records::field("customer", &Transaction::customer),
    records::field("bookingId", &Transaction::bookingId),
    records::field("bookingNumber", &Transaction::bookingNumber),
    records::field("writeOffReason", &Transaction::writeOffReason),
    records::field("createdBy", &Transaction::createdBy),
    records::field("createdDate", &Transaction::createdDate));

} // namespace

YARD_RECORD_JSON(Transaction, "transactions", kTransactionFields)

YARD_RECORD_JSON(Datum, "data", kDatumFields)

} // namespace material_inventory

// Stands outside the nested namespace because the reply type belongs to yard itself, while its
// rows belong to material_inventory.
YARD_LIST_REPLY_JSON(MaterialInventory)

} // namespace yard
