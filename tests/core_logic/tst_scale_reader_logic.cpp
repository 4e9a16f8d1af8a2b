// The scale reader's own logic without its dialog, against loopback scales
// and the fake back end: the scale list, the weighing sequence and the bytes
// each step sends, the tare choice, the scaled-tare save and the weight
// taken for the ticket, and what the operator is told.

#include "core_fixture.h"
#include "location_support.h"
#include "task_runner.h"

#include "../scale/fake_scale.h"

#include "config/settings.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/scale/scale_reader.h"
#include "services/scale/scale_poller.h"
#include "services/scale/scale_service.h"
#include "utils/timings.h"

#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The tests drive a ScaleReader against a fake back end, a fake scale page that serves readings
// and a fake command port that records bytes. init starts these and points the settings, link
// ports and timings at them, which has to happen before a reader is built. openReader then loads
// the scale list, selectFirst waits for a reading, and sendIdAndTare takes the sequence from step
// 0 to step 2. The checks look at the reader's step and held tare, the bytes or bodies received,
// and the notices. cleanup waits for open reads before it takes the fakes away.
const QString kListPath = QStringLiteral("/files/$web/scale_ip/scale_ip.json");
const QString kTarePath = QStringLiteral("/Scale/SetScaledTare");

// The urls argument is pasted in as raw JSON, so the caller supplies the brackets and can also
// pass something malformed on purpose.
QByteArray listOf(const QString &yardKey, const QByteArray &urls)
{
    return "{\"" + yardKey.toUtf8() + "\":{\"urls\":" + urls + "}}";
}

// The extra text is raw JSON placed before the closing brace and has to bring its own leading
// comma. The url names no port: the fake page is reached through the httpPort that init puts into
// the link settings.
QByteArray indicatorJson(const QString &name, int shortcode, const QString &extra = QString())
{
    return QString::fromLatin1("{\"name\":\"%1\",\"shortcode\":%2,\"color\":\"green\",\"url\":\"http://127.0.0.1/\"%3}")
        .arg(name)
        .arg(shortcode)
        .arg(extra)
        .toUtf8();
}

// One scale named North, marked as a tipper, for the tests that send, check and save a tare.
QByteArray tipper()
{
    return listOf(QStringLiteral("EASTPIER"),
                  "[" + indicatorJson(QStringLiteral("North"), 1, R"(,"scaleType":"tipper")") + "]");
}

} // namespace

// The fakes and the fixture are rebuilt for each data row, while the link settings and timings are
// process-wide and are put back in cleanup. The bool helpers are nodiscard because a false one
// means the set-up failed and later checks would prove nothing.
class TestScaleReaderLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void scaleList_data();
    void scaleList();
    void sequenceOnIndicator();
    void tareChoiceSends_data();
    void tareChoiceSends();
    void heldTareChecks_data();
    void heldTareChecks();
    void scaledTareSave_data();
    void scaledTareSave();
    void weightForTheTicket_data();
    void weightForTheTicket();
    void sameReadingRedrawsNothing();
    void closedReaderSendsNothing();

private:
    // A reader with the list `file` read; null when the list did not load.
    std::unique_ptr<ScaleReader> openReader(ScaleReaderParams params, const QByteArray &file);
    // Selects the first scale and waits for a reading.
    [[nodiscard]] static bool selectFirst(ScaleReader &reader);
    // Sends the id and the tare `choice`, waiting for each.
    [[nodiscard]] static bool sendIdAndTare(ScaleReader &reader, const QString &choice);

    std::unique_ptr<CoreFixture> m_core;
    // Serves the readings that the reader polls over HTTP; commands to an indicator go to m_port
    // instead.
    std::unique_ptr<FakeScalePage> m_page;
    // Optional, so that the override can begin in init and end in cleanup instead of lasting as
    // long as the test object.
    std::optional<TimingsOverride> m_timings;
    std::unique_ptr<FakeCommandPort> m_port;
};

void TestScaleReaderLogic::initTestCase()
{
    installQuietGeolocation();
}

void TestScaleReaderLogic::init()
{
    m_core = std::make_unique<CoreFixture>();
    // The back end's address belongs to this fixture, so the settings must be read again after the
    // variable changes. The /files prefix is the start of kListPath, under which the list request
    // is then recorded.
    qputenv("YARD_FILE_STORE_URL", m_core->backend().url(QStringLiteral("/files")).toString().toUtf8());
    Settings::reload();
    if (!Registry::instance().has<LocationController>())
        Registry::instance().put(std::make_unique<LocationController>());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    // Both fakes must be up before their port numbers can be copied into the link settings below.
    m_page = std::make_unique<FakeScalePage>();
    m_port = std::make_unique<FakeCommandPort>();
    m_port->replyPieces = {"OK"};
    // Starts from the default settings and replaces the two ports; cleanup assigns the defaults
    // back.
    ScaleLinkSettings links;
    links.httpPort = m_page->port();
    links.commandPort = m_port->port();
    scaleLinkSettings() = links;
    // The override has to exist before its values can be set. sameReadingRedrawsNothing changes
    // two of them again while it runs.
    m_timings.emplace();
    (*m_timings)->scaleHttpTimeoutMs = 2000;
    (*m_timings)->scaleCommandConnectTimeoutMs = 2000;
    (*m_timings)->scaleReplyWindowMs = 100;
    (*m_timings)->scalePollIntervalMs = 200;
    // A default answer for the tests that save nothing, so that a save sent by mistake would
    // succeed and be counted. scaledTareSave scripts its own reply over it.
    m_core->backend().on("POST", kTarePath, CannedReply::json(200, R"({"success":true})"));
}

void TestScaleReaderLogic::cleanup()
{
    // A read still under way uses the page, the ports and the timings, so it must finish before
    // any of them goes.
    QTRY_COMPARE(ScaleService::readsInFlight(), 0);
    m_page.reset();
    m_port.reset();
    scaleLinkSettings() = ScaleLinkSettings();
    m_timings.reset();
    m_core.reset();
}

// Scripts the list with status 200 and returns the reader only if it loaded without an error. An
// empty list is no error and still gives a reader. Callers must check for null before they use it.
std::unique_ptr<ScaleReader> TestScaleReaderLogic::openReader(ScaleReaderParams params, const QByteArray &file)
{
    m_core->backend().on("GET", kListPath, CannedReply::json(200, file));
    auto reader = std::make_unique<ScaleReader>(std::move(params));
    runTask(reader->loadConfig());
    if (reader->isLoading() || reader->error())
        return nullptr;
    return reader;
}

// Selecting only starts the polling; a live tare needs a weight to hold, so this waits until one
// has arrived. It returns false if none comes within the wait's time limit. The list must hold at
// least one scale.
bool TestScaleReaderLogic::selectFirst(ScaleReader &reader)
{
    reader.selectScale(0);
    return QTest::qWaitFor([&reader] { return reader.selected() && reader.selected()->reading; });
}

// The tare is accepted only after the id, so the step is checked in between: 1 once the id has
// gone, 2 once the tare has. An unaccepted choice leaves the step at 1 and gives false.
bool TestScaleReaderLogic::sendIdAndTare(ScaleReader &reader, const QString &choice)
{
    runTask(reader.sendId());
    if (reader.step() != 1)
        return false;
    runTask(reader.sendTareChoice(choice, reader.tareOffers()));
    return reader.step() == 2;
}

void TestScaleReaderLogic::scaleList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("names"); // "name/kind/url"
    QTest::addColumn<QString>("error");     // what the reader says instead, or ""

    const QByteArray plc = R"({"type":"plc","url":"http://10.0.0.9:8080  ","scales":[{"scaleNumber":1},)"
                           R"({"scaleNumber":2,"name":"East","scaleType":"Tipper"},)"
                           R"({"type":"zm405","name":"Own","url":"http://10.0.0.7/"}]})";
    // The key in the file is eastPier while EASTPIER is selected: yards are matched without regard
    // to case.
    QTest::addRow("yard key in another case")
        << listOf(QStringLiteral("eastPier"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]") << 200
        << QStringList{"North/zm405/http://127.0.0.1/"} << "";
    // The indicator before the gateway stays first and the gateway's three scales follow in their
    // own order. The order matters because scales are selected by index.
    QTest::addRow("gateway expanded in place")
        << listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("A"), 1) + "," + plc + "]") << 200
        << QStringList{"A/zm405/http://127.0.0.1/",
                       "Scale 1/plc/http://10.0.0.9:8080/get_var.cgi?index=99&scale=1",
                       "East/plc/http://10.0.0.9:8080/get_var.cgi?index=99&scale=2", "Own/zm405/http://10.0.0.7/"}
        << "";
    // A yard missing from the file is an error that names the selected yard, whereas a yard with
    // an empty list, in the next row, is a valid answer without an error.
    QTest::addRow("no key for the yard") << listOf(QStringLiteral("BAYSIDE"), "[]") << 200 << QStringList{}
                                         << "No scales for: EASTPIER";
    QTest::addRow("empty list") << listOf(QStringLiteral("EASTPIER"), "[]") << 200 << QStringList{} << "";
    // The shortcode must be a whole JSON number. Text "1" or 1.5 fails the load with the general
    // message instead of being converted.
    QTest::addRow("shortcode as text")
        << listOf(QStringLiteral("EASTPIER"), R"([{"name":"A","shortcode":"1","url":"http://127.0.0.1/"}])") << 200
        << QStringList{} << "Could not reach scale configuration";
    QTest::addRow("shortcode as fraction")
        << listOf(QStringLiteral("EASTPIER"), R"([{"name":"A","shortcode":1.5,"url":"http://127.0.0.1/"}])") << 200
        << QStringList{} << "Could not reach scale configuration";
    QTest::addRow("no urls") << QByteArray(R"({"EASTPIER":{}})") << 200 << QStringList{}
                             << "Could not reach scale configuration";
    QTest::addRow("malformed") << QByteArray("{oops") << 200 << QStringList{} << "Could not reach scale configuration";
    // 203 counts as success in HTTP, but only 200 is accepted here, and the message carries the
    // status. The 404 below gets the general message instead.
    QTest::addRow("2xx other than 200") << QByteArray("{}") << 203 << QStringList{} << "Failed to load config (203)";
    QTest::addRow("not found") << QByteArray("{}") << 404 << QStringList{} << "Could not reach scale configuration";
}

void TestScaleReaderLogic::scaleList()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QStringList, names);
    QFETCH(QString, error);

    m_core->backend().on("GET", kListPath, CannedReply::json(status, file));
    // Built directly, because openReader always answers 200 and returns null for the very errors
    // these rows expect.
    ScaleReader reader({});
    QSignalSpy changed(&reader, &ScaleReader::changed);
    // A new reader counts as loading before loadConfig is called, so an empty list is not yet
    // taken for the answer.
    QVERIFY(reader.isLoading());
    runTask(reader.loadConfig());
    QVERIFY(!reader.isLoading());
    QVERIFY(changed.size() >= 1);
    QStringList got;
    for (const ScaleEntry &e : reader.scales())
        got << e.name + QLatin1Char('/') + e.kindName() + QLatin1Char('/') + e.url;
    QCOMPARE(got, names);
    QCOMPARE(reader.error().value_or(QString()), error);
    // One request even in the failing rows: the load is not repeated by itself.
    QCOMPARE(m_core->backend().requestsTo(kListPath).size(), 1);
    // The list comes from the file store, and the request must not carry the authorization header
    // there.
    QVERIFY(m_core->backend().lastRequestTo(kListPath).header("authorization").isEmpty());
}

void TestScaleReaderLogic::sequenceOnIndicator()
{
    ScaleReaderParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    // The same name as the scale in the list, which is what makes loadConfig select it without a
    // call to selectScale.
    params.currentSelectedScaleName = QStringLiteral("North");
    auto reader = openReader(params, listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 2) + "]"));
    QVERIFY(reader);
    // The scale of the earlier pick is selected and read at once.
    QCOMPARE(reader->selectedIndex(), 0);
    QTRY_VERIFY(reader->selected()->reading);
    QCOMPARE(reader->step(), 0);

    // Nothing goes before its step.
    runTask(reader->print());
    // Counts connections rather than received commands, so even opening the port too early would
    // show.
    QCOMPARE(m_port->connections(), 0);

    runTask(reader->sendId());
    QCOMPARE(reader->step(), 1);
    // Received commands are kept in order of arrival, hence the rising index in the checks below.
    // Commands to an indicator end in a carriage return and line feed.
    QCOMPARE(m_port->received().value(0), QByteArray("CONTAINERID:MSCU1234567\r\n"));

    runTask(reader->sendTareChoice(QStringLiteral("tare"), reader->tareOffers()));
    QCOMPARE(reader->step(), 2);
    QCOMPARE(m_port->received().value(1), QByteArray("TARE\r\n"));
    QVERIFY(reader->heldTare());
    // TARE carries no weight, so the reader holds the one from its current reading, here the fake
    // page's 30000, for a later save.
    QCOMPARE(reader->heldTare()->value, 30000);
    QCOMPARE(reader->heldTare()->option, QStringLiteral("Live"));

    runTask(reader->print());
    QCOMPARE(reader->step(), 3);
    QCOMPARE(m_port->received().value(2), QByteArray("PRINT\r\n"));
    // The whole list is compared, so selecting the scale and the print refused at step 0 must have
    // told the operator nothing.
    QCOMPARE(m_core->notices(), (QStringList{"success: Container ID sent",
                                             "success: Live tare sent · holding 30000 kg for Save",
                                             "success: Print command sent"}));

    // Zero / Reset: back to the start, the held tare gone.
    runTask(reader->zeroReset());
    // The same bytes as the zero tare choice, but here the sequence starts over and no tare is
    // held, while the choice moves to step 2 and holds 0.
    QCOMPARE(m_port->received().value(3), QByteArray("SETTARE:0\r\n"));
    QCOMPARE(reader->step(), 0);
    QVERIFY(!reader->heldTare());
}

// In the held column -1 means that no tare is held. It cannot be 0, since a zero tare really is
// held with that value.
void TestScaleReaderLogic::tareChoiceSends_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("preset"); // 0: absent
    QTest::addColumn<double>("scaled"); // 0: absent
    QTest::addColumn<QByteArray>("sent"); // "" for nothing
    QTest::addColumn<qint64>("held");
    QTest::addColumn<QString>("option");

    QTest::addRow("live") << "tare" << 0.0 << 0.0 << QByteArray("TARE\r\n") << qint64(30000) << "Live";
    QTest::addRow("zero") << "zero" << 0.0 << 0.0 << QByteArray("SETTARE:0\r\n") << qint64(0) << "Zero";
    // The fraction is cut off, not rounded: 2150.7 is sent and held as 2150.
    QTest::addRow("system, fraction dropped")
        << "preset" << 2150.7 << 0.0 << QByteArray("SETTARE:2150\r\n") << qint64(2150) << "System";
    QTest::addRow("scaled") << "scaled" << 0.0 << 1500.0 << QByteArray("SETTARE:1500\r\n") << qint64(1500) << "Scaled";
    // The job has no preset tare. The scaled tare that is on offer must not be used in its place.
    QTest::addRow("system not offered") << "preset" << 0.0 << 1500.0 << QByteArray() << qint64(-1) << "";
    // Both stored tares are present, so the choice itself is the only reason to send nothing.
    QTest::addRow("unknown choice") << "heavy" << 2150.0 << 1500.0 << QByteArray() << qint64(-1) << "";
}

void TestScaleReaderLogic::tareChoiceSends()
{
    QFETCH(QString, choice);
    QFETCH(double, preset);
    QFETCH(double, scaled);
    QFETCH(QByteArray, sent);
    QFETCH(qint64, held);
    QFETCH(QString, option);

    ScaleReaderParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    // An absent tare leaves the optional unset, which is different from a tare of 0; the offers
    // are checked for that below.
    if (preset > 0)
        params.presetTare = preset;
    if (scaled > 0)
        params.scaledTare = scaled;
    auto reader = openReader(params, tipper());
    QVERIFY(reader);
    QVERIFY(selectFirst(*reader));
    runTask(reader->sendId());
    QCOMPARE(reader->step(), 1);
    const TareOffers offers = reader->tareOffers();
    QCOMPARE(offers.presetKg.has_value(), preset > 0);
    QCOMPARE(offers.scaledKg.has_value(), scaled > 0);
    runTask(reader->sendTareChoice(choice, offers));
    // Index 0 holds the container id. When nothing more was sent, value(1) gives an empty array,
    // which equals the empty sent column.
    QCOMPARE(m_port->received().value(1), sent);
    // A refused choice leaves the sequence at step 1, so the operator can still pick another tare.
    QCOMPARE(reader->step(), sent.isEmpty() ? 1 : 2);
    if (held < 0) {
        QVERIFY(!reader->heldTare());
    } else {
        QVERIFY(reader->heldTare());
        QCOMPARE(reader->heldTare()->value, held);
        QCOMPARE(reader->heldTare()->option, option);
    }
}

void TestScaleReaderLogic::heldTareChecks_data()
{
    QTest::addColumn<QString>("reading"); // the indicator's value
    QTest::addColumn<QString>("choice");  // tare option, "" for none
    QTest::addColumn<QString>("message"); // "" when the tare may be saved

    // Thirteen fields divided by bars, with the unit in the eighth. The other readings in this
    // table change just that unit or set the weights to 0.
    const QString kg = QStringLiteral("0|0|0|0|30000|0|30000|kg|Net|S|C|0|x");
    QTest::addRow("no tare held") << kg << "" << "Send a tare first — the value you send is what gets saved";
    // The tare itself goes out in pounds without complaint, as sendIdAndTare must succeed in this
    // row too. Only saving it is refused, because the value would be stored as kilograms.
    QTest::addRow("live tare in lb")
        << QStringLiteral("0|0|0|0|30000|0|30000|lb|Net|S|C|0|x") << "tare"
        << "Scale was reading in \"lb\" when the tare was sent — Scaled Tare Weight must be in kg. Switch the scale "
           "to kg and tare again.";
    QTest::addRow("zero tare") << kg << "zero" << "Zero tare has no value to save — send a Live or System tare first";
    // The held value is 0 as in the zero row above, but it came from a live tare, so the advice
    // differs: the option is checked along with the value.
    QTest::addRow("live tare of nothing") << QStringLiteral("0|0|0|0|0|0|0|kg|Net|S|C|0|x") << "tare"
                                          << "Held tare is 0 kg — nothing to save. Tare again with the container "
                                             "on the scale.";
    QTest::addRow("live tare in kg") << kg << "tare" << "";
}

void TestScaleReaderLogic::heldTareChecks()
{
    QFETCH(QString, reading);
    QFETCH(QString, choice);
    QFETCH(QString, message);

    // Set before the reader opens, so that the first reading, and therefore the held tare, already
    // has this value.
    m_page->value = reading;
    ScaleReaderParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    auto reader = openReader(params, tipper());
    QVERIFY(reader);
    QVERIFY(selectFirst(*reader));
    if (!choice.isEmpty())
        QVERIFY(sendIdAndTare(*reader, choice));
    // Sending the id and the tare has left success notices of its own; counting them here lets the
    // check below see only what tareToSave says.
    const auto before = m_core->notices().size();
    const std::optional<TareSnapshot> held = reader->tareToSave();
    QCOMPARE(held.has_value(), message.isEmpty());
    const QStringList told = m_core->notices().mid(before);
    QCOMPARE(told, message.isEmpty() ? QStringList() : QStringList{QStringLiteral("error: ") + message});
    // tareToSave only checks and hands over the held tare. The request is left to saveScaledTare.
    QCOMPARE(m_core->backend().requestsTo(kTarePath).size(), 0);
}

void TestScaleReaderLogic::scaledTareSave_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("notice"); // the last notice

    QTest::addRow("done") << 200 << QByteArray(R"({"success":true})") << true
                          << "success: Saved 30000 kg as Scaled Tare Weight";
    // When the server gives a reason, it is shown alone. The 400 row below has none and shows the
    // general text.
    QTest::addRow("refused") << 200 << QByteArray(R"({"success":false,"errors":["Equipment is loaded"]})") << false
                             << "error: Equipment is loaded";
    QTest::addRow("another status") << 400 << QByteArray(R"({"success":false})") << false
                                    << "error: Failed to save Scaled Tare Weight";
}

void TestScaleReaderLogic::scaledTareSave()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, saved);
    QFETCH(QString, notice);

    m_core->backend().on("POST", kTarePath, CannedReply::json(status, body));
    ScaleReaderParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    // An earlier value different from the 30000 to be saved, so that a failed save can be seen to
    // leave it alone.
    params.scaledTare = 1500;
    auto reader = openReader(params, tipper());
    QVERIFY(reader);
    QVERIFY(selectFirst(*reader));
    QVERIFY(sendIdAndTare(*reader, QStringLiteral("tare")));
    QVERIFY(reader->canSaveScaledTare());
    // The held tare is taken once and used for both the save and the ticket, so the two cannot
    // differ if the reader changes in between.
    const std::optional<TareSnapshot> held = reader->tareToSave();
    QVERIFY(held);
    QCOMPARE(runTask(reader->saveScaledTare(*held)), saved);
    QCOMPARE(m_core->backend().lastRequestTo(kTarePath).body,
             QByteArray(R"({"equipmentId":"EQ-7","scaledTare":30000})"));
    QVERIFY(!reader->isSavingScaledTare());
    // The new tare is adopted only after the server has accepted it: 30000 after success, still
    // 1500 after a refusal.
    QCOMPARE(reader->scaledTare(), saved ? 30000.0 : 1500.0);
    QCOMPARE(m_core->notices().last(), notice);

    // The ticket of the save: the held reading with the held tare.
    const ScaleData ticket = reader->scaledTareTicket(*held, *reader->selected());
    // The live tare was the whole weight on the scale, so gross and tare are both 30000 and the
    // net is 0. The ticket comes from the held tare, so the failing rows give the same one.
    QCOMPARE(ticket.gross, 30000);
    QCOMPARE(ticket.tare, 30000);
    QCOMPARE(ticket.net, 0);
    QCOMPARE(ticket.containerId, QStringLiteral("MSCU1234567"));
}

void TestScaleReaderLogic::weightForTheTicket_data()
{
    QTest::addColumn<double>("presetTare");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<qint64>("net"); // -1: no weight
    QTest::addColumn<QString>("notice");

    // The container id goes to the gateway first in each row, before the tare command.
    const QString id = QStringLiteral(R"({"scale":3,"command":"MSCU1234567"})");
    // The preset is cut to 2150 and the net is worked out from it: 30000 - 2150 = 27850, not the
    // 27800 that the reading shows.
    QTest::addRow("preset below the gross") << 2150.6 << QStringList{id, R"({"scale":3,"command":"TARE_PRESET 2150"})"}
                                            << qint64(27850) << "";
    // The net would be 30000 - 40000 = -10000, so there is no ticket. Both commands have gone by
    // then, and the preset is not held back beforehand.
    QTest::addRow("preset above the gross")
        << 40000.0 << QStringList{id, R"({"scale":3,"command":"TARE_PRESET 40000"})"} << qint64(-1)
        << "error: No net weight: the tare 40000 is more than the gross 30000";
    // 1e30 does not fit a 64-bit whole number. The preset is passed over, a plain TARE is sent,
    // and the net is the reading's own 27800.
    QTest::addRow("preset past any weight") << 1e30 << QStringList{id, R"({"scale":3,"command":"TARE"})"}
                                            << qint64(27800) << "";
}

void TestScaleReaderLogic::weightForTheTicket()
{
    QFETCH(double, presetTare);
    QFETCH(QStringList, commands);
    QFETCH(qint64, net);
    QFETCH(QString, notice);

    // A gateway takes both readings and commands over HTTP, so one page plays both parts and
    // m_port is not used. Declared before the reader, it is destroyed after it.
    FakeScalePage gateway;
    // For the gateway the weights stand in the first three fields, where the indicator readings
    // have them in the fifth to seventh: 30000 gross, 2200 tare, 27800 net.
    gateway.value = QStringLiteral("30000|2200|27800|0|0|0|0|kg|Net|P|C|0|x");
    // The scale number 3 and the shortcode 4 differ on purpose: the commands expected above must
    // carry the number, not the shortcode.
    const QByteArray entry = QByteArray(R"({"type":"plc","url":")") + gateway.baseUrl().toString().toUtf8()
                             + R"(","scales":[{"scaleNumber":3,"name":"Tip","scaleType":"tipper","shortcode":4}]})";
    ScaleReaderParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    params.presetTare = presetTare;
    auto reader = openReader(params, listOf(QStringLiteral("EASTPIER"), "[" + entry + "]"));
    QVERIFY(reader);
    reader->selectScale(0);
    // A reading alone is not enough here; the poller must also report the scale as live before a
    // weight is prepared.
    QTRY_VERIFY(reader->selected()->reading && reader->poller()->isLive(0));
    const auto before = gateway.requests().size();
    QSignalSpy changed(reader.get(), &ScaleReader::changed);
    const std::optional<ScaleData> ticket = runTask(reader->prepareWeight());
    QStringList sent;
    // Polling goes on while the weight is prepared, so the new requests are filtered by path and
    // only the commands are compared.
    for (qsizetype i = before; i < gateway.requests().size(); ++i)
        if (gateway.requests()[i].path == QLatin1String("/command"))
            sent << QString::fromUtf8(gateway.requests()[i].body);
    QCOMPARE(sent, commands);
    QCOMPARE(ticket.has_value(), net >= 0);
    if (ticket) {
        QCOMPARE(ticket->net, net);
        QCOMPARE(ticket->gross, 30000);
        QCOMPARE(ticket->containerId, QStringLiteral("MSCU1234567"));
    }
    // Success adds no notice of its own, so an empty list counts as the empty expected text.
    QCOMPARE(m_core->notices().isEmpty() ? QString() : m_core->notices().last(), notice);
    // Busy while it ran, free again after.
    QVERIFY(changed.size() >= 2);
    QVERIFY(!reader->isConfirming());
}

// A poll that brings the same reading again changes nothing shown: the
// reader does not ask for a redraw at every tick.
void TestScaleReaderLogic::sameReadingRedrawsNothing()
{
    // Shortened before the reader opens, so that several polls fit into a brief wait.
    Timings::forTests().scalePollIntervalMs = 20;
    auto reader = openReader({}, listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    QVERIFY(reader);
    // Attached after loading, so that the signals of the list itself are not counted.
    QSignalSpy changed(reader.get(), &ScaleReader::changed);
    QVERIFY(selectFirst(*reader));
    const auto requests = m_page->requests().size();
    // Waits until at least five more requests have reached the page. Without them an unchanged
    // count would only show that nothing was polled.
    QTRY_VERIFY(m_page->requests().size() >= requests + 5);
    // The selection and the first reading; no more while the scale says the same.
    QCOMPARE(changed.size(), 2);
    // 31000 - 2200 = 28800. However many polls bring this new reading, it may cause one signal
    // only, from 2 to 3.
    m_page->value = QStringLiteral("0|0|0|0|31000|2200|28800|kg|Net|S1|C1|0|x");
    QTRY_COMPARE(reader->selected()->reading->net, 28800);
    QCOMPARE(changed.size(), 3);
    // The page stops answering, and the timeout is cut from 2000 to 100 ms so that the failure
    // shows soon. The status it sets is one more visible change.
    m_page->mode = FakeScalePage::Mode::Never;
    Timings::forTests().scaleHttpTimeoutMs = 100;
    QTRY_VERIFY(reader->selected()->status);
    QCOMPARE(changed.size(), 4);
}

void TestScaleReaderLogic::closedReaderSendsNothing()
{
    ScaleReaderParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    auto reader = openReader(params, listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    QVERIFY(reader);
    // A scale with a reading is in place before closing, so that the silence below is due to the
    // closed reader and not to a missing scale.
    QVERIFY(selectFirst(*reader));
    reader->close();
    QVERIFY(reader->isClosed());
    QVERIFY(reader->poller()->isStopped());
    runTask(reader->sendId());
    runTask(reader->zeroReset());
    QVERIFY(!runTask(reader->prepareWeight()));
    // Nothing was sent before close either, so not a single connection may exist, and the refused
    // calls must leave the step at 0.
    QCOMPARE(m_port->connections(), 0);
    QCOMPARE(reader->step(), 0);
}

// Sockets and polling need the application and its event dispatcher, which this macro's main
// function sets up before the tests run.
QTEST_MAIN(TestScaleReaderLogic)
#include "tst_scale_reader_logic.moc"
