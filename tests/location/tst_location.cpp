// The current yard: restore, geofence, storage, the "Away" popup, failures
// and the operator's override, with geolocation driven by the test.
#include "app_fixture.h"
#include "task_runner.h"

#include "app/global_init.h"
#include "config/local_storage.h"
#include "controller/location/location_controller.h"
#include "platform/geolocation.h"
#include "utils/timings.h"

#include <QSignalSpy>

#include <qcoro/qcorosignal.h>
#include <QTest>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace yard;
using namespace yard::test;

namespace {

// Geolocation as the test wants it. A held position request waits until the
// test releases it.
class FakeGeolocation : public QObject, public Geolocation
{
    Q_OBJECT
public:
    // Answer of isLocationServiceEnabled(); it starts out true, so a test that sets nothing gets
    // past this step.
    bool enabled = true;
    // Answer of checkPermission(). It is separate from the answer to a request, and
    // requestPermission() never updates it.
    LocationPermission checked = LocationPermission::whileInUse;
    LocationPermission requested = LocationPermission::whileInUse;
    GeoPosition position;
    // A non-empty text makes getCurrentPosition() throw with this text; empty means it returns the
    // position.
    QString error;
    // Read once, at the start of a position request. Clearing it later does not wake a request
    // that is already waiting; only release() does.
    bool hold = false;
    int permissionRequests = 0;
    // Counts requests as they start, not as they finish, so a test can wait for 1 here to know
    // that a held request is under way.
    int positionRequests = 0;

    QCoro::Task<bool> isLocationServiceEnabled() override { co_return enabled; }
    QCoro::Task<LocationPermission> checkPermission() override { co_return checked; }
    QCoro::Task<LocationPermission> requestPermission() override
    {
        ++permissionRequests;
        co_return requested;
    }
    // The count goes up before the wait, and error and position are read after it. A test can
    // therefore wait for the request to start, then still change what it will deliver, and release
    // it.
    QCoro::Task<GeoPosition> getCurrentPosition() override
    {
        ++positionRequests;
        if (hold)
            co_await qCoro(this, &FakeGeolocation::released);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        co_return position;
    }

    // The signal is not remembered: a release with no request waiting is lost, and the next held
    // request would still wait. Tests wait for positionRequests to reach 1 before calling this.
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// Sites in a row along the equator's neighbourhood; BAYSIDE and QUAV lie
// 300 m apart, so a point between them is within range of both.
const GeoPosition kEastPier{29.7000, -95.0000};
// 0.05 degrees north of EASTPIER, about 5,566 m, so with a 500 m radius no point is in range of
// both EASTPIER and BAYSIDE.
const GeoPosition kBayside{29.7500, -95.0000};
// Metres divided by the radius give radians, then degrees: 300 m is about 0.002695 degrees of
// latitude. Longitude is the same, so the distance runs along a meridian.
const GeoPosition kQuav{29.7500 + 300.0 / kEarthRadiusMeters * 180.0 / std::numbers::pi, -95.0000};

// The point `meters` due north of `from` on the geofence's sphere.
GeoPosition north(const GeoPosition &from, double meters)
{
    // Only the latitude moves, because along a meridian arc length is simply angle times radius.
    // For 500 m the step is about 0.0044916 degrees.
    return GeoPosition{from.latitude + meters / kEarthRadiusMeters * 180.0 / std::numbers::pi, from.longitude};
}

// Builds CODE:latitude:longitude entries joined by semicolons. The order matters: the geofence
// tests expect the first site in range to win, and EASTPIER, at the head of the list, is the yard
// expected when nothing is stored.
QByteArray sitesSetting()
{
    auto site = [](const char *code, const GeoPosition &p) {
        // 17 significant digits let a double survive the trip through text unchanged. Fewer could
        // shift a site slightly and upset the row that sits right at 500 m.
        return QByteArray(code) + ':' + QByteArray::number(p.latitude, 'g', 17) + ':'
               + QByteArray::number(p.longitude, 'g', 17);
    };
    return site("EASTPIER", kEastPier) + ';' + site("BAYSIDE", kBayside) + ';' + site("QUAV", kQuav);
}

const QString kAwayText = QString::fromLatin1(LocationController::kAwayMessage);

} // namespace

class TestLocation : public QObject
{
    Q_OBJECT

private:
    // Owned here, while Geolocation::setInstance() gets the bare pointer. The fake must therefore
    // outlive whatever still asks for a position; cleanup() keeps that order.
    std::unique_ptr<FakeGeolocation> m_geo;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void haversineOnTheGeofenceSphere();
    void geofencePicksTheFirstSiteInRange_data();
    void geofencePicksTheFirstSiteInRange();
    void sitesComeFromTheSettings();
    void storedYardIsRestoredBeforeTheGeolocationEnds();
    void awayIsStoredAndAnnouncedAfterASecond();
    void nextRunRestoresAway();
    void failuresKeepTheRestoredYard_data();
    void failuresKeepTheRestoredYard();
    void grantedOnRequestGoesOn();
    void overrideDuringThePassWins_data();
    void overrideDuringThePassWins();
    void overrideAfterThePass();
    void signOutReturnsToTheStoredYard();
};

void TestLocation::initTestCase()
{
    // Set once before any fixture exists, so that every application start in this file sees the
    // same three sites.
    qputenv("YARD_SITES", sitesSetting());
    Timings::forTests().awayPopupDelayMs = 40;
}

// Runs before each test and each data row, so counters start at zero and no error or hold carries
// over.
void TestLocation::init()
{
    m_geo = std::make_unique<FakeGeolocation>();
    Geolocation::setInstance(m_geo.get());
}

void TestLocation::cleanup()
{
    // hold is still set when a check failed and left the test early. Releasing then lets a waiting
    // request finish instead of staying suspended on an object about to be destroyed.
    if (m_geo->hold)
        m_geo->release();
    // Gives the event loop a turn for work still queued, before the registry is cleared and the
    // fake goes away. The fake is unregistered first and destroyed last.
    QTest::qWait(0);
    Registry::instance().clear();
    Geolocation::setInstance(nullptr);
    m_geo.reset();
}

void TestLocation::haversineOnTheGeofenceSphere()
{
    // One degree of latitude on a sphere of 6,378,137 m.
    QVERIFY(std::abs(distanceBetween({0, 0}, {1, 0}) - 111319.49079327357) < 1e-6);
    // Along a parallel the haversine distance is shorter than the degrees
    // times the radius at that latitude would say.
    const double d = distanceBetween({60, 0}, {60, 1});
    // The cosine of 60 degrees is 0.5, so the parallel measures 111,319.49 / 2 = 55,659.7 m; the
    // great circle is about half a metre shorter.
    QVERIFY(std::abs(d - 55659.1) < 5.0);
    // QCOMPARE on doubles is relative, so against 0.0 it passes only for an exact zero.
    QCOMPARE(distanceBetween(kBayside, kBayside), 0.0);
}

void TestLocation::geofencePicksTheFirstSiteInRange_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("yard");

    // A point exactly 500 m away by the geofence's own measure.
    GeoPosition edge = north(kEastPier, 500.0);
    // Rounding can leave the computed point a hair beyond 500 m. Each step moves the latitude to
    // the next representable double towards the site, far less than a micrometre, until the
    // measured distance is no longer above 500.
    while (distanceBetween(edge, kEastPier) > 500.0)
        edge.latitude = std::nextafter(edge.latitude, kEastPier.latitude);
    // Makes sure the point is still at the limit and not well inside it.
    QVERIFY(distanceBetween(edge, kEastPier) > 499.999);

    // 150 m from BAYSIDE and, with the sites 300 m apart, 150 m from QUAV as well. The check below
    // allows a metre for rounding.
    const GeoPosition between = north(kBayside, 150.0);
    QVERIFY(distanceBetween(between, kQuav) < distanceBetween(between, kBayside) + 1);

    QTest::addRow("on the first site") << kEastPier.latitude << kEastPier.longitude << "EASTPIER";
    QTest::addRow("exactly 500 m") << edge.latitude << edge.longitude << "EASTPIER";
    // Half a metre out is enough to tell the radii apart: the same angle on a sphere of 6,371 km
    // is 500.5 * 6371000 / 6378137 = 499.94 m, which would count as in range.
    const GeoPosition beyond = north(kEastPier, 500.5);
    QTest::addRow("500.5 m") << beyond.latitude << beyond.longitude << "Away";
    // 499.9 m on this sphere is 500.4 m on the mean earth radius of 6,371 km.
    const GeoPosition inside = north(kEastPier, 499.9);
    QTest::addRow("499.9 m") << inside.latitude << inside.longitude << "EASTPIER";
    QTest::addRow("in range of second and third") << between.latitude << between.longitude << "BAYSIDE";
    // 10 m from QUAV and 310 m from BAYSIDE, so a nearest-site rule would give another answer than
    // the first-in-range rule.
    const GeoPosition nearerThird = north(kQuav, 10);
    // Closer to QUAV, but BAYSIDE comes first in the list and is in range.
    QVERIFY(distanceBetween(nearerThird, kBayside) <= 500.0);
    QTest::addRow("nearer the third, in range of the second")
        << nearerThird.latitude << nearerThird.longitude << "BAYSIDE";
    // 400 m from QUAV is 700 m from BAYSIDE, which leaves one site in range.
    const GeoPosition onlyThird = north(kQuav, 400);
    QTest::addRow("only the third") << onlyThird.latitude << onlyThird.longitude << "QUAV";
    QTest::addRow("far away") << 51.5 << -0.12 << "Away";
}

void TestLocation::geofencePicksTheFirstSiteInRange()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, yard);
    // Set before the fixture is built, since the position request can start as soon as the
    // application does.
    m_geo->position = GeoPosition{latitude, longitude};
    AppFixture app;
    // The pass is asynchronous, so this keeps the event loop running until the yard matches or the
    // wait times out.
    QTRY_COMPARE(LocationController::to().currentLocation.value(), yard);
    QCOMPARE(LocalStorage::getLastLocation(), yard);
    // Asks the geofence directly with the same coordinates, to show that the pass and siteFor()
    // agree.
    QCOMPARE(LocationController::to().siteFor(latitude, longitude), yard);
}

void TestLocation::sitesComeFromTheSettings()
{
    AppFixture app;
    const auto &sites = LocationController::to().yardLocations;
    QCOMPARE(sites.size(), std::size_t(3));
    QCOMPARE(sites[0].code, QStringLiteral("EASTPIER"));
    QCOMPARE(sites[1].code, QStringLiteral("BAYSIDE"));
    QCOMPARE(sites[2].code, QStringLiteral("QUAV"));
    QCOMPARE(sites[1].latitude, kBayside.latitude);
    QCOMPARE(LocationController::to().radiusMeters, 500.0);
}

// Two application starts against one held request each. The position is at BAYSIDE, which differs
// from both the default and the stored yard, so the change after the release can't be missed.
void TestLocation::storedYardIsRestoredBeforeTheGeolocationEnds()
{
    m_geo->hold = true;
    m_geo->position = kBayside;
    {
        // Nothing stored: the default yard until the position arrives.
        AppFixture app;
        QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("EASTPIER"));
        // Without this wait the release could come before anyone listens, and the signal would be
        // lost.
        QTRY_COMPARE(m_geo->positionRequests, 1);
        QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("EASTPIER"));
        m_geo->release();
        QTRY_COMPARE(LocationController::to().currentLocation.value(), QStringLiteral("BAYSIDE"));
    }
    // The fake outlives the first application. With the old count left at 1, the wait below would
    // pass before the second request had started.
    m_geo->positionRequests = 0;
    {
        // Passing false leaves initMainConfig() to the test, which gives room to write the stored
        // yard first, as an earlier run would have.
        AppFixture app(false);
        runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
        runTask(GlobalInit::initMainConfig());
        QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
        QTRY_COMPARE(m_geo->positionRequests, 1);
        QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
        m_geo->release();
        QTRY_COMPARE(LocationController::to().currentLocation.value(), QStringLiteral("BAYSIDE"));
        QTRY_COMPARE(LocalStorage::text(LocalStorage::kLocation), std::optional<QString>(QStringLiteral("BAYSIDE")));
    }
    m_geo->hold = false;
}

void TestLocation::awayIsStoredAndAnnouncedAfterASecond()
{
    QCOMPARE(Timings::current().awayPopupDelayMs, 40); // 1000 in the application
    m_geo->position = GeoPosition{51.5, -0.12};
    AppFixture app;
    QTRY_COMPARE(LocationController::to().currentLocation.value(), QStringLiteral("Away"));
    QTRY_COMPARE(LocalStorage::text(LocalStorage::kLocation), std::optional<QString>(QStringLiteral("Away")));
    // Not at once: after the delay.
    QVERIFY(openDialogNames().isEmpty());
    // Compares the whole list, so a second dialog would fail the test too.
    QTRY_COMPARE(openDialogNames(), QStringList{QStringLiteral("errorPopup")});
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), kAwayText);
}

void TestLocation::nextRunRestoresAway()
{
    m_geo->hold = true;
    AppFixture app(false);
    runTask(LocalStorage::setLastLocation(QStringLiteral("Away")));
    runTask(GlobalInit::initMainConfig());
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("Away"));
    // And geolocates again.
    QTRY_COMPARE(m_geo->positionRequests, 1);
    // Still in time although the request has started: the fake reads the position after its
    // release. The point is 700 m from BAYSIDE, so the result is QUAV.
    m_geo->position = north(kQuav, 400);
    m_geo->release();
    QTRY_COMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
    m_geo->hold = false;
}

// Permissions travel as ints and are cast back in the test. The last column is the number of
// permission requests expected, which shows whether the pass asked the user at all.
void TestLocation::failuresKeepTheRestoredYard_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("requested");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("requests");
    using P = LocationPermission;
    QTest::addRow("services off") << false << int(P::whileInUse) << int(P::whileInUse) << QString()
                                  << "Location services are disabled." << 0;
    QTest::addRow("denied, denied again") << true << int(P::denied) << int(P::denied) << QString()
                                          << "Permission denied." << 1;
    // The status follows the step at which the pass ended: a permanent refusal given in answer to
    // the request reads the same as a plain one.
    QTest::addRow("denied, then denied forever") << true << int(P::denied) << int(P::deniedForever) << QString()
                                                 << "Permission denied." << 1;
    // A request would have been granted here, so ending with a warning and a count of 0 shows that
    // a permanent refusal is not asked about again.
    QTest::addRow("denied forever") << true << int(P::deniedForever) << int(P::whileInUse) << QString()
                                    << "Location permissions are permanently denied." << 0;
    QTest::addRow("position fails") << true << int(P::whileInUse) << int(P::whileInUse)
                                    << "no position arrived in time" << "Error: no position arrived in time" << 0;
}

void TestLocation::failuresKeepTheRestoredYard()
{
    // Held still, so the away popup's delay passes when the test says.
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    QFETCH(bool, enabled);
    QFETCH(int, checked);
    QFETCH(int, requested);
    QFETCH(QString, error);
    QFETCH(QString, status);
    QFETCH(int, requests);
    m_geo->enabled = enabled;
    m_geo->checked = LocationPermission(checked);
    m_geo->requested = LocationPermission(requested);
    m_geo->error = error;
    // A good position at BAYSIDE, so a pass that ignored the failure would visibly move the yard
    // away from QUAV.
    m_geo->position = kBayside;

    AppFixture app(false);
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    // Has to exist before the start below, or the warning could be shown before anything records
    // it.
    SnackbarLog bars;
    runTask(GlobalInit::initMainConfig());
    QTRY_COMPARE(bars.shown, QStringList{QStringLiteral("Warning: ") + status});
    QCOMPARE(m_geo->permissionRequests, requests);
    // The yard stays the restored one, nothing is stored, no away popup.
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("QUAV"));
    // Twice the delay, 80 ms on the held clock, so that a popup wrongly scheduled would be due.
    // Processing events afterwards gives it the chance to open before the check.
    Clock::advance(2 * Timings::current().awayPopupDelayMs);
    QCoreApplication::processEvents();
    QVERIFY(openDialogNames().isEmpty());
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
}

void TestLocation::grantedOnRequestGoesOn()
{
    m_geo->checked = LocationPermission::denied;
    m_geo->requested = LocationPermission::whileInUse;
    m_geo->position = north(kQuav, 100); // 400 m from BAYSIDE
    AppFixture app;
    QTRY_COMPARE(LocationController::to().currentLocation.value(), QStringLiteral("BAYSIDE"));
    QCOMPARE(m_geo->permissionRequests, 1);
}

// The last column is what the pass writes to storage. Neither value is QUAV, the operator's
// choice, so stored yard and shown yard can be told apart.
void TestLocation::overrideDuringThePassWins_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("stored");
    QTest::addRow("result is a site") << kEastPier.latitude << kEastPier.longitude << "EASTPIER";
    QTest::addRow("result is away") << 51.5 << -0.12 << "Away";
}

void TestLocation::overrideDuringThePassWins()
{
    // Held still, so the away popup's delay passes when the test says.
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, stored);
    m_geo->hold = true;
    m_geo->position = GeoPosition{latitude, longitude};
    AppFixture app;
    QTRY_COMPARE(m_geo->positionRequests, 1);
    LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
    m_geo->release();
    // Stored for the next run, but the override stays, without a popup.
    QTRY_COMPARE(LocalStorage::text(LocalStorage::kLocation), std::optional<QString>(stored));
    Clock::advance(2 * Timings::current().awayPopupDelayMs);
    QCoreApplication::processEvents();
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
    QVERIFY(openDialogNames().isEmpty());
    m_geo->hold = false;
}

void TestLocation::overrideAfterThePass()
{
    // Held still, so the away popup's delay passes when the test says.
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    m_geo->position = kBayside;
    AppFixture app;
    QTRY_COMPARE(LocationController::to().currentLocation.value(), QStringLiteral("BAYSIDE"));
    SnackbarLog bars;
    // Away chosen by hand is not the same as Away found by the pass: it brings no popup.
    LocationController::to().changeSelectedLocation(QStringLiteral("Away"));
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("Away"));
    // The override is taken as given, without a look at the site list.
    LocationController::to().changeSelectedLocation(QStringLiteral("NOT-A-SITE"));
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("NOT-A-SITE"));
    Clock::advance(2 * Timings::current().awayPopupDelayMs);
    QCoreApplication::processEvents();
    // Storage still holds the result of the pass, so an override lasts no longer than the run.
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("BAYSIDE"));
    QVERIFY(openDialogNames().isEmpty());
    QVERIFY(bars.shown.isEmpty());
    QCOMPARE(m_geo->positionRequests, 1); // no further geolocation
}

void TestLocation::signOutReturnsToTheStoredYard()
{
    m_geo->hold = true;
    m_geo->position = north(kQuav, 400);
    AppFixture app;
    QTRY_COMPARE(m_geo->positionRequests, 1);
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    // Signs out while the position request is still held. Nothing has been stored yet, so the yard
    // falls back to the default, EASTPIER, and the waiting pass survives the reset.
    Registry::instance().resetAllForSignOut();
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("EASTPIER"));
    // The override ended with the operator: the pass's result counts again.
    m_geo->release();
    QTRY_COMPARE(LocationController::to().currentLocation.value(), QStringLiteral("QUAV"));
    m_geo->hold = false;
}

// The moc file is included after the classes because they carry Q_OBJECT in a source file, and the
// generated code needs their full definitions.
QTEST_MAIN(TestLocation)
#include "tst_location.moc"
