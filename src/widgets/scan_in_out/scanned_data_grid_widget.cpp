#include "widgets/scan_in_out/scanned_data_grid_widget.h"

#include "controller/scan_in_out/scan_in_out_controller.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace yard {

int ScannedDataGridWidget::longPressMs = 500;

namespace {

const std::array<const char *, 6> kHeaders = {"Pallet ID", "Total Bags", "Source Units", "Lot Numbers", "Bag Numbers",
                                              "Actions"};
const std::array<int, 6> kFlexes = {2, 1, 2, 2, 2, 1};

} // namespace

void ScannedDataModel::setItems(const QList<ScanData> &items)
{
    m_selected.clear();
    const bool appended = items.size() == m_items.size() + 1 && std::equal(m_items.begin(), m_items.end(), items.begin());
    if (appended) {
        const int row = int(m_rows.size());
        beginInsertRows({}, row, row);
        m_items = items;
        m_rows.append(items.last().toDisplayData());
        endInsertRows();
        // Rows below keep their tint; the selection tint went with the clear.
        return;
    }
    beginResetModel();
    m_items = items;
    m_rows.clear();
    m_rows.reserve(items.size());
    for (const ScanData &item : items)
        m_rows.append(item.toDisplayData());
    endResetModel();
}

void ScannedDataModel::setSelectedRows(const QList<int> &rows)
{
    m_selected = rows;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, kActionColumn), {Qt::BackgroundRole});
}

int ScannedDataModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ScannedDataModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 6; }

QVariant ScannedDataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() < kActionColumn)
            return m_rows.at(index.row())[size_t(index.column())];
        return QStringLiteral("delete");
    case Qt::ToolTipRole:
        return index.column() == kActionColumn ? QVariant(QStringLiteral("Delete pallet")) : QVariant();
    case Qt::FontRole:
        return index.column() == kActionColumn ? theme::iconFont(24) : theme::font(14);
    case Qt::ForegroundRole:
        return index.column() == kActionColumn ? QVariant(QBrush(theme::red)) : QVariant(QBrush(theme::textPrimary));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(index.column() == kActionColumn ? Qt::AlignCenter
                                                                                  : Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        if (m_selected.contains(index.row()))
            return QBrush(theme::selectedRowFill);
        return QBrush(index.row() % 2 ? theme::gridAlternateRow : theme::white);
    default:
        return {};
    }
}

QVariant ScannedDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > kActionColumn)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kHeaders[size_t(section)]);
    if (role == Qt::FontRole)
        return theme::font(14, 700);
    return {};
}

ScannedDataGridWidget::ScannedDataGridWidget(ScanInOutController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(new ScannedDataModel(this))
    , m_view(new QTableView)
    , m_empty(new QWidget)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("scannedDataGrid"));
    m_stack->setContentsMargins(0, 0, 0, 0);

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
    title->setFont(theme::font(20, 600));
    emptyColumn->addWidget(title, 0, Qt::AlignHCenter);
    auto *hint = new QLabel(QStringLiteral("Start scanning to see data here"));
    hint->setObjectName(QStringLiteral("scanEmptyHint"));
    hint->setFont(theme::font(14));
    emptyColumn->addWidget(hint, 0, Qt::AlignHCenter);
    m_stack->addWidget(m_empty);

    m_view->setObjectName(QStringLiteral("scannedDataTable"));
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(60);
    m_view->horizontalHeader()->setFixedHeight(60);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->viewport()->installEventFilter(this);
    m_stack->addWidget(m_view);

    m_longPress.setSingleShot(true);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        longPress();
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (m_longPressed)
            return;
        if (index.column() == ScannedDataModel::kActionColumn)
            askDelete(index.row());
        else
            toggleRow(index.row());
    });

    m_itemsNotifier = controller.scannedItems.addNotifier([this] { refresh(); });
    refresh();
}

bool ScannedDataGridWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_longPressed = false;
            m_longPress.start(longPressMs);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_longPress.stop();
        } else if (event->type() == QEvent::Resize) {
            int total = 0;
            for (int f : kFlexes)
                total += f;
            const int width = m_view->viewport()->width();
            int used = 0;
            for (int c = 0; c < 6; ++c) {
                const int w = c == 5 ? width - used : width * kFlexes[size_t(c)] / total;
                m_view->setColumnWidth(c, w);
                used += w;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScannedDataGridWidget::refresh()
{
    const QList<ScanData> &items = m_controller.scannedItems.value();
    const bool hadSelection = !m_selected.isEmpty();
    m_selected.clear();
    m_model->setItems(items);
    if (hadSelection)
        m_controller.selectIndex(std::nullopt);
    m_stack->setCurrentWidget(items.isEmpty() ? m_empty : static_cast<QWidget *>(m_view));
}

void ScannedDataGridWidget::toggleRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (m_selected.contains(row))
        m_selected.removeAll(row);
    else
        m_selected.append(row);
    m_model->setSelectedRows(m_selected);
    m_controller.selectIndex(m_selected.isEmpty() ? std::nullopt : std::optional<int>(m_selected.first()));
}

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
    title->setFont(theme::font(20, 700));
    column->addWidget(title);
    auto *text = new QLabel(QStringLiteral("Are you sure you want to delete pallet \"") + pallet + QStringLiteral("\"?"));
    text->setObjectName(QStringLiteral("deletePalletText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(theme::font(15));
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
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, true);
    QPointer<ScannedDataGridWidget> self(this);
    connect(cancel, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    connect(remove, &QPushButton::clicked, card, [self, handle, row] {
        if (self)
            self->m_controller.deleteScanDataByIndex(row);
        OverlayManager::instance().closeDialog(handle);
    });
}

} // namespace yard
