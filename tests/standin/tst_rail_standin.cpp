// The Schedule section and the respotting editor against the stand-in: the
// yard's schedule pages, the tracks with their shared slot, a respotting of
// two railcars saved and found in place when the editor opens again, and a
// release that asks how to release a loaded railcar, and a switch delivery
// of waiting railcars confirmed, placed on the tracks and locking the next.

#include "standin_fixture.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/yard/yard_controller.h"

#include "utils/timings.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

class TestRailStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void schedulePages();
    void movesSavedStayInPlace();
    void aLoadedRailcarAsksHowToRelease();
    void aSwitchDeliveryPlacesItsRailcarsAndLocks();

private:
    RailSpottingController &rail() { return RailSpottingController::to(); }
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestRailStandin::init()
{
    Timings::forTests().railActionDonePauseMs = 0;
    Timings::forTests().railActionRefusalPauseMs = 0;
    Timings::forTests().railActionCompletedShowMs = 0;
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("rail-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("rail-pw")).isEmpty());
    if (!Registry::instance().has<RailSpottingController>())
        Registry::instance().put(std::make_unique<RailSpottingController>(), true);
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
}

void TestRailStandin::cleanup()
{
    AppFixture::closeOverlays();
    rail().resetForSignOut();
    YardController::to().resetForSignOut();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

void TestRailStandin::schedulePages()
{
    YardController &yard = YardController::to();
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("Schedule Equipment: .*")));
    yard.scheduleEq.loadFirst();
    QTRY_VERIFY(!yard.scheduleEq.isBusy());
    QCOMPARE(yard.scheduleEq.failure(), QString());
    QCOMPARE(yard.scheduleEq.rowCount(), 22);
    QVERIFY(!yard.scheduleEq.atEnd());
}

void TestRailStandin::movesSavedStayInPlace()
{
    runTask(rail().startEditing());
    QCOMPARE(rail().spottingLoad.failure(), QString());
    // The later of the two railcars reported for T2-4 holds it.
    const rail_spotting::Datum *shared = rail().trackSlots().find(QStringLiteral("T2-4"));
    QVERIFY(shared);
    const QString first = *rail().trackSlots().find(QStringLiteral("T1-1"))->equipmentNumber;
    const QString second = *rail().trackSlots().find(QStringLiteral("T3-2"))->equipmentNumber;
    rail().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("STORAGE"), 5);
    rail().moveToTrackAtSequence(QStringLiteral("T3"), 2, QStringLiteral("T1"), 1);
    QCOMPARE(rail().pendingChangesCount(), 2);
    const bool saved = runTask(rail().saveAndReload(false));
    QVERIFY(saved);
    // Opened again: the railcars are where they were put.
    runTask(rail().startEditing());
    QCOMPARE(rail().trackSlots().find(QStringLiteral("STORAGE-5"))->equipmentNumber, first);
    QCOMPARE(rail().trackSlots().find(QStringLiteral("T1-1"))->equipmentNumber, second);
    QVERIFY(!rail().trackSlots().contains(QStringLiteral("T3-2")));
    QVERIFY(!rail().hasUnsavedChanges());
}

void TestRailStandin::aLoadedRailcarAsksHowToRelease()
{
    runTask(rail().startEditing());
    QList<ReleaseConfirmItem> asked;
    std::function<QCoro::Task<bool>(bool)> send;
    rail().railcarActions().ui = {};
    rail().railcarActions().ui.confirmRelease = [&](QList<ReleaseConfirmItem> items, auto s, auto) {
        asked = items;
        send = s;
    };
    rail_spotting::Datum loaded;
    for (const SlotMap::Entry &entry : rail().trackSlots().entries())
        if (entry.second.equipmentStatus == QLatin1String("LOADED") && !entry.second.isReleased())
            loaded = entry.second;
    QVERIFY(loaded.id);
    runTask(rail().railcarActions().releaseEquipment(loaded, QDateTime::currentDateTime()));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().equipmentNumber, *loaded.equipmentNumber);
    const bool released = runTask(send(true));
    QVERIFY(released);
}

void TestRailStandin::aSwitchDeliveryPlacesItsRailcarsAndLocks()
{
    // The stand-in's last delivery is 10 hours old: not locked.
    rail().clearForSwitchDelivery();
    runTask(rail().switchDelivery().refreshLock());
    QVERIFY(rail().switchDelivery().lastDelivery.value().isValid());
    QVERIFY(!rail().switchDelivery().isLocked);

    // Two railcars waiting off the tracks, one of them not empty.
    runTask(rail().startEditing());
    QStringList onTracks;
    for (const SlotMap::Entry &entry : rail().trackSlots().entries())
        onTracks << entry.second.id.value_or(QString());
    rail().clearForSwitchDelivery();
    runTask(rail().picker().loadScheduleEquipment());
    std::vector<ScheduleDatum> waiting;
    for (const ScheduleDatum &row : rail().picker().scheduleEquipment.rows())
        if (!onTracks.contains(row.id.value_or(QString())))
            waiting.push_back(row);
    QVERIFY(waiting.size() >= 2);
    QVERIFY(rail().addToTrackAtSequence(waiting[0], QStringLiteral("T1"), 8));
    QVERIFY(rail().addToTrackAtSequence(waiting[1], QStringLiteral("T2"), 9));
    const QDateTime arrival = QDateTime::currentDateTime().addSecs(-3600);

    SwitchDeliveryResult first = runTask(rail().switchDelivery().save(arrival));
    if (first.requiresConfirmation) {
        QVERIFY(!first.nonEmptyEquipment.empty());
        first = runTask(rail().switchDelivery().confirm());
    }
    QVERIFY(first.success);
    // Locked from the arrival: about 7 hours left.
    QVERIFY(rail().switchDelivery().isLocked);
    QVERIFY(rail().switchDelivery().countdown.value().startsWith(QStringLiteral("0")));

    // The respotting editor shows them where the delivery put them.
    runTask(rail().startEditing());
    QCOMPARE(rail().trackSlots().find(QStringLiteral("T1-8"))->equipmentNumber, waiting[0].equipmentNumber);
    QCOMPARE(rail().trackSlots().find(QStringLiteral("T2-9"))->equipmentNumber, waiting[1].equipmentNumber);

    // A second delivery inside the window: the lock refuses it before sending.
    rail().clearForSwitchDelivery();
    QVERIFY(rail().addToTrackAtSequence(waiting[0], QStringLiteral("T3"), 1));
    SnackbarLog snackbars;
    QVERIFY(!runTask(rail().switchDelivery().save(arrival)).success);
    QTRY_COMPARE_WITH_TIMEOUT(snackbars.shown.size(), 1, 20000);
    QVERIFY(snackbars.shown.first().startsWith(QStringLiteral("Warning: A switch delivery was already saved for BAYSIDE.")));
}

QTEST_MAIN(TestRailStandin)
#include "tst_rail_standin.moc"
