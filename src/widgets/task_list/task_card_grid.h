#pragma once

#include "controller/paged_list.h"
#include "widgets/task_list/task_card_delegate.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>

class QStackedLayout;
class QLabel;

namespace yard {

class CardGridView;
class PagedCardModel;
class RefreshableList;

// Awaits a list load whose failure the operator has already been shown
// (by the service or the controller), and only logs that failure.
QCoro::Task<void> awaitQuietly(QCoro::Task<void> load, QString what);

// The width of a card from the width available to the grid: one column
// below 400, two below 600, three from 600 (the rule of every card grid).
int taskCardWidth(int available);

// One tab page of task cards over one paged list: a pull-to-refresh grid of
// cards that pages at its end. The page keeps no rows of its own: its model
// reads the list, the delegate paints a card per row, and a tap on a card
// opens its row. An appended page adds its cards after the ones shown.
class TaskGridPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlaceholderCards = 21;

    explicit TaskGridPage(QWidget *parent = nullptr);

    RefreshableList *list() const { return m_list; }
    CardGridView *view() const { return m_view; }
    // The cards shown now (placeholders while the first page loads).
    int cardCount() const;
    // "cards", "placeholders", "empty", "searchedEmpty" or "failed".
    QString state() const { return m_state; }

    // Redraws now (the pages redraw on their own after a change).
    void redraw();

protected:
    // Shows the rows of `list`, a card per row with the content `cardOf`
    // gives, that runs `openRow` for its row when tapped.
    template <typename Model, typename Row>
    void showList(PagedList<Model> &list, TaskCardContent (*cardOf)(const Row &), void (*openRow)(const Row &),
                  bool centreSearchedEmpty = false)
    {
        PagedList<Model> *rows = &list;
        bindList(
            &list,
            [rows, cardOf](int i) { return QVariant::fromValue(cardOf(rows->rows()[std::size_t(i)])); },
            [rows, cardOf](int i) { return cardOf(rows->rows()[std::size_t(i)]).title; },
            [rows, openRow](int i) {
                if (i < 0 || i >= rows->rowCount())
                    return;
                const Row row = rows->rows()[std::size_t(i)];
                openRow(row);
            },
            centreSearchedEmpty);
    }

private:
    // Follows `list`; `open` opens row i.
    void bindList(PagedListCore *list, std::function<QVariant(int)> content, std::function<QString(int)> title,
                  std::function<void(int)> open, bool centreSearchedEmpty);
    void scheduleRedraw();
    QCoro::Task<void> _onRefresh();
    QCoro::Task<void> _onLoading();
    void showStateBox(QWidget *content);

    QPointer<PagedListCore> m_source;
    std::function<void(int)> m_open;
    QStackedLayout *m_stack = nullptr;
    RefreshableList *m_list = nullptr;
    QWidget *m_searchedEmpty = nullptr;
    CardGridView *m_view = nullptr;
    PagedCardModel *m_model = nullptr;
    // The empty or failed view under the (then empty) grid.
    QWidget *m_stateBox = nullptr;
    QString m_state;
    QTimer m_redraw;
};

} // namespace yard
