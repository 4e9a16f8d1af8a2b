// A worker's result comes back through the event loop, even when the work was
// done before anyone awaited it.
#include "utils/worker_result.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace yard;

class TestWorkerResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultArrivesOnALaterTurn_data();
    void resultArrivesOnALaterTurn();
};

void TestWorkerResult::resultArrivesOnALaterTurn_data()
{
    QTest::addColumn<bool>("doneBeforeAwaited");
    QTest::addRow("done before it is awaited") << true;
    QTest::addRow("awaited at once") << false;
}

void TestWorkerResult::resultArrivesOnALaterTurn()
{
    QFETCH(bool, doneBeforeAwaited);
    QFuture<int> work = QtConcurrent::run([] { return 42; });
    if (doneBeforeAwaited)
        work.waitForFinished();
    std::optional<int> arrived;
    auto receive = [&arrived](QFuture<int> future) -> QCoro::Task<void> {
        arrived = co_await workerResult(std::move(future));
    };
    auto task = receive(work);
    // The caller goes on before the result arrives.
    QVERIFY(!arrived);
    QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), 30000);
    QCOMPARE(arrived, std::optional<int>(42));
}

QTEST_MAIN(TestWorkerResult)
#include "tst_worker_result.moc"
