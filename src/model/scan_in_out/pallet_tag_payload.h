#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace yard {

struct ScanReading;

// The cars of a pallet: the first car's number, lot and bags, and the
// second car's (empty for a pallet of one car). The print preview's inputs,
// the tag it prints and the payload of the tag's code hold the same.
struct PalletCars
{
    QString carNumber;
    QString batchNumber;
    QString bagsNumber;
    QString carNumber2;
    QString batchNumber2;
    QString bagsNumber2;
};

// The ids a pallet's tag carries, as its code holds them.
struct PalletIds
{
    QString transloadOrderId;
    QString loadingInstructionId;
    QString palletInstructionId;
    QString bookingId;
    QString cargoId;
    QString inboundEquipmentId1;
    QString inboundEquipmentId2;
};

// The text in the QR code of a pallet tag: 17 comma-separated fields, no
// header, no quoting, no terminator. The print side writes it with
// toQrDataString(); the Scan In/Out section reads it back with readScanned().
//
//  1 palletNumber          whole number (at most nine digits, as all counts)
//  2 totalBags             whole number (car 1's bags + car 2's bags)
//  3 carNumber             car 1
//  4 batchNumber           car 1's lot
//  5 bagsNumber            car 1's bags, whole number
//  6 carNumber2            car 2, empty for a one-car pallet
//  7 batchNumber2          car 2's lot
//  8 bagsNumber2           car 2's bags (whole number when car 2 is set)
//  9 transloadOrderId      id, required
// 10 loadingInstructionId  id, required
// 11 palletInstructionId   id
// 12 bookingId             id
// 13 bookingNumber         booking number, or "into_storage+" + storage number
// 14 cargoId               id
// 15 inboundEquipmentId1   id, required; "00000000" for a pallet from storage
// 16 inboundEquipmentId2   id, required when car 2 is set
// 17 isIncompletePallet    "true" / "false"
//
// The cars (fields 3 to 8) are its PalletCars, the ids (9 to 12 and 14 to
// 16) its PalletIds.
struct ScanData : PalletCars, PalletIds
{
    static constexpr int FieldCount = 17;

    QString palletNumber;
    QString totalBags;
    QString bookingNumber;
    bool isIncompletePallet = false;

    // The warning for a scan that does not hold exactly 17 fields.
    static QString incompleteScanText();

    // The payload text. Line breaks are removed, each value is trimmed, and a
    // comma inside a value becomes a blank so that the text always has 17
    // fields.
    QString toQrDataString() const;

    // Reads a scanned text strictly: line breaks removed and the text trimmed,
    // exactly 17 fields, every count a whole number of at most nine digits
    // (kept without leading zeros, so "07" and "7" are one pallet), every id
    // made of letters, digits, "-" and "_", and no control or other invisible
    // character in the free texts. On failure `error` is the warning for the
    // operator (naming the field as the print preview does) and `data` is
    // empty.
    static ScanReading readScanned(const QString &text);

    // The boolean rule of field 17: "true" or "1", any case, around blanks.
    static bool parseBool(const QString &text);

    // Whether car 2 is set (a non-blank car 2 number).
    bool hasSecondCar() const { return !carNumber2.trimmed().isEmpty(); }
    // Whether the pallet belongs to a loading instruction that goes into storage.
    bool isIntoStorage() const { return bookingNumber.contains(QLatin1String("into_storage")); }
    // The storage number of such a pallet: the part of field 13 after its last "+".
    QString storageNumber() const;

    // The texts of one row of the scanned-pallets grid.
    QString displaySourceUnits() const;
    QString displayLotNumbers() const;
    QString displayBagNumbers() const;
    std::array<QString, 5> toDisplayData() const;

    QString toString() const;

    // Two records name the same pallet when their pallet numbers are equal.
    friend bool operator==(const ScanData &a, const ScanData &b) { return a.palletNumber == b.palletNumber; }
};

// What readScanned() gives: the record, or the warning for the operator.
struct ScanReading
{
    std::optional<ScanData> data;
    QString error;
    // The field and what is wrong with it ("Number of Bags is not a whole
    // number"), when a field is to blame; the print side words it its own way.
    QString problem;
};

} // namespace yard
