#pragma once

#include "controller/paged_list.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/task_card_delegate.h"

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>

namespace yard {

class PagedCardModel;

// Awaits a list load whose failure the operator has already been shown
// (by the service or the controller), and only logs that failure.
QCoro::Task<void> awaitQuietly(QCoro::Task<void> load, QString what);

// The width of a card from the width available to the grid: one column
// below 400, two below 600, three from 600 (the rule of every card grid).
int taskCardWidth(int available);

// One tab page of task cards over one paged list: a ListPanel of the
// list's cards, painted by the task-card delegate, that pages at its end; a
// tap on a card opens its row.
class TaskGridPage : public ListPanel
{
    Q_OBJECT
public:
    static constexpr int kPlaceholderCards = 21;

    // Shows the rows of `list`, a card per row with the content `cardOf`
    // gives, that runs `openRow` for its row when tapped. A search that found
    // nothing shows the animation at the centre of the page, or at its top.
    template <typename Model, typename Owner, typename Row>
    TaskGridPage(PagedList<Model, Owner> &list, TaskCardContent (*cardOf)(const Row &), void (*openRow)(const Row &),
                 bool centreSearchedEmpty = false, QWidget *parent = nullptr)
        : TaskGridPage(&list,
                       [rows = &list, cardOf](int i) { return QVariant::fromValue(cardOf(rows->rows()[std::size_t(i)])); },
                       [rows = &list, cardOf](int i) { return cardOf(rows->rows()[std::size_t(i)]).title; },
                       [rows = &list, openRow](int i) {
                           if (i < 0 || i >= rows->rowCount())
                               return;
                           const Row row = rows->rows()[std::size_t(i)];
                           openRow(row);
                       },
                       centreSearchedEmpty, parent)
    {
    }

    // The cards shown now (placeholders while the first page loads).
    int cardCount() const;

private:
    TaskGridPage(PagedListCore *list, std::function<QVariant(int)> content, std::function<QString(int)> title,
                 std::function<void(int)> open, bool centreSearchedEmpty, QWidget *parent);
    TaskGridPage(PagedListCore *list, PagedCardModel *model, std::function<void(int)> open, bool centreSearchedEmpty,
                 QWidget *parent);

    PagedCardModel *m_model = nullptr;
};

} // namespace yard
