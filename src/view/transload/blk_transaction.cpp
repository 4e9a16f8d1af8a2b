/*
 * Assembles the bulk transaction screen on its own form, with the sections added in the order they
 * appear and finish() last, as it puts the save button below them.
 */
#include "view/transload/blk_transaction.h"

#include "controller/transaction/transaction_form.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/transaction/current_transaction.h"

namespace yard {

BlkTransaction::BlkTransaction(QString equipmentId, QWidget *parent)
    : TransactionScreen(new BulkTransactionForm(equipmentId), QStringLiteral("blkTransaction"), parent)
    , m_form(static_cast<BulkTransactionForm *>(baseForm()))
{
    // From here on the screen owns the form.
    m_form->setParent(this);
    BulkTransactionForm *form = m_form;
    addSection(new EmployeeSelection(std::nullopt, false));
    addSection(new CurrentTransactionBLK(*form));
    addSharedSections();
    finish();
}

} // namespace yard
