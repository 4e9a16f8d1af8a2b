/*
 * Shows the called equipment that still has no instructions as a dashboard card with a header, a
 * failure line and a list. The data stays in the shared DashboardController: the model takes its
 * row count from there, and the delegate looks up the record by row number when it paints. The
 * header's button starts a new fetch, and redraw() brings the count and the failure line up to
 * date with the load. The window's width switches the rows between a normal and a compact form
 * through the delegate's compact flag.
 */
#include "widgets/dashboard/called_not_assigned_widget.h"

#include "controller/dashboard/dashboard_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/panel_load.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

namespace {

const std::vector<CalledNotAssignedEquipment> &calledEquipment()
{
    // Returns a reference into the controller's current value, so it is fetched anew at each use
    // and not kept across a load.
    return DashboardController::to().calledNotAssigned.value().data;
}

} // namespace

void CalledNotAssignedDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const auto *model = index.model();
    // The index supplies just the row; the record comes from the controller. This relies on the
    // model counting the same vector, since at() throws for a row beyond its end.
    const auto &item = calledEquipment().at(std::size_t(index.row()));
    const QRect r = option.rect.adjusted(10, 6, -10, -6);
    const int icon = compact ? 30 : 36;
    // The painter is shared with the rest of the view, so its pens, fonts and hints are put back
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Icon: a truck on a light red square with an amber dot.
    const QRect iconBox(r.left(), r.center().y() - icon / 2, icon, icon);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::roseLight);
    painter->drawRoundedRect(iconBox, 8, 8);
    painter->setFont(theme::iconFont(icon - 14));
    painter->setPen(theme::roseDark);
    // The word is the glyph's name in the icon font; it shows as a picture only while that font is
    // set.
    painter->drawText(iconBox, Qt::AlignCenter, QStringLiteral("local_shipping"));
    painter->setBrush(theme::amber600);
    painter->setPen(Qt::NoPen);
    // Centred near the square's top right corner, so part of the dot hangs over the edge.
    painter->drawEllipse(QPoint(iconBox.right() - 1, iconBox.top() + 1), 4, 4);

    const int left = iconBox.right() + 12;
    const int lineH = compact ? 18 : 20;
    // The two text lines sit around the row's middle. For a row 64 high starting at y 0, the inset
    // box runs from 6 to 57 with its centre at 31, so the first line starts at 31 - 20 = 11 and
    // the second at 33.
    const int topY = r.center().y() - lineH;
    int x = left;
    painter->setFont(theme::font(compact ? theme::TextStyle::detailStrong : theme::TextStyle::bodyStrong));
    painter->setPen(theme::textNearBlack);
    const QString number = item.equipmentNumber.value_or(QStringLiteral("N/A"));
    painter->drawText(QRect(x, topY, 200, lineH), Qt::AlignLeft | Qt::AlignVCenter, number);
    // Measured while the painter still has the number's font; x then moves past the text, and the
    // chips follow it at any length of number.
    x += QFontMetrics(painter->font()).horizontalAdvance(number) + 8;
    x += 6 + dashboard_parts::paintChip(*painter, x, topY + 2, item.equipmentSize.value_or(QString()), theme::grey200,
                                        theme::grey700, 11, lineH - 4);
    // The line chip is left out for a missing or empty value, while a missing size is passed on as
    // an empty text.
    if (item.line && !item.line->isEmpty())
        dashboard_parts::paintChip(*painter, x, topY + 2, *item.line, theme::lightBlue50, theme::blue800, 11,
                                   lineH - 4);

    // Back to the left edge for the second line. Without a call date x stays there, so the status
    // moves up to the front and leaves no hole.
    x = left;
    const int secondY = r.center().y() + 2;
    painter->setFont(theme::font(compact ? theme::TextStyle::caption : theme::TextStyle::small));
    if (item.equipmentTracking && item.equipmentTracking->callDate) {
        const QString called = QStringLiteral("Called: ") +
                               DateFormat(QStringLiteral("MMM d, yyyy")).format(*item.equipmentTracking->callDate);
        painter->setPen(theme::slate500);
        painter->drawText(QRect(x, secondY, 200, lineH), Qt::AlignLeft | Qt::AlignVCenter, called);
        x += QFontMetrics(painter->font()).horizontalAdvance(called) + 14;
    }
    if (item.equipmentTracking && item.equipmentTracking->tracingStatus &&
        !item.equipmentTracking->tracingStatus->isEmpty()) {
        const QString status = *item.equipmentTracking->tracingStatus;
        painter->setPen(Qt::NoPen);
        painter->setBrush(dashboard_rules::tracingStatusColor(status));
        // A dot of radius 3 centred at x + 3 fills x to x + 6, and the status text at x + 10
        // leaves 4 px between them.
        painter->drawEllipse(QPoint(x + 3, secondY + lineH / 2), 3, 3);
        painter->setPen(theme::slate500);
        painter->drawText(QRect(x + 10, secondY, 200, lineH), Qt::AlignLeft | Qt::AlignVCenter, status);
    }

    // The badge at the right.
    const QString badge = QStringLiteral("NO INSTRUCTION");
    const QFont badgeFont = theme::font(theme::TextStyle::captionStrong);
    // The 30 px beyond the text hold the icon and the padding. A text 100 wide gives a badge of
    // 130; the text area starts at 22 and ends 6 before the right edge, which leaves 102. The
    // width is measured with the badge's own font, as the painter still has another one set.
    const int badgeW = QFontMetrics(badgeFont).horizontalAdvance(badge) + 30;
    const QRect badgeBox(r.right() - badgeW, r.center().y() - 11, badgeW, 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::amber50);
    // Painted after the texts, so the badge lies on top where a long line reaches it.
    painter->drawRoundedRect(badgeBox, 11, 11);
    painter->setPen(theme::ochre);
    painter->setFont(theme::iconFont(13));
    painter->drawText(badgeBox.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("pending_actions"));
    painter->setFont(badgeFont);
    painter->drawText(badgeBox.adjusted(22, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, badge);

    // The divider runs along the bottom of the full row, outside the inset box, and the last row
    // has none.
    if (index.row() + 1 < model->rowCount()) {
        painter->setPen(theme::slate200);
        painter->drawLine(option.rect.left() + 8, option.rect.bottom(), option.rect.right() - 8, option.rect.bottom());
    }
    painter->restore();
}

QSize CalledNotAssignedDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height depends on compact, so a change of that flag needs a new layout, which
    // resizeEvent() starts.
    return {300, compact ? 56 : 64};
}

CalledNotAssignedWidget::CalledNotAssignedWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("calledNotAssignedWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);

    const dashboard_parts::PanelHeader header =
        dashboard_parts::panelHeader(QStringLiteral("warning"), QStringLiteral("Pending Instructions"),
                                     QStringLiteral("pendingCount"), QStringLiteral("pendingRefresh"), this);
    header.widget->setObjectName(QStringLiteral("pendingHeader"));
    // Kept because redraw() writes the number into it after each load.
    m_count = header.count;
    auto *refresh = header.refresh;
    layout->addWidget(header.widget);

    m_failure = dashboard_parts::failureLabel(this);
    m_failure->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_failure);

    // The rows follow the load; none while it runs (the panel shows its
    // loading page then).
    m_model = new LoadCardModel(&m_controller.calledNotAssigned,
                                {[] { return int(calledEquipment().size()); },
                                 {},
                                 [](int row) {
                                     // The same fallback as in paint(), so a record without a
                                     // number reads the same here as on its card.
                                     return calledEquipment().at(std::size_t(row)).equipmentNumber.value_or(
                                         QStringLiteral("N/A"));
                                 },
                                 {}},
                                0, LoadCardModel::Placeholders::WhileBusy, this);
    // No pull: the header's button refreshes. Made on its own and added
    // below: its rows are styled by their name, given after the panel has
    // shown its first page, and the style sheet styles them again as the
    // panel comes into this widget.
    m_panel = new ListPanel(&m_controller.calledNotAssigned, m_model);
    m_panel->setObjectName(QStringLiteral("pendingPanel"));
    m_panel->view()->setObjectName(QStringLiteral("pendingList"));
    m_panel->view()->setSingleColumn();
    // Owned by the view; the pointer is kept so that resizeEvent() can switch its compact flag. It
    // must exist before the first resize, which uses it without a check.
    m_delegate = new CalledNotAssignedDelegate(m_panel->view());
    m_panel->view()->setCardDelegate(m_delegate);
    // Keeps the list out of the Tab order.
    m_panel->view()->setFocusPolicy(Qt::NoFocus);
    // The rows sit in the framed box of the lists, inset from the panel's sides.
    m_panel->list()->setObjectName(QStringLiteral("pendingRows"));

    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("pendingLoading"));
    auto *loadingLayout = new QVBoxLayout(loading);
    // The stretches above and below keep the spinner and its caption together in the middle of the
    // page.
    loadingLayout->addStretch();
    loadingLayout->addWidget(new CircularProgress(loading), 0, Qt::AlignCenter);
    loadingLayout->addWidget(theme::textLabel(QStringLiteral("Loading..."), theme::TextStyle::detail, theme::slate500), 0,
                             Qt::AlignCenter);
    loadingLayout->addStretch();
    m_panel->setStateView(QStringLiteral("loading"), loading, ListPanel::Place::Page);
    m_panel->setStateView(QStringLiteral("empty"),
                          dashboard_parts::allClearPage(QStringLiteral("pendingAllClear"), QStringLiteral("All Clear!"),
                                                        QStringLiteral("All called equipment has instructions")),
                          ListPanel::Place::Page);
    m_panel->setStateView(QStringLiteral("failed"), dashboard_parts::failedListPage(), ListPanel::Place::Page);
    // One height for all pages, so the card does not jump as loading, empty, failed and filled
    // states follow each other.
    m_panel->setFixedHeight(300);
    layout->addWidget(m_panel, 1);

    connect(refresh, &QPushButton::clicked, this, [this] {
        dashboard_parts::refreshPanel(
            this, [] { return DashboardController::to().fetchCalledNotAssigned(); }, m_controller.calledNotAssigned,
            QStringLiteral("pending instructions refresh"));
    });
    dashboard_parts::followLoad(this, m_controller.calledNotAssigned, &CalledNotAssignedWidget::redraw);
    // Fills the labels from the load's present state, which may already hold a reply or a failure
    // from before this widget was made.
    redraw();
}

void CalledNotAssignedWidget::redraw()
{
    const auto &list = m_controller.calledNotAssigned;
    const auto &reply = list.value();
    // The count is the total stated in the reply and not the number of rows held. A missing total,
    // or one that is not a number, reads as 0.
    const qint64 count = reply.totalCount ? reply.totalCount->toInt().value_or(0) : 0;
    m_count->setText(QString::number(count) + QStringLiteral(" equipment awaiting"));
    m_failure->setText(list.failure());
    // Hidden during a load, so the failure of the last try does not stand beside a running one.
    m_failure->setVisible(!list.isBusy() && !list.failure().isEmpty());
}

void CalledNotAssignedWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Measures the whole window and not this card, so the switch follows the window's size
    // wherever the card is placed.
    const bool compact = window()->width() < dashboard_rules::kCompactBelow;
    // Compared first so that the list is reset when the limit is crossed and not at every step of
    // a resize.
    if (compact != m_delegate->compact) {
        m_delegate->compact = compact;
        // A reset lays the cards out again at their new height.
        static_cast<QAbstractItemView *>(m_panel->view())->reset();
    }
}

void CalledNotAssignedWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the 1 px outline on the outermost pixels: a line at 0.5 covers
    // 0 to 1, while one at 0 would be half cut off.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, Qt::white);
    p.setPen(QPen(theme::slate200, 1));
    p.drawPath(card);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, theme::rose);
    gradient.setColorAt(1, theme::roseDark);
    // Clipping to the card gives the gradient band the rounded top corners. It has to come after
    // the outline is drawn, or the outline would lose its outer half.
    p.setClipPath(card);
    // The band is painted by this widget, behind the header's child widgets, and spans the top 72
    // px at any width.
    p.fillRect(QRect(0, 0, width(), 72), gradient);
}

} // namespace yard
