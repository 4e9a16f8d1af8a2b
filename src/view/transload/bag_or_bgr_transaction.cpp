/*
 * Assembles the bag transaction screen from its form and the selected loading instruction. The
 * base class lays out the column, the constructor adds sections from top to bottom, and the order
 * of the calls is the order on screen.
 */
#include "view/transload/bag_or_bgr_transaction.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/transaction/transaction_form.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/transaction/bag/material_inventory_sections.h"
#include "widgets/transaction/bag/pallet_instructions.h"
#include "widgets/transaction/current_transaction.h"

namespace yard {

BagOrBgrTransaction::BagOrBgrTransaction(QString equipmentId, QWidget *parent)
    : TransactionScreen(new BagTransactionForm(equipmentId), QStringLiteral("bagOrBgrTransaction"), parent)
    , m_form(static_cast<BagTransactionForm *>(baseForm()))
{
    // The base constructor takes the form before there is a screen to own it, so it gets its
    // parent here and is deleted with the screen.
    m_form->setParent(this);
    BagTransactionForm *form = m_form;
    const LoadingInstructionDatum instruction =
        LoadingInstructionController::to().selectedLoadingInstruction.value();
    // Missing pallet info and a missing id in it both end as an empty id.
    const QString palletId = instruction.palletInfo ? instruction.palletInfo->palletId.value_or(QString()) : QString();
    const QString packagingId =
        instruction.packagingInfo ? instruction.packagingInfo->packagingId.value_or(QString()) : QString();

    addSection(new EmployeeSelection(std::nullopt, form->isPWRequired()));
    // Whether inventory and pallets take part is decided once, from the
    // instruction, when the screen opens.
    if (form->palletFromInventory.value())
        addSection(new InventoryTransaction(form->palletInventoryControllers, palletId));
    if (form->bagFromInventory.value())
        addSection(new BagFromInventory(form->bagInventoryControllers, packagingId));
    if (form->palletRequired.value())
        addSection(new PalletInstructions(*form));
    addSection(new CurrentTransactionBAG(*form));
    addSharedSections();
    // The save button goes below whatever was added so far, so this call comes last.
    finish();
}

} // namespace yard
