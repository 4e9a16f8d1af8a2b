#pragma once

#include "controller/paged_list_core.h"
#include "utils/settle.h"

#include <QPointer>
#include <QProperty>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace yard {

// How a row is known again in a fresh list: its id, and the number the
// operator reads on it (an equipment or booking number).
template <typename Row>
struct RowIdentity
{
    std::function<std::optional<QString>(const Row &)> id;
    std::function<std::optional<QString>(const Row &)> number;
};

// The row of `rows` that is `selected` again: the one with its id, else the
// one with its number in any letter case; none when neither is found (or
// the selection has neither).
template <typename Row>
const Row *sameRow(const std::vector<Row> &rows, const Row &selected, const RowIdentity<Row> &identity)
{
    const auto given = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
    if (identity.id) {
        if (const std::optional<QString> id = identity.id(selected); given(id)) {
            const auto found = std::find_if(rows.begin(), rows.end(),
                                            [&](const Row &row) { return identity.id(row) == id; });
            if (found != rows.end())
                return &*found;
        }
    }
    if (identity.number) {
        if (const std::optional<QString> number = identity.number(selected); given(number)) {
            const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row &row) {
                const std::optional<QString> other = identity.number(row);
                return other && other->compare(*number, Qt::CaseInsensitive) == 0;
            });
            if (found != rows.end())
                return &*found;
        }
    }
    return nullptr;
}

// A paged, searchable list of `Model` (a reply with a `data` vector of
// rows): PagedListCore with the records and the two loads. `fetch` asks the
// back end for one page; it builds the request from what the owner holds at
// the time it is called. `Owner` alone changes the records and the state
// (setModel(), reset(), begin(), ...); everyone else reads them and gives
// the commands of PagedListCore.
template <typename Model, typename Owner>
class PagedList : public PagedListCore
{
    friend Owner;
    friend LoadStage;

public:
    using Row = typename decltype(Model::data)::value_type;
    using Fetch = std::function<QCoro::Task<Model>(int page)>;

    // `empty` is what the list holds before its first page and while one
    // loads.
    PagedList(PagedListOptions options, Fetch fetch, Model empty = Model{})
        : PagedListCore(std::move(options))
        , m_fetch(std::move(fetch))
        , m_empty(empty)
        , m_model(std::move(empty))
    {
    }

    const Model &model() const { return m_model; }
    const auto &rows() const { return m_model.data; }
    int rowCount() const override { return int(m_model.data.size()); }

private:
    using PagedListCore::begin;
    using PagedListCore::drop;
    using PagedListCore::followYard;
    using PagedListCore::join;
    using PagedListCore::reset;
    using PagedListCore::searchTimer;
    using PagedListCore::setAtEnd;
    using PagedListCore::setBusy;
    using PagedListCore::setFailure;
    using PagedListCore::setSearched;

    // Replaces the records (a first page, or a list built elsewhere).
    void setModel(Model model)
    {
        m_model = std::move(model);
        Q_EMIT changed();
    }

    // What a first-page load keeps of the records it empties: `keep` copies
    // values of the reply shown so far (a total) into the emptied one, so
    // that they stand while the page loads and after it failed. A list that
    // keeps values takes them from every page 1 that arrives, an empty one
    // as well.
    void keepOnFirstLoad(std::function<void(const Model &shown, Model &emptied)> keep) { m_keep = std::move(keep); }
    // What a next page brings beside its rows: `take` copies values of the
    // page that arrived (a total) into the records shown, after its rows
    // were appended (they are no longer in `page`).
    void takeFromNextPage(std::function<void(Model &shown, const Model &page)> take) { m_take = std::move(take); }

    // Lets go of the rows past the first page, for a section the operator
    // left: the list holds what its first page brought, is no longer at its
    // end, and its next page is page 2 again. A next page still loading is
    // dropped when it answers. A list at its first page (or loading it)
    // stays as it is, and a second page on its way still comes in.
    void keepFirstPage()
    {
        if (page() <= 1)
            return;
        if (isBusy()) {
            // Supersedes the next page on its way, which clears the busy flag.
            Ticket superseded = begin(false);
        }
        auto &rows = m_model.data;
        rows.erase(rows.begin() + std::ptrdiff_t(std::min(m_firstPageRows, rows.size())), rows.end());
        rows.shrink_to_fit();
        setPage(1);
        setAtEnd(false);
        rowsCut = 0;
        Q_EMIT changed();
    }

public:
    // The first-page load. A failure (already shown to the operator) passes
    // on to the caller, unless the list only logs it.
    QCoro::Task<void> loadFirst() override
    {
        QPointer<PagedListCore> self(this);
        Ticket load = begin();
        setPage(1);
        rowsCut = 0;
        Model emptied = m_empty;
        if (m_keep)
            m_keep(m_model, emptied);
        setModel(std::move(emptied));

        auto call = settle(m_fetch(1));
        Settled<Model> settled = co_await std::move(call);
        // A newer first-page load (or a reset) took the list over.
        if (!self || !load.current())
            co_return;
        if (settled.error) {
            firstPageFailed(settled.error);
            co_return;
        }
        const std::size_t count = std::min(settled.value->data.size(), std::size_t(kMaxRows));
        // The call path reads no more rows than that; a page from elsewhere
        // is cut here.
        auto &arrived = settled.value->data;
        arrived.erase(arrived.begin() + std::ptrdiff_t(count), arrived.end());
        m_firstPageRows = count;
        if (count > 0 || m_keep)
            setModel(std::move(*settled.value));
        setAtEnd(count < std::size_t(endThreshold()));
        if (count == std::size_t(kMaxRows))
            keptMostRows();
        // The ticket clears the busy flag after the rows changed.
    }

    // The next-page load: nothing while the list is busy or at its end. A
    // failed page is asked for again next time.
    QCoro::Task<void> loadMore() override
    {
        QPointer<PagedListCore> self(this);
        if (atEnd() || isBusy())
            co_return;
        const int page = this->page() + 1;
        Ticket load = join();

        auto call = settle(m_fetch(page));
        Settled<Model> settled = co_await std::move(call);
        if (!self || !load.current())
            co_return;
        if (settled.error) {
            nextPageFailed(settled.error);
            co_return;
        }
        setPage(page);
        auto &reply = settled.value->data;
        const int first = rowCount();
        const int count = int(reply.size());
        m_model.data.insert(m_model.data.end(), std::make_move_iterator(reply.begin()),
                            std::make_move_iterator(reply.end()));
        if (m_take)
            m_take(m_model, *settled.value);
        // A list that is whole keeps the room it has for more rows (less
        // than its rows take): fitting the rows to their count would copy
        // them to a new block while the old one is still held, the highest
        // moment of a long list, and the freed block stays with the heap for
        // reuse. The room goes with the rows once the section is left
        // (keepFirstPage()).
        if (count < endThreshold())
            setAtEnd(true);
        Q_EMIT rowsAppended(first, count);
    }

protected:
    void clearRows() override { setModel(m_empty); }

private:
    Fetch m_fetch;
    std::function<void(const Model &, Model &)> m_keep;
    std::function<void(Model &, const Model &)> m_take;
    const Model m_empty;
    Model m_model;
    // The rows the first page brought (what keepFirstPage() keeps).
    std::size_t m_firstPageRows = 0;
};

} // namespace yard
