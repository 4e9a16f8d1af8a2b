// The clock a test sets: now() stands where it was set, advance() fires the
// timers that fall due in the order of their moments, each at its moment,
// and the controllers that read the time read it.

#include "app_fixture.h"
#include "core/location_support.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// Checks the settable clock by moving it by hand and recording what happens. ClockOverride sets
// the clock to one fixed moment for the length of a scope, Clock::advance() moves it on, and
// ClockTimer, Clock::singleShot() and Clock::pause() are checked against the spans given to it.
// The last tests put controllers on the same clock, which must be set before a controller reads
// the time or starts its timers. Expected moments are counted from the constant below, so the
// results do not hang on the time of day of the run.
const QDateTime kSetAt(QDate(2026, 3, 5), QTime(14, 7));

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void nowStandsWhereSet();
    void timersFireInTheOrderOfTheirMoments_data();
    void timersFireInTheOrderOfTheirMoments();
    void cancelledTimersNeverFire();
    void aPauseEndsWhenTheClockPassesIt();
    void controllersReadTheSetClock_data();
    void controllersReadTheSetClock();
    void aControllersTimersRunOnTheSetClock();
};

void TestClock::initTestCase()
{
    installQuietGeolocation();
}

void TestClock::cleanup()
{
    Clock::release();
}

void TestClock::nowStandsWhereSet()
{
    {
        // The inner block ends the override before the last check, which asks that leaving the
        // scope alone puts the clock back to unset.
        ClockOverride clock(kSetAt);
        QVERIFY(Clock::isSet());
        QCOMPARE(Clock::now(), kSetAt);
        QCOMPARE(Clock::nowUtc(), kSetAt.toUTC());
        QCOMPARE(Clock::nowUtc().timeSpec(), Qt::UTC);
        QCOMPARE(Clock::today(), QDate(2026, 3, 5));
        QCOMPARE(Clock::msecsSinceEpoch(), kSetAt.toMSecsSinceEpoch());
        Clock::advance(90000);
        QCOMPARE(Clock::now(), kSetAt.addSecs(90));
        // A negative span moves nothing: the clock stays at 14:08:30, 90 seconds past the set
        // moment.
        Clock::advance(-5);
        QCOMPARE(Clock::now(), kSetAt.addSecs(90));
    }
    QVERIFY(!Clock::isSet());
}

void TestClock::timersFireInTheOrderOfTheirMoments_data()
{
    // Timers "name:ms", a trailing "r" repeats; the spans the clock moves
    // on by; what fired, as "name@ms after the set moment".
    QTest::addColumn<QStringList>("timers");
    QTest::addColumn<QList<int>>("advances");
    QTest::addColumn<QStringList>("fired");
    QTest::addRow("in order of their moments") << QStringList{"A:300", "B:100", "C:200"} << QList<int>{500}
                                               << QStringList{"B@100", "C@200", "A@300"};
    // After 299 ms the timer is still 1 ms short, so a log of one entry at 300 proves that the
    // first advance did not fire it early.
    QTest::addRow("not before their moment") << QStringList{"A:300"} << QList<int>{299, 1}
                                             << QStringList{"A@300"};
    // The first advance ends at 500 and passes 200, 300 and 400; the second ends at 600 and brings
    // the third repeat. The period is thus counted from the last due moment, not from where an
    // advance stopped.
    QTest::addRow("a repeating one, across advances") << QStringList{"R:200r", "A:300"} << QList<int>{500, 100}
                                                      << QStringList{"R@200", "A@300", "R@400", "R@600"};
    QTest::addRow("due together: started first, first") << QStringList{"B:100", "A:100"} << QList<int>{100}
                                                        << QStringList{"B@100", "A@100"};
    QTest::addRow("no delay: on the next advance") << QStringList{"Z:0"} << QList<int>{0} << QStringList{"Z@0"};
}

void TestClock::timersFireInTheOrderOfTheirMoments()
{
    QFETCH(QStringList, timers);
    QFETCH(QList<int>, advances);
    QFETCH(QStringList, fired);
    ClockOverride clock(kSetAt);
    QObject owner;
    QStringList log;
    for (const QString &entry : timers) {
        // "R:200r" splits into the name "R" and the delay "200r"; the trailing "r" makes the timer
        // repeat and is taken off, or toInt() would yield 0.
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        QString delay = entry.section(QLatin1Char(':'), 1);
        const bool repeats = delay.endsWith(QLatin1Char('r'));
        delay.remove(QLatin1Char('r'));
        auto *timer = new ClockTimer(&owner);
        timer->setSingleShot(!repeats);
        connect(timer, &ClockTimer::timeout, &owner, [&log, name] {
            // The clock is read inside the callback. With one advance of 500 a timer of 200 must
            // log 200, so the clock has to stand at the timer's moment while it fires, not at the
            // end of the span. The name is captured by copy because it ends with its loop turn.
            log << name + QLatin1Char('@') + QString::number(kSetAt.msecsTo(Clock::now()));
        });
        // Timers start in the order of the row's list, which is what settles the row where B and A
        // are both due at 100.
        timer->start(delay.toInt());
    }
    for (int span : advances)
        Clock::advance(span);
    QCOMPARE(log, fired);
}

void TestClock::cancelledTimersNeverFire()
{
    ClockOverride clock(kSetAt);
    int fired = 0;
    ClockTimer stopped;
    stopped.setSingleShot(true);
    connect(&stopped, &ClockTimer::timeout, [&fired] { ++fired; });
    stopped.start(100);
    QVERIFY(stopped.isActive());
    stopped.stop();
    QVERIFY(!stopped.isActive());

    // The callback is tied to a receiver that is destroyed before the 100 ms are up, so it must
    // not run when the clock passes them.
    auto gone = std::make_unique<QObject>();
    Clock::singleShot(100, gone.get(), [&fired] { ++fired; });
    gone.reset();

    ClockTimer restarted;
    restarted.setSingleShot(true);
    // Adding 10 where the cancelled timers add 1 lets the final count tell them apart: 10 means
    // this timer fired once and neither of the others did.
    connect(&restarted, &ClockTimer::timeout, [&fired] { fired += 10; });
    restarted.start(100);
    Clock::advance(50);
    restarted.start(100); // due at 150 now
    // The clock now stands at 110, past the first due moment of 100 but short of 150; the next 40
    // ms reach it.
    Clock::advance(60);
    QCOMPARE(fired, 0);
    Clock::advance(40);
    QCOMPARE(fired, 10);
    QVERIFY(!restarted.isActive());
}

// A task's pause is a timer of the clock: on a set clock it ends when
// advance() passes it, and a pause of nothing ends at once.
void TestClock::aPauseEndsWhenTheClockPassesIt()
{
    ClockOverride clock(kSetAt);
    // The flag is taken by reference and written after the pause, so it is declared before the
    // task and outlives it.
    const auto pausing = [](int ms, bool &ended) -> QCoro::Task<void> {
        co_await Clock::pause(ms);
        ended = true;
    };
    bool none = false;
    // No advance and no turn of the event loop comes between this call and the check, so the task
    // must have run to its end within the call.
    auto nothing = pausing(0, none);
    QVERIFY(none);

    bool ended = false;
    auto waiting = pausing(500, ended);
    QCoreApplication::processEvents();
    QVERIFY(!ended);
    Clock::advance(499);
    QCoreApplication::processEvents();
    QVERIFY(!ended);
    Clock::advance(1);
    QTRY_VERIFY(ended);
}

void TestClock::controllersReadTheSetClock_data()
{
    QTest::addColumn<QString>("controller");
    QTest::addRow("rail spotting: the chosen date") << "rail spotting";
    QTest::addRow("task list: the selected day after a sign-out") << "task list";
    QTest::addRow("dashboard: the schedule date after a sign-out") << "dashboard";
}

void TestClock::controllersReadTheSetClock()
{
    QFETCH(QString, controller);
    // The fixture is declared before the clock, so the override ends first when the test returns.
    AppFixture app;
    ClockOverride clock(kSetAt);
    QDateTime read;
    if (controller == QLatin1String("rail spotting")) {
        read = RailSpottingController().selectedDate.value();
    } else if (controller == QLatin1String("task list")) {
        if (!Registry::instance().has<TaskListController>())
            Registry::instance().put(std::make_unique<TaskListController>());
        auto &tasks = TaskListController::to();
        // The registry may hold a controller built before the clock was set; the reset makes it
        // read the time anew.
        tasks.resetForSignOut();
        read = tasks.selectedDay.value();
    } else {
        if (!Registry::instance().has<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        auto &dashboard = DashboardController::to();
        dashboard.resetForSignOut();
        read = dashboard.selectedScheduleDate.value();
    }
    QCOMPARE(read, kSetAt);
}

void TestClock::aControllersTimersRunOnTheSetClock()
{
    // The clock is set before onInit(), so that the timers started there belong to it.
    ClockOverride clock(kSetAt);
    ScanInOutController scanner;
    scanner.onInit();
    QSignalSpy released(&scanner, &ScanInOutController::focusReleaseRequested);
    QSignalSpy refocused(&scanner, &ScanInOutController::focusRequested);
    // The keep-alive drops the focus every period and takes it back a moment
    // later, with no wait in the test.
    Clock::advance(Timings::current().scanKeepAliveMs - 1);
    QCOMPARE(released.size(), 0);
    Clock::advance(1);
    QCOMPARE(released.size(), 1);
    QCOMPARE(refocused.size(), 0);
    Clock::advance(Timings::current().scanRefocusDelayMs);
    QCOMPARE(refocused.size(), 1);
    // The clock now stands at two periods plus the refocus delay, and exactly one more release has
    // come.
    Clock::advance(Timings::current().scanKeepAliveMs);
    QCOMPARE(released.size(), 2);
    scanner.onClose();
}

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
