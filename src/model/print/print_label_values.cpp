/*
 * Works out what pallet tags and customisable labels print from the values set on them. scanData()
 * builds the QR payload of one page, while the label methods resolve each switch to its default,
 * and fields() and hasFooter() decide from those what appears.
 */
#include "model/print/print_label_values.h"

namespace yard {

ScanData PalletTagValues::scanData(int palletNumber) const
{
    ScanData data;
    // These two assignments copy just the base parts, the car block and the ids, which both types
    // inherit.
    static_cast<PalletCars &>(data) = *this;
    static_cast<PalletIds &>(data) = *this;
    data.palletNumber = QString::number(palletNumber);
    // Bag counts of "20" and "15" give "35"; an empty second count adds 0.
    data.totalBags = QString::number(bagCountOf(bagsNumber) + bagCountOf(bagsNumber2));
    // ScanData::storageNumber() takes the text after the last plus, so the separator has to stay.
    data.bookingNumber = isIntoStorage ? QStringLiteral("into_storage+") + storageNumber : bookingNumber;
    data.isIncompletePallet = !carNumber2.trimmed().isEmpty() && useIncompletePallet;
    return data;
}

QString getGrades(const std::optional<QString> &cargoGrade)
{
    if (!cargoGrade || cargoGrade->isEmpty())
        return QStringLiteral("--");
    return *cargoGrade;
}

int bagCountOf(const QString &text)
{
    // toInt() also fails on a number too large for an int, which then counts as 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool CustomLabelValues::showCustomerName() const
{
    return !label || label->showCustomerName.value_or(true);
}

bool CustomLabelValues::showTransloadedBy() const
{
    return !label || label->showTransloadedBy.value_or(true);
}

bool CustomLabelValues::showMadeInCanada() const
{
    // Unlike the other switches this one is off by default, so it needs a label that turns it on.
    return label && label->showMadeInCanada.value_or(false);
}

QString CustomLabelValues::freeText() const
{
    return label ? label->other.value_or(QString()).trimmed() : QString();
}

std::vector<CustomLabelValues::Field> CustomLabelValues::fields() const
{
    // Takes a pointer to the switch, so one rule serves all five fields: hidden only by an
    // explicit false.
    auto shown = [this](std::optional<bool> CustomizableLabel::*flag) {
        return !label || ((*label).*flag).value_or(true);
    };
    std::vector<Field> out;
    if (shown(&CustomizableLabel::showInboundEquipmentNumber))
        out.push_back({QStringLiteral("EQ Number"), equipmentNumber});
    if (shown(&CustomizableLabel::showLotNumber))
        out.push_back({QStringLiteral("Batch"), batch});
    if (shown(&CustomizableLabel::showCommodityName))
        out.push_back({QStringLiteral("Commodity"), commodity});
    if (shown(&CustomizableLabel::showCommodityGrade))
        out.push_back({QStringLiteral("Grade"), grade});
    if (shown(&CustomizableLabel::amountRequest))
        out.push_back({QStringLiteral("Amount"), amount});
    return out;
}

bool CustomLabelValues::hasFooter() const
{
    return showTransloadedBy() || showMadeInCanada() || !freeText().isEmpty();
}

} // namespace yard
