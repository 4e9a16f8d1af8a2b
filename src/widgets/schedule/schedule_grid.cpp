/*
 * Shows the yard controller's scheduled equipment as a grid of cards and opens the arrival dates
 * for a tapped one. ScheduleGrid wraps the controller's list in a paged model, which turns rows
 * into card content through scheduleCardContent(). ScheduleCardDelegate lets the base class paint
 * that content and then draws the status chip over it. A tap comes back from the panel as a row
 * number and goes through openArrive(), which checks the row first.
 */
#include "widgets/schedule/schedule_grid.h"

#include "controller/yard/yard_controller.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/task_list/task_list_grid.h"
#include "widgets/theme.h"
#include "widgets/yard/update_dates_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace yard {

namespace {

// A missing text and an empty one both give "N/A".
QString orNa(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("N/A");
}

} // namespace

TaskCardContent scheduleCardContent(const ScheduleDatum &row)
{
    TaskCardContent card;
    card.icon = QStringLiteral("train");
    card.title = row.equipmentNumber.value_or(QString());
    // Only a missing status becomes "--"; an empty one stays empty, and the delegate then draws no
    // chip.
    card.trailing = row.tracingStatus.value_or(QStringLiteral("--"));
    card.lines = {
        {{QStringLiteral("business"), orNa(row.line)}, {QStringLiteral("qr_code"), orNa(row.cargoCodes)}},
        {{QStringLiteral("location_on"), orNa(row.currentLocation)}, {QStringLiteral("category"), orNa(row.equipmentType)}},
        {{QStringLiteral("info"), orNa(row.equipmentStatus)}, {QStringLiteral("straighten"), orNa(row.equipmentSize)}},
    };
    return card;
}

void ScheduleCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base card must be painted first, since the chip covers part of it.
    TaskCardDelegate::paint(painter, option, index);
    if (index.data(card_roles::Placeholder).toBool())
        return;
    const TaskCardContent content = index.data(card_roles::Content).value<TaskCardContent>();
    if (content.trailing.isEmpty())
        return;
    // The status drawn as a chip over the header's trailing text.
    const int inset = 3 + 12 + QApplication::style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const QFont text = theme::font(theme::TextStyle::body);
    const QFontMetrics fm(text);
    const int width = fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignVCenter, content.trailing).width();
    const QRect inner = option.rect.adjusted(inset, inset, -inset, -inset);
    const int height = qMax(18, fm.height());
    // QRect::right() is one less than the true edge, hence the + 1. The chip reaches 6 past the
    // measured text on both sides: with the edge at 300 and a text 40 wide it runs from 254 to
    // 306.
    const QRect chip(inner.right() + 1 - width - 6, inner.top() - 1, width + 12, height + 2);
    const QColor colour = widgetBorderColor(content.trailing);
    QColor tint = colour;
    tint.setAlphaF(0.15f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1));
    // An opaque white goes under the tint, which at 15% would let the trailing text below show
    // through.
    painter->setBrush(theme::white);
    painter->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->setBrush(tint);
    painter->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->setPen(colour);
    painter->setFont(theme::font(theme::TextStyle::smallStrong));
    painter->drawText(chip, Qt::AlignCenter, content.trailing);
    painter->restore();
}

ScheduleGrid::ScheduleGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scheduleGrid"));
    // The lambdas below hold a reference to the controller's own list, not a copy, so the list
    // must outlive this grid.
    auto &list = YardController::to().scheduleEq;
    auto *model = new PagedCardModel(
        &list, [&list](int i) { return QVariant::fromValue(scheduleCardContent(list.rows()[std::size_t(i)])); },
        [&list](int i) { return list.rows()[std::size_t(i)].equipmentNumber.value_or(QString()); }, kPlaceholders,
        this);
    m_panel = new ListPanel(&list, model, ListPanel::Layout::Scrolling, this);
    m_panel->setObjectName(QStringLiteral("schedulePanel"));
    m_panel->view()->setObjectName(QStringLiteral("scheduleCards"));
    m_panel->view()->setCardDelegate(new ScheduleCardDelegate(m_panel->view()));
    m_panel->view()->setColumnRule(&ScheduleGrid::columnsFor);
    // Before any search an empty list is an empty area.
    m_panel->setStateView(QStringLiteral("empty"), new QWidget);
    connect(m_panel, &ListPanel::tapped, this, [&list](int row, const QString &) {
        // The row number is checked against the list as it is now before it is used as an index.
        if (row >= 0 && row < list.rowCount())
            openArrive(list.rows()[std::size_t(row)]);
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panel);
}

int ScheduleGrid::columnsFor(int width)
{
    // The limits belong to the wider layout: 600 gives three columns, 599 and 400 give two, 399
    // gives one.
    return width >= 600 ? 3 : (width >= 400 ? 2 : 1);
}

bool ScheduleGrid::openArrive(const ScheduleDatum &row)
{
    // Missing and empty values are both refused here, which is what allows the three optionals to
    // be dereferenced below. The status may be missing and is passed on as an optional.
    if (row.id.value_or(QString()).isEmpty() || row.equipmentNumber.value_or(QString()).isEmpty()
        || row.equipmentType.value_or(QString()).isEmpty())
        return false;
    updateDates(QStringLiteral("ARRIVE"), *row.id, *row.equipmentNumber, *row.equipmentType, row.equipmentStatus);
    return true;
}

} // namespace yard
