// The yard map's live mode against the npm socket.io server (tests/peers)
// standing in for the yard-mapping service: snapshots, upserts and
// removals, the channel's drop and reconnection, a refused token replaced,
// sign-out, a change of yard, and the REST fall-back when the channel
// cannot open or cannot deliver a snapshot (too large, unreadable), on
// WebSocket and on long-polling; and a server that sends other yards'
// entries. Skipped, saying why, when Node.js or the npm packages are
// missing (a failure when CI is set).

#include "core_fixture.h"
#include "location_support.h"
#include "socket_io_peer.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "services/yard_map/yard_map_realtime.h"
#include "utils/timings.h"

#include <boost/json.hpp>

#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

using namespace yard;
using namespace yard::test;

namespace {

// Milliseconds. The QTRY macros and qWaitFor return as soon as their condition holds, so the full
// time is spent only by a wait that fails.
constexpr int kLiveWait = 15000;

// The container number derives from the id: "p1" gives "CONTp1". Pass inPosition = false to build
// the upsert that takes a placement off the map.
QJsonObject placement(const QString &id, const QString &yard, int bay, int row, bool inPosition = true)
{
    return QJsonObject{{QStringLiteral("_id"), id},
                       {QStringLiteral("containerNumber"), QStringLiteral("CONT") + id},
                       {QStringLiteral("yard"), yard},
                       {QStringLiteral("bayNumber"), bay},
                       {QStringLiteral("position"), QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("tier"), 1}}},
                       {QStringLiteral("isInPosition"), inPosition}};
}

// Names no yard, and the map accepts such a bay as belonging to the subscribed one. Tests about
// foreign bays insert "yard" themselves.
QJsonObject bay(const QString &id, int number)
{
    return QJsonObject{{QStringLiteral("_id"), id}, {QStringLiteral("bayNumber"), number}, {QStringLiteral("numberOfRows"), 4}};
}

// `rest` is taken by value, so the caller's object is left alone. The command name goes in last
// and would replace a "cmd" already there.
QJsonObject liveCommand(const char *name, QJsonObject rest = {})
{
    rest.insert(QStringLiteral("cmd"), QString::fromLatin1(name));
    return rest;
}

// The REST path's placements of a yard of `total`, 200 a page.
void servePlacementPages(FakeBackend &backend, int total)
{
    // The handler runs long after this function has returned, so `total` is captured by value.
    // Pages count from 1, and the yard asked for is echoed in each entry, so the map takes them as
    // its own.
    backend.on("GET", QStringLiteral("/placements"), [total](const RecordedRequest &request) {
        const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
        const QString yard = request.query.queryItemValue(QStringLiteral("yard"));
        QByteArray data = "[";
        // With a total of 6000, page 1 holds entries 0 to 199 and page 30 holds 5800 to 5999; page
        // 31 would start at 6000 and come out as an empty list. With a total of 3, page 1 stops
        // after entry 2.
        for (int i = (page - 1) * 200; i < std::min(total, page * 200); ++i) {
            // The opening bracket alone makes size 1, so the first entry gets no comma before it.
            if (data.size() > 1)
                data += ',';
            // Bay and row follow from the index so that no two entries share a place: 0 is bay 1
            // row 1, 41 is bay 2 row 2, 5999 is bay 40 row 150. The first arg() fills both uses of
            // %1.
            data += QStringLiteral(R"({"_id":"rest-%1","containerNumber":"RSTU%1","yard":"%2","bayNumber":%3,)"
                                   R"("position":{"row":%4,"tier":1}})")
                        .arg(i)
                        .arg(yard)
                        .arg(1 + i % 40)
                        .arg(1 + i / 40)
                        .toUtf8();
        }
        return CannedReply::json(200, R"({"data":)" + data + "]}");
    });
    backend.on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 1}, {"bayNumber": 2}])"));
}

// Keeps the list's order, so comparing the result also checks where each placement stands.
QStringList ids(const QList<Placement> &list)
{
    QStringList out;
    for (const Placement &p : list)
        out << p.id;
    return out;
}

// Keeps the list's order as well; the ascending numbers the tests expect come from the map, not
// from a sort here.
QList<int> liveBayNumbers(const QList<Spot> &list)
{
    QList<int> out;
    for (const Spot &s : list)
        out << s.bayNumber;
    return out;
}

} // namespace

// Runs the real controllers against a socket.io peer process for the live channel and a fake back
// end for REST, so a test can tell from the requests recorded on each side which path filled the
// map. A test calls START_PEER first, adjusts timings and REST replies next, and connects last,
// mostly through goLive. Peer and core fixture are made anew for each test, but the registry, the
// timings and the mapping URL in the environment are shared by the process, which is why init and
// cleanup put the first two back.
class TestYardMapLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void payloadReaders();
    void snapshotsMakeTheMapLiveAndEventsChangeIt();
    void dropReloadsOverRestAndSubscribesAgain();
    void refusedTokenIsReplacedFromTheStore();
    void signOutClosesTheChannelForGood();
    void goneTokenStopsReconnecting();
    void changeOfYardMovesTheChannel();
    void refusedChannelFallsBackToRest();
    void withoutATokenTheLoadingFlagsEnd();
    void largeSnapshots_data();
    void largeSnapshots();
    void unreadableSnapshotEndsTheWait();
    void otherYardsAreDropped();
    void oneSubscribePerChangeOfYard();
    void changeOfYardWhileRetryingLoadsOverRest();
    void dropReloadsOverRestOnceUntilLive();

private:
    // Looks the controller up at each call instead of keeping a reference, since startPeer
    // registers a new one for each test. Use it after START_PEER.
    YardMapController &map() { return YardMapController::to(); }
    bool startPeer(QStringList options = {}, bool signedIn = true);
    void goLive();

    // Declared before the core fixture so that it is destroyed after it, the same order cleanup
    // follows.
    std::unique_ptr<SocketIoPeer> m_peer;
    std::unique_ptr<CoreFixture> m_core;
};

// Reconnection delays are cut to 20 ms, 100 ms at most, so tests that wait for several attempts
// end quickly. They are set once because no test changes them.
void TestYardMapLive::initTestCase()
{
    installQuietGeolocation();
    Timings::forTests().placementFirstReconnectMs = 20;
    Timings::forTests().placementMaxReconnectMs = 100;
}

void TestYardMapLive::init()
{
    // Made but not started: payloadReaders needs no process. A new peer also starts with an empty
    // record, which the exact counts of handshakes and subscribes rely on.
    m_peer = std::make_unique<SocketIoPeer>();
    // Ten minutes is longer than any wait here, so the fall-back timer cannot cause a REST load by
    // surprise. Tests about the timer lower it to 50 ms, and this line undoes that for the next
    // one.
    Timings::forTests().placementRestFallbackMs = 600000;
}

void TestYardMapLive::cleanup()
{
    // Takes things down in the reverse order of startPeer: the controllers first, as they use both
    // the fixture's back end and the channel, then the core, then the server. This also runs after
    // a skipped or failed test, when resetting a null pointer does nothing.
    Registry::instance().clear();
    m_core.reset();
    m_peer.reset();
}

// Starts the server, builds the core and the controllers, and gives the server its data for two
// yards. Returns false when any step fails or times out. Call it through START_PEER, which turns
// missing packages into a skip.
bool TestYardMapLive::startPeer(QStringList options, bool signedIn)
{
    const QString why = SocketIoPeer::missing();
    if (!why.isEmpty()) {
        // qFatal ends the whole run, so a CI machine without the packages cannot pass by skipping.
        if (qEnvironmentVariableIsSet("CI"))
            qFatal("%s", qPrintable(why));
        return false;
    }
    if (!m_peer->start(options))
        return false;
    // The port stays 0 until the server process has reported it, and the URL below is of no use
    // before that.
    if (!QTest::qWaitFor([&] { return m_peer->port() != 0; }, kLiveWait))
        return false;
    // Set before the core and the controllers are built, so that none of them can pick up the
    // address of the previous test's server.
    qputenv("YARD_YARD_MAPPING_URL", m_peer->url().toString().toUtf8());
    m_core = std::make_unique<CoreFixture>(signedIn);
    Registry::instance().clear();
    Registry::instance().put(std::make_unique<LocationController>());
    // The yard is chosen before the map controller exists, so this choice does not reach it as a
    // change of yard and does not disturb the subscribe counts.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
    // The bays are sent as 3, 1 on purpose: the tests expect 1, 3, which shows that the map sorts
    // a snapshot.
    m_peer->send(liveCommand("state", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                   {QStringLiteral("spots"), QJsonArray{bay(QStringLiteral("b3"), 3), bay(QStringLiteral("b1"), 1)}},
                                   {QStringLiteral("placements"), QJsonArray{placement(QStringLiteral("p1"), QStringLiteral("EASTPIER"), 1, 1)}}}));
    // The second yard shares nothing with the first: bay 9 and no placements. A move to it
    // therefore shows in both lists.
    m_peer->send(liveCommand("state", {{QStringLiteral("yard"), QStringLiteral("BAYSIDE")},
                                   {QStringLiteral("spots"), QJsonArray{bay(QStringLiteral("b9"), 9)}},
                                   {QStringLiteral("placements"), QJsonArray{}}}));
    // The server reports "done" for each command. Waiting for both makes sure the data is in place
    // before a test connects; largeSnapshots goes on counting from these two.
    return QTest::qWaitFor([&] { return m_peer->of(QStringLiteral("done")).size() == 2; }, kLiveWait);
}

// A macro because QSKIP and QVERIFY return from the function they are written in, which has to be
// the test itself. With CI set the skip is passed over and startPeer ends the run. The do/while
// makes it a single statement.
#define START_PEER(...)                                                                                          \
    do {                                                                                                         \
        if (!SocketIoPeer::missing().isEmpty() && !qEnvironmentVariableIsSet("CI"))                              \
            QSKIP(qPrintable(SocketIoPeer::missing()));                                                          \
        QVERIFY(startPeer(__VA_ARGS__));                                                                         \
    } while (false)

// The task of connectRealtime can end before the channel is up, so being live has to be waited for
// separately. Afterwards both snapshots are in and neither list is loading.
void TestYardMapLive::goLive()
{
    runTask(map().connectRealtime());
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), kLiveWait);
}

void TestYardMapLive::payloadReaders()
{
    using R = YardMapRealtime;
    const auto parse = [](const char *text) { return boost::json::parse(text); };
    // listOf takes a bare array or one under the given key, and reads null as empty. It does not
    // filter: the two numbers below are counted, and dropping entries that are no objects is left
    // to readPlacements.
    QCOMPARE(R::listOf(parse(R"([{"a":1}])"), "placements").size(), 1u);
    QCOMPARE(R::listOf(parse(R"({"placements": null})"), "placements").size(), 0u);
    QCOMPARE(R::listOf(parse(R"({"placements": [1, 2]})"), "placements").size(), 2u);
    // mapOf finds the same object whether it is wrapped under the key or sent bare; an array gives
    // nothing.
    QCOMPARE(R::mapOf(parse(R"({"placement": {"_id": "x"}})"), "placement"), std::optional(parse(R"({"_id": "x"})").get_object()));
    QCOMPARE(R::mapOf(parse(R"({"_id": "x"})"), "placement"), std::optional(parse(R"({"_id": "x"})").get_object()));
    QVERIFY(!R::mapOf(parse("[1]"), "placement"));
    // Without a key given, "id" is read, and it wins over "bayNumber" when both are there. A
    // number becomes text, 42 giving "42"; an empty or null id, or a payload that is no object,
    // gives no value.
    QCOMPARE(R::stringField(parse(R"({"id": 42})")), std::optional<QString>(QStringLiteral("42")));
    QCOMPARE(R::stringField(parse(R"({"id": "b1", "bayNumber": "7"})")), std::optional<QString>(QStringLiteral("b1")));
    QVERIFY(!R::stringField(parse(R"({"id": ""})")));
    QVERIFY(!R::stringField(parse(R"({"id": null})")));
    QVERIFY(!R::stringField(parse(R"("p1")")));
    // A snapshot is read whole (entries that are no objects skipped, bays by
    // number) or refused whole.
    const auto placements = R::readPlacements(parse(R"([{"_id": "a"}, 3, {"_id": "b"}])").get_array());
    QVERIFY(placements.failure.isEmpty());
    QCOMPARE(ids(placements.records), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The first entry is good but is not returned either. A half-read list would look like a yard
    // with fewer containers.
    const auto broken = R::readPlacements(parse(R"([{"_id": "a"}, {"_id": "b", "position": 5}])").get_array());
    QVERIFY(!broken.failure.isEmpty());
    QVERIFY(broken.records.isEmpty());
    const auto bays = R::readSpots(parse(R"([{"bayNumber": 3}, {"bayNumber": 1}])").get_array());
    QCOMPARE(liveBayNumbers(bays.records), (QList<int>{1, 3}));
    // A bay number has to be whole: 3.5 is reported as a failure and not rounded.
    QVERIFY(!R::readSpots(parse(R"([{"bayNumber": 3.5}])").get_array()).failure.isEmpty());
}

// Follows one connection from the first call through both snapshots and each kind of event, then
// checks that the back end saw no request in all that time.
void TestYardMapLive::snapshotsMakeTheMapLiveAndEventsChangeIt()
{
    START_PEER();
    auto connecting = map().connectRealtime();
    // The flags go up within the call itself, before the task has been run, so a screen has no
    // moment in which it shows an empty yard as loaded.
    QVERIFY(map().loadingSpots() && map().loadingPlacements());
    runTask(std::move(connecting));
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
    // Checked without waiting: the map counts as connected once both snapshots are in, so the
    // flags must already be down by then.
    QVERIFY(!map().loadingSpots() && !map().loadingPlacements());
    QCOMPARE(liveBayNumbers(map().spots.value()), (QList<int>{1, 3}));
    QCOMPARE(ids(map().placements.value()), QStringList{QStringLiteral("p1")});
    // The stored token went in the connect packet, and the yard was asked for once.
    const QList<QJsonObject> handshakes = m_peer->of(QStringLiteral("handshake"));
    QCOMPARE(handshakes.size(), 1);
    QCOMPARE(handshakes[0].value(QStringLiteral("auth")).toObject().value(QStringLiteral("token")).toString(),
             QString::fromLatin1(CoreFixture::kAccessToken));
    // The token must stay out of the URL, as URLs are commonly written to logs.
    QVERIFY(!handshakes[0].value(QStringLiteral("url")).toString().contains(QLatin1String(CoreFixture::kAccessToken)));
    QCOMPARE(m_peer->events(QStringLiteral("subscribe")).size(), 1);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe"))[0][0].toObject().value(QStringLiteral("yard")).toString(),
             QStringLiteral("EASTPIER"));

    // An upsert adds, one for another yard is dropped, one no longer in
    // position removes; a removal removes.
    m_peer->send(liveCommand("upsert", {{QStringLiteral("placement"), placement(QStringLiteral("p2"), QStringLiteral("EASTPIER"), 3, 2)}}));
    QTRY_COMPARE_WITH_TIMEOUT(ids(map().placements.value()), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}), kLiveWait);
    // A dropped event leaves nothing to wait for. The next command removes p1, and the exact list
    // expected after it, p2 alone, shows that p9 was handled and left out.
    m_peer->send(liveCommand("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                                  {QStringLiteral("args"), QJsonArray{placement(QStringLiteral("p9"), QStringLiteral("BAYSIDE"), 1, 2)}}}));
    m_peer->send(liveCommand("upsert", {{QStringLiteral("placement"), placement(QStringLiteral("p1"), QStringLiteral("EASTPIER"), 1, 1, false)}}));
    QTRY_COMPARE_WITH_TIMEOUT(ids(map().placements.value()), QStringList{QStringLiteral("p2")}, kLiveWait);
    m_peer->send(liveCommand("remove", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")}, {QStringLiteral("id"), QStringLiteral("p2")}}));
    QTRY_VERIFY_WITH_TIMEOUT(map().placements.value().isEmpty(), kLiveWait);
    // Bays: a new one in its place by number, a removed one gone.
    m_peer->send(liveCommand("emit", {{QStringLiteral("event"), QStringLiteral("spot:upserted")},
                                  {QStringLiteral("args"), QJsonArray{QJsonObject{{QStringLiteral("spot"), bay(QStringLiteral("b2"), 2)}}}}}));
    // Bay 2 arrives last, wrapped under "spot", and must land between 1 and 3.
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), (QList<int>{1, 2, 3}), kLiveWait);
    m_peer->send(liveCommand("emit", {{QStringLiteral("event"), QStringLiteral("spot:removed")},
                                  {QStringLiteral("args"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("b1")}, {QStringLiteral("bayNumber"), 1}}}}}));
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), (QList<int>{2, 3}), kLiveWait);
    // Live: nothing was asked over REST.
    QVERIFY(m_core->backend().requests().isEmpty());
    QVERIFY(m_core->notices().isEmpty());
}

void TestYardMapLive::dropReloadsOverRestAndSubscribesAgain()
{
    START_PEER();
    // The replies are set before the drop because the reload starts as soon as the channel is
    // lost.
    m_core->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 1}, {"bayNumber": 3}])"));
    m_core->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    goLive();
    m_peer->send(liveCommand("drop"));
    QTRY_VERIFY_WITH_TIMEOUT(m_core->backend().requestsTo(QStringLiteral("/spots")).size() == 1, kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_core->backend().requestsTo(QStringLiteral("/placements")).size() == 1, kLiveWait);
    // The channel comes back by itself and asks for the yard again.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->events(QStringLiteral("subscribe")).size(), 2, kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
}

void TestYardMapLive::refusedTokenIsReplacedFromTheStore()
{
    // The server accepts just this token while the fixture has stored another, so each attempt is
    // refused until the store changes.
    START_PEER({QStringLiteral("--token"), QStringLiteral("renewed-token")});
    runTask(map().connectRealtime());
    // A second handshake shows that a refusal leads to another attempt and does not end the
    // channel.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->of(QStringLiteral("handshake")).size() >= 2, kLiveWait);
    QVERIFY(!map().realtimeConnected.value());
    // Nothing else is called after this: the next attempt has to read the token from the store
    // again to get in.
    m_core->storeTokens(QStringLiteral("renewed-token"), QStringLiteral("refresh"));
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
    const QList<QJsonObject> handshakes = m_peer->of(QStringLiteral("handshake"));
    QCOMPARE(handshakes.first().value(QStringLiteral("auth")).toObject().value(QStringLiteral("token")).toString(),
             QString::fromLatin1(CoreFixture::kAccessToken));
    QCOMPARE(handshakes.last().value(QStringLiteral("auth")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("renewed-token"));
}

void TestYardMapLive::signOutClosesTheChannelForGood()
{
    START_PEER();
    goLive();
    // The checks that follow do not wait. Reset must empty the lists and close the channel before
    // it returns, so the next operator cannot see the last one's yard.
    Registry::instance().resetAllForSignOut();
    QVERIFY(!map().realtimeConnected.value());
    QVERIFY(map().spots.value().isEmpty());
    QVERIFY(map().placements.value().isEmpty());
    QVERIFY(!map().realtime().isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->of(QStringLiteral("disconnected")).size(), 1, kLiveWait);
    // A later connect (the next operator) opens it again.
    goLive();
    // One handshake for each goLive. A third would mean that the closed channel had tried to
    // reconnect by itself.
    QCOMPARE(m_peer->of(QStringLiteral("handshake")).size(), 2);
}

void TestYardMapLive::goneTokenStopsReconnecting()
{
    START_PEER();
    goLive();
    // Cleared before the drop, so that the reconnection finds no token. The live channel itself is
    // not ended by this.
    m_core->clearTokens();
    m_peer->send(liveCommand("drop"));
    QTRY_VERIFY_WITH_TIMEOUT(!map().realtimeConnected.value(), kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(!map().realtime().isOpen(), kLiveWait);
    // Still the first handshake: without a token the channel closes instead of trying to connect.
    QCOMPARE(m_peer->of(QStringLiteral("handshake")).size(), 1);
}

void TestYardMapLive::changeOfYardMovesTheChannel()
{
    START_PEER();
    goLive();
    // The move happens on the open channel: a second subscribe, no REST request. Compare
    // changeOfYardWhileRetryingLoadsOverRest, where the channel is down.
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->events(QStringLiteral("subscribe")).size(), 2, kLiveWait);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe"))[1][0].toObject().value(QStringLiteral("yard")).toString(),
             QStringLiteral("BAYSIDE"));
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), QList<int>{9}, kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(map().placements.value().isEmpty(), kLiveWait);
    QVERIFY(m_core->backend().requests().isEmpty());
}

void TestYardMapLive::refusedChannelFallsBackToRest()
{
    START_PEER({QStringLiteral("--token"), QStringLiteral("someone-else")});
    // Must be lowered before connecting, as the wait for the channel starts there.
    Timings::forTests().placementRestFallbackMs = 50;
    // Bay 4 is in no snapshot of the server, so seeing it proves that the list came over REST.
    m_core->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 4}])"));
    m_core->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    runTask(map().connectRealtime());
    // The task has ended but no list has arrived, so both flags must still be up; they end with
    // the REST answers.
    QVERIFY(map().loadingSpots() && map().loadingPlacements());
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), QList<int>{4}, kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), kLiveWait);
    QVERIFY(!map().realtimeConnected.value());
    // The channel keeps being refused and retried meanwhile, and that must not repeat the REST
    // load.
    QCOMPARE(m_core->backend().requestsTo(QStringLiteral("/spots")).size(), 1);
}

void TestYardMapLive::withoutATokenTheLoadingFlagsEnd()
{
    // Starts signed out. No channel can open, so no snapshot or refusal will ever end the loading;
    // the 50 ms fall-back has to.
    START_PEER({}, false);
    Timings::forTests().placementRestFallbackMs = 50;
    runTask(map().connectRealtime());
    QVERIFY(map().loadingSpots() && map().loadingPlacements());
    QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), kLiveWait);
    QVERIFY(!map().realtime().isOpen());
    // The server saw no attempt at all: the missing token is noticed before connecting.
    QVERIFY(m_peer->of(QStringLiteral("handshake")).isEmpty());
}

// Each size is run on both transports, as a limit on message size may apply to each in its own
// way. 6,000 placements must get through and 20,000 must be refused.
void TestYardMapLive::largeSnapshots_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("live");
    QTest::newRow("websocket, 6,000 placements") << false << 6000 << true;
    QTest::newRow("websocket, 20,000 placements") << false << 20000 << false;
    QTest::newRow("polling, 6,000 placements") << true << 6000 << true;
    QTest::newRow("polling, 20,000 placements") << true << 20000 << false;
}

void TestYardMapLive::largeSnapshots()
{
    QFETCH(bool, pollingOnly);
    QFETCH(int, count);
    QFETCH(bool, live);
    START_PEER(pollingOnly ? QStringList{QStringLiteral("--polling-only")} : QStringList{});
    // REST serves 6,000 whatever the row's count, so in the refused rows the size of the list
    // tells a REST load from the snapshot of 20,000.
    servePlacementPages(m_core->backend(), 6000);
    m_peer->send(liveCommand("fill", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                  {QStringLiteral("count"), count},
                                  {QStringLiteral("bays"), 40}}));
    // Two were counted by startPeer and the third is this fill. Connecting earlier could fetch the
    // small starting snapshot.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->of(QStringLiteral("done")).size(), 3, kLiveWait);
    runTask(map().connectRealtime());
    QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), 60000);
    if (live) {
        QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
        QCOMPARE(map().placements.value().size(), count);
        QCOMPARE(map().spots.value().size(), 40);
        QVERIFY(!map().realtimeUnavailable.value());
        QVERIFY(m_core->backend().requests().isEmpty());
        // Indexed by id: an upsert of a known placement replaces it where it stands.
        m_peer->send(liveCommand("upsert", {{QStringLiteral("placement"),
                                             placement(QStringLiteral("eastpier-fill-000007"), QStringLiteral("EASTPIER"), 2, 9)}}));
        // The filled ids are numbered from 0 in list order, so number 000007 stands at index 7.
        // Row 9 there with an unchanged size means it was replaced, neither appended nor moved.
        QTRY_COMPARE_WITH_TIMEOUT(map().placements.value().at(7).position->row, 9, kLiveWait);
        QCOMPARE(map().placements.value().size(), count);
        return;
    }
    // Refused: REST loads the yard once, and the map says it is not live.
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeUnavailable.value(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(map().placements.value().size(), 6000, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), 60000);
    QVERIFY(!map().realtimeConnected.value());
    // The channel tries again, and is refused again: REST is not asked again.
    const qsizetype handshakes = m_peer->of(QStringLiteral("handshake")).size();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->of(QStringLiteral("handshake")).size() > handshakes, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->events(QStringLiteral("subscribe")).size() >= 2, 60000);
    QCOMPARE(m_core->backend().requestsTo(QStringLiteral("/spots")).size(), 1);
    // 6,000 placements at 200 a page make 30 requests. A second load would bring the count to 60.
    QCOMPARE(m_core->backend().requestsTo(QStringLiteral("/placements")).size(), 30);
    QVERIFY(map().realtimeUnavailable.value());
}

void TestYardMapLive::unreadableSnapshotEndsTheWait()
{
    START_PEER();
    // Three entries over REST against two in the snapshot, so the final size shows which one
    // filled the list.
    servePlacementPages(m_core->backend(), 3);
    // One entry whose position is not an object: the snapshot cannot be read.
    QJsonObject broken = placement(QStringLiteral("p2"), QStringLiteral("EASTPIER"), 1, 2);
    // insert replaces the position object already there with a plain number.
    broken.insert(QStringLiteral("position"), 5);
    m_peer->send(liveCommand("state", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                   {QStringLiteral("placements"), QJsonArray{placement(QStringLiteral("p1"), QStringLiteral("EASTPIER"), 1, 1), broken}}}));
    runTask(map().connectRealtime());
    // The bays snapshot arrived, the placements one did not: both flags end.
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeUnavailable.value(), kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), kLiveWait);
    QTRY_COMPARE_WITH_TIMEOUT(map().placements.value().size(), 3, kLiveWait);
    QVERIFY(!map().realtimeConnected.value());
    // REST loads the bays as well, although their snapshot was readable: the fall-back covers the
    // whole yard, once.
    QCOMPARE(m_core->backend().requestsTo(QStringLiteral("/spots")).size(), 1);
}

// The server here sends entries of other yards, in the snapshots and then as events, and the map
// has to filter both by the yard it shows.
void TestYardMapLive::otherYardsAreDropped()
{
    START_PEER();
    QJsonObject otherBay = bay(QStringLiteral("b9"), 9);
    otherBay.insert(QStringLiteral("yard"), QStringLiteral("BAYSIDE"));
    QJsonObject ownBay = bay(QStringLiteral("b1"), 1);
    ownBay.insert(QStringLiteral("yard"), QStringLiteral("EASTPIER"));
    m_peer->send(liveCommand("state", {{QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                                   {QStringLiteral("spots"), QJsonArray{ownBay, otherBay}},
                                   {QStringLiteral("placements"),
                                    QJsonArray{placement(QStringLiteral("p1"), QStringLiteral("EASTPIER"), 1, 1),
                                               placement(QStringLiteral("q1"), QStringLiteral("BAYSIDE"), 1, 1),
                                               placement(QStringLiteral("q2"), QStringLiteral("QUAV"), 1, 2)}}}));
    goLive();
    QCOMPARE(ids(map().placements.value()), QStringList{QStringLiteral("p1")});
    QCOMPARE(liveBayNumbers(map().spots.value()), QList<int>{1});
    // Bay upserts and removals naming another yard change nothing.
    QJsonObject otherUpsert = bay(QStringLiteral("b5"), 5);
    otherUpsert.insert(QStringLiteral("yard"), QStringLiteral("BAYSIDE"));
    // Carries the id of the yard's own bay b1 with another number. Applied by id alone, it would
    // turn bay 1 into bay 7.
    QJsonObject otherRename = bay(QStringLiteral("b1"), 7);
    otherRename.insert(QStringLiteral("yard"), QStringLiteral("QUAV"));
    m_peer->send(liveCommand("emit", {{QStringLiteral("event"), QStringLiteral("spot:upserted")}, {QStringLiteral("args"), QJsonArray{otherUpsert}}}));
    m_peer->send(liveCommand("emit", {{QStringLiteral("event"), QStringLiteral("spot:upserted")},
                                  {QStringLiteral("args"), QJsonArray{QJsonObject{{QStringLiteral("spot"), otherRename}}}}}));
    // Also aimed at b1: matching by id without looking at the yard would remove the wrong bay.
    m_peer->send(liveCommand("emit", {{QStringLiteral("event"), QStringLiteral("spot:removed")},
                                  {QStringLiteral("args"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("b1")},
                                                                                  {QStringLiteral("yard"), QStringLiteral("BAYSIDE")}}}}}));
    // A bay of the yard itself, sent last, is applied: the ones before were seen and dropped.
    QJsonObject ownUpsert = bay(QStringLiteral("b2"), 2);
    ownUpsert.insert(QStringLiteral("yard"), QStringLiteral("EASTPIER"));
    m_peer->send(liveCommand("emit", {{QStringLiteral("event"), QStringLiteral("spot:upserted")}, {QStringLiteral("args"), QJsonArray{ownUpsert}}}));
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), (QList<int>{1, 2}), kLiveWait);
    // Bay 1 is still the original entry, so neither the foreign rename nor the foreign removal
    // touched it.
    QCOMPARE(map().spots.value().first().id, QStringLiteral("b1"));
}

void TestYardMapLive::oneSubscribePerChangeOfYard()
{
    START_PEER();
    // REST gives bay 9 too, the same as the snapshot of the new yard, so the checks hold whether
    // or not the change of yard causes a load over REST.
    m_core->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 9}])"));
    m_core->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    // The yard changes while the channel connects: the connect subscribes
    // the new yard, once, and nothing was sent for the old one.
    runTask(map().connectRealtime());
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), QList<int>{9}, kLiveWait);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe")).size(), 1);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe"))[0][0].toObject().value(QStringLiteral("yard")).toString(),
             QStringLiteral("BAYSIDE"));
    // Live: one more for the next change.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), (QList<int>{1, 3}), kLiveWait);
    // Two over the whole test: the one on connecting and the one for this change.
    QCOMPARE(m_peer->events(QStringLiteral("subscribe")).size(), 2);
}

void TestYardMapLive::changeOfYardWhileRetryingLoadsOverRest()
{
    START_PEER();
    // Answers by the yard asked for, so bay 9 can appear only if the request named the new yard.
    m_core->backend().on("GET", QStringLiteral("/spots"), [](const RecordedRequest &request) {
        return CannedReply::json(200, request.query.queryItemValue(QStringLiteral("yard")) == QLatin1String("BAYSIDE")
                                          ? R"([{"bayNumber": 9, "yard": "BAYSIDE"}])"
                                          : R"([{"bayNumber": 1}, {"bayNumber": 3}])");
    });
    m_core->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    goLive();
    // From now on the server refuses the stored token: the channel retries.
    m_peer->send(liveCommand("allow", {{QStringLiteral("token"), QStringLiteral("someone-else")}}));
    m_peer->send(liveCommand("drop"));
    QTRY_VERIFY_WITH_TIMEOUT(!map().realtimeConnected.value(), kLiveWait);
    // The first handshake was goLive's, so three mean at least two refused attempts: the channel
    // is retrying by now.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->of(QStringLiteral("handshake")).size() >= 3, kLiveWait);
    // Open but not connected is the state of retrying. It differs from goneTokenStopsReconnecting,
    // where the channel is closed.
    QVERIFY(map().realtime().isOpen());
    // The old yard's lists go at once; the new yard's come over REST.
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QTRY_COMPARE_WITH_TIMEOUT(liveBayNumbers(map().spots.value()), QList<int>{9}, kLiveWait);
    QCOMPARE(m_core->backend().lastRequestTo(QStringLiteral("/spots")).query.queryItemValue(QStringLiteral("yard")),
             QStringLiteral("BAYSIDE"));
    // Back: the channel subscribes the new yard.
    m_peer->send(liveCommand("allow", {{QStringLiteral("token"), QString::fromLatin1(CoreFixture::kAccessToken)}}));
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
    QCOMPARE(m_peer->events(QStringLiteral("subscribe")).last()[0].toObject().value(QStringLiteral("yard")).toString(),
             QStringLiteral("BAYSIDE"));
}

void TestYardMapLive::dropReloadsOverRestOnceUntilLive()
{
    START_PEER();
    m_core->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, R"([{"bayNumber": 1}, {"bayNumber": 3}])"));
    m_core->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, R"({"data": []})"));
    goLive();
    // Sent before the drop so that the very first reconnection is already refused.
    m_peer->send(liveCommand("allow", {{QStringLiteral("token"), QStringLiteral("someone-else")}}));
    m_peer->send(liveCommand("drop"));
    // Attempt after attempt fails; REST was asked once.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->of(QStringLiteral("handshake")).size() >= 4, kLiveWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_core->backend().requestsTo(QStringLiteral("/spots")).size(), 1, kLiveWait);
    QTRY_VERIFY_WITH_TIMEOUT(!map().loadingSpots() && !map().loadingPlacements(), kLiveWait);
    // Checked again once loading has ended, to catch a second request that came after the first
    // check.
    QCOMPARE(m_core->backend().requestsTo(QStringLiteral("/spots")).size(), 1);
    // Live again, the next drop reloads again (once).
    m_peer->send(liveCommand("allow", {{QStringLiteral("token"), QString::fromLatin1(CoreFixture::kAccessToken)}}));
    QTRY_VERIFY_WITH_TIMEOUT(map().realtimeConnected.value(), kLiveWait);
    m_peer->send(liveCommand("drop"));
    // Two in total, one for each drop. Being live in between is what allows the second reload.
    QTRY_COMPARE_WITH_TIMEOUT(m_core->backend().requestsTo(QStringLiteral("/spots")).size(), 2, kLiveWait);
}

// The .moc file is included below because the Q_OBJECT class is declared in this .cpp and not in a
// header.
QTEST_MAIN(TestYardMapLive)
#include "tst_yard_map_live.moc"
