// The scale reader against loopback scales and the fake back end: the list
// from the file store, the tiles and polling, the weighing sequence with the
// bytes each control sends, OFFLINE, the tare choice and the scaled-tare
// save, and the ticket with its upload.

#include "app_fixture.h"
#include "fake_scale.h"
#include "task_runner.h"

#include "config/settings.h"
#include "controller/scale/scale_reader.h"
#include "controller/location/location_controller.h"
#include "services/scale/scale_poller.h"
#include "services/scale/scale_service.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/overlays/overlay_manager.h"
#include "services/equipment_check/equipment_check_service.h"
#include "services/terminal/terminal_service.h"
#include "widgets/scale/scale_dialogs.h"
#include "widgets/scale/scale_entry_points.h"
#include "widgets/scale/scale_picker_dialog.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The path as the fake back end sees it. init() sets the file store URL to the back end's /files,
// so the start of this path has to change together with that line.
const QString kListPath = QStringLiteral("/files/$web/scale_ip/scale_ip.json");
const QString kTarePath = QStringLiteral("/Scale/SetScaledTare");
const QString kInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");

// What a launched reader leaves behind for the test. The two fields are separate because an empty
// result is a real answer: a reader closed without a choice ends with done true and result empty,
// while a reader still open has done false.
struct Outcome
{
    bool done = false;
    std::optional<ScalePickerResult> result;
};

// Runs one reader to its end. The parameters come by value and the outcome by shared pointer, so
// both stay alive in the coroutine when the test function that launched it has already returned.
QCoro::Task<void> openReader(ScalePickerParams params, std::shared_ptr<Outcome> outcome)
{
    auto call = showScalePickerDialog(std::move(params));
    outcome->result = co_await std::move(call);
    // Set last, so a test that sees done may read the result straight away.
    outcome->done = true;
}

// Looks the card up anew on each call and gives null when no reader is open. Tests call it again
// after each step instead of keeping the pointer, because the dialog is deleted soon after it
// closes.
ScalePickerDialog *reader()
{
    return qobject_cast<ScalePickerDialog *>(openCard(QStringLiteral("scalePickerDialog")));
}

// Gives a marker text instead of failing on a null pointer, so a comparison against a missing
// dialog or label reports which one was missing.
QString text(QWidget *root, const QString &name)
{
    if (!root)
        return QStringLiteral("<no dialog>");
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
}

// Null stands for a missing button as well as a missing dialog. Some tests rely on that to assert
// that a button is not there.
QPushButton *button(QWidget *root, const QString &name)
{
    return root ? root->findChild<QPushButton *>(name) : nullptr;
}

// The value shown on the selected tile.
QString tileValue()
{
    ScalePickerDialog *r = reader();
    // Without a reader or a selection the value is empty, so waiting for a weight goes on waiting
    // instead of dereferencing nothing.
    if (!r || !r->selectedIndex())
        return QString();
    for (QWidget *tile : r->findChildren<QWidget *>(QStringLiteral("scaleTile"))) {
        // A tile marked gone can still be among the reader's children. It is passed over, or its
        // old text could be taken for the value of the selected scale.
        if (tile->property("scaleIndex").toInt() == *r->selectedIndex() && !tile->property("gone").toBool()) {
            if (auto *l = tile->findChild<QLabel *>(QStringLiteral("scaleTileValue")))
                return l->text();
        }
    }
    return QString();
}

// Builds the list file for one yard. The urls go in as they are, so the caller passes a whole JSON
// array with its brackets: EASTPIER with [] gives {"EASTPIER":{"urls":[]}}.
QByteArray listOf(const QString &yardKey, const QByteArray &urls)
{
    return "{\"" + yardKey.toUtf8() + "\":{\"urls\":" + urls + "}}";
}

// One indicator entry of the list. The extra text lands directly behind the url, so it has to
// bring its own leading comma, as in ,"scaleType":"tipper". The url names no port: the reader
// takes the ports from scaleLinkSettings(), which init() points at the fakes.
QByteArray indicatorJson(const QString &name, int shortcode, const QString &extra = QString())
{
    return QString::fromLatin1("{\"name\":\"%1\",\"shortcode\":%2,\"color\":\"green\",\"url\":\"http://127.0.0.1/\"%3}")
        .arg(name)
        .arg(shortcode)
        .arg(extra)
        .toUtf8();
}

// Turns a dialog call with an answer into a task without one, which is the form launch() is given
// here. It is for tests that look at the dialog and do not care how it ends.
template<typename T>
QCoro::Task<void> dropResult(QCoro::Task<T> call)
{
    co_await std::move(call);
}

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around each test function and each
// of its data rows. So the application and its back end are shared by the whole run, while the
// fake scale, the command port and the timings are new for every row.
class TestScaleReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void scaleList_data();
    void scaleList();
    void colourWords_data();
    void colourWords();
    void listOnlyFromHttpsStore();

    void weighingSequenceOnIndicator();
    void silentScaleShowsOfflineAndRefusesUseWeight();
    void closingStopsAllTraffic();
    void zeroResetStartsOver();
    void invalidContainerNumberSendsNothing();
    void gatewayUseWeightSendsPreset();
    void removeEmptiesTheField();
    void warehouseRowSendsNoId();
    void warehouseWeighingStartsAtTare();
    void useWeightNeedsALiveReading();
    void refusedReadingIsShownNotUsed();
    void useWeightTareAndNet_data();
    void useWeightTareAndNet();
    void closedDialogsAnswerWhenDeletedFirst();

    void tareChoices_data();
    void tareChoices();
    void standaloneSaveUploadsTicket();
    void transactionSaveStaysOpen();
    void scaledTareStaysBelowMaxWeight_data();
    void scaledTareStaysBelowMaxWeight();
    void scaledTareReplies_data();
    void scaledTareReplies();
    void ticketUploadTellsOnce_data();
    void ticketUploadTellsOnce();
    void anotherTileStartsOver();

    void ticketRows_data();
    void ticketRows();
    void ticketUploadRefusedStaysOpen();
    void ticketSaysWhetherItIsUploaded_data();
    void ticketSaysWhetherItIsUploaded();

    void dialogsBringNoStyleSheet_data();
    void dialogsBringNoStyleSheet();

private:
    void serveList(const QByteArray &body, int status = 200);
    // Opens the reader and waits until it has read its list; false when it
    // did not. The outcome fills in as the reader closes.
    [[nodiscard]] bool open(ScalePickerParams params, std::shared_ptr<Outcome> *outcome = nullptr);
    // Selects the first scale and waits for its reading; false without one.
    [[nodiscard]] bool selectFirst();

    // Made once for the run. Its back end keeps routes and recorded requests between tests, which
    // is why init() clears the requests and cleanup() the routes.
    std::unique_ptr<AppFixture> m_app;
    // Optional, so that init() can begin an override of the timings and cleanup() can end it
    // between two tests.
    std::optional<TimingsOverride> m_timings;
    // Answers the HTTP reads of an indicator with the weights in its value; a test changes value
    // or mode to change what the reader sees next.
    std::unique_ptr<FakeScalePage> m_page;
    // Records the bytes of the commands sent to an indicator. Each command comes on a connection
    // of its own, so the connection count is also the count of commands.
    std::unique_ptr<FakeCommandPort> m_port;
};

void TestScaleReader::initTestCase()
{
    m_app = std::make_unique<AppFixture>();
    // Yards are parted by a bar and each name from its address by an equals sign, so an address
    // may hold commas. ticketRows() reads the BAYSIDE entry back and also tries a yard that is not
    // in the list.
    qputenv("YARD_SCALE_TICKET_ADDRESSES", "BAYSIDE=12 Harbour Road, Bayside|EASTPIER=1 Pier Street");
    qputenv("YARD_SCALE_TICKET_PHONE", "555-0100");
    // Snackbars go after one millisecond, so none stays on screen into the checks of a later test.
    OverlayManager::instance().setSnackbarDurationMs(1);
}

void TestScaleReader::cleanupTestCase()
{
    m_app.reset();
}

void TestScaleReader::init()
{
    // Set for each test and not once, because listOnlyFromHttpsStore() points the variable
    // elsewhere. The reload has to follow, or the settings would still hold the previous value.
    qputenv("YARD_FILE_STORE_URL", m_app->backend().url(QStringLiteral("/files")).toString().toUtf8());
    Settings::reload();
    // The list is looked up by the selected yard, so the tests serve it under EASTPIER.
    // ticketRows() selects other yards, hence the fresh selection here.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    m_page = std::make_unique<FakeScalePage>();
    m_port = std::make_unique<FakeCommandPort>();
    // Every command is answered with OK unless a test changes this, so a step of the weighing
    // sequence can complete.
    m_port->replyPieces = {"OK"};
    ScaleLinkSettings links;
    links.httpPort = m_page->port();
    links.commandPort = m_port->port();
    // The whole struct is replaced, not single ports. That also undoes the other HTTP port that
    // useWeightNeedsALiveReading() sets.
    scaleLinkSettings() = links;
    // Short limits keep the tests quick: a scale that says nothing is given up after 300 ms, and a
    // poll is due every 40 ms. They have to be in place before a reader opens.
    m_timings.emplace();
    (*m_timings)->scaleHttpTimeoutMs = 300;
    (*m_timings)->scaleCommandConnectTimeoutMs = 300;
    (*m_timings)->scaleReplyWindowMs = 100;
    (*m_timings)->scalePollIntervalMs = 40;
    (*m_timings)->scaleListTimeoutMs = 500;
    // Tests compare exact request counts, such as one upload, so what earlier tests sent must not
    // be counted.
    m_app->backend().clearRequests();
    // By default both saves succeed. A test that needs a refusal or a broken connection registers
    // its own reply for the same path afterwards.
    m_app->backend().on("POST", kInspectionPath, CannedReply::json(200, R"({"success":true})"));
    m_app->backend().on("POST", kTarePath, CannedReply::json(200, R"({"success":true})"));
}

// The order matters. The dialogs close first and the wait lets them finish, as an open reader goes
// on polling the fake scale. Only then do the page and the port go, and the short timings last, so
// they still apply while the dialogs close.
void TestScaleReader::cleanup()
{
    AppFixture::closeOverlays();
    QTRY_VERIFY(OverlayManager::instance().openDialogs().isEmpty());
    m_page.reset();
    m_port.reset();
    m_app->backend().clearRoutes();
    m_timings.reset();
}

// Has to be called before open(), since the reader asks for its list as it opens. The body need
// not be valid for the selected yard; the error rows depend on that.
void TestScaleReader::serveList(const QByteArray &body, int status)
{
    m_app->backend().on("GET", kListPath, CannedReply::json(status, body));
}

// True means that the reader is up and no longer loading, not that it has scales: a list that
// failed also ends the loading and shows its reason instead.
bool TestScaleReader::open(ScalePickerParams params, std::shared_ptr<Outcome> *outcome)
{
    auto made = std::make_shared<Outcome>();
    // Handed out before the launch, so the caller holds the outcome even if the reader never
    // finishes loading.
    if (outcome)
        *outcome = made;
    launch(openReader(std::move(params), made), QStringLiteral("test reader"));
    return QTest::qWaitFor([] { return reader() && !reader()->isLoading(); });
}

// Waits for 27800 KG, the net weight the fake pages give when a test sets no value. Tests with
// other weights call selectScale() themselves and wait for their own number, because this wait
// would time out.
bool TestScaleReader::selectFirst()
{
    if (!reader())
        return false;
    reader()->selectScale(0);
    return QTest::qWaitFor([] { return tileValue() == QLatin1String("27800 KG"); });
}

void TestScaleReader::scaleList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tiles");
    QTest::addColumn<QString>("message"); // the body's message, or ""

    QTest::addRow("two scales")
        << listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + ","
                                                  + indicatorJson(QStringLiteral("South"), 2) + "]")
        << 200 << 2 << "";
    // The file is valid but lists BAYSIDE only, while init() selected EASTPIER. The message names
    // the selected yard, not the one found.
    QTest::addRow("no key for the yard") << listOf(QStringLiteral("BAYSIDE"), "[]") << 200 << 0
                                         << "No scales for: EASTPIER";
    // 203 is a success by its class, yet the reader takes a list from a plain 200 only and shows
    // the status it got.
    QTest::addRow("2xx other than 200") << QByteArray("{}") << 203 << 0 << "Failed to load config (203)";
}

// What the list gives is shown: a tile per scale, or the reason in the body.
void TestScaleReader::scaleList()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(int, tiles);
    QFETCH(QString, message);

    serveList(file, status);
    QVERIFY(open({}));
    QCOMPARE(reader()->findChildren<QWidget *>(QStringLiteral("scaleTile")).size(), tiles);
    // A list with scales leaves the hint in the footer; a list without them puts the reason in the
    // body. The empty message column picks which of the two labels is checked.
    if (message.isEmpty())
        QCOMPARE(text(reader(), QStringLiteral("scaleFooterHint")), QStringLiteral("Tap a scale to select"));
    else
        QCOMPARE(text(reader(), QStringLiteral("scaleBodyMessage")), message);
}

// Case makes no difference, yellow is an alias of amber, and a word that is unknown or empty falls
// back to blue-grey, so an odd list entry still gets a tile colour.
void TestScaleReader::colourWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("colour");
    QTest::addRow("red") << "red" << int(ScaleColour::Red);
    QTest::addRow("Yellow is amber") << "Yellow" << int(ScaleColour::Amber);
    QTest::addRow("TEAL") << "TEAL" << int(ScaleColour::Teal);
    QTest::addRow("pink") << "pink" << int(ScaleColour::BlueGrey);
    QTest::addRow("none") << "" << int(ScaleColour::BlueGrey);
}

void TestScaleReader::colourWords()
{
    QFETCH(QString, word);
    QFETCH(int, colour);
    QCOMPARE(int(scaleColourFromWord(word)), colour);
}

void TestScaleReader::listOnlyFromHttpsStore()
{
    // A plain http store on another host is refused while the list is being read. The reader still
    // opens and shows its general message. The reload makes the new value count; init() puts the
    // old one back for the next test.
    qputenv("YARD_FILE_STORE_URL", "http://files.example.com/store");
    Settings::reload();
    QVERIFY(open({}));
    QCOMPARE(text(reader(), QStringLiteral("scaleBodyMessage")), QStringLiteral("Could not reach scale configuration"));
    QCOMPARE(m_app->backend().requestsTo(kListPath).size(), 0);
}

// The whole sequence on an indicator as an operator taps it. step() counts what is done: 0
// nothing, 1 the id, 2 the tare, 3 the print. Use Weight opens up at step 3, then sends the id and
// tare again and shows the ticket. The commands are checked by their position on the port.
void TestScaleReader::weighingSequenceOnIndicator()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 2) + "]"));
    QLineEdit field;
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    params.liveController = &field;
    // Matches the name of the served scale, so the reader selects it without a tap. A remembered
    // name is enough; no index is passed.
    params.currentSelectedScaleName = QStringLiteral("North");
    std::shared_ptr<Outcome> outcome;
    QVERIFY(open(params, &outcome));
    // The remembered scale is selected and read at once.
    QTRY_COMPARE(tileValue(), QStringLiteral("27800 KG"));
    QCOMPARE(reader()->step(), 0);
    // A live reading alone does not enable Use Weight; the sequence has to be completed first.
    QVERIFY(!button(reader(), QStringLiteral("scaleUseWeightButton"))->isEnabled());

    // Send ID
    tap(reader()->findChild<QWidget *>(QStringLiteral("scaleSendIdButton")));
    QTRY_COMPARE(reader()->step(), 1);
    // value() gives an empty array when fewer commands have arrived, so a missing command shows as
    // a failed comparison and not as an index out of range.
    QCOMPARE(m_port->received().value(0), QByteArray("CONTAINERID:MSCU1234567\r\n"));

    // Tare: a live tare from the choice
    tap(reader()->findChild<QWidget *>(QStringLiteral("scaleTareButton")));
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_COMPARE(reader()->step(), 2);
    QCOMPARE(m_port->received().value(1), QByteArray("TARE\r\n"));
    // A live tare holds the scale's gross, 30000, and not the net of 27800 that the tile shows.
    QCOMPARE(reader()->heldTare()->value, 30000);
    QVERIFY(!button(reader(), QStringLiteral("scaleUseWeightButton"))->isEnabled());

    // Print
    tap(reader()->findChild<QWidget *>(QStringLiteral("scalePrintButton")));
    QTRY_COMPARE(reader()->step(), 3);
    QCOMPARE(m_port->received().value(2), QByteArray("PRINT\r\n"));
    // The button is looked up twice on each try and checked for null first, so the wait goes on
    // while it is absent.
    QTRY_VERIFY(button(reader(), QStringLiteral("scaleUseWeightButton"))
                && button(reader(), QStringLiteral("scaleUseWeightButton"))->isEnabled());

    // Use Weight: id and tare without waiting, the net into the field, then the ticket
    tap(button(reader(), QStringLiteral("scaleUseWeightButton")));
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    // The field gets the net of the reading. The live tare that is held is not taken off the
    // gross: 30000 less 30000 would leave 0. A preset tare is treated otherwise, see
    // gatewayUseWeightSendsPreset().
    QCOMPARE(field.text(), QStringLiteral("27800"));
    QCOMPARE(m_port->received().value(3), QByteArray("CONTAINERID:MSCU1234567\r\n"));
    // The tare is the second of the two commands and the ticket does not wait for it, so it may
    // arrive after the dialog is up; hence the retry.
    QTRY_COMPARE(m_port->received().value(4), QByteArray("TARE\r\n"));
    // The reader's answer is held back until the ticket is settled, though the field already has
    // the weight.
    QVERIFY(!outcome->done);
    tap(button(openCard(QStringLiteral("scaleTicketDialog")), QStringLiteral("scaleTicketUpload")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 15000); // the ticket is drawn and encoded first
    QVERIFY(outcome->result);
    QCOMPARE(outcome->result->name, QStringLiteral("North"));
    QCOMPARE(outcome->result->shortcode, 2);
    QVERIFY(!outcome->result->cleared);
    QCOMPARE(m_app->backend().requestsTo(kInspectionPath).size(), 1);
    // The upload is read back as JSON and checked by field, so the order of the keys plays no
    // part.
    const json::object body = json::parse(m_app->backend().lastRequestTo(kInspectionPath).body).as_object();
    QCOMPARE(json::fromStd(std::string_view(body.at("equipmentId").as_string())), QStringLiteral("EQ-7"));
    QCOMPARE(json::fromStd(std::string_view(body.at("picture").as_object().at("pictureName").as_string())),
             QStringLiteral("MSCU1234567 SCALE TICKET.png"));
}

// Completes the sequence with a live scale and then silences it. The step stays at 3 and the old
// reading is kept, so what stops Use Weight here is that the reading is no longer live.
void TestScaleReader::silentScaleShowsOfflineAndRefusesUseWeight()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    QVERIFY(open(params));
    QVERIFY(selectFirst());
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_COMPARE(reader()->step(), 2);
    reader()->print();
    QTRY_COMPARE(reader()->step(), 3);

    // From now on a read ends by its 300 ms limit. With a tick every 40 ms about seven ticks fall
    // inside one such read, and none of them may start a second one.
    m_page->mode = FakeScalePage::Mode::Never;
    QTRY_COMPARE(tileValue(), QStringLiteral("OFFLINE"));
    // At most one read in flight, whatever the ticks.
    QVERIFY(reader()->poller()->readsInFlight() <= 1);
    QVERIFY(reader()->scales()[0].reading); // the last reading stays
    // Counted before the tap: the same number afterwards shows that neither the id nor the tare
    // was sent for a weighing that was refused.
    const int before = m_port->connections();
    reader()->useWeight();
    QTRY_COMPARE(errorPopupMessages(),
                 QStringList{QStringLiteral("No scale data available — wait for a reading first")});
    QVERIFY(!openCard(QStringLiteral("scaleTicketDialog")));
    QCOMPARE(m_port->connections(), before);
}

void TestScaleReader::closingStopsAllTraffic()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    std::shared_ptr<Outcome> outcome;
    QVERIFY(open({}, &outcome));
    QVERIFY(selectFirst());
    QPointer<ScalePickerDialog> card = reader();
    tap(button(card, QStringLiteral("scaleCloseButton")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 15000); // the ticket is drawn and encoded first
    // Closing differs from Remove here: it gives no result at all, whereas Remove gives one that
    // is marked as cleared.
    QVERIFY(!outcome->result);
    const qsizetype sent = m_page->requests().size() + 1; // one read may still be on its way
    // Four poll periods pass without a read past the one on its way.
    QVERIFY(!QTest::qWaitFor([&] { return m_page->requests().size() > sent; },
                             4 * Timings::current().scalePollIntervalMs));
    // The counter is static in the service because the reader and its poller may already be
    // deleted. It must come back to zero, or a read would have outlived the dialog.
    QTRY_COMPARE(ScaleService::readsInFlight(), 0);
}

// Gets to step 1 first, so that the fall back to 0 can be seen. Connection one carried the id,
// connection two carries the zeroing command.
void TestScaleReader::zeroResetStartsOver()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    QVERIFY(open(params));
    QVERIFY(selectFirst());
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    tap(button(reader(), QStringLiteral("scaleZeroButton")));
    QTRY_COMPARE(m_port->connections(), 2);
    QTRY_COMPARE(m_port->received().value(1), QByteArray("SETTARE:0\r\n"));
    QTRY_COMPARE(reader()->step(), 0);
}

void TestScaleReader::invalidContainerNumberSendsNothing()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    ScalePickerParams params;
    // A number that is itself a command word. A gateway gets the id as the bare command text, so
    // such a number could not be told from a command; it is refused before any connection is made
    // and the step does not move.
    params.containerNumber = QStringLiteral("PRINT");
    QVERIFY(open(params));
    QVERIFY(selectFirst());
    reader()->sendId();
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Command failed: invalid container number")});
    QCOMPARE(m_port->connections(), 0);
    QCOMPARE(reader()->step(), 0);
}

// The same sequence on a gateway, where commands are HTTP posts to /command and not bytes on the
// command port. It also shows what a preset does to the net weight and what cancelling the ticket
// leaves behind.
void TestScaleReader::gatewayUseWeightSendsPreset()
{
    FakeScalePage gateway;
    // The gateway line has gross, tare and net in its first three fields. In the indicator lines
    // of this file they stand in the fifth to seventh.
    gateway.value = QStringLiteral("30000|2200|27800|0|0|0|0|kg|Net|P|C|0|x");
    // A gateway entry holds a list of scales of its own. Commands address a scale by scaleNumber,
    // 3 here, and not by the shortcode 4 or the position in the list.
    const QByteArray entry = QByteArray(R"({"type":"plc","url":")") + gateway.baseUrl().toString().toUtf8()
                             + R"(","scales":[{"scaleNumber":3,"name":"Tip","scaleType":"tipper","shortcode":4}]})";
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + entry + "]"));
    QLineEdit field;
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    // Has a fraction on purpose: the command carries whole kilograms and cuts the rest off, so
    // 2150.6 goes out as 2150 and not as 2151.
    params.presetTare = 2150.6;
    params.liveController = &field;
    QVERIFY(open(params));
    reader()->selectScale(0);
    QTRY_COMPARE(tileValue(), QStringLiteral("27800 KG"));
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_preset")));
    QTRY_COMPARE(reader()->step(), 2);
    reader()->print();
    QTRY_COMPARE(reader()->step(), 3);
    gateway.server(); // keep
    // Marks where Use Weight begins. The requests before it belong to the polling and to the steps
    // already taken.
    const auto before = gateway.requests().size();
    reader()->useWeight();
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    QStringList commands;
    for (qsizetype i = before; i < gateway.requests().size(); ++i)
        if (gateway.requests()[i].path == QLatin1String("/command"))
            commands << QString::fromUtf8(gateway.requests()[i].body);
    QCOMPARE(commands, (QStringList{R"({"scale":3,"command":"MSCU1234567"})",
                                    R"({"scale":3,"command":"TARE_PRESET 2150"})"}));
    // The ticket's tare is the preset: 30000 - 2150.
    QCOMPARE(field.text(), QStringLiteral("27850"));
    tap(button(openCard(QStringLiteral("scaleTicketDialog")), QStringLiteral("scaleTicketCancel")));
    // Cancelled: the reader stays, the field keeps the weight.
    QTRY_VERIFY(!openCard(QStringLiteral("scaleTicketDialog")));
    QVERIFY(reader());
    QCOMPARE(field.text(), QStringLiteral("27850"));
}

void TestScaleReader::removeEmptiesTheField()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    // Begins with a weight in it, so that the emptying can be seen.
    QLineEdit field(QStringLiteral("1234"));
    ScalePickerParams params;
    params.liveController = &field;
    std::shared_ptr<Outcome> outcome;
    QVERIFY(open(params, &outcome));
    QVERIFY(selectFirst());
    tap(button(reader(), QStringLiteral("scaleRemoveButton")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 15000); // the ticket is drawn and encoded first
    // Remove does give a result, with cleared set, so the caller can tell a removed weight from a
    // reader that was just closed.
    QVERIFY(outcome->result && outcome->result->cleared);
    QCOMPARE(field.text(), QString());
}

// Checks how a transaction row becomes reader parameters. The warehouse row yields neither a
// container number nor an equipment id, and the later steps take their cue from those two being
// absent. The field is passed on in both cases.
void TestScaleReader::warehouseRowSendsNoId()
{
    OutboundEquipementDatum row;
    row.equipmentId = QStringLiteral("00000000");
    row.equipmentNumber = QStringLiteral("WAREHOUSE");
    row.tareWeight = JsonNumber::whole(0);
    QLineEdit field;
    const ScalePickerParams warehouse = transactionScaleParams(row, &field, std::nullopt, QVariant());
    QVERIFY(!warehouse.containerNumber);
    QVERIFY(!warehouse.equipmentId);
    QCOMPARE(warehouse.liveController.data(), &field);

    // The same row, now filled as a real container: number, id, tare and remembered scale all come
    // through, and the tare keeps its fraction until a command is made of it.
    row.equipmentId = QStringLiteral("EQ-7");
    row.equipmentNumber = QStringLiteral("MSCU1234567");
    row.tareWeight = JsonNumber::real(2150.5);
    const ScalePickerParams container = transactionScaleParams(row, &field, QStringLiteral("North"), QVariant(3));
    QCOMPARE(container.containerNumber, QStringLiteral("MSCU1234567"));
    QCOMPARE(container.equipmentId, QStringLiteral("EQ-7"));
    QCOMPARE(container.presetTare, 2150.5);
    QCOMPARE(container.currentSelectedScaleName, QStringLiteral("North"));
    QCOMPARE(container.mode, ScalePickerMode::transaction);

    // A yard container without an id never opens the reader.
    const auto refused = runTask(weighYardContainer(QStringLiteral("MSCU1234567"), std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt));
    // runTask() returns because the call ends by itself with no result; no dialog is waiting for a
    // tap.
    QVERIFY(!refused);
    QVERIFY(!openCard(QStringLiteral("scalePickerDialog")));
}

// The WAREHOUSE row has no container number: there is no id to send, so the
// sequence starts at the tare, and Zero / Reset and another scale start over
// there too. Use Weight sends no id, and the ticket goes nowhere.
void TestScaleReader::warehouseWeighingStartsAtTare()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + ","
                                                     + indicatorJson(QStringLiteral("South"), 2) + "]"));
    OutboundEquipementDatum row;
    row.equipmentId = QStringLiteral("00000000");
    row.equipmentNumber = QStringLiteral("WAREHOUSE");
    QLineEdit field;
    std::shared_ptr<Outcome> outcome;
    QVERIFY(open(transactionScaleParams(row, &field, std::nullopt, QVariant()), &outcome));
    QVERIFY(selectFirst());
    // Step 1 directly after the selection, with nothing sent: a missing id counts as that step
    // done, which opens the tare.
    QCOMPARE(reader()->step(), 1);
    auto *sendId = reader()->findChild<QWidget *>(QStringLiteral("scaleSendIdButton"));
    QCOMPARE(sendId->toolTip(), QStringLiteral("No container number"));
    QCOMPARE(reader()->findChild<QWidget *>(QStringLiteral("scaleTareButton"))->toolTip(),
             QStringLiteral("Choose TARE command"));

    // Zero / Reset and another scale start over at the tare.
    tap(button(reader(), QStringLiteral("scaleZeroButton")));
    QTRY_COMPARE(m_port->received().value(0), QByteArray("SETTARE:0\r\n"));
    // The step is 1 before, during and after the reset, so it cannot tell when the reset is over.
    // The Zero button being usable again does.
    QTRY_VERIFY(!button(reader(), QStringLiteral("scaleZeroButton")) || button(reader(), QStringLiteral("scaleZeroButton"))->isEnabled());
    QCOMPARE(reader()->step(), 1);
    // Moves on to South, which the result has to name further down. Both scales are served by the
    // same fake page and so show the same weight.
    reader()->selectScale(1);
    QCOMPARE(reader()->step(), 1);
    QTRY_COMPARE(tileValue(), QStringLiteral("27800 KG"));

    tap(reader()->findChild<QWidget *>(QStringLiteral("scaleTareButton")));
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_COMPARE(reader()->step(), 2);
    tap(reader()->findChild<QWidget *>(QStringLiteral("scalePrintButton")));
    QTRY_COMPARE(reader()->step(), 3);
    QTRY_VERIFY(button(reader(), QStringLiteral("scaleUseWeightButton"))
                && button(reader(), QStringLiteral("scaleUseWeightButton"))->isEnabled());
    tap(button(reader(), QStringLiteral("scaleUseWeightButton")));
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    QCOMPARE(field.text(), QStringLiteral("27800"));
    QTRY_COMPARE(m_port->connections(), 4);
    // Four commands in all: the reset, the tare, the print, and the tare that Use Weight repeats.
    // No CONTAINERID line is among them.
    QCOMPARE(m_port->received(), (QList<QByteArray>{"SETTARE:0\r\n", "TARE\r\n", "PRINT\r\n", "TARE\r\n"}));
    tap(button(openCard(QStringLiteral("scaleTicketDialog")), QStringLiteral("scaleTicketUpload")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 15000);
    QVERIFY(outcome->result && !outcome->result->cleared);
    QCOMPARE(outcome->result->name, QStringLiteral("South"));
    // The button was tapped and the reader ended with a result, yet without an equipment id there
    // is nothing to upload to.
    QCOMPARE(m_app->backend().requestsTo(kInspectionPath).size(), 0);
}

// A scale whose reply trickles: its last reading is shown as live only for
// the poll window, then the tile reads OFFLINE and Use Weight takes nothing.
void TestScaleReader::useWeightNeedsALiveReading()
{
    HostileScalePage page;
    // Points the reader at this page instead of the one from init(). The change is to shared
    // settings and lasts until init() of the next test writes them anew.
    scaleLinkSettings().httpPort = page.port();
    // A reply that keeps trickling is not silence, so the limits that matter here are the one on a
    // whole read and the one on how long a reading counts as live. Both are cut to 300 ms to keep
    // the test short.
    Timings::forTests().scaleHttpDeadlineMs = 300;
    Timings::forTests().scalePollWindowMs = 300;
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    QLineEdit field;
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.liveController = &field;
    QVERIFY(open(params));
    QVERIFY(selectFirst());
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_COMPARE(reader()->step(), 2);
    reader()->print();
    QTRY_COMPARE(reader()->step(), 3);

    // Switched only after the sequence is complete, so a good reading is on record and the refusal
    // comes from its age alone.
    page.mode = HostileScalePage::Mode::Trickle;
    QTRY_COMPARE_WITH_TIMEOUT(tileValue(), QStringLiteral("OFFLINE"), 5000);
    const int before = m_port->connections();
    reader()->useWeight();
    QTRY_COMPARE(errorPopupMessages(),
                 QStringList{QStringLiteral("No scale data available — wait for a reading first")});
    QVERIFY(!openCard(QStringLiteral("scaleTicketDialog")));
    // The kept reading must not slip into the field either, as the caller would take it for a
    // fresh weight.
    QCOMPARE(field.text(), QString());
    QCOMPARE(m_port->connections(), before);
}

// A reading that cannot be a weighing is refused: the tile says why and
// reads OFFLINE, and nothing of it reaches the caller's field.
void TestScaleReader::refusedReadingIsShownNotUsed()
{
    // Gross 30000 less tare 2200 is 27800, but the line claims a net of 1. The reader compares the
    // three and refuses the line as a whole.
    m_page->value = QStringLiteral("0|0|0|0|30000|2200|1|kg|Net|S|C|0|x");
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    QLineEdit field;
    ScalePickerParams params;
    params.liveController = &field;
    QVERIFY(open(params));
    // Not selectFirst(): that waits for 27800 KG, which this reading does not give.
    reader()->selectScale(0);
    QTRY_COMPARE(tileValue(), QStringLiteral("OFFLINE"));
    QTRY_COMPARE(text(reader(), QStringLiteral("scaleTileProblem")),
                 QStringLiteral("The scale's weights do not add up: gross 30000 - tare 2200 is not net 1"));
    // A refused reading is not stored at all, unlike one that has merely gone stale, which stays.
    QVERIFY(!reader()->scales()[0].reading);
    reader()->useWeight();
    QCOMPARE(field.text(), QString());
    // A good reading clears the reason.
    m_page->value = QStringLiteral("0|0|0|0|30000|2200|27800|kg|Net|S|C|0|x");
    QTRY_COMPARE(tileValue(), QStringLiteral("27800 KG"));
    QVERIFY(!reader()->findChild<QLabel *>(QStringLiteral("scaleTileProblem")));
}

// Use Weight's tare and net on a tipper gateway: a preset from the
// equipment record is sent and taken as the tare only as a weight; a tare
// above the gross gives no net weight, and nothing is written or sent.
void TestScaleReader::useWeightTareAndNet_data()
{
    QTest::addColumn<double>("presetTare");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("weight"); // the field after Use Weight
    QTest::addColumn<QString>("popup");

    const QString id = QStringLiteral(R"({"scale":3,"command":"MSCU1234567"})");
    // Expected net: 30000 less 2150 is 27850, with the preset cut to whole kilograms first.
    QTest::addRow("preset below the gross") << 2150.6 << QStringList{id, R"({"scale":3,"command":"TARE_PRESET 2150"})"}
                                            << "27850" << "";
    // 30000 less 40000 would be below zero, so the field stays empty and no ticket opens. The id
    // and the preset still go to the gateway, as the commands column shows.
    QTest::addRow("preset above the gross")
        << 40000.0 << QStringList{id, R"({"scale":3,"command":"TARE_PRESET 40000"})"} << ""
        << "No net weight: the tare 40000 is more than the gross 30000";
    // Far beyond what any scale weighs, so the preset is put aside: a plain TARE is sent and the
    // field gets the net of the reading, 27800.
    QTest::addRow("preset past any weight") << 1e30 << QStringList{id, R"({"scale":3,"command":"TARE"})"} << "27800"
                                            << "";
}

void TestScaleReader::useWeightTareAndNet()
{
    QFETCH(double, presetTare);
    QFETCH(QStringList, commands);
    QFETCH(QString, weight);
    QFETCH(QString, popup);

    FakeScalePage gateway;
    gateway.value = QStringLiteral("30000|2200|27800|0|0|0|0|kg|Net|P|C|0|x");
    const QByteArray entry = QByteArray(R"({"type":"plc","url":")") + gateway.baseUrl().toString().toUtf8()
                             + R"(","scales":[{"scaleNumber":3,"name":"Tip","scaleType":"tipper","shortcode":4}]})";
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + entry + "]"));
    QLineEdit field;
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    params.presetTare = presetTare;
    params.liveController = &field;
    QVERIFY(open(params));
    reader()->selectScale(0);
    QTRY_COMPARE(tileValue(), QStringLiteral("27800 KG"));
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    // A preset that is no weight is not offered.
    QCOMPARE(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_preset"))
                 != nullptr,
             presetTare < 1e6);
    // The live tare is chosen in each row, even where a preset is offered. Use Weight still goes
    // by the preset of the equipment record when that is a usable weight, which is what the
    // commands column expects.
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_COMPARE(reader()->step(), 2);
    reader()->print();
    QTRY_COMPARE(reader()->step(), 3);
    const auto before = gateway.requests().size();
    reader()->useWeight();
    if (popup.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    } else {
        QTRY_COMPARE(errorPopupMessages(), QStringList{popup});
        // The button becoming usable again marks the end of the attempt. Without this wait the
        // commands could be counted too early, as no ticket opens here to show that it is over.
        QTRY_VERIFY(button(reader(), QStringLiteral("scaleUseWeightButton"))->isEnabled());
        QVERIFY(!openCard(QStringLiteral("scaleTicketDialog")));
    }
    QStringList sent;
    for (qsizetype i = before; i < gateway.requests().size(); ++i)
        if (gateway.requests()[i].path == QLatin1String("/command"))
            sent << QString::fromUtf8(gateway.requests()[i].body);
    QCOMPARE(sent, commands);
    QCOMPARE(field.text(), weight);
}

// A dialog is deleted soon after it closes. Whoever waits for its answer
// still gets it when the deletion comes before the event loop has passed the
// news on, as it does on a loaded machine.
void TestScaleReader::closedDialogsAnswerWhenDeletedFirst()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + "]"));
    std::shared_ptr<Outcome> outcome;
    QVERIFY(open({}, &outcome));
    reader()->closeWithoutResult();
    // Carries out the pending deletion at once and ahead of other posted events, which forces the
    // order that otherwise depends on the load of the machine.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(outcome->done);
    // The answer is the usual empty one for a reader closed without a result, not a call that
    // never ends.
    QVERIFY(!outcome->result);

    ScaleEntry scale;
    scale.shortcode = 1;
    // Two levels on purpose: the outer optional is empty until the dialog answers, the bool inside
    // is the answer, false for Cancel.
    auto result = std::make_shared<std::optional<bool>>();
    // Captures nothing and takes what it needs as parameters, which are copied into the coroutine.
    // Captures would live in the lambda object, and that may be gone before the dialog answers.
    auto run = [](ScaleEntry scale, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        auto call = showScaleTicketDialog(scale, ScaleData::empty(), std::nullopt, std::nullopt, std::nullopt);
        *out = co_await std::move(call);
    };
    launch(run(scale, result), QStringLiteral("test ticket"));
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    tap(button(openCard(QStringLiteral("scaleTicketDialog")), QStringLiteral("scaleTicketCancel")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(result->has_value());
    QCOMPARE(**result, false);
}

void TestScaleReader::tareChoices_data()
{
    QTest::addColumn<bool>("tipper");
    QTest::addColumn<double>("preset"); // 0: absent
    QTest::addColumn<double>("scaled"); // 0: absent
    QTest::addColumn<QStringList>("options");

    const QStringList two{"tare", "zero"};
    // Both tares are known but the scale is not a tipper, so neither is offered: tare and zero are
    // the choices each scale has.
    QTest::addRow("not a tipper, both tares") << false << 2150.0 << 1500.0 << two;
    QTest::addRow("tipper, no tares") << true << 0.0 << 0.0 << two;
    QTest::addRow("tipper, preset") << true << 2150.0 << 0.0 << QStringList{"tare", "zero", "preset"};
    // In whole kilograms 0.6 is 0, which would be no tare at all, so the choice is left out.
    QTest::addRow("tipper, preset below 1 kg") << true << 0.6 << 0.0 << two;
    QTest::addRow("tipper, scaled") << true << 0.0 << 1500.0 << QStringList{"tare", "zero", "scaled"};
    QTest::addRow("tipper, both") << true << 2150.0 << 1500.0 << QStringList{"tare", "zero", "preset", "scaled"};
}

// Opens the tare choice for one mix of scale type and known tares, checks which cards are offered,
// that they fit the dialog without overlap, and that Cancel sends nothing.
void TestScaleReader::tareChoices()
{
    QFETCH(bool, tipper);
    QFETCH(double, preset);
    QFETCH(double, scaled);
    QFETCH(QStringList, options);

    serveList(listOf(QStringLiteral("EASTPIER"),
                     "[" + indicatorJson(QStringLiteral("North"), 1, tipper ? R"(,"scaleType":"TIPPER")" : "") + "]"));
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    // A zero in the row stands for an absent value, so the parameter is left unset and is not
    // passed as 0.
    if (preset > 0)
        params.presetTare = preset;
    if (scaled > 0)
        params.scaledTare = scaled;
    QVERIFY(open(params));
    QVERIFY(selectFirst());
    // The save button is there for a tipper only.
    QCOMPARE(button(reader(), QStringLiteral("scaleSaveTareButton")) != nullptr, tipper);
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    QStringList shown;
    // Looks the names up in a fixed order, so the comparison shows which cards exist and not how
    // they are arranged.
    for (const QString &name : {QStringLiteral("tare"), QStringLiteral("zero"), QStringLiteral("preset"),
                                QStringLiteral("scaled")})
        if (openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_") + name))
            shown << name;
    QCOMPARE(shown, options);
    // Every card lies whole inside the dialog, the dialog inside the window,
    // and no two cards overlap.
    {
        QWidget *card = openCard(QStringLiteral("tareChoiceDialog"));
        auto *dialog = OverlayDialog::containing(card);
        QVERIFY(dialog);
        // Laid out as on screen: the window shown, the pop-in over.
        QWidget *window = dialog->window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A failing check below leaves the function at once; the guard hides the window on that
        // way out too, so it does not stay up for the next row.
        auto hide = qScopeGuard([window] { window->hide(); });
        QTRY_VERIFY(!dialog->isPoppingIn());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY2(dialog->rect().contains(card->geometry()),
                 qPrintable(QStringLiteral("dialog %1 px wide in a %2 px window")
                                .arg(card->width())
                                .arg(dialog->width())));
        QList<QRect> tiles;
        for (const QString &name : options) {
            auto *tile = card->findChild<QWidget *>(QStringLiteral("tareOption_") + name);
            // Converted to the coordinates of the card, because a tile's own geometry is relative
            // to its direct parent and that need not be the card.
            const QRect inCard(tile->mapTo(card, QPoint(0, 0)), tile->size());
            QVERIFY2(card->rect().contains(inCard), qPrintable(name + QStringLiteral(" reaches past the dialog")));
            for (const QRect &other : std::as_const(tiles))
                QVERIFY2(!other.intersects(inCard), qPrintable(name + QStringLiteral(" overlaps another card")));
            tiles << inCard;
        }
    }
    // Four cards sit in two rows of two.
    if (options.size() == 4) {
        QWidget *card = openCard(QStringLiteral("tareChoiceDialog"));
        QTRY_VERIFY(card->findChild<QWidget *>(QStringLiteral("tareOption_preset"))->y()
                    > card->findChild<QWidget *>(QStringLiteral("tareOption_tare"))->y());
    }
    tap(button(openCard(QStringLiteral("tareChoiceDialog")), QStringLiteral("tareChoiceCancel")));
    QTRY_VERIFY(!openCard(QStringLiteral("tareChoiceDialog")));
    QCOMPARE(m_port->connections(), 1); // the id only
}

// Taring a container on its own, without a transaction. There is no Use Weight; saving the tare
// leads to the ticket, and its upload ends the reader with the saved value as the result.
void TestScaleReader::standaloneSaveUploadsTicket()
{
    serveList(listOf(QStringLiteral("EASTPIER"),
                     "[" + indicatorJson(QStringLiteral("North"), 1, R"(,"scaleType":"tipper")") + "]"));
    // Gross and net are both 4100 with a tare of 0, so the live tare that gets saved is 4100.
    m_page->value = QStringLiteral("0|0|0|0|4100|0|4100|kg|Net|S|C|0|x");
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    params.equipmentStatus = QStringLiteral("Loaded");
    params.scaledTare = 1500;
    params.mode = ScalePickerMode::standalone;
    std::shared_ptr<Outcome> outcome;
    QVERIFY(open(params, &outcome));
    QVERIFY(!button(reader(), QStringLiteral("scaleUseWeightButton")));
    QCOMPARE(text(reader(), QStringLiteral("scaledTareBannerText")), QStringLiteral("Scaled Tare on record: 1500 kg"));
    reader()->selectScale(0);
    QTRY_COMPARE(tileValue(), QStringLiteral("4100 KG"));
    QCOMPARE(button(reader(), QStringLiteral("scaleSaveTareButton"))->text(), QStringLiteral("Save as Tare Weight"));
    // A selected scale with a live reading is not enough: saving needs a tare that has been taken
    // in this sequence.
    QVERIFY(!button(reader(), QStringLiteral("scaleSaveTareButton"))->isEnabled());
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_VERIFY(reader()->heldTare());
    QTRY_VERIFY(button(reader(), QStringLiteral("scaleSaveTareButton"))->isEnabled());
    tap(button(reader(), QStringLiteral("scaleSaveTareButton")));
    QTRY_VERIFY(openCard(QStringLiteral("saveScaledTareDialog")));
    QWidget *confirm = openCard(QStringLiteral("saveScaledTareDialog"));
    // The 1500 kg on record bring up this line and turn the button into Replace.
    // transactionSaveStaysOpen() covers the case with nothing on record.
    QCOMPARE(text(confirm, QStringLiteral("saveScaledTareReplaces")),
             QStringLiteral("Replaces the current Scaled Tare of 1500 kg."));
    // A warning and not a bar: the status is quoted as it came and the tare can still be saved.
    QCOMPARE(text(confirm, QStringLiteral("saveScaledTareWarningText")),
             QStringLiteral("This container reads as \"Loaded\", not empty. A tare is normally captured on an empty "
                            "container."));
    QCOMPARE(button(confirm, QStringLiteral("saveScaledTareConfirm"))->text(), QStringLiteral("Replace"));
    tap(button(confirm, QStringLiteral("saveScaledTareConfirm")));
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    QCOMPARE(m_app->backend().lastRequestTo(kTarePath).body, QByteArray(R"({"equipmentId":"EQ-7","scaledTare":4100})"));
    // The reader takes over the new value once it is saved, so the banner and the tare choice need
    // no reopening.
    QCOMPARE(reader()->scaledTare(), 4100.0);
    tap(button(openCard(QStringLiteral("scaleTicketDialog")), QStringLiteral("scaleTicketUpload")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 15000); // the ticket is drawn and encoded first
    QVERIFY(outcome->result);
    QCOMPARE(outcome->result->scaledTareKg, 4100);
    QCOMPARE(m_app->backend().requestsTo(kInspectionPath).size(), 1);
}

// The mode is left at its default, which behaves as a transaction: saving a tare is a side step,
// so no ticket follows, the reader stays open and the weighing can go on.
void TestScaleReader::transactionSaveStaysOpen()
{
    serveList(listOf(QStringLiteral("EASTPIER"),
                     "[" + indicatorJson(QStringLiteral("North"), 1, R"(,"scaleType":"tipper")") + "]"));
    m_page->value = QStringLiteral("0|0|0|0|4100|0|4100|kg|Net|S|C|0|x");
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    // Counts as an empty container in spite of the blanks around it, so the warning about a loaded
    // one must not appear.
    params.equipmentStatus = QStringLiteral(" mty ");
    std::shared_ptr<Outcome> outcome;
    QVERIFY(open(params, &outcome));
    reader()->selectScale(0);
    QTRY_COMPARE(tileValue(), QStringLiteral("4100 KG"));
    QCOMPARE(button(reader(), QStringLiteral("scaleSaveTareButton"))->text(), QStringLiteral("Save Tare"));
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_VERIFY(reader()->heldTare());
    reader()->saveScaledTarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("saveScaledTareDialog")));
    QWidget *confirm = openCard(QStringLiteral("saveScaledTareDialog"));
    // Nothing on record, an empty container: no replacement line, no warning.
    QVERIFY(!confirm->findChild<QLabel *>(QStringLiteral("saveScaledTareReplaces")));
    QVERIFY(!confirm->findChild<QWidget *>(QStringLiteral("saveScaledTareWarning")));
    QCOMPARE(button(confirm, QStringLiteral("saveScaledTareConfirm"))->text(), QStringLiteral("Save"));
    tap(button(confirm, QStringLiteral("saveScaledTareConfirm")));
    // Waits for the value in the reader, as there is no ticket here to show that the save went
    // through.
    QTRY_COMPARE(reader()->scaledTare(), 4100.0);
    QTRY_COMPARE(text(reader(), QStringLiteral("scaledTareBannerText")), QStringLiteral("Scaled Tare on record: 4100 kg"));
    QVERIFY(!openCard(QStringLiteral("scaleTicketDialog")));
    QVERIFY(!outcome->done);
    // The new value is offered as the scaled tare.
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    QCOMPARE(text(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_scaled")),
                  QStringLiteral("tareOptionValue")),
             QStringLiteral("4100 kg"));
}

// The tare has to be strictly below the maximum: 30480 against 30480 is refused, 30470 passes.
// Without a known maximum there is nothing to compare with, so 32410 is let through.
void TestScaleReader::scaledTareStaysBelowMaxWeight_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<std::optional<double>>("maxWeight");
    QTest::addColumn<bool>("allowed");
    QTest::addRow("above the maximum") << 32410 << std::optional<double>(30480) << false;
    QTest::addRow("at the maximum") << 30480 << std::optional<double>(30480) << false;
    QTest::addRow("below the maximum") << 30470 << std::optional<double>(30480) << true;
    QTest::addRow("maximum unknown") << 32410 << std::optional<double>() << true;
}

void TestScaleReader::scaledTareStaysBelowMaxWeight()
{
    QFETCH(int, weight);
    QFETCH(std::optional<double>, maxWeight);
    QFETCH(bool, allowed);
    serveList(listOf(QStringLiteral("EASTPIER"),
                     "[" + indicatorJson(QStringLiteral("North"), 1, R"(,"scaleType":"tipper")") + "]"));
    // One arg() call fills both places, as it replaces each occurrence of the same marker. Gross
    // and net are thus equal and the tare is 0, a line that adds up.
    m_page->value = QStringLiteral("0|0|0|0|%1|0|%1|kg|Net|S|C|0|x").arg(weight);
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    params.equipmentId = QStringLiteral("EQ-7");
    params.equipmentStatus = QStringLiteral("Empty");
    params.maxWeight = maxWeight;
    QVERIFY(open(params));
    reader()->selectScale(0);
    QTRY_COMPARE(tileValue(), QStringLiteral("%1 KG").arg(weight));
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_VERIFY(reader()->heldTare());
    QCOMPARE(reader()->heldTare()->value, qint64(weight));
    reader()->saveScaledTarePressed();
    if (!allowed) {
        // The check comes before the confirmation dialog, so a tare that is too high is never put
        // to the user, sent or remembered.
        QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Tare Weight must be less than Max Weight")});
        QVERIFY(!openCard(QStringLiteral("saveScaledTareDialog")));
        QVERIFY(m_app->backend().requestsTo(kTarePath).isEmpty());
        QVERIFY(!reader()->scaledTare());
        return;
    }
    QTRY_VERIFY(openCard(QStringLiteral("saveScaledTareDialog")));
    tap(button(openCard(QStringLiteral("saveScaledTareDialog")), QStringLiteral("saveScaledTareConfirm")));
    QTRY_COMPARE(reader()->scaledTare(), double(weight));
    QCOMPARE(m_app->backend().lastRequestTo(kTarePath).body,
             QStringLiteral(R"({"equipmentId":"EQ-7","scaledTare":%1})").arg(weight).toUtf8());
    QVERIFY(errorPopupMessages().isEmpty());
}

// With a 200 the save counts as done unless the body says success false; an empty body or plain
// text is no refusal. A refusal shows the back end's own error, or nothing if it gave none.
// Another status gives the general message.
void TestScaleReader::scaledTareReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("popup");

    QTest::addRow("done") << 200 << QByteArray(R"({"success":true})") << true << "";
    QTest::addRow("200 without a body") << 200 << QByteArray() << true << "";
    QTest::addRow("200 with text") << 200 << QByteArray("saved") << true << "";
    QTest::addRow("refused") << 200 << QByteArray(R"({"success":false,"errors":["Equipment is loaded"]})") << false
                             << "Equipment is loaded";
    QTest::addRow("refused without errors") << 200 << QByteArray(R"({"success":false,"errors":[]})") << false << "";
    QTest::addRow("another status") << 400 << QByteArray(R"({"success":false})") << false
                                    << "Failed to save Scaled Tare Weight";
}

void TestScaleReader::scaledTareReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, saved);
    QFETCH(QString, popup);
    // Replaces the success reply from init(). The service is called directly, so no reader is
    // involved.
    m_app->backend().on("POST", kTarePath, CannedReply::json(status, body));
    QCOMPARE(runTask(TerminalService::setScaledTare(QStringLiteral("EQ-7"), 4100)), saved);
    QCOMPARE(m_app->backend().lastRequestTo(kTarePath).body, QByteArray(R"({"equipmentId":"EQ-7","scaledTare":4100})"));
    QTRY_COMPARE(errorPopupMessages(), popup.isEmpty() ? QStringList() : QStringList{popup});
}

// Each way an upload can end is told to the user in one place at most: nothing on success, a popup
// for a refusal, the API error dialog for a broken connection.
void TestScaleReader::ticketUploadTellsOnce_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("uploaded");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<bool>("apiErrorDialog");
    QTest::addRow("taken") << CannedReply::json(200, R"({"success":true})") << true << QStringList() << false;
    QTest::addRow("refused") << CannedReply::json(200, R"({"success":false,"errors":["Closed"]})") << false
                             << QStringList{QStringLiteral("Failed to save inspection , Closed")} << false;
    // Told by the API error dialog: no "Upload failed" popup over it.
    QTest::addRow("failed on the way") << CannedReply::dropConnection() << false << QStringList() << true;
}

void TestScaleReader::ticketUploadTellsOnce()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, uploaded);
    QFETCH(QStringList, popups);
    QFETCH(bool, apiErrorDialog);
    m_app->backend().on("POST", kInspectionPath, reply);
    QCOMPARE(runTask(ScaleReader::uploadTicket(QStringLiteral("EQ-7"), QStringLiteral("MSCU1234567"), QByteArray("png"))),
             uploaded);
    // The request has to have reached the back end in each row, so the dropped connection is
    // tested as a failure after sending and not as a missing call.
    QVERIFY(!m_app->backend().requestsTo(kInspectionPath).isEmpty());
    // Waits for the dialog before looking at the popups, so a popup raised along with it would be
    // caught by the comparison below.
    if (apiErrorDialog)
        QVERIFY(QTest::qWaitFor([] { return openDialogNames().contains(QStringLiteral("apiErrorDialog")); }));
    QCOMPARE(errorPopupMessages(), popups);
}

// The id and tare belong to the scale they were sent to. Selecting another one therefore drops the
// held tare and the step at once, while the readings are kept per scale.
void TestScaleReader::anotherTileStartsOver()
{
    serveList(listOf(QStringLiteral("EASTPIER"), "[" + indicatorJson(QStringLiteral("North"), 1) + ","
                                                     + indicatorJson(QStringLiteral("South"), 2) + "]"));
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("MSCU1234567");
    QVERIFY(open(params));
    QVERIFY(selectFirst());
    reader()->sendId();
    QTRY_COMPARE(reader()->step(), 1);
    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_tare")));
    QTRY_VERIFY(reader()->heldTare());
    // Taken before the switch, so a higher count shows that reads went on after it.
    const qsizetype reads = m_page->requests().size();
    reader()->selectScale(1);
    QCOMPARE(reader()->step(), 0);
    QVERIFY(!reader()->heldTare());
    QVERIFY(reader()->poller()->isReading(1)); // read at once
    QTRY_VERIFY(m_page->requests().size() > reads);
    QTRY_COMPARE(tileValue(), QStringLiteral("27800 KG"));
    QVERIFY(reader()->scales()[0].reading); // the old tile keeps its reading
    // Tare and Print wait for a new Send ID.
    QCOMPARE(reader()->findChild<QWidget *>(QStringLiteral("scaleTareButton"))->toolTip(),
             QStringLiteral("Send the container ID first"));
    QCOMPARE(reader()->findChild<QWidget *>(QStringLiteral("scalePrintButton"))->toolTip(),
             QStringLiteral("Send the tare first"));
}

void TestScaleReader::ticketRows_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("address");
    QTest::addRow("BAYSIDE") << "BAYSIDE" << "MSCU1234567" << "12 Harbour Road, Bayside";
    // Not in the address list that initTestCase() sets, so the ticket falls back to the yard's
    // name in capitals. The empty container also covers a ticket without a number.
    QTest::addRow("Away") << "Away" << "" << "AWAY";
}

// Draws one ticket straight from the widget, without the dialog, and checks the picture's size and
// the inspection record made from it.
void TestScaleReader::ticketRows()
{
    QFETCH(QString, location);
    QFETCH(QString, container);
    QFETCH(QString, address);
    Settings::reload();
    LocationController::to().changeSelectedLocation(location);
    QCOMPARE(ScaleTicket::yardAddress(location), address);

    ScaleEntry scale;
    scale.shortcode = 2;
    ScaleData data;
    data.gross = 30000;
    data.tare = 2200;
    data.net = 27800;
    data.unit = QStringLiteral("lb");
    // A fixed time is handed to both the ticket and the record, so nothing depends on the clock.
    const QDateTime when(QDate(2026, 3, 4), QTime(7, 8, 9));
    ScaleTicket ticket(scale, data, container.isEmpty() ? std::nullopt : std::optional<QString>(container), when);
    // The ticket is sized by hand, as no layout does it here: the height follows from the width of
    // 372.
    ticket.resize(372, ticket.heightForWidth(372));
    const QByteArray png = ticket.capturePng(3.0);
    const QImage image = QImage::fromData(png, "PNG");
    // The capture is at three times the size: 372 times 3 is 1116, and the height scales alike.
    QCOMPARE(image.width(), 1116);
    QCOMPARE(image.height(), ticket.height() * 3);

    const InspectionRecord record = scaleTicketUploadBody(
        QStringLiteral("EQ-7"), container.isEmpty() ? std::nullopt : std::optional<QString>(container), png, when);
    QCOMPARE(int(record.kind), int(InspectionRecord::Kind::TypedPicture));
    QCOMPARE(record.equipmentId, QStringLiteral("EQ-7"));
    QCOMPARE(record.inspectionType, QStringLiteral("SCALE TICKET"));
    QCOMPARE(record.inspectedBy, QStringLiteral("SCALE"));
    QCOMPARE(record.inspectionDate, when);
    QVERIFY(record.picture);
    QCOMPARE(record.picture->pictureType, QStringLiteral("SCALE TICKET"));
    // Without a container the name starts with SCALE TICKET and has no leading blank.
    QCOMPARE(record.picture->pictureName,
             container.isEmpty() ? QStringLiteral("SCALE TICKET.png") : container + QStringLiteral(" SCALE TICKET.png"));
    // The file field holds the picture as Base64 text; decoded, it must give the same bytes that
    // were captured.
    QCOMPARE(QByteArray::fromBase64(record.picture->file.toLatin1()), png);
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
}

// A refused upload must not cost the operator the ticket: the dialog stays with its buttons
// usable, and the caller has no answer until the dialog is closed.
void TestScaleReader::ticketUploadRefusedStaysOpen()
{
    m_app->backend().on("POST", kInspectionPath, CannedReply::json(200, R"({"success":false,"errors":["No such equipment"]})"));
    ScaleEntry scale;
    scale.shortcode = 1;
    auto result = std::make_shared<std::optional<bool>>();
    auto run = [](ScaleEntry scale, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        auto call = showScaleTicketDialog(scale, ScaleData::empty(), QStringLiteral("MSCU1234567"),
                                          QStringLiteral("EQ-7"), std::nullopt);
        *out = co_await std::move(call);
    };
    launch(run(scale, result), QStringLiteral("test ticket"));
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    QWidget *card = openCard(QStringLiteral("scaleTicketDialog"));
    tap(button(card, QStringLiteral("scaleTicketUpload")));
    // One popup, not one from the service and another from the dialog.
    QTRY_COMPARE(errorPopupMessages().size(), 1);
    QVERIFY(errorPopupMessages().first().startsWith(QStringLiteral("Failed to save inspection , ")));
    // Still open, ready to retry or cancel.
    QVERIFY(openCard(QStringLiteral("scaleTicketDialog")));
    // Cancel being enabled shows that the upload attempt is over and that the dialog has not
    // locked itself.
    QTRY_VERIFY(button(card, QStringLiteral("scaleTicketCancel"))->isEnabled());
    QVERIFY(!result->has_value());
    // Closed from outside without a button: the caller still gets an answer, and it is the same
    // false as for Cancel.
    AppFixture::closeOverlays();
    QTRY_VERIFY(result->has_value());
    QCOMPARE(**result, false);
}

// The ticket dialog says what its button does: with equipment to upload to
// the ticket is uploaded; weighed into the warehouse (no equipment id) it
// says nothing is uploaded, and Continue sends nothing.
void TestScaleReader::ticketSaysWhetherItIsUploaded_data()
{
    QTest::addColumn<QString>("equipmentId"); // empty: absent
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("uploads");

    QTest::addRow("container") << "EQ-7" << "Preview & Upload" << "This ticket will be uploaded to the system"
                               << "Upload & Continue" << 1;
    QTest::addRow("warehouse") << "" << "Preview" << "No ticket is uploaded for the warehouse" << "Continue" << 0;
}

void TestScaleReader::ticketSaysWhetherItIsUploaded()
{
    QFETCH(QString, equipmentId);
    QFETCH(QString, subtitle);
    QFETCH(QString, info);
    QFETCH(QString, action);
    QFETCH(int, uploads);
    m_app->backend().on("POST", kInspectionPath, CannedReply::json(200, R"({"success":true})"));
    ScaleEntry scale;
    scale.shortcode = 1;
    const std::optional<QString> id = equipmentId.isEmpty() ? std::nullopt : std::optional<QString>(equipmentId);
    // The number is absent together with the id, which is how the warehouse row arrives from
    // transactionScaleParams().
    const std::optional<QString> number =
        equipmentId.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("MSCU1234567"));
    auto result = std::make_shared<std::optional<bool>>();
    auto run = [](ScaleEntry scale, std::optional<QString> number, std::optional<QString> id,
                  std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        auto call = showScaleTicketDialog(scale, ScaleData::empty(), number, id, std::nullopt);
        *out = co_await std::move(call);
    };
    launch(run(scale, number, id, result), QStringLiteral("test ticket"));
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), 15000);
    QWidget *card = openCard(QStringLiteral("scaleTicketDialog"));
    QCOMPARE(text(card, QStringLiteral("scaleTicketSubtitle")), subtitle);
    QCOMPARE(text(card, QStringLiteral("scaleTicketInfo")), info);
    // A button's text doubles an ampersand so that it is drawn and not taken as a shortcut marker;
    // the doubling is undone before comparing.
    QCOMPARE(button(card, QStringLiteral("scaleTicketUpload"))->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
             action);

    tap(button(card, QStringLiteral("scaleTicketUpload")));
    QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), 15000);
    // True means go on, not uploaded: the warehouse ticket gives it with no request sent.
    QCOMPARE(**result, true);
    QCOMPARE(m_app->backend().requestsTo(kInspectionPath).size(), qsizetype(uploads));
}

// The dialogs take their looks from the application's style sheet, keyed by
// the buttons' object names, never from a style sheet of their own.
void TestScaleReader::dialogsBringNoStyleSheet_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("buttons");

    // The names listed must exist, since the application's style sheet finds the buttons by them;
    // a renamed button would lose its look without any error. Standalone has a Close button of its
    // own in place of Remove and Use Weight.
    QTest::addRow("reader in a transaction")
        << "transaction" << "scalePickerDialog"
        << QStringList{"scaleZeroButton", "scaleRemoveButton", "scaleSaveTareButton", "scaleUseWeightButton"};
    QTest::addRow("reader standalone") << "standalone" << "scalePickerDialog"
                                       << QStringList{"scaleZeroButton", "scaleStandaloneClose", "scaleSaveTareButton"};
    QTest::addRow("tare choice") << "tare" << "tareChoiceDialog" << QStringList{"tareChoiceCancel"};
    QTest::addRow("save scaled tare") << "save" << "saveScaledTareDialog"
                                      << QStringList{"saveScaledTareCancel", "saveScaledTareConfirm"};
    QTest::addRow("ticket") << "ticket" << "scaleTicketDialog"
                            << QStringList{"scaleTicketCancel", "scaleTicketUpload"};
}

void TestScaleReader::dialogsBringNoStyleSheet()
{
    QFETCH(QString, dialog);
    QFETCH(QString, card);
    QFETCH(QStringList, buttons);

    if (dialog == QLatin1String("transaction") || dialog == QLatin1String("standalone")) {
        // A tipper, because the reader shows the save button for no other scale type and that
        // button is in both lists.
        serveList(listOf(QStringLiteral("EASTPIER"),
                         "[" + indicatorJson(QStringLiteral("North"), 1, R"(,"scaleType":"TIPPER")") + "]"));
        ScalePickerParams params;
        params.containerNumber = QStringLiteral("MSCU1234567");
        params.equipmentId = QStringLiteral("EQ-7");
        if (dialog == QLatin1String("standalone"))
            params.mode = ScalePickerMode::standalone;
        QVERIFY(open(params));
        QVERIFY(selectFirst());
    } else if (dialog == QLatin1String("tare")) {
        // Launched and left open: nobody answers this dialog or the ones in the branches below.
        // cleanup() closes them.
        launch(dropResult(showTareChoiceDialog(QStringLiteral("North"), 2150, 2180)), QStringLiteral("test tare"));
    } else if (dialog == QLatin1String("save")) {
        launch(dropResult(showSaveScaledTareDialog(QStringLiteral("MSCU1234567"), QStringLiteral("North"), 2180, 2150.0,
                                                   QStringLiteral("LOADED"))),
               QStringLiteral("test save tare"));
    } else {
        ScaleEntry scale;
        scale.shortcode = 1;
        launch(dropResult(showScaleTicketDialog(scale, ScaleData::empty(), QStringLiteral("MSCU1234567"),
                                                QStringLiteral("EQ-7"), std::nullopt)),
               QStringLiteral("test ticket"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(openCard(card), 15000);
    QWidget *root = openCard(card);
    for (const QString &name : std::as_const(buttons))
        QVERIFY2(button(root, name), qPrintable(QStringLiteral("no button ") + name));
    QList<QWidget *> all = root->findChildren<QWidget *>();
    // findChildren() leaves out the widget it is called on, so the card itself is added by hand.
    all.prepend(root);
    for (const QWidget *w : std::as_const(all))
        QVERIFY2(w->styleSheet().isEmpty(), qPrintable(w->objectName() + QLatin1String(": ") + w->styleSheet()));
}

// Qt Test's main function for the one test class. The moc file has to be included below it because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestScaleReader)
#include "tst_scale_reader.moc"
