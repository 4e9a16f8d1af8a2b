#pragma once

#include "model/scan_in_out/pallet_tag_payload.h"

#include <QPropertyNotifier>
#include <QTimer>
#include <QWidget>

class QStackedLayout;

namespace yard {

class ScanInOutController;
class TableModel;
class TableView;

// The scanned-pallets grid, or while the list is empty the panel "No items
// scanned yet". A tap on a row toggles it in the selection (rows in the
// order they were tapped; the selected pallet is the earliest still
// selected); a long press removes the selected pallet; the delete icon asks
// first. Any change of the rows clears the selection.
class ScannedDataGridWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScannedDataGridWidget(ScanInOutController &controller, QWidget *parent = nullptr);

    static constexpr int kActionColumn = 5;

    TableView *view() const { return m_view; }
    TableModel *model() const { return m_model; }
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
    TableModel *m_model = nullptr;
    TableView *m_view = nullptr;
    // The rows the model holds: the pallets as last shown.
    QList<ScanData> m_items;
    QWidget *m_empty;
    QStackedLayout *m_stack;
    QList<int> m_selected;
    QTimer m_longPress;
    bool m_longPressed = false;
    QPropertyNotifier m_itemsNotifier;
};

} // namespace yard
