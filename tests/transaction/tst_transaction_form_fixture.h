/*
 * Fills the shared controllers with one complete, consistent load, so that a transaction form can
 * be built against it without the workspace. A test changes fields of a Picked record and passes
 * it to selectLoad, which derives the loading instruction through instructionOf and then writes
 * the booking, cargo, source, container and crew into the singletons. The record is read only
 * during that call, so a later change to it needs another selectLoad. The remaining helpers put
 * files on disk and fill or read lists of picture slots.
 */
#pragma once

// What the transaction form tests share: one load selected the way the
// transload workspace leaves it before a transaction screen opens (the
// instruction, the source, the container and the crew), described by a
// small record so that each test changes only what it is about.

#include "transaction_fixture.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/transaction/transaction_form.h"
#include "model/transaction/add_transaction_model.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace yard::test {

// The defaults describe a bag load from an inbound source into an outbound container that already
// holds 6, with two seals on record and no pallets required. Fields of type std::optional can also
// be left without a value, which is not the same as false, 0 or an empty text.
struct Picked
{
    QString transloadType = QStringLiteral("BAG");
    QString commodityType = QStringLiteral("Resin");
    std::optional<bool> isIntoStorage = false;
    bool fromInbound = true;
    QString packagingType = QStringLiteral("BAG");
    std::optional<JsonNumber> packagingCapacity = JsonNumber::whole(1000);
    std::optional<QString> weightUnit = QStringLiteral("LB");
    bool palletRequired = false;
    bool palletFromInventory = false;
    bool bagFromInventory = false;
    // Pallet instructions: {palletQty, packagingQty}.
    std::vector<std::pair<int, int>> palletInstructions{{2, 40}};
    std::optional<bool> dunnageServiceRequired = true;
    // One item has a quantity and one has 0. The expected payloads carry both, so an item of 0
    // must not be dropped on the way.
    std::optional<std::vector<std::pair<QString, qint64>>> dunnage =
        std::vector<std::pair<QString, qint64>>{{QStringLiteral("airBags"), 4}, {QStringLiteral("woodBracing"), 0}};
    QString inboundSize = QStringLiteral("286K");
    QString customer = QStringLiteral("Northway Mills");
    std::optional<JsonNumber> loadedAmount = JsonNumber::whole(6);
    std::vector<QString> seals{QStringLiteral("SL10001"), QStringLiteral("SL10002")};
    bool intoWarehouse = false;
    QStringList crew{QStringLiteral("Dana Reyes")};
};

inline LoadingInstructionDatum instructionOf(const Picked &load)
{
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    instruction.loadingInstructionId = QStringLiteral("LI-2001");
    instruction.transloadType = load.transloadType;
    instruction.isIntoStorage = load.isIntoStorage;
    instruction.commodityType = load.commodityType;
    instruction.palletRequired = load.palletRequired;
    instruction.dunnageServiceRequired = load.dunnageServiceRequired;
    instruction.dunnageService = load.dunnage;
    PackagingInfo packaging;
    packaging.packagingType = load.packagingType;
    packaging.packagingCapacity = load.packagingCapacity;
    packaging.weightUnit = load.weightUnit;
    packaging.isFromInventory = load.bagFromInventory;
    packaging.packagingId = QStringLiteral("PKG-BAG-1");
    instruction.packagingInfo = packaging;
    PalletInfo pallets;
    pallets.isFromInventory = load.palletFromInventory;
    pallets.palletId = QStringLiteral("PKG-PAL-1");
    // Counts from 1 through the pre-increment below, so the first row becomes PI-1 and the second
    // PI-2. The payload of a pallet transaction names its instruction by this id.
    int n = 0;
    for (const auto &[palletQty, packagingQty] : load.palletInstructions) {
        Instruction row;
        row.palletInstructionId = QStringLiteral("PI-%1").arg(++n);
        row.palletQty = JsonNumber::whole(palletQty);
        row.packagingQty = JsonNumber::whole(packagingQty);
        pallets.instructions.push_back(row);
    }
    instruction.palletInfo = pallets;
    return instruction;
}

// Selects `load` as the workspace would have it when a screen opens.
inline void selectLoad(const Picked &load)
{
    LoadingInstructionController &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = instructionOf(load);
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("BK-ROW-1");
    booking.bookingNumber = QStringLiteral("BKN-778");
    li.selectedBooking = booking;
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = QStringLiteral("CG-31");
    li.selectedCargo = cargo;
    li.selectionType = load.fromInbound ? LoadingInstructionController::InsSelectionType::inbound
                                        : LoadingInstructionController::InsSelectionType::storage;

    // Both the inbound and the storage source are filled, whatever selectionType says. A form that
    // reads the wrong one therefore still finds a value, but ids such as IN-501 and CI-9 differ,
    // which makes the mix-up visible in a payload.
    InboundDatum inbound;
    inbound.id = QStringLiteral("IN-501");
    inbound.equipmentNumber = QStringLiteral("TTGX 123456");
    inbound.equipmentSize = load.inboundSize;
    inbound.customer = load.customer;
    TaskListController::to().selectedInboundDatum = inbound;
    StorageDatum storage;
    storage.cargoInventoryId = QStringLiteral("CI-9");
    storage.equipmentId = QStringLiteral("ST-EQ-9");
    storage.sourceNumber = QStringLiteral("CNTR-9");
    storage.customer = load.customer;
    TaskListController::to().selectedStorageDatum = storage;

    InboundTransloadController &transload = InboundTransloadController::to();
    transload.isIntoWarehouse = load.intoWarehouse;
    // A warehouse destination takes the place of the container, so loadedAmount and seals of the
    // record are used only in the other branch.
    if (load.intoWarehouse) {
        transload.selectedOutboundEquipment = InboundTransloadController::warehouseEquipment(QStringLiteral("EASTPIER"));
    } else {
        OutboundEquipementDatum outbound;
        outbound.equipmentId = QStringLiteral("OUT-1");
        outbound.bookingId = QStringLiteral("BK-OUT-1");
        outbound.equipmentNumber = QStringLiteral("TGHU1234567");
        outbound.loadedAmount = load.loadedAmount;
        outbound.sealNumber = load.seals;
        transload.selectedOutboundEquipment = outbound;
    }
    InspectionController::to().selectedEmployees = load.crew;
}

// A file of `bytes` in `dir`.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A file that can't be opened yields an empty path rather than a test failure at this point.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

// Every slot of `slots` gets the file `path`.
inline void fillSlots(QProperty<QList<PictureModel>> &slots, const QString &path)
{
    // The number of slots is read anew on every pass, and only slots that already exist are
    // filled. Whatever creates slots, such as choosing an issue, has to come before this call.
    for (int i = 0; i < slots.value().size(); ++i)
        TransactionFormBase::setPicture(slots, i, path);
}

inline QStringList typesOf(const QList<PictureModel> &slots)
{
    QStringList out;
    for (const PictureModel &slot : slots)
        out << slot.pictureType;
    return out;
}

} // namespace yard::test
