// The hold of one yard unit against the fake back end: the reasons on offer
// (their lookup and its failures), the order the chosen reasons are sent in,
// and what the dialog does with an accepted, refused or failed hold.

#include "app_fixture.h"
#include "task_runner.h"
#include "time_zone.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/yard/hold_equipment.h"
#include "controller/yard/yard_controller.h"
#include "services/transload/transload_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "utils/timings.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/rail_spotting/railcar_actions.h"
#include "widgets/yard/hold_equipment_dialog.h"
#include "widgets/yard/hold_reason_chips.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kHoldTestPath = QString::fromLatin1(YardService::kHoldPath);
// Path only: the fake back end matches and counts the lookup by it, whatever the query. The query
// string is checked apart, in reasonsAreSentInTheOrderChosen().
const QString kHoldLookupPath = QStringLiteral("/ConfigCache");
// The default lookup answer, a bare JSON list. Tests compare the chips with A, B, C in just this
// order. Only C has a description, so its absence in the others must not stop the list from being
// read.
const QByteArray kHoldThreeReasons =
    R"([{"type":"HoldReason","id":"1","name":"A"},{"type":"HoldReason","id":"2","name":"B"},)"
    R"({"type":"HoldReason","id":"3","name":"C","description":"third"}])";

// Takes the names from each chip's "reason" property in the order chips() gives them, so one
// comparison with a list checks names, count and order together. A reason with a null name comes
// out as an empty string.
QStringList holdChipNames(const HoldEquipmentDialog *dialog)
{
    QStringList names;
    for (const TappableBox *chip : dialog->reasonChips()->chips())
        names << chip->property("reason").toString();
    return names;
}

// Gives the first chip of that name, or null when there is none. Callers use the result without a
// check, so pass a name that is on offer at that moment.
TappableBox *holdChip(const HoldEquipmentDialog *dialog, const QString &name)
{
    for (TappableBox *chip : dialog->reasonChips()->chips())
        if (chip->property("reason").toString() == name)
            return chip;
    return nullptr;
}

// isVisibleTo(dialog) asks whether the part would show whenever the dialog does, so the answer
// does not hang on the dialog itself being on screen. A part that is not found counts as not
// shown, so a misspelt name reads as hidden instead of failing.
bool holdShown(const char *name, const HoldEquipmentDialog *dialog)
{
    const QWidget *part = dialog->findChild<QWidget *>(QLatin1String(name));
    return part && part->isVisibleTo(dialog);
}

} // namespace

class TestYardHold : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void reasonsAreSentInTheOrderChosen();
    void saveWithoutAReasonSendsNothing();
    void aFailedCheckLeavesSaveReady();
    void aTakenHoldIsToldAndReread_data();
    void aTakenHoldIsToldAndReread();
    void aHoldThatIsNotTakenKeepsTheDialog_data();
    void aHoldThatIsNotTakenKeepsTheDialog();
    void theReasonLookup_data();
    void theReasonLookup();
    void aFailedLookupCanBeRetried();
    void aUnitWithoutIdOpensNothing();
    void theCardGrowsToTheReasonsThatArriveLate();
    void theYardShownFollowsTheCurrentYard();
    void bothHoldDialogsAreHalfTheWindow_data();
    void bothHoldDialogsAreHalfTheWindow();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // Opens the dialog for unit "u-7" and waits for its reasons.
    HoldEquipmentDialog *openHold(int reasons = 3);

    // Built anew by init() and dropped by cleanup() for every test function and every data row, so
    // no canned reply or request count carries over.
    std::unique_ptr<AppFixture> m_app;
};

void TestYardHold::init()
{
    // Set before every test, which also undoes the very long time that
    // aFailedCheckLeavesSaveReady() puts here.
    Timings::forTests().buttonResultHoldMs = 50;
    m_app = std::make_unique<AppFixture>();
    m_app->window().show();
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // The standing answer for the lookup. A test that needs another one registers it on the same
    // path before it opens the dialog.
    backend().on("GET", kHoldLookupPath, CannedReply::json(200, kHoldThreeReasons));
}

void TestYardHold::cleanup()
{
    // Waits until no reply is outstanding and the reason lookup is idle, so that nothing arrives
    // while the fixture is being taken down.
    QTRY_VERIFY(backend().pendingCount() == 0 && !YardController::to().holdReasonList.isBusy());
    // Overlays go first, while the window they were opened over still exists.
    AppFixture::closeOverlays();
    m_app.reset();
}

// Returns null at whichever step fails, since the QVERIFY family returns without a value and
// cannot be used in a function that has a result. Each caller therefore checks the pointer with
// QVERIFY before using it.
HoldEquipmentDialog *TestYardHold::openHold(int reasons)
{
    const QPointer<OverlayDialog> handle = holdEquipmentDialog(QStringLiteral("u-7"), QStringLiteral("MSCU7"));
    if (!handle)
        return nullptr;
    // The opener hands back only the overlay's handle; the dialog card itself is looked up by its
    // object name.
    auto *dialog = qobject_cast<HoldEquipmentDialog *>(openCard(QStringLiteral("holdEquipmentDialog")));
    if (!dialog)
        return nullptr;
    // Waits for exactly this many chips, so a test whose lookup answers with another number must
    // pass it, as the one with eight reasons does. Otherwise the wait runs its full ten seconds
    // and the result is null.
    if (!QTest::qWaitFor([dialog, reasons] { return dialog->reasonChips()->chips().size() == reasons; }, 10000))
        return nullptr;
    return dialog;
}

void TestYardHold::reasonsAreSentInTheOrderChosen()
{
    // 09:30 local, eight hours behind UTC: the hold is dated 17:30 UTC.
    const QByteArray zoneBefore = qgetenv("TZ");
    // In a POSIX TZ string the sign counts westward: "UTC+8" is eight hours behind UTC, so 09:30
    // local is 17:30 UTC.
    setZone("UTC+8");
    // A failing QCOMPARE returns from the test at once; the guard puts the zone back on that way
    // out too.
    const auto restoreZone = qScopeGuard([&zoneBefore] { setZone(zoneBefore); });
    // Made after the zone is set, because Qt::LocalTime is read in the zone in force.
    ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime));
    backend().on("POST", kHoldTestPath, CannedReply::json(200, R"({"success":true,"messages":["Held"]})"));

    HoldEquipmentDialog *dialog = openHold();
    QVERIFY(dialog);
    QCOMPARE(backend().lastRequestTo(kHoldLookupPath).query.toString(), QStringLiteral("type=HoldReason"));
    QCOMPARE(holdChipNames(dialog), (QStringList{"A", "B", "C"}));
    QPointer<OverlayDialog> handle = dialog->handle();

    // The second tap on A takes it out again: B, then B A, then B A C, and finally B C.
    for (const char *name : {"B", "A", "C", "A"})
        tap(holdChip(dialog, QLatin1String(name)));
    QCOMPARE(dialog->hold().chosenReasons.value(), (QStringList{"B", "C"}));
    // An unchosen chip is plain again; the chosen ones carry the tint.
    QCOMPARE(holdChip(dialog, QStringLiteral("A"))->property("selected").toBool(), false);
    QCOMPARE(holdChip(dialog, QStringLiteral("B"))->property("selected").toBool(), true);

    // The spy must be in place before the click, or the first change of face is missed. Entry 0 is
    // the face shown while the save is under way, entry 1 the result.
    QSignalSpy faces(dialog->saveButton(), &AnimatedButton::stateChanged);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(backend().count(kHoldTestPath), 1);
    const auto body = json::parse(backend().lastRequestTo(kHoldTestPath).body).as_object();
    // Compared as one whole string, so an extra or missing field fails the test just as a wrong
    // value does.
    QCOMPARE(json::serialize(body),
             QByteArray(R"({"holdDate":"2026-03-05T17:30:00.000Z","equipmentIds":["u-7"],"holdReasons":["B","C"]})"));
    // Taken: the dialog closes; no error shows.
    QTRY_VERIFY(!handle);
    // The button may be gone with its dialog by now, but the spy keeps what it recorded. From here
    // on the dialog pointer must not be used.
    QVERIFY(faces.size() >= 2);
    QCOMPARE(faces.at(1).first().value<AnimatedButton::State>(), AnimatedButton::State::Success);
    showToldNotices();
    QCOMPARE(errorPopupMessages(), QStringList());
}

void TestYardHold::saveWithoutAReasonSendsNothing()
{
    HoldEquipmentDialog *dialog = openHold();
    QVERIFY(dialog);
    QSignalSpy faces(dialog->saveButton(), &AnimatedButton::stateChanged);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(faces.size() >= 2);
    QCOMPARE(faces.at(1).first().value<AnimatedButton::State>(), AnimatedButton::State::Error);
    QTRY_COMPARE(errorPopupMessages(), QStringList{QString::fromLatin1(HoldEquipment::kNoReasonText)});
    // Checked only after the error face and the popup have come, when the refused save has run its
    // course; any earlier, a count of zero would prove little.
    QCOMPARE(backend().count(kHoldTestPath), 0);
    QVERIFY(dialog->handle());
}

// The popup of a refused check is read, a reason chosen, and the next tap
// on Save sends at once, though the failed face would still show.
void TestYardHold::aFailedCheckLeavesSaveReady()
{
    // Ten minutes, far beyond the length of the test: the error face cannot time out by itself, so
    // the second click is sure to meet it.
    Timings::forTests().buttonResultHoldMs = 600000;
    backend().on("POST", kHoldTestPath, CannedReply::json(200, R"({"success":true})"));
    HoldEquipmentDialog *dialog = openHold();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(errorPopupMessages(), QStringList{QString::fromLatin1(HoldEquipment::kNoReasonText)});
    // Makes sure the failed face is really up before the reason is chosen and Save is tapped
    // again.
    QTRY_COMPARE(dialog->saveButton()->state(), AnimatedButton::State::Error);
    tap(holdChip(dialog, QStringLiteral("B")));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(backend().count(kHoldTestPath), 1);
}

// Messages from the server are joined with a comma after "Success: ". An empty list and a reply
// with no list at all both fall back to "Hold saved".
void TestYardHold::aTakenHoldIsToldAndReread_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closeFirst");
    QTest::addColumn<QString>("told");
    QTest::addRow("the server's messages") << QByteArray(R"({"success":true,"messages":["Held","Logged"]})") << false
                                           << "Success: Held, Logged";
    QTest::addRow("no messages") << QByteArray(R"({"success":true,"messages":[]})") << false << "Success: Hold saved";
    QTest::addRow("the dialog closed while the hold was out")
        << QByteArray(R"({"success":true})") << true << "Success: Hold saved";
}

void TestYardHold::aTakenHoldIsToldAndReread()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, closeFirst);
    QFETCH(QString, told);
    const QString inventory = QString::fromLatin1(YardService::kInventoryPath);
    // The answer to the reread that follows a taken hold; its requests are counted at the end of
    // the test.
    backend().on("POST", inventory, CannedReply::json(200, R"({"success":true,"totalCount":1,"data":[
        {"id":"u-7","equipmentNumber":"MSCU7","equipmentType":"CONTAINER"}]})"));
    YardEqDatum unit;
    unit.id = QStringLiteral("u-7");
    unit.equipmentNumber = QStringLiteral("MSCU7");
    // The selection lives in the controller, not in the dialog, so the guard below empties it
    // again however the test ends.
    YardController::to().selectedYardEq = unit;
    const auto unselect = qScopeGuard([] { YardController::to().selectedYardEq = YardEqDatum{}; });
    CannedReply answer = CannedReply::json(200, reply);
    // The 300 ms leave time to close the dialog between the request reaching the back end and its
    // reply. The other rows are answered without delay.
    answer.delayMs = closeFirst ? 300 : 0;
    backend().on("POST", kHoldTestPath, answer);
    SnackbarLog snackbars;
    HoldEquipmentDialog *dialog = openHold();
    QVERIFY(dialog);
    QPointer<OverlayDialog> handle = dialog->handle();
    tap(holdChip(dialog, QStringLiteral("B")));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // The request has arrived here, but in the delayed row its reply is still to come; closing the
    // overlays earlier could stop the hold from being sent at all.
    QTRY_COMPARE(backend().count(kHoldTestPath), 1);
    if (closeFirst)
        AppFixture::closeOverlays();
    QTRY_VERIFY(!handle);
    QTRY_COMPARE(snackbars.shown, QStringList{told});
    // The inventory is read again once, even when the dialog that sent the hold is already closed.
    QTRY_COMPARE(backend().count(inventory), 1);
    QCOMPARE(errorPopupMessages(), QStringList());
}

// A refusal shows the server's messages in square brackets and leaves its "errors" out. Without
// messages a fixed sentence takes their place. An HTTP failure and a body that cannot be read
// share one text.
void TestYardHold::aHoldThatIsNotTakenKeepsTheDialog_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QStringList>("popups");
    QTest::addRow("refused") << CannedReply::json(200, R"({"success":false,"messages":["Already on hold"],"errors":["x"]})")
                             << QStringList{"[Already on hold]"};
    QTest::addRow("refused without messages") << CannedReply::json(200, R"({"success":false})")
                                              << QStringList{"The server did not accept the hold"};
    QTest::addRow("HTTP 404") << CannedReply::json(404, R"({"success":false})")
                              << QStringList{"Failed to modify hold reason"};
    QTest::addRow("HTTP 200 that is no envelope") << CannedReply::text(200, "<html>")
                                                  << QStringList{"Failed to modify hold reason"};
}

void TestYardHold::aHoldThatIsNotTakenKeepsTheDialog()
{
    QFETCH(CannedReply, reply);
    QFETCH(QStringList, popups);
    backend().on("POST", kHoldTestPath, reply);
    HoldEquipmentDialog *dialog = openHold();
    QVERIFY(dialog);
    tap(holdChip(dialog, QStringLiteral("C")));
    tap(holdChip(dialog, QStringLiteral("A")));
    QSignalSpy faces(dialog->saveButton(), &AnimatedButton::stateChanged);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(faces.size() >= 2);
    QCOMPARE(faces.at(1).first().value<AnimatedButton::State>(), AnimatedButton::State::Error);
    QCOMPARE(backend().count(kHoldTestPath), 1);
    QTRY_COMPARE(errorPopupMessages(), popups);
    // The dialog stays with its choice; Save sends again.
    QVERIFY(dialog->handle());
    // C before A is the order of the taps and not that of the list on offer, so this also shows
    // that the choice is not sorted back into list order.
    QCOMPARE(dialog->hold().chosenReasons.value(), (QStringList{"C", "A"}));
    AppFixture::closeOverlays();
}

void TestYardHold::theReasonLookup_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QStringList>("chips");
    // The object name of the one part that should be visible among the empty note, the failure and
    // the loading line; empty when none of them should be.
    QTest::addColumn<QString>("shown");
    // Filled only for the HTTP failure. For the unreadable lists, which show the failure part, the
    // popups are not compared.
    QTest::addColumn<QStringList>("popups");
    QTest::addRow("none") << CannedReply::json(200, "[]") << QStringList() << "holdNoReasons" << QStringList();
    // A null name is kept as a chip with empty text, while a missing type or a number as name, in
    // the rows below, fails the reading.
    QTest::addRow("a name null") << CannedReply::json(200, R"([{"type":"HoldReason","name":null},{"type":"HoldReason","name":"B"}])")
                                 << QStringList{"", "B"} << "" << QStringList();
    // One bad entry fails the whole list: A is well formed, yet no chip is shown for it.
    QTest::addRow("an entry without type")
        << CannedReply::json(200, R"([{"type":"HoldReason","name":"A"},{"name":"B"}])") << QStringList()
        << "holdFailure" << QStringList();
    QTest::addRow("a name that is no text") << CannedReply::json(200, R"([{"type":"HoldReason","name":4}])")
                                            << QStringList() << "holdFailure" << QStringList();
    QTest::addRow("the envelope, not a bare list")
        << CannedReply::json(200, R"({"success":true,"data":[{"type":"HoldReason","name":"A"}]})") << QStringList()
        << "holdFailure" << QStringList();
    QTest::addRow("HTTP 404") << CannedReply::json(404, "{}") << QStringList() << "holdFailure"
                              << QStringList{"Failed to load the hold reasons"};
}

// Opens the dialog directly, not through openHold(): that waits for a number of chips, and for
// zero chips it would return before the lookup had ended.
void TestYardHold::theReasonLookup()
{
    QFETCH(CannedReply, reply);
    QFETCH(QStringList, chips);
    QFETCH(QString, shown);
    QFETCH(QStringList, popups);
    backend().on("GET", kHoldLookupPath, reply);
    holdEquipmentDialog(QStringLiteral("u-7"), QStringLiteral("MSCU7"));
    auto *dialog = qobject_cast<HoldEquipmentDialog *>(openCard(QStringLiteral("holdEquipmentDialog")));
    QVERIFY(dialog);
    // Both halves are needed. The list is also idle before the lookup starts, and a request that
    // was counted may still be waiting for its reply.
    QTRY_VERIFY(backend().count(kHoldLookupPath) == 1 && !YardController::to().holdReasonList.isBusy());
    QCOMPARE(holdChipNames(dialog), chips);
    // Each part is checked both ways, so besides the expected one being visible, the others, the
    // loading line among them, must be hidden.
    for (const char *part : {"holdNoReasons", "holdFailure", "holdLoading"})
        QCOMPARE(holdShown(part, dialog), shown == QLatin1String(part));
    showToldNotices();
    // A list that would not read is told once, by its own line.
    if (!popups.isEmpty())
        QCOMPARE(errorPopupMessages(), popups);
    // An empty lookup is no failure.
    if (shown != QLatin1String("holdFailure"))
        QCOMPARE(errorPopupMessages(), QStringList());
}

void TestYardHold::aFailedLookupCanBeRetried()
{
    // A queued reply is used up by one request. The first lookup gets the 404, and the retry falls
    // through to the three reasons registered in init().
    backend().queue("GET", kHoldLookupPath, CannedReply::json(404, "{}"));
    holdEquipmentDialog(QStringLiteral("u-7"), QStringLiteral("MSCU7"));
    auto *dialog = qobject_cast<HoldEquipmentDialog *>(openCard(QStringLiteral("holdEquipmentDialog")));
    QVERIFY(dialog);
    QTRY_VERIFY(holdShown("holdFailure", dialog));
    tap(dialog->findChild<QWidget *>(QStringLiteral("holdRetry")));
    QTRY_COMPARE(holdChipNames(dialog), (QStringList{"A", "B", "C"}));
    QVERIFY(!holdShown("holdFailure", dialog));
    // Two in all: the lookup on opening and the one from the retry.
    QCOMPARE(backend().count(kHoldLookupPath), 2);
}

// Opened before its reasons arrive, the card grows to hold them: Save
// stays whole inside it, with nothing to scroll.
void TestYardHold::theCardGrowsToTheReasonsThatArriveLate()
{
    CannedReply late = CannedReply::json(200, R"([
        {"type":"HoldReason","name":"DAMAGED"},{"type":"HoldReason","name":"CUSTOMS HOLD"},
        {"type":"HoldReason","name":"BAD ORDER"},{"type":"HoldReason","name":"PAPERWORK"},
        {"type":"HoldReason","name":"CUSTOMER REQUEST"},{"type":"HoldReason","name":"WEIGHT CHECK"},
        {"type":"HoldReason","name":"SEAL MISSING"},{"type":"HoldReason","name":"LINE RELEASE"}])");
    // The delay lets the card be laid out while it has no chips yet, which is the state it has to
    // grow from.
    late.delayMs = 300;
    backend().on("GET", kHoldLookupPath, late);
    HoldEquipmentDialog *dialog = openHold(8);
    QVERIFY(dialog);
    QWidget *save = dialog->saveButton();
    // Save's rectangle is mapped into the dialog's coordinates and must lie wholly inside it. This
    // is retried because the new layout may come a little after the chips.
    QTRY_VERIFY(dialog->rect().contains(QRect(save->mapTo(dialog, QPoint(0, 0)), save->size())));
    const auto *area = dialog->findChild<QScrollArea *>();
    QVERIFY(area);
    QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
}

// An equipment number alone is not enough. Without an id the opener returns a null handle and
// tells the reason in a popup, and the lookup is not even started.
void TestYardHold::aUnitWithoutIdOpensNothing()
{
    QVERIFY(!holdEquipmentDialog(QString(), QStringLiteral("MSCU7")));
    QTRY_COMPARE(errorPopupMessages(), QStringList{QString::fromLatin1(HoldEquipment::kNoIdText)});
    QVERIFY(!openCard(QStringLiteral("holdEquipmentDialog")));
    QCOMPARE(backend().count(kHoldLookupPath), 0);
}

void TestYardHold::theYardShownFollowsTheCurrentYard()
{
    HoldEquipmentDialog *dialog = openHold();
    QVERIFY(dialog);
    // Collects the label texts afresh on every call, so that QTRY_COMPARE sees a change when it
    // asks again.
    auto shownValues = [dialog] {
        QStringList values;
        for (const QLabel *label : dialog->findChild<QWidget *>(QStringLiteral("holdFacts"))
                                       ->findChildren<QLabel *>(QStringLiteral("infoCardValue")))
            if (!label->objectName().isEmpty() && label->isVisibleTo(dialog))
                values << label->text();
        return values;
    };
    QCOMPARE(shownValues(), (QStringList{"MSCU7", "BAYSIDE"}));
    // Assigning the location is all that happens here: the open dialog must pick up the new yard
    // by itself, without being opened again.
    LocationController::to().currentLocation = QStringLiteral("QUAV");
    QTRY_COMPARE(shownValues(), (QStringList{"MSCU7", "QUAV"}));
}

void TestYardHold::bothHoldDialogsAreHalfTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addRow("1280 x 800") << QSize(1280, 800);
    QTest::addRow("1024 x 700") << QSize(1024, 700);
}

// The yard details' hold dialog and the one of a railcar card in the rail
// editors.
void TestYardHold::bothHoldDialogsAreHalfTheWindow()
{
    QFETCH(QSize, window);
    m_app->window().resize(window);
    // A window may take its new size only after resize() has returned. The dialogs' widths are
    // compared with this size, so it has to be in place before they open.
    QTRY_COMPARE(m_app->window().size(), window);
    HoldEquipmentDialog *dialog = openHold();
    QVERIFY(dialog);
    // Half of 1280 is 640 and half of 1024 is 512, so a fixed width could not pass both rows.
    QCOMPARE(dialog->width(), window.width() / 2);
    AppFixture::closeOverlays();
    // The railcar card's dialog names the yard its editor works on.
    if (!Registry::instance().has<RailSpottingController>())
        Registry::instance().put(std::make_unique<RailSpottingController>(), true);
    rail_spotting::Datum railcar;
    railcar.id = QStringLiteral("r-1");
    railcar.equipmentNumber = QStringLiteral("TTGX1");
    // Goes through the railcar card's own opener, whose dialog has another object name than the
    // one opened by openHold().
    QVERIFY(railcar_actions::showHoldDialog(railcar));
    QWidget *card = openCard(QStringLiteral("holdDialog"));
    QVERIFY(card);
    QCOMPARE(card->width(), window.width() / 2);
    QTRY_VERIFY(!YardController::to().holdReasonList.isBusy());
}

QTEST_MAIN(TestYardHold)
#include "tst_yard_hold.moc"
