/*
 * Shows the chosen day's scheduled equipment as a card with a table, and turns clicks on rows and
 * buttons into actionRequested signals. The rows are not copied: the model reads the controller's
 * scheduleEquipment each time a cell is painted, measured or clicked. tableColumns() builds the
 * columns, whose lambdas call paintCell(), Measure and scheduleButtons() for a row. Those three
 * and cellText() must agree on texts, fonts and margins for each Column in both layouts. A load or
 * a new date leads to redraw(), and fitTable() then picks the full or compact layout from the
 * window's width.
 */
#include "widgets/dashboard/schedule_eq.h"

#include "controller/dashboard/dashboard_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/panel_load.h"
#include "widgets/theme.h"

#include "widgets/lists/list_panel.h"
#include "widgets/lists/table_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace yard {

using dashboard_rules::RowAction;

namespace {

// Only a missing value becomes N/A. A value that is present but empty comes back as it is, and the
// cell shows nothing.
QString eqOrNA(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

// The first cargo entry speaks for the whole item: with two entries of which only the second has a
// commodity, the result is still N/A. The empty() test has to come first, because front() of an
// empty container is undefined.
QString cargoCommodity(const ScheduleListDashboard::Datum &item)
{
    if (item.cargo.empty() || !item.cargo.front().commodity)
        return QStringLiteral("N/A");
    return *item.cargo.front().commodity;
}

// cellText(), paintCell() and Measure all take the date's text from here, so the width measured
// belongs to the string that is painted.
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

// The order must follow the Column enum, since columnOf() casts a position in this list straight
// to a Column.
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

// The order must match compactMap in columnOf(); a title moved here alone would stand above
// another column's content.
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

// The values are positions in fullColumns(), from Equipment at 0 to Details at 6, so a new column
// goes into both at the same place.
enum Column { Equipment, SizeLine, Type, Print, Available, Commodity, Details };

// The full column of a compact one.
Column columnOf(int column, bool compact)
{
    if (!compact)
        return Column(column);
    // Position 2 is Type in the full table but Commodity here, and position 4 is Details. The
    // index is not checked: with compact set, it must be 0 to 4.
    static const Column compactMap[] = {Equipment, SizeLine, Commodity, Print, Details};
    return compactMap[column];
}

// The full table's cell's inner margins, left and right.
constexpr int kCellPadding = 8 + 6;
constexpr int kChipCell = 8 + 2; // chips are painted from the left margin and not clipped by the right one
// What Measure adds to a chip's text width. A text 50 wide needs 50 + 12 + kChipCell (10) = 72 of
// its column. It has to cover what paintChip() draws around the text, or the chip outgrows the
// column.
constexpr int kChipPadding = 12;

// Names the marks in the order paintCell() draws them: both flags give "Label Tag", no flag gives
// "None".
QString printText(const ScheduleListDashboard::Datum &item)
{
    QStringList marks;
    if (item.labelRequired())
        marks << QStringLiteral("Label");
    if (item.taggingRequired())
        marks << QStringLiteral("Tag");
    return marks.isEmpty() ? QStringLiteral("None") : marks.join(QLatin1Char(' '));
}

// What a cell says (its whole text on hover when it is cut).
TableCell cellText(const ScheduleListDashboard::Datum &item, Column column, bool compact)
{
    switch (column) {
    case Equipment:
        return {eqOrNA(item.equipmentNumber)};
    case SizeLine:
        return {eqOrNA(item.equipmentSize)};
    case Type:
        return {eqOrNA(item.equipmentType)};
    case Print:
        return {printText(item)};
    case Available:
        return {availableText(item)};
    case Commodity:
        // The compact cell paints the cargo commodity alone. The full one paints the commodity
        // type with the cargo commodity below it, so both texts are handed over.
        if (compact)
            return {cargoCommodity(item)};
        return {eqOrNA(item.commodityType), {}, cargoCommodity(item)};
    // This cell holds buttons, not text.
    case Details:
        return {};
    }
    return {};
}

// Paints the content of one cell (chips, marks, dates, buttons).
void paintCell(QPainter *painter, const QRect &cell, const ScheduleListDashboard::Datum &item, Column column,
               bool compact)
{
    // The 8 on the left and 6 on the right are the two halves of kCellPadding. Change them
    // together, or measured columns no longer fit their texts.
    const QRect r = cell.adjusted(8, 4, -6, -4);
    // Measure::operator() repeats these two sizes, and also the weights used below. A size changed
    // only here would cut texts or leave columns too wide.
    const int small = compact ? 11 : 12;
    const int body = compact ? 12 : 14;
    auto text = [&](const QRect &box, const QString &value, int size, int weight, const QColor &color,
                    int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        // The font is set before drawing because the elision below measures with the painter's
        // current font; with an earlier font the text would be cut at the wrong place.
        painter->setFont(theme::font(size, weight));
        painter->setPen(color);
        painter->drawText(box, flags, QFontMetrics(painter->font()).elidedText(value, Qt::ElideRight, box.width()));
    };
    // Two stacked lines around the middle of the cell. In a full cell from y 0 to 59, r runs from
    // 4 to 55 and its center is 29, so the upper line covers 7 to 28 and the lower one 30 to 51. A
    // compact cell 48 high gives 5 to 22 and 24 to 41.
    const int lineH = compact ? 18 : 22;
    const QRect top(r.left(), r.center().y() - lineH, r.width(), lineH);
    const QRect bottom(r.left(), r.center().y() + 1, r.width(), lineH);

    switch (column) {
    case Equipment: {
        text(top, eqOrNA(item.equipmentNumber), body, 700, theme::textNearBlack);
        // x moves on only when there is a status chip, so without a status the services chip
        // starts at the left margin. The gap of 4 between the chips is counted in Measure too.
        int x = r.left();
        const int chipH = compact ? 16 : 18;
        if (item.equipmentStatus)
            x += 4 + dashboard_parts::paintChip(*painter, x, bottom.top() + 2, *item.equipmentStatus,
                                                dashboard_rules::statusColor(*item.equipmentStatus), Qt::white,
                                                small - 1, chipH);
        const QString services = dashboard_rules::transloadServicesText(item);
        if (!services.isEmpty())
            dashboard_parts::paintChip(*painter, x, bottom.top() + 2, services, theme::grey200, theme::grey700,
                                       small - 1, chipH);
        break;
    }
    case SizeLine:
        if (compact) {
            text(r, eqOrNA(item.equipmentSize), body, 500, theme::textNearBlack);
        } else {
            text(top, eqOrNA(item.equipmentSize), body, 600, theme::textNearBlack);
            dashboard_parts::paintChip(*painter, r.left(), bottom.top() + 2, eqOrNA(item.line), theme::grey200,
                                       theme::grey700, small - 1, 18);
        }
        break;
    case Type:
        dashboard_parts::paintChip(*painter, r.left(), r.center().y() - 11, eqOrNA(item.equipmentType),
                                   theme::lightBlue50, theme::blue800, small, 22);
        break;
    case Print: {
        const bool any = item.labelRequired() || item.taggingRequired();
        // The box has a fixed size whatever the marks are, and Measure returns the same 60 or 100
        // plus the padding. A wider box here needs the same change there.
        const QRect box(r.left(), r.center().y() - (compact ? 14 : 22), compact ? 60 : 100, compact ? 28 : 44);
        if (!compact) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(any ? theme::amber50 : theme::grey200);
            painter->drawRoundedRect(box, 8, 8);
        }
        if (!any) {
            if (compact) {
                painter->setFont(theme::iconFont(18));
                painter->setPen(theme::grey500);
                painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("block"));
            } else {
                text(box, QStringLiteral("None"), small, 500, theme::grey500, Qt::AlignCenter);
            }
            break;
        }
        int x = box.left() + (compact ? 0 : 8);
        // Draws one mark and moves x past it, so the second lands beside the first. In the full
        // box the marks start at 8 and 50 and are 40 wide, ending at 90 of 100; in the compact one
        // they start at 0 and 24 and are 22 wide, ending at 46 of 60.
        auto mark = [&](const QString &icon, const QString &word, const QColor &color) {
            painter->setFont(theme::iconFont(compact ? 18 : 16));
            painter->setPen(color);
            if (compact) {
                painter->drawText(QRect(x, box.top(), 22, box.height()), Qt::AlignCenter, icon);
                x += 24;
            } else {
                painter->drawText(QRect(x, box.top() + 3, 40, 20), Qt::AlignCenter, icon);
                painter->setFont(theme::font(theme::TextStyle::captionStrong));
                painter->drawText(QRect(x, box.top() + 22, 40, 18), Qt::AlignCenter, word);
                x += 42;
            }
        };
        if (item.labelRequired())
            mark(QStringLiteral("label"), QStringLiteral("Label"), theme::orange600);
        if (item.taggingRequired())
            mark(QStringLiteral("local_offer"), QStringLiteral("Tag"), theme::green600);
        break;
    }
    case Available:
        text(top, availableText(item), body, 600,
             dashboard_rules::dateColor(item.availableDate, Clock::now()));
        text(bottom, QStringLiteral("Available Date"), small - 1, 400, theme::grey500);
        break;
    case Commodity:
        if (compact) {
            text(r, cargoCommodity(item), body, 500, theme::textNearBlack);
        } else {
            text(top, eqOrNA(item.commodityType), body, 600, theme::textNearBlack);
            text(bottom, cargoCommodity(item), small, 400, theme::grey700);
        }
        break;
    case Details:
        painter->setRenderHint(QPainter::Antialiasing);
        // Takes the whole cell and not r, because scheduleButtons() adds the left margin of 8
        // itself. Clicks are tested against rectangles computed from the cell too, so passing r
        // would paint the buttons away from where they react.
        for (const auto &[action, box] : scheduleButtons(item, cell, compact)) {
            const QColor color = action == RowAction::Details ? theme::blue600
                                 : action == RowAction::Tags  ? theme::green600
                                                              : theme::orange600;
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
                painter->setFont(theme::font(theme::TextStyle::smallStrong));
                painter->drawText(box, Qt::AlignCenter,
                                  action == RowAction::Details ? QStringLiteral("View")
                                  : action == RowAction::Tags  ? QStringLiteral("Tags")
                                                               : QStringLiteral("Labels"));
            }
        }
        break;
    }
}

// What the content of one cell needs of its column. Rows repeat most texts
// (lines, types, services), and the dashboard shows the same day's rows each
// time it opens: each text is shaped once, for every table of the process
// (forgotten when the texts grow past what a few big days hold).
class Measure
{
public:
    // Follows paintCell() case by case: a cell with two lines needs the wider of them, and each
    // text is measured in the font it is painted with. A change to the painting of a column
    // belongs here as well.
    int operator()(const ScheduleListDashboard::Datum &item, Column column, bool compact)
    {
        const int body = compact ? 12 : 14;
        const int small = compact ? 11 : 12;
        switch (column) {
        case Equipment: {
            int chips = 0;
            // Chips stand side by side, so their widths add up, with 4 for the gap after the
            // status. The sum then competes with the equipment number on the line above, in its
            // heavier font.
            if (item.equipmentStatus)
                chips += width(theme::font(small - 1, 600), *item.equipmentStatus) + kChipPadding + 4;
            const QString services = dashboard_rules::transloadServicesText(item);
            if (!services.isEmpty())
                chips += width(theme::font(small - 1, 600), services) + kChipPadding;
            return std::max(chips + kChipCell,
                            width(theme::font(body, 700), eqOrNA(item.equipmentNumber)) + kCellPadding);
        }
        case SizeLine:
            if (compact)
                return width(theme::font(body, 500), eqOrNA(item.equipmentSize)) + kCellPadding;
            return std::max(width(theme::font(small - 1, 600), eqOrNA(item.line)) + kChipPadding + kChipCell,
                            width(theme::font(body, 600), eqOrNA(item.equipmentSize)) + kCellPadding);
        case Type:
            return width(theme::font(small, 600), eqOrNA(item.equipmentType)) + kChipPadding + kChipCell;
        case Print:
            // No text is measured, as the box has a fixed width: 74 when compact, 114 otherwise.
            return (compact ? 60 : 100) + kCellPadding;
        case Available:
            return width(theme::font(body, 600), availableText(item)) + kCellPadding;
        case Commodity:
            if (compact)
                return width(theme::font(body, 500), cargoCommodity(item)) + kCellPadding;
            return std::max(width(theme::font(body, 600), eqOrNA(item.commodityType)),
                            width(theme::font(small, 400), cargoCommodity(item)))
                   + kCellPadding;
        case Details: {
            // Only the cell's left edge matters for the horizontal positions, so a made-up cell
            // will do. right() is the last pixel inside a button, hence the + 1, and 6 is the
            // right margin. Three full buttons start at 8, 72 and 136 and end at 193, which gives
            // 200; the View button alone gives 72.
            const auto buttons = scheduleButtons(item, QRect(0, 0, 1000, 60), compact);
            return buttons.empty() ? 0 : buttons.back().second.right() + 1 + 6;
        }
        }
        return 0;
    }

private:
    // Returns the text's width in whole pixels, from the cache when the same text was measured
    // before in the same size and weight.
    int width(const QFont &font, const QString &text)
    {
        // The key has the form "14/700|text". It leaves out the family, so the fonts passed in
        // must share one family and be sized in pixels; otherwise two different widths would meet
        // under one key.
        const QString key = QString::number(font.pixelSize()) + QLatin1Char('/') + QString::number(font.weight())
                            + QLatin1Char('|') + text;
        // Static, so all Measure objects share it and it outlives the tables. It has no lock:
        // measuring must stay on one thread.
        static QHash<QString, int> seen;
        auto it = seen.constFind(key);
        if (it == seen.constEnd()) {
            // Drops the whole cache at the limit instead of choosing entries to remove. clear()
            // makes `it` invalid, which is why the insert below assigns it anew.
            if (seen.size() >= kSeenAtMost)
                seen.clear();
            // Rounded up: a text given its rounded advance can be a fraction too wide, and cut.
            it = seen.insert(key, int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))));
        }
        return *it;
    }

    static constexpr qsizetype kSeenAtMost = 50000;
};

// Builds the columns of one layout. The lambdas keep `compact` as it was at this call, so a change
// of layout needs a new list, and they hold a plain pointer to the model, which must outlive them.
QList<TableColumn> tableColumns(const ScheduleTableModel *model, bool compact)
{
    // Held by pointer because the lambdas that share it are const inside, while Measure's call
    // operator is not.
    const auto measure = std::make_shared<Measure>();
    QList<TableColumn> out;
    const auto &titles = compact ? compactColumns() : fullColumns();
    for (int i = 0; i < titles.size(); ++i) {
        const Column column = columnOf(i, compact);
        TableColumn def;
        def.title = titles[i].header;
        def.tip = titles[i].tooltip;
        def.kind = TableColumn::Kind::Custom;
        def.align = Qt::AlignLeft | Qt::AlignVCenter;
        def.identifies = column == Equipment;
        def.flex = column == Details ? 0 : 1;
        // The 120 for the compact buttons is enough for all three: they start at 8, 42 and 76 and
        // need 110 with the right margin.
        def.minWidth = compact ? (column == Details ? 120 : 70) : 40;
        // The commodity, whose texts elide, claims no more than its floor.
        if (column == Commodity)
            def.maxWidth = 90;
        def.paint = [model, column, compact](QPainter &painter, const QRect &cell, int row) {
            paintCell(&painter, cell, model->item(row), column, compact);
        };
        def.measure = [model, column, compact, measure](int row) {
            return (*measure)(model->item(row), column, compact);
        };
        if (column == Details) {
            // Each button becomes a part named by its action's number, such as the number of
            // RowAction::Tags as text. The tapped handler in ScheduleEquipmentWidget turns that
            // name back into the action, so both sides must keep this form.
            def.parts = [model, compact](int row, const QRect &cell) {
                QList<TablePart> parts;
                for (const auto &[action, box] : scheduleButtons(model->item(row), cell, compact))
                    parts.push_back({QString::number(int(action)), box});
                return parts;
            };
        }
        out << def;
    }
    return out;
}

} // namespace

// --- model ------------------------------------------------------------------

ScheduleTableModel::ScheduleTableModel(DashboardController &controller, QObject *parent)
    : TableModel(
          &controller.scheduleEquipment, [&controller] { return int(controller.scheduleEquipment.value().data.size()); },
          {},
          [this](int row, int column) { return cellText(item(row), columnOf(column, m_compact), m_compact); },
          Placeholders::Never, parent)
    , m_controller(controller)
{
    // The base class was given lambdas that use m_controller and m_compact, which are initialized
    // only after the base constructor has run; no cell may be asked for before this point. `false`
    // matches the initial m_compact.
    setColumns(tableColumns(this, false));
}

// `row` must lie within the current data; the click handlers compare it with rowCount() first. The
// reference points into the controller's list, so use it at once and do not keep it across a load.
const ScheduleListDashboard::Datum &ScheduleTableModel::item(int row) const
{
    return m_controller.scheduleEquipment.value().data.at(std::size_t(row));
}

void ScheduleTableModel::setCompact(bool compact)
{
    // fitTable() calls this on each resize, so an unchanged layout has to return before the
    // columns are built and measured again.
    if (compact == m_compact)
        return;
    // Set before the columns change, because the cell texts read it. In the other order, going
    // from five columns to seven could look up column 5 or 6 in the five entries of compactMap.
    m_compact = compact;
    setColumns(tableColumns(this, compact));
}

// --- buttons --------------------------------------------------------------------

std::vector<std::pair<RowAction, QRect>> scheduleButtons(const ScheduleListDashboard::Datum &item, const QRect &cell,
                                                         bool compact)
{
    // Details is there for each item, so the result is never empty; Tags and Labels follow when
    // the item requires them.
    std::vector<RowAction> actions{RowAction::Details};
    if (item.taggingRequired())
        actions.push_back(RowAction::Tags);
    if (item.labelRequired())
        actions.push_back(RowAction::Labels);
    std::vector<std::pair<RowAction, QRect>> out;
    // Full buttons are 58 wide with a gap of 6, so in a cell starting at x 0 they begin at 8, 72
    // and 136. The rectangles use the coordinates of `cell`. Painting, measuring and hit testing
    // all rely on this one function, so a new size applies to all of them.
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
    header->addWidget(dashboard_parts::glyph(QStringLiteral("calendar_today"), theme::blue600, 22, card));
    m_title = theme::textLabel(QString(), theme::TextStyle::heading, theme::textNearBlack, card);
    m_title->setObjectName(QStringLiteral("scheduleTitle"));
    // An explicit minimum takes the place of the label's own size hint, so a long title can be
    // squeezed down to 60 pixels instead of forcing the card wider.
    m_title->setMinimumWidth(60);
    header->addWidget(m_title, 1);
    m_report = dashboard_parts::button(QStringLiteral("picture_as_pdf"), QStringLiteral("Report"), theme::red600, card);
    m_report->setObjectName(QStringLiteral("scheduleReport"));
    m_refresh = dashboard_parts::button(QStringLiteral("refresh"), QStringLiteral("Refresh"), theme::blue600, card);
    m_refresh->setObjectName(QStringLiteral("scheduleRefresh"));
    header->addWidget(m_report);
    header->addWidget(m_refresh);
    layout->addLayout(header);

    m_failure = dashboard_parts::failureLabel(card);
    layout->addWidget(m_failure);

    m_model = new ScheduleTableModel(m_controller, this);
    TableStyle style;
    style.headerHeight = 44;
    style.header = theme::TextStyle::subtitleStrong;
    style.cellPadding = 3;
    style.rowHeight = 60;
    style.alternate = false;
    style.hoverFill = theme::grey100;
    style.divider = theme::slate200;
    m_table = new TableView(m_model, style);
    m_table->setObjectName(QStringLiteral("scheduleTable"));
    connect(m_table, &TableView::tapped, this, [this](int row, const QString &part) {
        // A row outside the current list is dropped, since the handlers read the item by this
        // index.
        if (row < 0 || row >= m_model->rowCount())
            return;
        // A named part is a button, and its name is the action's number from tableColumns(). An
        // empty name means the tap hit the row elsewhere, and rowTapAction() chooses the action
        // from the item.
        if (!part.isEmpty())
            Q_EMIT actionRequested(RowAction(part.toInt()), row);
        else
            Q_EMIT actionRequested(dashboard_rules::rowTapAction(m_model->item(row)), row);
    });
    // No pull: the header's button refreshes.
    m_panel = new ListPanel(&m_controller.scheduleEquipment, m_table, ListPanel::Layout::InPlace, card);
    m_panel->setObjectName(QStringLiteral("schedulePanel"));

    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new CircularProgress(spinnerPage), 0, Qt::AlignCenter);
    spinnerPage->setMinimumHeight(120);
    m_panel->setStateView(QStringLiteral("loading"), spinnerPage);

    auto *emptyPage = new QWidget;
    emptyPage->setObjectName(QStringLiteral("scheduleEmpty"));
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addWidget(dashboard_parts::glyph(QStringLiteral("event_busy"), theme::grey500, 48), 0,
                           Qt::AlignCenter);
    m_emptyText = theme::textLabel(QString(), theme::TextStyle::lead, theme::grey700);
    m_emptyText->setObjectName(QStringLiteral("scheduleEmptyText"));
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignCenter);
    auto *emptyRefresh = dashboard_parts::button(QStringLiteral("refresh"), QStringLiteral("Refresh"), theme::blue600);
    emptyLayout->addWidget(emptyRefresh, 0, Qt::AlignCenter);
    connect(emptyRefresh, &QPushButton::clicked, this, &ScheduleEquipmentWidget::refresh);
    m_panel->setStateView(QStringLiteral("empty"), emptyPage);
    // A failed load with nothing to show: only its failure, never "no data".
    m_panel->setStateView(QStringLiteral("failed"), dashboard_parts::failedListPage());
    layout->addWidget(m_panel);

    connect(m_refresh, &QPushButton::clicked, this, &ScheduleEquipmentWidget::refresh);
    connect(m_report, &QPushButton::clicked, this, &ScheduleEquipmentWidget::reportRequested);
    dashboard_parts::followLoad(this, m_controller.scheduleEquipment, &ScheduleEquipmentWidget::redraw);
    // The callback lasts as long as the returned notifier. Kept in a member, it ends with this
    // widget; a discarded one would be disconnected at once.
    m_dateNotifier = m_controller.selectedScheduleDate.addNotifier([this] { redraw(); });
    // The notifier reports changes only, so the first texts are set here. It comes last because
    // redraw() uses the title, empty text and failure labels made above.
    redraw();
}

// Finds the button under `pos` by computing the rectangles again from the cell's current place,
// and falls back to the row's own action when there is none.
void ScheduleEquipmentWidget::tapRow(int row, const QPoint &pos)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const auto &item = m_model->item(row);
    // The buttons are in the last column of both layouts: 6 in the full table, 4 in the compact
    // one.
    const int detailsColumn = m_model->columnCount() - 1;
    const QRect cell = m_table->visualRect(m_model->index(row, detailsColumn));
    if (cell.contains(pos)) {
        // The gaps belong to no button. In the full layout View covers 8 to 65 from the cell's
        // left edge and Tags starts at 72, so a click at 70 leaves the loop and counts as a tap on
        // the row.
        for (const auto &[action, box] : scheduleButtons(item, cell, m_model->compact()))
            if (box.contains(pos)) {
                Q_EMIT actionRequested(action, row);
                return;
            }
    }
    Q_EMIT actionRequested(dashboard_rules::rowTapAction(item), row);
}

void ScheduleEquipmentWidget::refresh()
{
    // The fetch lambda captures nothing and asks for the controller itself, so it holds no pointer
    // to this widget while a load runs.
    dashboard_parts::refreshPanel(
        this, [] { return DashboardController::to().fetchScheduleEquipment(); }, m_controller.scheduleEquipment,
        QStringLiteral("schedule refresh"));
}

// Brings the texts in line with the controller's date and load state. It can run at any time after
// construction, also while hidden, when fitTable() returns at once.
void ScheduleEquipmentWidget::redraw()
{
    const QDate today = Clock::today();
    const QDateTime selected = m_controller.selectedScheduleDate.value();
    m_title->setText(dashboard_rules::scheduleTitle(selected, today));
    m_emptyText->setText(dashboard_rules::emptyScheduleText(selected, today));
    const auto &list = m_controller.scheduleEquipment;
    m_failure->setText(list.failure());
    // While a load is running the last failure stays hidden, even though its text is still set; it
    // shows again only if the list has a failure once it is no longer busy.
    m_failure->setVisible(!list.isBusy() && !list.failure().isEmpty());
    fitTable();
}

void ScheduleEquipmentWidget::fitTable()
{
    // Fitted to the window it shows in. Until it shows there, its window is
    // a parentless one of a width it never has, and each change of the
    // columns measures every row of the table again.
    if (!isVisible())
        return;
    // The width of the whole window decides, not that of this card.
    const bool compact = window()->width() < dashboard_rules::kCompactBelow;
    m_model->setCompact(compact);
    // Compact buttons lose their words and keep their icons, which leaves room for the title.
    m_report->setText(compact ? QString() : QStringLiteral("Report"));
    m_refresh->setText(compact ? QString() : QStringLiteral("Refresh"));
    // Both heights hold the two lines that paintCell() stacks: 2 x 18 in 48 and 2 x 22 in 60,
    // besides the margins of 4 above and below. The 60 is also the table's starting height in the
    // constructor.
    m_table->setRowHeight(compact ? 48 : 60);
}

void ScheduleEquipmentWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTable();
}

void ScheduleEquipmentWidget::showEvent(QShowEvent *event)
{
    // The widget already counts as visible here, so this call does the fitting that resizes
    // skipped while it was hidden.
    QWidget::showEvent(event);
    fitTable();
}

} // namespace yard
