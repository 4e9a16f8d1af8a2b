#include "view/transload/blk_transaction.h"

#include "controller/transaction/transaction_form.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/transaction/current_transaction.h"
#include "widgets/transaction/transaction_sections.h"

namespace yard {

BlkTransaction::BlkTransaction(QString equipmentId, QWidget *parent)
    : TransactionScreen(new BulkTransactionForm(equipmentId), QStringLiteral("blkTransaction"), parent)
    , m_form(static_cast<BulkTransactionForm *>(baseForm()))
{
    m_form->setParent(this);
    BulkTransactionForm *form = m_form;
    addSection(new EmployeeSelection(std::nullopt, false));
    addSection(new CurrentTransactionBLK(*form));
    addConditional([form] { return form->showsAdditionalDetails(); },
                   [form] { return new AdditionalDetails(form->sealController, form->loadedPictures); });
    addConditional([form] { return form->issues.value(); },
                   [form] {
                       return new Issues(form->issuePictures, form->damagedController, form->recoveredController);
                   });
    addConditional([form] { return form->showsEmptyInbound(); },
                   [form] { return new EmptyInbound(form->commentController, form->emptyInboundPicture); });
    finish();
}

} // namespace yard
