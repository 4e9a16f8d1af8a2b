#pragma once

#include "model/transload/tranaload_transaction.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QLabel;
class QStackedWidget;
class QTableView;

namespace yard {

class OverlayDialog;

// The cells of one transaction row as shown, `position` counted from 1: #,
// Unit, Container, Date, Seal, Packed By, Amount (the action column has no
// text).
QStringList transactionCells(const TransloadTransactionDatum &transaction, int position);

// The rows of the transactions grid: one per recorded transaction, replaced
// as a whole on every reload.
class TransactionTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { HasPalletsRole = Qt::UserRole + 1 };
    static constexpr int kAmountColumn = 6;
    static constexpr int kActionColumn = 7;

    static const QStringList &headers();
    static const QList<int> &columnFlexes();

    using QAbstractTableModel::QAbstractTableModel;
    void setTransactions(const std::vector<TransloadTransactionDatum> &rows);
    const TransloadTransactionDatum *transactionAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TransloadTransactionDatum> m_rows;
    QList<QStringList> m_cells;
};

// Paints the grid's cells: text, the amount in a green-outlined box, and the
// red delete and the pallets buttons (blue with pallet numbers, grey
// without).
class TransactionCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kButton = 30;
    // Where the buttons of an action cell at `cell` are painted.
    static QRect deleteRect(const QRect &cell);
    static QRect palletsRect(const QRect &cell);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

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

    explicit CardViewTransloadTransaction(QWidget *parent = nullptr);

    // Empties the search and reloads the list.
    void restart();
    // "empty", "loading" or "rows".
    QString state() const { return m_state; }
    QString failureText() const;
    QTableView *grid() const { return m_grid; }
    TransactionTableModel *model() const { return m_model; }
    // A tap on row `row`'s button `part` ("delete" or "pallets").
    void tap(int row, const QString &part);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> reload();
    void refresh();
    void applyColumnWidths();

    TransactionTableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_failure = nullptr;
    QString m_state;
    QPropertyNotifier m_emptyNotifier;
};

// The "Pallet Numbers" dialog of one transaction; returns its handle.
QPointer<OverlayDialog> viewPallets(TransloadTransactionDatum transaction);
// The delete confirmation of one transaction; "Remove" deletes it and waits
// for the list to reload. Returns its handle.
QPointer<OverlayDialog> removeTransaction(TransloadTransactionDatum transaction);

} // namespace yard
