/*
 * Holds the material inventory of a yard as a tree: the reply owns its items by value, and each
 * item owns its picture, movements and notes, so copying a reply copies everything below it. Most
 * values are optional to keep absence apart from a real zero or empty text; weightCapacity is the
 * exception. Equality is memberwise throughout the tree.
 */
#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

namespace material_inventory {

// The picture of an inventory item.
struct Picture
{
    std::optional<QString> pictureName;
    std::optional<QString> picturePath;
    std::optional<QString> uploadedBy;
    std::optional<QDateTime> uploadDate;

    static Picture fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // QDateTime compares by moment, so two pictures whose upload dates name the same instant in
    // different zones still count as equal.
    friend bool operator==(const Picture &, const Picture &) = default;
};

// A note written on an inventory item.
struct NotesList
{
    std::optional<QString> note;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdAt;

    static NotesList fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const NotesList &, const NotesList &) = default;
};

// One movement of an inventory item.
struct Transaction
{
    std::optional<QString> transactionType;
    std::optional<QDateTime> transactionDate;
    // Separate from amount below; either can be absent without the other, so neither should be
    // assumed from its neighbour.
    std::optional<JsonNumber> palletAmount;
    std::optional<JsonNumber> amount;
    std::optional<JsonNumber> totalNetWeight;
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentType;
    std::optional<QString> equipmentNumber;
    std::optional<QString> transloadTransactionId;
    std::optional<QString> transloadOrderId;
    std::optional<QString> orderNumber;
    std::optional<QString> customer;
    std::optional<QString> bookingId;
    std::optional<QString> bookingNumber;
    std::optional<QString> writeOffReason;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdDate;

    static Transaction fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Transaction &, const Transaction &) = default;
};

// One bag or pallet material item of a yard's inventory.
struct Datum
{
    std::optional<QString> id;
    std::optional<QString> item;
    std::optional<QString> type;
    std::optional<QString> itemId;
    std::optional<QString> sku;
    std::optional<QString> owner;
    std::optional<QString> yardLocation;
    std::optional<QString> locationType;
    std::optional<QString> locationCode;
    // The three amounts are stored independently, and nothing here checks that they agree with one
    // another or with the transactions.
    std::optional<JsonNumber> beginningAmount;
    std::optional<JsonNumber> remainingAmount;
    std::optional<JsonNumber> availableAmount;
    std::optional<JsonNumber> height;
    std::optional<JsonNumber> width;
    std::optional<JsonNumber> length;
    std::optional<JsonNumber> weight;
    std::optional<QString> weightUnit;
    std::optional<QString> sizeUnit;
    std::optional<QString> supplier;
    std::optional<QString> packagingMaterial;
    std::optional<QString> packagingColor;
    std::optional<QString> printedText;
    // At most one picture, held by value; an empty optional means none, while a present Picture
    // may still have every field empty.
    std::optional<Picture> picture;
    std::vector<boost::json::value> reservedItems; // stored as sent
    std::vector<Transaction> transactions;
    std::vector<NotesList> notesList;
    std::optional<QDateTime> createdDate;
    std::optional<QString> createdBy;
    std::optional<QString> lastModifiedBy;
    std::optional<QDateTime> lastModifiedDate;
    // Has no absent state: 0 stands both for a capacity sent as 0 and for one not sent, so it
    // cannot be used to tell whether a capacity is known.
    double weightCapacity = 0;

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // Covers the nested lists too, in order: the same notes listed differently make two items
    // unequal.
    friend bool operator==(const Datum &, const Datum &) = default;
};

} // namespace material_inventory

// The reply listing the bag or pallet material inventory of a yard.
struct MaterialInventory
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    // Raw JSON rather than the list of strings other list replies use, so check its kind before
    // reading it as an array.
    std::optional<boost::json::value> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<material_inventory::Datum> data;

    static MaterialInventory fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const MaterialInventory &, const MaterialInventory &) = default;
};

} // namespace yard
