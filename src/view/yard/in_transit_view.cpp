/*
 * Shows the controller's in-transit list as a table with a search field above it, and opens the
 * completion dialog when a row's button is tapped. The list stays in YardController: the painters,
 * the cell function and the tap handler look rows up by index through rows(), and search and
 * refresh go back to the controller. The constructor calls openInTransit() before it builds the
 * field, then sets up the table and the pages for the loading and empty states.
 */
#include "view/yard/in_transit_view.h"

#include "controller/yard/yard_controller.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/theme.h"
#include "widgets/yard/complete_yard_move_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace yard {

namespace {

// Gives a reference into the controller's property instead of a copy, so an index or element taken
// from it holds only until the list changes.
const std::vector<InTransitEquipment> &rows()
{
    return YardController::to().inTransitEquipment.value();
}

QString orDashes(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? *value : QStringLiteral("--");
}

// The green "Arrive" button of a row, centred in its cell.
QRect arriveRect(const QRect &cell)
{
    // Painting and the tap area both use this rectangle, so the drawn button and the place that
    // takes taps cannot drift apart. A 200 by 48 cell at the origin has its centre at (99, 23),
    // which puts the button at x 51 and y 8.
    const QSize size(96, 30);
    return QRect(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2, size.width(),
                 size.height());
}

// The equipment number in bold beside a small box icon.
constexpr int kIconSide = 18;
constexpr int kIconGap = 8;
// Left and right of every cell's content.
constexpr int kPadding = 12;

// Used for drawing and for measuring; a different font in one of them would make the measured
// width wrong.
QFont numberFont()
{
    return theme::font(theme::TextStyle::bodyStrong);
}

// The order here fixes the column numbers that tableCell() switches on, so a column moved or added
// must be changed there too.
QList<TableColumn> tableColumns()
{
    TableColumn number{.title = QStringLiteral("Equipment #"), .kind = TableColumn::Kind::Custom,
                       .align = Qt::AlignLeft | Qt::AlignVCenter, .flex = 3, .identifies = true, .weight = 700};
    number.paint = [](QPainter &painter, const QRect &cell, int row) {
        // The painter belongs to the caller, so its font and pen are put back at the end.
        painter.save();
        const QRect inner = cell.adjusted(kPadding, 0, -kPadding, 0);
        const QRect icon(inner.left(), cell.center().y() - kIconSide / 2, kIconSide,
                         kIconSide);
        // The icon is drawn as text in the icon font, by its name.
        painter.setFont(theme::iconFont(kIconSide));
        painter.setPen(theme::textSecondary);
        painter.drawText(icon, Qt::AlignCenter, QStringLiteral("inventory_2"));
        painter.setFont(numberFont());
        painter.setPen(theme::textNearBlack);
        // The text begins past the icon and the gap: in a cell starting at x 0 that is 12 + 18 + 8
        // = 38.
        painter.drawText(inner.adjusted(kIconSide + kIconGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         orDashes(rows()[std::size_t(row)].equipmentNumber));
        painter.restore();
    };
    number.measure = [](int row) {
        // The same parts as painted: 24 of padding, 18 of icon and 8 of gap make 50, so a number
        // 90 wide needs 140.
        return 2 * kPadding + kIconSide + kIconGap
             + QFontMetrics(numberFont())
                   .horizontalAdvance(orDashes(rows()[std::size_t(row)].equipmentNumber));
    };
    TableColumn size{.title = QStringLiteral("Size"), .kind = TableColumn::Kind::Outlined, .flex = 2};
    TableColumn line{.title = QStringLiteral("Line"), .flex = 2};
    TableColumn action{.title = QStringLiteral("Action"), .kind = TableColumn::Kind::Custom, .flex = 2};
    action.paint = [](QPainter &painter, const QRect &cell, int) {
        const QRect button = arriveRect(cell);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(button), 8, 8);
        painter.fillPath(path, theme::buttonSuccess);
        painter.setPen(theme::white);
        painter.setFont(theme::font(theme::TextStyle::detailStrong));
        painter.drawText(button, Qt::AlignCenter, QStringLiteral("Arrive"));
        painter.restore();
    };
    // The button is 96 wide, which leaves 7 on each side.
    action.measure = [](int) { return 110; };
    // Names the button's area within the cell; the tap handler in the constructor compares this
    // name to tell the button from the rest of the row.
    action.parts = [](int, const QRect &cell) {
        return QList<TablePart>{{QString::fromLatin1(InTransitView::kArrivePart), arriveRect(cell)}};
    };
    return {number, size, line, action};
}

TableCell tableCell(int row, int column)
{
    const InTransitEquipment &r = rows()[std::size_t(row)];
    switch (column) {
    case 0:
        return {orDashes(r.equipmentNumber)};
    case 1:
        return {orDashes(r.equipmentSize), theme::textSecondary};
    case 2:
        return {orDashes(r.line)};
    // The action column has no text here, as its own painter draws it.
    default:
        return {};
    }
}

QLabel *centredLabel(const QString &text, theme::TextStyle style, const QColor &colour, const QString &name = {})
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(style));
    label->setAlignment(Qt::AlignCenter);
    theme::setTextColor(label, colour);
    return label;
}

} // namespace

InTransitView::InTransitView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inTransitView"));
    YardController &c = YardController::to();
    // The search empties before the field shows it.
    c.openInTransit();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Only the operator's edits search; the controller's own changes just show.
    auto *field = new BasicSearchField({.hintText = QStringLiteral("Search equipment..."),
                                        .width = 220,
                                        .text = &c.inTransitSearchController,
                                        .onEdited = [&c](const QString &text) { c.onSearchChangedInTransit(text); }},
                                       content);
    field->setObjectName(QStringLiteral("inTransitSearch"));
    m_search = field->lineEdit();
    auto *bar = new CustomizedAppBar(QStringLiteral("Yard Move - In Transit"), {field}, true, {}, content);
    bar->setObjectName(QStringLiteral("inTransitAppBar"));
    column->addWidget(bar);

    // The model gets functions to ask for the count and the cells, not the rows themselves.
    auto *model = new TableModel(&c.inTransitEquipment, [] { return int(rows().size()); }, tableColumns(), &tableCell,
                                 TableModel::Placeholders::Never, this);
    TableStyle style;
    // The painted number cell insets by the same constant, so its content lines up with the other
    // columns.
    style.cellPadding = kPadding;
    m_table = new TableView(model, style);
    m_table->setObjectName(QStringLiteral("inTransitTable"));
    m_panel = new ListPanel(&c.inTransitEquipment, m_table, ListPanel::Layout::Scrolling, content);
    m_panel->setObjectName(QStringLiteral("inTransitPanel"));
    m_panel->setOnRefresh([&c] { return c.fetchInTransitEquipment(); });

    auto *spinnerPage = new QWidget;
    auto *spinnerColumn = new QVBoxLayout(spinnerPage);
    auto *spinner = new CircularProgress(spinnerPage, 36);
    spinner->setObjectName(QStringLiteral("inTransitSpinner"));
    spinnerColumn->addStretch(1);
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    spinnerColumn->addStretch(1);
    m_panel->setStateView(QStringLiteral("loading"), spinnerPage, ListPanel::Place::Page);

    auto *emptyPage = new QWidget;
    auto *empty = new QVBoxLayout(emptyPage);
    empty->addStretch(1);
    auto *truck = new GlyphLabel(QStringLiteral("local_shipping"), theme::textHint, 64, emptyPage);
    truck->setAlignment(Qt::AlignCenter);
    empty->addWidget(truck, 0, Qt::AlignHCenter);
    empty->addWidget(centredLabel(QStringLiteral("No In-Transit Equipment"), theme::TextStyle::heading, theme::textNearBlack,
                           QStringLiteral("inTransitEmpty")));
    empty->addWidget(centredLabel(QStringLiteral("All yard moves have been completed"), theme::TextStyle::body, theme::textSecondary));
    empty->addStretch(1);
    m_panel->setStateView(QStringLiteral("empty"), emptyPage, ListPanel::Place::Page);
    m_panel->showFailureLine();

    // Only a tap on the button's part acts; one with another part is ignored.
    connect(m_panel, &ListPanel::tapped, this, [this](int row, const QString &part) {
        if (part == QLatin1String(kArrivePart))
            arrive(row);
    });
    column->addWidget(m_panel, 1);
}

void InTransitView::arrive(int row)
{
    // The list may have been searched or fetched again since the row was painted, so an index it
    // no longer holds is dropped.
    if (row < 0 || row >= int(rows().size()))
        return;
    (new CompleteYardMoveDialog(rows()[std::size_t(row)]))->open();
}

} // namespace yard
