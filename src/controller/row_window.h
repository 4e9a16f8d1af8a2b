#pragma once

#include "controller/paged_list_core.h"

#include <QObject>

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

namespace yard {

// A window over rows already loaded: the rows that pass a local filter, in
// their order (or in an order of the window's own), of which the first
// `shown()` are shown and the rest come `step` at a time as the operator
// reaches the end ("50 more"). The filter runs over the loaded rows only and
// sends nothing, so it can run on every key.
//
// An edit of the filter shows the first `step` matches again; a change of
// the rows (a load, a live update) matches them again and keeps the window's
// size. A step of 0 shows every match.
//
// RowWindowCore is the untyped part (the matches as indexes into the rows,
// the size, the signal); RowWindow<Row> adds the rows, the filter and the
// order. A table or card model shows row(i) for i below shown() and asks
// showMore() at its end. The rows are a std::vector unless the window names
// another indexed list (a QList a Load holds).
class RowWindowCore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultStep = 50;

    explicit RowWindowCore(int step, QObject *parent = nullptr);

    int step() const { return m_step; }
    // The matches shown: the first `shown()` of matchCount().
    int shown() const;
    int matchCount() const { return int(m_matches.size()); }
    // Whether matches wait beyond the ones shown.
    bool hasMore() const { return shown() < matchCount(); }
    // The next `step` matches (the size grows by one step; the last step
    // shows the rest).
    void showMore();
    // The index in the loaded rows of shown (or matched) row `i`.
    int sourceRow(int i) const { return m_matches[std::size_t(i)]; }
    const std::vector<int> &matches() const { return m_matches; }

Q_SIGNALS:
    // The matches or the number shown changed.
    void changed();

protected:
    // The matches anew; `edit`: back to the first step.
    void setMatches(std::vector<int> matches, bool edit);

private:
    int m_step = kDefaultStep;
    int m_limit = kDefaultStep;
    std::vector<int> m_matches;
};

template <typename Row, typename List = std::vector<Row>>
class RowWindow : public RowWindowCore
{
public:
    using Rows = std::function<const List &()>;
    using Filter = std::function<bool(const Row &)>;
    using Order = std::function<bool(const Row &, const Row &)>;

    // `rows` reads the loaded rows. With a `source`, the window matches again
    // whenever it changes or grows (LoadState::changed, a paged list's
    // rowsAppended).
    explicit RowWindow(Rows rows, LoadState *source = nullptr, int step = kDefaultStep, QObject *parent = nullptr)
        : RowWindowCore(step, parent)
        , m_rows(std::move(rows))
    {
        if (source) {
            connect(source, &LoadState::changed, this, [this] { rowsChanged(); });
            // A paged list also tells of pages added at its end.
            if (auto *paged = qobject_cast<PagedListCore *>(source))
                connect(paged, &PagedListCore::rowsAppended, this, [this] { rowsChanged(); });
        }
        match(false);
    }

    // The filter (none: every row). Setting it is an edit: the window goes
    // back to its first step.
    void setFilter(Filter keep)
    {
        m_keep = std::move(keep);
        match(true);
    }
    // The order of the matches (none: the rows' own).
    void setOrder(Order before)
    {
        m_before = std::move(before);
        match(false);
    }

    // Shown (or matched) row `i`.
    const Row &row(int i) const { return at(m_rows(), sourceRow(i)); }
    // The rows shown, in order.
    std::vector<Row> shownRows() const
    {
        std::vector<Row> out;
        out.reserve(std::size_t(shown()));
        for (int i = 0; i < shown(); ++i)
            out.push_back(row(i));
        return out;
    }

    // The loaded rows changed: matched again, the window keeps its size.
    void rowsChanged() { match(false); }

private:
    static const Row &at(const List &rows, int i) { return rows[static_cast<typename List::size_type>(i)]; }

    void match(bool edit)
    {
        const List &rows = m_rows();
        const int count = int(rows.size());
        std::vector<int> matches;
        matches.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            if (!m_keep || m_keep(at(rows, i)))
                matches.push_back(i);
        }
        if (m_before) {
            std::stable_sort(matches.begin(), matches.end(),
                             [&](int a, int b) { return m_before(at(rows, a), at(rows, b)); });
        }
        setMatches(std::move(matches), edit);
    }

    Rows m_rows;
    Filter m_keep;
    Order m_before;
};

} // namespace yard
