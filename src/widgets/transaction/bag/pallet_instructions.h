#pragma once

#include "widgets/transaction/transaction_parts.h"

#include <QList>
#include <QPropertyNotifier>

#include <vector>

class QLabel;
class QLineEdit;

namespace yard {

class BagTransactionForm;
class FlowLayout;

// "Pallet Instructions": one row per pallet instruction with its pallet and
// packaging quantities and the inputs (pallets built, or the two
// quantities and the second source of a split pallet), the two switches,
// and one pallet-number field per pallet built. Fields are made once and
// kept, so a long line of pallet numbers costs nothing while the operator
// types elsewhere. It loads the candidate second sources once, when made.
class PalletInstructions : public TransactionSection
{
    Q_OBJECT
public:
    explicit PalletInstructions(BagTransactionForm &form, QWidget *parent = nullptr);

    // The pallet-number fields shown, in order.
    QList<QLineEdit *> palletNumberFields() const;
    // The second-source choices of the first row ("No Inbound" when none),
    // or none while the candidates load.
    std::optional<QStringList> sourceChoices() const;

private:
    struct Row
    {
        QWidget *plain = nullptr;
        QWidget *split = nullptr;
        QLineEdit *current = nullptr;
        QLineEdit *second = nullptr;
        QWidget *sourceHolder = nullptr;
    };

    void updateSplit();
    void updateSources();
    void updatePalletNumbers();
    QWidget *sourceChoice(int row, QWidget *parent);

    BagTransactionForm &m_form;
    QLabel *m_splitNote = nullptr;
    QWidget *m_incompleteSwitch = nullptr;
    std::vector<Row> m_rows;
    QWidget *m_numbersArea = nullptr;
    FlowLayout *m_numbersFlow = nullptr;
    QList<QLineEdit *> m_numberFields;
    std::vector<QPropertyNotifier> m_watch;
};

} // namespace yard
