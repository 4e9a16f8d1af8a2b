#pragma once

#include <QHash>
#include <QPoint>
#include <QProperty>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QAbstractItemModel;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace yard {

class PullIndicator;

class CardGridView;
class CircularProgress;
class LoadState;
class NoDataAnimation;
class PagedListCore;
class RefreshableList;
class TableView;

// A list on screen, bound to the load state of its records (a Load, a
// PagedList or any LoadState): the cards of a card model (LoadCardModel,
// PagedCardModel) in a CardGridView, or the rows of a TableModel in a
// TableView, and what stands in for them while the
// records load, when there are none and when the last load failed. The
// panel keeps no records: it follows the state and the model, and redraws
// at each change of either.
//
// What it shows, as state():
//   "placeholders"  the model's placeholder cards (a load runs)
//   "loading"       the "loading" view, for a panel given one, while a load runs
//   "cards"         the cards (or the table's rows)
//   "empty"         nothing held, and the last load did not fail
//   "failed"        nothing held, and the last load failed
//   "searchedEmpty" (a paged list) a search found nothing
// The "empty" and "failed" views are the no-data animation and the failure
// with the pull-down hint unless the owner sets others; "searchedEmpty" is
// the animation alone, in place of the whole list.
//
// A pull refreshes: a paged list loads its first page again (and its next
// page at the end of the cards); a load runs what setOnRefresh() gave. A
// panel without a refresh is not pulled. The failure line over the cards
// (off until showFailureLine()) and the count line (off until setCount())
// follow the state as well.
//
//     auto *model = new LoadCardModel(&c.bookings, rows, 21, LoadCardModel::Placeholders::WhileBusy);
//     auto *panel = new ListPanel(&c.bookings, model);
//     panel->view()->setCardDelegate(new TaskCardDelegate(panel->view()));
//     panel->setOnRefresh([] { return BookingController::to().loadBookings(); });
//     connect(panel, &ListPanel::tapped, this, [](int row, const QString &) { ... });
class ListPanel : public QWidget
{
    Q_OBJECT
public:
    // How the panel holds its cards.
    enum class Layout {
        // In a scrolling list of its own, pulled down to refresh.
        Scrolling,
        // As high as its cards, for a panel inside a scrolling screen; a pull
        // on the panel while that screen shows its top refreshes.
        InPlace,
    };
    // Where the view of a state goes (a Scrolling panel; an InPlace panel
    // shows every view above its cards).
    enum class Place {
        // Under the cards in the list, in a box 60% of the window high: a
        // pull still refreshes.
        InList,
        // In place of the whole list.
        Page,
    };

    // A paged list and the model of its cards.
    ListPanel(PagedListCore *list, QAbstractItemModel *cards, Layout layout = Layout::Scrolling,
              QWidget *parent = nullptr);
    // One load and the model of its cards.
    ListPanel(LoadState *load, QAbstractItemModel *cards, Layout layout = Layout::Scrolling,
              QWidget *parent = nullptr);
    // A paged list, or one load, as a table (the panel takes it).
    ListPanel(PagedListCore *list, TableView *table, Layout layout = Layout::Scrolling, QWidget *parent = nullptr);
    ListPanel(LoadState *load, TableView *table, Layout layout = Layout::Scrolling, QWidget *parent = nullptr);
    ~ListPanel() override;

    // The cards (null for a table).
    CardGridView *view() const { return m_view; }
    // The table (null for cards).
    TableView *table() const { return m_table; }
    // A widget over the cards or rows, shown with them (a summary of the
    // rows); the panel takes it.
    void setHeader(QWidget *header);
    // The scrolling list (a Scrolling panel), else null.
    RefreshableList *list() const { return m_list; }
    QString state() const { return m_state; }

    // What a pull runs for a load (a paged list loads its first page unless
    // given another refresh). A failure has been told to the operator by
    // whoever loaded; the panel only logs it.
    void setOnRefresh(std::function<QCoro::Task<void>()> refresh);
    // What the end of a paged list's cards runs in place of its next page
    // (a load that tells its own failure, or more of rows already loaded);
    // the end of a table that scrolls its own rows runs it too.
    void setOnMore(std::function<QCoro::Task<void>()> more) { m_onMore = std::move(more); }
    // Runs the refresh as a pull does, with the pull's indicator.
    void refresh();
    bool isRefreshing() const;

    // Shows `view` for `state` (one of the states above, or a state of the
    // owner's rule), replacing the panel's own; one view may serve several
    // states. The panel takes it.
    void setStateView(const QString &state, QWidget *view, Place place = Place::InList);
    // The same with the view `build` makes, built when the state is first
    // shown or asked for: a view the panel may never show costs nothing.
    void setStateViewBuilder(const QString &state, std::function<QWidget *()> build, Place place = Place::InList);
    // The view of `state` (built now if it was left to a builder).
    QWidget *stateView(const QString &state);
    // Replaces the rule that picks the state; it may name the states above
    // or states of its own that have a view.
    void setStateRule(std::function<QString()> rule);

    // The line over the cards that tells the last failure (after `prefix`)
    // whatever the panel holds, while no load runs.
    void showFailureLine(const QString &prefix = {});
    QLabel *failureLine() const { return m_failureLine; }
    // The line over a paged list's cards that tells the list shows only the
    // first rows of a reply too long to keep whole (hidden otherwise).
    QLabel *cutLine() const { return m_cutLine; }
    // The count line at the top of the panel, with the text `count` gives
    // after each change (the owner may move the label elsewhere).
    void setCount(std::function<QString()> count);
    QLabel *countLabel() const { return m_count; }

    // Draws the state now (the panel redraws by itself after each change).
    void redraw();

Q_SIGNALS:
    // A tap on a card (never on a placeholder), on `part` of it.
    void tapped(int row, const QString &part);
    void refreshingChanged(bool refreshing);

protected:
    // The view of a search that found nothing: the no-data animation centred
    // on the page, or near its top.
    enum class SearchedEmptyAt { Centre, Top };
    static QWidget *searchedEmptyView(SearchedEmptyAt at);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ListPanel(LoadState *load, PagedListCore *paged, QAbstractItemModel *cards, TableView *table, Layout layout,
              QWidget *parent);
    QString defaultState() const;
    bool hasStateView(const QString &state) const;
    // Builds and places the view of `state` when a builder stands for it.
    void buildStateView(const QString &state);
    bool showsPlaceholders() const;
    int cardRows() const;
    // Places a view the panel has not placed yet.
    void placeView(QWidget *view, Place place);
    // Takes a state view that no state shows any more off the panel.
    void dropUnused(QWidget *old);
    void updateFailureView(const QString &failure);
    QCoro::Task<void> runRefresh();
    QCoro::Task<void> runLoadMore();
    void moreAtTableEnd();
    // The pull of an InPlace panel.
    bool atScreenTop() const;
    void setPull(int distance);
    void setInPlaceRefreshing(bool refreshing);

    QPointer<LoadState> m_load;
    QPointer<PagedListCore> m_paged;
    QPointer<QAbstractItemModel> m_cards;
    Layout m_layout;
    std::function<QCoro::Task<void>()> m_onRefresh;
    std::function<QCoro::Task<void>()> m_onMore;
    std::function<QString()> m_rule;
    QHash<QString, QWidget *> m_views;
    struct Builder
    {
        std::function<QWidget *()> build;
        Place place = Place::InList;
    };
    QHash<QString, Builder> m_builders;
    QSet<QWidget *> m_placed;
    QString m_state;
    QString m_failurePrefix;
    std::function<QString()> m_countText;

    QVBoxLayout *m_column = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_failureLine = nullptr;
    QLabel *m_cutLine = nullptr;
    QPropertyNotifier m_cutNotifier;
    QStackedWidget *m_pages = nullptr;
    RefreshableList *m_list = nullptr;
    CardGridView *m_view = nullptr;
    TableView *m_table = nullptr;
    // The cards or the table.
    QWidget *m_rows = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_headerBox = nullptr;
    // A table that scrolls its own rows: its page, the header over it.
    QWidget *m_tablePage = nullptr;
    QWidget *m_stateBox = nullptr;
    QLabel *m_failureText = nullptr;
    QPointer<NoDataAnimation> m_ownEmpty;

    // InPlace: the pull and its indicator, which also tells whether a
    // refresh runs.
    PullIndicator *m_pull = nullptr;
};

} // namespace yard
