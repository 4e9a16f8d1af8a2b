// The truck-scale links against loopback peers: the reading record, the
// bytes each command puts on the wire, how a command's reply window ends, the
// status page and the PLC gateway, and the settings controller.

#include "app_fixture.h"
#include "fake_scale.h"
#include "task_runner.h"

#include "net/http_types.h"
#include "config/local_storage.h"
#include "net/service_error.h"
#include "config/settings.h"
#include "controller/scale/scale_controller.h"
#include "services/scale/plc_scale_service.h"
#include "services/scale/scale_dispatch.h"
#include "services/scale/scale_poller.h"
#include "services/scale/scale_service.h"
#include "utils/json_values.h"
#include "utils/timings.h"

#include <QFile>
#include <QTest>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check is nested because a compiler without __has_feature could not parse
// __has_feature(address_sanitizer) in the same condition. Clang reports the sanitizer this way;
// GCC defines __SANITIZE_ADDRESS__ instead, which timedOutReadsLeaveNothingBehind() tests beside
// this macro.
#define YARD_HAS_ASAN 1
#endif
#endif
#ifndef YARD_HAS_ASAN
// Defined as 0 rather than left undefined, so the macro can stand as a plain value in an #elif.
#define YARD_HAS_ASAN 0
#endif

using namespace yard;
using namespace yard::test;

// QTest tables carry their cells as QVariant, so a type used in addColumn() and QFETCH has to be
// known to the meta-type system. The macro belongs at global scope, ahead of the first use.
Q_DECLARE_METATYPE(ScaleData)

namespace {

// Short limits so that no test waits for the devices' real ones (the test's
// TimingsOverride puts them back), and the links pointed at the test's peers.
ScaleLinkSettings fastTiming(int commandPort = -1, int httpPort = -1)
{
    // These writes go to shared timings, not to the returned settings. A test that wants another
    // limit must set it after calling fastTiming(), or the values here overwrite it;
    // connectTimeout() does so to get 200 ms instead of 300.
    Timings::forTests().scaleHttpTimeoutMs = 300;
    Timings::forTests().scaleCommandConnectTimeoutMs = 300;
    Timings::forTests().scaleReplyWindowMs = 150;
    ScaleLinkSettings t;
    // A test passes just the port of the peer it starts; -1 stays in the other one.
    t.commandPort = commandPort;
    t.httpPort = httpPort;
    return t;
}

// Fills in the three weights and leaves the other fields at their defaults, so indicatorReply()
// compares weights field by field and checks the texts on their own.
ScaleData reading(qint64 gross, qint64 tare, qint64 net)
{
    ScaleData d;
    d.gross = gross;
    d.tare = tare;
    d.net = net;
    return d;
}

// Builds the same {"value": "..."} object that FakeScalePage sends, so the parsers can be tested
// without a connection.
json::object valueReply(const QString &value)
{
    json::object o;
    o["value"] = json::toStd(value);
    return o;
}

// The default URL names no port. Tests that read or dispatch through this entry first put the
// peer's port into scaleLinkSettings(), since readScale() and dispatchScaleCommand() are given no
// settings of their own.
ScaleEntry indicator(const QString &url = QStringLiteral("http://127.0.0.1/"))
{
    ScaleEntry e;
    e.name = QStringLiteral("North");
    e.url = url;
    return e;
}

// Unlike indicator(), the entry carries the peer's ephemeral port inside its URL, so gateway tests
// need no change to scaleLinkSettings(). Number 2 gives a URL ending in
// "/get_var.cgi?index=99&scale=2".
ScaleEntry plcEntry(const QUrl &gateway, qint64 number)
{
    ScaleEntry e;
    e.kind = ScaleEntry::Kind::Plc;
    e.name = QStringLiteral("Gate");
    e.scaleNumber = number;
    e.url = gateway.toString() + QStringLiteral("/get_var.cgi?index=99&scale=") + QString::number(number);
    return e;
}

// Runs a command and gives its reply or its failure's kind.
struct CommandOutcome
{
    // After runCommand() returns, exactly one of the two is set. An empty text is still a reply: a
    // silent peer leaves reply set to "" and failure unset.
    std::optional<QString> reply;
    std::optional<ScaleLinkError::Kind> failure;
};

// Turns a ScaleLinkError into a value so that tests can compare its kind. Other exceptions pass
// through and fail the calling test.
CommandOutcome runCommand(ScaleService &link, const QString &command, bool wait = true)
{
    CommandOutcome out;
    try {
        out.reply = runTask(link.sendCommand(command, QStringLiteral("127.0.0.1"), wait));
    } catch (const ScaleLinkError &e) {
        out.failure = e.kind();
    }
    return out;
}

} // namespace

// QtTest runs each slot once, or once for every row of its _data companion, with init() before and
// cleanup() after each run. The fixture in m_app lasts for the whole case, while the timing
// override lasts for a single run.
class TestScaleLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_app = std::make_unique<AppFixture>(); }
    void cleanupTestCase() { m_app.reset(); }
    // A fresh override for each run keeps limits written through Timings::forTests() from reaching
    // the next one. cleanup() drops it even when a check failed and the test function returned
    // early.
    void init() { m_timings.emplace(); }
    void cleanup() { m_timings.reset(); }

    void indicatorReply_data();
    void indicatorReply();
    void gatewayReply();
    void replyValueNotText();
    void hostileReadingsRefused_data();
    void hostileReadingsRefused();
    void hexPairs();

    void commandBytes_data();
    void commandBytes();
    void commandReplyWindow_data();
    void commandReplyWindow();
    void refusedCommandPort();
    void connectTimeout();
    void floodedCommandReplyIsCapped();
    void invalidCommandOpensNothing_data();
    void invalidCommandOpensNothing();
    void presetTareOnIndicatorNeedsPermission();

    void statusPage_data();
    void statusPage();
    void statusPageNeverAnswers();
    void timedOutReadsLeaveNothingBehind();
    void tricklingReadEndsAtItsDeadline_data();
    void tricklingReadEndsAtItsDeadline();

    void gatewayReading();
    void gatewayCommand_data();
    void gatewayCommand();
    void gatewayCommandEmptyBody();
    void gatewayScaleNumberKeptWhole();

    void containerNumbers_data();
    void containerNumbers();
    void misconfiguredEntryIsNeverContacted();

    void controllerSettings_data();
    void controllerSettings();

    void pollerSilentScaleGoesOffline();
    void pollerStopEndsTraffic();
    void pollerStaleReadingGoesOffline();

private:
    std::unique_ptr<AppFixture> m_app;
    std::optional<TimingsOverride> m_timings;
};

// The rows pin the tare rule. With gross and tare both 0, field 11 supplies the tare and gross
// becomes net plus tare: net 500 and field 11 of 2000 give tare 2000 and gross 2500.
void TestScaleLinks::indicatorReply_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<ScaleData>("expected");

    // Fields: aux0..aux3, gross, tare, net, unit, mode, name, container, tare fallback, aux12.
    QTest::addRow("tare from field 11") << "0|0|0|0|0|0|500|kg|Net|S|C|2000|x" << reading(2500, 2000, 500);
    QTest::addRow("all zero stays zero") << "0|0|0|0|0|0|0|kg|Net|S|C|0|x" << reading(0, 0, 0);
    QTest::addRow("fallback alone") << "0|0|0|0|0|0|0|kg|Net|S|C|300|x" << reading(300, 300, 0);
    // A gross weight that was sent switches the rule off: the 900 in field 11 is ignored and tare
    // stays 0, which agrees with 12000 - 0 = 12000.
    QTest::addRow("gross keeps tare 0") << "0|0|0|0|12000|0|12000|kg|Net|S|C|900|x" << reading(12000, 0, 12000);
    // "12.5" and "ab" are not whole numbers and count as 0 instead of failing the reading. Gross
    // is then worked out from net 700 plus tare 0.
    QTest::addRow("fraction and letters count 0") << "0|0|0|0|12.5|ab|700|kg|Net|S|C|0|x" << reading(700, 0, 700);
    QTest::addRow("blanks and sign") << "0|0|0|0| +30000 | 2200|27800|kg|Net|S|C|0|x" << reading(30000, 2200, 27800);
    // One field short of thirteen makes the whole reading empty, so the 1, 2 and 3 that were sent
    // are dropped instead of being half used.
    QTest::addRow("12 fields") << "0|0|0|0|1|2|3|kg|Net|S|C|0" << ScaleData::empty();
    QTest::addRow("empty value") << "" << ScaleData::empty();
}

void TestScaleLinks::indicatorReply()
{
    QFETCH(QString, value);
    QFETCH(ScaleData, expected);
    const ScaleData got = ScaleData::fromCgiResponse(valueReply(value));
    QCOMPARE(got.gross, expected.gross);
    QCOMPARE(got.tare, expected.tare);
    QCOMPARE(got.net, expected.net);
    // Twelve separators mean thirteen fields. The shorter rows yield the empty reading, which has
    // none of these texts to compare.
    if (value.count(QLatin1Char('|')) >= 12) {
        QCOMPARE(got.unit, QStringLiteral("kg"));
        QCOMPARE(got.scaleName, QStringLiteral("S"));
        QCOMPARE(got.containerId, QStringLiteral("C"));
        QCOMPARE(got.aux12, QStringLiteral("x"));
    }
    // A reply without "value" gives the empty reading. A "value" of the wrong type throws instead,
    // as replyValueNotText() checks.
    QCOMPARE(ScaleData::fromCgiResponse(json::object()), ScaleData::empty());
}

void TestScaleLinks::gatewayReply()
{
    // A gateway puts the three weights first. The 9, 8, 7 and 6 behind them are distinct and not
    // zero, so a parser that copied them into the aux fields would show up in the checks for 0.
    const ScaleData d =
        ScaleData::fromPlcCgiResponse(valueReply(QStringLiteral("30000|2200|27800|9|8|7|6|lb|Gross|P1|C9|5|z")));
    QCOMPARE(d.gross, 30000);
    QCOMPARE(d.tare, 2200);
    QCOMPARE(d.net, 27800);
    QCOMPARE(d.aux0, 0);
    QCOMPARE(d.aux3, 0);
    QCOMPARE(d.unit, QStringLiteral("lb"));
    QCOMPARE(d.weighMode, QStringLiteral("Gross"));
    // No tare rule on a gateway.
    const ScaleData zero = ScaleData::fromPlcCgiResponse(valueReply(QStringLiteral("0|0|0|0|0|0|0|kg|Net|P|C|2000|z")));
    // The indicator parser would turn this same text into gross 2000 and tare 2000 by way of field
    // 11.
    QCOMPARE(zero.gross, 0);
    QCOMPARE(zero.tare, 0);
}

void TestScaleLinks::replyValueNotText()
{
    json::object o;
    o["value"] = 5;
    // The number 5 is refused, not converted to the text "5".
    QVERIFY_THROWS_EXCEPTION(JsonParseError, ScaleData::fromCgiResponse(o));
}

// A reading that cannot be a weighing is refused with its reason, never
// computed with: weights out of range (19 digits, past what a number holds,
// negative) and weights that do not add up.
void TestScaleLinks::hostileReadingsRefused_data()
{
    QTest::addColumn<bool>("gateway");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    // The largest signed 64-bit value. It parses without error, so only a range check stops it,
    // and that check has to come before the tare rule adds net and fallback, because that sum
    // would overflow.
    const QString huge = QStringLiteral("9223372036854775807");
    QTest::addRow("net and tare fallback of 19 digits")
        << false << QStringLiteral("0|0|0|0|0|0|%1|kg|Net|S|C|%1|x").arg(huge)
        << "The scale sent a net weight out of range: 9223372036854775807";
    // Twenty digits do not fit in 64 bits, yet the message must quote them exactly as sent.
    // Contrast this with letters, which count as 0.
    QTest::addRow("past what a number holds")
        << false << "0|0|0|0|99999999999999999999|0|0|kg|Net|S|C|0|x"
        << "The scale sent a gross weight out of range: 99999999999999999999";
    // The weights do add up, -5 - 0 = -5, so it is the sign that gets the reading refused.
    QTest::addRow("negative") << false << "0|0|0|0|-5|0|-5|kg|Net|S|C|0|x"
                              << "The scale sent a gross weight out of range: -5";
    // The largest accepted weight is 999999, as the next row's message shows, so 1000000 is the
    // first value past it.
    QTest::addRow("tare fallback past the largest weight")
        << false << "0|0|0|0|0|0|0|kg|Net|S|C|1000000|x" << "The scale sent a tare weight out of range: 1000000";
    // Net and fallback are each within range on their own. Their sum, 999999 + 999999 = 1999998,
    // is not, so the derived gross has to be checked as well.
    QTest::addRow("gross from the tare rule past the largest")
        << false << "0|0|0|0|0|0|999999|kg|Net|S|C|999999|x" << "The scale sent a gross weight out of range: 1999998";
    // 30000 - 2200 is 27800. Each weight is in range, which leaves the sum as the reason for the
    // refusal.
    QTest::addRow("do not add up") << false << "0|0|0|0|30000|2200|1|kg|Net|S|C|0|x"
                                   << "The scale's weights do not add up: gross 30000 - tare 2200 is not net 1";
    QTest::addRow("gateway of 19 digits") << true << QStringLiteral("%1|0|%1|0|0|0|0|kg|Net|P|C|0|x").arg(huge)
                                          << "The scale sent a gross weight out of range: 9223372036854775807";
    // Field 11 holds 2000, but a gateway has no tare rule that could use it, so net 500 stands
    // against gross 0 and tare 0 and the reading is refused.
    QTest::addRow("gateway does not add up") << true << "0|0|500|0|0|0|0|kg|Net|P|C|2000|z"
                                             << "The scale's weights do not add up: gross 0 - tare 0 is not net 500";
}

void TestScaleLinks::hostileReadingsRefused()
{
    QFETCH(bool, gateway);
    QFETCH(QString, value);
    QFETCH(QString, message);
    try {
        const ScaleData d = gateway ? ScaleData::fromPlcCgiResponse(valueReply(value))
                                    : ScaleData::fromCgiResponse(valueReply(value));
        // QFAIL records the failure and returns from the test function, so the part that goes
        // through a link below runs only after the parser has refused the value.
        QFAIL(qPrintable(QStringLiteral("taken as gross %1, tare %2, net %3").arg(d.gross).arg(d.tare).arg(d.net)));
    } catch (const ScaleReadingError &e) {
        QCOMPARE(e.message(), message);
    }
    // Through a link, the refusal is a failure of the read with that reason.
    FakeScalePage page;
    page.value = value;
    try {
        // The gateway link gets the peer's port inside its base URL, while the indicator link
        // takes a bare host and finds the port in its settings.
        if (gateway) {
            PlcScaleService link(page.baseUrl(), fastTiming());
            runTask(link.fetchScaleData(1));
        } else {
            ScaleService link(QStringLiteral("127.0.0.1"), fastTiming(-1, page.port()));
            runTask(link.fetchScaleData());
        }
        QFAIL("the link took the reading");
    } catch (const ScaleLinkError &e) {
        QCOMPARE(e.kind(), ScaleLinkError::Kind::BadReading);
        QCOMPARE(e.message(), message);
    }
}

void TestScaleLinks::hexPairs()
{
    // Two upper-case digits a byte, with single blanks between pairs and none at the end.
    QCOMPARE(ScaleService::hex("TARE\r\n"), QStringLiteral("54 41 52 45 0D 0A"));
    QCOMPARE(ScaleService::hex(QByteArray()), QString());
}

void TestScaleLinks::commandBytes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("isContainerId");
    QTest::addColumn<int>("preset"); // -1: none
    QTest::addColumn<QByteArray>("wire");

    QTest::addRow("container id") << "MSCU1234567" << true << -1 << QByteArray("CONTAINERID:MSCU1234567\r\n");
    // A preset of 0 is a real preset and differs from having none: 0 sends "SETTARE:0", while -1
    // leaves the option unset and sends a plain "TARE".
    QTest::addRow("zero") << "TARE" << false << 0 << QByteArray("SETTARE:0\r\n");
    QTest::addRow("preset") << "TARE" << false << 2150 << QByteArray("SETTARE:2150\r\n");
    QTest::addRow("live tare") << "TARE" << false << -1 << QByteArray("TARE\r\n");
    QTest::addRow("print") << "PRINT" << false << -1 << QByteArray("PRINT\r\n");
}

void TestScaleLinks::commandBytes()
{
    QFETCH(QString, command);
    QFETCH(bool, isContainerId);
    QFETCH(int, preset);
    QFETCH(QByteArray, wire);

    FakeCommandPort port;
    port.replyPieces = {"ACK"};
    // dispatchScaleCommand() takes no settings, so the shared ones must point at the peer before
    // the call. They go back to the defaults at the end of the test.
    scaleLinkSettings() = fastTiming(port.port());
    ScaleCommandOptions options;
    // Needed by the two preset rows: without it a preset tare for an indicator is refused, as
    // presetTareOnIndicatorNeedsPermission() shows. The other rows do not depend on it.
    options.allowZmCustomTare = true;
    options.isContainerId = isContainerId;
    if (preset >= 0)
        options.preset = preset;
    const QString reply = runTask(dispatchScaleCommand(indicator(), command, options));
    QCOMPARE(reply, QStringLiteral("ACK"));
    QCOMPARE(port.received(), QList<QByteArray>{wire});
    scaleLinkSettings() = ScaleLinkSettings();
}

void TestScaleLinks::commandReplyWindow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("endsBeforeWindow");

    using M = FakeCommandPort::Mode;
    // The peer sends the pieces 5 ms apart and then closes. Joined they read "  OK 12" plus the
    // line end, and the result is "OK 12": blanks go from the ends of the whole reply, not from
    // each piece, or the one inside would be lost.
    QTest::addRow("split across packets") << int(M::Reply) << QList<QByteArray>{"  OK ", "12", "\r\n"} << true
                                          << "OK 12" << true;
    // The byte 0xFF cannot occur in UTF-8. It becomes the replacement character and the command
    // still succeeds.
    QTest::addRow("broken utf-8 replaced") << int(M::Reply) << QList<QByteArray>{"A\xff"} << true
                                           << QStringLiteral("A\uFFFD") << true;
    QTest::addRow("peer closes at once") << int(M::CloseAtOnce) << QList<QByteArray>{} << true << "" << true;
    QTest::addRow("silent peer: empty after the window") << int(M::Silent) << QList<QByteArray>{} << true << ""
                                                         << false;
    // The reply leaves 600 ms after the line arrived, while the window for this row is 400 ms. The
    // command ends with an empty reply, not with a failure.
    QTest::addRow("late reply is not taken") << int(M::ReplyAfter) << QList<QByteArray>{"LATE"} << true << ""
                                             << false;
    // The peer never answers and the window is 60 seconds here, so the command can end in time
    // only if it does not wait for a reply.
    QTest::addRow("without waiting") << int(M::Silent) << QList<QByteArray>{} << false << "" << true;
}

void TestScaleLinks::commandReplyWindow()
{
    QFETCH(int, mode);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, wait);
    QFETCH(QString, reply);
    QFETCH(bool, endsBeforeWindow);

    FakeCommandPort port;
    port.mode = FakeCommandPort::Mode(mode);
    port.replyPieces = pieces;
    port.replyDelayMs = 600; // well past the short window
    // Called ahead of the window setting below, because fastTiming() itself sets that window to
    // 150 ms.
    const ScaleLinkSettings links = fastTiming(port.port());
    // A command that its reply (or the peer's close) ends gets a window far
    // longer than runTask waits, so ending at all shows it ended before the
    // window; the others get a short window, which ends them.
    Timings::forTests().scaleReplyWindowMs = endsBeforeWindow ? 60000 : 400;
    ScaleService link(QStringLiteral("127.0.0.1"), links);

    const CommandOutcome out = runCommand(link, QStringLiteral("PRINT"), wait);
    // Checked first because the next line dereferences reply, which is unset after a failure.
    QVERIFY(!out.failure);
    QCOMPARE(*out.reply, reply);
    // A peer in CloseAtOnce mode hangs up without reading, so it has no bytes to compare.
    if (FakeCommandPort::Mode(mode) != FakeCommandPort::Mode::CloseAtOnce)
        QCOMPARE(port.received().value(0), QByteArray("PRINT\r\n"));
    // Every way of finishing closes the link's end.
    QCOMPARE(ScaleService::openCommandConnections(), 0);
    // The link's own count is already 0 at this point, but the peer learns of the close only once
    // the event loop runs, hence the retrying check.
    QTRY_COMPARE(port.openConnections(), 0);
}

void TestScaleLinks::refusedCommandPort()
{
    FakeCommandPort port;
    // The number has to be read before refuse(), since a closed QTcpServer reports port 0.
    const quint16 number = port.port();
    port.refuse();
    ScaleService link(QStringLiteral("127.0.0.1"), fastTiming(number));
    const CommandOutcome out = runCommand(link, QStringLiteral("TARE"));
    QCOMPARE(out.failure, ScaleLinkError::Kind::Connection);
    QCOMPARE(ScaleService::openCommandConnections(), 0);
}

void TestScaleLinks::connectTimeout()
{
    UnansweredPort port;
    const ScaleLinkSettings links = fastTiming(port.port());
    // Set after fastTiming(), which would otherwise put the limit back to 300 ms.
    Timings::forTests().scaleCommandConnectTimeoutMs = 200;
    ScaleService link(QStringLiteral("127.0.0.1"), links);
    const CommandOutcome out = runCommand(link, QStringLiteral("TARE"));
    QCOMPARE(out.failure, ScaleLinkError::Kind::ConnectionTimeout);
    QCOMPARE(ScaleService::openCommandConnections(), 0);
    // The device's limit is five seconds.
    QCOMPARE(Timings().scaleCommandConnectTimeoutMs, 5000);
}

// An indicator that answers a command with bytes without end: the reply is
// cut at its cap, the command fails, the connection is closed, and the trace
// stays short.
void TestScaleLinks::floodedCommandReplyIsCapped()
{
    // In this mode the peer sends a first block of 64 KiB once the command line has arrived and
    // adds another whenever less than a block is left to write. The connection therefore does not
    // end from the peer's side.
    FakeCommandPort port;
    port.mode = FakeCommandPort::Mode::Flood;
    const ScaleLinkSettings links = fastTiming(port.port());
    Timings::forTests().scaleReplyWindowMs = 10000; // only the cap can end it in time
    ScaleService link(QStringLiteral("127.0.0.1"), links);

    // A Qt message handler is a plain function pointer, so the lambda cannot capture, and the
    // count has to be static. It is zeroed separately because a static's initializer runs only
    // once in the process.
    static qint64 traced = 0;
    traced = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context,
                                                                const QString &message) {
        if (QByteArray(context.category) == "yard.scale")
            traced += message.size();
    });
    const CommandOutcome out = runCommand(link, QStringLiteral("PRINT"));
    // Put back before the checks below: a failing QCOMPARE returns from the function and would
    // leave this handler swallowing the messages of later tests.
    qInstallMessageHandler(previous);

    QCOMPARE(out.failure, ScaleLinkError::Kind::ReplyTooLarge);
    QCOMPARE(ScaleService::openCommandConnections(), 0);
    QTRY_COMPARE(port.openConnections(), 0);
    // The peer's first block alone is 65536 bytes, four times this limit, so a trace that echoed
    // everything the peer sent would exceed it.
    QVERIFY2(traced < 16 * 1024, qPrintable(QStringLiteral("%1 characters traced").arg(traced)));
}

void TestScaleLinks::invalidCommandOpensNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addRow("non-ascii") << QStringLiteral("CONTAINERID:ÄBC1234");
    // The port works line by line, so a line feed inside the text could pass for the end of one
    // command and the start of another.
    QTest::addRow("line feed") << QStringLiteral("TARE\nPRINT");
    // A line end is refused even at the very end of the text; the link adds its own "\r\n", as
    // commandBytes() shows.
    QTest::addRow("carriage return") << QStringLiteral("TARE\r");
}

void TestScaleLinks::invalidCommandOpensNothing()
{
    QFETCH(QString, command);
    FakeCommandPort port;
    ScaleService link(QStringLiteral("127.0.0.1"), fastTiming(port.port()));
    const CommandOutcome out = runCommand(link, command);
    QCOMPARE(out.failure, ScaleLinkError::Kind::InvalidCommand);
    // Lets the listener accept a connection that may have been opened. Without this turn of the
    // event loop the count could be 0 merely because the peer had not looked yet.
    QCoreApplication::processEvents();
    QCOMPARE(port.connections(), 0);
}

void TestScaleLinks::presetTareOnIndicatorNeedsPermission()
{
    FakeCommandPort port;
    scaleLinkSettings() = fastTiming(port.port());
    ScaleCommandOptions options;
    // The permission is left at its default, which does not allow a preset. The command must fail
    // before a connection is made, so the peer's count is checked as well as the error.
    options.preset = 2150;
    try {
        runTask(dispatchScaleCommand(indicator(), QStringLiteral("TARE"), options));
        QFAIL("a preset tare went to an indicator");
    } catch (const ScaleLinkError &e) {
        QCOMPARE(e.kind(), ScaleLinkError::Kind::Unsupported);
        QCOMPARE(e.message(), QStringLiteral("ZM405 custom TARE not enabled for this code path"));
    }
    QCoreApplication::processEvents();
    QCOMPARE(port.connections(), 0);
    scaleLinkSettings() = ScaleLinkSettings();
}

void TestScaleLinks::statusPage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("net");       // -1: the call fails
    QTest::addColumn<QString>("failure");  // the ScaleLinkError's text, or "" for the client's own failure

    using M = FakeScalePage::Mode;
    QTest::addRow("reading") << int(M::Reply) << 200 << QByteArray() << qint64(27800) << "";
    // The body is a JSON text whose content is itself a JSON object. The link unwraps it and reads
    // gross 10, tare 2, net 8.
    QTest::addRow("json inside a text") << int(M::Body) << 200
                                        << QByteArray(R"("{\"value\":\"0|0|0|0|10|2|8|kg|Net|S|C|0|x\"}")")
                                        << qint64(8) << "";
    // A well-formed reply with too few fields counts as a successful read of the empty reading, so
    // net is 0 and nothing is thrown.
    QTest::addRow("too few fields") << int(M::Body) << 200 << QByteArray(R"({"value":"1|2"})") << qint64(0) << "";
    QTest::addRow("garbage") << int(M::Body) << 200 << QByteArray("<html>busy</html>") << qint64(-1)
                             << "The scale's reply is not a JSON object";
    // The peer's Status mode does supply a body with a value, but a status other than 200 fails
    // the read whatever the body holds.
    QTest::addRow("2xx other than 200") << int(M::Status) << 204 << QByteArray() << qint64(-1)
                                        << "Failed to fetch scale data: 204";
    // This one surfaces as a ServiceError from the HTTP client, not as a ScaleLinkError, which is
    // why its failure text is empty.
    QTest::addRow("server error") << int(M::Status) << 500 << QByteArray() << qint64(-1) << "";
}

void TestScaleLinks::statusPage()
{
    QFETCH(int, mode);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(qint64, net);
    QFETCH(QString, failure);

    FakeScalePage page;
    page.mode = FakeScalePage::Mode(mode);
    page.status = status;
    page.body = body;
    ScaleService link(QStringLiteral("127.0.0.1"), fastTiming(-1, page.port()));
    try {
        const ScaleData data = runTask(link.fetchScaleData());
        // Rows that must fail carry net -1. An accepted reading cannot have a negative net, so a
        // call that wrongly succeeds is caught by this comparison.
        QCOMPARE(data.net, net);
    } catch (const ScaleLinkError &e) {
        QCOMPARE(net, -1);
        QCOMPARE(e.message(), failure);
    } catch (const ServiceError &) {
        QCOMPARE(net, -1);
        QVERIFY(failure.isEmpty());
    }
    // Exactly one request also in the failing rows: a failed read is not retried by the link.
    QCOMPARE(page.requests().size(), 1);
    QCOMPARE(page.requests()[0].method, QByteArray("GET"));
    QCOMPARE(page.requests()[0].path, QStringLiteral("/get_var.cgi"));
    QCOMPARE(page.requests()[0].query.toString(), QStringLiteral("index=99"));
}

void TestScaleLinks::statusPageNeverAnswers()
{
    FakeScalePage page;
    page.mode = FakeScalePage::Mode::Never;
    ScaleService link(QStringLiteral("127.0.0.1"), fastTiming(-1, page.port()));
    // Stays unset if the read succeeds, so a read that wrongly returned data fails the comparison
    // with Timeout.
    std::optional<ServiceError::Kind> failed;
    try {
        runTask(link.fetchScaleData());
    } catch (const ServiceError &e) {
        failed = e.kind();
    }
    QCOMPARE(failed, std::optional<ServiceError::Kind>(ServiceError::Kind::Timeout));
    QCOMPARE(page.requests().size(), 1);
    // The count must come back to 0 after a timeout too, or the link would report a read that has
    // long ended.
    QCOMPARE(ScaleService::readsInFlight(), 0);
}

// A read that times out releases everything the network layer took for it:
// hundreds of them leave the process's memory where it was.
void TestScaleLinks::timedOutReadsLeaveNothingBehind()
{
#if !defined(Q_OS_LINUX)
    QSKIP("reads the resident memory from /proc");
#elif defined(__SANITIZE_ADDRESS__) || YARD_HAS_ASAN
    QSKIP("the address sanitizer keeps freed memory in quarantine");
#else
    // The second field of statm is the resident size in pages, taken here as 4 KiB each, so the
    // result is in KiB. It gives -1 if the file cannot be opened.
    auto resident = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return qint64(-1);
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.value(1).toLongLong() * 4;
    };
    FakeScalePage page;
    page.mode = FakeScalePage::Mode::Never;
    const ScaleLinkSettings links = fastTiming(-1, page.port());
    // At 5 ms the 450 reads below spend about 2 seconds in timeouts; at the 300 ms set by
    // fastTiming() it would be more than two minutes.
    Timings::forTests().scaleHttpTimeoutMs = 5;
    auto readMany = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ScaleService link(QStringLiteral("127.0.0.1"), links);
            QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(link.fetchScaleData()));
            QCoreApplication::processEvents();
            // Objects given to deleteLater() are not reliably freed by processEvents() when no
            // event loop is running around it. Sending the deferred deletes by hand keeps finished
            // objects from piling up and being counted as growth.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    // Memory that is allocated once and then kept is taken up during these first reads, so that it
    // falls before the baseline.
    readMany(50); // caches of the network layer
    const qint64 before = resident();
    readMany(400);
    // At 5.8 KiB a read, 400 unreleased reads would add about 2320 KiB, more than twice the 1024
    // KiB allowed, which leaves room for ordinary noise.
    const qint64 grownKiB = resident() - before;
    // Some 5.8 KiB a read when the transfer is not released.
    QVERIFY2(grownKiB < 1024, qPrintable(QStringLiteral("%1 KiB").arg(grownKiB)));
#endif
}

// A status page that sends its headers and then a byte now and then never
// trips the inactivity limit; the read still ends at its deadline, for an
// indicator and for a gateway.
void TestScaleLinks::tricklingReadEndsAtItsDeadline_data()
{
    QTest::addColumn<bool>("gateway");
    QTest::addRow("indicator") << false;
    QTest::addRow("gateway") << true;
}

void TestScaleLinks::tricklingReadEndsAtItsDeadline()
{
    QFETCH(bool, gateway);
    HostileScalePage page;
    page.mode = HostileScalePage::Mode::Trickle;
    const ScaleLinkSettings links = fastTiming(-1, page.port());
    Timings::forTests().scaleHttpTimeoutMs = 300; // inactivity: every trickled byte restarts it
    // The page sends a byte every 20 ms, so the 300 ms limit keeps restarting and only this total
    // limit can end the read.
    Timings::forTests().scaleHttpDeadlineMs = 600;
    try {
        if (gateway) {
            PlcScaleService link(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(page.port())), links);
            runTask(link.fetchScaleData(1), 5000);
        } else {
            ScaleService link(QStringLiteral("127.0.0.1"), links);
            runTask(link.fetchScaleData(), 5000);
        }
        QFAIL("a trickling reply was taken");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Kind::Timeout);
    }
    // One request only: running into the deadline does not make the link ask again.
    QCOMPARE(page.requests(), 1);
    QCOMPARE(ScaleService::readsInFlight(), 0);
}

void TestScaleLinks::gatewayReading()
{
    FakeScalePage gateway;
    // The peer's default value is in the indicator's field order. Read as a gateway's it would
    // give three zero weights, so the test supplies one that starts with the weights.
    gateway.value = QStringLiteral("30000|2200|27800|0|0|0|0|kg|Net|P|C|0|x");
    PlcScaleService link(gateway.baseUrl(), fastTiming());
    const ScaleData data = runTask(link.fetchScaleData(2));
    QCOMPARE(data.net, 27800);
    QCOMPARE(gateway.requests()[0].path, QStringLiteral("/get_var.cgi"));
    QCOMPARE(gateway.requests()[0].query.toString(), QStringLiteral("index=99&scale=2"));
}

void TestScaleLinks::gatewayCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("isContainerId");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QByteArray>("body");

    // A gateway gets the bare container number, without the "CONTAINERID:" that an indicator's
    // command line carries.
    QTest::addRow("container id") << "MSCU1234567" << true << -1
                                  << QByteArray(R"({"scale":2,"command":"MSCU1234567"})");
    QTest::addRow("live tare") << "TARE" << false << -1 << QByteArray(R"({"scale":2,"command":"TARE"})");
    // The same preset that an indicator gets as "SETTARE:2150" goes out here as "TARE_PRESET
    // 2150", and no allowZmCustomTare is needed for it.
    QTest::addRow("preset tare") << "TARE" << false << 2150 << QByteArray(R"({"scale":2,"command":"TARE_PRESET 2150"})");
    QTest::addRow("zero") << "ZERO" << false << -1 << QByteArray(R"({"scale":2,"command":"ZERO"})");
    QTest::addRow("print") << "PRINT" << false << -1 << QByteArray(R"({"scale":2,"command":"PRINT"})");
}

void TestScaleLinks::gatewayCommand()
{
    QFETCH(QString, command);
    QFETCH(bool, isContainerId);
    QFETCH(int, preset);
    QFETCH(QByteArray, body);

    FakeScalePage gateway;
    ScaleCommandOptions options;
    options.isContainerId = isContainerId;
    if (preset >= 0)
        options.preset = preset;
    QUrl base = gateway.baseUrl();
    // The entry's URL points at "/get_var.cgi" with a query, yet the command must arrive at
    // "/command" on the same host and port, as the path check below confirms.
    const QString reply = runTask(dispatchScaleCommand(plcEntry(base, 2), command, options));
    QCOMPARE(reply, QStringLiteral(R"({"ok":true})"));
    QCOMPARE(gateway.requests().size(), 1);
    const ServedRequest &sent = gateway.requests()[0];
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, QStringLiteral("/command"));
    QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
    // Compared byte for byte, so the order of the keys and the absence of blanks count too.
    QCOMPARE(sent.body, body);
}

void TestScaleLinks::gatewayCommandEmptyBody()
{
    FakeScalePage gateway;
    // An indicator's empty reply is a success, but a gateway always owes a body, so an empty one
    // must end in BadReply.
    gateway.commandReply = QByteArray();
    PlcScaleService link(gateway.baseUrl(), fastTiming());
    try {
        runTask(link.sendCommand(QStringLiteral("PRINT"), 1));
        QFAIL("an empty reply passed");
    } catch (const ScaleLinkError &e) {
        QCOMPARE(e.kind(), ScaleLinkError::Kind::BadReply);
    }
}

// A scale number past what an int holds goes to the gateway whole, never cut
// to another scale's (4294967298 is not scale 2).
void TestScaleLinks::gatewayScaleNumberKeptWhole()
{
    FakeScalePage gateway;
    gateway.value = QStringLiteral("30000|2200|27800|0|0|0|0|kg|Net|P|C|0|x");
    // This is 2^32 + 2, so keeping just the low 32 bits would leave 2. Both paths are checked: the
    // read's query and the command's JSON body.
    const qint64 number = 4294967298;
    const ScaleEntry entry = plcEntry(gateway.baseUrl(), number);
    QCOMPARE(runTask(readScale(entry)).net, 27800);
    runTask(dispatchScaleCommand(entry, QStringLiteral("PRINT"), {}));
    QCOMPARE(gateway.requests().size(), 2);
    QCOMPARE(gateway.requests()[0].query.toString(), QStringLiteral("index=99&scale=4294967298"));
    QCOMPARE(gateway.requests()[1].body, QByteArray(R"({"scale":4294967298,"command":"PRINT"})"));
}

// The rows mark the limits of 4 and 15 characters from both sides, then the characters and words
// that are refused even at an allowed length.
void TestScaleLinks::containerNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::addRow("container") << "MSCU1234567" << true;
    QTest::addRow("four") << "AB12" << true;
    QTest::addRow("fifteen") << "ABCDEFGHIJ12345" << true;
    QTest::addRow("three") << "AB1" << false;
    QTest::addRow("sixteen") << "ABCDEFGHIJ123456" << false;
    QTest::addRow("blank inside") << "MSCU 1234567" << false;
    // With a colon the text would look like one of the indicator's own commands, which have the
    // form NAME:value.
    QTest::addRow("colon") << "TARE:1" << false;
    // Command words are refused in any letter case, as this row and the next show; otherwise a
    // number typed as "print" could be taken for a command.
    QTest::addRow("keyword") << "print" << false;
    QTest::addRow("keyword mixed case") << "SetTare" << false;
    QTest::addRow("containerid") << "CONTAINERID" << false;
    // The letter is a letter in Unicode but not in ASCII, so a check based on QChar::isLetter()
    // alone would let it pass.
    QTest::addRow("non-ascii letter") << "MSCÜ123456" << false;
    QTest::addRow("empty") << "" << false;
}

void TestScaleLinks::containerNumbers()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(isValidContainerNumber(number), valid);
}

void TestScaleLinks::misconfiguredEntryIsNeverContacted()
{
    // The host is fine and only the scheme is wrong, which is enough to count as misconfigured. An
    // entry with an empty URL does not count as such, as the last check shows.
    ScaleEntry entry = indicator(QStringLiteral("ftp://127.0.0.1/"));
    QVERIFY(entry.isMisconfigured());
    try {
        runTask(readScale(entry));
        QFAIL("a misconfigured scale was read");
    } catch (const ScaleLinkError &e) {
        QCOMPARE(e.kind(), ScaleLinkError::Kind::Misconfigured);
    }
    QVERIFY(!indicator(QStringLiteral("https://scale.local")).isMisconfigured());
    QVERIFY(!indicator(QString()).isMisconfigured());
}

void TestScaleLinks::controllerSettings_data()
{
    QTest::addColumn<QString>("storedIp");     // "" : absent
    QTest::addColumn<qint64>("storedCommand"); // 0 : absent
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("commandPort");
    QTest::addColumn<int>("streamPort");

    QTest::addRow("empty store") << "" << qint64(0) << "10.0.0.50" << 4002 << 4001;
    // No stream port is stored in either row, so it keeps its default of 4001 while the address
    // and the command port come from the store.
    QTest::addRow("stored") << "10.1.2.3" << qint64(5000) << "10.1.2.3" << 5000 << 4001;
}

void TestScaleLinks::controllerSettings()
{
    QFETCH(QString, storedIp);
    QFETCH(qint64, storedCommand);
    QFETCH(QString, ip);
    QFETCH(int, commandPort);
    QFETCH(int, streamPort);

    // The variable must be set before reload() for the settings to pick it up, and both must come
    // before onInit() reads the default address.
    qputenv("YARD_SCALE_DEFAULT_ADDRESS", "10.0.0.50");
    Settings::reload();
    // Both keys are cleared first so that a value stored by an earlier row cannot stand in for the
    // default.
    runTask(LocalStorage::remove(LocalStorage::kScaleIp));
    runTask(LocalStorage::remove(LocalStorage::kScaleCommandPort));
    if (!storedIp.isEmpty())
        runTask(LocalStorage::setText(LocalStorage::kScaleIp, storedIp));
    if (storedCommand)
        runTask(LocalStorage::setInteger(LocalStorage::kScaleCommandPort, storedCommand));

    ScaleController controller;
    controller.onInit();
    QCOMPARE(controller.scaleIp.value(), ip);
    QCOMPARE(controller.commandPort.value(), commandPort);
    QCOMPARE(controller.streamPort.value(), streamPort);
    QVERIFY(!controller.autoRefresh.value());
    QVERIFY(controller.service());
    QCOMPARE(controller.service()->host(), ip);
    // The stored port is the controller's alone: the links keep the device's.
    QCOMPARE(ScaleLinkSettings().effectiveCommandPort(), 4002);
    controller.onClose();
    QVERIFY(!controller.service());
    // Unset first, then reloaded; the other way round the settings would keep the test's address
    // for the tests that follow.
    qunsetenv("YARD_SCALE_DEFAULT_ADDRESS");
    Settings::reload();
}

void TestScaleLinks::pollerSilentScaleGoesOffline()
{
    FakeScalePage page;
    page.mode = FakeScalePage::Mode::Never;
    scaleLinkSettings() = fastTiming(-1, page.port());
    // With a tick every 40 ms, about six ticks fall into one 250 ms read. The check for at least
    // two skipped ticks therefore has room on a slow machine.
    Timings::forTests().scaleHttpTimeoutMs = 250;
    ScalePoller poller(40);
    std::vector<ScaleEntry> entries{indicator(), indicator()};
    entries[0].reading = reading(1, 0, 1);
    poller.setEntries(entries);
    int maxPending = 0; // reads of the link under way, sampled
    QTimer watch;
    // Each read lasts about 250 ms and the sample is taken every 5 ms, so two overlapping reads
    // would hardly go unnoticed.
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] { maxPending = std::max(maxPending, ScaleService::readsInFlight()); });
    watch.start(5);

    qsizetype requestsAtFirstOutcome = -1;
    QVERIFY(poller.select(0));
    QCOMPARE(poller.readsInFlight(), 1);
    // The reading given here has no age: the selection marked it stale at
    // once. The first outcome of a read comes after.
    QCOMPARE(*poller.entries()[0].status, QStringLiteral("Offline"));
    // Connected only after select(), so the change to "Offline" made by the selection itself is
    // not mistaken for the outcome of a read.
    QObject::connect(&poller, &ScalePoller::entryChanged, &poller, [&] {
        if (requestsAtFirstOutcome < 0)
            requestsAtFirstOutcome = page.requests().size();
    });
    QTRY_VERIFY_WITH_TIMEOUT(requestsAtFirstOutcome >= 0, 2000);
    QCOMPARE(*poller.entries()[0].status, QStringLiteral("Offline"));
    // The last reading stays; ticks met the running read and were skipped.
    QCOMPARE(poller.entries()[0].reading->net, 1);
    // Counted inside the handler, at the moment of the first outcome, because the next tick may
    // send another request before this line runs.
    QCOMPARE(requestsAtFirstOutcome, 1);
    QVERIFY(poller.skippedTicks() >= 2);
    // A failed read does not end the polling: a later tick asks again, still with one read at a
    // time.
    QTRY_VERIFY(page.requests().size() >= 2);
    QCOMPARE(maxPending, 1);
    QVERIFY(poller.readsInFlight() <= 1);
    poller.stop();
    scaleLinkSettings() = ScaleLinkSettings();
}

void TestScaleLinks::pollerStopEndsTraffic()
{
    FakeScalePage page;
    scaleLinkSettings() = fastTiming(-1, page.port());
    ScalePoller poller(20);
    poller.setEntries({indicator()});
    int changes = 0;
    QObject::connect(&poller, &ScalePoller::entryChanged, &poller, [&] { ++changes; });
    QVERIFY(poller.select(0));
    QVERIFY(!poller.select(0)); // the selected tile again changes nothing
    QTRY_VERIFY(changes >= 2);
    QCOMPARE(poller.entries()[0].reading->net, 27800);
    poller.stop();
    // A read under way may not have reached the page yet, so it is added to the requests already
    // seen. The sum is the most the page may count once polling has stopped.
    const qsizetype sent = page.requests().size() + poller.readsInFlight();
    const int seen = changes;
    // A read under way ends unseen; no tick starts another.
    QTest::qWait(150);
    QVERIFY(page.requests().size() <= sent);
    QCOMPARE(changes, seen);
    QCOMPARE(poller.readsInFlight(), 0);
    scaleLinkSettings() = ScaleLinkSettings();
}

// A scale whose reply trickles keeps no reading live: once the last reading
// is older than the window the entry is "Offline", and it is never live
// again until a new reading arrives.
void TestScaleLinks::pollerStaleReadingGoesOffline()
{
    HostileScalePage page;
    scaleLinkSettings() = fastTiming(-1, page.port());
    Timings::forTests().scaleHttpTimeoutMs = 300;
    Timings::forTests().scaleHttpDeadlineMs = 400;
    ScalePoller poller(40);
    // The window spans about ten ticks of 40 ms, so while the page answers promptly each new
    // reading arrives well before the last one grows too old.
    poller.setWindowMs(400);
    poller.setEntries({indicator()});
    QVERIFY(poller.select(0));
    QTRY_VERIFY(poller.isLive(0));
    QCOMPARE(poller.entries()[0].reading->net, 27800);

    // The page looks at its mode when a request has come in complete, so the switch takes effect
    // with the next answer and needs no new peer.
    page.mode = HostileScalePage::Mode::Trickle;
    QTRY_VERIFY_WITH_TIMEOUT(poller.entries()[0].status.has_value(), 5000);
    QVERIFY(!poller.isLive(0));
    QVERIFY(poller.entries()[0].reading); // still there to see, never to use
    QTRY_VERIFY_WITH_TIMEOUT(page.requests() >= 3, 5000); // reads go on, each ending at its deadline
    QVERIFY(!poller.isLive(0));
    QVERIFY(poller.readsInFlight() <= 1);

    // A good reading makes it live again.
    page.mode = HostileScalePage::Mode::Reply;
    // A trickling read may still be running when the page turns good again. It has to reach its
    // 400 ms deadline first, and only a read started after that can bring the new reading.
    QTRY_VERIFY_WITH_TIMEOUT(poller.isLive(0), 5000);
    QVERIFY(!poller.entries()[0].status);
    poller.stop();
    scaleLinkSettings() = ScaleLinkSettings();
}

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestScaleLinks)
#include "tst_scale_links.moc"
