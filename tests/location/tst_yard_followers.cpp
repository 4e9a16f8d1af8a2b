// The lists that follow the current yard: an override or a geolocation
// result reloads the dashboard, the Task List and the open transload lists
// once each, with the new yard in every request; lists never loaded or
// emptied by a sign-out stay quiet.
#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "controller/current_yard.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "platform/geolocation.h"
#include "services/dashboard/dashboard_service.h"
#include "services/task_list/task_list_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <map>

using namespace yard;
using namespace yard::test;

namespace {

// A position request that waits until the test releases it.
class HeldGeolocation : public QObject, public Geolocation
{
    Q_OBJECT
public:
    GeoPosition position;

    QCoro::Task<bool> isLocationServiceEnabled() override { co_return true; }
    QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::whileInUse; }
    QCoro::Task<GeoPosition> getCurrentPosition() override
    {
        ++requests;
        co_await qCoro(this, &HeldGeolocation::released);
        co_return position;
    }
    void release() { Q_EMIT released(); }

    int requests = 0;

Q_SIGNALS:
    void released();
};

constexpr GeoPosition kFollowersEastPier{29.7000, -95.0000};
constexpr GeoPosition kFollowersQuav{29.8000, -95.0000};

QByteArray followersSitesSetting()
{
    auto site = [](const char *code, const GeoPosition &p) {
        return QByteArray(code) + ':' + QByteArray::number(p.latitude, 'g', 17) + ':'
               + QByteArray::number(p.longitude, 'g', 17);
    };
    return site("EASTPIER", kFollowersEastPier) + ';' + site("QUAV", kFollowersQuav);
}

const QByteArray kEmpty = R"({"success":true,"messages":[],"totalCount":0,"data":[]})";

QString path(const char *p)
{
    return QString::fromLatin1(p);
}

// Where each yard-following list asks, and how many requests a reload of
// all of them sends there: the inbound and storage task lists share their
// endpoints with their print lists.
const std::map<QString, int> kReloads{
    {path(DashboardService::kCalledNotAssignedPath), 1},
    {path(DashboardService::kThirdPartyPath), 1},
    {path(DashboardService::kSchedulePath), 1},
    {path(DashboardService::kPackagingAlertsPath), 1},
    {path(TaskListService::kInboundPath), 2},
    {path(TaskListService::kStoragePath), 2},
    {path(TransloadService::kOutboundEquipmentPath), 1},
    {path(TransloadService::kTransactionPath), 1},
};

// The yard a recorded request names, wherever its endpoint puts it.
QString yardOf(const RecordedRequest &request)
{
    if (request.method == "GET")
        return request.query.queryItemValue(QStringLiteral("yard"));
    const auto body = json::parse(request.body).as_object();
    for (const char *key : {"yardLocation", "currentLocation"}) {
        if (const auto *value = body.if_contains(key); value && value->is_string())
            return QString::fromUtf8(value->as_string().c_str());
    }
    return QString();
}

} // namespace

class TestYardFollowers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aYardChangeReloadsEveryOpenListOnce_data();
    void aYardChangeReloadsEveryOpenListOnce();
    void listsNotShownStayQuiet_data();
    void listsNotShownStayQuiet();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // Loads every list that follows the yard, as the dashboard, the Task
    // List and the transload screen do when shown, and forgets the requests.
    void openEveryList();
    // Sends one request that follows no yard and waits for its answer:
    // whatever the change before it sent has arrived by then.
    void settle();

    std::unique_ptr<HeldGeolocation> m_geo;
    std::unique_ptr<AppFixture> m_app;
};

void TestYardFollowers::initTestCase()
{
    qputenv("YARD_SITES", followersSitesSetting());
}

void TestYardFollowers::init()
{
    m_geo = std::make_unique<HeldGeolocation>();
    m_geo->position = kFollowersQuav;
    Geolocation::setInstance(m_geo.get());
    m_app = std::make_unique<AppFixture>();
    QTRY_COMPARE(m_geo->requests, 1);
    for (const auto &[where, count] : kReloads)
        backend().on("*", where, CannedReply::json(200, kEmpty));
    backend().on("POST", path(TaskListService::kTemporaryStoragePath), CannedReply::json(200, kEmpty));
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
}

void TestYardFollowers::cleanup()
{
    QTRY_COMPARE(backend().pendingCount(), 0);
    // The held position ends after its controller: it changes nothing.
    Registry::instance().clear();
    m_geo->release();
    m_app.reset();
    Geolocation::setInstance(nullptr);
    m_geo.reset();
}

void TestYardFollowers::openEveryList()
{
    Registry &registry = Registry::instance();
    auto &tasks = registry.put(std::make_unique<TaskListController>(), true);
    auto &dashboard = registry.put(std::make_unique<DashboardController>(), true);
    QCOMPARE(runTask(dashboard.fetchDashboardData()), QString());

    auto &selection = LoadingInstructionController::to();
    selection.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(
        json::parse(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})"));
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("bk-1");
    selection.selectedBooking = booking;
    auto &transload = InboundTransloadController::to();
    runTask(transload.getOutBoundEquipment());
    runTask(transload.getAllTransloadTransaction());

    QTRY_VERIFY(!tasks.anyBusy() && backend().pendingCount() == 0);
    for (const auto &[where, count] : kReloads)
        QVERIFY2(backend().count(where) >= 1, qPrintable(where));
    backend().clearRequests();
}

void TestYardFollowers::settle()
{
    backend().clearRequests();
    runTask(TaskListController::to().temporaryStorage.loadFirst());
    QTRY_COMPARE(backend().pendingCount(), 0);
}

void TestYardFollowers::aYardChangeReloadsEveryOpenListOnce_data()
{
    QTest::addColumn<bool>("geolocated"); // else the operator's override
    QTest::addRow("override") << false;
    QTest::addRow("geolocation result") << true;
}

void TestYardFollowers::aYardChangeReloadsEveryOpenListOnce()
{
    QFETCH(bool, geolocated);
    openEveryList();
    QSignalSpy told(&CurrentYard::instance(), &CurrentYard::changed);

    if (geolocated)
        m_geo->release();
    else
        LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
    QTRY_COMPARE(CurrentYard::value(), QStringLiteral("QUAV"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.at(0).at(0).toString(), QStringLiteral("QUAV"));

    int expected = 0;
    for (const auto &[where, count] : kReloads)
        expected += count;
    QTRY_COMPARE(backend().requests().size(), expected);
    QTRY_COMPARE(backend().pendingCount(), 0);
    QTRY_VERIFY(!TaskListController::to().anyBusy());
    const QList<RecordedRequest> sent = backend().requests();
    settle();

    for (const auto &[where, count] : kReloads) {
        int seen = 0;
        for (const RecordedRequest &request : sent) {
            if (request.path != where)
                continue;
            ++seen;
            // The containers and transactions carry no yard of their own.
            if (where != path(TransloadService::kOutboundEquipmentPath)
                && where != path(TransloadService::kTransactionPath))
                QCOMPARE(yardOf(request), QStringLiteral("QUAV"));
        }
        QVERIFY2(seen == count, qPrintable(where + QStringLiteral(": %1 requests").arg(seen)));
    }
    // Once each: nothing more came after the reloads.
    QCOMPARE(backend().count(path(TaskListService::kTemporaryStoragePath)), backend().requests().size());
}

void TestYardFollowers::listsNotShownStayQuiet_data()
{
    QTest::addColumn<QString>("state");
    QTest::addRow("never loaded") << QStringLiteral("never loaded");
    QTest::addRow("emptied by a sign-out") << QStringLiteral("signed out");
    QTest::addRow("override to the same yard") << QStringLiteral("same yard");
}

void TestYardFollowers::listsNotShownStayQuiet()
{
    QFETCH(QString, state);
    QString yard = QStringLiteral("QUAV");
    if (state == QLatin1String("never loaded")) {
        auto &tasks = Registry::instance().put(std::make_unique<TaskListController>(), true);
        Registry::instance().put(std::make_unique<DashboardController>(), true);
        QTRY_VERIFY(!tasks.anyBusy() && backend().pendingCount() == 0);
        // The Task List loads at sign-in; only its reset leaves it unloaded.
        for (PagedListCore *list : std::initializer_list<PagedListCore *>{&tasks.inbound, &tasks.storage,
                                                                           &tasks.inboundPrint, &tasks.storagePrint})
            LoadStage::reset(*list);
    } else {
        openEveryList();
        if (state == QLatin1String("signed out")) {
            // The sign-out takes the yard back to the stored one, a change
            // that reaches the lists only after they were emptied.
            LocationController::to().changeSelectedLocation(QStringLiteral("QUAV"));
            // Every reload of that change has arrived before the sign-out.
            QTRY_VERIFY_WITH_TIMEOUT(std::all_of(kReloads.begin(), kReloads.end(),
                                                 [this](const auto &reload) {
                                                     return backend().count(reload.first) >= reload.second;
                                                 }),
                                     20000);
            QTRY_VERIFY(!TaskListController::to().anyBusy() && backend().pendingCount() == 0);
            backend().clearRequests();
            Registry::instance().resetAllForSignOut();
            QCOMPARE(CurrentYard::value(), QStringLiteral("EASTPIER"));
            settle();
            QCOMPARE(backend().requests().size(), 1);
        } else {
            yard = CurrentYard::value();
        }
    }
    backend().clearRequests();

    LocationController::to().changeSelectedLocation(yard);
    QCOMPARE(CurrentYard::value(), yard);
    settle();
    QCOMPARE(backend().requests().size(), 1);
    QCOMPARE(backend().requests().front().path, path(TaskListService::kTemporaryStoragePath));
}

QTEST_MAIN(TestYardFollowers)
#include "tst_yard_followers.moc"
