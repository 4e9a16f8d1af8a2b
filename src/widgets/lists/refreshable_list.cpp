/*
 * Builds a scroll area with a pull strip, a column of items and a footer, and runs the refresh and
 * load-more callbacks as coroutines. A refresh starts from a drag or the wheel at the top, or
 * through refresh(); loading more starts near the bottom, from the button or through loadMore().
 * The flags m_refreshing and m_loadingMore gate these entry points and drive the strip, the footer
 * and the change signals.
 */
#include "widgets/lists/refreshable_list.h"

#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/lists/pull_indicator.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace yard {


RefreshableList::RefreshableList(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("refreshableList"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("refreshableListContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_pull = new PullIndicator(m_content);
    column->addWidget(m_pull);

    // The items have a layout of their own, so clearing and counting them leaves the strip and the
    // footer alone.
    auto *items = new QWidget(m_content);
    m_itemsLayout = new QVBoxLayout(items);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    m_itemsLayout->setSpacing(0);
    column->addWidget(items);

    m_footer = new QWidget(m_content);
    m_footer->setObjectName(QStringLiteral("loadMoreFooter"));
    auto *footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(0, 10, 0, 10);
    footerLayout->setAlignment(Qt::AlignCenter);
    m_footerSpinner = new CircularProgress(m_footer, 22);
    footerLayout->addWidget(m_footerSpinner);
    m_footerText = new QLabel(m_footer);
    m_footerText->setObjectName(QStringLiteral("loadMoreText"));
    m_footerText->setFont(theme::font(theme::TextStyle::detail));
    theme::setTextColor(m_footerText, theme::textSecondary);
    footerLayout->addWidget(m_footerText);
    m_loadMoreButton = new QPushButton(QStringLiteral("Load more"), m_footer);
    m_loadMoreButton->setObjectName(QStringLiteral("loadMoreButton"));
    m_loadMoreButton->setProperty("variant", QStringLiteral("secondary"));
    m_loadMoreButton->setCursor(Qt::PointingHandCursor);
    connect(m_loadMoreButton, &QPushButton::clicked, this, &RefreshableList::loadMore);
    footerLayout->addWidget(m_loadMoreButton);
    column->addWidget(m_footer);
    // Takes up the spare height, so a short list stays at the top of the viewport.
    column->addStretch(1);

    setWidget(m_content);
    // Mouse and wheel events may reach the viewport or the content, so both are watched.
    viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RefreshableList::checkNearBottom);
    updateFooter();
}

void RefreshableList::setHasMore(bool hasMore)
{
    m_hasMore = hasMore;
    updateFooter();
}

void RefreshableList::setItems(const QList<QWidget *> &items)
{
    clearLayoutLater(m_itemsLayout);
    appendItems(items);
    // Back to the top for the new items; if the value changes, this also passes through
    // checkNearBottom().
    verticalScrollBar()->setValue(0);
}

void RefreshableList::appendItems(const QList<QWidget *> &items)
{
    for (QWidget *item : items) {
        // Null entries are skipped, so fewer items may be added than the list holds.
        if (item)
            m_itemsLayout->addWidget(item);
    }
    updateFooter();
}

int RefreshableList::itemCount() const
{
    return m_itemsLayout->count();
}

QWidget *RefreshableList::itemAt(int index) const
{
    QLayoutItem *item = m_itemsLayout->itemAt(index);
    // A layout returns null for an index out of range, and so does this method.
    return item ? item->widget() : nullptr;
}

QWidget *RefreshableList::refreshIndicator() const
{
    return m_pull;
}

void RefreshableList::refresh()
{
    // A running load-more does not hold back a refresh, whereas loadMore() gives way to a refresh.
    if (m_refreshing || !m_onRefresh)
        return;
    launch(runRefresh(m_onRefresh), QStringLiteral("list refresh"));
}

void RefreshableList::loadMore()
{
    if (m_loadingMore || m_refreshing || !m_hasMore || !m_onLoadMore)
        return;
    launch(runLoadMore(m_onLoadMore), QStringLiteral("list load-more"));
}

// The callback is taken by value, so the coroutine keeps its own copy across the await even if the
// list goes away.
QCoro::Task<void> RefreshableList::runRefresh(Load load)
{
    // Turns null if the list is destroyed during the await, which keeps the guard below from
    // touching it.
    QPointer<RefreshableList> self(this);
    setRefreshing(true);
    // Runs when the load finishes and also when it throws, so the flag cannot stay set and block
    // later refreshes.
    const auto done = qScopeGuard([self] {
        if (self)
            self->setRefreshing(false);
    });
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> RefreshableList::runLoadMore(Load load)
{
    QPointer<RefreshableList> self(this);
    // Set before the callback runs, so a scroll or click during the load is turned away by
    // loadMore().
    setLoadingMore(true);
    const auto done = qScopeGuard([self] {
        if (self)
            self->setLoadingMore(false);
    });
    auto loading = load();
    co_await std::move(loading);
}

void RefreshableList::setRefreshing(bool refreshing)
{
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    m_pull->setRefreshing(refreshing);
    updateFooter();
    // Emitted last, when the strip and the footer already match the flag, so a slot sees a
    // consistent list.
    Q_EMIT refreshingChanged(refreshing);
}

void RefreshableList::setLoadingMore(bool loadingMore)
{
    if (m_loadingMore == loadingMore)
        return;
    m_loadingMore = loadingMore;
    updateFooter();
    Q_EMIT loadingMoreChanged(loadingMore);
}

void RefreshableList::updateFooter()
{
    // The footer shows the spinner with its text during a load, the button while more can be
    // fetched, or the closing text once nothing is left. An empty list with nothing more to load
    // shows none of them.
    m_footerSpinner->setVisible(m_loadingMore);
    m_loadMoreButton->setVisible(!m_loadingMore && m_hasMore && m_onLoadMore);
    if (m_loadingMore)
        m_footerText->setText(QStringLiteral("Loading..."));
    else if (!m_hasMore && itemCount() > 0)
        m_footerText->setText(QStringLiteral("No more records"));
    else
        m_footerText->clear();
    // A hidden label takes no room in the row, so the spinner or button is centred alone.
    m_footerText->setVisible(!m_footerText->text().isEmpty());
}

void RefreshableList::checkNearBottom()
{
    QScrollBar *bar = verticalScrollBar();
    // A maximum of 0 means that everything fits, and then scrolling requests nothing. With a
    // maximum of 1000 and a distance of 200, loading would start from 800.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - Timings::current().loadMoreDistance)
        loadMore();
}

// Only observes: each event goes on to the base class whatever was done with it here, so normal
// scrolling is unaffected.
bool RefreshableList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() || watched == m_content) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A list without a refresh is not pulled.
            if (mouse->button() == Qt::LeftButton && m_onRefresh && verticalScrollBar()->value() == 0) {
                // The position is tested at the press alone, so a drag begun further down is not
                // followed even if the list reaches the top during it.
                m_pull->press(mouse->globalPosition().toPoint());
            }
            break;
        }
        case QEvent::MouseMove:
            // Sent without a check, since the strip ignores moves outside a followed drag.
            m_pull->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            // release() ends the drag, so the same release seen again through the other watched
            // widget returns false.
            if (m_pull->release())
                refresh();
            break;
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(event);
            const int dy = wheel->angleDelta().y();
            // A positive dy scrolls up. A delta of 120 adds 30, so with a threshold of 100 the
            // fourth such event brings the sum to 120 and refreshes.
            if (m_wheelRefreshes && dy > 0 && verticalScrollBar()->value() == 0) {
                // Scrolling on past the top pulls.
                m_wheelPull += dy / 4;
                if (m_wheelPull >= Timings::current().pullThreshold) {
                    m_wheelPull = 0;
                    refresh();
                }
            } else {
                // A step down or away from the top drops the sum, so only an unbroken run of
                // upward steps counts as a pull.
                m_wheelPull = 0;
            }
            break;
        }
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace yard
