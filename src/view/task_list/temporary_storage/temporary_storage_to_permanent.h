#pragma once

#include "model/task_list/temporary_storage.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace yard {

class AnimatedButton;
class NoteSealInputRow;
class PalletListWidget;
class TextController;

// The transaction ids of the chosen pallets, in order, without the pallets
// that have none.
QStringList temporaryTransactionIdsOf(const QList<temporary_storage::Pallet> &pallets);

// Moves pallets of a temporary-storage row into permanent storage: the
// pallets, the one employee who moves them and an optional note; "Save"
// sends the move and the screen closes when the server took it.
class TemporaryStorageToPermanent : public QWidget
{
    Q_OBJECT
public:
    explicit TemporaryStorageToPermanent(temporary_storage::Datum row, QWidget *parent = nullptr);

    const QList<temporary_storage::Pallet> &selectedPallets() const { return m_selectedPallets; }
    PalletListWidget *palletList() const { return m_pallets; }
    NoteSealInputRow *noteSealRow() const { return m_noteSeal; }
    AnimatedButton *saveButton() const { return m_save; }

private:
    QCoro::Task<bool> save();

    temporary_storage::Datum m_row;
    QList<temporary_storage::Pallet> m_selectedPallets;
    TextController *m_notes = nullptr;
    TextController *m_sealNumber = nullptr;
    bool m_showSeal = false;
    PalletListWidget *m_pallets = nullptr;
    NoteSealInputRow *m_noteSeal = nullptr;
    AnimatedButton *m_save = nullptr;
};

} // namespace yard
