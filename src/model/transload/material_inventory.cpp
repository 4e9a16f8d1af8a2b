/*
 * Converts a yard's material inventory to and from JSON: the reply, its items, and each item's
 * picture, notes and movements. The nested records have their own tables, which the item's table
 * relies on through their fromJson and toJson.
 */
#include "model/transload/material_inventory.h"

#include "model/record_fields.h"

namespace yard {

namespace material_inventory {

namespace {

constexpr auto kPictureFields = YARD_FIELDS(Picture, pictureName, picturePath, uploadedBy, uploadDate);

constexpr auto kNotesListFields = YARD_FIELDS(NotesList, note, createdBy, createdAt);

// The plain fields come first and weightCapacity is appended last, because it needs its own reader
// and writer to turn an absent number into a default.
constexpr auto kDatumFields = records::table(
    YARD_FIELDS(Datum, id, item, type, itemId, sku, owner, yardLocation, locationType, locationCode,
        beginningAmount, remainingAmount, availableAmount, height, width, length, weight, weightUnit, sizeUnit,
        supplier, packagingMaterial, packagingColor, printedText, picture, reservedItems, transactions, notesList,
        createdDate, createdBy, lastModifiedBy, lastModifiedDate),
    // A real number, 0 when absent.
    records::custom(
        "weightCapacity", &Datum::weightCapacity,
        [](const boost::json::object &o, std::string_view key) {
            const auto capacity = json::optNumber(o, key);
            // A sent 1200 becomes 1200.0, and no number becomes 0.0. The writer then puts out a
            // real 0, so an absent capacity does not survive a round trip as absent.
            return capacity ? capacity->toDouble() : 0.0;
        },
        [](double capacity) { return boost::json::value(capacity); }));

} // namespace

YARD_RECORD_JSON(Picture, "picture", kPictureFields)
YARD_RECORD_JSON(NotesList, "notesList", kNotesListFields)

namespace {

constexpr auto kTransactionFields = YARD_FIELDS(Transaction, transactionType, transactionDate, palletAmount, amount,
    totalNetWeight, equipmentId, equipmentType, equipmentNumber, transloadTransactionId, transloadOrderId,
    orderNumber, customer, bookingId, bookingNumber, writeOffReason, createdBy, createdDate);

} // namespace

YARD_RECORD_JSON(Transaction, "transactions", kTransactionFields)

YARD_RECORD_JSON(Datum, "data", kDatumFields)

} // namespace material_inventory

// Placed outside material_inventory because the reply struct belongs to yard itself.
YARD_LIST_REPLY_JSON(MaterialInventory)

} // namespace yard
