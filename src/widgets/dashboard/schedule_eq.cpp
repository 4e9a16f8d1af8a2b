#include "widgets/dashboard/schedule_eq.h"

#include "controller/dashboard/dashboard_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_theme.h"
#include "widgets/dashboard/panel_load.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace yard {

namespace colors = theme::dashboard;
using dashboard_rules::RowAction;

namespace {

QString eqOrNA(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

QString cargoCommodity(const ScheduleListDashboard::Datum &item)
{
    if (item.cargo.empty() || !item.cargo.front().commodity)
        return QStringLiteral("N/A");
    return *item.cargo.front().commodity;
}

QString availableText(const ScheduleListDashboard::Datum &item)
{
    if (!item.availableDate)
        return QStringLiteral("Not set");
    return DateFormat(QStringLiteral("MMM dd, yyyy")).format(*item.availableDate);
}

struct ColumnTitle
{
    QString header;
    QString tooltip;
};

const QList<ColumnTitle> &fullColumns()
{
    static const QList<ColumnTitle> columns{
        {QStringLiteral("Equipment"), QStringLiteral("Equipment Number and Status")},
        {QStringLiteral("Size/Line"), QStringLiteral("Equipment Size and Line")},
        {QStringLiteral("Type"), QStringLiteral("Equipment Type")},
        {QStringLiteral("Print"), QStringLiteral("Print Requirements")},
        {QStringLiteral("Available"), QStringLiteral("Available Date")},
        {QStringLiteral("Commodity"), QStringLiteral("Cargo Commodity")},
        {QStringLiteral("Details"), QStringLiteral("View Booking Details")},
    };
    return columns;
}

const QList<ColumnTitle> &compactColumns()
{
    static const QList<ColumnTitle> columns{
        {QStringLiteral("Equipment"), QStringLiteral("Equipment Number and Status")},
        {QStringLiteral("Size"), QStringLiteral("Equipment Size")},
        {QStringLiteral("Commodity"), QStringLiteral("Cargo Commodity")},
        {QStringLiteral("Print"), QStringLiteral("Print Requirements")},
        {QStringLiteral("Action"), QStringLiteral("View Details")},
    };
    return columns;
}

enum Column { Equipment, SizeLine, Type, Print, Available, Commodity, Details };

// The full column of a compact one.
Column columnOf(int column, bool compact)
{
    if (!compact)
        return Column(column);
    static const Column compactMap[] = {Equipment, SizeLine, Commodity, Print, Details};
    return compactMap[column];
}

// Keeps the row under the pointer in the table's "hoverRow" property, so
// that the whole row is highlighted, not the one cell under the pointer.
class RowHover : public QObject
{
public:
    explicit RowHover(QTableView *table)
        : QObject(table)
        , m_table(table)
    {
        table->setProperty("hoverRow", -1);
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        int row = m_table->property("hoverRow").toInt();
        if (event->type() == QEvent::MouseMove)
            row = m_table->rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        else if (event->type() == QEvent::Leave)
            row = -1;
        if (row != m_table->property("hoverRow").toInt()) {
            m_table->setProperty("hoverRow", row);
            m_table->viewport()->update();
        }
        return false;
    }

private:
    QTableView *m_table;
};

} // namespace

// --- model ------------------------------------------------------------------

void ScheduleTableModel::setItems(std::vector<ScheduleListDashboard::Datum> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void ScheduleTableModel::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    beginResetModel();
    m_compact = compact;
    endResetModel();
}

int ScheduleTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int ScheduleTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int((m_compact ? compactColumns() : fullColumns()).size());
}

QVariant ScheduleTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const auto &item = this->item(index.row());
    switch (columnOf(index.column(), m_compact)) {
    case Equipment:
        return eqOrNA(item.equipmentNumber);
    case SizeLine:
        return eqOrNA(item.equipmentSize);
    case Type:
        return eqOrNA(item.equipmentType);
    case Print: {
        QStringList marks;
        if (item.labelRequired())
            marks << QStringLiteral("Label");
        if (item.taggingRequired())
            marks << QStringLiteral("Tag");
        return marks.isEmpty() ? QStringLiteral("None") : marks.join(QLatin1Char(' '));
    }
    case Available:
        return availableText(item);
    case Commodity:
        return m_compact ? cargoCommodity(item) : eqOrNA(item.commodityType);
    case Details:
        return {};
    }
    return {};
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const auto &columns = m_compact ? compactColumns() : fullColumns();
    if (section < 0 || section >= columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns[section].header;
    if (role == Qt::ToolTipRole)
        return columns[section].tooltip;
    return {};
}

// --- delegate -----------------------------------------------------------------

std::vector<std::pair<RowAction, QRect>> ScheduleDelegate::buttons(const ScheduleListDashboard::Datum &item,
                                                                   const QRect &cell, bool compact)
{
    std::vector<RowAction> actions{RowAction::Details};
    if (item.taggingRequired())
        actions.push_back(RowAction::Tags);
    if (item.labelRequired())
        actions.push_back(RowAction::Labels);
    std::vector<std::pair<RowAction, QRect>> out;
    const int width = compact ? 28 : 58;
    const int height = compact ? 26 : 28;
    int x = cell.left() + 8;
    const int y = cell.center().y() - height / 2;
    for (RowAction action : actions) {
        out.emplace_back(action, QRect(x, y, width, height));
        x += width + 6;
    }
    return out;
}

void ScheduleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const ScheduleTableModel *>(index.model());
    const auto &item = model->item(index.row());
    const bool compact = model->compact();
    const QRect r = option.rect.adjusted(8, 4, -6, -4);
    const int small = compact ? 11 : 12;
    const int body = compact ? 12 : 14;

    painter->save();
    const QVariant hoverRow = parent() ? parent()->property("hoverRow") : QVariant();
    const bool hovered = hoverRow.isValid() && hoverRow.toInt() == index.row();
    painter->fillRect(option.rect, hovered ? colors::hoverRow : QColor(Qt::white));
    painter->setPen(colors::border);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    auto text = [&](const QRect &box, const QString &value, int size, int weight, const QColor &color,
                    int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        painter->setFont(theme::font(size, weight));
        painter->setPen(color);
        painter->drawText(box, flags, QFontMetrics(painter->font()).elidedText(value, Qt::ElideRight, box.width()));
    };
    const int lineH = compact ? 18 : 22;
    const QRect top(r.left(), r.center().y() - lineH, r.width(), lineH);
    const QRect bottom(r.left(), r.center().y() + 1, r.width(), lineH);

    switch (columnOf(index.column(), compact)) {
    case Equipment: {
        text(top, eqOrNA(item.equipmentNumber), body, 700, theme::textNearBlack);
        int x = r.left();
        const int chipH = compact ? 16 : 18;
        if (item.equipmentStatus)
            x += 4 + dashboard_parts::paintChip(*painter, x, bottom.top() + 2, *item.equipmentStatus,
                                                dashboard_rules::statusColor(*item.equipmentStatus), Qt::white,
                                                small - 1, chipH);
        const QString services = dashboard_rules::transloadServicesText(item);
        if (!services.isEmpty())
            dashboard_parts::paintChip(*painter, x, bottom.top() + 2, services, colors::lightGrey, colors::darkGrey,
                                       small - 1, chipH);
        break;
    }
    case SizeLine:
        if (compact) {
            text(r, eqOrNA(item.equipmentSize), body, 500, theme::textNearBlack);
        } else {
            text(top, eqOrNA(item.equipmentSize), body, 600, theme::textNearBlack);
            dashboard_parts::paintChip(*painter, r.left(), bottom.top() + 2, eqOrNA(item.line), colors::lightGrey,
                                       colors::darkGrey, small - 1, 18);
        }
        break;
    case Type:
        dashboard_parts::paintChip(*painter, r.left(), r.center().y() - 11, eqOrNA(item.equipmentType),
                                   colors::lightBlueChip, colors::headingText, small, 22);
        break;
    case Print: {
        const bool any = item.labelRequired() || item.taggingRequired();
        const QRect box(r.left(), r.center().y() - (compact ? 14 : 22), compact ? 60 : 100, compact ? 28 : 44);
        if (!compact) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(any ? colors::amberPale : colors::lightGrey);
            painter->drawRoundedRect(box, 8, 8);
        }
        if (!any) {
            if (compact) {
                painter->setFont(theme::iconFont(18));
                painter->setPen(colors::otherStatus);
                painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("block"));
            } else {
                text(box, QStringLiteral("None"), small, 500, colors::otherStatus, Qt::AlignCenter);
            }
            break;
        }
        int x = box.left() + (compact ? 0 : 8);
        auto mark = [&](const QString &icon, const QString &word, const QColor &color) {
            painter->setFont(theme::iconFont(compact ? 18 : 16));
            painter->setPen(color);
            if (compact) {
                painter->drawText(QRect(x, box.top(), 22, box.height()), Qt::AlignCenter, icon);
                x += 24;
            } else {
                painter->drawText(QRect(x, box.top() + 3, 40, 20), Qt::AlignCenter, icon);
                painter->setFont(theme::font(11, 600));
                painter->drawText(QRect(x, box.top() + 22, 40, 18), Qt::AlignCenter, word);
                x += 42;
            }
        };
        if (item.labelRequired())
            mark(QStringLiteral("label"), QStringLiteral("Label"), colors::orange);
        if (item.taggingRequired())
            mark(QStringLiteral("local_offer"), QStringLiteral("Tag"), colors::green);
        break;
    }
    case Available:
        text(top, availableText(item), body, 600, dashboard_rules::dateColor(item.availableDate, QDateTime::currentDateTime()));
        text(bottom, QStringLiteral("Available Date"), small - 1, 400, colors::otherStatus);
        break;
    case Commodity:
        if (compact) {
            text(r, cargoCommodity(item), body, 500, theme::textNearBlack);
        } else {
            text(top, eqOrNA(item.commodityType), body, 600, theme::textNearBlack);
            text(bottom, cargoCommodity(item), small, 400, colors::darkGrey);
        }
        break;
    case Details:
        painter->setRenderHint(QPainter::Antialiasing);
        for (const auto &[action, box] : buttons(item, option.rect, compact)) {
            const QColor color = action == RowAction::Details ? colors::blue
                                 : action == RowAction::Tags  ? colors::green
                                                              : colors::orange;
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawRoundedRect(box, 6, 6);
            painter->setPen(Qt::white);
            if (compact) {
                painter->setFont(theme::iconFont(16));
                painter->drawText(box, Qt::AlignCenter,
                                  action == RowAction::Details ? QStringLiteral("visibility")
                                  : action == RowAction::Tags  ? QStringLiteral("local_offer")
                                                               : QStringLiteral("label"));
            } else {
                painter->setFont(theme::font(12, 600));
                painter->drawText(box, Qt::AlignCenter,
                                  action == RowAction::Details ? QStringLiteral("View")
                                  : action == RowAction::Tags  ? QStringLiteral("Tags")
                                                               : QStringLiteral("Labels"));
            }
        }
        break;
    }
    painter->restore();
}

QSize ScheduleDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const bool compact = static_cast<const ScheduleTableModel *>(index.model())->compact();
    return {compact ? 110 : 150, compact ? 48 : 60};
}

// --- card -----------------------------------------------------------------------

ScheduleEquipmentWidget::ScheduleEquipmentWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("scheduleEquipmentWidget"));
    auto *card = new dashboard_parts::Card(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->addWidget(dashboard_parts::glyph(QStringLiteral("calendar_today"), colors::blue, 22));
    m_title = dashboard_parts::label(QString(), 18, 700, theme::textNearBlack);
    m_title->setObjectName(QStringLiteral("scheduleTitle"));
    m_title->setMinimumWidth(60);
    header->addWidget(m_title, 1);
    m_report = dashboard_parts::button(QStringLiteral("picture_as_pdf"), QStringLiteral("Report"), colors::red);
    m_report->setObjectName(QStringLiteral("scheduleReport"));
    m_refresh = dashboard_parts::button(QStringLiteral("refresh"), QStringLiteral("Refresh"), colors::blue);
    m_refresh->setObjectName(QStringLiteral("scheduleRefresh"));
    header->addWidget(m_report);
    header->addWidget(m_refresh);
    layout->addLayout(header);

    m_failure = dashboard_parts::failureLabel();
    layout->addWidget(m_failure);

    m_body = new QStackedWidget;
    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new CircularProgress(spinnerPage), 0, Qt::AlignCenter);
    spinnerPage->setMinimumHeight(120);
    m_body->addWidget(spinnerPage);

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("scheduleTable"));
    m_model = new ScheduleTableModel(m_table);
    m_table->setModel(m_model);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_rowNeeds.reset(); });
    m_table->setItemDelegate(new ScheduleDelegate(m_table));
    m_table->setMouseTracking(true);
    new RowHover(m_table);
    m_table->viewport()->installEventFilter(this);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setMinimumSectionSize(90);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFrameShape(QFrame::NoFrame);
    {
        QPalette palette = m_table->horizontalHeader()->palette();
        palette.setColor(QPalette::Button, colors::headingFill);
        palette.setColor(QPalette::ButtonText, colors::headingText);
        m_table->horizontalHeader()->setPalette(palette);
        m_table->horizontalHeader()->setFont(theme::font(13, 700));
    }
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        tapRow(index.row(), m_table->viewport()->mapFromGlobal(QCursor::pos()));
    });
    m_body->addWidget(m_table);

    auto *emptyPage = new QWidget;
    emptyPage->setObjectName(QStringLiteral("scheduleEmpty"));
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addWidget(dashboard_parts::glyph(QStringLiteral("event_busy"), colors::otherStatus, 48), 0,
                           Qt::AlignCenter);
    m_emptyText = dashboard_parts::label(QString(), 15, 500, colors::darkGrey);
    m_emptyText->setObjectName(QStringLiteral("scheduleEmptyText"));
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignCenter);
    auto *emptyRefresh = dashboard_parts::button(QStringLiteral("refresh"), QStringLiteral("Refresh"), colors::blue);
    emptyLayout->addWidget(emptyRefresh, 0, Qt::AlignCenter);
    connect(emptyRefresh, &QPushButton::clicked, this, &ScheduleEquipmentWidget::refresh);
    m_body->addWidget(emptyPage);
    // A failed load with nothing to show: only its failure, never "no data".
    auto *failedPage = new QWidget;
    failedPage->setObjectName(QStringLiteral("panelFailedView"));
    auto *failedLayout = new QVBoxLayout(failedPage);
    failedLayout->addStretch();
    failedLayout->addWidget(dashboard_parts::glyph(QStringLiteral("error_outline"), theme::dashboard::red, 44), 0,
                            Qt::AlignCenter);
    failedLayout->addWidget(dashboard_parts::label(QStringLiteral("Could not load this list"), 15, 600,
                                                   theme::textNearBlack),
                            0, Qt::AlignCenter);
    failedLayout->addStretch();
    m_body->addWidget(failedPage);
    layout->addWidget(m_body);

    connect(m_refresh, &QPushButton::clicked, this, &ScheduleEquipmentWidget::refresh);
    connect(m_report, &QPushButton::clicked, this, &ScheduleEquipmentWidget::reportRequested);
    dashboard_parts::followLoad(this, m_controller.scheduleEquipment, &ScheduleEquipmentWidget::redraw);
    m_dateNotifier = m_controller.selectedScheduleDate.addNotifier([this] { redraw(); });
    redraw();
}

void ScheduleEquipmentWidget::tapRow(int row, const QPoint &pos)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const auto &item = m_model->item(row);
    const int detailsColumn = m_model->columnCount() - 1;
    const QRect cell = m_table->visualRect(m_model->index(row, detailsColumn));
    if (cell.contains(pos)) {
        for (const auto &[action, box] : ScheduleDelegate::buttons(item, cell, m_model->compact()))
            if (box.contains(pos)) {
                Q_EMIT actionRequested(action, row);
                return;
            }
    }
    Q_EMIT actionRequested(dashboard_rules::rowTapAction(item), row);
}

void ScheduleEquipmentWidget::refresh()
{
    dashboard_parts::refreshPanel(
        this, [] { return DashboardController::to().fetchScheduleEquipment(); }, m_controller.scheduleEquipment,
        QStringLiteral("schedule refresh"));
}

void ScheduleEquipmentWidget::redraw()
{
    const QDate today = QDate::currentDate();
    const QDateTime selected = m_controller.selectedScheduleDate.value();
    m_title->setText(dashboard_rules::scheduleTitle(selected, today));
    m_emptyText->setText(dashboard_rules::emptyScheduleText(selected, today));
    const auto &list = m_controller.scheduleEquipment;
    m_failure->setText(list.failure());
    m_failure->setVisible(!list.isBusy() && !list.failure().isEmpty());
    if (list.isBusy()) {
        m_body->setCurrentIndex(0);
    } else if (!list.value().data.empty()) {
        m_model->setItems(list.value().data);
        m_body->setCurrentIndex(1);
    } else {
        m_model->setItems({});
        m_body->setCurrentIndex(list.failure().isEmpty() ? 2 : 3);
    }
    fitTable();
}

void ScheduleEquipmentWidget::fitTable()
{
    const bool compact = window()->width() < dashboard_rules::kCompactBelow;
    m_model->setCompact(compact);
    m_report->setText(compact ? QString() : QStringLiteral("Report"));
    m_refresh->setText(compact ? QString() : QStringLiteral("Refresh"));
    const int rowHeight = compact ? 48 : 60;
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->horizontalHeader()->setFixedHeight(44);
    const int last = m_model->columnCount() - 1;
    const int rows = m_model->rowCount();
    if (compact) {
        m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        if (last > 0) {
            m_table->horizontalHeader()->setSectionResizeMode(last, QHeaderView::Fixed);
            m_table->horizontalHeader()->resizeSection(last, 120);
        }
        m_table->horizontalHeader()->setMinimumSectionSize(70);
    } else {
        fitFullColumns();
    }
    m_table->setFixedHeight(44 + rows * rowHeight + 2);
}

// The full table's cell's inner margins, left and right.
constexpr int kCellPadding = 8 + 6;

// What the rows need of each column of the full table: their chips, numbers
// and buttons measured once for the rows the model holds (measuring shapes
// text, and a resize needs no more than the sums).
const QList<int> &ScheduleEquipmentWidget::rowNeeds()
{
    if (m_rowNeeds)
        return *m_rowNeeds;
    constexpr int kChipCell = 8 + 2; // chips are painted from the left margin and not clipped by the right one
    constexpr int kChipPadding = 12;
    const QFontMetrics body(theme::font(14, 700));
    const QFontMetrics chip(theme::font(11, 600));
    const QFontMetrics typeChip(theme::font(12, 600));
    // Rows repeat most texts (lines, types, services): each is shaped once.
    auto measured = [](const QFontMetrics &metrics, QHash<QString, int> &seen, const QString &text) {
        auto it = seen.constFind(text);
        if (it == seen.constEnd())
            it = seen.insert(text, metrics.horizontalAdvance(text));
        return *it;
    };
    QHash<QString, int> chipWidths;
    QHash<QString, int> typeWidths;
    QList<int> need(fullColumns().size(), 0);
    auto atLeast = [&need](Column column, int width) { need[column] = std::max(need[column], width); };
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto &item = m_model->item(row);
        int chips = 0;
        if (item.equipmentStatus)
            chips += measured(chip, chipWidths, *item.equipmentStatus) + kChipPadding + 4;
        const QString services = dashboard_rules::transloadServicesText(item);
        if (!services.isEmpty())
            chips += measured(chip, chipWidths, services) + kChipPadding;
        atLeast(Equipment,
                std::max(chips + kChipCell, body.horizontalAdvance(eqOrNA(item.equipmentNumber)) + kCellPadding));
        atLeast(SizeLine, measured(chip, chipWidths, eqOrNA(item.line)) + kChipPadding + kChipCell);
        atLeast(Type, measured(typeChip, typeWidths, eqOrNA(item.equipmentType)) + kChipPadding + kChipCell);
        const auto buttons = ScheduleDelegate::buttons(item, QRect(0, 0, 1000, 60), false);
        if (!buttons.empty())
            atLeast(Details, buttons.back().second.right() + 1 + 6);
    }
    m_rowNeeds = std::move(need);
    return *m_rowNeeds;
}

// Each column of the full table is as wide as its chips, dates and buttons
// need, so that none is cut; the width left over is shared by all but the
// buttons. Only a window too narrow for what the columns need scrolls
// sideways.
void ScheduleEquipmentWidget::fitFullColumns()
{
    // The style sheet's header: 16 px bold, 4 px of padding a side.
    const QFontMetrics header(theme::font(16, 700));
    const QFontMetrics date(theme::font(14, 600));
    const auto &titles = fullColumns();
    QList<int> need;
    for (const ColumnTitle &title : titles)
        need << header.horizontalAdvance(title.header) + 12;
    auto atLeast = [&need](Column column, int width) { need[column] = std::max(need[column], width); };
    atLeast(Print, 100 + kCellPadding);
    atLeast(Available, date.horizontalAdvance(QStringLiteral("Dec 30, 2026")) + kCellPadding);
    atLeast(Commodity, 90);
    const QList<int> &rows = rowNeeds();
    for (int column = 0; column < need.size(); ++column)
        need[column] = std::max(need[column], rows.value(column));
    int sum = 0;
    for (int width : std::as_const(need))
        sum += width;
    const int available = m_table->viewport()->width();
    // Short of room, the commodity (whose texts elide) gives up the padding
    // of its header first.
    if (sum > available) {
        const int floor = header.horizontalAdvance(titles[Commodity].header) + 2;
        const int given = std::clamp(sum - available, 0, std::max(0, need[Commodity] - floor));
        need[Commodity] -= given;
        sum -= given;
    }
    const int spare = std::max(0, available - sum);
    const int sharing = int(need.size()) - 1; // all but Details
    auto *head = m_table->horizontalHeader();
    head->setMinimumSectionSize(40);
    for (int column = 0; column < need.size(); ++column) {
        head->setSectionResizeMode(column, QHeaderView::Fixed);
        int width = need[column];
        if (column != Details)
            width += spare / sharing + (column < spare % sharing ? 1 : 0);
        head->resizeSection(column, width);
    }
}

bool ScheduleEquipmentWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The columns follow the width the table is given, which it gets after
    // this widget's own resize.
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::Resize && !m_model->compact())
        fitFullColumns();
    return QWidget::eventFilter(watched, event);
}

void ScheduleEquipmentWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTable();
}

} // namespace yard
