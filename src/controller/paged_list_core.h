#pragma once

#include "controller/load_state.h"
#include "controller/search_debounce.h"
#include "net/service_call.h"

#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace yard {

// How one paged list pages, searches and reports.
struct PagedListOptions
{
    QString name;       // for logs: "inbound tasks"
    QString path;       // the endpoint named in the failure popup
    int perPage = 21;   // the rows a page asks for
    // A page of fewer rows than this is the last one; 0: fewer than perPage.
    // (A list may ask for 22 rows and end at a page under 21.)
    int endsBelow = 0;
    // How long a search change waits before it reloads, read at each change.
    std::function<int()> searchDelayMs = [] { return 0; };
    // How many characters a search text needs before the timer reloads.
    int searchMinLength = SearchDebounce::kMinLength;
    // A change that leaves every search field empty waits for the timer like
    // any other change, instead of reloading at once, and reloads when it
    // fires (a list whose every edit reloads once, after the last one).
    bool emptiedSearchWaits = false;
    // For a list searched by further text fields beside `search`: whether
    // they are all empty. A change that leaves every field empty reloads at
    // once; a change that empties a field reloads (again) when the timer
    // fires, and that reload counts as searched.
    std::function<bool()> otherSearchesEmpty;
    // A failed first page is shown (unless the operator was told already)
    // and passed on to the caller, or, when `firstFailureLog` is set, shown
    // and logged after it, and the load ends normally.
    QString firstFailureLog;
    // What the popup of a failed first page says, when the call told nobody;
    // empty: "Failed to load data " and the path.
    QString firstFailureNotice;
    // The popup's text is followed by the failure's own ("...: status code: 404").
    bool firstFailureNoticeNamesReason = false;
    // A failed next page is passed on to the caller, or else logged after
    // `moreFailureLog`.
    bool passMoreFailureOn = false;
    QString moreFailureLog;
    // The list reloads its first page when the current yard changes (once
    // it was loaded, until it is reset).
    bool followsYard = false;
    // The section that shows the list (a sidebar entry's title), when it is
    // one section's: while the shell shows another one, a failed first page
    // tells nothing modal and ends the load normally; the list's failure
    // line shows it when the section is opened.
    QString section;
};

// The untyped part of a paged, searchable list: the page read last, the end
// of the list, the search text with its timer and the searched flag, and
// (from LoadState) the busy flag, the failure text and the generation.
// PagedList<Model> adds the records and the loads.
//
// A first-page load empties the list at once, supersedes every load of the
// list still running and fills the list from page 1; a next-page load
// appends the page it asked for and counts it as read only when it arrives.
// A search change (the search text already holds it) follows SearchDebounce:
// an emptied text reloads at once, a text of three characters or more
// reloads page 1 when the search timer fires and then sets the searched
// flag.
class PagedListCore : public LoadState
{
    Q_OBJECT
    friend LoadStage;

public:
    explicit PagedListCore(PagedListOptions options);

    const PagedListOptions &options() const { return m_options; }
    // The page read last (1 after a first-page load).
    int page() const { return m_page; }
    // Whether the last page read was short: nothing more to ask for.
    bool atEnd() const { return m_atEnd; }
    // The row count under which a page is the last one.
    int endThreshold() const { return m_options.endsBelow > 0 ? m_options.endsBelow : m_options.perPage; }
    // Whether the rows shown are the answer to a search of the timer.
    bool isSearched() const { return m_searched; }

    // The most rows one page keeps (the call path reads no more of a reply):
    // a first page cut there asks for no more pages, and rowsCut tells how
    // many it shows (0 otherwise). Later pages add to the list as they come.
    // A first-page load and reset() clear it.
    static constexpr int kMaxRows = int(service_call::kMaxListRows);
    QProperty<int> rowsCut{0};
    virtual int rowCount() const = 0;

    // The commands anyone may give the list: the operator's search text, a
    // change of it, and the loads of the first page and the next one. The
    // rest changes the list only in its owner's hands (PagedList names it).

    // The operator's search text.
    QProperty<QString> search;

    // The first page, and the page after the last one read.
    virtual QCoro::Task<void> loadFirst() = 0;
    virtual QCoro::Task<void> loadMore() = 0;
    // A change of the search text; `text` is the text that changed (the
    // search text, or another filter of the same list).
    void searchChanged(QString text);

Q_SIGNALS:
    // Rows [first, first + count) were added at the end.
    void rowsAppended(int first, int count);
    void searchedChanged(bool searched);

protected:
    void setAtEnd(bool atEnd) { m_atEnd = atEnd; }
    void setSearched(bool searched);
    ClockTimer &searchTimer() { return m_search.timer(); }
    // Forgets the rows, the page, the end, the search and its timer, the
    // failure; loads still running are dropped when they answer.
    void reset();

    virtual void clearRows() = 0;
    void setPage(int page) { m_page = page; }
    // The list reached kMaxRows: no page is asked for after it, and the cut
    // is told.
    void keptMostRows();
    // What a first-page load does with a failure: stores its text, then
    // tells the operator unless someone did and passes it on, or logs it.
    void firstPageFailed(std::exception_ptr failure);
    // What a next-page load does with a failure: passes it on or logs it.
    void nextPageFailed(std::exception_ptr failure);

private:
    PagedListOptions m_options;
    int m_page = 1;
    bool m_atEnd = false;
    bool m_searched = false;
    SearchDebounce m_search;
};

} // namespace yard
