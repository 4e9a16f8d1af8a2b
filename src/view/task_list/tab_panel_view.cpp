/*
 * Keeps a three-tab panel in step with a shared TabController. Clicks on the bar and swipes only
 * ask the controller for an index; its indexChanged signal then moves the bar, builds the page if
 * it is new and replaces the search controls. Search texts and the storage filter live in
 * TaskListController, and property notifiers carry changes back into the controls on screen. The
 * watch methods must run before start(), which already builds the current tab's search controls
 * from what they stored.
 */
#include "view/task_list/tab_panel_view.h"

#include "controller/text_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/horizontal_swipe.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

TabController::TabController(int length, int initialIndex, QObject *parent)
    : QObject(parent)
    , m_length(length)
    , m_index(initialIndex)
{
}

// Stays within 0 to length - 1 and does not wrap: with length 3 at index 2, a swipe of +1 asks for
// 3 and is ignored. Dropping an unchanged index also ends the loop in which the signal moves the
// bar and the bar calls back here.
void TabController::setIndex(int index)
{
    if (index < 0 || index >= m_length || index == m_index)
        return;
    m_index = index;
    Q_EMIT indexChanged(index);
}

namespace {

TappableBox *whiteBox(const QString &name, int width)
{
    auto *box = new TappableBox;
    box->setObjectName(name);
    box->setFill(theme::white);
    box->setRadius(10);
    box->setShadow(theme::softShadow, 1, 6);
    box->setFixedSize(width, 40);
    return box;
}

} // namespace

// Returns without waiting for the load, so `list` must stay alive until the load ends.
void TabPanelView::reload(PagedListCore &list, const char *what)
{
    auto task = list.loadFirst();
    launch(awaitQuietly(std::move(task), QString::fromLatin1(what)), QString::fromLatin1(what));
}

// Builds only the frame. A virtual call from here would not reach the subclass, so pages and
// search controls are left to start().
TabPanelView::TabPanelView(TabController *tabController, const Frame &frame, QWidget *parent)
    : QWidget(parent)
    , m_tabController(tabController)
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
    m_tabBar = new CustomTabBar(frame.tabs, bar);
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
    for (int i = 0; i < kTabs; ++i)
        m_pages->addWidget(new QWidget);
    column->addWidget(m_pages, 1);
    // The pages also change with a swipe across them.
    auto *swipe = new HorizontalSwipe(m_pages);
    connect(swipe, &HorizontalSwipe::swiped, this, [this](int step) {
        if (m_tabController)
            m_tabController->setIndex(m_tabController->index() + step);
    });
}

void TabPanelView::start()
{
    if (m_tabController) {
        // The bar and the pages are set before the signals are connected, so this first move sends
        // nothing back to the controller.
        m_currentIndex = m_tabController->index();
        m_tabBar->setCurrentIndex(m_currentIndex);
        m_pages->setCurrentIndex(m_currentIndex);
        connect(m_tabBar, &QTabBar::currentChanged, m_tabController, &TabController::setIndex);
        connect(m_tabController, &TabController::indexChanged, this, [this](int index) {
            m_currentIndex = index;
            if (m_tabBar->currentIndex() != index)
                m_tabBar->setCurrentIndex(index);
            ensurePage(index);
            m_pages->setCurrentIndex(index);
            conditionalRenderTabSide();
            qDebug() << m_logName << index;
        });
    }
    conditionalRenderTabSide();
    // A timer, not a posted call: posted calls run in the same turn as the
    // tap's own work, a timer's turn comes after what is waiting.
    auto *later = new QTimer(this);
    later->setSingleShot(true);
    later->setInterval(0);
    // The index is read when the timer fires, so after a quick change of tab it is the tab then
    // current that counts; a page already built is left alone.
    connect(later, &QTimer::timeout, this, [this, later] {
        ensurePage(m_currentIndex);
        later->deleteLater();
    });
    later->start();
}

QStackedWidget *TabPanelView::pages()
{
    for (int i = 0; i < kTabs; ++i)
        ensurePage(i);
    return m_pages;
}

void TabPanelView::ensurePage(int index)
{
    if (index < 0 || index >= kTabs || m_built[index])
        return;
    // Marked before building, so a call for the same tab from within buildPage returns at once.
    m_built[index] = true;
    QWidget *page = buildPage(index);
    const int current = m_pages->currentIndex();
    QWidget *stub = m_pages->widget(index);
    // Inserting at or before the current index pushes the current widget up by one. With tab 1
    // current and being built, the page lands at 1 and the stub stays current at 2. The page is
    // therefore made current before the stub goes; otherwise the stack would turn to a
    // neighbouring page.
    m_pages->insertWidget(index, page);
    if (current == index)
        m_pages->setCurrentWidget(page);
    m_pages->removeWidget(stub);
    delete stub;
    m_pages->setCurrentIndex(current);
}

void TabPanelView::conditionalRenderTabSide()
{
    if (m_side) {
        m_barLayout->removeWidget(m_side);
        // deleteLater acts in a later turn of the event loop, so the old controls are hidden now
        // to keep them from showing beside the new ones.
        m_side->hide();
        m_side->deleteLater();
        m_side = nullptr;
    }
    m_side = m_currentIndex >= 0 && m_currentIndex < kTabs ? buildSearchSide(m_currentIndex) : new QWidget;
    m_barLayout->addWidget(m_side, 0, Qt::AlignVCenter);
}

// Must run before inboundSearchSide, which uses the list and the text controller stored here. The
// text controller belongs to the panel and so outlives the boxes, which are rebuilt at each change
// of tab.
void TabPanelView::watchInboundSearch(PagedList<InboundTaskModel> TaskListController::*list)
{
    m_inboundList = list;
    m_inboundText = new TextController((TaskListController::to().*list).search.value(), this);
    m_watches.push_back((TaskListController::to().*list).search.addNotifier([this] {
        m_inboundText->setText((TaskListController::to().*m_inboundList).search.value());
    }));
}

QWidget *TabPanelView::inboundSearchSide(const QString &objectName, std::function<void()> onSearch)
{
    const auto list = m_inboundList;
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Equipment #");
    options.controller = m_inboundText;
    options.onChanged = [list](const QString &text) {
        auto &inbound = TaskListController::to().*list;
        if (inbound.search.value() == text)
            return; // the controller's own change, shown in the box
        inbound.search = text;
        inbound.searchChanged(text);
    };
    options.onSearch = std::move(onSearch);
    auto *field = new BasicSearchField(std::move(options));
    field->setObjectName(objectName);
    return field;
}

void TabPanelView::watchStorageSearch(StorageSearch search)
{
    m_storage = std::move(search);
    auto &tasks = TaskListController::to();
    m_watches.push_back((tasks.*m_storage.list).search.addNotifier([this] {
        const QString text = (TaskListController::to().*m_storage.list).search.value();
        // Typing sets the search text and so leads here in the middle of an edit. setText would
        // move the cursor to the end, so equal text is left alone.
        if (m_storageEdit && m_storageEdit->text() != text)
            m_storageEdit->setText(text);
    }));
    m_watches.push_back((tasks.*m_storage.filter).addNotifier([this] { fillStorageFilter(); }));
    m_watches.push_back((tasks.*m_storage.filterOptions).addNotifier([this] { fillStorageFilter(); }));
}

QWidget *TabPanelView::locationSearchStorage()
{
    auto &tasks = TaskListController::to();
    const StorageSearch search = m_storage;
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("locationSearchStorage"));
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(10);

    auto *box = whiteBox(search.prefix + QStringLiteral("SearchBox"), search.searchWidth);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(10, 0, 10, 0);
    boxLayout->setSpacing(6);
    boxLayout->addWidget(new GlyphLabel(QStringLiteral("search"), theme::textSecondary, 20, box));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(search.prefix + QStringLiteral("SearchInput"));
    edit->setFont(theme::font(15));
    edit->setText((tasks.*search.list).search.value());
    edit->setPlaceholderText((tasks.*search.filter).value());
    // Only the operator's edits search; the controller's own changes (a
    // filter choice clears the text) just show.
    connect(edit, &QLineEdit::textEdited, this, [list = search.list](const QString &text) {
        auto &storage = TaskListController::to().*list;
        storage.search = text;
        storage.searchChanged(text);
    });
    boxLayout->addWidget(edit, 1);
    m_storageEdit = edit;
    row->addWidget(box);

    auto *dropBox = whiteBox(search.prefix + QStringLiteral("FilterBox"), 140);
    auto *dropLayout = new QHBoxLayout(dropBox);
    dropLayout->setContentsMargins(6, 0, 6, 0);
    auto *combo = new QComboBox(dropBox);
    combo->setObjectName(search.prefix + QStringLiteral("Filter"));
    combo->setFont(theme::font(15));
    dropLayout->addWidget(combo);
    connect(combo, &QComboBox::activated, this, [combo, search](int index) {
        auto &tasks = TaskListController::to();
        // This assignment runs fillStorageFilter through the notifier, which empties and refills
        // the combo, so the item's text has to be read first.
        tasks.*search.filter = combo->itemText(index);
        (tasks.*search.list).search = QString();
        // The cleared text reaches the box through setText, which emits no textEdited, so the box
        // does not start a second search.
        reload(tasks.*search.list, search.reloadName);
    });
    row->addWidget(dropBox);
    m_storageCombo = combo;
    fillStorageFilter();
    return side;
}

// Leaves out controls that are not there: the guarded pointers are null before the storage tab is
// first shown and again once its controls are deleted.
void TabPanelView::fillStorageFilter()
{
    auto &tasks = TaskListController::to();
    if (m_storageEdit)
        m_storageEdit->setPlaceholderText((tasks.*m_storage.filter).value());
    QComboBox *combo = m_storageCombo;
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems((tasks.*m_storage.filterOptions).value());
    // findText gives -1 for a filter that is not among the options, which leaves the combo with
    // nothing selected.
    combo->setCurrentIndex(combo->findText((tasks.*m_storage.filter).value()));
}

} // namespace yard
