#include "view/yard_map/yard_placement_view.h"

#include "controller/current_yard.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "utils/turn_queue.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/theme.h"
#include "widgets/yard_map/find_placements_panel.h"
#include "widgets/yard_map/new_placement_panel.h"
#include "widgets/yard_map/placement_common.h"
#include "widgets/yard_map/tab_switch.h"
#include "widgets/yard_map/yard_placement_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

YardMapController *sharedController()
{
    Registry &registry = Registry::instance();
    if (auto *found = registry.find<YardMapController>())
        return found;
    return &registry.put(std::make_unique<YardMapController>());
}

QString counted(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

YardPlacementView::YardPlacementView(QWidget *parent)
    : QWidget(parent)
    , m_controller(sharedController())
{
    setObjectName(QStringLiteral("yardPlacementView"));

    // Each part is made under the parent it keeps: a widget moved to another
    // parent restyles every widget in it.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_threeD = new ThreeDButton(actions);
    m_loadingChip = new LoadingChip(actions);
    m_locationChip = new LocationChip(QString(), actions);
    actionRow->setSpacing(0);
    actionRow->addWidget(m_threeD);
    // The chip holds its own gap, and none while it shows nothing.
    actionRow->addWidget(m_loadingChip);
    actionRow->addSpacing(10);
    actionRow->addWidget(m_locationChip);
    column->addWidget(new CustomizedAppBar(QStringLiteral("Yard Placement"), {actions}, false, {}, content));

    auto *body = new QWidget(content);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 14, 16, 16);
    bodyColumn->setSpacing(14);
    m_tabs = new TabSwitch({{QStringLiteral("add_box"), QStringLiteral("New Placement")},
                            {QStringLiteral("search"), QStringLiteral("Find Placements")}},
                           body);
    m_tabs->setObjectName(QStringLiteral("yardPlacementTabs"));
    m_tabs->onChanged = [this](int index) { setTab(index); };
    bodyColumn->addWidget(m_tabs);
    // What failed of the map's last loads, also those of a time another
    // section was shown (they told nothing then): told here as the screen
    // opens, until a load of that list begins again.
    m_failureLine = noticeLine(QStringLiteral("yardMapFailure"), theme::red50, theme::red700, theme::red500, body);
    bodyColumn->addWidget(m_failureLine);
    // A map loaded over REST that stopped at its page limit says how much of
    // the yard it leaves out.
    m_cutLine = noticeLine(QStringLiteral("yardMapCut"), theme::orange50, theme::navy, theme::orange600, body);
    bodyColumn->addWidget(m_cutLine);

    // The panes lie one over the other in one cell. (A stacked layout would
    // show the first pane at once, styling and laying it out ahead of the
    // screen.)
    m_stackArea = new QWidget(body);
    m_stack = new QGridLayout(m_stackArea);
    m_stack->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(m_stackArea, 1);
    column->addWidget(body, 1);
    // The New Placement pane comes in the turn after the tap that opens the
    // screen, and its style in the turn after that; the shell shows the
    // screen only later, complete. The Find Placements pane, hidden, comes
    // once the screen has been shown a while (see showEvent), or at once
    // when its tab is chosen.
    nextTurn(this, [this] { buildStep(0); });

    m_redraw = new QTimer(this);
    m_redraw->setSingleShot(true);
    // At most one redraw a frame, however many events a burst brings.
    m_redraw->setInterval(16);
    m_redraw->setTimerType(Qt::PreciseTimer);
    connect(m_redraw, &QTimer::timeout, this, &YardPlacementView::redrawMap);

    m_chip = new QTimer(this);
    m_chip->setSingleShot(true);
    m_chip->setInterval(0);
    connect(m_chip, &QTimer::timeout, this, &YardPlacementView::redrawChip);

    YardMapController &c = *m_controller;
    connect(&c.spots, &LoadState::busyChanged, this, &YardPlacementView::scheduleChip);
    connect(&c.placements, &LoadState::busyChanged, this, &YardPlacementView::scheduleChip);
    m_liveWatch = c.realtimeConnected.addNotifier([this] {
        scheduleChip();
        scheduleRedraw();
    });
    m_unavailableWatch = c.realtimeUnavailable.addNotifier([this] { scheduleChip(); });
    m_cutWatch = c.placementsCut.addNotifier([this] { redrawCut(); });
    // A list's failure is told until a load of it ends well: a load that
    // begins (the channel the screen opens, a reload) keeps it shown.
    m_failures = {c.spots.failure(), c.placements.failure()};
    for (std::size_t i = 0; i < m_failures.size(); ++i) {
        LoadState *load = i == 0 ? static_cast<LoadState *>(&c.spots) : static_cast<LoadState *>(&c.placements);
        connect(load, &LoadState::failed, this, [this, i](const QString &text) {
            m_failures[i] = text;
            redrawFailure();
        });
        connect(load, &LoadState::busyChanged, this, [this, i, load](bool busy) {
            if (busy)
                return;
            m_failures[i] = load->failure();
            redrawFailure();
        });
    }
    connect(&c.spots, &LoadState::changed, this, &YardPlacementView::scheduleRedraw);
    connect(&c.placements, &LoadState::changed, this, &YardPlacementView::scheduleRedraw);
    m_yardWatch = c.selectedYard.addNotifier([this] { scheduleRedraw(); });
    CurrentYard::follow(this, [this](const QString &yard) { redrawLocation(yard); });
    redrawChip();
    redrawLocation(CurrentYard::value());
    redrawMap();
    redrawFailure();
    redrawCut();
}

void YardPlacementView::redrawCut()
{
    if (!m_controller)
        return;
    const std::optional<YardMapController::PlacementsCut> cut = m_controller->placementsCut.value();
    QString text;
    if (cut && cut->total) {
        text = QStringLiteral("Showing the first %1 of %2 placements")
                   .arg(QLocale().toString(qint64(cut->shown)), QLocale().toString(*cut->total));
    } else if (cut) {
        text = QStringLiteral("Showing the first %1 placements; the yard holds more").arg(QLocale().toString(qint64(cut->shown)));
    }
    if (m_cutLine->text() != text)
        m_cutLine->setText(text);
    m_cutLine->setVisible(!text.isEmpty());
}

QString YardPlacementView::cutText() const
{
    return m_cutLine->isHidden() ? QString() : m_cutLine->text();
}

void YardPlacementView::redrawFailure()
{
    if (!m_controller)
        return;
    QStringList failures;
    for (const QString &failure : m_failures) {
        if (!failure.isEmpty())
            failures << failure;
    }
    const QString text = failures.isEmpty()
                             ? QString()
                             : QStringLiteral("The yard map of %1 could not be loaded.\n").arg(m_controller->selectedYard.value())
                                   + failures.join(QLatin1Char('\n'));
    if (m_failureLine->text() != text)
        m_failureLine->setText(text);
    m_failureLine->setVisible(!text.isEmpty());
}

QString YardPlacementView::failureText() const
{
    return m_failureLine->isHidden() ? QString() : m_failureLine->text();
}

void YardPlacementView::buildStep(int step)
{
    const int tab = step / 2;
    if (step % 2 == 0) {
        buildPane(tab);
        nextTurn(this, [this, step] { buildStep(step + 1); });
    } else {
        m_panes[std::size_t(tab)]->ensurePolished();
    }
}

void YardPlacementView::buildPane(int tab)
{
    if (m_panes[std::size_t(tab)])
        return;
    YardMapController *controller = m_controller.data();
    const bool shown = m_tab == tab;
    // The rest of a pane (New Placement's slot section, Find Placements'
    // results) in a turn of its own, ahead of the pane's style; whole only
    // for the Find Placements tab chosen before its pane came.
    const PaneBuild build = tab == 1 && shown ? PaneBuild::Whole : PaneBuild::RestLater;
    if (tab == 0) {
        m_panes[0] = new AnimatedPane(
            [this, controller, build](QWidget *pane) {
                return m_newPlacement = new NewPlacementPanel(controller, pane, build);
            },
            QPointF(-0.03, 0), shown, m_stackArea);
        m_panes[0]->setObjectName(QStringLiteral("newPlacementPane"));
        if (build == PaneBuild::RestLater)
            nextTurn(m_newPlacement, [panel = m_newPlacement] { panel->buildRest(); });
    } else {
        m_panes[1] = new AnimatedPane(
            [this, controller, build](QWidget *pane) {
                return m_find = new FindPlacementsPanel(*controller, pane, build);
            },
            QPointF(0.03, 0), shown, m_stackArea);
        m_panes[1]->setObjectName(QStringLiteral("findPlacementsPane"));
        if (build == PaneBuild::RestLater)
            nextTurn(m_find, [panel = m_find] { panel->buildRest(); });
    }
    AnimatedPane *pane = m_panes[std::size_t(tab)];
    m_panels[std::size_t(tab)] = pane->child();
    m_stack->addWidget(pane, 0, 0);
    // The selected pane stands over the other.
    if (shown)
        pane->raise();
    else
        pane->lower();
}

bool YardPlacementView::isBuilt() const
{
    return m_panes[0] && m_panes[1] && m_newPlacement->isWhole() && m_find->isWhole();
}

void YardPlacementView::setTab(int tab)
{
    if (tab < 0 || tab > 1)
        return;
    m_tab = tab;
    m_tabs->setIndex(tab);
    // The chosen pane is built now if it was not yet; the other one takes
    // the tab as it is built.
    buildPane(tab);
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i])
            m_panes[i]->setShown(tab == int(i));
}

void YardPlacementView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstShown)
        return;
    m_firstShown = true;
    // The first frame comes first; the channel opens after it.
    nextTurn(this, [this] { afterFirstFrame(); });
    // The wait ends in a turn of the queue, so that the pane is never built
    // in the same turn as another piece.
    QTimer::singleShot(Timings::current().placementFindPaneMs, this,
                       [this] { nextTurn(this, [this] { buildStep(2); }); });
}

void YardPlacementView::afterFirstFrame()
{
    if (!m_controller)
        return;
    // Live already, or bays known (loaded over REST after a change of
    // yard): the controller keeps them current itself.
    if (m_controller->realtimeConnected.value() || !m_controller->spots.value().isEmpty())
        return;
    launch(m_controller->connectRealtime(), QStringLiteral("open the placement channel"));
}

void YardPlacementView::scheduleChip()
{
    if (!m_chip->isActive())
        m_chip->start();
}

void YardPlacementView::redrawChip()
{
    if (!m_controller)
        return;
    m_loadingChip->setInputs(m_controller->loadingSpots(), m_controller->loadingPlacements(),
                             m_controller->realtimeConnected.value(), m_controller->realtimeUnavailable.value());
}

void YardPlacementView::redrawLocation(const QString &location)
{
    m_locationChip->setLocation(location);
    m_locationChip->setVisible(!location.isEmpty());
}

void YardPlacementView::scheduleRedraw()
{
    if (!m_redraw->isActive())
        m_redraw->start();
}

void YardPlacementView::redrawMap()
{
    if (!m_controller)
        return;
    ++m_redraws;
    const YardMapController &c = *m_controller;
    const qsizetype bays = c.spots.value().size();
    const qsizetype placed = c.placements.value().size();
    QString summary;
    if (bays == 0 && placed == 0)
        summary = QStringLiteral("No yard data for %1 is loaded.").arg(c.selectedYard.value());
    else
        summary = QStringLiteral("%1: %2, %3 in position")
                      .arg(c.selectedYard.value(), counted(bays, "bay", "bays"),
                           counted(placed, "placement", "placements"));
    if (c.realtimeConnected.value())
        summary += QStringLiteral(" (live)");
    m_summary = summary;
}

} // namespace yard
