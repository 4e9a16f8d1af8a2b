// A test program ends once its cases are done, even when work on the thread
// pool can never end: a pooled thread that could not be started counts as
// busy for ever, and waiting for it held the program until its time limit.
#include "test_child.h"
#include "platform/process_setup.h"

#include <QProcess>
#include <QTest>
#include <QThreadPool>

#include <chrono>

using namespace yard;

namespace {

const char *const kChildEnv = "YARD_POOLED_WORK_CHILD";

} // namespace

class TestPooledWorkAtExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsDespiteWorkThatNeverRan();
    void childLeavesWorkThatNeverRuns();
};

void TestPooledWorkAtExit::endsDespiteWorkThatNeverRan()
{
    QProcess child;
    test::startTestChild(child, QStringLiteral("tst_pooled_work_at_exit"), QStringLiteral("childLeavesWorkThatNeverRuns"),
                         {{QString::fromLatin1(kChildEnv), QStringLiteral("1")}}, QProcess::SeparateChannels);
    QVERIFY(child.waitForStarted());
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    // The test's own warnings go to its log, the end's to the error output.
    const QString err = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    QVERIFY2(ended, qPrintable(err));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The thread could not start, and the end went on without it.
    QVERIFY2(err.contains(QLatin1String("Thread stack size error")), qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("Pooled work still busy at the end")), qPrintable(err));
}

// The child of endsDespiteWorkThatNeverRan: leaves the pool a thread that
// cannot start (a stack smaller than any thread may have). Skipped otherwise.
void TestPooledWorkAtExit::childLeavesWorkThatNeverRuns()
{
    if (!qEnvironmentVariableIsSet(kChildEnv))
        QSKIP("runs only as the child of endsDespiteWorkThatNeverRan");
    pooledWorkAtExitLimit() = std::chrono::milliseconds(500);
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setStackSize(1);
    pool->start([] {});
    pool->setStackSize(0);
    QVERIFY(!pool->waitForDone(100));
}

QTEST_MAIN(TestPooledWorkAtExit)
#include "tst_pooled_work_at_exit.moc"
