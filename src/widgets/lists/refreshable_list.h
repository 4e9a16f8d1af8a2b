#pragma once

#include <QPointer>
#include <QScrollArea>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace yard {

class CircularProgress;
class PullIndicator;

// A scrolling list of cards with pull-to-refresh at its top and a load-more
// footer at its bottom. Refreshing and loading more run the owner's
// asynchronous callbacks; their indicators end in every outcome: completion,
// failure, or the list going away meanwhile. A failure still travels on to
// the failure hook.
class RefreshableList : public QScrollArea
{
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<void>()>;

    explicit RefreshableList(QWidget *parent = nullptr);

    void setOnRefresh(Load onRefresh) { m_onRefresh = std::move(onRefresh); }
    void setOnLoadMore(Load onLoadMore) { m_onLoadMore = std::move(onLoadMore); }

    // Whether there is another page to ask for; without one the footer says
    // so and reaching the bottom asks for nothing.
    void setHasMore(bool hasMore);
    bool hasMore() const { return m_hasMore; }

    // Replaces the cards (taking ownership), or adds to them.
    void setItems(const QList<QWidget *> &items);
    void appendItems(const QList<QWidget *> &items);
    int itemCount() const;
    QWidget *itemAt(int index) const;

    // Starts a refresh or a load-more unless one of the same kind runs (a
    // load-more also waits while a refresh runs, and needs hasMore).
    void refresh();
    void loadMore();
    bool isRefreshing() const { return m_refreshing; }
    bool isLoadingMore() const { return m_loadingMore; }

    // Whether scrolling on past the top with the wheel counts as a pull
    // (it does unless a screen turns it off: then only a pull refreshes).
    void setWheelRefreshes(bool on) { m_wheelRefreshes = on; }

    QWidget *refreshIndicator() const;
    QWidget *footer() const { return m_footer; }
    QPushButton *loadMoreButton() const { return m_loadMoreButton; }

Q_SIGNALS:
    void refreshingChanged(bool refreshing);
    void loadingMoreChanged(bool loadingMore);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> runRefresh(Load load);
    QCoro::Task<void> runLoadMore(Load load);
    void setRefreshing(bool refreshing);
    void setLoadingMore(bool loadingMore);
    void updateFooter();
    void checkNearBottom();

    Load m_onRefresh;
    Load m_onLoadMore;
    bool m_hasMore = false;
    bool m_refreshing = false;
    bool m_loadingMore = false;
    int m_wheelPull = 0;
    bool m_wheelRefreshes = true;

    QWidget *m_content = nullptr;
    PullIndicator *m_pull = nullptr;
    QVBoxLayout *m_itemsLayout = nullptr;
    QWidget *m_footer = nullptr;
    CircularProgress *m_footerSpinner = nullptr;
    QLabel *m_footerText = nullptr;
    QPushButton *m_loadMoreButton = nullptr;
};

} // namespace yard
