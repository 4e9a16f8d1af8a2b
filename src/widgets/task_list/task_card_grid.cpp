/*
 * Builds a page of task cards on top of ListPanel, and awaits list loads without passing on their
 * failures. The header's public constructor wraps the typed list in callbacks by row index; these
 * go into a PagedCardModel, which the last constructor hands to the panel and also keeps.
 */
#include "widgets/task_list/task_card_grid.h"

#include "net/failure_report.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/lists/refreshable_list.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

// Both parameters are taken by value so that they live in the coroutine frame across the
// suspension. An exception from the load ends here, and the awaiting caller simply continues.
QCoro::Task<void> awaitQuietly(QCoro::Task<void> load, QString what)
{
    try {
        co_await std::move(load);
    } catch (...) {
        logFailure(std::current_exception(), what + QStringLiteral(" failed"));
    }
}

int taskCardWidth(int available)
{
    return cardGridCardWidth(available);
}

// --- TaskGridPage ------------------------------------------------------------

TaskGridPage::TaskGridPage(PagedListCore *list, std::function<QVariant(int)> content,
                           std::function<QString(int)> title, std::function<void(int)> open,
                           bool centreSearchedEmpty, QWidget *parent)
    : TaskGridPage(list, new PagedCardModel(list, std::move(content), std::move(title), kPlaceholderCards),
                   std::move(open), centreSearchedEmpty, parent)
{
}

TaskGridPage::TaskGridPage(PagedListCore *list, PagedCardModel *model, std::function<void(int)> open,
                           bool centreSearchedEmpty, QWidget *parent)
    : ListPanel(list, model, Layout::Scrolling, parent)
    , m_model(model)
{
    // The model was created before this page was a constructed QObject, so it gets its parent here
    // and is deleted with the page.
    model->setParent(this);
    this->list()->setObjectName(QStringLiteral("taskCardList"));
    view()->setObjectName(QStringLiteral("taskCardGrid"));
    view()->setCardDelegate(new TaskCardDelegate(view()));
    stateView(QStringLiteral("failed"))->setObjectName(QStringLiteral("taskListFailure"));
    if (!centreSearchedEmpty) {
        // The temporary-storage page centres the animation on the page; the
        // others show it at the top.
        setStateViewBuilder(
            QStringLiteral("searchedEmpty"), [] { return searchedEmptyView(SearchedEmptyAt::Top); }, Place::Page);
    }
    // The handler runs a local copy of open, which stays alive even if the tap destroys this
    // connection and its captures.
    connect(this, &ListPanel::tapped, this, [open = std::move(open)](int row, const QString &) {
        // The tap may reset the model or take this page away.
        if (const auto run = open)
            run(row);
    });
}

// Visibility is asked relative to the list widget, so a page that is itself hidden still reports
// its cards, while a hidden grid gives 0.
int TaskGridPage::cardCount() const
{
    return m_model && view()->isVisibleTo(list()) ? m_model->rowCount() : 0;
}

} // namespace yard
