/*
 * Shows the third-party inspection requests on the dashboard as cards and handles the taps on
 * them. The requests stay in DashboardController's load, and the code here looks them up by row
 * number: the model counts them, and the delegate has requestCard() build the widget for a row.
 * requestCard() labels the tappable frames with a cardPart string, and tapped() compares the part
 * it receives with the same strings, to open or close a card or to start the completion of one
 * piece of equipment. redraw() keeps only the header's count and the failure text, while the cards
 * follow the load through the model.
 */
#include "widgets/dashboard/third_party_check_widget.h"

#include "controller/dashboard/dashboard_controller.h"
#include "utils/date_time_utils.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/dashboard/complete_third_party_check.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/panel_load.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/widget_card_delegate.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

namespace {

// Returns a reference and not a copy, so the list is looked up again at each use instead of being
// kept while a new load may replace it.
const std::vector<ThirdPartyInspectionData> &requests()
{
    return DashboardController::to().thirdPartyInspections.value().data;
}

QLabel *chip(const QString &text, const QColor &fill, const QColor &color)
{
    QLabel *l = theme::textLabel(text, theme::TextStyle::captionStrong, color);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, fill);
    l->setPalette(palette);
    l->setContentsMargins(8, 2, 8, 2);
    return l;
}

// The part names shared by requestCard() and tapped(). An equipment row adds its index in
// equipmentList after the trailing space, so "equipment 2" means the third item.
constexpr QLatin1String kToggle{"toggle"};
constexpr QLatin1String kEquipment{"equipment "};

} // namespace

ThirdPartyInspectionWidget::ThirdPartyInspectionWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("thirdPartyInspectionWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);

    const dashboard_parts::PanelHeader header =
        dashboard_parts::panelHeader(QStringLiteral("verified_user"), QStringLiteral("Third Party Inspections"),
                                     QStringLiteral("thirdPartyCount"), QStringLiteral("thirdPartyRefresh"), this);
    m_count = header.count;
    auto *refresh = header.refresh;
    layout->addWidget(header.widget);

    m_failure = dashboard_parts::failureLabel(this);
    m_failure->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_failure);

    // The cards follow the load; none while it runs (the panel shows its
    // loading page then).
    auto &load = m_controller.thirdPartyInspections;
    // Both callbacks read the requests afresh when they are called. The text falls back to
    // "Unknown" just as the card's title does.
    m_model = new LoadCardModel(&load,
                                {[] { return int(requests().size()); },
                                 {},
                                 [](int row) {
                                     return requests().at(std::size_t(row)).certifierEntity.value_or(
                                         QStringLiteral("Unknown"));
                                 },
                                 {}},
                                0, LoadCardModel::Placeholders::WhileBusy, this);
    // Requests loaded again come closed.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_expanded.clear(); });
    // No pull: the header's button refreshes.
    m_panel = new ListPanel(&load, m_model, ListPanel::Layout::Scrolling, this);
    m_panel->setObjectName(QStringLiteral("thirdPartyPanel"));
    m_panel->view()->setObjectName(QStringLiteral("thirdPartyCards"));
    m_panel->view()->setSingleColumn();
    m_panel->view()->setFocusPolicy(Qt::NoFocus);
    m_panel->list()->setObjectName(QStringLiteral("thirdPartyScroll"));
    m_cards = new WidgetCardDelegate(
        m_model, [this](const QModelIndex &index) { return requestCard(index.row()); }, m_panel->view());
    // The cards 12 apart, inset 12 from the panel's sides.
    m_cards->setPlainCards(QMargins(12, 0, 12, 0), 12);
    m_panel->view()->setCardDelegate(m_cards);
    connect(m_panel, &ListPanel::tapped, this, &ThirdPartyInspectionWidget::tapped);

    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("thirdPartyLoading"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new CircularProgress(loading), 0, Qt::AlignCenter);
    m_panel->setStateView(QStringLiteral("loading"), loading, ListPanel::Place::Page);
    m_panel->setStateView(
        QStringLiteral("empty"),
        dashboard_parts::allClearPage(QStringLiteral("thirdPartyAllCaughtUp"), QStringLiteral("All Caught Up!")),
        ListPanel::Place::Page);
    m_panel->setStateView(QStringLiteral("failed"), dashboard_parts::failedListPage(), ListPanel::Place::Page);
    // The height is fixed, so opening a card lengthens the scrolled content and not the dashboard
    // around the panel.
    m_panel->setFixedHeight(300);
    layout->addWidget(m_panel, 1);

    connect(refresh, &QPushButton::clicked, this, [this] {
        dashboard_parts::refreshPanel(
            this, [] { return DashboardController::to().fetchThirdPartyInspections(); },
            m_controller.thirdPartyInspections, QStringLiteral("third party refresh"));
    });
    dashboard_parts::followLoad(this, load, &ThirdPartyInspectionWidget::redraw);
    // Fills the count and the failure line from what the load holds now, without waiting for its
    // next change.
    redraw();
}

// Acts on a tap in the card of `row`. The row and the equipment index are both checked against the
// current requests first, because the list may have been loaded again since the card was drawn; a
// number that no longer fits is ignored.
void ThirdPartyInspectionWidget::tapped(int row, const QString &part)
{
    if (row < 0 || std::size_t(row) >= requests().size())
        return;
    // QSet::remove() tells whether the row was there, which makes this a toggle: on a closed row 2
    // it returns false and 2 is inserted, on the next tap it returns true and the row stays out.
    if (part == kToggle) {
        // The card is built again, open or closed.
        if (!m_expanded.remove(row))
            m_expanded.insert(row);
        // m_expanded has to survive this step, and it is emptied when the model is about to be
        // reset. The reset() that follows is the view's, which does not send that signal.
        m_model->contentChanged();
        // The cards are laid out again at their new height.
        static_cast<QAbstractItemView *>(m_panel->view())->reset();
        return;
    }
    if (!part.startsWith(kEquipment))
        return;
    const ThirdPartyInspectionData &request = requests().at(std::size_t(row));
    bool ok = false;
    // The prefix is 10 characters long, so "equipment 2" leaves "2" and `at` becomes 2. With no
    // number after the prefix, ok is false and the tap is dropped.
    const int at = part.mid(kEquipment.size()).toInt(&ok);
    if (!ok || at < 0 || std::size_t(at) >= request.equipmentList.size())
        return;
    completeThirdPartyInspectionFromDashboard(request.equipmentList.at(std::size_t(at)), request, window()->width());
}

// Builds a new card without a parent on each call, from the request and m_expanded alone. State
// must not be kept in the card's widgets, since a toggle has the card built again.
QWidget *ThirdPartyInspectionWidget::requestCard(int row) const
{
    const ThirdPartyInspectionData &request = requests().at(std::size_t(row));
    const bool open = isExpanded(row);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("thirdPartyRequest"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 8, 10, 8);

    // The tile toggles the equipment list.
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("thirdPartyToggle"));
    tile->setProperty("cardPart", kToggle);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *initials = chip(dashboard_rules::initials(request.certifierEntity), theme::indigoPale, theme::violet);
    initials->setObjectName(QStringLiteral("thirdPartyInitials"));
    initials->setFixedSize(36, 36);
    initials->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(initials);
    auto *texts = new QVBoxLayout;
    QLabel *title = theme::textLabel(request.certifierEntity.value_or(QStringLiteral("Unknown")), theme::TextStyle::bodyStrong,
                                           theme::textNearBlack);
    title->setObjectName(QStringLiteral("thirdPartyTitle"));
    texts->addWidget(title);
    auto *subtitle = new QHBoxLayout;
    if (request.equipmentDate)
        subtitle->addWidget(theme::textLabel(
            DateFormat(QStringLiteral("MMM d, yyyy")).format(*request.equipmentDate), theme::TextStyle::small, theme::slate500));
    const int pending = request.pendingCount();
    QLabel *progress = pending < 1 ? chip(QStringLiteral("Done"), theme::mint, theme::green600)
                                   : chip(QString::number(pending) + QStringLiteral(" pending"), theme::amber50,
                                          theme::ochre);
    progress->setObjectName(QStringLiteral("thirdPartyProgress"));
    subtitle->addWidget(progress);
    subtitle->addStretch();
    texts->addLayout(subtitle);
    tileLayout->addLayout(texts, 1);
    QLabel *arrow = dashboard_parts::glyph(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                           theme::slate500, 22);
    arrow->setObjectName(QStringLiteral("thirdPartyArrow"));
    tileLayout->addWidget(arrow);
    layout->addWidget(tile);

    auto *equipment = new QWidget;
    equipment->setObjectName(QStringLiteral("thirdPartyEquipment"));
    auto *equipmentLayout = new QVBoxLayout(equipment);
    equipmentLayout->setContentsMargins(0, 6, 0, 0);
    if (request.equipmentList.empty())
        equipmentLayout->addWidget(theme::textLabel(QStringLiteral("No equipment"), theme::TextStyle::small, theme::slate500));
    // The loop index goes into cardPart, and tapped() uses it on equipmentList again. Showing the
    // rows in another order, or leaving some out, must therefore keep the index of the original
    // list.
    for (std::size_t at = 0; at < request.equipmentList.size(); ++at) {
        const InspectionEquipment &item = request.equipmentList[at];
        const bool done = item.isCompleted();
        auto *line = new QFrame;
        line->setObjectName(QStringLiteral("thirdPartyEquipmentRow"));
        // A pending row opens the inspection.
        if (!done)
            line->setProperty("cardPart", kEquipment + QString::number(at));
        auto *rowLayout = new QHBoxLayout(line);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->addWidget(done ? dashboard_parts::glyph(QStringLiteral("check_circle"), theme::green600, 22)
                                  : dashboard_parts::glyph(QStringLiteral("local_shipping"), theme::violet, 22));
        auto *lines = new QVBoxLayout;
        lines->addWidget(theme::textLabel(item.equipmentNumber.value_or(QStringLiteral("N/A")), theme::TextStyle::detailStrong,
                                                theme::textNearBlack));
        // Either half may be missing: trimming turns " Steel" into "Steel", and the single space
        // left when both are missing into an empty text.
        lines->addWidget(theme::textLabel(
            (item.yard.value_or(QString()) + QLatin1Char(' ') + item.commodity.value_or(QString())).trimmed(), theme::TextStyle::small,
            theme::slate500));
        rowLayout->addLayout(lines, 1);
        rowLayout->addWidget(done ? chip(QStringLiteral("Done"), theme::mint, theme::green600)
                                  : chip(QStringLiteral("Pending"), theme::amber50, theme::ochre));
        equipmentLayout->addWidget(line);
    }
    // Collapsed until its tile is tapped.
    equipment->setVisible(open);
    layout->addWidget(equipment);

    return card;
}

void ThirdPartyInspectionWidget::redraw()
{
    const auto &list = m_controller.thirdPartyInspections;
    const auto &reply = list.value();
    // The number is the reply's own total and not the number of cards. A missing total, or one
    // that is not an integer, shows as "0 inspections".
    const qint64 count = reply.totalCount ? reply.totalCount->toInt().value_or(0) : 0;
    m_count->setText(QString::number(count) + QStringLiteral(" inspections"));
    m_failure->setText(list.failure());
    // The line hides while a load runs, so the text of a failed attempt does not stand beside the
    // loading page of the next.
    m_failure->setVisible(!list.isBusy() && !list.failure().isEmpty());
}

void ThirdPartyInspectionWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Moved in by half a pixel, the 1 pixel outline is centred on pixel centres, which keeps it
    // sharp and inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, Qt::white);
    p.setPen(QPen(theme::slate200, 1));
    p.drawPath(card);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, theme::violet);
    QColor faded = theme::violet;
    faded.setAlphaF(0.85);
    gradient.setColorAt(1, faded);
    // The clip rounds the upper corners of the 72 pixel band behind the header. Set before
    // drawPath(), it would also cut off the outer half of the outline.
    p.setClipPath(card);
    p.fillRect(QRect(0, 0, width(), 72), gradient);
}

} // namespace yard
