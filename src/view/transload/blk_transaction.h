#pragma once

#include "view/transload/transaction_screen.h"

namespace yard {

class BulkTransactionForm;

// The bulk transaction screen: crew, the weighed amount with the scale
// ticket, and the seal, packaging-issue and empty-inbound sections under
// their switches; "Save Transaction" records the transaction into
// `equipmentId`.
class BlkTransaction : public TransactionScreen
{
    Q_OBJECT
public:
    explicit BlkTransaction(QString equipmentId, QWidget *parent = nullptr);

    BulkTransactionForm *form() const { return m_form; }

private:
    BulkTransactionForm *m_form;
};

} // namespace yard
