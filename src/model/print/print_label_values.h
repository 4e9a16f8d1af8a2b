#pragma once

#include "model/loading_instruction/loading_instruction_model.h"
#include "model/scan_in_out/pallet_tag_payload.h"

#include <QString>

#include <optional>

namespace yard {

// The sheet a tag or label document is laid out on: the 4 x 8 inch tag sheet
// (288 x 576 pt, no margin) or A4 (595.28 x 841.89 pt). The paper the print
// dialog proposes never changes it.
enum class PrintSheet { Tag, A4 };

// What a standard pallet tag prints: one page per copy, the car block of one
// or two cars (its PalletCars), and a QR code with the pallet-tag payload of
// its page (with its PalletIds).
struct PalletTagValues : PalletCars, PalletIds
{
    QString customer;      // "N/A" when the row has none
    int copies = 1;        // pages; below 1 gives a document without pages
    int carsPerSheet = 1;  // 1 or 2
    int startingPalletNumber = 1;
    QString grade;         // "--" when the selected cargo has none
    QString bookingNumber;
    bool isIntoStorage = false;
    QString storageNumber;
    bool useIncompletePallet = false;
    QString companyWebAddress; // printed under the operating company's logo

    // The pallet number of page `index` (0-based).
    int palletNumberOf(int index) const { return startingPalletNumber + index; }
    // The QR payload of the page with this pallet number.
    ScanData scanData(int palletNumber) const;
};

// The grade printed on a standard tag: the selected cargo's grade, "--" when
// it is missing or empty.
QString getGrades(const std::optional<QString> &cargoGrade);

// A bag count as the tag adds it up: the whole number the text holds, 0 when
// it holds none.
int bagCountOf(const QString &text);

// What a customisable label prints: identical pages, a header, a grid of up
// to five fields and a footer, as the label's switches say.
struct CustomLabelValues
{
    QString customer;
    int copies = 1; // pages; at least one is printed
    QString equipmentNumber, batch, commodity, grade, amount;
    std::optional<CustomizableLabel> label;

    // The switches with their defaults for an absent value (and for an
    // absent label).
    bool showCustomerName() const;
    bool showTransloadedBy() const;
    bool showMadeInCanada() const;
    QString freeText() const; // trimmed
    // The captions and values of the fields shown, in order.
    struct Field
    {
        QString caption;
        QString value;
    };
    std::vector<Field> fields() const;
    // Whether the footer band is drawn.
    bool hasFooter() const;
    int pageCount() const { return copies < 1 ? 1 : copies; }
};

} // namespace yard
