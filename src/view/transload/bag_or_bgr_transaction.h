#pragma once

#include "view/transload/transaction_screen.h"

namespace yard {

class BagTransactionForm;

// The bag and big-bag transaction screen: crew, material inventory, pallet
// instructions, the current transaction, and the seal, packaging-issue and
// empty-inbound sections under their switches; "Save Transaction" records
// the transaction into `equipmentId` ("00000000" for the warehouse).
class BagOrBgrTransaction : public TransactionScreen
{
    Q_OBJECT
public:
    explicit BagOrBgrTransaction(QString equipmentId, QWidget *parent = nullptr);

    BagTransactionForm *form() const { return m_form; }

private:
    BagTransactionForm *m_form;
};

} // namespace yard
