// The Yard section's controller against the fake back end: the inventory
// (filter body, searches, pages, overlapping loads, failures), the re-read
// of the selected record, the yard selector following the current yard,
// and the in-transit list with the completion of a move.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard/yard_controller.h"
#include "services/yard/yard_service.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/timings.h"
#include "widgets/overlays/overlay_manager.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kInventoryPath = QString::fromLatin1(YardService::kInventoryPath);
const QString kInTransitPath = QString::fromLatin1(YardService::kInTransitPath);
const QString kCompletePath = QString::fromLatin1(YardService::kCompleteYardMovePath);

// Looked up on each call instead of kept, since a fixture is built for each row and
// awayJoinsAndLeavesTheYardSelector() registers another controller halfway.
YardController &yardc()
{
    return YardController::to();
}

// Passes the expected text through the same parser and writer, so spacing does not matter. The
// order of the keys still does, because Boost.JSON objects keep the order of insertion.
QByteArray normalized(const QByteArray &text)
{
    return json::serialize(json::parse(text));
}

// A page of `count` units numbered from `first`.
QByteArray units(int count, int first = 1, int totalCount = 134)
{
    // The numbers run from first to first + count - 1: units(2, 500, 2) gives MSCU500 and MSCU501.
    // The total is independent of the rows, so a test can tell which reply a shown total came
    // from.
    QByteArrayList items;
    for (int n = first; n < first + count; ++n)
        items << "{\"id\":\"eq-" + QByteArray::number(n) + "\",\"equipmentNumber\":\"MSCU" + QByteArray::number(n)
                     + "\",\"equipmentType\":\"CONTAINER\"}";
    return "{\"success\":true,\"errors\":null,\"messages\":[],\"totalCount\":" + QByteArray::number(totalCount)
         + ",\"data\":[" + items.join(',') + "]}";
}

// A row without a number becomes an empty string instead of being dropped, so positions in the
// list match positions on the page.
QStringList numbers(const YardEquipment &page)
{
    QStringList out;
    for (const YardEqRow &row : page.data)
        out << row.equipmentNumber.value_or(QString());
    return out;
}

// at() throws when the key is absent, so a filter left out of the body fails the test instead of
// passing for an empty one.
QString sentText(const RecordedRequest &request, const char *key)
{
    const auto body = json::parse(request.body);
    return json::displayText(body.as_object().at(key));
}

// A missing value and an empty one stay apart here: std::nullopt leaves the field unset, QString()
// sets it to nothing. The completion tests use both.
InTransitEquipment moving(std::optional<QString> number, std::optional<QString> from, std::optional<QString> to)
{
    InTransitEquipment row;
    row.id = QStringLiteral("m-1");
    row.equipmentNumber = std::move(number);
    row.lastYardLocation = std::move(from);
    row.toLocation = std::move(to);
    return row;
}

} // namespace

// Lets an in-transit row be a test data column. The macro has to stand outside any namespace and
// name the type in full.
Q_DECLARE_METATYPE(yard::InTransitEquipment)

class TestYardController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sendsAllFourFiltersInOrder();
    void searchCases_data();
    void searchCases();
    void pagesEndAtAShortPage();
    void aFailedNextPageIsAskedForAgain();
    void aLateOlderFirstPageChangesNothing();
    void aFailedFirstPageIsShownOnce_data();
    void aFailedFirstPageIsShownOnce();
    void refreshKeepsTheSelection_data();
    void refreshKeepsTheSelection();
    void refreshSendsNothingWithoutANumber();
    void aFailedRefreshPassesOnAndKeepsTheSelection();
    void numbersAndEdiStatusesComeBackAsSent();
    void awayJoinsAndLeavesTheYardSelector();
    void aSelectedYardIsNotChangedByTheLocation();

    void openingInTransitEmptiesTheSearch();
    void inTransitSearchNeedsThreeCharacters();
    void aFailedInTransitLoadShowsNoOldRows();
    void completionIsRefusedBeforeSending_data();
    void completionIsRefusedBeforeSending();
    void completionWithoutToUsesTheCurrentYard();
    void completionOutcomes_data();
    void completionOutcomes();

    void signOutForgetsEverything();

private:
    FakeBackend &backend() { return m_app->backend(); }
    void settle();

    std::unique_ptr<AppFixture> m_app;
};

void TestYardController::init()
{
    // The in-transit tests wait for this timer to fire for real, so the delay is kept short.
    Timings::forTests().inTransitSearchDelayMs = 30;
    m_app = std::make_unique<AppFixture>();
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    // Default replies, so that a test which cares about only one of the two lists still gets an
    // answer from the other. Three units are a short page, and a test that needs a full one
    // registers its own.
    backend().on("POST", kInventoryPath, CannedReply::json(200, units(3)));
    backend().on("POST", kInTransitPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    yardc().selectedYardLocation = QStringLiteral("EASTPIER");
}

void TestYardController::cleanup()
{
    // Loads have to finish before the overlays close and the fixture goes, or a late reply would
    // arrive with nothing left to take it.
    settle();
    AppFixture::closeOverlays();
    m_app.reset();
}

// Waits until both lists are idle and no reply is outstanding. The lists alone are not enough:
// after a newer load has finished, the list is idle while an older reply may still be on its way.
void TestYardController::settle()
{
    // Without a registered controller there is no load to wait for.
    if (!Registry::instance().has<YardController>())
        return;
    QTRY_VERIFY(!yardc().yardEquipment.isBusy() && !yardc().inTransitEquipment.isBusy()
                && backend().pendingCount() == 0);
}

void TestYardController::sendsAllFourFiltersInOrder()
{
    YardController &c = yardc();
    // The selected yard is sent, not the current one.
    c.selectedYardLocation = QStringLiteral("QUAV");
    // Set directly, without the search handler, so the only load is the one started below.
    c.bookingRefController = QStringLiteral("BK");
    runTask(c.getEquipmentYard());
    const RecordedRequest sent = backend().lastRequestTo(kInventoryPath);
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=21"));
    // The whole body is compared: an unused filter is sent as an empty text and not left out, and
    // no type chosen goes as ALL.
    QCOMPARE(sent.body,
             normalized(R"({"yardLocation":"QUAV","equipmentNumber":"","equipmentType":"ALL","referenceNumber":"BK"})"));
    QCOMPARE(numbers(c.yardEquipment.model()), (QStringList{"MSCU1", "MSCU2", "MSCU3"}));
    // The total is compared as text and comes from the reply's own count, 134, not from the three
    // rows on the page.
    QCOMPARE(c.yardEquipment.model().totalCount->toString(), QStringLiteral("134"));

    backend().clearRequests();
    c.chooseEquipmentType(QStringLiteral("TRAILER"));
    // Choosing a type starts the load within the call, with no timer between.
    QVERIFY(c.yardEquipment.isBusy());
    settle();
    QCOMPARE(sentText(backend().lastRequestTo(kInventoryPath), "equipmentType"), QStringLiteral("TRAILER"));
    c.chooseYardLocation(QStringLiteral("BAYSIDE"));
    settle();
    // Two requests since the log was cleared: one for the type and one for the yard.
    QCOMPARE(backend().count(kInventoryPath), 2);
    QCOMPARE(sentText(backend().lastRequestTo(kInventoryPath), "yardLocation"), QStringLiteral("BAYSIDE"));
}

// Two separate rules give the numbers. A load starts at once when EQ # is empty after the change,
// and the timer loads when either field then has three or more characters. With EQ # empty and
// "BK-" in the other field both apply, so two requests go out.
void TestYardController::searchCases_data()
{
    QTest::addColumn<QString>("eqBefore");
    QTest::addColumn<QString>("refBefore");
    QTest::addColumn<bool>("changeEq");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("atOnce");
    QTest::addColumn<int>("fromTimer");

    QTest::addRow("EQ # empty, two characters of Booking/Ref #: at once only") << "" << "B" << false << "BK" << 1 << 0;
    QTest::addRow("EQ # empty, three of Booking/Ref #: at once and on the timer") << "" << "BK" << false << "BK-" << 1
                                                                                  << 1;
    QTest::addRow("both short: nothing") << "MS" << "B" << false << "BK" << 0 << 0;
    QTest::addRow("two of EQ #, one of Booking/Ref #: nothing") << "M" << "B" << true << "MS" << 0 << 0;
    QTest::addRow("three of EQ #: on the timer") << "MS" << "" << true << "MSC" << 0 << 1;
    // The changed field has only two characters here, but the untouched "BK-1" has four: the timer
    // looks at both fields, not just at the one typed in.
    QTest::addRow("a short EQ # with a long Booking/Ref #: on the timer") << "M" << "BK-1" << true << "MS" << 0 << 1;
    QTest::addRow("clearing EQ #: at once") << "MSC" << "" << true << "" << 1 << 0;
    QTest::addRow("clearing EQ # beside a long Booking/Ref #: at once and on the timer")
        << "MSC" << "BK-1" << true << "" << 1 << 1;
}

void TestYardController::searchCases()
{
    QFETCH(QString, eqBefore);
    QFETCH(QString, refBefore);
    QFETCH(bool, changeEq);
    QFETCH(QString, typed);
    QFETCH(int, atOnce);
    QFETCH(int, fromTimer);
    YardController &c = yardc();
    c.eqNoController = eqBefore;
    c.bookingRefController = refBefore;
    // A first load puts rows in the list, and its request is then cleared from the log so that
    // only the typing is counted.
    runTask(c.getEquipmentYard());
    backend().clearRequests();
    // Attached before the typing, so that the one firing of the timer cannot be missed.
    QSignalSpy fired(&LoadStage::searchTimer(c.yardEquipment), &ClockTimer::timeout);

    (changeEq ? c.eqNoController : c.bookingRefController) = typed;
    // The field is filled before the handler is called, since the requests are built from both
    // fields and not only from the text passed in.
    c.onSearchChangedInbound(typed);
    QCOMPARE(c.yardEquipment.isBusy(), atOnce == 1);
    // The list counts as searched only after a load from the timer; a load started at once does
    // not mark it.
    QVERIFY(!c.yardEquipment.isSearched());
    // The timer runs on the next free turn in every case; it reloads or not.
    QTRY_VERIFY(fired.count() == 1);
    settle();
    QCOMPARE(backend().count(kInventoryPath), atOnce + fromTimer);
    QCOMPARE(c.yardEquipment.isSearched(), fromTimer == 1);
    // Each request must carry both fields as they stand now, whichever of the two rules sent it.
    for (const RecordedRequest &sent : backend().requestsTo(kInventoryPath)) {
        QCOMPARE(sentText(sent, "equipmentNumber"), c.eqNoController.value());
        QCOMPARE(sentText(sent, "referenceNumber"), c.bookingRefController.value());
    }
}

void TestYardController::pagesEndAtAShortPage()
{
    YardController &c = yardc();
    // 21 rows fill a page exactly, so there may be more and the end is not reached yet.
    backend().on("POST", kInventoryPath, CannedReply::json(200, units(21)));
    runTask(c.getEquipmentYard());
    QVERIFY(!c.yardEquipment.atEnd());
    // An empty second page ends the list and adds nothing. Its total of 99 is ignored: the one
    // from the first page, 134, stays.
    backend().on("POST", kInventoryPath, CannedReply::json(200, units(0, 22, 99)));
    runTask(c.getMoreEqYard());
    QVERIFY(c.yardEquipment.atEnd());
    QCOMPARE(c.yardEquipment.rowCount(), 21);
    QCOMPARE(c.yardEquipment.model().totalCount->toString(), QStringLiteral("134"));

    // 20 rows are one short of a page, so the end is known after the first reply, and asking for
    // more sends nothing.
    backend().on("POST", kInventoryPath, CannedReply::json(200, units(20)));
    runTask(c.getEquipmentYard());
    QVERIFY(c.yardEquipment.atEnd());
    backend().clearRequests();
    runTask(c.getMoreEqYard());
    QCOMPARE(backend().count(kInventoryPath), 0);

    // A first page without rows leaves an empty page, without a total.
    backend().on("POST", kInventoryPath, CannedReply::json(200, units(0, 1, 0)));
    runTask(c.getEquipmentYard());
    QVERIFY(c.yardEquipment.rows().empty());
    QVERIFY(!c.yardEquipment.model().totalCount);
}

void TestYardController::aFailedNextPageIsAskedForAgain()
{
    YardController &c = yardc();
    backend().on("POST", kInventoryPath, CannedReply::json(200, units(21)));
    runTask(c.getEquipmentYard());
    backend().clearRequests();
    backend().on("POST", kInventoryPath, CannedReply::json(404, R"({"errors":["gone"]})"));
    // Has to be announced before the call. Qt Test also fails the test if the warning does not
    // come, so this checks the log line as well. The failure ends there: unlike a failed first
    // page, it does not reach the caller.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading more jobs: .+404")));
    runTask(c.getMoreEqYard());
    QCOMPARE(c.yardEquipment.rowCount(), 21);
    // The page number moves on only after a success. If it had gone to 2 here, the retry would ask
    // for page 3 and rows 22 onwards would be skipped.
    QCOMPARE(c.yardEquipment.page(), 1);
    QVERIFY(!c.yardEquipment.isBusy());

    backend().on("POST", kInventoryPath, CannedReply::json(200, units(4, 22)));
    runTask(c.getMoreEqYard());
    const QList<RecordedRequest> sent = backend().requestsTo(kInventoryPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    QCOMPARE(sent[1].query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    // 21 kept rows and 4 new ones. Four are fewer than a page, so the end is reached too.
    QCOMPARE(c.yardEquipment.rowCount(), 25);
    QCOMPARE(c.yardEquipment.page(), 2);
    QVERIFY(c.yardEquipment.atEnd());
}

void TestYardController::aLateOlderFirstPageChangesNothing()
{
    YardController &c = yardc();
    // Queued replies are used up in the order of the requests. The first, a full page from
    // MSCU100, must still be outstanding when the second load finishes, or the test shows nothing.
    backend().queue("POST", kInventoryPath, CannedReply{200, units(21, 100), "application/json", {}, 300});
    backend().queue("POST", kInventoryPath, CannedReply::json(200, units(2, 500, 2)));
    auto older = c.getEquipmentYard();
    // The older request has to be under way before the second starts, so that each gets the reply
    // meant for it.
    QTRY_COMPARE(backend().pendingCount(), 1);
    runTask(c.getEquipmentYard());
    QCOMPARE(numbers(c.yardEquipment.model()), (QStringList{"MSCU500", "MSCU501"}));
    QVERIFY(!c.yardEquipment.isBusy());
    // The older load is now awaited to its end: it completes without an error and without touching
    // the newer rows.
    runTask(std::move(older));
    QCOMPARE(numbers(c.yardEquipment.model()), (QStringList{"MSCU500", "MSCU501"}));
    // The older page had 21 rows and would have cleared the end mark, so this shows that it left
    // the paging alone too.
    QVERIFY(c.yardEquipment.atEnd());
}

// The cases fail at different stages: the status, the reading of the JSON, and the reading of a
// field. One unit with a wrongly typed number fails the whole page; it is not skipped.
void TestYardController::aFailedFirstPageIsShownOnce_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QStringList>("dialogs");
    const QStringList popup{QStringLiteral("errorPopup")};
    QTest::addRow("refused status") << CannedReply::json(404, R"({"errors":["gone"]})") << popup;
    QTest::addRow("not JSON") << CannedReply::text(200, "<html>") << popup;
    QTest::addRow("a number as the equipment number")
        << CannedReply::json(200, R"({"success":true,"data":[{"equipmentNumber":7}]})") << popup;
    // The client has told the operator already: nothing more.
    QTest::addRow("server error") << CannedReply::json(500, R"({"traceId":"t-1"})")
                                  << QStringList{QStringLiteral("apiErrorDialog")};
}

void TestYardController::aFailedFirstPageIsShownOnce()
{
    QFETCH(CannedReply, reply);
    QFETCH(QStringList, dialogs);
    YardController &c = yardc();
    // A good load comes first, so that the empty rows checked below prove that the old ones were
    // removed.
    runTask(c.getEquipmentYard());
    backend().on("POST", kInventoryPath, reply);
    bool raised = false;
    try {
        runTask(c.getEquipmentYard());
    } catch (const std::exception &) {
        raised = true;
    }
    // It passes on to the caller, after the one popup; no rows pass as "no data".
    QVERIFY(raised);
    // The exact list of open dialogs is compared, so a second popup beside the first would fail as
    // well.
    QCOMPARE(openDialogNames(), dialogs);
    if (dialogs == QStringList{QStringLiteral("errorPopup")})
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to load yard equipment")});
    QVERIFY(c.yardEquipment.rows().empty());
    // Empty rows alone would look like a yard with no units; the failure text is what tells the
    // two apart.
    QVERIFY(!c.yardEquipment.failure().isEmpty());
    QVERIFY(!c.yardEquipment.isBusy());
}

void TestYardController::refreshKeepsTheSelection_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("expectedLocation");
    const QByteArray head = R"({"success":true,"data":[)";
    // The id decides before both position and number: eq-9 comes first and is passed over, and
    // eq-7 is taken although its number has become MSCU7X.
    QTest::addRow("the same id, another number")
        << head + R"({"id":"eq-9","equipmentNumber":"OTHER","lastYardLocation":"FIRST"},
                     {"id":"eq-7","equipmentNumber":"MSCU7X","lastYardLocation":"NEW"}]})"
        << "NEW";
    // Without ids the whole number must match, with letter case ignored: MSCU77 only begins with
    // MSCU7 and is passed over, while mscu7 is taken.
    QTest::addRow("no id, the number in other letters")
        << head + R"({"equipmentNumber":"MSCU77","lastYardLocation":"LONGER"},
                     {"equipmentNumber":"mscu7","lastYardLocation":"NEW"}]})"
        << "NEW";
    // Neither the id nor the number fits: MSCU70 begins with MSCU7 but is not equal to it. Taking
    // the first row anyway would swap the selection for another unit.
    QTest::addRow("neither: the selection stays")
        << head + R"({"id":"eq-1","equipmentNumber":"MSCU70","lastYardLocation":"FIRST"}]})" << "OLD";
    QTest::addRow("no rows: the selection stays") << head + "]}" << "OLD";
}

void TestYardController::refreshKeepsTheSelection()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, expectedLocation);
    YardController &c = yardc();
    runTask(c.getEquipmentYard());
    // A copy of the loaded page, compared at the end to show that the re-read replaces the
    // selected record alone.
    const YardEquipment before = c.yardEquipment.model();
    // Both filters are set to see which one goes along: the type is sent with the re-read, the
    // booking reference is not.
    c.equipmentTypeFilter = QStringLiteral("CONTAINER");
    c.bookingRefController = QStringLiteral("BK-1");
    YardEqDatum selected;
    selected.id = QStringLiteral("eq-7");
    selected.equipmentNumber = QStringLiteral("MSCU7");
    selected.lastYardLocation = QStringLiteral("OLD");
    c.selectedYardEq = selected;
    backend().clearRequests();
    backend().on("POST", kInventoryPath, CannedReply::json(200, reply));

    runTask(c.refreshSelectedYeardEq());
    const RecordedRequest sent = backend().lastRequestTo(kInventoryPath);
    QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=21"));
    // Three keys: no reference number.
    QCOMPARE(sent.body,
             normalized(R"({"yardLocation":"EASTPIER","equipmentNumber":"MSCU7","equipmentType":"CONTAINER"})"));
    QCOMPARE(c.selectedYardEq.value().lastYardLocation, expectedLocation);
    // The list is not touched.
    QCOMPARE(c.yardEquipment.model(), before);
}

// An empty number and a missing one are handled alike: the call ends normally and nothing is sent.
// A request with an empty number would not ask for this unit in particular.
void TestYardController::refreshSendsNothingWithoutANumber()
{
    YardController &c = yardc();
    YardEqDatum selected;
    selected.id = QStringLiteral("eq-7");
    selected.equipmentNumber = QString();
    c.selectedYardEq = selected;
    backend().clearRequests();
    runTask(c.refreshSelectedYeardEq());
    c.selectedYardEq = YardEqDatum{};
    runTask(c.refreshSelectedYeardEq());
    QCOMPARE(backend().count(kInventoryPath), 0);
}

// The error reaches the caller, which decides what to tell, and the last known record stays
// selected instead of being emptied.
void TestYardController::aFailedRefreshPassesOnAndKeepsTheSelection()
{
    YardController &c = yardc();
    YardEqDatum selected;
    selected.equipmentNumber = QStringLiteral("MSCU7");
    c.selectedYardEq = selected;
    backend().on("POST", kInventoryPath, CannedReply::json(404, "{}"));
    bool raised = false;
    try {
        runTask(c.refreshSelectedYeardEq());
    } catch (const std::exception &) {
        raised = true;
    }
    QVERIFY(raised);
    QCOMPARE(c.selectedYardEq.value(), selected);
}

void TestYardController::numbersAndEdiStatusesComeBackAsSent()
{
    YardController &c = yardc();
    // 2350.0 and 3750 are chosen for their form: a value turned into a plain double would lose the
    // ".0" of the first or could add one to the second.
    const QByteArray unit = R"({"id":"eq-7","equipmentNumber":"MSCU7","scaledTare":2350.0,"tare":3750,
        "maxWeight":30480.5,"lastIngateEDIStatus":"SENT","lastOutgateEDIStatus":"PENDING"})";
    backend().on("POST", kInventoryPath, CannedReply::json(200, R"({"success":true,"data":[)" + unit + "]}"));
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 1);
    c.selectedYardEq = c.yardEquipment.rows().front().record();
    runTask(c.refreshSelectedYeardEq());
    // Checks the row from the list and the re-read selection, since the two records arrive by
    // different calls.
    for (const YardEqDatum &row : {c.yardEquipment.rows().front().record(), c.selectedYardEq.value()}) {
        QCOMPARE(row.scaledTare->toString(), QStringLiteral("2350.0"));
        QCOMPARE(row.lastIngateEDIStatus, QStringLiteral("SENT"));
        // Written out again, the record must still have each number in the form received. The text
        // looked for doubles as the failure message, so a miss names its field.
        const QByteArray written = json::serialize(row.toJson());
        for (const char *kept : {R"("scaledTare":2350.0)", R"("tare":3750)", R"("maxWeight":30480.5)",
                                 R"("lastIngateEDIStatus":"SENT")", R"("lastOutgateEDIStatus":"PENDING")"})
            QVERIFY2(written.contains(kept), kept);
    }
}

void TestYardController::awayJoinsAndLeavesTheYardSelector()
{
    // The location is set before the new controller is built, because this part checks the
    // selector as the controller starts: "Away" is added last and is selected.
    LocationController::to().currentLocation = QStringLiteral("Away");
    Registry::instance().put(std::make_unique<YardController>(), true);
    YardController &c = yardc();
    QCOMPARE(c.yardLocations.value(), (QStringList{"EASTPIER", "BAYSIDE", "QUAV", "Away"}));
    QCOMPARE(c.selectedYardLocation.value(), QStringLiteral("Away"));
    runTask(c.getEquipmentYard());
    backend().clearRequests();

    // Back at a yard: "Away" leaves, the yard is selected and its inventory loads.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // Waited for, since the controller may follow the location only on a later turn of the event
    // loop.
    QTRY_COMPARE(c.selectedYardLocation.value(), QStringLiteral("BAYSIDE"));
    QCOMPARE(c.yardLocations.value(), (QStringList{"EASTPIER", "BAYSIDE", "QUAV"}));
    QTRY_COMPARE(backend().count(kInventoryPath), 1);
    settle();
    QCOMPARE(sentText(backend().lastRequestTo(kInventoryPath), "yardLocation"), QStringLiteral("BAYSIDE"));

    // Away again: the entry comes back once.
    LocationController::to().currentLocation = QStringLiteral("away");
    QTRY_COMPARE(c.yardLocations.value(), (QStringList{"EASTPIER", "BAYSIDE", "QUAV", "Away"}));
    // Going away adds the entry but does not select it. The small letters of "away" are
    // recognised, and the entry is still written "Away".
    QCOMPARE(c.selectedYardLocation.value(), QStringLiteral("BAYSIDE"));
}

void TestYardController::aSelectedYardIsNotChangedByTheLocation()
{
    YardController &c = yardc();
    // The selected yard now differs from the current one, EASTPIER, as after a choice by the
    // operator. A change of location must not override that.
    c.selectedYardLocation = QStringLiteral("BAYSIDE");
    runTask(c.getEquipmentYard());
    backend().clearRequests();
    LocationController::to().currentLocation = QStringLiteral("QUAV");
    // Gives queued reactions to the location a turn; without it, finding no request would prove
    // little.
    QCoreApplication::processEvents();
    settle();
    QCOMPARE(c.selectedYardLocation.value(), QStringLiteral("BAYSIDE"));
    QCOMPARE(backend().count(kInventoryPath), 0);
}

void TestYardController::openingInTransitEmptiesTheSearch()
{
    YardController &c = yardc();
    c.inTransitSearchController = QStringLiteral("MSC");
    c.openInTransit();
    QCOMPARE(c.inTransitSearchController.value(), QString());
    settle();
    // With an empty search the key is left out altogether and the body is an empty object, which
    // asks for the whole list.
    QCOMPARE(backend().lastRequestTo(kInTransitPath).body, QByteArray("{}"));
}

void TestYardController::inTransitSearchNeedsThreeCharacters()
{
    YardController &c = yardc();
    backend().on("POST", kInTransitPath,
                 CannedReply::json(200, R"({"success":true,"data":[{"equipmentNumber":"MSCU1","toLocation":"QUAV"}]})"));
    // Does what typing does, in the same order: the field first, then the handler.
    const auto type = [&c](const QString &text) {
        c.inTransitSearchController = text;
        c.onSearchChangedInTransit(text);
    };
    QSignalSpy fired(&c.inTransitDebounce.timer(), &ClockTimer::timeout);
    type(QStringLiteral("M"));
    type(QStringLiteral("MS"));
    // The timer does run for two characters, but sends nothing. Waiting for it makes the zero
    // below mean something.
    QVERIFY(fired.wait());
    QCOMPARE(backend().count(kInTransitPath), 0);

    // The space counts towards the three characters but is trimmed before sending, so " MS" passes
    // the limit and goes out as "MS".
    type(QStringLiteral(" MS"));
    QTRY_COMPARE(backend().count(kInTransitPath), 1);
    settle();
    QCOMPARE(backend().lastRequestTo(kInTransitPath).body, normalized(R"({"equipmentNumber":"MS"})"));
    QCOMPARE(c.inTransitEquipment.value().size(), std::size_t(1));

    // Emptied: the whole list, on the timer as well.
    type(QString());
    // Unlike clearing EQ # in the inventory, emptying this field starts nothing at once; the count
    // stays at 1 until the timer fires.
    QVERIFY(!c.inTransitEquipment.isBusy());
    QCOMPARE(backend().count(kInTransitPath), 1);
    QTRY_COMPARE(backend().count(kInTransitPath), 2);
    settle();
    QCOMPARE(backend().lastRequestTo(kInTransitPath).body, QByteArray("{}"));
}

void TestYardController::aFailedInTransitLoadShowsNoOldRows()
{
    YardController &c = yardc();
    backend().on("POST", kInTransitPath,
                 CannedReply::json(200, R"({"success":true,"data":[{"equipmentNumber":"MSCU1"}]})"));
    runTask(c.fetchInTransitEquipment());
    QCOMPARE(c.inTransitEquipment.value().size(), std::size_t(1));

    backend().on("POST", kInTransitPath, CannedReply::json(404, "{}"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Error fetching in-transit equipment: .+status code: 404")));
    // No exception is expected here, unlike the first page of the inventory: the failure is
    // logged, told in a popup and kept in the list's failure text.
    runTask(c.fetchInTransitEquipment());
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to load in-transit equipment")});
    // The row loaded before must be gone, or old units would be shown as if they were still in
    // transit.
    QVERIFY(c.inTransitEquipment.value().empty());
    QVERIFY(!c.inTransitEquipment.failure().isEmpty());
    QVERIFY(!c.inTransitEquipment.isBusy());

    // A reply without data is an empty list.
    AppFixture::closeOverlays();
    backend().on("POST", kInTransitPath, CannedReply::json(200, R"({"success":true})"));
    runTask(c.fetchInTransitEquipment());
    QVERIFY(c.inTransitEquipment.value().empty());
    QVERIFY(c.inTransitEquipment.failure().isEmpty());
}

// The destination is passed on its own, beside the one in the row, because the caller works it out
// first. Each row leaves out one part and names the popup that belongs to it.
void TestYardController::completionIsRefusedBeforeSending_data()
{
    QTest::addColumn<InTransitEquipment>("row");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("popup");
    QTest::addRow("no From") << moving(QStringLiteral("MSCU1"), std::nullopt, QStringLiteral("QUAV")) << "QUAV"
                             << "Missing from location for this yard move";
    // From and To are both empty here, and only the missing From is told: the checks run in that
    // order and stop at the first one that fails.
    QTest::addRow("an empty From, before a missing To") << moving(QStringLiteral("MSCU1"), QString(), QString()) << ""
                                                        << "Missing from location for this yard move";
    QTest::addRow("an empty To") << moving(QStringLiteral("MSCU1"), QStringLiteral("BAYSIDE"), QString()) << ""
                                 << "No yard location selected";
    QTest::addRow("no number") << moving(std::nullopt, QStringLiteral("BAYSIDE"), QStringLiteral("QUAV")) << "QUAV"
                               << "Missing container number for this yard move";
}

void TestYardController::completionIsRefusedBeforeSending()
{
    QFETCH(InTransitEquipment, row);
    QFETCH(QString, to);
    QFETCH(QString, popup);
    // The refusal comes back as false, not as an exception, with exactly one popup and no request.
    const bool done = runTask(yardc().completeInTransitMove(row, QDateTime::currentDateTime(), to));
    QVERIFY(!done);
    QCOMPARE(errorPopupMessages(), QStringList{popup});
    QCOMPARE(backend().count(kCompletePath), 0);
}

void TestYardController::completionWithoutToUsesTheCurrentYard()
{
    // To is unset, so the destination is worked out from the current yard: EASTPIER at first, and
    // nothing while away.
    const InTransitEquipment row = moving(QStringLiteral("MSCU1"), QStringLiteral("BAYSIDE"), std::nullopt);
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    QCOMPARE(YardController::inTransitDestination(row), QStringLiteral("EASTPIER"));
    // While away there is no yard to arrive at: the completion is refused.
    LocationController::to().currentLocation = QStringLiteral("Away");
    QCOMPARE(YardController::inTransitDestination(row), QString());
    // The empty destination is passed on as it is, and the completion turns it into the refusal;
    // the caller needs no check of its own.
    QVERIFY(!runTask(yardc().completeInTransitMove(row, QDateTime::currentDateTime(),
                                                   YardController::inTransitDestination(row))));
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("No yard location selected")});
    QCOMPARE(backend().count(kCompletePath), 0);
    // A row's own destination holds whatever the current yard is.
    QCOMPARE(YardController::inTransitDestination(moving({}, {}, QStringLiteral("QUAV"))), QStringLiteral("QUAV"));
}

void TestYardController::completionOutcomes_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QStringList>("snackbars");
    QTest::addColumn<int>("reloads");
    QTest::addRow("taken with messages")
        << CannedReply::json(200, R"({"success":true,"messages":["Moved","Logged"]})") << true << QStringList()
        << QStringList{"Success: Moved, Logged"} << 1;
    QTest::addRow("taken without messages")
        << CannedReply::json(200, R"({"success":true})") << true << QStringList()
        << QStringList{"Success: Yard move completed"} << 1;
    // Only an explicit false is a refusal, so a reply that leaves the flag out is told as a
    // success.
    QTest::addRow("no success flag counts as taken")
        << CannedReply::json(200, R"({"messages":["Moved"]})") << true << QStringList() << QStringList{"Success: Moved"}
        << 1;
    // A refusal reloads the list although nothing was completed, since the row on screen may no
    // longer be as the server has it.
    QTest::addRow("refused: the errors in brackets, the list reloads")
        << CannedReply::json(200, R"({"success":false,"errors":["Not in transit","Wrong yard"]})") << false
        << QStringList{"[Not in transit, Wrong yard]"} << QStringList() << 1;
    // Here the call itself fails, so the operator gets a general text instead of the server's
    // "bad", and the list is not asked for again.
    QTest::addRow("400: nothing reloads") << CannedReply::json(400, R"({"errors":["bad"]})") << false
                                          << QStringList{"Failed to complete yard move"} << QStringList() << 0;
    // A 200 counts as taken only when its body is a JSON object.
    for (const auto &[name, body] : {std::pair{"200 with a web page", QByteArray("<html><body>Gateway</body></html>")},
                                     std::pair{"200 with null", QByteArray("null")},
                                     std::pair{"200 with a list", QByteArray("[]")},
                                     std::pair{"200 with nothing", QByteArray()}})
        QTest::addRow("%s: not taken, nothing reloads", name)
            << CannedReply::text(200, body) << false << QStringList{"Failed to complete yard move"} << QStringList() << 0;
}

void TestYardController::completionOutcomes()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, done);
    QFETCH(QStringList, popups);
    QFETCH(QStringList, snackbars);
    QFETCH(int, reloads);
    SnackbarLog shown;
    backend().on("POST", kCompletePath, reply);
    // Clears the log so that the reloads counted at the end are those of this completion.
    backend().clearRequests();
    // 14:05 local time goes as the same instant in UTC, with milliseconds.
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 5), Qt::LocalTime);
    const InTransitEquipment row = moving(QStringLiteral("MSCU1"), QStringLiteral("BAYSIDE"), QStringLiteral("QUAV"));
    // The rows without a reload are the ones where the call failed and a warning is logged.
    // Announcing it for the others would fail them, since Qt Test insists on an announced message.
    if (reloads == 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error completing yard move: .+")));
    QCOMPARE(runTask(yardc().completeInTransitMove(row, at, QStringLiteral("QUAV"))), done);
    // The reload may still be running when the completion returns, so it has to finish before it
    // is counted.
    settle();
    // Worked out from the local time because the result depends on the machine's zone: two hours
    // ahead of UTC, 14:05 goes as 2026-03-05T12:05:00.000Z.
    const QString utc = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    QCOMPARE(backend().lastRequestTo(kCompletePath).body,
             normalized(R"({"movementDate":")" + utc.toUtf8()
                        + R"(","fromLocation":"BAYSIDE","toLocation":"QUAV","containerNumbers":["MSCU1"]})"));
    QCOMPARE(errorPopupMessages(), popups);
    showToldNotices();
    QTRY_COMPARE(shown.shown, snackbars);
    QCOMPARE(backend().count(kInTransitPath), reloads);
}

void TestYardController::signOutForgetsEverything()
{
    YardController &c = yardc();
    // Each field gets a value other than its default first, so that the checks after the sign-out
    // prove a reset.
    c.eqNoController = QStringLiteral("MSCU");
    c.bookingRefController = QStringLiteral("BK");
    c.equipmentTypeFilter = QStringLiteral("TRUCK");
    c.inTransitSearchController = QStringLiteral("ABC");
    YardEqDatum selected;
    selected.equipmentNumber = QStringLiteral("MSCU7");
    c.selectedYardEq = selected;
    runTask(c.getEquipmentYard());
    // The reference c is used again afterwards: the controller is emptied in place and not
    // replaced by a new one.
    Registry::instance().resetAllForSignOut();
    QCOMPARE(c.eqNoController.value(), QString());
    QCOMPARE(c.bookingRefController.value(), QString());
    // The type filter goes back to ALL and not to an empty text, since ALL is what an unfiltered
    // request sends.
    QCOMPARE(c.equipmentTypeFilter.value(), QStringLiteral("ALL"));
    QCOMPARE(c.inTransitSearchController.value(), QString());
    QVERIFY(!c.selectedYardEq.value().equipmentNumber);
    QVERIFY(c.yardEquipment.rows().empty());
}

QTEST_MAIN(TestYardController)
#include "tst_yard_controller.moc"
