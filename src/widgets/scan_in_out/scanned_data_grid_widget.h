#pragma once

#include "model/scan_in_out/pallet_tag_payload.h"

#include <QAbstractTableModel>
#include <QPropertyNotifier>
#include <QTimer>
#include <QWidget>

class QStackedLayout;
class QTableView;

namespace yard {

class ScanInOutController;

// The scanned pallets as table rows: "Pallet ID", "Total Bags", "Source
// Units", "Lot Numbers", "Bag Numbers" and the delete action. A scan that
// adds one pallet inserts one row; any other change resets the rows.
class ScannedDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kActionColumn = 5;

    using QAbstractTableModel::QAbstractTableModel;

    void setItems(const QList<ScanData> &items);
    void setSelectedRows(const QList<int> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<std::array<QString, 5>> m_rows;
    QList<ScanData> m_items;
    QList<int> m_selected;
};

// The scanned-pallets grid, or while the list is empty the panel "No items
// scanned yet". A tap on a row toggles it in the selection (rows in the
// order they were tapped; the selected pallet is the earliest still
// selected); a long press removes the selected pallet; the delete icon asks
// first. Any change of the rows clears the selection.
class ScannedDataGridWidget : public QWidget
{
    Q_OBJECT
public:
    static int longPressMs;

    explicit ScannedDataGridWidget(ScanInOutController &controller, QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    ScannedDataModel *model() const { return m_model; }
    QWidget *emptyPanel() const { return m_empty; }
    const QList<int> &selectedRows() const { return m_selected; }

    void toggleRow(int row);
    void longPress();
    // Opens "Delete Pallet" for row `row`.
    void askDelete(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    ScanInOutController &m_controller;
    ScannedDataModel *m_model;
    QTableView *m_view;
    QWidget *m_empty;
    QStackedLayout *m_stack;
    QList<int> m_selected;
    QTimer m_longPress;
    bool m_longPressed = false;
    QPropertyNotifier m_itemsNotifier;
};

} // namespace yard
