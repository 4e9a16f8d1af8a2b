#pragma once

#include "model/transload/tranaload_transaction.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QLabel;

namespace yard {

class ListPanel;
class OverlayDialog;
class TableModel;
class TableView;

// The cells of one transaction row as shown, `position` counted from 1: #,
// Unit, Container, Date, Seal, Packed By, Amount (the action column has no
// text).
QStringList transactionCells(const TransloadTransactionDatum &transaction, int position);

// The "Transaction" tab of the Transload screen: a grid of the transactions
// recorded for the selected order and booking; a row's buttons delete the
// transaction (after a confirmation) and show its pallet numbers. When it
// starts (and each time the tab is shown anew) it empties the transaction
// search and reloads the list.
class CardViewTransloadTransaction : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;
    static constexpr int kAmountColumn = 6;
    static constexpr int kActionColumn = 7;
    static constexpr int kButton = 30;
    // Where the buttons of an action cell at `cell` are painted.
    static QRect deleteRect(const QRect &cell);
    static QRect palletsRect(const QRect &cell);

    explicit CardViewTransloadTransaction(QWidget *parent = nullptr);

    // Empties the search and reloads the list.
    void restart();
    // "empty", "loading" or "rows".
    QString state() const;
    QString failureText() const;
    TableView *grid() const { return m_grid; }
    TableModel *model() const { return m_model; }
    // A tap on row `row`'s button `part` ("delete" or "pallets").
    void tap(int row, const QString &part);

private:
    QCoro::Task<void> reload();

    TableModel *m_model = nullptr;
    TableView *m_grid = nullptr;
    ListPanel *m_panel = nullptr;
    QLabel *m_failure = nullptr;
    QPropertyNotifier m_emptyNotifier;
};

// The "Pallet Numbers" dialog of one transaction; returns its handle.
QPointer<OverlayDialog> viewPallets(TransloadTransactionDatum transaction);
// The delete confirmation of one transaction; "Remove" deletes it and waits
// for the list to reload. Returns its handle.
QPointer<OverlayDialog> removeTransaction(TransloadTransactionDatum transaction);

} // namespace yard
