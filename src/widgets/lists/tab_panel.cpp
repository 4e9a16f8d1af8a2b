/*
 * Keeps a tab bar, a stack of pages and the current tab's search controls in step with one shared
 * index. A tap on the bar or a swipe over the pages sets the index on the TabController, and its
 * indexChanged signal then updates the bar, the page and the controls. Pages start as empty
 * widgets and are swapped for real ones on demand, while the controls are replaced at each change.
 */
#include "widgets/lists/tab_panel.h"

#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/lists/horizontal_swipe.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

TabController::TabController(int length, int initialIndex, QObject *parent)
    : QObject(parent)
    , m_length(length)
    , m_index(initialIndex)
{
}

void TabController::setIndex(int index)
{
    // Swipes pass index plus step unchecked and rely on this range test: in a panel of 3 tabs, a
    // step on from index 2 asks for 3 and is ignored. The test for an equal index ends the echo
    // between bar and controller.
    if (index < 0 || index >= m_length || index == m_index)
        return;
    m_index = index;
    Q_EMIT indexChanged(index);
}

TabPanel::TabPanel(TabController *tabController, Frame frame, std::vector<Tab> tabs, QWidget *parent)
    : QWidget(parent)
    , m_tabController(tabController)
    , m_tabs(std::move(tabs))
    , m_built(m_tabs.size(), false)
    , m_logName(frame.logName)
{
    setObjectName(frame.prefix + QStringLiteral("TabView"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *bar = new TappableBox(this);
    bar->setObjectName(frame.prefix + QStringLiteral("TabBarPanel"));
    bar->setFill(theme::white);
    bar->setRadius(10);
    bar->setShadow(theme::softShadow, 1, 10);
    bar->setFixedHeight(50);
    m_barLayout = new QHBoxLayout(bar);
    m_barLayout->setContentsMargins(5, 5, 0, 5);
    m_barLayout->setSpacing(0);
    QStringList titles;
    for (const Tab &tab : m_tabs)
        titles << tab.title;
    m_tabBar = new CustomTabBar(titles, bar);
    m_tabBar->setObjectName(frame.prefix + QStringLiteral("Tabs"));
    m_tabBar->setFixedWidth(frame.tabBarWidth);
    m_barLayout->addWidget(m_tabBar);
    // The search boxes never press against the last tab.
    m_barLayout->addSpacing(16);
    m_barLayout->addStretch(1);
    column->addWidget(bar);

    // Empty stand-ins until the pages are built.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(frame.prefix + QStringLiteral("Pages"));
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        m_pages->addWidget(new QWidget);
    column->addWidget(m_pages, 1);
    // The pages also change with a swipe across them.
    auto *swipe = new HorizontalSwipe(m_pages);
    // The controller may be deleted before the panel, so the swipe handler checks a guarded
    // pointer.
    QPointer<TabController> tabsOf(m_tabController);
    connect(swipe, &HorizontalSwipe::swiped, this, [tabsOf](int step) {
        if (tabsOf)
            tabsOf->setIndex(tabsOf->index() + step);
    });

    if (m_tabController) {
        m_currentIndex = m_tabController->index();
        // Bar and pages take the starting index before the signals are connected, so nothing is
        // sent back to the controller here.
        m_tabBar->setCurrentIndex(m_currentIndex);
        m_pages->setCurrentIndex(m_currentIndex);
        connect(m_tabBar, &QTabBar::currentChanged, m_tabController, &TabController::setIndex);
        connect(m_tabController, &TabController::indexChanged, this, [this](int index) {
            // This is stored first because showSearchSide() reads it to choose the controls.
            m_currentIndex = index;
            if (m_tabBar->currentIndex() != index)
                m_tabBar->setCurrentIndex(index);
            ensurePage(index);
            m_pages->setCurrentIndex(index);
            showSearchSide();
            qDebug() << m_logName << index;
        });
    }
    showSearchSide();
    // A timer, not a posted call: posted calls run in the same turn as the
    // tap's own work, a timer's turn comes after what is waiting.
    auto *later = new QTimer(this);
    later->setSingleShot(true);
    later->setInterval(0);
    connect(later, &QTimer::timeout, this, [this, later] {
        // The index is read when the timer fires, so a tab changed in the meantime is the one
        // considered; if its page exists already, nothing happens.
        ensurePage(m_currentIndex);
        later->deleteLater();
    });
    later->start();
}

QStackedWidget *TabPanel::pages()
{
    // Asking for the stack builds the pages not yet shown, which gives up the delayed building for
    // this panel.
    for (int i = 0; i < count(); ++i)
        ensurePage(i);
    return m_pages;
}

void TabPanel::ensurePage(int index)
{
    if (index < 0 || index >= count() || m_built[std::size_t(index)])
        return;
    // Marked before the builder runs, so that a nested call for the same tab cannot build a second
    // page.
    m_built[std::size_t(index)] = true;
    const auto &build = m_tabs[std::size_t(index)].page;
    QWidget *page = build ? build() : new QWidget;
    const int current = m_pages->currentIndex();
    QWidget *stub = m_pages->widget(index);
    m_pages->insertWidget(index, page);
    if (current == index)
        m_pages->setCurrentWidget(page);
    m_pages->removeWidget(stub);
    // removeWidget() only takes the widget out of the stack and does not delete it.
    delete stub;
    m_pages->setCurrentIndex(current);
}

void TabPanel::showSearchSide()
{
    if (m_side) {
        m_barLayout->removeWidget(m_side);
        m_side->hide();
        // Deletion waits for the event loop, since the change of tab may come from a handler of
        // these very controls.
        m_side->deleteLater();
        m_side = nullptr;
    }
    const bool known = m_currentIndex >= 0 && m_currentIndex < count();
    // The conditional yields a copy of the builder, kept alive by the reference; an index out of
    // range yields an empty one, and with it a blank widget.
    const auto &build = known ? m_tabs[std::size_t(m_currentIndex)].searchSide : std::function<QWidget *()>();
    m_side = build ? build() : new QWidget;
    m_barLayout->addWidget(m_side, 0, Qt::AlignVCenter);
}

} // namespace yard
