// The live-link reconnection plan (spread delays within their bounds, the
// plan started again only after a stable connection) and our Socket.IO
// client against the hostile server of tests/peers (socketio_hostile.cjs):
// a server that ends every session is tried with growing delays, binary
// packets are passed over on both transports, a server that announces
// day-long pings and goes quiet is left within the ceiling, and each
// refusal is recorded once per outage; a polling reply past the size limit
// is left at the limit, whatever the thread that reads it is doing. Skipped, saying why, when Node.js or
// the npm packages are missing (a failure when CI is set).

#include "endless_http_peer.h"
#include "socket_io_peer.h"
#include "socket_io_test_client.h"

#include "platform/live_link.h"
#include "platform/socket_io_client.h"
#include "platform/socket_io_transport.h"

#include <QJsonArray>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestSocketIoHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    void pollingReplyPastTheLimitIsLeftAtIt_data();
    void pollingReplyPastTheLimitIsLeftAtIt();
};

void TestSocketIoHostile::jitteredDelaysStayWithinTheirBounds()
{
    // The channel's plan: 2 s doubling up to 10 s, without end.
    QList<int> firsts;
    for (int plan = 0; plan < 200; ++plan) {
        auto backoff = live_link::Backoff::doubling(2000, 10000, 30000);
        for (int n = 0; n < 8; ++n) {
            const std::optional<int> delay = backoff.next();
            QVERIFY(delay);
            const auto [low, high] = delayBounds(n, 2000, 10000);
            QVERIFY2(*delay >= low && *delay <= high, qPrintable(QStringLiteral("delay %1: %2").arg(n).arg(*delay)));
            if (n == 0)
                firsts << *delay;
        }
    }
    // Spread: clients that lost the same server do not all come back together.
    std::sort(firsts.begin(), firsts.end());
    QVERIFY(firsts.last() - firsts.first() >= 200);

    // The hub's plan: its four delays, the first immediate, then none.
    auto hub = live_link::Backoff::steps({0, 2000, 10000, 30000}, 60000);
    QCOMPARE(hub.next(), std::optional<int>(0));
    for (const int base : {2000, 10000, 30000}) {
        const std::optional<int> delay = hub.next();
        QVERIFY(delay && *delay >= base * 0.8 && *delay <= std::min(30000.0, base * 1.2));
    }
    QVERIFY(!hub.next());

    // The ends of the spread, and never past the plan's longest delay.
    QCOMPARE(live_link::jittered(1000, 10000, 0.0), 800);
    QCOMPARE(live_link::jittered(1000, 10000, 0.5), 1000);
    QCOMPARE(live_link::jittered(1000, 10000, 0.999999), 1200);
    QCOMPARE(live_link::jittered(10000, 10000, 0.999999), 10000);
    QCOMPARE(live_link::jittered(0, 10000, 0.7), 0);
}

void TestSocketIoHostile::delaysStartAgainOnlyAfterAStableConnection()
{
    // A connection lost before it was stable goes on with the next delay.
    auto quick = live_link::Backoff::steps({10, 20, 40}, 60000);
    quick.setRandom([] { return 0.5; });
    QCOMPARE(quick.next(), std::optional<int>(10));
    quick.connected();
    QVERIFY(!quick.lost());
    QCOMPARE(quick.next(), std::optional<int>(20));
    QCOMPARE(quick.attempts(), 2);

    // One that stayed up long enough starts the plan again.
    auto stable = live_link::Backoff::steps({10, 20, 40}, 0);
    stable.setRandom([] { return 0.5; });
    QCOMPARE(stable.next(), std::optional<int>(10));
    QCOMPARE(stable.next(), std::optional<int>(20));
    stable.connected();
    QVERIFY(stable.lost());
    QCOMPARE(stable.next(), std::optional<int>(10));
    // A loss without a connection counts nothing.
    QVERIFY(!stable.lost());
}

void TestSocketIoHostile::serverThatEndsTheSessionIsTriedLessOften_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoHostile::serverThatEndsTheSessionIsTriedLessOften()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer(QString::fromLatin1(SocketIoPeer::kHostileScript));
    QVERIFY(peer.start(transportOptions(pollingOnly) << QStringLiteral("--end-sessions")));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    constexpr int kFirst = 20;
    constexpr int kMax = 320;
    SocketIoTestClient client(peer.url(), 1000000, [](SocketIoClient::Settings &settings) {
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
    for (int n = 0; n < delays.size(); ++n) {
        const auto [low, high] = delayBounds(n, kFirst, kMax);
        QVERIFY2(delays[n] >= low && delays[n] <= high,
                 qPrintable(QStringLiteral("delay %1 was %2 ms, not within %3..%4").arg(n).arg(delays[n]).arg(low).arg(high)));
    }
    QCOMPARE(client.disconnects.first(), QStringLiteral("io server disconnect"));
    // The same end of a session, again and again: recorded once.
    QCOMPARE(client.logged(QStringLiteral("Disconnected io server disconnect")), 1);
    QCOMPARE(client.repeats.first(), false);
    QVERIFY(!client.repeats.mid(1).contains(false));
    QVERIFY(client.io->isActive());
}

void TestSocketIoHostile::binaryPacketsArePassedOver_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoHostile::binaryPacketsArePassedOver()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer(QString::fromLatin1(SocketIoPeer::kHostileScript));
    QVERIFY(peer.start(transportOptions(pollingOnly)));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    SocketIoTestClient client(peer.url());
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    QCOMPARE(client.io->transport(), pollingOnly ? QStringLiteral("polling") : QStringLiteral("websocket"));

    // Twice, then an ordinary event: it arrives on the same connection.
    peer.send(command("binary", {{QStringLiteral("event"), QStringLiteral("placement:upserted")}}));
    peer.send(command("binary", {{QStringLiteral("event"), QStringLiteral("placement:upserted")}}));
    peer.send(command("emit", {{QStringLiteral("event"), QStringLiteral("placement:upserted")},
                               {QStringLiteral("args"), QJsonArray{5}}}));
    QTRY_COMPARE_WITH_TIMEOUT(client.upserts, QStringList{QStringLiteral("[5]")}, kWait);
    QCOMPARE(client.connects, 1);
    QVERIFY(client.disconnects.isEmpty());
    QVERIFY(client.errors.isEmpty());
    QCOMPARE(client.logged(QStringLiteral("Socket error a binary packet was passed over")), 1);
    QCOMPARE(peer.of(QStringLiteral("connected")).size(), 1);
}

void TestSocketIoHostile::quietServerIsLeftWithinTheCeiling_data()
{
    QTest::addColumn<bool>("pollingOnly");
    QTest::newRow("websocket") << false;
    QTest::newRow("polling") << true;
}

void TestSocketIoHostile::quietServerIsLeftWithinTheCeiling()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(bool, pollingOnly);
    SocketIoPeer peer(QString::fromLatin1(SocketIoPeer::kHostileScript));
    // The server announces a ping a day, and a day to wait for it.
    const QString day = QString::number(24 * 3600 * 1000);
    QVERIFY(peer.start(transportOptions(pollingOnly) << QStringLiteral("--ping-interval") << day
                                                     << QStringLiteral("--ping-timeout") << day));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    // A small ceiling stands in for the minute of the program.
    SocketIoTestClient client(peer.url(), 1000000, [](SocketIoClient::Settings &settings) { settings.pingCeilingMs = 250; });
    client.connectWith(QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects, 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.size(), 1, kWait);
    QCOMPARE(client.disconnects[0], QStringLiteral("ping timeout"));
    // And the next connection is made.
    QTRY_VERIFY_WITH_TIMEOUT(client.connects >= 2, kWait);
}

void TestSocketIoHostile::refusalsAreRecordedOncePerOutage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("line");
    QTest::newRow("handshake refused, websocket") << QStringList{QStringLiteral("--refuse")}
                                                  << QStringLiteral("Connect failed unauthorized");
    QTest::newRow("handshake refused, polling") << QStringList{QStringLiteral("--refuse"), QStringLiteral("--polling-only")}
                                                << QStringLiteral("Connect failed unauthorized");
    QTest::newRow("oversized message, websocket")
        << QStringList{QStringLiteral("--big-on-connect"), QStringLiteral("200000")}
        << QStringLiteral("Socket error a message over the size limit");
    QTest::newRow("oversized message, polling")
        << QStringList{QStringLiteral("--big-on-connect"), QStringLiteral("200000"), QStringLiteral("--polling-only")}
        << QStringLiteral("Socket error a polling reply over the size limit");
}

void TestSocketIoHostile::refusalsAreRecordedOncePerOutage()
{
    YARD_REQUIRE_SOCKET_IO_PEER();
    QFETCH(QStringList, options);
    QFETCH(QString, line);
    SocketIoPeer peer(QString::fromLatin1(SocketIoPeer::kHostileScript));
    QVERIFY(peer.start(options));
    QTRY_VERIFY_WITH_TIMEOUT(peer.port() != 0, kWait);
    SocketIoTestClient client(peer.url(), 64 * 1024, [](SocketIoClient::Settings &settings) {
        settings.reconnectionDelayMs = 10;
        settings.reconnectionDelayMaxMs = 40;
    });
    client.connectWith(QStringLiteral("t"));
    // Several attempts, each refused the same way...
    QTRY_VERIFY_WITH_TIMEOUT(client.repeats.size() >= 4, 4 * kWait);
    // ...are recorded once, and the handlers are told which were repeats.
    // (An oversized message may come before the namespace's answer or
    // after it, so one outage may hold a failed connect and a lost
    // connection: each is recorded once.)
    const QByteArray log = client.log.join(QLatin1Char('\n')).toUtf8();
    QVERIFY2(client.logged(line) == 1, log.constData());
    QCOMPARE(client.repeats.first(), false);
    QStringList failures;
    for (const QString &entry : client.log) {
        if (entry.startsWith(QLatin1String("Connect failed ")) || entry.startsWith(QLatin1String("Disconnected ")))
            failures << entry;
    }
    QStringList distinct = failures;
    distinct.removeDuplicates();
    QVERIFY2(distinct == failures, log.constData());
    QVERIFY2(client.repeats.count(false) == failures.size(), log.constData());
    QVERIFY(client.io->isActive());
}

void TestSocketIoHostile::refusedAddressIsRecordedOnce()
{
    SocketIoClient::Settings settings;
    settings.url = QUrl(QStringLiteral("http://yardmap.example"));
    QStringList log;
    settings.record = [&](const QString &event, const QString &detail, bool) { log << event + QLatin1Char(' ') + detail; };
    SocketIoClient client(settings);
    QList<bool> repeats;
    client.onConnectError([&](const QString &) { repeats << client.isRepeatedFailure(); });
    client.connectToServer();
    client.connectToServer();
    client.connectToServer();
    QCOMPARE(repeats, (QList<bool>{false, true, true}));
    QCOMPARE(log, QStringList{QStringLiteral("Address refused only https addresses are used")});
}

void TestSocketIoHostile::pollingReplyPastTheLimitIsLeftAtIt_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addRow("length announced past the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Length: 200000000\r\n\r\n");
    QTest::addRow("no length, the body without end")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\nConnection: close\r\n\r\n");
}

// A polling reply past the limit fails the poll as too large, and the
// network layer reads from the server only as fast as the transport takes
// the bytes: while the transport's thread is held busy the server gets to
// write what the buffers on the way hold and no more, and once the poll
// failed the transport leaves at once.
void TestSocketIoHostile::pollingReplyPastTheLimitIsLeftAtIt()
{
    QFETCH(QByteArray, head);
    constexpr qsizetype kLimit = 5'000'000;
    constexpr qint64 kBuffers = 24 * 1024 * 1024;
    EndlessHttpPeer peer(head);
    SocketIoTransport transport(kLimit);
    QSignalSpy failed(&transport, &SocketIoTransport::pollFailed);
    QSignalSpy received(&transport, &SocketIoTransport::received);
    transport.openPolling(1);
    transport.poll(1, QNetworkRequest(QUrl(QString::fromLatin1(peer.baseUrl() + "/socket.io/?EIO=4&transport=polling"))));
    QTRY_VERIFY_WITH_TIMEOUT(peer.written > 0, kWait);
    peer.holdThreadWhileItWrites(kLimit + 2 * kBuffers);

    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 2 * kWait);
    QCOMPARE(failed.first().at(0).value<quint64>(), quint64(1));
    QCOMPARE(failed.first().at(1).toBool(), true);
    QVERIFY(received.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(peer.left.load(), 1, kWait);
    QVERIFY2(peer.written < kLimit + kBuffers, QByteArray::number(peer.written.load()).constData());
}

QTEST_MAIN(TestSocketIoHostile)
#include "tst_socket_io_hostile.moc"
