/*
 * Builds a list widget that shows either its rows, as cards or a table, or a view that stands in
 * for them, and lets a pull load the records again. Signals of the load state and the model lead
 * to redraw(), which picks a state name, builds that state's view if a builder still waits for it,
 * and shows the view, or the rows when the state has none. Refreshing and paging run as coroutines
 * that outlast single turns of the event loop, so they look for the panel again after waiting. A
 * state has either a built view in m_views or a builder in m_builders, not both.
 */
#include "widgets/lists/list_panel.h"

#include "net/failure_report.h"
#include "widgets/lists/pull_indicator.h"

#include "controller/paged_list_core.h"
#include "utils/launch.h"
#include "utils/turn_queue.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/table_view.h"
#include "widgets/theme.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <coroutine>

namespace yard {

namespace {

// Resumes the coroutine that awaits it in a turn of the event loop of its
// own (nextTurn()), after what runs now has ended and painted.
struct ListPanelLaterTurn
{
    // Suspends even when nothing else waits, so that the rest of the coroutine runs from the queue
    // and not inside the caller's call.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        // The application outlives every panel: the coroutine always resumes
        // and looks for its panel itself.
        nextTurn(QCoreApplication::instance(), [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

// These names are also the keys of m_views and m_builders, so a rule that returns the same text
// picks the same view. The panel gives "placeholders" and "cards" no view of their own, which is
// what makes redraw() show the rows for them.
constexpr QLatin1String kPlaceholders{"placeholders"};
constexpr QLatin1String kLoading{"loading"};
constexpr QLatin1String kCards{"cards"};
constexpr QLatin1String kEmpty{"empty"};
constexpr QLatin1String kFailed{"failed"};
constexpr QLatin1String kSearchedEmpty{"searchedEmpty"};

// Awaits a load whose failure the operator has been told already, and only
// logs that failure.
QCoro::Task<void> quietly(QCoro::Task<void> load, const char *what)
{
    // The exception of a failed load is thrown again at co_await and ends here, so this task
    // finishes normally. That lets runRefresh() and runLoadMore() go on to their closing steps
    // after a failure too. `what` is kept as a bare pointer until then, so it must outlive the
    // load, as a literal does.
    try {
        co_await std::move(load);
    } catch (...) {
        logFailure(std::current_exception(), QString::fromLatin1(what) + QStringLiteral(" failed"));
    }
}

} // namespace

// The list is passed twice: as the load state that is followed, and as the paged list that turns
// on paging, the searched state and the cut line.
ListPanel::ListPanel(PagedListCore *list, QAbstractItemModel *cards, Layout layout, QWidget *parent)
    : ListPanel(list, list, cards, nullptr, layout, parent)
{
}

// Without a paged list there is no next page to load, and a pull has something to run only after
// setOnRefresh().
ListPanel::ListPanel(LoadState *load, QAbstractItemModel *cards, Layout layout, QWidget *parent)
    : ListPanel(load, nullptr, cards, nullptr, layout, parent)
{
}

// The model is read from the table here, so the table must have its model before the panel is
// made; the panel connects to that model alone.
ListPanel::ListPanel(PagedListCore *list, TableView *table, Layout layout, QWidget *parent)
    : ListPanel(list, list, table->model(), table, layout, parent)
{
}

ListPanel::ListPanel(LoadState *load, TableView *table, Layout layout, QWidget *parent)
    : ListPanel(load, nullptr, table->model(), table, layout, parent)
{
}

ListPanel::ListPanel(LoadState *load, PagedListCore *paged, QAbstractItemModel *cards, TableView *table,
                     Layout layout, QWidget *parent)
    : QWidget(parent)
    , m_load(load)
    , m_paged(paged)
    , m_cards(cards)
    , m_layout(layout)
{
    // The widgets are made before the state views are set, because setStateView() and
    // setStateViewBuilder() already call redraw(), which uses the labels, the rows and the pages.
    setObjectName(QStringLiteral("listPanel"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);

    if (m_layout == Layout::InPlace) {
        // Exists in an InPlace panel only; elsewhere m_pull stays null and the scrolling list
        // handles the pull.
        m_pull = new PullIndicator(this);
        m_column->addWidget(m_pull);
    }

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("listPanelCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->hide();
    m_column->addWidget(m_count);

    m_failureLine = new QLabel(this);
    m_failureLine->setObjectName(QStringLiteral("listPanelFailureLine"));
    m_failureLine->setTextFormat(Qt::PlainText);
    m_failureLine->setWordWrap(true);
    m_failureLine->hide();
    m_column->addWidget(m_failureLine);

    m_cutLine = noticeLine(QStringLiteral("listPanelCutLine"), theme::orange50, theme::navy, theme::orange600, this);
    m_column->addWidget(m_cutLine);

    if (table) {
        m_table = table;
        m_rows = table;
        // The table tells no tap on a placeholder.
        connect(m_table, &TableView::tapped, this, &ListPanel::tapped);
    } else {
        m_view = new CardGridView;
        m_view->setObjectName(QStringLiteral("listPanelCards"));
        m_view->setModel(cards);
        m_rows = m_view;
        connect(m_view, &CardGridView::tapped, this, [this](const QModelIndex &index, const QString &part) {
            if (index.isValid() && !index.data(card_roles::Placeholder).toBool())
                Q_EMIT tapped(index.row(), part); // the tap may reset the model or take the panel away
        });
    }

    m_headerBox = new QWidget;
    m_headerBox->setObjectName(QStringLiteral("listPanelHeader"));
    (new QVBoxLayout(m_headerBox))->setContentsMargins(0, 0, 0, 0);
    m_headerBox->hide();
    if (m_layout == Layout::Scrolling) {
        m_pages = new QStackedWidget(this);
        m_pages->setObjectName(QStringLiteral("listPanelPages"));
        m_column->addWidget(m_pages, 1);
        m_list = new RefreshableList(this);
        m_list->setObjectName(QStringLiteral("listPanelList"));
        m_stateBox = new QWidget;
        m_stateBox->setObjectName(QStringLiteral("listPanelStateBox"));
        auto *stateColumn = new QVBoxLayout(m_stateBox);
        // The two stretches keep a view in the middle of the box; placeView() relies on the second
        // one staying the last item.
        stateColumn->addStretch(1);
        stateColumn->addStretch(1);
        m_stateBox->hide();
        // A table that scrolls its own rows is a page of its own, under the
        // header; at the end of its rows it runs the owner's more.
        if (m_table && !m_table->tableStyle().fitsRows) {
            // Here m_list holds the state box alone, and redraw() switches between this page and
            // the list.
            m_tablePage = new QWidget;
            m_tablePage->setObjectName(QStringLiteral("listPanelTablePage"));
            auto *page = new QVBoxLayout(m_tablePage);
            page->setContentsMargins(0, 0, 0, 0);
            page->setSpacing(0);
            page->addWidget(m_headerBox);
            page->addWidget(m_table, 1);
            m_list->setItems({m_stateBox});
            m_pages->addWidget(m_tablePage);
            QScrollBar *rows = m_table->verticalScrollBar();
            // Covers scrolling to the last row. A hidden table is ignored, since its scroll bar
            // may still change while a state view is shown.
            connect(rows, &QScrollBar::valueChanged, this, [this](int value) {
                if (m_table->isVisible() && value >= m_table->verticalScrollBar()->maximum())
                    moreAtTableEnd();
            });
            // Covers rows that don't fill the view, where no scroll can reach the end: a new
            // maximum of 0 with the value at 0 asks for more. If added rows raise the maximum from
            // 300 to 500 while the value is 300, nothing is asked for. Before the viewport has a
            // height the range says nothing about the rows.
            connect(rows, &QScrollBar::rangeChanged, this, [this](int, int max) {
                if (m_table->isVisible() && m_table->viewport()->height() > 0 && m_table->verticalScrollBar()->value() >= max)
                    moreAtTableEnd();
            });
        } else {
            m_list->setItems({m_headerBox, m_rows, m_stateBox});
        }
        // A single load keeps both settings; for a paged list redraw() sets them anew from the
        // list.
        m_list->setHasMore(false);
        m_list->footer()->hide();
        m_pages->addWidget(m_list);
        connect(m_list, &RefreshableList::refreshingChanged, this, &ListPanel::refreshingChanged);
    } else {
        // The header box comes before the rows in the column, and placeView() later puts the state
        // views between the two.
        m_headerBox->setParent(this);
        m_column->addWidget(m_headerBox);
        m_rows->setParent(this);
        m_column->addWidget(m_rows);
    }

    // What stands in for the cards unless the owner sets its own; the
    // animations only once they are to be shown.
    m_failureText = new QLabel;
    m_failureText->setObjectName(QStringLiteral("listPanelFailure"));
    m_failureText->setTextFormat(Qt::PlainText);
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    m_failureText->setFont(theme::font(theme::TextStyle::lead));
    theme::setTextColor(m_failureText, theme::textSecondary);
    // Keeps the animation in m_ownEmpty too, so that redraw() can tell the panel's own empty view
    // from one the owner set.
    setStateViewBuilder(kEmpty, [this] {
        auto *empty = new NoDataAnimation;
        m_ownEmpty = empty;
        return empty;
    });
    setStateView(kFailed, m_failureText);

    if (m_paged) {
        setStateViewBuilder(
            kSearchedEmpty, [] { return searchedEmptyView(SearchedEmptyAt::Centre); }, Place::Page);
        connect(m_paged, &PagedListCore::rowsAppended, this, &ListPanel::redraw);
        connect(m_paged, &PagedListCore::searchedChanged, this, &ListPanel::redraw);
        // The notifier is kept in a member because the callback is dropped as soon as the returned
        // object is destroyed.
        m_cutNotifier = m_paged->rowsCut.addNotifier([this] { redraw(); });
        if (m_list) {
            m_list->setOnRefresh([this] { return runRefresh(); });
            m_list->setOnLoadMore([this] { return runLoadMore(); });
            // A new first page shows from the top.
            connect(cards, &QAbstractItemModel::modelReset, this,
                    [this] { m_list->verticalScrollBar()->setValue(0); });
        }
    }

    if (load) {
        // For a paged list this is the same object as m_paged, so one change may call redraw()
        // more than once; redraw() has to give the same result when repeated.
        connect(load, &LoadState::changed, this, &ListPanel::redraw);
        connect(load, &LoadState::busyChanged, this, &ListPanel::redraw);
        connect(load, &LoadState::failed, this, &ListPanel::redraw);
    }
    connect(cards, &QAbstractItemModel::modelReset, this, &ListPanel::redraw);
    connect(cards, &QAbstractItemModel::rowsInserted, this, &ListPanel::redraw);
    connect(cards, &QAbstractItemModel::rowsRemoved, this, &ListPanel::redraw);
    redraw();
}

ListPanel::~ListPanel()
{
    // A table's scroll bar tells its last changes while the children go,
    // after this panel has stopped being one: it tells nobody here.
    if (m_tablePage)
        m_table->verticalScrollBar()->disconnect(this);
}

void ListPanel::setHeader(QWidget *header)
{
    if (m_header == header)
        return;
    // The old header is deleted at once, so don't replace a header from within one of its own
    // handlers. Passing null removes it, and redraw() then hides the box.
    delete m_header;
    m_header = header;
    if (header)
        m_headerBox->layout()->addWidget(header);
    redraw();
}

void ListPanel::setOnRefresh(std::function<QCoro::Task<void>()> refresh)
{
    // runRefresh() reads m_onRefresh when it starts, so a new function counts from the next
    // refresh on. For a single load, this call is also what first gives the scrolling list
    // something to run.
    m_onRefresh = std::move(refresh);
    if (m_list)
        m_list->setOnRefresh([this] { return runRefresh(); });
}

void ListPanel::refresh()
{
    if (m_list) {
        m_list->refresh();
        return;
    }
    // An InPlace panel starts no second refresh while its indicator shows one, and none when there
    // is nothing to run.
    if ((m_pull && m_pull->isRefreshing()) || (!m_onRefresh && !m_paged))
        return;
    launch(runRefresh(), QStringLiteral("list refresh"));
}

bool ListPanel::isRefreshing() const
{
    return m_list ? m_list->isRefreshing() : (m_pull && m_pull->isRefreshing());
}

QCoro::Task<void> ListPanel::runRefresh()
{
    // The panel may be destroyed while the load runs, so after the wait its members are touched
    // only once this pointer has been checked.
    QPointer<ListPanel> self(this);
    if (!m_onRefresh && !m_paged)
        co_return;
    // Only an InPlace panel switches the indicator itself; a scrolling list keeps its own
    // refreshing state.
    if (!m_list)
        setInPlaceRefreshing(true);
    // The owner's refresh goes before the first page of the paged list.
    auto load = quietly(m_onRefresh ? m_onRefresh() : m_paged->loadFirst(), "List refresh");
    co_await std::move(load);
    if (!self)
        co_return;
    if (!m_list)
        setInPlaceRefreshing(false);
    // Paging may start again, also after the list had reached its end.
    if (m_paged && m_list)
        m_list->setHasMore(!m_paged->atEnd());
    redraw();
}

void ListPanel::moreAtTableEnd()
{
    // Only the owner's function is run here, not the paged list's next page. Its result isn't
    // awaited by the panel, which redraws when the load state or the model signals a change.
    if (m_onMore)
        launch(quietly(m_onMore(), "List more rows"), QStringLiteral("list more rows"));
}

QCoro::Task<void> ListPanel::runLoadMore()
{
    QPointer<ListPanel> self(this);
    if (!m_paged)
        co_return;
    // The next page is asked for in a turn of its own: the scroll that
    // reached the end of the list paints first, without building the
    // request in its frame.
    co_await ListPanelLaterTurn{};
    // The panel or its list may have gone during the turn that was waited for, so both are checked
    // before the request and again after it.
    if (!self || !m_paged)
        co_return;
    auto load = quietly(m_onMore ? m_onMore() : m_paged->loadMore(), "List next page");
    co_await std::move(load);
    if (!self || !m_paged || !m_list)
        co_return;
    m_list->setHasMore(!m_paged->atEnd());
    redraw();
}

void ListPanel::dropUnused(QWidget *old)
{
    // A view may serve several states and stays while one of them still has it. Callers must
    // therefore take or replace the old entry in m_views first, or the view would count as used.
    if (!old || m_views.values().contains(old))
        return;
    // A later widget could be given the same address; a leftover entry would make placeView() take
    // it for one already placed.
    m_placed.remove(old);
    // redraw() writes the failure text whenever this pointer is set, so it must not outlast the
    // label.
    if (old == m_failureText)
        m_failureText = nullptr;
    old->hide();
    // Deleted later, as the view may be the very one whose signal led here.
    old->deleteLater();
}

void ListPanel::setStateView(const QString &state, QWidget *view, Place place)
{
    // A view set outright replaces a builder that hasn't run yet.
    m_builders.remove(state);
    QWidget *old = m_views.value(state);
    if (old == view)
        return;
    // Inserted before dropUnused() runs, which looks through m_views to see whether the old view
    // is still needed.
    m_views.insert(state, view);
    dropUnused(old);
    placeView(view, place);
    redraw();
}

void ListPanel::setStateViewBuilder(const QString &state, std::function<QWidget *()> build, Place place)
{
    // The built view goes first, so that the builder is the state's single source; if the state is
    // shown now, redraw() builds the new view at once.
    dropUnused(m_views.take(state));
    m_builders.insert(state, {std::move(build), place});
    redraw();
}

QWidget *ListPanel::stateView(const QString &state)
{
    // Gives null for a state that has neither a view nor a builder.
    buildStateView(state);
    return m_views.value(state);
}

bool ListPanel::hasStateView(const QString &state) const
{
    return m_views.contains(state) || m_builders.contains(state);
}

void ListPanel::buildStateView(const QString &state)
{
    const auto found = m_builders.constFind(state);
    if (found == m_builders.constEnd())
        return;
    // Copied because removing the entry invalidates `found`. It is removed before build() runs, so
    // a build that leads back to redraw() doesn't start the same builder again.
    const Builder builder = found.value();
    m_builders.remove(state);
    QWidget *view = builder.build ? builder.build() : new QWidget;
    m_views.insert(state, view);
    placeView(view, builder.place);
}

QWidget *ListPanel::searchedEmptyView(SearchedEmptyAt at)
{
    auto *searched = new QWidget;
    searched->setObjectName(QStringLiteral("searchedEmpty"));
    auto *column = new QVBoxLayout(searched);
    // Centre puts equal stretches above and below the animation; Top puts a fixed gap of 24 above
    // it and leaves the rest of the height below.
    if (at == SearchedEmptyAt::Centre)
        column->addStretch(1);
    else
        column->addSpacing(24);
    column->addWidget(noDataAnimation(), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return searched;
}

void ListPanel::placeView(QWidget *view, Place place)
{
    // A view shared by several states is placed once and keeps its first place, whatever place a
    // later state names.
    if (m_placed.contains(view))
        return;
    m_placed.insert(view);
    if (m_layout == Layout::InPlace) {
        view->setParent(this);
        // Taking the index of the rows puts the view under the header and above the rows, after
        // views placed earlier.
        m_column->insertWidget(m_column->indexOf(m_rows), view);
        view->hide();
        return;
    }
    // Being in m_pages is what marks a view as a page for redraw(). It needs no hiding, as the
    // stack shows one page at a time.
    if (place == Place::Page) {
        m_pages->addWidget(view);
        return;
    }
    // With no view yet the column has 2 items and the view goes in at index 1; the next one finds
    // 3 items and goes in at index 2, so the last stretch stays last.
    auto *column = static_cast<QVBoxLayout *>(m_stateBox->layout());
    // Between the two stretches.
    column->insertWidget(column->count() - 1, view, 0, Qt::AlignHCenter);
    view->hide();
}

void ListPanel::setStateRule(std::function<QString()> rule)
{
    // An empty function brings defaultState() back. The rule runs inside redraw(), so it must not
    // cause a redraw itself.
    m_rule = std::move(rule);
    redraw();
}

void ListPanel::showFailureLine(const QString &prefix)
{
    m_failurePrefix = prefix;
    // This property is the switch redraw() looks at; the text and the visibility are set there.
    m_failureLine->setProperty("shown", true);
    redraw();
}

void ListPanel::setCount(std::function<QString()> count)
{
    // Called in each redraw(), so it must not lead to another redraw.
    m_countText = std::move(count);
    m_count->show();
    redraw();
}

bool ListPanel::showsPlaceholders() const
{
    // Only the first row is asked, so a model holding both placeholders and real rows is judged by
    // its first row.
    return m_cards && m_cards->rowCount() > 0 && m_cards->index(0, 0).data(card_roles::Placeholder).toBool();
}

int ListPanel::cardRows() const
{
    // Placeholders don't count as cards: a model with 21 of them gives 0.
    return !m_cards || showsPlaceholders() ? 0 : m_cards->rowCount();
}

QString ListPanel::defaultState() const
{
    const bool busy = m_load && m_load->isBusy();
    const bool failed = m_load && !m_load->failure().isEmpty();
    // A search that found nothing; while a new first page loads, its
    // placeholders stand in instead, and a load that failed after it shows
    // its failure, never "no data".
    if (m_paged && m_paged->isSearched() && m_paged->rowCount() == 0 && !busy && !failed)
        return kSearchedEmpty;
    // Comes before the rows are looked at, so a panel with a loading view shows it even while it
    // holds cards.
    if (busy && hasStateView(kLoading))
        return kLoading;
    if (showsPlaceholders())
        return kPlaceholders;
    // Rows that are held win over a failure: after a failed refresh the cards stay, and the
    // failure line, if switched on, tells of it.
    if (cardRows() > 0)
        return kCards;
    // A paged list that loads with no rows yet counts as placeholders, so "empty" doesn't show
    // before the placeholder cards arrive. A single load in that position goes on to the last
    // line.
    if (busy && m_paged)
        return kPlaceholders;
    return failed ? kFailed : kEmpty;
}

void ListPanel::redraw()
{
    const QString failure = m_load ? m_load->failure() : QString();
    const bool busy = m_load && m_load->isBusy();
    const QString state = m_rule ? m_rule() : defaultState();
    const bool changed = state != m_state;
    m_state = state;
    // Must come before m_views is read below, or a state left to a builder would look like one
    // without a view.
    buildStateView(state);

    if (m_failureLine->property("shown").toBool()) {
        m_failureLine->setText(m_failurePrefix + failure);
        m_failureLine->setVisible(!busy && !failure.isEmpty());
    }
    if (m_countText)
        m_count->setText(m_countText());
    // The line belongs to real cards only, so in any other state the count is taken as 0 and the
    // line hides.
    const int cut = m_paged && state == kCards ? m_paged->rowsCut.value() : 0;
    if (cut > 0) {
        const QString text = QStringLiteral("Showing the first %1 the server sent; search to narrow the list")
                                 .arg(QLocale().toString(cut));
        if (m_cutLine->text() != text)
            m_cutLine->setText(text);
    }
    m_cutLine->setVisible(cut > 0);
    // Kept up to date even while another view is shown; null once the owner has replaced the
    // label.
    if (m_failureText)
        m_failureText->setText(failureWithPullDownHint(failure));

    // Null stands for the rows: "cards" and "placeholders" without a view, and a state of the
    // owner's rule that has none.
    QWidget *shown = m_views.value(state);
    // The panel's own empty view plays its animation from the start each
    // time it is shown anew.
    if (changed && shown && shown == m_ownEmpty)
        m_ownEmpty->animation()->showFrame(0);
    if (m_layout == Layout::InPlace) {
        // Compared by widget and not by state name, since the view shown may be stored under other
        // states too.
        for (QWidget *view : std::as_const(m_views)) {
            if (view != shown)
                view->hide();
        }
        if (shown)
            shown->show();
        m_rows->setVisible(!shown);
        m_headerBox->setVisible(m_header && !shown);
        return;
    }

    // A page replaces the whole list, so the widgets inside the list are left as they are; the
    // next redraw() that shows the list sets them.
    if (shown && m_pages->indexOf(shown) >= 0) {
        m_pages->setCurrentWidget(shown);
        return;
    }
    if (!shown && m_tablePage) {
        m_headerBox->setVisible(m_header != nullptr);
        // Needed because the state box path below hides the table itself, and switching pages
        // alone would not bring it back.
        m_table->show();
        m_pages->setCurrentWidget(m_tablePage);
        return;
    }
    m_pages->setCurrentWidget(m_list);
    if (m_paged) {
        m_list->setHasMore(!m_paged->atEnd());
        // The footer belongs under cards; the empty and failed views stand alone.
        m_list->footer()->setVisible(m_paged->rowCount() > 0);
    }
    for (QWidget *view : std::as_const(m_views)) {
        // Views that are pages are left to the stack; the others share the state box and would
        // stand beside the one shown.
        if (view != shown && m_pages->indexOf(view) < 0)
            view->hide();
    }
    m_headerBox->setVisible(m_header && !shown);
    if (!shown) {
        m_stateBox->hide();
        m_rows->show();
        return;
    }
    m_rows->hide();
    shown->show();
    const QWidget *top = window();
    // A window 1000 high gives a box of 600. One of 300 would give 180 and is raised to 200, and a
    // window without a height counts as 800, which gives 480.
    const int screenHeight = top && top->height() > 0 ? top->height() : 800;
    m_stateBox->setFixedHeight(qMax(200, screenHeight * 6 / 10));
    m_stateBox->show();
}

// --- The pull of an InPlace panel ----------------------------------------------

bool ListPanel::atScreenTop() const
{
    // The nearest scroll area around the panel decides. Without one there is nothing to scroll,
    // and the panel counts as at the top.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area->verticalScrollBar()->value() == 0;
    }
    return true;
}

void ListPanel::setInPlaceRefreshing(bool refreshing)
{
    // Leaving when nothing changes keeps refreshingChanged to real changes; a Scrolling panel has
    // no m_pull and leaves here too.
    if (!m_pull || m_pull->isRefreshing() == refreshing)
        return;
    m_pull->setRefreshing(refreshing);
    Q_EMIT refreshingChanged(refreshing);
}

void ListPanel::mousePressEvent(QMouseEvent *event)
{
    // A press is taken only when a pull could refresh something; otherwise it goes on to the base
    // class. Accepting it makes the moves and the release of this drag come to the panel.
    if (m_layout == Layout::InPlace && event->button() == Qt::LeftButton && (m_onRefresh || m_paged)
        && atScreenTop()) {
        m_pull->press(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ListPanel::mouseMoveEvent(QMouseEvent *event)
{
    // Moves belong to the pull only after press() has begun one that is still followed.
    if (m_pull && m_pull->isFollowing()) {
        m_pull->move(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ListPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pull && m_pull->isFollowing()) {
        // The indicator decides on release whether the pull counts; refresh() then still refuses
        // if one is already running.
        if (m_pull->release())
            refresh();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace yard
