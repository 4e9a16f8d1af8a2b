/*
 * Runs the two loads of a RefreshableList, refresh and load-more, with coroutine handlers that
 * mostly wait on a Gate, so the test decides when a load ends and how. The tests cover the end of
 * a load, the scroll to the bottom and the pull with the mouse. Errors that escape a load reach
 * m_escaped through a launch hook set once for the run; the list is emptied before each test
 * function.
 */
#include "widgets_support.h"

#include "utils/launch.h"
#include "widgets/lists/pull_indicator.h"
#include "widgets/lists/refreshable_list.h"
#include "utils/timings.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// ListGone deletes the list while its load still waits and then opens the gate, so the coroutine
// goes on without the widget that started it.
enum class End { Completes, Fails, ListGone };

// The fixed height makes the content predictable: 20 cards need at least 20 * 120 = 2400 px,
// enough to scroll. They have no parent yet, so the caller must pass them on.
QList<QWidget *> cards(int count, int from = 0)
{
    QList<QWidget *> list;
    for (int i = 0; i < count; ++i) {
        auto *card = new QLabel(QStringLiteral("Card %1").arg(from + i));
        card->setFixedHeight(120);
        list.append(card);
    }
    return list;
}

} // namespace

// QTest columns carry their values as QVariant, so the enum needs a metatype, declared at global
// scope as the macro demands.
Q_DECLARE_METATYPE(End)

class TestRefreshableList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setLaunchFailureHook([this](const QString &, const QString &error) { m_escaped.append(error); });
    }
    void init() { m_escaped.clear(); }

    // The indicator of a load ends however the load ends.
    void indicatorEnds_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<End>("end");
        QTest::newRow("load-more completes") << false << End::Completes;
        QTest::newRow("load-more fails") << false << End::Fails;
        QTest::newRow("load-more, list gone") << false << End::ListGone;
        QTest::newRow("refresh completes") << true << End::Completes;
        QTest::newRow("refresh fails") << true << End::Fails;
        QTest::newRow("refresh, list gone") << true << End::ListGone;
    }

    void indicatorEnds()
    {
        QFETCH(bool, refresh);
        QFETCH(End, end);
        WidgetHost host;
        auto *list = new RefreshableList;
        host.setBody(list);
        list->setItems(cards(3));
        list->setHasMore(true);
        Gate gate;
        int calls = 0;
        // The count rises before the wait, so `calls` shows at once whether a request reached the
        // handler.
        auto load = [&]() -> QCoro::Task<void> {
            ++calls;
            co_await gate.wait();
        };
        if (refresh)
            list->setOnRefresh(load);
        else
            list->setOnLoadMore(load);
        QPointer<RefreshableList> alive(list);
        QSignalSpy busy(list, refresh ? &RefreshableList::refreshingChanged : &RefreshableList::loadingMoreChanged);

        refresh ? list->refresh() : list->loadMore();
        QCOMPARE(refresh ? list->isRefreshing() : list->isLoadingMore(), true);
        QVERIFY(refresh ? list->refreshIndicator()->isVisible() : !list->loadMoreButton()->isVisible());
        // Asking again while it runs starts nothing.
        refresh ? list->refresh() : list->loadMore();
        QCOMPARE(calls, 1);

        // After this `list` dangles in the ListGone case; only `alive`, which Qt clears on
        // deletion, may still be read.
        if (end == End::ListGone)
            delete list;
        end == End::Fails ? gate.fail() : gate.open();
        QTRY_COMPARE(gate.waiting, 0);
        // A failure reaches the hook exactly once; a load whose list is gone reports nothing.
        QCOMPARE(m_escaped.size(), end == End::Fails ? 1 : 0);
        if (end == End::ListGone) {
            QVERIFY(!alive);
            return;
        }
        QVERIFY(!list->isRefreshing());
        QVERIFY(!list->isLoadingMore());
        // One change came when the load started and one when it ended; the refused second request
        // added none.
        QCOMPARE(busy.size(), 2);
        QVERIFY(!list->refreshIndicator()->isVisible());
        // Only a list that loads more offers the button.
        QCOMPARE(list->loadMoreButton()->isVisible(), !refresh);
        // And it can run again.
        refresh ? list->refresh() : list->loadMore();
        QCOMPARE(calls, 2);
        // The second load is let go as well, so that no coroutine still waits on `gate` when the
        // function returns and destroys it.
        gate.open();
        QTRY_COMPARE(gate.waiting, 0);
    }

    // When reaching the bottom asks for the next page.
    void loadMoreWhen_data()
    {
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<int>("expectedCalls");
        QTest::newRow("more pages") << true << false << 1;
        QTest::newRow("last page reached") << false << false << 0;
        // More pages exist in this row, so the running refresh alone explains the 0.
        QTest::newRow("while a refresh runs") << true << true << 0;
    }

    void loadMoreWhen()
    {
        QFETCH(bool, hasMore);
        QFETCH(bool, refreshing);
        QFETCH(int, expectedCalls);
        WidgetHost host;
        auto *list = new RefreshableList;
        host.setBody(list);
        list->setItems(cards(20));
        list->setHasMore(hasMore);
        Gate refreshGate;
        Gate moreGate;
        int calls = 0;
        // Once the gates are open, a load-more that the end of the refresh
        // starts (the list is still scrolled to its bottom) ends at once.
        bool released = false;
        list->setOnRefresh([&]() -> QCoro::Task<void> { co_await refreshGate.wait(); });
        list->setOnLoadMore([&]() -> QCoro::Task<void> {
            ++calls;
            if (!released)
                co_await moreGate.wait();
        });
        if (refreshing)
            list->refresh();
        QApplication::processEvents();
        QScrollBar *bar = list->verticalScrollBar();
        // The range is known only after layout. With a maximum of 0, setValue would move nothing
        // and the list would not hear of reaching its bottom.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCOMPARE(calls, expectedCalls);
        QCOMPARE(list->isLoadingMore(), expectedCalls > 0);
        released = true;
        refreshGate.open();
        moreGate.open();
        QTRY_VERIFY(!list->isLoadingMore() && !list->isRefreshing());
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("loadMoreText"))->text(),
                 hasMore ? QString() : QStringLiteral("No more records"));
    }

    void pullDownRefreshes()
    {
        WidgetHost host;
        // The pulls below travel 50 - 20 = 30 px and 140 - 20 = 120 px, one on each side of this
        // threshold.
        Timings::forTests().pullThreshold = 60;
        auto *list = new RefreshableList;
        host.setBody(list);
        list->setItems(cards(5));
        int refreshes = 0;
        list->setOnRefresh([&]() -> QCoro::Task<void> {
            ++refreshes;
            co_return;
        });
        QWidget *surface = list->viewport();
        // A short pull does nothing; a long one refreshes.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 20));
        QTest::mouseMove(surface, QPoint(100, 50));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(100, 50));
        QCOMPARE(refreshes, 0);
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 20));
        QTest::mouseMove(surface, QPoint(100, 140));
        // The indicator must show while the button is still held, before the release.
        QVERIFY(list->refreshIndicator()->isVisible());
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(100, 140));
        QTRY_COMPARE(refreshes, 1);
        QTRY_VERIFY(!list->refreshIndicator()->isVisible());
    }

private:
    QStringList m_escaped;
};

QTEST_MAIN(TestRefreshableList)
#include "tst_refreshable_list.moc"
