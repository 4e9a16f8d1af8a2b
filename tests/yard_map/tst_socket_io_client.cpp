// Our Socket.IO client against the npm socket.io server (tests/peers):
// the handshake and its auth, events and acknowledgements both ways over
// WebSocket and over long-polling when the server refuses the WebSocket,
// reconnection after a dropped connection and a restarted server, a
// refused token replaced before the next attempt, silence after dispose,
// an oversized message cut off and a long one taken whole. Against the
// hostile server of tests/peers: a server that ends every session is tried
// with growing delays, binary packets are passed over, a server that
// announces day-long pings and goes quiet is left within the ceiling, and
// each refusal is recorded once per outage. Skipped, saying why, when
// Node.js or the npm packages are missing (a failure when CI is set).

#include "socket_io_hostile_peer.h"
#include "socket_io_peer.h"

#include "platform/socket_io_client.h"
#include "platform/socket_io_protocol.h"

#include <boost/json.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace yard;
using namespace yard::test;

namespace {

// Exercises the packet codec, SocketIoClient and the delay plans of live_link::Backoff. The codec,
// the plans and the refused addresses need no server; the other tests start a peer process, wait
// until port() is no longer 0, and only then build a client from its url(). The Client helper
// registers handlers that do nothing but record, and the tests wait on those records with the QTRY
// macros, which keep the event loop running. Commands sent to the peer make it emit, drop or
// misbehave, and its own reports show what reached it.
constexpr int kWait = 15000;
const QString kNamespace = QStringLiteral("/ws/placements");

// This has to be a macro: QFAIL and QSKIP return from the function they stand in, so inside a
// helper function they would leave the helper and the test would run on.
#define REQUIRE_PEER()                                                                                           \
    do {                                                                                                         \
        const QString why = SocketIoPeer::missing();                                                             \
        if (!why.isEmpty()) {                                                                                    \
            if (qEnvironmentVariableIsSet("CI"))                                                                 \
                QFAIL(qPrintable(why));                                                                          \
            QSKIP(qPrintable(why));                                                                              \
        }                                                                                                        \
    } while (false)

// A client and what its handlers saw.
struct Client
{
    // Fills in settings fit for a test, lets adjust change them, then makes the client and
    // registers the handlers. The lambdas hold this, so a Client has to stay at the address where
    // it was made.
    explicit Client(const QUrl &url, qsizetype maxPayload = 1000000,
                    const std::function<void(SocketIoClient::Settings &)> &adjust = {})
    {
        SocketIoClient::Settings settings;
        settings.url = url;
        settings.nsp = kNamespace;
        // Without this a plain http address is refused even on loopback, as
        // plainAddressesAreRefused() checks.
        settings.allowPlainLoopback = true;
        settings.reconnectionDelayMs = 20;
        settings.reconnectionDelayMaxMs = 100;
        settings.maxPayloadBytes = maxPayload;
        if (adjust)
            adjust(settings);
        // Set after adjust has run, so a test cannot replace it by way of adjust. Event and detail
        // are joined by one space; logged() and delays() match on exactly that form.
        settings.record = [this](const QString &event, const QString &detail, bool) {
            log << event + QLatin1Char(' ') + detail;
        };
        io = std::make_unique<SocketIoClient>(settings);
        io->onConnect([this] { ++connects; });
        io->onDisconnect([this](const QString &reason) {
            disconnects << reason;
            // Asked inside the handler, while the failure it concerns is the latest one.
            // Disconnects and connect errors share this list, in the order they happened.
            repeats << io->isRepeatedFailure();
        });
        io->onConnectError([this](const QString &message) {
            connectErrors << message;
            repeats << io->isRepeatedFailure();
        });
        io->onError([this](const QString &message) { errors << message; });
        // Keeps the whole argument list as JSON text, so one comparison covers the values, their
        // number and their order.
        io->on(QStringLiteral("placement:upserted"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
            upserts << QString::fromStdString(boost::json::serialize(args));
        });
    }
    // Sets the auth before connecting, so that the very first handshake already carries the token.
    void connectWith(const QString &token)
    {
        io->setAuth(boost::json::object{{"token", token.toStdString()}});
        io->connectToServer();
    }

    std::unique_ptr<SocketIoClient> io;
    int connects = 0;
    QStringList disconnects;
    QStringList connectErrors;
    QStringList errors;
    QStringList upserts;
    QStringList log;
    // For each disconnect and connect error, whether it was a repeat.
    QList<bool> repeats;

    // How often the log holds exactly this line.
    qsizetype logged(const QString &line) const { return log.count(line); }
    // The delays of the "Reconnecting" lines, in order.
    QList<int> delays() const
    {
        // From "Reconnecting in 40 ms" this takes 40; lines of any other form are passed over. The
        // result therefore holds the delays the client announced, not the time that really went
        // by.
        static const QRegularExpression pattern(QStringLiteral("^Reconnecting in (\\d+) ms$"));
        QList<int> found;
        for (const QString &line : log) {
            const auto match = pattern.match(line);
            if (match.hasMatch())
                found << match.captured(1).toInt();
        }
        return found;
    }
};

QStringList transportOptions(bool pollingOnly)
{
    return pollingOnly ? QStringList{QStringLiteral("--polling-only")} : QStringList{};
}

// The bounds of the n-th delay (from 0) of a plan doubling from `first` to
// `max`, spread by the live-link jitter.
std::pair<int, int> delayBounds(int n, int first, int max)
{
    // Doubles by shifting, then cuts off at max: from 2000 the fourth delay (n = 3) would be 16000
    // and becomes 10000. The shift stops at 20 so a large n cannot run out of the int range; 2000
    // shifted by 20 is 2097152000, which still fits.
    const int base = std::min(first << std::min(n, 20), max);
    // Rounded outwards, so a delay rounded either way still passes. With a jitter of 0.2 a base of
    // 2000 gives 1600 to 2400, and a base of 10000 gives 8000 to 10000, because the upper end
    // never goes past max.
    return {int(std::floor(base * (1 - live_link::kJitter))), std::min(max, int(std::ceil(base * (1 + live_link::kJitter))))};
}

// Adds the command's name to its parameters. A "cmd" already among them would be overwritten.
QJsonObject command(const char *name, QJsonObject rest = {})
{
    rest.insert(QStringLiteral("cmd"), QString::fromLatin1(name));
    return rest;
}

} // namespace

class TestSocketIoClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void malformedPacketsAreRefused_data();
    void malformedPacketsAreRefused();
    void packetsRoundTrip();
    void handshakeAndEventsBothWays_data();
    void handshakeAndEventsBothWays();
    void droppedConnectionReconnectsAndResubscribes();
    void restartedServerIsReachedAgain();
    void refusedTokenIsReplacedBeforeTheNextAttempt();
    void nothingIsDeliveredAfterDispose();
    void oversizedMessageIsCutOff_data();
    void oversizedMessageIsCutOff();
    void plainAddressesAreRefused_data();
    void plainAddressesAreRefused();
    void longMessageIsTakenWhole_data();
    void longMessageIsTakenWhole();
    void jitteredDelaysStayWithinTheirBounds();
    void delaysStartAgainOnlyAfterAStableConnection();
    void serverThatEndsTheSessionIsTriedLessOften_data();
    void serverThatEndsTheSessionIsTriedLessOften();
    void binaryPacketsArePassedOver_data();
    void binaryPacketsArePassedOver();
    void quietServerIsLeftWithinTheCeiling_data();
    void quietServerIsLeftWithinTheCeiling();
    void refusalsAreRecordedOncePerOutage_data();
    void refusalsAreRecordedOncePerOutage();
    void refusedAddressIsRecordedOnce();
};

void TestSocketIoClient::malformedPacketsAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    // Packet types of the Socket.IO protocol are a single digit from 0 to 6, so 9 names none.
    QTest::newRow("unknown type") << QByteArray("9[\"e\"]");
    // The type and the namespace are in order; the JSON breaks off inside an object.
    QTest::newRow("broken JSON") << QByteArray("2/ws/placements,[\"e\",{");
    // After the type 2 come nineteen digits of id. The number 1234567890123456789 would still fit
    // in a qint64, so it is the length that is refused here, not an overflow.
    QTest::newRow("id too long") << QByteArray("21234567890123456789[\"e\"]");
    // Type 5 is a binary event, which must give the number of its attachments before the dash.
    QTest::newRow("binary without count") << QByteArray("5-[\"e\"]");
}

void TestSocketIoClient::malformedPacketsAreRefused()
{
    QFETCH(QByteArray, text);
    QString error;
    QVERIFY(!socket_io::parsePacket(text, &error));
    // A refusal has to say why: the result is empty and the error text is filled.
    QVERIFY(!error.isEmpty());
}

void TestSocketIoClient::packetsRoundTrip()
{
    socket_io::Packet packet;
    packet.type = socket_io::PacketType::Event;
    packet.nsp = kNamespace;
    packet.id = 12;
    packet.data = boost::json::array{"subscribe", boost::json::object{{"yard", "BAYSIDE"}}};
    const QByteArray text = socket_io::encodePacket(packet);
    // Read from the left: type 2 for an event, the namespace closed by a comma, the
    // acknowledgement id 12, then the data array with the event's name first.
    QCOMPARE(text, QByteArray(R"(2/ws/placements,12["subscribe",{"yard":"BAYSIDE"}])"));
    const auto back = socket_io::parsePacket(text);
    QVERIFY(back);
    QCOMPARE(back->nsp, kNamespace);
    QCOMPARE(back->id, std::optional<qint64>(12));
    QCOMPARE(*back->data, *packet.data);
    // The main namespace is left out, and a packet without data has none.
    const auto bare = socket_io::parsePacket("0");
    QVERIFY(bare && bare->nsp == QLatin1String("/") && !bare->data && !bare->id);
    // A polling payload is cut at the character 0x1e. This one gives "40", "2", an empty part and
    // "3", and the empty part is dropped, which leaves three. The literal is written in pieces
    // because a hex escape would otherwise swallow the digit that follows it.
    QCOMPARE(socket_io::splitPayload("40\x1e" "2\x1e\x1e" "3").size(), 3);
}

void TestSocketIoClient::handshakeAndEventsBothWays_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("websocket refused: polling") << true;
}

void TestSocketIoClient::handshakeAndEventsBothWays()
{
    REQUIRE_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer;
    QVERIFY(peer.start(pollingOnly ? QStringList{QStringLiteral("--polling-only")} : QStringList{}));
    // The port stays 0 until the server is up, and the address for the client can be asked only
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);

    Client client(peer.url());
    QStringList answered;
    // Registered before connecting, so no event can arrive ahead of its handler. What is passed to
    // reply becomes the argument list of the acknowledgement the server gets.
    client.io->on(QStringLiteral("ask"), [&](const SocketIoClient::Args &args, const SocketIoClient::Reply &reply) {
        answered << QString::fromStdString(boost::json::serialize(args));
        reply(boost::json::array{"answer", 7});
    });
    client.connectWith(QStringLiteral("secret-token-1"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    // The client was not told which transport to use: polling here means that it fell back by
    // itself when the WebSocket was refused.
    QCOMPARE(client.io->transport(), pollingOnly ? QStringLiteral("polling") : QStringLiteral("websocket"));

    // The token went in the connect packet's auth, and nowhere else.
    const QList<QJsonObject> handshakes = peer.of(QStringLiteral("handshake"));
    // One handshake in both rows: the refused WebSocket does not cost a second one.
    QCOMPARE(handshakes.size(), 1);
    const QJsonObject expectedAuth{{QStringLiteral("token"), QStringLiteral("secret-token-1")}};
    QCOMPARE(handshakes[0].value(QStringLiteral("auth")).toObject(), expectedAuth);
    QVERIFY(!handshakes[0].value(QStringLiteral("url")).toString().contains(QStringLiteral("secret")));
    for (const QString &line : client.log)
        QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));

    // Client to server, with an acknowledgement.
    std::optional<SocketIoClient::Args> ack;
    // An acknowledgement that is lost arrives as an empty optional. It is turned into ["lost"], so
    // the comparison below fails at once with a readable value instead of the wait running out.
    QVERIFY(client.io->emitEvent(QStringLiteral("subscribe"), boost::json::array{boost::json::object{{"yard", "QUAV"}}},
                                 [&](std::optional<SocketIoClient::Args> reply) { ack = reply.value_or(SocketIoClient::Args{"lost"}); }));
    QTRY_VERIFY_WITH_TIMEOUT(ack.has_value(), kWait);
    const boost::json::array expectedAck{"ok", boost::json::object{{"yard", "QUAV"}}};
    QCOMPARE(*ack, expectedAck);
    QCOMPARE(peer.events(QStringLiteral("subscribe")).size(), 1);

    // Server to client, and an acknowledgement the server asked for.
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")}}, 2}}}));
    QTRY_COMPARE_WITH_TIMEOUT(client.upserts, QStringList{R"([{"id":"p1"},2])"}, kWait);
    peer.send(command("emitWithAck", {{QStringLiteral("event"), QStringLiteral("ask")},
                                      {QStringLiteral("args"), QJsonArray{QStringLiteral("q")}}}));
    // The acknowledgement is awaited at the peer, as only its report proves that the answer made
    // the whole way back.
    QTRY_COMPARE_WITH_TIMEOUT(peer.of(QStringLiteral("ack")).size(), 1, kWait);
    const QJsonArray expectedAnswer{QStringLiteral("answer"), 7};
    QCOMPARE(peer.of(QStringLiteral("ack"))[0].value(QStringLiteral("args")).toArray(), expectedAnswer);
    QCOMPARE(answered, QStringList{R"(["q"])"});
    QVERIFY(client.errors.isEmpty());
}

void TestSocketIoClient::droppedConnectionReconnectsAndResubscribes()
{
    REQUIRE_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start());
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    Client client(peer.url());
    // Counts the connect itself, because this handler is set in place of the helper's. Subscribing
    // in here means that each new connection subscribes again without further code.
    client.io->onConnect([&] {
        ++client.connects;
        client.io->emitEvent(QStringLiteral("subscribe"), boost::json::array{boost::json::object{{"yard", "BAYSIDE"}}});
    });
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(peer.events(QStringLiteral("subscribe")).size(), 1, kWait);

    peer.send(command("drop"));
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.size(), 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(peer.events(QStringLiteral("subscribe")).size(), 2, kWait);
    // Two handshakes show that the second connect was a new session and not the old one resumed.
    QCOMPARE(peer.of(QStringLiteral("handshake")).size(), 2);
}

void TestSocketIoClient::restartedServerIsReachedAgain()
{
    REQUIRE_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start());
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    // Kept for the restart: the client goes on trying the address it was given, so the new server
    // has to listen on the same port.
    const int port = peer.port();
    Client client(peer.url());
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);

    peer.kill();
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.size(), 1, kWait);
    // Attempts against the stopped server fail, and go on.
    QTRY_VERIFY_WITH_TIMEOUT(client.connectErrors.size() >= 2, kWait);
    // Failed attempts alone do not end the client; it stays active until it gets through or is
    // told to stop.
    QVERIFY(client.io->isActive());

    QVERIFY(peer.start({}, port));
    QTRY_COMPARE_WITH_TIMEOUT(peer.port(), port, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 2, kWait);
    // Getting through sets the count of attempts back to 0, after at least two that failed.
    QCOMPARE(client.io->reconnectAttempts(), 0);
}

void TestSocketIoClient::refusedTokenIsReplacedBeforeTheNextAttempt()
{
    REQUIRE_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start({QStringLiteral("--token"), QStringLiteral("fresh")}));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    Client client(peer.url());
    // Takes the place of the helper's handler; if both were kept, the single refusal would be
    // listed twice and the comparison below would fail.
    client.io->onConnectError([&](const QString &message) {
        client.connectErrors << message;
        // Setting the auth from within the handler is early enough, as the next attempt reads it
        // afresh.
        client.io->setAuth(boost::json::object{{"token", "fresh"}});
    });
    client.connectWith(QStringLiteral("stale"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    QCOMPARE(client.connectErrors, QStringList{QStringLiteral("unauthorized")});
    const QList<QJsonObject> handshakes = peer.of(QStringLiteral("handshake"));
    // Exactly two handshakes, the stale token and then the fresh one: no attempt in between went
    // out with the old token again.
    QCOMPARE(handshakes.size(), 2);
    QCOMPARE(handshakes[0].value(QStringLiteral("auth")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("stale"));
    QCOMPARE(handshakes[1].value(QStringLiteral("auth")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("fresh"));
}

void TestSocketIoClient::nothingIsDeliveredAfterDispose()
{
    REQUIRE_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start());
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    Client disposed(peer.url());
    Client witness(peer.url());
    disposed.connectWith(QStringLiteral("t"));
    witness.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(disposed.connects + witness.connects, 2, kWait);

    disposed.io->dispose();
    // Waits until the server has seen the client leave, so the event below is certainly sent after
    // the dispose.
    QTRY_COMPARE_WITH_TIMEOUT(peer.of(QStringLiteral("disconnected")).size(), 1, kWait);
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{1}}}));
    // Once the witness has the event, the disposed client would have had it too.
    QTRY_COMPARE_WITH_TIMEOUT(witness.upserts.size(), 1, kWait);
    QVERIFY(disposed.upserts.isEmpty());
    // Leaving by dispose() is not reported as a disconnect either; the handlers fall silent at
    // once.
    QVERIFY(disposed.disconnects.isEmpty());
    QVERIFY(!disposed.io->isActive());
    // Dispose is final: emitEvent() answers false, and a later connectToServer() does not bring
    // the client back to life.
    QVERIFY(!disposed.io->emitEvent(QStringLiteral("subscribe")));
    disposed.io->connectToServer();
    QVERIFY(!disposed.io->isActive());
}

void TestSocketIoClient::oversizedMessageIsCutOff_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoClient::oversizedMessageIsCutOff()
{
    REQUIRE_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer;
    QVERIFY(peer.start(pollingOnly ? QStringList{QStringLiteral("--polling-only")} : QStringList{}));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    // A cap of 64 KB, an eighth of the 512 KB message sent below.
    Client client(peer.url(), 64 * 1024);
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);

    peer.send(command("big", {{QStringLiteral("bytes"), 512 * 1024}}));
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.size(), 1, kWait);
    QCOMPARE(client.disconnects[0], QStringLiteral("message too large"));
    // The message is reported as an error once, apart from the disconnect it causes, and no part
    // of it reaches the event's handler.
    QCOMPARE(client.errors.size(), 1);
    QVERIFY(client.upserts.isEmpty());
    // The connection comes back, and ordinary events pass again.
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 2, kWait);
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{3}}}));
    QTRY_COMPARE_WITH_TIMEOUT(client.upserts, QStringList{QStringLiteral("[3]")}, kWait);
}

void TestSocketIoClient::plainAddressesAreRefused_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("allowPlainLoopback");
    // The setting is on and the address is refused all the same: it opens plain http for loopback
    // only.
    QTest::newRow("http to a remote host") << QUrl(QStringLiteral("http://yardmap.example")) << true;
    // Nothing has to listen on this port, as the address is turned down before a transport is
    // opened.
    QTest::newRow("http to loopback, not allowed") << QUrl(QStringLiteral("http://127.0.0.1:9")) << false;
    QTest::newRow("ws") << QUrl(QStringLiteral("ws://yardmap.example")) << true;
    QTest::newRow("no address") << QUrl() << true;
}

void TestSocketIoClient::plainAddressesAreRefused()
{
    QFETCH(QUrl, url);
    QFETCH(bool, allowPlainLoopback);
    SocketIoClient::Settings settings;
    settings.url = url;
    settings.allowPlainLoopback = allowPlainLoopback;
    SocketIoClient client(settings);
    QStringList errors;
    client.onConnectError([&](const QString &message) { errors << message; });
    client.connectToServer();
    // Checked without running the event loop: the error handler is called from within
    // connectToServer() itself.
    QCOMPARE(errors.size(), 1);
    // A refused address is not tried again, unlike a server that cannot be reached.
    QVERIFY(!client.isActive());
    QVERIFY(client.transport().isEmpty());
}

void TestSocketIoClient::longMessageIsTakenWhole_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoClient::longMessageIsTakenWhole()
{
    REQUIRE_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer;
    QVERIFY(peer.start(transportOptions(pollingOnly)));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    // Room for a large yard's snapshot: a message of 12 MB under a 16 MB cap.
    Client client(peer.url(), 16 * 1024 * 1024);
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    // That is 12582912 bytes, against a cap of 16777216.
    constexpr int kBytes = 12 * 1024 * 1024;
    peer.send(command("big", {{QStringLiteral("bytes"), kBytes}}));
    // Sent straight after the large message, so a small one overtaking it would show in the order
    // of the upserts.
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{4}}}));
    // Whole, and in the order sent.
    QTRY_COMPARE_WITH_TIMEOUT(client.upserts.size(), 2, 4 * kWait);
    // The filler is wrapped in JSON, so the text must be longer than the bytes asked for; a
    // message cut short would fail here.
    QVERIFY(client.upserts[0].size() > kBytes);
    QVERIFY(client.upserts[0].startsWith(QStringLiteral(R"([{"placement":{"id":"big")")));
    QCOMPARE(client.upserts[1], QStringLiteral("[4]"));
    QVERIFY(client.disconnects.isEmpty());
    QVERIFY(client.errors.isEmpty());
}

void TestSocketIoClient::jitteredDelaysStayWithinTheirBounds()
{
    // The channel's plan: 2 s doubling up to 10 s, without end.
    QList<int> firsts;
    // The delays are random, so the bounds are tried on 200 fresh plans of eight delays each. The
    // bases run 2000, 4000, 8000 and then stay at 10000.
    for (int plan = 0; plan < 200; ++plan) {
        auto backoff = live_link::Backoff::doubling(2000, 10000, 30000);
        for (int n = 0; n < 8; ++n) {
            const std::optional<int> delay = backoff.next();
            // A doubling plan never runs out, so there is a delay each time.
            QVERIFY(delay);
            const auto [low, high] = delayBounds(n, 2000, 10000);
            QVERIFY2(*delay >= low && *delay <= high, qPrintable(QStringLiteral("delay %1: %2").arg(n).arg(*delay)));
            if (n == 0)
                firsts << *delay;
        }
    }
    // Spread: clients that lost the same server do not all come back together.
    std::sort(firsts.begin(), firsts.end());
    // First delays may lie between 1600 and 2400. That 200 of them should all fall within 200 ms
    // of each other by chance is practically ruled out.
    QVERIFY(firsts.last() - firsts.first() >= 200);

    // The hub's plan: its four delays, the first immediate, then none.
    auto hub = live_link::Backoff::steps({0, 2000, 10000, 30000}, 60000);
    // A delay of 0 is not spread, so the first attempt is exactly immediate.
    QCOMPARE(hub.next(), std::optional<int>(0));
    for (const int base : {2000, 10000, 30000}) {
        const std::optional<int> delay = hub.next();
        // The last base would spread up to 36000 but is cut at 30000, the longest delay of the
        // plan.
        QVERIFY(delay && *delay >= base * 0.8 && *delay <= std::min(30000.0, base * 1.2));
    }
    // A plan made of steps ends after its last one, and the empty result is the sign to stop
    // trying.
    QVERIFY(!hub.next());

    // The ends of the spread, and never past the plan's longest delay.
    QCOMPARE(live_link::jittered(1000, 10000, 0.0), 800);
    // A random value of 0.5 is the middle and leaves the delay as it is; 0 takes a fifth off, and
    // a value just under 1 adds a fifth, so 1000 runs from 800 to 1200.
    QCOMPARE(live_link::jittered(1000, 10000, 0.5), 1000);
    QCOMPARE(live_link::jittered(1000, 10000, 0.999999), 1200);
    // The spread would give 12000, which the second argument cuts back to 10000.
    QCOMPARE(live_link::jittered(10000, 10000, 0.999999), 10000);
    QCOMPARE(live_link::jittered(0, 10000, 0.7), 0);
}

void TestSocketIoClient::delaysStartAgainOnlyAfterAStableConnection()
{
    // A connection lost before it was stable goes on with the next delay.
    auto quick = live_link::Backoff::steps({10, 20, 40}, 60000);
    // Fixes the random value at the middle of the spread, so the delays come out exact and can be
    // compared.
    quick.setRandom([] { return 0.5; });
    QCOMPARE(quick.next(), std::optional<int>(10));
    quick.connected();
    // The connection is lost at once, far short of the 60000 ms it would need to count as stable.
    // So lost() answers false, and the plan goes on with 20 instead of going back to 10.
    QVERIFY(!quick.lost());
    QCOMPARE(quick.next(), std::optional<int>(20));
    QCOMPARE(quick.attempts(), 2);

    // One that stayed up long enough starts the plan again.
    auto stable = live_link::Backoff::steps({10, 20, 40}, 0);
    stable.setRandom([] { return 0.5; });
    QCOMPARE(stable.next(), std::optional<int>(10));
    QCOMPARE(stable.next(), std::optional<int>(20));
    // With a stable time of 0 any connection counts as stable at once, so the plan starts over at
    // 10 although two of its steps were used.
    stable.connected();
    QVERIFY(stable.lost());
    QCOMPARE(stable.next(), std::optional<int>(10));
    // A loss without a connection counts nothing.
    QVERIFY(!stable.lost());
}

void TestSocketIoClient::serverThatEndsTheSessionIsTriedLessOften_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoClient::serverThatEndsTheSessionIsTriedLessOften()
{
    // Written out here because REQUIRE_PEER() asks after the ordinary peer, while this test needs
    // the hostile one.
    if (const QString why = SocketIoHostilePeer::missing(); !why.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    QFETCH(bool, pollingOnly);
    SocketIoHostilePeer peer;
    QVERIFY(peer.start(transportOptions(pollingOnly) << QStringLiteral("--end-sessions")));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    constexpr int kFirst = 20;
    constexpr int kMax = 320;
    Client client(peer.url(), 1000000, [](SocketIoClient::Settings &settings) {
        // The bases then run 20, 40, 80, 160 and stay at 320, short enough for seven sessions to
        // end in a moment.
        settings.reconnectionDelayMs = kFirst;
        settings.reconnectionDelayMaxMs = kMax;
    });
    client.connectWith(QStringLiteral("t"));
    // Each session the server ends is followed by a longer wait, up to the
    // longest, although every one of them connected.
    QTRY_VERIFY_WITH_TIMEOUT(client.disconnects.size() >= 7, 4 * kWait);
    QVERIFY(client.connects >= 7);
    const QList<int> delays = client.delays();
    QVERIFY(delays.size() >= 7);
    // Takes the n-th announced delay as the n-th step of one plan. If connecting alone started the
    // plan again, the second delay would be near 20, below its lower bound of 32.
    for (int n = 0; n < delays.size(); ++n) {
        const auto [low, high] = delayBounds(n, kFirst, kMax);
        QVERIFY2(delays[n] >= low && delays[n] <= high,
                 qPrintable(QStringLiteral("delay %1 was %2 ms, not within %3..%4").arg(n).arg(delays[n]).arg(low).arg(high)));
    }
    // The server closed the session itself; the client still tries again, as the last check of the
    // test shows.
    QCOMPARE(client.disconnects.first(), QStringLiteral("io server disconnect"));
    // The same end of a session, again and again: recorded once.
    QCOMPARE(client.logged(QStringLiteral("Disconnected io server disconnect")), 1);
    QCOMPARE(client.repeats.first(), false);
    // After the first, each further end of a session has to be marked as a repeat, although a
    // connect lay in between.
    QVERIFY(!client.repeats.mid(1).contains(false));
    QVERIFY(client.io->isActive());
}

void TestSocketIoClient::binaryPacketsArePassedOver_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoClient::binaryPacketsArePassedOver()
{
    if (const QString why = SocketIoHostilePeer::missing(); !why.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    QFETCH(bool, pollingOnly);
    SocketIoHostilePeer peer;
    QVERIFY(peer.start(transportOptions(pollingOnly)));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    Client client(peer.url());
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    QCOMPARE(client.io->transport(), pollingOnly ? QStringLiteral("polling") : QStringLiteral("websocket"));

    // Twice, then an ordinary event: it arrives on the same connection.
    peer.send(command("binary", {{QStringLiteral("event"), QStringLiteral("placement:upserted")}}));
    peer.send(command("binary", {{QStringLiteral("event"), QStringLiteral("placement:upserted")}}));
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{5}}}));
    // The binary packets carry the same event name, yet just the ordinary event with 5 reaches the
    // handler.
    QTRY_COMPARE_WITH_TIMEOUT(client.upserts, QStringList{QStringLiteral("[5]")}, kWait);
    QCOMPARE(client.connects, 1);
    QVERIFY(client.disconnects.isEmpty());
    QVERIFY(client.errors.isEmpty());
    // Two binary packets were sent, but the line stands in the log once.
    QCOMPARE(client.logged(QStringLiteral("Socket error a binary packet was passed over")), 1);
    // The peer's own count confirms that the client did not quietly reconnect in between.
    QCOMPARE(peer.of(QStringLiteral("connected")).size(), 1);
}

void TestSocketIoClient::quietServerIsLeftWithinTheCeiling_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoClient::quietServerIsLeftWithinTheCeiling()
{
    if (const QString why = SocketIoHostilePeer::missing(); !why.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    QFETCH(bool, pollingOnly);
    SocketIoHostilePeer peer;
    // The server announces a ping a day, and a day to wait for it.
    const QString day = QString::number(24 * 3600 * 1000);
    QVERIFY(peer.start(transportOptions(pollingOnly) << QStringLiteral("--ping-interval") << day
                                                     << QStringLiteral("--ping-timeout") << day));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    // A small ceiling stands in for the minute of the program.
    Client client(peer.url(), 1000000, [](SocketIoClient::Settings &settings) { settings.pingCeilingMs = 250; });
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    // Going by what the server announced, the client would wait for days, far beyond kWait. Only
    // the ceiling of 250 ms can end the connection in time.
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.size(), 1, kWait);
    QCOMPARE(client.disconnects[0], QStringLiteral("ping timeout"));
    // And the next connection is made.
    QTRY_VERIFY_WITH_TIMEOUT(client.connects >= 2, kWait);
}

void TestSocketIoClient::refusalsAreRecordedOncePerOutage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("line");
    QTest::newRow("handshake refused, websocket") << QStringList{QStringLiteral("--refuse")}
                                                  << QStringLiteral("Connect failed unauthorized");
    QTest::newRow("handshake refused, polling") << QStringList{QStringLiteral("--refuse"), QStringLiteral("--polling-only")}
                                                << QStringLiteral("Connect failed unauthorized");
    // 200000 bytes are over the cap of 64 KB that the test sets, so each session fails on its
    // first message. Over polling the whole reply is measured, hence the other text in the next
    // row.
    QTest::newRow("oversized message, websocket")
        << QStringList{QStringLiteral("--big-on-connect"), QStringLiteral("200000")}
        << QStringLiteral("Socket error a message over the size limit");
    QTest::newRow("oversized message, polling")
        << QStringList{QStringLiteral("--big-on-connect"), QStringLiteral("200000"), QStringLiteral("--polling-only")}
        << QStringLiteral("Socket error a polling reply over the size limit");
}

void TestSocketIoClient::refusalsAreRecordedOncePerOutage()
{
    if (const QString why = SocketIoHostilePeer::missing(); !why.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    QFETCH(QStringList, options);
    QFETCH(QString, line);
    SocketIoHostilePeer peer;
    QVERIFY(peer.start(options));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    Client client(peer.url(), 64 * 1024, [](SocketIoClient::Settings &settings) {
        // Keeps the pauses between 10 and 40 ms, so that four failures come quickly.
        settings.reconnectionDelayMs = 10;
        settings.reconnectionDelayMaxMs = 40;
    });
    client.connectWith(QStringLiteral("t"));
    // Several attempts, each refused the same way...
    QTRY_VERIFY_WITH_TIMEOUT(client.repeats.size() >= 4, 4 * kWait);
    // ...are recorded once, and the handlers are told which were repeats.
    QCOMPARE(client.logged(line), 1);
    // Repeats are filled by disconnects and connect errors alike, so the same checks serve the
    // refused handshakes and the oversized messages.
    QCOMPARE(client.repeats.first(), false);
    QVERIFY(!client.repeats.mid(1).contains(false));
    // However often it is refused, the client does not give up by itself.
    QVERIFY(client.io->isActive());
}

void TestSocketIoClient::refusedAddressIsRecordedOnce()
{
    SocketIoClient::Settings settings;
    settings.url = QUrl(QStringLiteral("http://yardmap.example"));
    QStringList log;
    // The log has to outlive the client, since the callback writes to it by reference; it is
    // declared first for that reason.
    settings.record = [&](const QString &event, const QString &detail, bool) { log << event + QLatin1Char(' ') + detail; };
    SocketIoClient client(settings);
    QList<bool> repeats;
    client.onConnectError([&](const QString &) { repeats << client.isRepeatedFailure(); });
    // Each call is refused before it returns, so the three results can be compared without
    // waiting.
    client.connectToServer();
    client.connectToServer();
    client.connectToServer();
    // The handler is told of each of the three refusals, with the later two marked as repeats,
    // while the log gets one line for all of them.
    QCOMPARE(repeats, (QList<bool>{false, true, true}));
    QCOMPARE(log, QStringList{QStringLiteral("Address refused only https addresses are used")});
}

QTEST_MAIN(TestSocketIoClient)
#include "tst_socket_io_client.moc"
