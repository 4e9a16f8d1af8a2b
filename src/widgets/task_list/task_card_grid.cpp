#include "widgets/task_list/task_card_grid.h"

#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace yard {

QCoro::Task<void> awaitQuietly(QCoro::Task<void> load, QString what)
{
    try {
        co_await std::move(load);
    } catch (const std::exception &error) {
        qWarning().noquote() << what << "failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << what << "failed";
    }
}

int taskCardWidth(int available)
{
    return cardGridCardWidth(available);
}

// --- TaskGridPage ------------------------------------------------------------

TaskGridPage::TaskGridPage(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_list = new RefreshableList(this);
    m_list->setObjectName(QStringLiteral("taskCardList"));
    m_list->setOnRefresh([this] { return _onRefresh(); });
    m_list->setOnLoadMore([this] { return _onLoading(); });
    m_stack->addWidget(m_list);

    m_view = new CardGridView;
    m_view->setObjectName(QStringLiteral("taskCardGrid"));
    m_view->setCardDelegate(new TaskCardDelegate(m_view));
    connect(m_view, &CardGridView::tapped, this, [this](const QModelIndex &index, const QString &) {
        // The tap may reset the model or take this page away.
        if (const auto open = m_open)
            open(index.row());
    });
    m_stateBox = new QWidget;
    m_stateBox->setObjectName(QStringLiteral("emptyBox"));
    auto *stateColumn = new QVBoxLayout(m_stateBox);
    stateColumn->addStretch(1);
    stateColumn->addStretch(1);
    m_stateBox->hide();
    m_list->setItems({m_view, m_stateBox});

    // A search that found nothing: only the animation, nothing to pull.
    m_searchedEmpty = new QWidget(this);
    m_searchedEmpty->setObjectName(QStringLiteral("searchedEmpty"));
    auto *column = new QVBoxLayout(m_searchedEmpty);
    column->addStretch(1);
    column->addWidget(noDataAnimation(), 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_stack->addWidget(m_searchedEmpty);

    m_redraw.setSingleShot(true);
    m_redraw.setInterval(0);
    connect(&m_redraw, &QTimer::timeout, this, &TaskGridPage::redraw);
}

void TaskGridPage::bindList(PagedListCore *list, std::function<QVariant(int)> content,
                            std::function<QString(int)> title, std::function<void(int)> open,
                            bool centreSearchedEmpty)
{
    m_source = list;
    m_open = std::move(open);
    m_model = new PagedCardModel(list, std::move(content), std::move(title), kPlaceholderCards, this);
    m_view->setModel(m_model);
    // A new first page shows from the top.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_list->verticalScrollBar()->setValue(0); });
    connect(list, &LoadState::changed, this, &TaskGridPage::scheduleRedraw);
    connect(list, &PagedListCore::rowsAppended, this, &TaskGridPage::scheduleRedraw);
    connect(list, &LoadState::busyChanged, this, &TaskGridPage::scheduleRedraw);
    connect(list, &PagedListCore::searchedChanged, this, &TaskGridPage::scheduleRedraw);
    connect(list, &LoadState::failed, this, &TaskGridPage::scheduleRedraw);
    if (centreSearchedEmpty) {
        // The temporary-storage page centres the animation on the page; the
        // others show it at the top.
    } else if (auto *column = qobject_cast<QVBoxLayout *>(m_searchedEmpty->layout())) {
        if (QLayoutItem *item = column->takeAt(0))
            delete item;
        column->insertSpacing(0, 24);
    }
    redraw();
}

void TaskGridPage::scheduleRedraw()
{
    m_redraw.start();
}

int TaskGridPage::cardCount() const
{
    return m_model && m_view->isVisibleTo(m_list) ? m_model->rowCount() : 0;
}

void TaskGridPage::showStateBox(QWidget *content)
{
    auto *column = static_cast<QVBoxLayout *>(m_stateBox->layout());
    // Between the two stretches.
    while (column->count() > 2) {
        QLayoutItem *item = column->takeAt(1);
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    column->insertWidget(1, content, 0, Qt::AlignHCenter);
    const QWidget *top = window();
    const int screenHeight = top && top->height() > 0 ? top->height() : 800;
    m_stateBox->setFixedHeight(qMax(200, screenHeight * 6 / 10));
}

void TaskGridPage::redraw()
{
    m_redraw.stop();
    if (!m_source)
        return;
    const int rows = m_source->rowCount();
    if (m_source->isSearched() && rows == 0) {
        m_stack->setCurrentWidget(m_searchedEmpty);
        m_state = QStringLiteral("searchedEmpty");
        return;
    }
    m_stack->setCurrentWidget(m_list);
    m_list->setHasMore(!m_source->atEnd());
    // The footer belongs under cards; the empty and failed views stand alone.
    m_list->footer()->setVisible(rows > 0);

    // A first-page load empties the list before it asks (the model shows
    // placeholders then); a next-page load keeps the rows.
    if (rows > 0 || m_source->isBusy()) {
        m_stateBox->hide();
        m_view->show();
        m_state = rows > 0 ? QStringLiteral("cards") : QStringLiteral("placeholders");
        return;
    }

    const QString failure = m_source->failure();
    const QString state = failure.isEmpty() ? QStringLiteral("empty") : QStringLiteral("failed");
    m_view->hide();
    if (state != m_state) {
        showStateBox(emptyOrFailure(failure, QStringLiteral("taskListFailure")));
    } else if (auto *message = m_stateBox->findChild<QLabel *>(QStringLiteral("taskListFailure"))) {
        message->setText(failureWithPullDownHint(failure));
    }
    m_stateBox->show();
    m_state = state;
}

QCoro::Task<void> TaskGridPage::_onRefresh()
{
    QPointer<TaskGridPage> self(this);
    // A failure has been shown to the operator already; the indicator ends
    // in every outcome and the page shows the failure.
    if (!m_source)
        co_return;
    auto load = awaitQuietly(m_source->loadFirst(), QStringLiteral("Task list refresh"));
    co_await std::move(load);
    if (!self || !m_source)
        co_return;
    // Paging may start again, also after the list had reached its end.
    m_list->setHasMore(!m_source->atEnd());
    redraw();
}

QCoro::Task<void> TaskGridPage::_onLoading()
{
    QPointer<TaskGridPage> self(this);
    if (!m_source)
        co_return;
    auto load = awaitQuietly(m_source->loadMore(), QStringLiteral("Task list next page"));
    co_await std::move(load);
    if (!self || !m_source)
        co_return;
    m_list->setHasMore(!m_source->atEnd());
    redraw();
}

} // namespace yard
