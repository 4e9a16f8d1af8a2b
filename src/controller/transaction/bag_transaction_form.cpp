// The bag and big-bag transaction screen's state: the totals that follow the
// count, the picture slots that follow the switches, the pallet
// instructions, and the save.

#include "controller/transaction/transaction_form.h"

#include "net/notices.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/transaction/transaction_inputs.h"
#include "model/transaction/add_transaction_model.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "utils/seal_numbers.h"

#include <QPointer>
#include <QtNumeric>

#include <cmath>

namespace yard {

using transaction::Selections;

namespace {

// A slot is identified by this exact text: hasSlot and removeSlots compare it letter for letter
// with a picture's type, so a slot added under another spelling would be neither found nor
// removed.
constexpr auto kPartialOutbound = "PARTIAL OUTBOUND EQUIPMENT";
constexpr auto kPackagingAfterLoad = "PACKAGING AFTER LOAD";
constexpr auto kSealedDoor = "SEALED DOOR";
constexpr auto kLoadedOutbound = "LOADED OUTBOUND EQUIPMENT";
constexpr auto kSealNumber = "SEAL NUMBER";
constexpr auto kScaleTicket = "SCALE TICKET";

// Pounds to kilograms, as the yard's books count them.
constexpr double kPoundInKg = 0.4535924;

// The new slot starts without a picture; save passes over such slots when it uploads the
// transaction pictures.
PictureModel slot(const char *type)
{
    return PictureModel{QString::fromLatin1(type), std::nullopt};
}

bool hasSlot(const QList<PictureModel> &slots, const char *type)
{
    return std::any_of(slots.begin(), slots.end(),
                       [type](const PictureModel &s) { return s.pictureType == QLatin1String(type); });
}

// The slot goes as a whole, with whatever picture it held. Adding the type again later gives an
// empty slot.
void removeSlots(QList<PictureModel> &slots, std::initializer_list<const char *> types)
{
    slots.removeIf([&types](const PictureModel &s) {
        return std::any_of(types.begin(), types.end(), [&s](const char *type) { return s.pictureType == QLatin1String(type); });
    });
}

// A real number's plain text: "2721.0", "453.59".
QString plainText(double value)
{
    return JsonNumber::real(value).toString();
}

// Units already loaded, as a count reads: "12", also when the server wrote
// 12.0; a fraction stays as it came.
QString unitsText(const std::optional<JsonNumber> &units)
{
    if (!units)
        return QStringLiteral("0");
    const double value = units->toDouble();
    // Infinity equals its own truncation, so finiteness is tested first, and toInt must succeed
    // because a huge whole value may not fit an integer. So 12.0 gives "12", while 12.5 falls
    // through to its own text.
    if (!units->isWhole() && std::isfinite(value) && value == std::trunc(value) && units->toInt())
        return QString::number(*units->toInt());
    return units->toString();
}

bool isScaleCommodity(const LoadingInstructionDatum &instruction)
{
    // A missing commodity becomes an empty text and matches none of the names.
    const QString commodity = instruction.commodityType.value_or(QString()).toLower();
    return commodity == QLatin1String("agri") || commodity == QLatin1String("clay")
        || commodity == QLatin1String("gold") || commodity == QLatin1String("copper");
}

// The inventory lines of the filled amount fields, one per record.
QList<InventoryDatum> inventoryRows(const QStringList &amounts, const MaterialInventory &inventory)
{
    QList<InventoryDatum> rows;
    // Amount i belongs to record i. The two lists can differ in length, so the shorter one bounds
    // the loop and surplus entries on either side are ignored.
    const int n = std::min(int(amounts.size()), int(inventory.data.size()));
    for (int i = 0; i < n; ++i) {
        // A blank field means nothing is taken from that record. The result can thus be shorter
        // than the inventory, and each row carries its record's id instead of relying on its
        // position.
        if (amounts.at(i).isEmpty())
            continue;
        const material_inventory::Datum &record = inventory.data.at(std::size_t(i));
        InventoryDatum row;
        row.materialInventoryId = record.id;
        row.type = record.type;
        row.name = record.item;
        row.yardLocation = record.yardLocation;
        row.locationType = record.locationType;
        row.locationCode = record.locationCode;
        // The fallback to 0 is not reached from preparePayload, since checkInventoryAmounts has by
        // then refused a filled amount that is no whole number.
        row.amount = transaction::wholeNumber(amounts.at(i)).value_or(0);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every filled amount of an inventory section is a whole number; the popup
// names the section and the row otherwise.
bool checkInventoryAmounts(const QStringList &amounts, const MaterialInventory &inventory, const QString &section)
{
    // The pairing is the same as in inventoryRows, so the fields checked here are exactly those
    // that can become rows. The two bounds must stay alike.
    const int n = std::min(int(amounts.size()), int(inventory.data.size()));
    for (int i = 0; i < n; ++i) {
        if (!amounts.at(i).isEmpty() && !transaction::wholeNumber(amounts.at(i))) {
            notices::error(transaction::wholeNumberNeeded(section + QStringLiteral(", row ") + QString::number(i + 1)));
            return false;
        }
    }
    return true;
}

} // namespace

// Sets up the state in a fixed order: the slot lists first, because the scale-ticket check edits
// them, then the totals from the current selections, then the watchers that keep both up to date.
BagTransactionForm::BagTransactionForm(QString equipmentId, QObject *parent)
    : TransactionFormBase(std::move(equipmentId), parent)
{
    transactionPictures = QList<PictureModel>{slot(kPartialOutbound), slot(kPackagingAfterLoad)};
    loadedPictures = QList<PictureModel>{slot(kSealedDoor), slot(kLoadedOutbound), slot(kSealNumber)};

    loadData();
    connect(&countController, &TextController::textChanged, this, &BagTransactionForm::onCountChanged);
    scaleTicketWeightNeededCheck();
    // The returned handle is kept in a member because the notifier stops working once its handle
    // is destroyed. The guard inside keeps a later change of the loaded switch from refilling the
    // lists that are emptied below for a move into storage.
    m_loadedWatch = loaded.addNotifier([this] {
        if (Selections::current().notIntoStorage())
            scaleTicketWeightNeededCheck();
    });
    // This comes after the scale-ticket check on purpose: with the loaded switch off, that check
    // would put the partial-outbound slot back into an emptied list.
    if (isIntoWarehouse() || Selections::current().intoStorage()) {
        transactionPictures = QList<PictureModel>();
        loadedPictures = QList<PictureModel>();
    }
    connect(&InboundTransloadController::to().inboundEquipment, &LoadState::changed, this,
            &BagTransactionForm::dropMissingSecondSource);
}

// Derives the totals and switches from the current selections as if nothing had been typed. It
// serves both the constructor and onCountChanged, which calls it to return to that state, and it
// does not write the count field.
void BagTransactionForm::loadData()
{
    const Selections s = Selections::current();
    const std::optional<PackagingInfo> &packaging = s.instruction.packagingInfo;

    packagingType = packaging && packaging->packagingType ? *packaging->packagingType : QStringLiteral("BAG");
    totalCount = unitsText(s.outbound.loadedAmount);

    const std::optional<JsonNumber> capacity = packaging ? packaging->packagingCapacity : std::nullopt;
    const QString unit = packaging ? packaging->weightUnit.value_or(QString()).toUpper() : QString();
    // Any unit other than KG, a missing one included, is read as pounds. A capacity of 100 becomes
    // 45.35924 and is kept as "45.36"; a capacity in KG keeps its own text unrounded.
    if (unit == QLatin1String("KG"))
        capacityKg = capacity ? capacity->toString() : QStringLiteral("0");
    else
        capacityKg = QString::number((capacity ? capacity->toDouble() : 0.0) * kPoundInKg, 'f', 2);

    // The total is worked out from the texts just stored, so it uses the capacity already rounded
    // to two decimals. onCountChanged does the same, which keeps the two results consistent.
    totalKg = plainText(totalCount.value().toDouble() * capacityKg.value().toDouble());
    // Comparing the optional with true makes a missing flag count as false, here and for the two
    // switches below.
    palletFromInventory = s.instruction.palletInfo && s.instruction.palletInfo->isFromInventory == true;
    currentKg = QStringLiteral("0");
    palletRequired = s.instruction.palletRequired == true;
    bagFromInventory = packaging && packaging->isFromInventory == true;
}

// Adds the typed count to what is already loaded. With 12 loaded, 5 typed and a capacity of 45.36,
// the total count is "17", the total weight 771.12 and the current weight "226.80".
void BagTransactionForm::onCountChanged(const QString &text)
{
    const std::optional<qint64> n = transaction::wholeNumber(text);
    // A count that is empty or not whole puts the totals back to the loaded amount alone and the
    // current weight to "0". loadData leaves the count field as it is, so this handler is not
    // triggered again.
    if (text.isEmpty() || !n) {
        loadData();
        return;
    }
    const qint64 total = *n + transaction::wholePart(Selections::current().outbound.loadedAmount);
    const double capacity = capacityKg.value().toDouble();
    totalCount = QString::number(total);
    totalKg = plainText(double(total) * capacity);
    currentKg = QString::number(double(*n) * capacity, 'f', 2);
}

// Brings both picture lists and the scale-weight switch in line with the loaded switch. It can run
// repeatedly, since a slot is looked for before it is added, and slots that stay keep their
// pictures.
void BagTransactionForm::scaleTicketWeightNeededCheck()
{
    // The list is edited as a copy and assigned back in one step, so an observer does not see it
    // half changed.
    QList<PictureModel> transaction = transactionPictures.value();
    if (loaded.value())
        removeSlots(transaction, {kPartialOutbound});
    else if (!hasSlot(transaction, kPartialOutbound))
        transaction.push_back(slot(kPartialOutbound));
    transactionPictures = transaction;

    // Must be settled before the loaded slots are handled, because the branch below reads it.
    scaleWeightNeeded = loaded.value() && isScaleCommodity(Selections::current().instruction);

    QList<PictureModel> loadedSlots = loadedPictures.value();
    if (!scaleWeightNeeded.value()) {
        // Without a scale weight both slots go. After construction with the loaded switch off, the
        // loaded list therefore holds just SEALED DOOR and SEAL NUMBER.
        removeSlots(loadedSlots, {kScaleTicket, kLoadedOutbound});
    } else if (!hasSlot(loadedSlots, kScaleTicket)) {
        loadedSlots.push_back(slot(kScaleTicket));
        loadedSlots.push_back(slot(kLoadedOutbound));
    }
    loadedPictures = loadedSlots;
}

bool BagTransactionForm::isPWRequired() const
{
    const LoadingInstructionDatum instruction = Selections::current().instruction;
    const QString type = instruction.transloadType.value_or(QString());
    // The commodity is compared in any letter case, but the transload type must match in capitals.
    return instruction.commodityType.value_or(QString()).toLower() == QLatin1String("agri")
        && (type == QLatin1String("BAG") || type == QLatin1String("BGR"));
}

// Gives no value in two cases: the packaging is not a tote, or the count cannot serve as a number
// of fields. A caller that must tell them apart, such as checkInputs, tests the packaging type
// first.
std::optional<int> BagTransactionForm::toteFieldCount() const
{
    if (packagingType.value().toLower() != QLatin1String("tote"))
        return std::nullopt;
    const std::optional<qint64> n = transaction::wholeNumber(countController.text());
    // The upper limit keeps the narrowing to int from changing the value. Zero is accepted and
    // means no weight fields.
    if (!n || *n < 0 || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

// ---- Pallet instructions ------------------------------------------------------

std::optional<Instruction> BagTransactionForm::palletInstruction(int row) const
{
    const LoadingInstructionDatum instruction = Selections::current().instruction;
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    // Missing pallet info and a row past the end give no instruction, and callers must cope with
    // that.
    if (!instruction.palletInfo || row < 0 || std::size_t(row) >= instruction.palletInfo->instructions.size())
        return std::nullopt;
    return instruction.palletInfo->instructions.at(std::size_t(row));
}

// Records the second inbound unit that fills up a split pallet and, when an incomplete pallet is
// used, shares out the quantities. With 40 per pallet and 15 assigned to the chosen unit, the
// split field gets 15, the current field 25 and the count 40.
void BagTransactionForm::choosePalletSecondSource(int row, const QString &equipmentNumber)
{
    const AllInbound candidates = InboundTransloadController::to().inboundEquipment.value();
    // With no candidates there is nothing to choose from, so the earlier choice stays untouched.
    if (candidates.data.empty())
        return;
    splitInboundNumber = equipmentNumber;
    const Selections s = Selections::current();
    const AllInboundDatum *chosen = nullptr;
    for (const AllInboundDatum &candidate : candidates.data) {
        // The first candidate with this number wins, should the list hold duplicates.
        if (candidate.equipmentNumber.value_or(QString()) == equipmentNumber) {
            chosen = &candidate;
            break;
        }
    }
    // Which id identifies the unit depends on where the cargo comes from. A number that is not
    // listed is still kept above, but with an empty id.
    splitInboundId = chosen ? (s.fromInbound ? chosen->equipmentId : chosen->id).value_or(QString()) : QString();
    // Otherwise the operator types the quantities, and editSplitQuantity balances them.
    if (!usingIncompletePallet.value())
        return;
    const std::optional<Instruction> instruction = palletInstruction(row);
    const qint64 perPallet = instruction ? transaction::wholePart(instruction->packagingQty) : 0;
    const QString second = chosen && !equipmentNumber.isEmpty() && chosen->assignedAmount
                             ? QString::number(*chosen->assignedAmount)
                             : QString();
    splitPackagingQtyController.setText(second);
    // An empty second quantity counts as 0, which leaves the full pallet to the current unit.
    currentPackagingQtyController.setText(
        QString::number(perPallet - transaction::wholeNumber(second).value_or(0)));
    countController.setText(QString::number(perPallet));
}

// Turns a number of pallets into the count. For an instruction of 10 pallets with 40 units each,
// typing 3 sets the count to 120, while 11 is refused and the field cleared.
void BagTransactionForm::editPalletQty(int row, const QString &text)
{
    palletQtyController.setText(text);
    if (text.isEmpty()) {
        setCountFromPallets(QString());
        palletNumberControllers.clear();
        return;
    }
    const std::optional<Instruction> instruction = palletInstruction(row);
    const std::optional<qint64> pallets = transaction::wholeNumber(text);
    if (!pallets || !instruction) {
        // Nothing to count from; the save names the field.
        setCountFromPallets(QString());
        return;
    }
    qint64 count = 0;
    // The limit is tested first, and the multiplication reports overflow instead of wrapping. Both
    // failures end in the same warning, and count is used only when neither occurs.
    if (*pallets > transaction::wholePart(instruction->palletQty)
        || qMulOverflow(*pallets, transaction::wholePart(instruction->packagingQty), &count)) {
        notices::warning(QStringLiteral("Invalid Pallet Qty"));
        palletQtyController.clear();
        setCountFromPallets(QString());
        palletNumberControllers.clear();
        return;
    }
    setCountFromPallets(QString::number(count));
}

// Says how many pallet-number fields are in use. A split pallet is a single pallet whatever the
// quantity field says; an unusable or negative quantity gives none, and a huge one is capped at
// the int limit.
int BagTransactionForm::palletNumberFieldCount() const
{
    if (splitPallet.value())
        return 1;
    const std::optional<qint64> pallets = transaction::wholeNumber(palletQtyController.text());
    if (!pallets || *pallets < 0)
        return 0;
    return int(std::min<qint64>(*pallets, std::numeric_limits<int>::max()));
}

void BagTransactionForm::setCountFromPallets(const QString &count)
{
    // The old text has to be read before it is overwritten, as both tests below depend on it.
    const QString before = countController.text();
    // A count the operator typed (not one this section wrote) is replaced
    // only with a word to the operator.
    const bool typed = !before.isEmpty() && before != m_countFromPallets;
    // Remembering the written value lets the next call recognise it as its own. If 50 was typed
    // and the pallets give 120, the operator is told; a later change from 120 to 160 passes
    // silently.
    m_countFromPallets = count;
    countController.setText(count);
    if (!typed || before == count)
        return;
    notices::warning(count.isEmpty() ? countFieldName() + QStringLiteral(" emptied with Pallet Qty")
                                     : countFieldName() + QStringLiteral(" set to ") + count
                                           + QStringLiteral(" from Pallet Qty"));
}

namespace {

// One split quantity typed: the other one makes up the pallet.
void editSplitQuantity(const std::optional<Instruction> &instruction, const QString &text, TextController &typed,
                       TextController &other, TextController &count)
{
    // With 40 per pallet, typing 15 puts 25 into the other field and 40 into the count. Typing 45
    // leaves -5, so the three fields are cleared with a warning.
    typed.setText(text);
    // Emptying one quantity also empties the count, but the other quantity keeps its text.
    if (text.isEmpty()) {
        count.clear();
        return;
    }
    // Without an instruction the pallet holds 0, so a positive quantity is refused below.
    const qint64 perPallet = instruction ? transaction::wholePart(instruction->packagingQty) : 0;
    // Text that is no whole number counts as 0 here, so the other field gets the full pallet. The
    // text stays as typed, and checkInputs refuses it at the save.
    const qint64 rest = perPallet - transaction::wholeNumber(text).value_or(0);
    other.setText(QString::number(rest));
    if (rest < 0) {
        notices::warning(QStringLiteral("Invalid Packaging Qty"));
        typed.clear();
        other.clear();
        count.clear();
        return;
    }
    // The count is the full pallet, not the typed share, because both shares together are loaded.
    count.setText(QString::number(perPallet));
}

} // namespace

// The two split editors differ just in which field is typed and which is filled in; swapping those
// arguments would overwrite what the operator is typing.
void BagTransactionForm::editCurrentPackagingQty(int row, const QString &text)
{
    editSplitQuantity(palletInstruction(row), text, currentPackagingQtyController, splitPackagingQtyController,
                      countController);
}

void BagTransactionForm::editSplitPackagingQty(int row, const QString &text)
{
    editSplitQuantity(palletInstruction(row), text, splitPackagingQtyController, currentPackagingQtyController,
                      countController);
}

void BagTransactionForm::setSplitPallet(bool on)
{
    splitPallet = on;
    // The quantity is written straight to its field, not through editPalletQty, so the count is
    // not recalculated here. Turning the switch off leaves the 1 in place.
    if (on)
        palletQtyController.setText(QStringLiteral("1"));
}

void BagTransactionForm::setUsingIncompletePallet(bool on)
{
    usingIncompletePallet = on;
    InboundTransloadController::to().chooseInboundSource(on);
}

// Runs when the load state of the inbound list changes, so that a save does not send a second
// source that is no longer offered.
void BagTransactionForm::dropMissingSecondSource()
{
    const AllInbound candidates = InboundTransloadController::to().inboundEquipment.value();
    const QString chosen = splitInboundNumber.value();
    // An empty list is not taken as proof that the unit is gone, so the choice survives it.
    if (candidates.data.empty() || chosen.isEmpty())
        return;
    const bool listed = std::any_of(candidates.data.begin(), candidates.data.end(), [&chosen](const AllInboundDatum &row) {
        return row.equipmentNumber.value_or(QString()) == chosen;
    });
    if (listed)
        return;
    // Number and id are cleared together because the payload sends them as a pair. The quantities
    // already entered stay.
    splitInboundNumber = QString();
    splitInboundId = QString();
}

// ---- Save ---------------------------------------------------------------------

QString BagTransactionForm::countFieldName() const
{
    return QStringLiteral("Number of ") + packagingType.value().toLower() + QStringLiteral("s");
}

// Stops at the first fault, so the operator gets one message at a time. preparePayload runs this
// before it reads a field and relies on several of these checks for its conversions and indexing.
bool BagTransactionForm::checkInputs()
{
    if (!checkEmptyInboundPicture())
        return false;
    if (countController.text().isEmpty()) {
        notices::error(QStringLiteral("Please provide all required fields"));
        return false;
    }
    if (!checkLoadedPictures() || !checkIssuePictures())
        return false;

    // A fraction passes at this point. The tote and pallet checks further down are stricter and
    // ask for whole numbers where the payload needs them.
    if (!transaction::anyNumber(countController.text())) {
        notices::error(transaction::numberNeeded(countFieldName()));
        return false;
    }
    if (packagingType.value().toLower() == QLatin1String("tote")) {
        const std::optional<int> totes = toteFieldCount();
        if (!totes) {
            notices::error(transaction::wholeNumberNeeded(countFieldName()));
            return false;
        }
        const QStringList weights = toteWeightControllers.texts();
        for (int i = 0; i < *totes; ++i) {
            // There may be fewer weight fields than totes, so the index is tested before the text
            // is read. With 3 totes and 2 weights the message names "Tote 3".
            if (i >= weights.size() || !transaction::wholeNumber(weights.at(i))) {
                notices::error(transaction::wholeNumberNeeded(QStringLiteral("Tote ") + QString::number(i + 1)));
                return false;
            }
        }
    }
    if (scaleWeightNeeded.value()) {
        const std::optional<JsonNumber> weight = transaction::anyNumber(scaleWeightController.text());
        // Zero is refused along with negative and unreadable weights.
        if (!weight || weight->toDouble() <= 0) {
            notices::error(QStringLiteral("Please enter a positive number in Scale Weight (KG)"));
            return false;
        }
    }
    InboundTransloadController &transload = InboundTransloadController::to();
    if (palletFromInventory.value()
        && !checkInventoryAmounts(palletInventoryControllers.texts(), transload.palletInventory.value(),
                                  QStringLiteral("Pallet From Inventory")))
        return false;
    if (bagFromInventory.value()
        && !checkInventoryAmounts(bagInventoryControllers.texts(), transload.bagInventory.value(),
                                  QStringLiteral("Bag From Inventory")))
        return false;
    if (palletRequired.value()) {
        // The fields checked are the ones the payload will read: both shares of a split pallet, or
        // else the pallet quantity and the count. The unused fields may hold anything.
        const QList<std::pair<const TextController *, QString>> quantities =
            splitPallet.value()
                ? QList<std::pair<const TextController *, QString>>{{&currentPackagingQtyController,
                                                                     QStringLiteral("Packaging Qty (Current)")},
                                                                    {&splitPackagingQtyController,
                                                                     QStringLiteral("Packaging Qty")}}
                : QList<std::pair<const TextController *, QString>>{{&palletQtyController, QStringLiteral("Pallet Qty")},
                                                                    {&countController, countFieldName()}};
        for (const auto &[field, name] : quantities) {
            if (!transaction::wholeNumber(field->text())) {
                notices::error(transaction::wholeNumberNeeded(name));
                return false;
            }
        }
    }
    return checkIssueCounts();
}

// Collects the fields into the model to be sent. No value means the save must stop: an input was
// refused, or the issue record or the scale ticket could not be made.
std::optional<AddTransactionModel> BagTransactionForm::preparePayload(bool waterWashingNeeded)
{
    if (!checkInputs())
        return std::nullopt;
    const Selections s = Selections::current();
    InboundTransloadController &transload = InboundTransloadController::to();

    AddTransactionModel model;
    fillCommonPayload(model, s);
    model.bookingId = s.intoStorage() ? std::optional<QString>(QString(QLatin1String(""))) : s.outbound.bookingId;
    // Cargo that does not come from an inbound unit is identified by its storage record instead.
    model.inboundEquipmentId = s.fromInbound ? s.inbound.id : s.storage.cargoInventoryId;
    model.amount = transaction::anyNumber(countController.text());
    if (const std::optional<int> totes = toteFieldCount()) {
        const QStringList weights = toteWeightControllers.texts();
        // The weights are indexed without a bound test because checkInputs has already refused a
        // list shorter than the tote count.
        for (int i = 0; i < *totes; ++i)
            model.toteWeightList.push_back(transaction::wholeNumber(weights.at(i)).value_or(0));
    }

    const QString outboundNumber = s.outbound.equipmentNumber.value_or(QString());
    // Two levels of optional carry two answers: an empty outer one stops the save, while an empty
    // inner one is a valid result and goes into the model as no issue.
    std::optional<std::optional<TransloadIssueDatum>> issue =
        issueRecord(outboundNumber, s.instruction.transloadType.value_or(QString()));
    if (!issue)
        return std::nullopt;
    model.transloadIssue = std::move(*issue);

    if (scaleWeightNeeded.value()) {
        std::optional<ScaleTicketDatum> scaleTicket = scaleTicketOf(loadedPictures.value(), s.outbound.equipmentNumber);
        if (!scaleTicket)
            return std::nullopt;
        const std::optional<JsonNumber> weight = transaction::anyNumber(scaleWeightController.text());
        scaleTicket->scaleWeight = weight ? weight->toDouble() : 0.0;
        model.scaleTickets.push_back(std::move(*scaleTicket));
    }

    if (bagFromInventory.value())
        model.inventoryBags = inventoryRows(bagInventoryControllers.texts(), transload.bagInventory.value());
    if (palletFromInventory.value())
        model.inventoryPallets = inventoryRows(palletInventoryControllers.texts(), transload.palletInventory.value());
    if (palletRequired.value()) {
        PalletTransactionDatum pallet;
        // The pallet record is tied to the first instruction, whichever row the edit methods were
        // called with.
        const std::optional<Instruction> first = palletInstruction(0);
        pallet.palletInstructionId = first ? first->palletInstructionId : std::nullopt;
        // A split pallet is sent as one pallet with its two shares apart: for 40 units shared 25
        // and 15, the record holds 25 and its split entry 15 with the second source.
        if (splitPallet.value()) {
            pallet.palletQty = 1;
            pallet.packagingQty = transaction::wholeNumber(currentPackagingQtyController.text()).value_or(0);
            SplitInboundDatum split;
            split.inboundEquipmentId = splitInboundId.value();
            split.inboundEquipmentNumber = splitInboundNumber.value();
            split.packagingQty = transaction::wholeNumber(splitPackagingQtyController.text()).value_or(0);
            split.isUsingIncompletePallet = usingIncompletePallet.value();
            pallet.splitInbounds.push_back(std::move(split));
        } else {
            // Here the packaging quantity is the whole count, not the units per pallet: 3 pallets
            // of 40 are sent as 3 and 120.
            pallet.palletQty = transaction::wholeNumber(palletQtyController.text()).value_or(0);
            pallet.packagingQty = transaction::wholeNumber(countController.text()).value_or(0);
        }
        // Only the pallet-number fields on screen count: lowering Pallet Qty
        // or turning Split Pallet on hides fields but keeps their texts.
        const QStringList numbers = palletNumberControllers.texts().mid(0, palletNumberFieldCount());
        for (const QString &number : numbers) {
            if (!number.isEmpty())
                pallet.palletNumbers << number;
        }
        model.palletTransactions.push_back(std::move(pallet));
    }
    model.dunnageItems = transaction::dunnageObject(s.instruction);
    model.notes = notesController.text();
    model.waterWashingNeeded = waterWashingNeeded;
    return model;
}

// Runs the save in stages: crew and seal, the operator's confirmation, the picture uploads, then
// the payload and the sending. Each stage must succeed before the next starts, and pictures
// already uploaded are not withdrawn here when a later one fails.
QCoro::Task<bool> BagTransactionForm::save(TransactionDialogs dialogs)
{
    // The screen can be closed while a step is awaited, which may destroy the form. The guarded
    // pointer turns null then, and it is tested after an await before members are used again.
    QPointer<BagTransactionForm> self(this);
    if (!checkCrewAndSeal())
        co_return false;
    auto settling = confirmCheckAndAsk(dialogs);
    const std::optional<bool> waterWashing = co_await std::move(settling);
    if (!self || !waterWashing)
        co_return false;
    const bool waterWashingNeeded = *waterWashing;

    if (loaded.value()) {
        const QList<PictureModel> slots = loadedPictures.value();
        const bool anyUploaded = std::any_of(slots.begin(), slots.end(), [](const PictureModel &p) {
            return p.pictureType.toUpper() != QLatin1String(kScaleTicket);
        });
        // A list holding nothing but the scale ticket, or no slot at all, needs no upload at this
        // stage.
        if (anyUploaded) {
            auto upload = uploadPictures(slots, m_equipmentId, false);
            const bool done = co_await std::move(upload);
            if (!self || !done)
                co_return false;
        }
    }
    // The loop suspends between pictures, so it walks a copy that a change of the slots in the
    // meantime cannot disturb.
    const QList<PictureModel> transactionSlots = transactionPictures.value();
    for (const PictureModel &picture : transactionSlots) {
        if (!picture.hasPicture())
            continue;
        // Pictures go up one at a time, and the first failure ends the save before the transaction
        // is sent.
        auto upload = uploadPictures({picture}, m_equipmentId, false);
        const bool done = co_await std::move(upload);
        if (!self || !done)
            co_return false;
    }

    // The payload is built after the uploads, so it takes the fields as they stand at that moment,
    // not as they were when the save began.
    std::optional<AddTransactionModel> payload = preparePayload(waterWashingNeeded);
    if (!payload)
        co_return false;
    const QString transloadType = Selections::current().instruction.transloadType.value_or(QString());
    auto sending = sent(InboundTransloadController::to().saveBagBgrTransaction(std::move(*payload), transloadType));
    const bool done = co_await std::move(sending);
    // Nothing of the form is touched after the last await, so the pointer needs no further test.
    co_return done;
}

} // namespace yard
