/*
 * Keeps the operator's entries for a pallet tag or custom label, judges them, and converts them
 * into the values the documents print. loadData() has to run first, as it fills the defaults from
 * the shared selection. Setters store the text as typed and emit changed(); the error methods work
 * out their messages afresh from that text when asked. Two number readers matter: tagCount() is
 * strict and drives the checks, while wholeOr() is lenient and supplies a fallback when values are
 * built. tagValues() and labelValues() do no checking, so callers should consult previewable() and
 * printCheck() before printing.
 */
#include "controller/print/print_preview_form.h"

#include "config/settings.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "utils/launch.h"

#include <QSet>

#include <algorithm>

namespace yard {

namespace {

// A tag's counts have at most nine digits, and so have its pallet numbers.
constexpr qsizetype kMaxTagDigits = 9;
constexpr qint64 kLastPalletNumber = 999999999;

QString textOf(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// The pointer leads into the argument, so the caller must keep that instruction alive while using
// it.
const Instruction *firstPalletInstruction(const LoadingInstructionDatum &instruction)
{
    if (!instruction.palletInfo || instruction.palletInfo->instructions.empty())
        return nullptr;
    return &instruction.palletInfo->instructions.front();
}

} // namespace

PrintPreviewForm::PrintPreviewForm(Source source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

// Follows the shared selection at the time of the call, not the source's kind, so the answer can
// change during the form's life.
bool PrintPreviewForm::isInbound() const
{
    return LoadingInstructionController::to().selectionType.value()
           == LoadingInstructionController::InsSelectionType::inbound;
}

// Accepts a sign and surrounding spaces: " 12 " gives 12 and "-3" gives -3. Empty text or a number
// too large for int gives the fallback.
int PrintPreviewForm::wholeOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void PrintPreviewForm::loadData()
{
    auto &selection = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = selection.selectedLoadingInstruction.value();

    // The instruction's own lot number wins; the one handed over by the screen fills in when it is
    // missing or empty.
    batchNumber = textOf(instruction.lotNumber);
    if (batchNumber.isEmpty())
        batchNumber = m_source.lotNumber;
    // An inbound row supplies its equipment number in either mode, a storage row its source
    // number. The last branch relies on the row being an InboundDatum, since std::get throws for
    // any other type.
    if (const auto *inbound = std::get_if<InboundDatum>(&m_source.task); inbound && isInbound())
        carNumber = textOf(inbound->equipmentNumber);
    else if (const auto *storage = std::get_if<StorageDatum>(&m_source.task))
        carNumber = textOf(storage->sourceNumber);
    else
        carNumber = textOf(std::get<InboundDatum>(m_source.task).equipmentNumber);

    // Stays "1" when the instruction has no packaging quantity. This text is the total that
    // printCheck() later holds two cars to.
    expectedBags = QStringLiteral("1");
    if (const Instruction *first = firstPalletInstruction(instruction); first && first->packagingQty)
        expectedBags = first->packagingQty->toString();
    bagsNumber = expectedBags;

    // The customisable label's texts.
    commodity = textOf(instruction.commodity);
    // A specific amount prints with its quantity.
    amount = textOf(instruction.amountRequest);
    if (amount == QLatin1String("SPECIFIC AMOUNT") && instruction.amountValue)
        amount += QStringLiteral(" - ") + instruction.amountValue->toString();
    // The selected cargo's grade takes precedence over the instruction's.
    grade = textOf(selection.selectedCargo.value().grade);
    if (grade.isEmpty())
        grade = textOf(instruction.grade);
    customizableLabel.reset();
    if (instruction.additionalService)
        customizableLabel = instruction.additionalService->customizableLabel;
    // The custom label is preselected when the instruction asks for it, and it goes with a single
    // car.
    if (customLabelAvailable()) {
        customLabelChosen = true;
        numberOfCars = 1;
    }
    // Emitted before the candidates are requested, so the defaults can show without waiting for
    // that load.
    Q_EMIT changed();

    launch(InboundTransloadController::to().getAllInboundByLoadingInst(),
           QStringLiteral("second-car candidates of the print preview"));
}

bool PrintPreviewForm::customLabelAvailable() const
{
    return LoadingInstructionController::to().selectedLoadingInstruction.value().asksForCustomLabel();
}

void PrintPreviewForm::setCopies(const QString &text)
{
    copies = text;
    Q_EMIT changed();
}

void PrintPreviewForm::setStartingPalletNumber(const QString &text)
{
    startingPalletNumber = text;
    // The text is kept even when invalid, so the field can show it with its message: "12" is
    // valid, "0" and "1a" are not.
    const std::optional<int> value = tagCount(text);
    startingNumberValid = value && *value > 0;
    Q_EMIT changed();
}

void PrintPreviewForm::setBagsNumber(const QString &text)
{
    bagsNumber = text;
    Q_EMIT changed();
}

void PrintPreviewForm::setBagsNumber2(const QString &text)
{
    bagsNumber2 = text;
    Q_EMIT changed();
}

// Emits nothing itself; the calling setters emit changed() once they are finished.
void PrintPreviewForm::clearSecondCar()
{
    carNumber2.clear();
    batchNumber2.clear();
    bagsNumber2.clear();
    inboundEquipmentId2.clear();
}

void PrintPreviewForm::setCustomLabelChosen(bool on)
{
    customLabelChosen = on;
    // labelValues() carries neither a second car nor a pallet number, so the second car is dropped
    // and the starting number no longer counts as invalid.
    if (on) {
        numberOfCars = 1;
        clearSecondCar();
        startingNumberValid = true;
    }
    Q_EMIT changed();
}

void PrintPreviewForm::setTwoCars(bool on)
{
    numberOfCars = on ? 2 : 1;
    if (!on)
        clearSecondCar();
    // The copies go back to 1 whichever way the choice is switched.
    copies = QStringLiteral("1");
    Q_EMIT changed();
}

void PrintPreviewForm::setUseIncompletePallet(bool on)
{
    useIncompletePallet = on;
    // The second car was picked from the other kind of list, so it cannot stay selected.
    clearSecondCar();
    auto &transload = InboundTransloadController::to();
    if (on) {
        launch(transload.getAllIncompletePallet(), QStringLiteral("incomplete pallets of the print preview"));
    } else {
        // Undoes the reduction chooseCandidate() makes to the first car's bags for an incomplete
        // pallet.
        bagsNumber = expectedBags;
        launch(transload.getAllInboundByLoadingInst(), QStringLiteral("second-car candidates of the print preview"));
    }
    Q_EMIT changed();
}

std::vector<AllInboundDatum> PrintPreviewForm::candidates() const
{
    std::vector<AllInboundDatum> out;
    QSet<QString> seen;
    for (const AllInboundDatum &row : InboundTransloadController::to().inboundEquipment.value().data) {
        // Rows without a number are skipped, which lets chooseCandidate() dereference it
        // unchecked. Of rows sharing a number, the first is kept.
        if (!row.equipmentNumber || seen.contains(*row.equipmentNumber))
            continue;
        seen.insert(*row.equipmentNumber);
        out.push_back(row);
    }
    return out;
}

void PrintPreviewForm::chooseCandidate(const QString &equipmentNumber)
{
    if (equipmentNumber.isEmpty())
        return;
    for (const AllInboundDatum &row : candidates()) {
        if (*row.equipmentNumber != equipmentNumber)
            continue;
        carNumber2 = equipmentNumber;
        // The id comes from a different field in each mode: the equipment id for inbound, the
        // row's own id otherwise.
        inboundEquipmentId2 = textOf(isInbound() ? row.equipmentId : row.id);
        batchNumber2 = textOf(row.lotNumber);
        // The bags already on the pallet count as the second car's, and the first car brings the
        // rest: 40 expected with 15 on the pallet gives 25 and 15. Starting from expectedBags
        // keeps repeated choices from subtracting twice.
        if (useIncompletePallet) {
            const qint64 onPallet = row.assignedAmount.value_or(0);
            bagsNumber2 = QString::number(onPallet);
            bagsNumber = QString::number(wholeOr(expectedBags, 0) - onPallet);
        }
        Q_EMIT changed();
        return;
    }
}

QString PrintPreviewForm::title() const
{
    return customLabelChosen ? QStringLiteral("Print Custom Label") : QStringLiteral("Print Inbound Tag");
}

QString PrintPreviewForm::customer() const
{
    // The generic lambda serves each row type the task can hold, so a new type there needs a
    // customer field as well.
    const std::optional<QString> customer = std::visit([](const auto &row) { return row.customer; }, m_source.task);
    return customer.value_or(QStringLiteral("N/A"));
}

QString PrintPreviewForm::commodityType() const
{
    const std::optional<QString> type = std::visit([](const auto &row) { return row.commodityType; }, m_source.task);
    return type.value_or(QStringLiteral("N/A"));
}

std::optional<int> PrintPreviewForm::tagCount(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    // Compares with ASCII digits, so signs, decimal points and digits of other scripts are
    // refused.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Leading zeros do not count towards the nine digits, but the last digit is always kept:
    // "0000000012" reads as 12 and "000" as 0.
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    if (digits.size() - zeros > kMaxTagDigits)
        return std::nullopt;
    // Cannot fail here: at most 999999999 remains, which fits an int.
    return digits.toInt();
}

QString PrintPreviewForm::copiesError() const
{
    // Letters, signs or a decimal point are not a count at all.
    const QString text = copies.trimmed();
    // Empty text passes this test, since all_of is true for an empty range, and so gets the ">= 1"
    // message below.
    const bool digitsOnly = std::all_of(text.cbegin(), text.cend(),
                                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!digitsOnly)
        return QStringLiteral("Must be a whole number");
    const std::optional<int> n = tagCount(copies);
    return n && *n >= 1 ? QString() : QStringLiteral("Must be >= 1");
}

QString PrintPreviewForm::startingNumberError() const
{
    const std::optional<int> start = tagCount(startingPalletNumber);
    if (!start || *start < 1)
        return QStringLiteral("Must be >= 1");
    // With unreadable copies the range check is skipped, as copiesError() already reports them.
    // Starting at 999999998, two copies end exactly at the limit and three go past it.
    const std::optional<int> pages = tagCount(copies);
    if (pages && qint64(*start) + *pages - 1 > kLastPalletNumber)
        return QStringLiteral("The last pallet number must be <= %1").arg(kLastPalletNumber);
    return QString();
}

QString PrintPreviewForm::bagsNumberError() const
{
    // Tests whether a number was read, not its value, so "0" is accepted.
    return tagCount(bagsNumber) ? QString() : QStringLiteral("Must be a whole number");
}

QString PrintPreviewForm::bagsNumber2Error() const
{
    // An empty count is the print check's to tell.
    if (numberOfCars != 2 || bagsNumber2.isEmpty() || tagCount(bagsNumber2))
        return QString();
    return QStringLiteral("Must be a whole number");
}

QString PrintPreviewForm::tagProblem() const
{
    // Passing these checks also guarantees at least one copy, so the last page index below is not
    // negative.
    if (customLabelChosen || !copiesError().isEmpty() || !startingNumberError().isEmpty()
        || !bagsNumberError().isEmpty() || !bagsNumber2Error().isEmpty() || !printCheck().isEmpty())
        return QString();
    const PalletTagValues values = tagValues();
    // Pages differ only in their pallet number: the first and the last tell.
    for (int page : {0, values.copies - 1}) {
        // Builds the QR text and reads it back with the scanner's own parser, so the tag is judged
        // by what a scan would yield. Five copies test pages 0 and 4; one copy tests page 0 twice.
        const ScanReading read = ScanData::readScanned(values.scanData(values.palletNumberOf(page)).toQrDataString());
        if (!read.data)
            return QStringLiteral("This tag would not scan: ") + (read.problem.isEmpty() ? read.error : read.problem)
                   + QLatin1Char('.');
    }
    return QString();
}

bool PrintPreviewForm::previewable() const
{
    if (customLabelChosen)
        return copiesError().isEmpty();
    // printCheck() is not part of this: tagProblem() is empty while it has a message, so a two-car
    // tag whose bags do not add up can still be previewed.
    return copiesError().isEmpty() && startingNumberError().isEmpty() && bagsNumberError().isEmpty()
           && bagsNumber2Error().isEmpty() && tagProblem().isEmpty();
}

QString PrintPreviewForm::previewProblem() const
{
    if (previewable())
        return QString();
    const QString problem = tagProblem();
    // An empty tagProblem() here means that a field has its own message, so the text points there.
    return problem.isEmpty() ? QStringLiteral("Correct the fields marked in red to see the preview.") : problem;
}

bool PrintPreviewForm::buttonsEnabled() const
{
    return previewable();
}

QString PrintPreviewForm::printCheck() const
{
    if (customLabelChosen || numberOfCars != 2)
        return QString();
    if (bagsNumber2.isEmpty() || carNumber2.isEmpty() || batchNumber2.isEmpty())
        return QStringLiteral("Please fill all fields for the second car.");
    // The expected bags are compared as the text they were given in.
    if (expectedBags != QString::number(wholeOr(bagsNumber, 0) + wholeOr(bagsNumber2, 0)))
        return QStringLiteral("Total bags quantity does not match the expected value.");
    return QString();
}

PalletTagValues PrintPreviewForm::tagValues() const
{
    auto &selection = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = selection.selectedLoadingInstruction.value();
    const CargoAssigned cargo = selection.selectedCargo.value();
    const Bookings booking = selection.selectedBooking.value();

    PalletTagValues v;
    v.customer = customer();
    // The fallbacks keep this callable while a field is invalid; the result is then not what was
    // typed.
    v.copies = wholeOr(copies, 1);
    v.carsPerSheet = numberOfCars;
    // Copies the whole PalletCars base in one assignment, so a field added there is carried along.
    // It would overwrite car fields set earlier. inboundEquipmentId2 belongs to the form itself
    // and is copied separately below.
    static_cast<PalletCars &>(v) = *this;
    v.startingPalletNumber = wholeOr(startingPalletNumber, 1);
    v.grade = getGrades(cargo.grade);
    v.cargoId = textOf(cargo.cargoId);
    v.bookingId = textOf(booking.bookingId);
    v.bookingNumber = textOf(booking.bookingNumber);
    v.loadingInstructionId = textOf(instruction.loadingInstructionId);
    v.transloadOrderId = textOf(instruction.transloadOrderId);
    if (const Instruction *first = firstPalletInstruction(instruction))
        v.palletInstructionId = textOf(first->palletInstructionId);
    // The first car's id is set when kind and row type agree: the row's id for inbound, the
    // equipment id for storage. Otherwise it keeps its default.
    if (m_source.sourceKind == QLatin1String("inbound")) {
        if (const auto *inbound = std::get_if<InboundDatum>(&m_source.task))
            v.inboundEquipmentId1 = textOf(inbound->id);
    } else if (const auto *storage = std::get_if<StorageDatum>(&m_source.task)) {
        v.inboundEquipmentId1 = textOf(storage->equipmentId);
    }
    v.inboundEquipmentId2 = inboundEquipmentId2;
    v.isIntoStorage = m_source.isIntoStorage;
    v.storageNumber = m_source.storageNumber;
    // setTwoCars(false) leaves the incomplete-pallet choice set, so it has to be masked for a
    // single car.
    v.useIncompletePallet = numberOfCars == 2 && useIncompletePallet;
    v.companyWebAddress = Settings::instance().companyWebAddress;
    return v;
}

// Apart from the customer and copies, these are the fields loadData() filled in; a later change of
// the selection does not reach them until it runs again.
CustomLabelValues PrintPreviewForm::labelValues() const
{
    CustomLabelValues v;
    v.customer = customer();
    v.copies = wholeOr(copies, 1);
    v.equipmentNumber = carNumber;
    v.batch = batchNumber;
    v.commodity = commodity;
    v.grade = grade;
    v.amount = amount;
    v.label = customizableLabel;
    return v;
}

} // namespace yard
