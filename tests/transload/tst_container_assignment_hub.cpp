// The container-assignment hub client against the loopback test hub: the
// handshake and the join, events with mixed arguments, a refused join, a
// dropped connection and the reconnect schedule, a close during the start,
// the https rule, and that the bearer token stays out of addresses and logs.

#include "task_runner.h"
#include "test_hub.h"

#include "platform/container_assignment_hub.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <limits>

#include <boost/json.hpp>

using namespace yard;
using namespace yard::test;

namespace {

const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secret-token.sig");

struct Recorded
{
    QString event;
    QByteArray details;
    bool isError = false;
};

class HubFixture
{
public:
    explicit HubFixture(QList<int> delays = {0, 20, 20, 20}, QUrl base = {},
                        std::function<void(ContainerAssignmentHub::Settings &)> adjust = {})
    {
        if (!hub.listen())
            qFatal("test hub did not listen");
        ContainerAssignmentHub::Settings settings;
        settings.apiBaseUrl = base.isEmpty() ? hub.baseUrl() : base;
        settings.accessToken = [] { return kToken; };
        settings.record = [this](const QString &event, const boost::json::object &details, bool isError,
                                 std::optional<QDateTime>) {
            records.append({event, QByteArray::fromStdString(boost::json::serialize(details)), isError});
        };
        settings.reconnectDelaysMs = delays;
        settings.allowPlainLoopback = true;
        if (adjust)
            adjust(settings);
        client = std::make_unique<ContainerAssignmentHub>(settings);
    }

    QStringList events() const
    {
        QStringList out;
        for (const Recorded &r : records)
            out << r.event;
        return out;
    }

    const Recorded *find(const QString &event) const
    {
        for (const Recorded &r : records) {
            if (r.event == event)
                return &r;
        }
        return nullptr;
    }

    void connectTo(const QString &yard = QStringLiteral("EASTPIER"))
    {
        runTask(client->connect(
            [this](QList<std::optional<QString>> args) {
                updates << args;
                if (onUpdate)
                    onUpdate();
            },
            yard));
    }

    TestHub hub;
    std::unique_ptr<ContainerAssignmentHub> client;
    QList<Recorded> records;
    QList<QList<std::optional<QString>>> updates;
    // Called after each event was passed on.
    std::function<void()> onUpdate;
};

// An event as the hub sends it, separator included.
QByteArray updatedEvent(const QByteArray &argument)
{
    return R"({"type":1,"target":"ContainerAssignmentUpdated","arguments":[")" + argument + R"("]})" + '\x1e';
}

} // namespace

class TestContainerAssignmentHub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectsThenJoinsTheYard();
    void negotiateRepliesOfEveryFraming_data();
    void negotiateRepliesOfEveryFraming();
    void tokenOnlyInTheAuthorizationHeader();
    void eventsPassTheirArgumentsOn();
    void refusedJoinIsRecorded();
    void droppedConnectionReconnectsAndJoinsAgain();
    void connectionThatStaysLostCloses();
    void theOwnersClockStampsTheStepsAndTimesThePauses();
    void closeDuringStartRecordsNothingMore();
    void noEventsAfterDispose();
    void failedConnectsAreRecorded_data();
    void failedConnectsAreRecorded();
    void hostileHubsAreCutOff_data();
    void hostileHubsAreCutOff();
    void hubThatDropsEveryConnectionIsGivenUp();
    void unansweredHandshakeIsLeft();
    void floodOfEventsIsPassedOn();
    void burstIsHandledOverSeveralTurns();
    void messageLongerThanAReadArrivesWhole_data();
    void messageLongerThanAReadArrivesWhole();
    void eventsBeforeACloseArePassedOn();
};

void TestContainerAssignmentHub::connectsThenJoinsTheYard()
{
    HubFixture f;
    f.connectTo();
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
    QCOMPARE(f.find("Connected")->details, QByteArray(R"({"connectionId":"conn-1","yardLocation":"EASTPIER"})"));
    QCOMPARE(f.hub.joinedGroups, QStringList{"EASTPIER"});
    QVERIFY(f.client->isConnected());
    // The JSON protocol: an invocation with an id, awaiting its completion.
    const auto join = boost::json::parse(f.hub.messages.first().toStdString()).as_object();
    QCOMPARE(join.at("type").as_int64(), 1);
    QVERIFY(join.at("invocationId").is_string());
    QCOMPARE(join.at("target").as_string(), "JoinYardGroup");
}

void TestContainerAssignmentHub::negotiateRepliesOfEveryFraming_data()
{
    QTest::addColumn<TestHub::Negotiate>("negotiate");
    QTest::addRow("with a length") << TestHub::Negotiate::Answer;
    QTest::addRow("in chunks, after an interim reply") << TestHub::Negotiate::Chunked;
    QTest::addRow("ended by closing the connection") << TestHub::Negotiate::UntilClose;
    QTest::addRow("with a length, then bytes past the cap") << TestHub::Negotiate::MoreAfterward;
}

// The negotiate call is a plain HTTP/1.1 POST to the hub's address, and its
// answer is read however the server frames it, up to its own end: what
// follows it is not read.
void TestContainerAssignmentHub::negotiateRepliesOfEveryFraming()
{
    QFETCH(TestHub::Negotiate, negotiate);
    // A cap well below what a read can bring at once.
    HubFixture f({0, 20, 20, 20}, {}, [](ContainerAssignmentHub::Settings &settings) { settings.maxNegotiateBytes = 4096; });
    f.hub.negotiateMode = negotiate;
    f.connectTo();
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
    QCOMPARE(f.hub.joinedGroups, QStringList{"EASTPIER"});
    QCOMPARE(f.hub.negotiateHeads.size(), 1);
    const QByteArray head = f.hub.negotiateHeads.first();
    QVERIFY2(head.startsWith("POST /hubs/container-assignment/negotiate?negotiateVersion=1 HTTP/1.1\r\nHost: 127.0.0.1:"
                             + QByteArray::number(f.hub.port()) + "\r\n"),
             head.constData());
}

void TestContainerAssignmentHub::tokenOnlyInTheAuthorizationHeader()
{
    HubFixture f;
    f.hub.joinError = QStringLiteral("rejected ") + kToken;
    f.connectTo();
    QCOMPARE(f.hub.negotiateHeads.size(), 1);
    QCOMPARE(f.hub.upgradeHeads.size(), 1);
    for (const QByteArray &head : f.hub.negotiateHeads + f.hub.upgradeHeads) {
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        QVERIFY2(!requestLine.contains(kToken.toUtf8()), requestLine.constData());
        QVERIFY2(!requestLine.contains("access_token"), requestLine.constData());
        QVERIFY(head.contains("Authorization: Bearer " + kToken.toUtf8()));
    }
    QVERIFY(f.hub.upgradeHeads.first().startsWith("GET /hubs/container-assignment?id=conn-1-token "));
}

void TestContainerAssignmentHub::eventsPassTheirArgumentsOn()
{
    HubFixture f;
    f.connectTo();
    f.hub.sendEvent(R"(["EQ-1",null,42,{"yard":"EASTPIER"}])");
    f.hub.sendEvent(R"([])");
    f.hub.sendEvent(R"(["other"])", "SomethingElse");
    QTRY_COMPARE(f.updates.size(), 2);
    QCOMPARE(f.updates.at(0), (QList<std::optional<QString>>{QStringLiteral("EQ-1"), std::nullopt,
                                                            QStringLiteral("42"), QStringLiteral(R"({"yard":"EASTPIER"})")}));
    QVERIFY(f.updates.at(1).isEmpty());
}

void TestContainerAssignmentHub::refusedJoinIsRecorded()
{
    HubFixture f;
    f.hub.joinError = QStringLiteral("Unknown yard");
    f.connectTo(QStringLiteral("NOWHERE"));
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup failed"}));
    const Recorded *failed = f.find("JoinYardGroup failed");
    QVERIFY(failed->isError);
    QCOMPARE(failed->details, QByteArray(R"({"yardLocation":"NOWHERE","error":"Unknown yard"})"));
}

void TestContainerAssignmentHub::droppedConnectionReconnectsAndJoinsAgain()
{
    HubFixture f;
    f.connectTo();
    // The first attempt is refused, the second comes through.
    f.hub.refuseNegotiations = 1;
    f.hub.dropConnections();
    QTRY_COMPARE(f.hub.joinedGroups.size(), 2);
    QTRY_COMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup", "Reconnecting", "Reconnected", "JoinYardGroup"}));
    QVERIFY(f.find("Reconnecting")->isError);
    QCOMPARE(f.records.at(3).details, QByteArray(R"({"connectionId":"conn-2"})"));
    QCOMPARE(f.hub.negotiateHeads.size(), 3);
    // Events flow again on the new connection.
    f.hub.sendEvent(R"(["EQ-9"])");
    QTRY_COMPARE(f.updates.size(), 1);
}

void TestContainerAssignmentHub::connectionThatStaysLostCloses()
{
    HubFixture f;
    f.connectTo();
    f.hub.refuseNegotiations = -1;
    f.hub.dropConnections();
    QTRY_COMPARE(f.events().last(), QStringLiteral("Disconnected"));
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup", "Reconnecting", "Disconnected"}));
    // The first connection, then one attempt per delay.
    QCOMPARE(f.hub.negotiateHeads.size(), 1 + 4);
    QVERIFY(f.find("Disconnected")->isError);
}

void TestContainerAssignmentHub::theOwnersClockStampsTheStepsAndTimesThePauses()
{
    const QDateTime at(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QList<int> pauses;
    QList<std::pair<QString, std::optional<QDateTime>>> stamped;
    // Ten minutes between the attempts after the first: they pass at once on
    // a clock that ends every pause when it begins.
    HubFixture f({0, 600000, 600000}, {}, [&](ContainerAssignmentHub::Settings &settings) {
        settings.now = [at] { return at; };
        settings.pause = [&pauses](int ms) -> QCoro::Task<void> {
            pauses << ms;
            co_return;
        };
        settings.record = [&stamped](const QString &event, const boost::json::object &, bool,
                                     std::optional<QDateTime> startedAt) { stamped.append({event, startedAt}); };
    });
    f.connectTo();
    QCOMPARE(stamped.size(), 2);
    for (const auto &[event, startedAt] : std::as_const(stamped)) {
        QVERIFY2(startedAt, qPrintable(event));
        QCOMPARE(*startedAt, at);
    }
    f.hub.refuseNegotiations = -1;
    f.hub.dropConnections();
    QTRY_COMPARE(stamped.last().first, QStringLiteral("Disconnected"));
    // The immediate retry waits a turn of the event loop, not the clock.
    QCOMPARE(pauses.size(), 2);
    for (const int ms : std::as_const(pauses))
        QVERIFY(ms > 0);
}

void TestContainerAssignmentHub::closeDuringStartRecordsNothingMore()
{
    HubFixture f;
    f.hub.holdNegotiations = true;
    bool finished = false;
    auto connecting = [&]() -> QCoro::Task<void> {
        co_await f.client->connect([](QList<std::optional<QString>>) {}, QStringLiteral("EASTPIER"));
        finished = true;
    };
    auto task = connecting();
    QTRY_COMPARE(f.hub.negotiateHeads.size(), 1);
    runTask(f.client->dispose());
    f.hub.releaseNegotiations();
    QTRY_VERIFY(finished);
    QVERIFY(!f.find("Connected"));
    QVERIFY(!f.find("JoinYardGroup"));
    QVERIFY(f.hub.joinedGroups.isEmpty());
    QTRY_COMPARE(f.hub.openConnections(), 0);
}

void TestContainerAssignmentHub::noEventsAfterDispose()
{
    HubFixture f;
    f.connectTo();
    QSignalSpy closed(&f.hub, &TestHub::connectionClosed);
    runTask(f.client->dispose());
    QVERIFY(f.client->isDisposed());
    QTRY_COMPARE(closed.size(), 1);
    f.hub.sendEvent(R"(["late"])");
    QCoreApplication::processEvents();
    QVERIFY(f.updates.isEmpty());
    QCOMPARE(f.events().last(), QStringLiteral("Disconnected"));
}

void TestContainerAssignmentHub::failedConnectsAreRecorded_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("error");
    QTest::addRow("plain http elsewhere") << "http://example.invalid" << "The hub address must use https";
    QTest::addRow("refused negotiate") << "" << "Failed to complete negotiation";
}

void TestContainerAssignmentHub::failedConnectsAreRecorded()
{
    QFETCH(QString, base);
    QFETCH(QString, error);
    HubFixture f({0, 20, 20, 20}, QUrl(base));
    f.hub.refuseNegotiations = -1;
    f.connectTo();
    QCOMPARE(f.events(), QStringList{"Connect failed"});
    const Recorded *failed = f.find("Connect failed");
    QVERIFY(failed->isError);
    QVERIFY2(failed->details.contains(error.toUtf8()), failed->details.constData());
    QVERIFY(failed->details.endsWith(R"("note":"Continuing without live updates."})"));
    QVERIFY(!failed->details.contains(kToken.toUtf8()));
    if (!base.isEmpty())
        QVERIFY(f.hub.negotiateHeads.isEmpty());
}

void TestContainerAssignmentHub::hostileHubsAreCutOff_data()
{
    QTest::addColumn<TestHub::Negotiate>("negotiate");
    QTest::addColumn<TestHub::AfterHandshake>("afterHandshake");
    QTest::addColumn<QString>("error");
    using N = TestHub::Negotiate;
    using A = TestHub::AfterHandshake;
    QTest::addRow("negotiate reply without end") << N::EndlessBody << A::Serve << "longer than 65536 bytes";
    QTest::addRow("refused negotiate with a body without end") << N::FailedEndlessBody << A::Serve << "status 500";
    QTest::addRow("negotiate reply trickling") << N::Trickle << A::Serve << "did not complete within 2000 ms";
    QTest::addRow("frame longer than the cap") << N::Answer << A::HugeFrame << "status code: 1009";
    QTest::addRow("messages without a separator") << N::Answer << A::Unseparated << "longer than 1048576 bytes";
    QTest::addRow("text that is not UTF-8") << N::Answer << A::InvalidUtf8 << "status code: 1007";
}

// A hub that sends without end is left as soon as it passes a cap or the
// negotiate deadline, reading little more than the cap; a broken connection
// is then made again, and the hub's next answer is taken.
void TestContainerAssignmentHub::hostileHubsAreCutOff()
{
    QFETCH(TestHub::Negotiate, negotiate);
    QFETCH(TestHub::AfterHandshake, afterHandshake);
    QFETCH(QString, error);
    HubFixture f;
    if (negotiate != TestHub::Negotiate::Answer)
        f.hub.hostileLimit = std::numeric_limits<qint64>::max(); // it never ends on its own
    f.hub.negotiateMode = negotiate;
    f.hub.afterHandshake = afterHandshake;
    f.hub.hostileTimes = 1;
    QSignalSpy closed(&f.hub, &TestHub::connectionClosed);
    f.connectTo();
    const QString failure = negotiate != TestHub::Negotiate::Answer ? QStringLiteral("Connect failed")
                                                                    : QStringLiteral("Reconnecting");
    QTRY_VERIFY_WITH_TIMEOUT(f.find(failure), 30000);
    QVERIFY2(f.find(failure)->details.contains(error.toUtf8()), f.find(failure)->details.constData());
    // A hub writing without end notices the client's leaving only when its
    // next write fails, which on a loaded machine takes a while.
    QTRY_VERIFY_WITH_TIMEOUT(closed.size() >= 1, 30000);
    // What the kernel buffers of loopback hold, and no more.
    QVERIFY2(f.hub.hostileBytes < 16 * 1024 * 1024, QByteArray::number(f.hub.hostileBytes).constData());
    if (afterHandshake != TestHub::AfterHandshake::Serve) {
        QTRY_VERIFY(f.find("Reconnected"));
        f.hub.sendEvent(R"(["EQ-2"])");
        QTRY_COMPARE(f.updates.size(), 1);
    }
}

void TestContainerAssignmentHub::hubThatDropsEveryConnectionIsGivenUp()
{
    HubFixture f;
    f.hub.afterHandshake = TestHub::AfterHandshake::Close;
    f.connectTo();
    QTRY_VERIFY(f.find("Disconnected"));
    // The first connection, then one per delay: the immediate retry once.
    QCOMPARE(f.hub.negotiateHeads.size(), 1 + 4);
    QCOMPARE(f.events().count(QStringLiteral("Reconnecting")), 5);
    QCOMPARE(f.events().count(QStringLiteral("Reconnected")), 4);
    QVERIFY(f.find("Disconnected")->isError);
}

// A hub that takes the handshake and never answers it is left once the
// server time-out passes, and the connection is closed.
void TestContainerAssignmentHub::unansweredHandshakeIsLeft()
{
    HubFixture f({0, 20, 20, 20}, {}, [](ContainerAssignmentHub::Settings &s) { s.serverTimeoutMs = 200; });
    f.hub.handshakeMode = TestHub::Handshake::Silent;
    QSignalSpy closed(&f.hub, &TestHub::connectionClosed);
    f.connectTo();
    QCOMPARE(f.events(), QStringList{"Connect failed"});
    QVERIFY2(f.find("Connect failed")->details.contains("Handshake timed out."), f.find("Connect failed")->details.constData());
    QVERIFY(!f.client->isConnected());
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(f.hub.joinedGroups.isEmpty());
}

// A hub that sends events as fast as 10,000 a second keeps its connection:
// each event is passed on, and the client still answers the hub's calls.
void TestContainerAssignmentHub::floodOfEventsIsPassedOn()
{
    HubFixture f;
    f.hub.afterHandshake = TestHub::AfterHandshake::Flood;
    f.connectTo();
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
    QTRY_VERIFY(f.updates.size() >= 2000);
    QVERIFY(f.client->isConnected());
    QCOMPARE(f.updates.first(), QList<std::optional<QString>>{QStringLiteral("EQ-1")});
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
    runTask(f.client->joinYardGroup());
    QCOMPARE(f.events().last(), QStringLiteral("JoinYardGroup"));
    QCOMPARE(f.hub.joinedGroups.size(), 2);
}

// A burst the hub writes at once, many times what one read takes, is handled
// a slice per turn of the event loop: a zero timer started as the first event
// is passed on runs after a slice or two, while most of the burst still
// waits, and every event arrives once and in order.
void TestContainerAssignmentHub::burstIsHandledOverSeveralTurns()
{
    HubFixture f;
    f.connectTo();
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
    constexpr int kEvents = 5000;
    QByteArray burst;
    // How much of the burst the events up to each one take.
    QList<qsizetype> upTo;
    for (int i = 0; i < kEvents; ++i) {
        burst += TestHub::serverFrame(updatedEvent("EQ-" + QByteArray::number(i)));
        upTo << burst.size();
    }
    qsizetype passedOnBeforeTimer = -1;
    f.onUpdate = [&f, &passedOnBeforeTimer] {
        if (f.updates.size() == 1)
            QTimer::singleShot(0, [&f, &passedOnBeforeTimer] { passedOnBeforeTimer = f.updates.size(); });
    };
    f.hub.writeRaw(burst);
    QTRY_COMPARE_WITH_TIMEOUT(f.updates.size(), qsizetype(kEvents), 60000);
    for (int i = 0; i < kEvents; ++i)
        QCOMPARE(f.updates.at(i), QList<std::optional<QString>>{QStringLiteral("EQ-%1").arg(i)});
    // A turn handles some 8 KB of a backlog: the timer ran after a few.
    QVERIFY(passedOnBeforeTimer >= 1);
    QVERIFY2(upTo.at(passedOnBeforeTimer - 1) <= 32 * 1024,
             qPrintable(QStringLiteral("%1 events, %2 bytes").arg(passedOnBeforeTimer).arg(upTo.at(passedOnBeforeTimer - 1))));
    QVERIFY(f.client->isConnected());
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
}

void TestContainerAssignmentHub::messageLongerThanAReadArrivesWhole_data()
{
    // How the hub sends one event: the parts it writes, and the event's argument.
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QByteArray>("argument");
    const QByteArray argument(600 * 1024, 'x');
    const QByteArray event = updatedEvent(argument);
    const qsizetype third = event.size() / 3;
    const QList<QByteArray> parts{event.left(third), event.mid(third, third), event.mid(2 * third)};
    QTest::addRow("one frame") << QList<QByteArray>{TestHub::serverFrame(event)} << argument;
    QTest::addRow("a message in three frames")
        << QList<QByteArray>{TestHub::serverFrame(parts[0], false), TestHub::serverFrame(parts[1], false, true),
                             TestHub::serverFrame(parts[2], true, true)}
        << argument;
    QTest::addRow("three messages")
        << QList<QByteArray>{TestHub::serverFrame(parts[0]), TestHub::serverFrame(parts[1]),
                             TestHub::serverFrame(parts[2])}
        << argument;
    // A frame as long as the client takes: the cap, separator included.
    const qsizetype cap = ContainerAssignmentHub::Settings().maxMessageBytes;
    const QByteArray longest(cap - updatedEvent({}).size(), 'y');
    QTest::addRow("one frame at the cap") << QList<QByteArray>{TestHub::serverFrame(updatedEvent(longest))} << longest;
}

// An event longer than what the client reads at a time, up to its cap,
// arrives whole, however the hub frames it, and before the event after it.
void TestContainerAssignmentHub::messageLongerThanAReadArrivesWhole()
{
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QByteArray, argument);
    HubFixture f;
    f.connectTo();
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
    f.hub.writeRaw(frames.join() + TestHub::serverFrame(updatedEvent("EQ-after")));
    QTRY_COMPARE_WITH_TIMEOUT(f.updates.size(), 2, 30000);
    QCOMPARE(f.updates.at(0), QList<std::optional<QString>>{QString::fromLatin1(argument)});
    QCOMPARE(f.updates.at(1), QList<std::optional<QString>>{QStringLiteral("EQ-after")});
    QVERIFY(f.client->isConnected());
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
}

// Events the hub sent right before it closed the connection are passed on
// before the client reconnects.
void TestContainerAssignmentHub::eventsBeforeACloseArePassedOn()
{
    HubFixture f;
    f.connectTo();
    QCOMPARE(f.events(), (QStringList{"Connected", "JoinYardGroup"}));
    QSignalSpy closed(&f.hub, &TestHub::connectionClosed);
    constexpr int kEvents = 1000;
    QByteArray burst;
    for (int i = 0; i < kEvents; ++i)
        burst += TestHub::serverFrame(updatedEvent("EQ-" + QByteArray::number(i)));
    // A close frame with the status 1000, the connection kept open.
    burst += QByteArray("\x88\x02\x03\xe8", 4);
    f.hub.writeRaw(burst);
    QTRY_VERIFY_WITH_TIMEOUT(f.find("Reconnected"), 30000);
    QCOMPARE(f.updates.size(), qsizetype(kEvents));
    for (int i = 0; i < kEvents; ++i)
        QCOMPARE(f.updates.at(i), QList<std::optional<QString>>{QStringLiteral("EQ-%1").arg(i)});
}

QTEST_MAIN(TestContainerAssignmentHub)
#include "tst_container_assignment_hub.moc"
