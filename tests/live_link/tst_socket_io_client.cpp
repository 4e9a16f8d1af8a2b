// Our Socket.IO client against the npm socket.io server (tests/peers):
// the handshake and its auth, events and acknowledgements both ways over
// WebSocket and over long-polling when the server refuses the WebSocket,
// reconnection after a dropped connection and a restarted server, a
// refused token replaced before the next attempt, silence after dispose,
// an oversized message cut off and a long one taken whole, and a client
// ended (destroyed or disposed) while it connects or while a long message
// is on its way, its transport's thread busy with it. Skipped, saying
// why, when Node.js or the npm packages are missing (a failure when CI is
// set).

#include "socket_io_peer.h"
#include "socket_io_test_client.h"

#include "platform/socket_io_client.h"
#include "platform/socket_io_protocol.h"

#include <boost/json.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace yard;
using namespace yard::test;

class TestSocketIoClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void malformedPacketsAreRefused_data();
    void malformedPacketsAreRefused();
    void packetsRoundTrip();
    void numbersJsonCannotHoldAreWrittenAsNull();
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
    void endedWhileTheTransportIsBusy_data();
    void endedWhileTheTransportIsBusy();
};

void TestSocketIoClient::malformedPacketsAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unknown type") << QByteArray("9[\"e\"]");
    QTest::newRow("broken JSON") << QByteArray("2/ws/placements,[\"e\",{");
    QTest::newRow("id too long") << QByteArray("21234567890123456789[\"e\"]");
    QTest::newRow("binary without count") << QByteArray("5-[\"e\"]");
}

void TestSocketIoClient::malformedPacketsAreRefused()
{
    QFETCH(QByteArray, text);
    QString error;
    QVERIFY(!socket_io::parsePacket(text, &error));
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
    QCOMPARE(text, QByteArray(R"(2/ws/placements,12["subscribe",{"yard":"BAYSIDE"}])"));
    const auto back = socket_io::parsePacket(text);
    QVERIFY(back);
    QCOMPARE(back->nsp, kNamespace);
    QCOMPARE(back->id, std::optional<qint64>(12));
    QCOMPARE(*back->data, *packet.data);
    // The main namespace is left out, and a packet without data has none.
    const auto bare = socket_io::parsePacket("0");
    QVERIFY(bare && bare->nsp == QLatin1String("/") && !bare->data && !bare->id);
    QCOMPARE(socket_io::splitPayload("40\x1e" "2\x1e\x1e" "3").size(), 3);
}

// A number JSON cannot hold goes to the server as null, never as a word no
// JSON reader takes ("Infinity"); the rest of the packet as it was.
void TestSocketIoClient::numbersJsonCannotHoldAreWrittenAsNull()
{
    const double infinite = std::numeric_limits<double>::infinity();
    socket_io::Packet packet;
    packet.type = socket_io::PacketType::Event;
    packet.data = boost::json::array{"placement:moved",
                                     infinite,
                                     -infinite,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     2.5,
                                     boost::json::object{{"row", infinite}, {"tier", 3}}};
    const QByteArray text = socket_io::encodePacket(packet);
    QCOMPARE(text, QByteArray(R"(2["placement:moved",null,null,null,2.5E0,{"row":null,"tier":3}])"));
    QVERIFY(socket_io::parsePacket(text));
    // A read packet that held such a number (past a double's range) is
    // written the same way.
    const auto read = socket_io::parsePacket(R"(2["e",1e400,-1e400])");
    QVERIFY(read);
    QCOMPARE(socket_io::encodePacket(*read), QByteArray(R"(2["e",null,null])"));
}

void TestSocketIoClient::handshakeAndEventsBothWays_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("websocket refused: polling") << true;
}

void TestSocketIoClient::handshakeAndEventsBothWays()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer;
    QVERIFY(peer.start(pollingOnly ? QStringList{QStringLiteral("--polling-only")} : QStringList{}));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);

    SocketIoTestClient client(peer.url());
    QStringList answered;
    client.io->on(QStringLiteral("ask"), [&](const SocketIoClient::Args &args, const SocketIoClient::Reply &reply) {
        answered << QString::fromStdString(boost::json::serialize(args));
        reply(boost::json::array{"answer", 7});
    });
    client.connectWith(QStringLiteral("secret-token-1"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    QCOMPARE(client.io->transport(), pollingOnly ? QStringLiteral("polling") : QStringLiteral("websocket"));

    // The token went in the connect packet's auth, and nowhere else.
    const QList<QJsonObject> handshakes = peer.of(QStringLiteral("handshake"));
    QCOMPARE(handshakes.size(), 1);
    const QJsonObject expectedAuth{{QStringLiteral("token"), QStringLiteral("secret-token-1")}};
    QCOMPARE(handshakes[0].value(QStringLiteral("auth")).toObject(), expectedAuth);
    QVERIFY(!handshakes[0].value(QStringLiteral("url")).toString().contains(QStringLiteral("secret")));
    for (const QString &line : client.log)
        QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));

    // Client to server, with an acknowledgement.
    std::optional<SocketIoClient::Args> ack;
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
    QTRY_COMPARE_WITH_TIMEOUT(peer.of(QStringLiteral("ack")).size(), 1, kWait);
    const QJsonArray expectedAnswer{QStringLiteral("answer"), 7};
    QCOMPARE(peer.of(QStringLiteral("ack"))[0].value(QStringLiteral("args")).toArray(), expectedAnswer);
    QCOMPARE(answered, QStringList{R"(["q"])"});
    QVERIFY(client.errors.isEmpty());
}

void TestSocketIoClient::droppedConnectionReconnectsAndResubscribes()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start());
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    SocketIoTestClient client(peer.url());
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
    QCOMPARE(peer.of(QStringLiteral("handshake")).size(), 2);
}

void TestSocketIoClient::restartedServerIsReachedAgain()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start());
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    const int port = peer.port();
    SocketIoTestClient client(peer.url());
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);

    peer.kill();
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.size(), 1, kWait);
    // Attempts against the stopped server fail, and go on.
    QTRY_VERIFY_WITH_TIMEOUT(client.connectErrors.size() >= 2, kWait);
    QVERIFY(client.io->isActive());

    QVERIFY(peer.start({}, port));
    QTRY_COMPARE_WITH_TIMEOUT(peer.port(), port, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 2, kWait);
    QCOMPARE(client.io->reconnectAttempts(), 0);
}

void TestSocketIoClient::refusedTokenIsReplacedBeforeTheNextAttempt()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start({QStringLiteral("--token"), QStringLiteral("fresh")}));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    SocketIoTestClient client(peer.url());
    client.io->onConnectError([&](const QString &message) {
        client.connectErrors << message;
        client.io->setAuth(boost::json::object{{"token", "fresh"}});
    });
    client.connectWith(QStringLiteral("stale"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    QCOMPARE(client.connectErrors, QStringList{QStringLiteral("unauthorized")});
    const QList<QJsonObject> handshakes = peer.of(QStringLiteral("handshake"));
    QCOMPARE(handshakes.size(), 2);
    QCOMPARE(handshakes[0].value(QStringLiteral("auth")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("stale"));
    QCOMPARE(handshakes[1].value(QStringLiteral("auth")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("fresh"));
}

void TestSocketIoClient::nothingIsDeliveredAfterDispose()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    SocketIoPeer peer;
    QVERIFY(peer.start());
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    SocketIoTestClient disposed(peer.url());
    SocketIoTestClient witness(peer.url());
    disposed.connectWith(QStringLiteral("t"));
    witness.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(disposed.connects + witness.connects, 2, kWait);

    disposed.io->dispose();
    QTRY_COMPARE_WITH_TIMEOUT(peer.of(QStringLiteral("disconnected")).size(), 1, kWait);
    // It said it was leaving before its transport ended.
    QCOMPARE(peer.of(QStringLiteral("disconnected"))[0].value(QStringLiteral("reason")).toString(),
             QStringLiteral("client namespace disconnect"));
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{1}}}));
    // Once the witness has the event, the disposed client would have had it too.
    QTRY_COMPARE_WITH_TIMEOUT(witness.upserts.size(), 1, kWait);
    QVERIFY(disposed.upserts.isEmpty());
    QVERIFY(disposed.disconnects.isEmpty());
    QVERIFY(!disposed.io->isActive());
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
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer;
    QVERIFY(peer.start(pollingOnly ? QStringList{QStringLiteral("--polling-only")} : QStringList{}));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    SocketIoTestClient client(peer.url(), 64 * 1024);
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);

    peer.send(command("big", {{QStringLiteral("bytes"), 512 * 1024}}));
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.size(), 1, kWait);
    QCOMPARE(client.disconnects[0], QStringLiteral("message too large"));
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
    QTest::newRow("http to a remote host") << QUrl(QStringLiteral("http://yardmap.example")) << true;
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
    QCOMPARE(errors.size(), 1);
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
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer;
    QVERIFY(peer.start(transportOptions(pollingOnly)));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    // Room for a large yard's snapshot: a message of 12 MB under a 16 MB cap.
    SocketIoTestClient client(peer.url(), 16 * 1024 * 1024);
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    constexpr int kBytes = 12 * 1024 * 1024;
    peer.send(command("big", {{QStringLiteral("bytes"), kBytes}}));
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{4}}}));
    // Whole, and in the order sent.
    QTRY_COMPARE_WITH_TIMEOUT(client.upserts.size(), 2, 4 * kWait);
    QVERIFY(client.upserts[0].size() > kBytes);
    QVERIFY(client.upserts[0].startsWith(QStringLiteral(R"([{"placement":{"id":"big")")));
    QCOMPARE(client.upserts[1], QStringLiteral("[4]"));
    QVERIFY(client.disconnects.isEmpty());
    QVERIFY(client.errors.isEmpty());
}

void TestSocketIoClient::endedWhileTheTransportIsBusy_data()
{
    QTest::addColumn<bool>("pollingOnly");
    // Whether the end comes while a long message is on its way (else while
    // the client connects).
    QTest::addColumn<bool>("duringMessage");
    // Destroyed, or disposed and kept.
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("websocket: destroyed while connecting") << false << false << true;
    QTest::newRow("polling: destroyed while connecting") << true << false << true;
    QTest::newRow("websocket: destroyed while a long message arrives") << false << true << true;
    QTest::newRow("polling: destroyed while a long message arrives") << true << true << true;
    QTest::newRow("websocket: disposed while a long message arrives") << false << true << false;
    QTest::newRow("polling: disposed while a long message arrives") << true << true << false;
}

void TestSocketIoClient::endedWhileTheTransportIsBusy()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(bool, pollingOnly);
    QFETCH(bool, duringMessage);
    QFETCH(bool, destroyed);
    SocketIoPeer peer;
    QVERIFY(peer.start(transportOptions(pollingOnly)));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);

    auto ended = std::make_unique<SocketIoTestClient>(peer.url(), 16 * 1024 * 1024);
    int calls = 0;
    ended->io->onConnect([&] { ++calls; });
    ended->io->onDisconnect([&](const QString &) { ++calls; });
    ended->io->onConnectError([&](const QString &) { ++calls; });
    ended->io->on(QStringLiteral("placement:upserted"),
                  [&](const SocketIoClient::Args &, const SocketIoClient::Reply &) { ++calls; });
    ended->connectWith(QStringLiteral("t"));
    if (duringMessage) {
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, kWait);
        calls = 0;
        // The server has written it out; the client's transport reads it.
        peer.send(command("big", {{QStringLiteral("bytes"), 8 * 1024 * 1024}}));
        QTRY_VERIFY_WITH_TIMEOUT(!peer.of(QStringLiteral("done")).isEmpty(), 4 * kWait);
    }
    // What the client handled before its end counts for nothing: only calls
    // after it do.
    calls = 0;
    if (destroyed)
        ended.reset();
    else
        ended->io->dispose();

    // Its WebSocket is closed (a polling client just stops asking, which the
    // server sees only when its pings go unanswered).
    if (!pollingOnly)
        QTRY_COMPARE_WITH_TIMEOUT(peer.of(QStringLiteral("disconnected")).size(),
                                  peer.of(QStringLiteral("connected")).size(), 4 * kWait);
    // The thread goes on: another client connects and is served.
    SocketIoTestClient witness(peer.url());
    witness.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(witness.connects, 1, kWait);
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{5}}}));
    QTRY_COMPARE_WITH_TIMEOUT(witness.upserts, QStringList{QStringLiteral("[5]")}, 4 * kWait);
    // Nothing reached the ended client's handlers after its end.
    QCOMPARE(calls, 0);
    if (!destroyed) {
        QVERIFY(!ended->io->isActive());
        QVERIFY(ended->upserts.isEmpty());
    }
}

QTEST_MAIN(TestSocketIoClient)
#include "tst_socket_io_client.moc"
