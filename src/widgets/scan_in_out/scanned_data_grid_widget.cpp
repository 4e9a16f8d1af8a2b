/*
 * Shows the controller's scanned pallets as a table, or a placeholder panel while there are none.
 * Data flows one way: a change of the controller's list runs refresh(), which copies the list into
 * the widget and tells the table model, whose callbacks read that copy. Taps go back as controller
 * calls, either selecting a row or asking for confirmation before a delete, while a long press
 * asks the controller to remove its selected item. The widget edits no items itself; rows change
 * only when the controller's list does.
 */
#include "widgets/scan_in_out/scanned_data_grid_widget.h"

#include "controller/scan_in_out/scan_in_out_controller.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {


namespace {

QList<TableColumn> tableColumns()
{
    // Titles and flexes are paired by position, so a new column needs an entry in both, and
    // kActionColumn must still index the delete column.
    const QStringList titles{QStringLiteral("Pallet ID"), QStringLiteral("Total Bags"), QStringLiteral("Source Units"),
                             QStringLiteral("Lot Numbers"), QStringLiteral("Bag Numbers"), QStringLiteral("Actions")};
    const QList<int> flexes{2, 1, 2, 2, 2, 1};
    QList<TableColumn> columns;
    for (int i = 0; i < titles.size(); ++i) {
        TableColumn column;
        column.title = titles[i];
        column.flex = flexes[i];
        column.align = Qt::AlignLeft | Qt::AlignVCenter;
        column.ink = theme::textPrimary;
        columns << column;
    }
    columns[0].identifies = true;
    // The delete icon, red.
    TableColumn &actions = columns[ScannedDataGridWidget::kActionColumn];
    actions.kind = TableColumn::Kind::Custom;
    actions.align = Qt::AlignCenter;
    // 24 is the size of the icon font used in paint, so a larger icon needs a larger measure too.
    actions.measure = [](int) { return 24 + 20; };
    actions.paint = [](QPainter &painter, const QRect &cell, int) {
        painter.setFont(theme::iconFont(24));
        painter.setPen(theme::red);
        painter.drawText(cell, Qt::AlignCenter, QStringLiteral("delete"));
    };
    // The part covers the whole cell, so a tap beside the icon counts as well. Its name "delete"
    // is what the tapped handler compares against.
    actions.parts = [](int, const QRect &cell) {
        return QList<TablePart>{{QStringLiteral("delete"), cell, QStringLiteral("Delete pallet")}};
    };
    return columns;
}

} // namespace

ScannedDataGridWidget::ScannedDataGridWidget(ScanInOutController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_empty(new QWidget)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("scannedDataGrid"));
    m_stack->setContentsMargins(0, 0, 0, 0);

    // Created without a parent: adding it to the stack makes it a child of this widget, as happens
    // with the table view.
    m_empty->setObjectName(QStringLiteral("scanEmptyPanel"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setAlignment(Qt::AlignCenter);
    auto *glyph = new QLabel(QStringLiteral("qr_code_scanner"));
    glyph->setObjectName(QStringLiteral("scanEmptyGlyph"));
    glyph->setFont(theme::iconFont(160));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setFixedSize(300, 220);
    emptyColumn->addWidget(glyph, 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("No items scanned yet"));
    title->setObjectName(QStringLiteral("scanEmptyTitle"));
    title->setFont(theme::font(theme::TextStyle::title));
    emptyColumn->addWidget(title, 0, Qt::AlignHCenter);
    auto *hint = new QLabel(QStringLiteral("Start scanning to see data here"));
    hint->setObjectName(QStringLiteral("scanEmptyHint"));
    hint->setFont(theme::font(theme::TextStyle::body));
    emptyColumn->addWidget(hint, 0, Qt::AlignHCenter);
    m_stack->addWidget(m_empty);

    // Row count and cell text both come from m_items, not from the controller's list, so the model
    // sees new data only once refresh() has replaced the copy.
    m_model = new TableModel(
        nullptr, [this] { return int(m_items.size()); }, tableColumns(),
        [this](int row, int column) {
            // The action column paints itself and has no text; returning here also keeps its index
            // away from the display data.
            if (column >= kActionColumn)
                return TableCell{};
            return TableCell{m_items.at(row).toDisplayData()[std::size_t(column)]};
        },
        TableModel::Placeholders::Never, this);
    TableStyle style;
    style.rowHeight = 60;
    style.headerHeight = 60;
    style.text = theme::TextStyle::body;
    style.header = theme::TextStyle::bodyStrong;
    style.headerWeight = 700;
    style.headerAlign = Qt::AlignLeft | Qt::AlignVCenter;
    style.cellPadding = 10;
    style.fitsRows = false;
    m_view = new TableView(m_model, style);
    m_view->setObjectName(QStringLiteral("scannedDataTable"));
    // Mouse events of a Qt scroll area arrive at its viewport, so a filter on the view itself
    // would miss the presses.
    m_view->viewport()->installEventFilter(this);
    m_stack->addWidget(m_view);

    m_longPress.setSingleShot(true);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // The flag stays set until the next press, so a tap reported after the long press has
        // fired neither toggles the row nor opens the delete dialog.
        m_longPressed = true;
        longPress();
    });
    connect(m_view, &TableView::tapped, this, [this](int row, const QString &part) {
        if (m_longPressed)
            return;
        if (part == QLatin1String("delete"))
            askDelete(row);
        else
            toggleRow(row);
    });

    // The notifier runs on later changes only, so the explicit refresh() is needed to show what
    // the list already holds. The handle is kept in a member because destroying it ends the
    // notification.
    m_itemsNotifier = controller.scannedItems.addNotifier([this] { refresh(); });
    refresh();
}

// Only times the press: the event is passed on, so the table still handles it. A release before
// the timeout stops the timer, and no long press happens.
bool ScannedDataGridWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_longPressed = false;
            m_longPress.start(Timings::current().scannedRowLongPressMs);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_longPress.stop();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Selected rows are plain indexes that a changed list may shift, so every refresh drops the
// selection. The order matters: hadSelection is read before the clearing, and the append test
// compares the old copy before it is overwritten. Going from 3 items to 4 with the first 3 equal
// calls appendRows(3, 1); the first scan into an empty list calls appendRows(0, 1); a removal or
// an edited item reloads.
void ScannedDataGridWidget::refresh()
{
    const QList<ScanData> &items = m_controller.scannedItems.value();
    const bool hadSelection = !m_selected.isEmpty();
    m_selected.clear();
    m_view->clearSelection();
    // A scan that adds one pallet inserts one row; any other change resets the rows.
    const bool appended =
        items.size() == m_items.size() + 1 && std::equal(m_items.begin(), m_items.end(), items.begin());
    // Replaced before the model is told, because the model's callbacks read m_items.
    m_items = items;
    if (appended)
        m_model->appendRows(int(m_items.size()) - 1, 1);
    else
        m_model->reload();
    // The controller is told only if something was selected here.
    if (hadSelection)
        m_controller.selectIndex(std::nullopt);
    m_stack->setCurrentWidget(items.isEmpty() ? m_empty : static_cast<QWidget *>(m_view));
}

// Several rows can be highlighted, but the controller gets one index: the earliest tapped row that
// is still selected. Tapping row 2 and then row 0 reports 2 both times; tapping 2 again reports 0,
// and tapping 0 again reports no selection.
void ScannedDataGridWidget::toggleRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (m_selected.contains(row))
        m_selected.removeAll(row);
    else
        m_selected.append(row);
    // m_selected is already updated here, so containing the row means it has just been added.
    // Without a Clear flag the other highlighted rows stay as they are.
    m_view->selectionModel()->select(m_model->index(row, 0), (m_selected.contains(row) ? QItemSelectionModel::Select
                                                                                       : QItemSelectionModel::Deselect)
                                                                | QItemSelectionModel::Rows);
    m_controller.selectIndex(m_selected.isEmpty() ? std::nullopt : std::optional<int>(m_selected.first()));
}

// Passes no row: which row lies under the press plays no part here.
void ScannedDataGridWidget::longPress() { m_controller.removeSelectedItem(); }

void ScannedDataGridWidget::askDelete(int row)
{
    const QList<ScanData> &items = m_controller.scannedItems.value();
    if (row < 0 || row >= items.size())
        return;
    const QString pallet = items.at(row).palletNumber;
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("deletePalletDialog"));
    card->setFill(theme::white);
    card->setRadius(20);
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(16);
    auto *title = new QLabel(QStringLiteral("Delete Pallet"));
    title->setObjectName(QStringLiteral("deletePalletTitle"));
    title->setFont(theme::font(theme::TextStyle::title));
    column->addWidget(title);
    auto *text = new QLabel(QStringLiteral("Are you sure you want to delete pallet \"") + pallet + QStringLiteral("\"?"));
    text->setObjectName(QStringLiteral("deletePalletText"));
    // A label guesses the format by default, so a pallet number that looks like markup would be
    // rendered instead of shown as scanned.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(theme::font(theme::TextStyle::lead));
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("deletePalletCancel"));
    auto *remove = new QPushButton(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deletePalletConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    // Opened before the buttons are connected, since both handlers need the handle to close the
    // dialog.
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, true);
    // The dialog is not a child of the grid, so the grid may be gone when Delete is clicked; the
    // dialog is then just closed.
    QPointer<ScannedDataGridWidget> self(this);
    connect(cancel, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    connect(remove, &QPushButton::clicked, card, [self, handle, row] {
        if (self)
            self->m_controller.deleteScanDataByIndex(row);
        OverlayManager::instance().closeDialog(handle);
    });
}

} // namespace yard
