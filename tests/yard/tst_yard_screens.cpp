// The Yard section's screens where they show a fault: the grid's cards and
// taps, the details drawn from the selected record, and the completion
// dialog of a move in transit against the fake back end.

#include "app_fixture.h"
#include "task_runner.h"

#include "app/calvoro_sidebar.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "view/yard/yard_details.h"
#include "view/yard/yard_view.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/yard/check_card_details.h"
#include "widgets/yard/complete_yard_move_dialog.h"
#include "widgets/yard/yard_picture_tile.h"
#include "widgets/theme.h"
#include "widgets/yard/yard_grid.h"
#include "utils/timings.h"
#include "utils/turn_queue.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>
#include <QTextDocumentFragment>

using namespace yard;
using namespace yard::test;

namespace {

// Drives the yard screens as a user would, against a fake back end that answers with canned
// replies. Before each test init() builds a new application fixture and registers an inventory of
// five records; a test then opens a view, waits for the first page, and taps or calls the
// controller. Results are read from the widgets, from the shared controllers and from the requests
// the back end recorded. Loading is asynchronous, so checks after a request wait with QTRY macros.
// At the end cleanup() lets open requests finish before the fixture goes.
const QString kScreensInventoryPath = QString::fromLatin1(YardService::kInventoryPath);
// The paths come from YardService itself, so a canned reply is registered under the very path the
// service names.
const QString kScreensInTransitPath = QString::fromLatin1(YardService::kInTransitPath);
const QString kScreensCompletePath = QString::fromLatin1(YardService::kCompleteYardMovePath);

// Goes through the same fromJson as a server record, so a test text with a value of the wrong kind
// fails here and not later in the screen.
YardEqDatum screensDatum(const QByteArray &json)
{
    return YardEqDatum::fromJson(json::parse(json));
}

// The texts the labels under `root` show, rich ones as plain text.
QStringList screensLabelTexts(const QWidget *root)
{
    QStringList out;
    // The search covers the whole tree and does not ask for visibility, so a text counted as
    // absent must not be in any label, hidden ones included. Markup is stripped: a label holding
    // "<b>Line:</b> GD" is listed as "Line: GD".
    for (const QLabel *label : root->findChildren<QLabel *>())
        out << (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())
                    ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                    : label->text());
    return out;
}

} // namespace

// Qt runs init() and cleanup() around each data row as well, so rows of one test do not share a
// fixture. State that lives outside the fixture, such as Timings, has to be set or restored by
// hand.
class TestYardScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void gridSkipsUnnumberedRecordsButCountsThem();
    void aFailedFirstPageShowsItsFailureNotNoData_data();
    void aFailedFirstPageShowsItsFailureNotNoData();
    void cardTaps_data();
    void cardTaps();
    void aBookingChipSearchesTheBooking();
    void cardsOfEachType_data();
    void cardsOfEachType();
    void detailsDrawTheSelection_data();
    void detailsDrawTheSelection();
    void detailsFollowAReplacedSelection();
    void inspectionsOpenTheViewerAtTheirPlace();
    void completionKeepsTheDialogUnlessTaken_data();
    void completionKeepsTheDialogUnlessTaken();
    void theMovementPickerOpensOnNowEachTime();
    void theSectionFitsAtBothWidths_data();
    void theSectionFitsAtBothWidths();
    void aCutInspectionLineShowsItsWholeText_data();
    void aCutInspectionLineShowsItsWholeText();

private:
    // Valid between init() and cleanup() alone, because the back end belongs to the fixture.
    FakeBackend &backend() { return m_app->backend(); }

    std::unique_ptr<AppFixture> m_app;
};

// Registers the default replies; a test that needs others calls on() again for the same path,
// before the request it is meant for.
void TestYardScreens::init()
{
    // A short hold, so that tests waiting for a button to finish showing its result do not wait
    // long.
    Timings::forTests().buttonResultHoldMs = 50;
    m_app = std::make_unique<AppFixture>();
    // The completion dialog falls back to this place when a move has no destination, which a test
    // below relies on.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    YardController::to().selectedYardLocation = QStringLiteral("EASTPIER");
    // Five records that give three cards: "b" has an empty number and "c" has none at all. The
    // total of 134 is larger than the page on purpose, so loaded and total counts cannot be mixed
    // up.
    backend().on("POST", kScreensInventoryPath,
                 CannedReply::json(200, R"({"success":true,"totalCount":134,"data":[
                     {"id":"a","equipmentNumber":"MSCU1","equipmentType":"CONTAINER","lastBookingNumber":"BK-9"},
                     {"id":"b","equipmentNumber":"","equipmentType":"CONTAINER"},
                     {"id":"c","equipmentType":"TRAILER"},
                     {"id":"d","equipmentNumber":"TRK-1","equipmentType":"TRUCK"},
                     {"id":"e","equipmentNumber":"CHZ1","equipmentType":"CHASSIS"}]})"));
    backend().on("POST", kScreensInTransitPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
}

void TestYardScreens::cleanup()
{
    // A reply still on its way would otherwise arrive while the application is being taken down.
    QTRY_VERIFY(backend().pendingCount() == 0 && !YardController::to().yardEquipment.isBusy());
    // Overlays are closed while the application they belong to still exists, so this has to stay
    // before the reset.
    AppFixture::closeOverlays();
    m_app.reset();
}

// Cards and records are numbered differently once a record is skipped, so the mapping between them
// is checked along with the counts.
void TestYardScreens::gridSkipsUnnumberedRecordsButCountsThem()
{
    YardView view;
    view.resize(1100, 700);
    view.show();
    // The controller holds the five records; the skipping happens in the grid and not when
    // reading.
    QTRY_VERIFY(!YardController::to().yardEquipment.isBusy() && YardController::to().yardEquipment.rowCount() == 5);
    QTRY_COMPARE(cardTitles(view.grid()->panel()->view()), (QStringList{"MSCU1", "TRK-1", "CHZ1"}));
    // The first figure counts loaded records, skipped ones included, so it reads 5 and not 3.
    QCOMPARE(view.countChip()->text(), QStringLiteral("5 / 134"));
    // Card 1 is TRK-1, the fourth record: records 1 and 2 have no number and no card.
    QCOMPARE(view.grid()->recordRow(1), 3);
}

// The faults sit at different depths: an error status, a body that does not parse, and a body that
// parses but breaks a record. The last two rows repeat faults after a search, when there are
// earlier rows that could wrongly stay on screen.
void TestYardScreens::aFailedFirstPageShowsItsFailureNotNoData_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("searchedBefore");
    QTest::addRow("refused") << CannedReply::json(404, R"({"errors":["gone"]})") << false;
    QTest::addRow("not JSON") << CannedReply::text(200, "<html>") << false;
    // The status is 200 and the JSON is well formed, but tare must be a number, so reading the
    // page fails.
    QTest::addRow("a record of the wrong kind") << CannedReply::json(200, R"({"data":[{"tare":"heavy"}]})") << false;
    QTest::addRow("refused after a search had found rows") << CannedReply::json(404, "{}") << true;
    QTest::addRow("not JSON after a search had found rows") << CannedReply::text(200, "<html>") << true;
}

// Starts from a good page on purpose, so that the test also shows the old cards and counts going
// away.
void TestYardScreens::aFailedFirstPageShowsItsFailureNotNoData()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, searchedBefore);
    YardController &c = YardController::to();
    YardView view;
    view.resize(1100, 700);
    view.show();
    ListPanel *panel = view.grid()->panel();
    // The first page has to be in before the reply is swapped; otherwise the opening load could
    // meet the failing one.
    QTRY_COMPARE(panel->state(), QStringLiteral("cards"));
    if (searchedBefore) {
        c.eqNoController = QStringLiteral("MSCU");
        c.onSearchChangedInbound(QStringLiteral("MSCU"));
        // Both conditions are needed: the search must have been taken up, and its request must be
        // over.
        QTRY_VERIFY(c.yardEquipment.isSearched() && !c.yardEquipment.isBusy());
        QCOMPARE(panel->state(), QStringLiteral("cards"));
    }
    // From here on the inventory path answers with the fault, the earlier pages having been served
    // by the reply from init().
    backend().on("POST", kScreensInventoryPath, reply);
    // Another yard: its first page fails.
    c.chooseYardLocation(QStringLiteral("BAYSIDE"));
    QTRY_VERIFY(!c.yardEquipment.isBusy() && backend().pendingCount() == 0);
    QTRY_COMPARE(panel->state(), QStringLiteral("failed"));
    // The whole list is compared, so a second popup for the same failure would fail the test too.
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to load yard equipment")});
    // The animations may exist in the view, which is why their visibility is asked and not their
    // presence.
    for (const NoDataAnimation *animation : view.findChildren<NoDataAnimation *>())
        QVERIFY(!animation->isVisible());
    QVERIFY(cardTitles(panel->view()).isEmpty());
    // The total of 134 from the yard before must not linger beside an empty list.
    QCOMPARE(view.countChip()->text(), QStringLiteral("0 / 0"));
    // The controller is shared, so the search text typed above is taken out again.
    c.eqNoController = QString();
}

// The numbers count cards and not records: 0 is MSCU1, 1 is TRK-1 and 2 is CHZ1.
void TestYardScreens::cardTaps_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("opens");
    QTest::addRow("a container opens its details") << 0 << true;
    QTest::addRow("a truck only warns") << 1 << false;
    QTest::addRow("a chassis only warns") << 2 << false;
}

void TestYardScreens::cardTaps()
{
    QFETCH(int, card);
    QFETCH(bool, opens);
    // Made before the tap, so that the notice it causes is caught.
    SnackbarLog snackbars;
    YardView view;
    view.resize(1100, 700);
    view.show();
    QTRY_COMPARE(cardTitles(view.grid()->panel()->view()).size(), 3);
    // The depth is taken before the tap and compared relatively, so the test does not depend on
    // how many screens are open at the start. The cast gives both sides of QCOMPARE the same type.
    const int stack = int(SidebarController::to().screenStack.size());
    // Emptied first, so that a number found afterwards can only come from the tap.
    YardController::to().selectedYardEq = YardEqDatum{};
    tapCard(view.grid()->panel()->view(), card);
    if (opens) {
        QCOMPARE(YardController::to().selectedYardEq.value().equipmentNumber, QStringLiteral("MSCU1"));
        QCOMPARE(int(SidebarController::to().screenStack.size()), stack + 1);
    } else {
        showToldNotices();
        QTRY_VERIFY(!snackbars.shown.isEmpty());
        // The end of the text is compared, which leaves room for something in front of the
        // message, such as a title.
        QVERIFY2(snackbars.shown.front().endsWith(QStringLiteral("This equipment type is not interactive")),
                 qPrintable(snackbars.shown.front()));
        // A refused tap leaves no trace: the selection is still the empty record, and below, no
        // screen was pushed.
        QVERIFY(!YardController::to().selectedYardEq.value().equipmentNumber);
        QCOMPARE(int(SidebarController::to().screenStack.size()), stack);
    }
}

// Follows the booking number from the card through the controller and the header's field into the
// body of the request.
void TestYardScreens::aBookingChipSearchesTheBooking()
{
    YardView view;
    view.resize(1100, 700);
    view.show();
    QTRY_COMPARE(cardTitles(view.grid()->panel()->view()).size(), 3);
    // Drops the requests of the opening, so that those found later stem from the chip.
    backend().clearRequests();
    // The signal is sent directly with card 0 and the name of the booking part, which spares the
    // test from finding the chip's place on the drawn card.
    Q_EMIT view.grid()->panel()->tapped(0, QString::fromLatin1(YardGrid::kBookingPart));
    QCOMPARE(YardController::to().bookingRefController.value(), QStringLiteral("BK-9"));
    // Compared without waiting: the field must follow the controller at once.
    QCOMPARE(view.bookingSearch()->text(), QStringLiteral("BK-9"));
    QTRY_VERIFY(YardController::to().yardEquipment.isSearched());
    const auto sent = backend().requestsTo(kScreensInventoryPath);
    // Guards the call of last() below, which needs a list with something in it.
    QVERIFY(!sent.isEmpty());
    QCOMPARE(json::displayText(json::parse(sent.last().body).as_object().at("referenceNumber")), QStringLiteral("BK-9"));
    YardController::to().bookingRefController = QString();
}

// The expected rows list the two texts of each line one after the other, so eight texts stand for
// four lines.
void TestYardScreens::cardsOfEachType_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("rows");
    // The company of a movement that is not current is not used: the card shows "--" and not "Old
    // Co". Missing values have two marks, "N/A" and "--", depending on the place.
    QTest::addRow("a truck without a current movement")
        << QByteArray(R"({"equipmentNumber":"T1","equipmentType":"TRUCK","movements":[{"isCurrentMovement":false,
            "transportationCompanyName":"Old Co"}]})")
        << QStringList{"TRUCK", "N/A", "--", "--", "--", "N/A", "-- (Max)", "-- (Tare)"};
    // A company of blanks counts as missing and shows "--". The driver's name keeps its trailing
    // blank, as the expected "Sam " shows, and the weights keep their kind: 30000 whole, 8000.5
    // real.
    QTest::addRow("a truck's blank company and trimmed driver")
        << QByteArray(R"({"equipmentNumber":"T1","equipmentType":"TRUCK","line":"GD","maxWeight":30000,"tare":8000.5,
            "movements":[{"isCurrentMovement":true,"transportationCompanyName":"  ","driverName":"Sam ",
            "movementType":"INGATE"}]})")
        << QStringList{"TRUCK", "GD", "--", "Sam ", "INGATE", "N/A", "30000 (Max)", "8000.5 (Tare)"};
    // An empty age adds nothing to the status: the third line reads EMPTY with an empty text
    // beside it.
    QTest::addRow("a chassis with an empty age shows its status alone")
        << QByteArray(R"({"equipmentNumber":"C1","equipmentType":"CHASSIS","equipmentStatus":"EMPTY","age":""})")
        << QStringList{"CHASSIS", "N/A", "--", "N/A", "EMPTY", "", "-- (Max)", "-- (Tare)"};
    // An empty status is treated like a missing one and gives "N/A". The container card also has
    // its weights on the third line, where truck and chassis have them on the fourth.
    QTest::addRow("a container with an empty status")
        << QByteArray(R"({"equipmentNumber":"M1","equipmentType":"CONTAINER","equipmentStatus":"",
            "lastYardLocation":"EASTPIER","equipmentSize":"40HC"})")
        << QStringList{"CONTAINER", "N/A", "EASTPIER", "40HC", "-- (Max)", "-- (Tare)", "N/A", "N/A"};
}

// Checks the card's content before any drawing: yardCard turns a row into lines of text, and no
// view is needed.
void TestYardScreens::cardsOfEachType()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, rows);
    const TaskCardContent card = yardCard(YardEqRow::fromJson(json::parse(record)));
    QStringList texts;
    for (const TaskCardLine &line : card.lines)
        texts << line.first.text << line.second.text;
    QCOMPARE(texts, rows);
}

// The second column lists texts that must stand in a label of their own, the third those that must
// not appear as one.
void TestYardScreens::detailsDrawTheSelection_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // Missing weights are not drawn alike: the maximum becomes "0 kg", the current weight "--".
    QTest::addRow("nothing to show")
        << QByteArray(R"({"equipmentNumber":"MSCU1","scaledTare":0})")
        << QStringList{"Details - MSCU1", "No pictures available...", "No inspection available...", "--",
                       "Max Weight: 0 kg", "Current Weight: --", "Cargo Type: --", "Seal Number: --"}
        << QStringList{"Pending Inspection:"};
    // The notice about missing inspections depends on the list and not on the cards: one entry
    // without a picture draws no card, yet suppresses the notice. Pending inspections alone, with
    // no pending pictures, do not bring up the heading.
    QTest::addRow("inspections without pictures leave the card empty")
        << QByteArray(R"({"equipmentNumber":"MSCU1","inspections":[{"inspectionType":"EMPTY"}],
            "pendingInspections":["EMPTY"]})")
        << QStringList{"No pictures available..."}
        << QStringList{"No inspection available...", "EMPTY", "Pending Inspection:"};
    // With both lists filled the heading appears and the entries are joined by a comma, "A,B". A
    // picture entry with an empty path is still enough for a card, and its empty type gives "No
    // Title Found".
    QTest::addRow("both pending lists and a scaled tare")
        << QByteArray(R"({"equipmentNumber":"MSCU1","scaledTare":2350.0,"currentSealNumber":"","pendingInspections":["A","B"],
            "pendingPictures":["DOOR"],"inspections":[{"inspectionType":"","comment":"   ","inspectionPicture":{"picturePath":""}}]})")
        << QStringList{"2350.0 kg", "A,B", "DOOR", "No Title Found", "Pending Inspection:", "Seal Number: --"}
        << QStringList{"No inspection available..."};
}

void TestYardScreens::detailsDrawTheSelection()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    // Set before the screen is built, because the screen draws whatever the controller has
    // selected.
    YardController::to().selectedYardEq = screensDatum(record);
    YardDetails details;
    details.resize(1100, 700);
    details.show();
    // The sections under the actions come in the turns after the opening.
    while (runNextTurn()) {
    }
    // Taken after the queued turns have run; earlier, the lower sections would be missing and the
    // absent texts would pass for the wrong reason.
    const QStringList texts = screensLabelTexts(&details);
    // Whole labels are compared and not parts, so "--" needs a label with nothing else in it. On
    // failure the message lists the texts found.
    for (const QString &text : shown)
        QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" not in ") + texts.join(QLatin1Char('|'))));
    for (const QString &text : hidden)
        QVERIFY2(!texts.contains(text), qPrintable(text));
}

// The screen is built once and must redraw when the controller replaces the selected record.
void TestYardScreens::detailsFollowAReplacedSelection()
{
    YardController &c = YardController::to();
    c.selectedYardEq = screensDatum(R"({"equipmentNumber":"MSCU1","id":"a"})");
    YardDetails details;
    details.show();
    // The sections under the actions come in the turns after the opening.
    while (runNextTurn()) {
    }
    // Makes sure the notice was there, so that its absence later is a real change.
    QVERIFY(screensLabelTexts(&details).contains(QStringLiteral("No pictures available...")));
    // A re-read after an upload brings the new picture into the same screen.
    backend().on("POST", kScreensInventoryPath,
                 CannedReply::json(200, R"({"success":true,"data":[{"id":"a","equipmentNumber":"MSCU1",
                     "pictures":[{"picturePath":"","pictureType":"DOOR","uploadedBy":"sam"}]}]})"));
    // Runs the re-read to its end before the labels are read again.
    runTask(c.refreshSelectedYeardEq());
    const QStringList texts = screensLabelTexts(&details);
    QVERIFY(!texts.contains(QStringLiteral("No pictures available...")));
    QVERIFY(texts.contains(QStringLiteral("DOOR")));
    // The picture has an empty path, so the tile for a picture that cannot be shown takes its
    // place, with the caption still drawn.
    QVERIFY(details.findChild<QWidget *>(QStringLiteral("yardPictureBroken")));
}

// Inspections without a picture get neither a card nor a place in the viewer, so positions in the
// list and in the viewer differ.
void TestYardScreens::inspectionsOpenTheViewerAtTheirPlace()
{
    m_app->window().show();
    QByteArray record = R"({"equipmentNumber":"MSCU1","inspections":[
        {"inspectionType":"A","comment":"one"},
        {"inspectionType":"B","inspectedBy":"dana","comment":"two","inspectionPicture":{"picturePath":"P2"}},
        {"inspectionType":"C","comment":"three","inspectionPicture":null},
        {"inspectionType":"D","inspectedBy":"lee","comment":"four","inspectionPicture":{"picturePath":"P4"}},
        {"inspectionType":"E","comment":"five"}]})";
    // The address of the fake back end is known at run time alone, so P2 and P4 in the text are
    // swapped for it here. They must not occur elsewhere in the record, as replace changes each
    // match.
    record.replace("P2", backend().url(QStringLiteral("/pictures/two.png")).toEncoded());
    record.replace("P4", backend().url(QStringLiteral("/pictures/four.png")).toEncoded());
    YardController::to().selectedYardEq = screensDatum(record);
    YardDetails details;
    details.resize(1100, 700);
    details.show();
    // The sections under the actions come in the turns after the opening.
    while (runNextTurn()) {
    }
    const QList<QWidget *> cards = details.findChildren<QWidget *>(QStringLiteral("yardInspectionCard"));
    // B and D are drawn. A and E have no picture key, and C has it as null.
    QCOMPARE(cards.size(), 2);
    tap(cards.at(1));
    // Looks through all widgets of the application, since the viewer need not be a child of the
    // details. The cast on the last line gives both returns the same type, which the lambda needs
    // to deduce its own.
    const auto viewer = [] {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *shown = qobject_cast<ZoomableImageViewer *>(widget); shown && shown->isVisible())
                return shown;
        return static_cast<ZoomableImageViewer *>(nullptr);
    };
    QTRY_VERIFY(viewer());
    // The second shown card: index 1 of the two pictures, each with its own caption.
    QCOMPARE(viewer()->currentIndex(), 1);
    // The tapped card is D, fourth in the list but second among those with a picture. The caption
    // joins type, inspector and comment.
    QCOMPARE(viewer()->currentCaption(), QStringLiteral("D - lee - four"));
    // Moving to the other picture must bring its own caption along, not keep the one the viewer
    // was opened with.
    viewer()->setCurrentIndex(0);
    QCOMPARE(viewer()->currentCaption(), QStringLiteral("B - dana - two"));
    // Lets the picture requests end while the screen that asked for them still exists.
    QTRY_VERIFY(backend().pendingCount() == 0);
}

// The face is the state the button takes after its first change, and the popups are the complete
// list expected.
void TestYardScreens::completionKeepsTheDialogUnlessTaken_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<AnimatedButton::State>("face");
    QTest::addColumn<bool>("hasFrom");
    QTest::addColumn<QStringList>("popups");
    QTest::addRow("taken") << CannedReply::json(200, R"({"success":true})") << true << AnimatedButton::State::Success
                           << true << QStringList();
    // The status is 200, so the success flag in the body decides. The server's errors are shown as
    // a list in brackets.
    QTest::addRow("refused") << CannedReply::json(200, R"({"success":false,"errors":["No"]})") << false
                             << AnimatedButton::State::Error << true << QStringList{"[No]"};
    QTest::addRow("400") << CannedReply::json(400, "{}") << false << AnimatedButton::State::Error << true
                         << QStringList{"Failed to complete yard move"};
    // A success status is not enough: a body that is no JSON leaves the move uncompleted as far as
    // the dialog can tell.
    QTest::addRow("200 with a web page: stays") << CannedReply::text(200, "<html>Gateway</html>", "text/html") << false
                                                << AnimatedButton::State::Error << true
                                                << QStringList{"Failed to complete yard move"};
    // The canned reply would succeed, so the error can only come from the dialog's side, before a
    // request is made.
    QTest::addRow("no From: refused here, nothing sent")
        << CannedReply::json(200, R"({"success":true})") << false << AnimatedButton::State::Error << false
        << QStringList{"Missing from location for this yard move"};
}

void TestYardScreens::completionKeepsTheDialogUnlessTaken()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, closes);
    QFETCH(AnimatedButton::State, face);
    QFETCH(bool, hasFrom);
    QFETCH(QStringList, popups);
    m_app->window().show();
    backend().on("POST", kScreensCompletePath, reply);
    InTransitEquipment row;
    row.equipmentNumber = QStringLiteral("MSCU1");
    // The last yard location serves as the origin of the move; left unset, it gives the row
    // without a From.
    if (hasFrom)
        row.lastYardLocation = QStringLiteral("BAYSIDE");
    auto *dialog = new CompleteYardMoveDialog(row);
    const QDateTime chosen(QDate(2026, 3, 5), QTime(14, 5), Qt::LocalTime);
    // Replaces the picker by one that answers at once with a fixed date, so no second window has
    // to be operated.
    dialog->setDateTimePicker([chosen](QDateTime) -> QCoro::Task<std::optional<QDateTime>> { co_return chosen; });
    // QPointer turns null when the dialog is destroyed, which is how the test sees it close. The
    // raw dialog pointer must not be used after that.
    QPointer<OverlayDialog> handle = dialog->open();
    QVERIFY(handle);
    // No destination: the current yard.
    QCOMPARE(dialog->toLocation(), QStringLiteral("EASTPIER"));
    runTask(dialog->pickMovementDate());
    // Attached before the click; otherwise the first change of state could be missed and the index
    // below would be off by one.
    QSignalSpy faces(dialog->completeButton(), &AnimatedButton::stateChanged);
    QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
    // The first change comes with the click and the second carries the outcome. More may follow
    // once the result has been shown, hence at least two.
    QTRY_VERIFY(faces.size() >= 2);
    QCOMPARE(faces.at(1).first().value<AnimatedButton::State>(), face);
    // Without an origin the count must stay 0: the refusal happens before sending.
    QCOMPARE(backend().count(kScreensCompletePath), hasFrom ? 1 : 0);
    QTRY_COMPARE(errorPopupMessages(), popups);
    if (closes) {
        QTRY_VERIFY(!handle);
    } else {
        // The dialog stays with its date.
        QVERIFY(handle);
        QCOMPARE(dialog->movementDate(), chosen);
    }
}

// Each opening of the movement pickers starts at today and now, not at the
// date picked before.
void TestYardScreens::theMovementPickerOpensOnNowEachTime()
{
    const QDateTime now(QDate(2026, 3, 5), QTime(16, 40), Qt::LocalTime);
    // With the clock fixed, the opening time can be compared exactly and not within a tolerance.
    ClockOverride clock(now);
    InTransitEquipment row;
    row.equipmentNumber = QStringLiteral("MSCU1");
    row.lastYardLocation = QStringLiteral("BAYSIDE");
    auto *dialog = new CompleteYardMoveDialog(row);
    const QDateTime picked(QDate(2026, 2, 1), QTime(8, 15), Qt::LocalTime);
    // Filled by the picker through a reference, so the list has to outlive the dialog that holds
    // the picker.
    QList<QDateTime> openedOn;
    dialog->setDateTimePicker([&openedOn, picked](QDateTime initial) -> QCoro::Task<std::optional<QDateTime>> {
        openedOn << initial;
        co_return picked;
    });
    QPointer<OverlayDialog> handle = dialog->open();
    QVERIFY(handle);
    runTask(dialog->pickMovementDate());
    QCOMPARE(dialog->movementDate(), picked);
    // The dialog now holds 1 February, 08:15, yet the second opening must again be given 5 March,
    // 16:40.
    runTask(dialog->pickMovementDate());
    QCOMPARE(openedOn.size(), 2);
    QCOMPARE(openedOn.at(0), now);
    QCOMPARE(openedOn.at(1), now);
    // Closed here and not left to cleanup(), because the picker still refers to the local list,
    // which is gone by then.
    AppFixture::closeOverlays();
}

void TestYardScreens::theSectionFitsAtBothWidths_data()
{
    // The screen beside the sidebar of a window of 1280 x 800 and of 1024 x 700.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("labelled");
    // The sidebar takes 86 of the width in both rows: 1280 - 86 = 1194 and 1024 - 86 = 938.
    QTest::addRow("1280 x 800") << QSize(1194, 800) << true;
    QTest::addRow("1024 x 700") << QSize(938, 700) << false;
}

// The header keeps its search fields whole at their width, the shortcuts
// giving up their labels where there is no room; a card's date and time
// are never cut.
void TestYardScreens::theSectionFitsAtBothWidths()
{
    QFETCH(QSize, size);
    QFETCH(bool, labelled);
    // More cards than the screen holds, so that the list scrolls as a
    // yard's does: its scroll bar takes from the cards' width.
    QByteArray fillers;
    // Each filler starts with a comma because it is appended behind the second record at %1. The
    // numbers run from TGHU000000 to TGHU000009.
    for (int i = 0; i < 10; ++i)
        fillers += R"(,{"id":"f)" + QByteArray::number(i) + R"(","equipmentNumber":"TGHU00000)" + QByteArray::number(i)
                   + R"(","equipmentType":"CONTAINER","equipmentStatus":"EMPTY"})";
    backend().on("POST", kScreensInventoryPath, CannedReply::json(200, QByteArray(R"({"success":true,"totalCount":12,"data":[
        {"id":"a","equipmentNumber":"MSCU4125656","equipmentType":"CONTAINER","line":"MAERSK","lastYardLocation":"EASTPIER",
         "equipmentSize":"40HC","maxWeight":30480,"tare":3750,"equipmentStatus":"LOADED",
         "lastModifiedDate":"2026-12-16T22:46:00"},
        {"id":"b","equipmentNumber":"CHZ1","equipmentType":"CHASSIS","lastYardLocation":"EASTPIER","equipmentStatus":"EMPTY",
         "lastDateIn":"2026-12-16T23:48:00","age":"12"}%1]})").replace("%1", fillers)));
    YardView view;
    view.resize(size);
    view.show();
    // Sizes are read below, and they are settled only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CardGridView *grid = view.grid()->panel()->view();
    QTRY_COMPARE(cardTitles(grid).size(), 12);
    // The two records with dates must come first, as the search for cut texts looks at rows 0 and
    // 1.
    QCOMPARE(cardTitles(grid).mid(0, 2), (QStringList{"MSCU4125656", "CHZ1"}));

    auto *header = view.findChild<QWidget *>(QStringLiteral("yardHeader"));
    QVERIFY(header);
    // The spacing must stay at 15, so that the room for the fields is not won by squeezing the
    // gaps. The cast relies on the header using a box layout.
    QCOMPARE(static_cast<QBoxLayout *>(header->layout())->spacing(), 15);
    for (const char *name : {"yardBookingSearch", "yardEquipmentSearch"}) {
        auto *field = header->findChild<QWidget *>(QLatin1String(name));
        QVERIFY(field);
        QCOMPARE(field->findChild<QWidget *>(QStringLiteral("basicSearchBox"))->width(), 150);
        // Three things are checked per field: the box has its fixed width, the field is no
        // narrower than it asks for, and its right edge lies inside the header.
        QVERIFY2(field->width() >= field->sizeHint().width(), name);
        QVERIFY2(field->geometry().right() < header->width(), name);
    }
    for (QWidget *shortcut : header->findChildren<QWidget *>(QStringLiteral("headerButton"))) {
        auto *label = shortcut->findChild<QLabel *>(QStringLiteral("headerButtonLabel"));
        QCOMPARE(label->isVisible(), labelled);
        // A hidden label hands its text to the tooltip, so the shortcut stays understandable; with
        // the label visible a tooltip would only repeat it.
        QCOMPARE(shortcut->toolTip(), labelled ? QString() : label->text());
    }

    // The first cut text on the two cards of a date, once the list has
    // settled (its scroll bar shown).
    const auto cutText = [grid]() -> QString {
        // Probes the card on a grid of 4 pixels and asks the delegate for the whole text at each
        // point, which is empty where nothing is cut.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = grid->model()->index(row, 0);
            const QRect card = grid->visualRect(index);
            for (int y = card.top(); y < card.bottom(); y += 4)
                for (int x = card.left(); x < card.right(); x += 4)
                    if (QString whole = grid->cardDelegate()->wholeTextAt(card, index, QPoint(x, y)); !whole.isEmpty())
                        return whole;
        }
        return {};
    };
    // Repeated until it holds, because the cards narrow when the scroll bar appears. Comparing the
    // text itself makes a failure name what was cut.
    QTRY_COMPARE(cutText(), QString());
}

void TestYardScreens::aCutInspectionLineShowsItsWholeText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addRow("short") << QStringLiteral("SEAL");
    QTest::addRow("long") << QStringLiteral("OTHER SUBMISSION SAMPLE INSPECTION");
    // Just the width of the picture in the font the card is built with:
    // where the label draws it, it may not fit.
    const QFontMetrics built(theme::font(theme::TextStyle::detailStrong));
    QString edge;
    // Adds a letter when the text with it still fits the picture's side. The loop does not stop at
    // the first letter that is too wide, so a narrower one further on may still be added.
    for (const QChar c : QStringLiteral("PACKAGING BEFORE LOAD INSPECTION"))
        if (built.horizontalAdvance(edge + c) <= YardPictureTile::kSide)
            edge += c;
    QTest::addRow("at the edge") << edge;
}

void TestYardScreens::aCutInspectionLineShowsItsWholeText()
{
    QFETCH(QString, title);
    boost::json::object inspection;
    inspection["inspectionType"] = json::toValue(title);
    inspection["comment"] = "ok";
    // The card has no parent, so the pointer owns it. The empty callback stands for the tap, which
    // this test does not use.
    std::unique_ptr<QWidget> card(buildInspectionCard(inspection, [] {}));
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card.get()));
    auto *label = card->findChild<QLabel *>(QStringLiteral("yardInspectionTitle"));
    QVERIFY(label);
    // Whether the title is cut is worked out from the label's own font and inner width, so the
    // test holds for whatever font the machine provides.
    const bool fits = label->fontMetrics().horizontalAdvance(title) <= label->contentsRect().width();
    QCOMPARE(label->toolTip(), fits ? QString() : title);
    if (fits)
        return;
    // A tablet has no hover: holding the title shows its whole text.
    const int holdBefore = Timings::forTests().tipLongPressMs;
    // A failing check leaves the function early, and the guard then still restores the time that
    // other tests share.
    const auto restore = qScopeGuard([holdBefore] { Timings::forTests().tipLongPressMs = holdBefore; });
    Timings::forTests().tipLongPressMs = 50;
    QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
    // The button stays down while waiting, since the tip comes from holding; releasing first would
    // be an ordinary tap.
    QTRY_COMPARE(QToolTip::text(), title);
    QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().center());
    // The tooltip is one for the whole application, so it is hidden to keep its text out of the
    // next row.
    QToolTip::hideText();
}

// Widgets need a full QApplication, which this macro creates, unlike the one used for the records.
QTEST_MAIN(TestYardScreens)
#include "tst_yard_screens.moc"
