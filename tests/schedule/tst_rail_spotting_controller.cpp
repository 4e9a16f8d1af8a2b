// The rail-spotting controller against the fake back end: the load of the
// tracks (shared slots, refusals, superseded loads), the edits a drop makes
// (a headless table of drops), the respotting save and its outcomes, and the
// railcar actions' refusals before any request.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/yard/yard_service.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "utils/timings.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The paths are taken from the services' own constants, so the replies set up here and the
// requests counted below follow the path the controller really asks for, even when a constant
// changes.
const QString kSpottingPath = QString::fromLatin1(RailSpottingService::kSpottingPath);
const QString kSequencePath = QString::fromLatin1(YardService::kTrackSequencePath);
const QString kDatesPath = QString::fromLatin1(YardService::kSetEquipmentDatesPath);

// Looks the controller up at each call instead of keeping a pointer, because init() may register a
// new one between tests.
RailSpottingController &rail()
{
    return RailSpottingController::to();
}

// Railcars from a list "T1-1:A,T1-2:B": slot and number; the id is the number
// in lower case.
QByteArray railcars(const QString &slots)
{
    // "T1-2:B" becomes id "b", number "B", track "T1" and sequence 2. An empty list gives a
    // successful reply with an empty data array, which nothingToSave() uses for empty tracks.
    QByteArrayList items;
    for (const QString &one : slots.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString slot = one.section(QLatin1Char(':'), 0, 0);
        const QString number = one.section(QLatin1Char(':'), 1, 1);
        // Splitting at the last dash keeps a track code that has a dash of its own whole. Each
        // slot needs a dash and a number after it: the sequence is written without quotes, so
        // anything else makes the body invalid JSON.
        const qsizetype dash = slot.lastIndexOf(QLatin1Char('-'));
        items << QStringLiteral(R"({"id":"%1","equipmentNumber":"%2","track":"%3","sequence":%4,"equipmentStatus":"LOADED"})")
                     .arg(number.toLower(), number, slot.left(dash), slot.mid(dash + 1))
                     .toUtf8();
    }
    return "{\"success\":true,\"data\":[" + items.join(',') + "]}";
}

// A track full from 1 to `count`: "T1-1:C1,T1-2:C2,...".
QString fullTrack(const QString &track, int count)
{
    // The railcar's number repeats its slot, so a test can see where a pushed railcar came from:
    // C13 found in T1-14 was in T1-13 before. A count of 0 gives an empty text.
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << QStringLiteral("%1-%2:C%3").arg(track).arg(n).arg(n);
    return out.join(QLatin1Char(','));
}

// The slot map as "key:number", in map order.
QString slotsOf(const SlotMap &slots)
{
    // A railcar without a number is written as "?", while one whose number is an empty text leaves
    // nothing after the colon, so the two can be told apart.
    QStringList out;
    for (const SlotMap::Entry &entry : slots.entries())
        out << entry.first + QLatin1Char(':') + entry.second.equipmentNumber.value_or(QStringLiteral("?"));
    return out.join(QLatin1Char(','));
}

// The slot map sorted by key, so a table compares it whatever the order.
QString sortedSlots(const SlotMap &slots)
{
    // The order is that of text, not of numbers: "T1-10:C10" comes before "T1-1:C1" because '0'
    // sorts before ':'. Expected values in the tables must be written in this order. Numbers must
    // not contain a comma, since the list is split at commas.
    QStringList out = slotsOf(slots).split(QLatin1Char(','), Qt::SkipEmptyParts);
    out.sort();
    return out.join(QLatin1Char(','));
}

// A railcar as it comes from outside the tracks, with neither track nor sequence. The id follows
// the same lower-case rule as railcars(), so railcarOf("A") is the same railcar as a loaded A, and
// railcarOf("N") is new as long as no N was loaded.
rail_spotting::Datum railcarOf(const QString &number)
{
    rail_spotting::Datum d;
    d.id = number.toLower();
    d.equipmentNumber = number;
    return d;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of its table,
// so rows share nothing through the fixture. A test with a table pairs with the slot of the same
// name ending in _data, which must declare the columns that QFETCH reads by name and type.
class TestRailSpottingController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadsTheYardBeingEdited();
    void aSharedSlotGoesToTheLaterArrival();
    void aRefusedOrFailedLoadKeepsTheTracks_data();
    void aRefusedOrFailedLoadKeepsTheTracks();
    void anOlderLoadNeverOverwritesANewerOne();
    void anEditorOpensOnEmptyTracksWhateverItsLoad_data();
    void anEditorOpensOnEmptyTracksWhateverItsLoad();
    void aRailcarThatCannotBeToldIsShownButNeverCountedOrSent_data();
    void aRailcarThatCannotBeToldIsShownButNeverCountedOrSent();
    void awayOrAYardWithoutTracksAsksForNothing_data();
    void awayOrAYardWithoutTracksAsksForNothing();

    void drops_data();
    void drops();
    void placingAndRemovingANewRailcar();
    void aPushedRailcarBeyondTheSlotsIsKeptAndSaved();

    void saveSendsOnlyTheChangedSlots();
    void aForcedSaveSendsEveryOccupiedSlot();
    void nothingToSave_data();
    void nothingToSave();
    void saveOutcomes_data();
    void saveOutcomes();

    void actionsPostTheYardBeingEdited_data();
    void actionsPostTheYardBeingEdited();
    void actionRefusalsSendNothing_data();
    void actionRefusalsSendNothing();
    void aReleaseRefusalMentioningConfirmAsksForTheChoice_data();
    void aReleaseRefusalMentioningConfirmAsksForTheChoice();

private:
    // Usable only between init() and cleanup(), while the fixture exists.
    FakeBackend &backend() { return m_app->backend(); }
    // Loads `slots` at `yard` as the tracks being edited.
    void load(const QString &slots, const QString &yard = QStringLiteral("BAYSIDE"));

    // Owned here: built in init() and destroyed as the last step of cleanup(), after the
    // controller has been reset.
    std::unique_ptr<AppFixture> m_app;
};

void TestRailSpottingController::init()
{
    // The pauses of the railcar actions are set to zero so that the action tests do not wait for
    // them. They are set again before each test, ahead of the fixture.
    Timings::forTests().railActionDonePauseMs = 0;
    Timings::forTests().railActionRefusalPauseMs = 0;
    Timings::forTests().railActionCompletedShowMs = 0;
    m_app = std::make_unique<AppFixture>();
    // The registry may already hold a controller, so one is put there only when it is missing. A
    // test therefore must not count on a newly built controller; the reset in cleanup() is what
    // clears its state.
    if (!Registry::instance().has<RailSpottingController>())
        Registry::instance().put(std::make_unique<RailSpottingController>(), true);
    // Drops the handlers an earlier test installed. The confirm test stores a lambda that captures
    // its local variables by reference, and calling it after that test has ended would touch
    // variables that no longer exist.
    rail().railcarActions().ui = {};
}

void TestRailSpottingController::cleanup()
{
    // A test can end while a request is still open, for instance a reload that an action started.
    // Waiting here lets the replies arrive while the fixture and its back end still exist.
    QTRY_COMPARE(backend().pendingCount(), 0);
    AppFixture::closeOverlays();
    // The controller is cleared before the fixture goes, so that tracks, edits and the yard of
    // this test do not reach the next one.
    rail().resetForSignOut();
    m_app.reset();
}

// The location must be set before startEditing(), which takes the yard being edited from it. The
// reply set with on() stays in force, so a later fetch in the same test gets the same railcars
// unless the test sets another reply. QCOMPARE returns from the function it stands in, so a
// failure here ends load() and not the calling test, which is still reported as failed.
void TestRailSpottingController::load(const QString &slots, const QString &yard)
{
    LocationController::to().currentLocation = yard;
    backend().on("GET", kSpottingPath, CannedReply::json(200, railcars(slots)));
    runTask(rail().startEditing());
    QCOMPARE(errorPopupMessages(), QStringList());
}

void TestRailSpottingController::loadsTheYardBeingEdited()
{
    // The railcars arrive out of slot order on purpose: the comparison uses slotsOf() and not
    // sortedSlots(), so it also pins that the map keeps the order of arrival.
    load(QStringLiteral("T1-2:B,T1-1:A,T3-5:C"));
    const RecordedRequest sent = backend().lastRequestTo(kSpottingPath);
    QCOMPARE(sent.query.toString(), QStringLiteral("yard=BAYSIDE&page=1&perPage=1000"));
    QCOMPARE(slotsOf(rail().trackSlots()), QStringLiteral("T1-2:B,T1-1:A,T3-5:C"));
    // The four tracks come from the yard's configuration and not from the railcars, which stand on
    // T1 and T3 only.
    QCOMPARE(rail().currentYardConfig().tracks.size(), std::size_t(4));
    QVERIFY(!rail().hasUnsavedChanges());
    QCOMPARE(rail().pendingChangesCount(), 0);

    // The yard changes while the editor is open: its tracks stay BAYSIDE's.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    QCOMPARE(rail().editingYard(), QStringLiteral("BAYSIDE"));
    // The second fetch is what proves the rule: it must ask with the yard fixed by startEditing(),
    // not with the current location, or an operator would see EASTPIER's railcars on BAYSIDE's
    // tracks.
    runTask(rail().fetchRailSpottingData());
    QCOMPARE(backend().lastRequestTo(kSpottingPath).query.queryItemValue(QStringLiteral("yard")),
             QStringLiteral("BAYSIDE"));
}

void TestRailSpottingController::aSharedSlotGoesToTheLaterArrival()
{
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // Four railcars claim T2-4. A takes it with 1 March; B has no date and C has the same date, so
    // both lose; D with 2 March replaces A. T2-4 stays ahead of T1-1 because A arrived before X. E
    // has no track and F no sequence, so neither gets a slot.
    backend().on("GET", kSpottingPath, CannedReply::json(200, R"({"success":true,"data":[
        {"id":"a","equipmentNumber":"A","track":"T2","sequence":4,"equipmentTracking":{"arrivalDate":"2026-03-01T10:00:00Z"}},
        {"id":"x","equipmentNumber":"X","track":"T1","sequence":1},
        {"id":"b","equipmentNumber":"B","track":"T2","sequence":4},
        {"id":"c","equipmentNumber":"C","track":"T2","sequence":4,"equipmentTracking":{"arrivalDate":"2026-03-01T10:00:00Z"}},
        {"id":"d","equipmentNumber":"D","track":"T2","sequence":4,"equipmentTracking":{"arrivalDate":"2026-03-02T10:00:00Z"}},
        {"id":"e","equipmentNumber":"E","sequence":2},
        {"id":"f","equipmentNumber":"F","track":"T3"}]})"));
    runTask(rail().startEditing());
    // Without a date never, an equal date never, a strictly later one wins;
    // the slot keeps its first place; railcars without a slot are left out.
    QCOMPARE(slotsOf(rail().trackSlots()), QStringLiteral("T2-4:D,T1-1:X"));
    // The slots as loaded must settle the shared slot in the same way as the slots being edited.
    QCOMPARE(slotsOf(rail().loadedTrackSlots()), QStringLiteral("T2-4:D,T1-1:X"));
}

void TestRailSpottingController::aRefusedOrFailedLoadKeepsTheTracks_data()
{
    QTest::addColumn<CannedReply>("reply");
    // Only the start of the popup is compared. In the row with the text sequence the reader's own
    // wording follows the colon, and the test does not depend on it.
    QTest::addColumn<QString>("popup");

    QTest::addRow("success false with errors")
        << CannedReply::json(200, R"({"success":false,"errors":["Yard closed"]})")
        << "Failed to load rail spotting data: Yard closed";
    QTest::addRow("HTTP 404") << CannedReply::json(404, R"({"success":false})")
                              << "Failed to load data Schedule/GetDailyRailcarSpottingList";
    // One railcar that cannot be read fails the whole load: a sequence must arrive as a number,
    // even though the respotting save sends it as text.
    QTest::addRow("a railcar whose sequence is text")
        << CannedReply::json(200, R"({"success":true,"data":[{"track":"T1","sequence":"2"}]})")
        << "Failed to load rail spotting data: ";
}

void TestRailSpottingController::aRefusedOrFailedLoadKeepsTheTracks()
{
    QFETCH(CannedReply, reply);
    QFETCH(QString, popup);
    load(QStringLiteral("T1-1:A,T1-2:B"));
    // A is moved before the failing load, so the slots differ from the loaded ones. Without the
    // move the test could not tell tracks that were kept from tracks that were put back to their
    // loaded state.
    rail().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 3);

    backend().on("GET", kSpottingPath, reply);
    // A reload within the open editor, not startEditing(): opening an editor empties the tracks
    // whatever its load brings, as a later test checks.
    runTask(rail().fetchRailSpottingData());
    const QStringList shown = errorPopupMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(popup), qPrintable(shown.first()));
    QVERIFY(!rail().spottingLoad.failure().isEmpty());
    QVERIFY(!rail().isLoading());
    // The tracks and the move are still there.
    QCOMPARE(sortedSlots(rail().trackSlots()), QStringLiteral("T1-2:B,T2-3:A"));
    QVERIFY(rail().hasUnsavedChanges());
}

void TestRailSpottingController::anOlderLoadNeverOverwritesANewerOne()
{
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // Queued replies are handed out one per request in the order they were queued, so the first
    // request gets OLD after 400 ms and the second gets NEW at once.
    CannedReply slow = CannedReply::json(200, railcars(QStringLiteral("T1-1:OLD")));
    slow.delayMs = 400;
    backend().queue("GET", kSpottingPath, slow);
    backend().queue("GET", kSpottingPath, CannedReply::json(200, railcars(QStringLiteral("T1-1:NEW"))));
    // The first task is held and not awaited yet. Its request has to go out before the second one,
    // otherwise it would take the quick reply from the queue and the loads would not overlap in
    // the intended order.
    auto first = rail().startEditing();
    runTask(rail().fetchRailSpottingData());
    QCOMPARE(slotsOf(rail().trackSlots()), QStringLiteral("T1-1:NEW"));
    // The newer load has ended the loading state while the older reply is still due, so the
    // superseded load must not keep the editor looking busy.
    QVERIFY(!rail().isLoading());
    // Running the older load to its end lets its late reply arrive. OLD must then be dropped, and
    // the loading state must not come back.
    runTask(std::move(first));
    QCOMPARE(slotsOf(rail().trackSlots()), QStringLiteral("T1-1:NEW"));
    QVERIFY(!rail().isLoading());
}

void TestRailSpottingController::anEditorOpensOnEmptyTracksWhateverItsLoad_data()
{
    QTest::addColumn<QString>("before"); // what the earlier editor left: "respotting" or "switch delivery"
    QTest::addColumn<QString>("yard");   // where the new editor opens
    QTest::addColumn<CannedReply>("reply");
    // The start of the failure text the load must leave behind; the HTTP 404 row gives only the
    // part it cares about.
    QTest::addColumn<QString>("failure");

    const CannedReply refused = CannedReply::json(200, R"({"success":false,"errors":["Yard closed"]})");
    QTest::addRow("another yard's moved railcars, the load refused")
        << "respotting" << "BAYSIDE" << refused << "Failed to load rail spotting data: Yard closed";
    QTest::addRow("another yard's moved railcars, the load failed")
        << "respotting" << "BAYSIDE" << CannedReply::json(404, R"({"success":false})") << "Failed to load";
    QTest::addRow("an abandoned switch delivery, the load refused")
        << "switch delivery" << "BAYSIDE" << refused << "Failed to load rail spotting data: Yard closed";
    // Neither Away nor QUAV leads to a request for tracks, so the reply in these two rows is never
    // used and only fills the column.
    QTest::addRow("an abandoned switch delivery, then Away")
        << "switch delivery" << "Away" << refused << "No yard location selected";
    QTest::addRow("another yard's railcars, then a yard without tracks")
        << "respotting" << "QUAV" << refused << "QUAV has no rail tracks to edit";
}

void TestRailSpottingController::anEditorOpensOnEmptyTracksWhateverItsLoad()
{
    QFETCH(QString, before);
    QFETCH(QString, yard);
    QFETCH(CannedReply, reply);
    QFETCH(QString, failure);
    // The earlier editor, left with edits.
    if (before == QLatin1String("respotting")) {
        // The earlier editor works on EASTPIER while the new one opens elsewhere, so a railcar
        // left over would be drawn on, or saved to, the wrong yard. Moving A from T1-1 to T1-3
        // leaves an edit behind as well.
        load(QStringLiteral("T1-1:A,T1-2:B"), QStringLiteral("EASTPIER"));
        rail().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T1"), 3);
    } else {
        LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
        // A switch delivery starts from cleared tracks, so its edit is a railcar placed from
        // outside. This leaves an added id behind, which the respotting branch does not.
        rail().clearForSwitchDelivery();
        QVERIFY(rail().addToTrackAtSequence(railcarOf(QStringLiteral("N")), QStringLiteral("T2"), 1));
    }
    // Makes sure there is an edit to lose; without one the checks after the new load would pass
    // for no reason.
    QVERIFY(rail().hasUnsavedChanges());

    LocationController::to().currentLocation = yard;
    backend().on("GET", kSpottingPath, reply);
    runTask(rail().startEditing());
    QVERIFY2(rail().spottingLoad.failure().startsWith(failure), qPrintable(rail().spottingLoad.failure()));
    // A failed load may have opened a popup, which is closed before the saves below are tried.
    AppFixture::closeOverlays();
    // Nothing of the earlier editor is drawn, counted or saved.
    QVERIFY(rail().trackSlots().isEmpty());
    QVERIFY(rail().loadedTrackSlots().isEmpty());
    QVERIFY(rail().addedEquipmentIds().isEmpty());
    QVERIFY(!rail().hasUnsavedChanges());
    // Both kinds of save are tried because they choose their slots differently: a plain one sends
    // changed slots, a forced one with no changes sends the occupied ones. Only when the slots and
    // the edits are both gone do the two have nothing to send.
    QVERIFY(!runTask(rail().saveChanges(false)));
    QVERIFY(!runTask(rail().saveChanges(true)));
    QCOMPARE(backend().count(kSequencePath), 0);
}

void TestRailSpottingController::aRailcarThatCannotBeToldIsShownButNeverCountedOrSent_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("edit"); // "none", "move A", "place blank", "drop blank", "forced"
    // Whether the editor reports unsaved changes, and in the next column how many. Both must leave
    // out the railcar without identity: with A moved from T1-1 to T2-1 the count is 1, although
    // two railcars are on the tracks.
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<int>("pending");
    QTest::addColumn<QStringList>("sent"); // the respotting save's slots; empty: nothing sent

    // T1-2 holds a railcar with neither id nor number; "T1-3:" one whose
    // id and number are empty texts.
    const QString blank = QStringLiteral("T1-1:A,T1-2");
    QTest::addRow("loaded, nothing moved") << blank << "none" << false << 0 << QStringList();
    QTest::addRow("loaded with empty texts, nothing moved") << "T1-1:A,T1-3:" << "none" << false << 0 << QStringList();
    QTest::addRow("another railcar moved: only it goes") << blank << "move A" << true << 1 << QStringList{"T2-1"};
    QTest::addRow("a forced save: every railcar but it") << blank << "forced" << false << 0 << QStringList{"T1-1"};
    QTest::addRow("one placed from outside counts nothing")
        << "T1-1:A" << "place blank" << false << 0 << QStringList();
    QTest::addRow("a drop of it is refused") << blank << "drop blank" << false << 0 << QStringList();
}

void TestRailSpottingController::aRailcarThatCannotBeToldIsShownButNeverCountedOrSent()
{
    QFETCH(QString, loaded);
    QFETCH(QString, edit);
    QFETCH(bool, unsaved);
    QFETCH(int, pending);
    QFETCH(QStringList, sent);
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // The body is built here because railcars() writes an id and a number for each entry. "T1-2"
    // leaves both fields out, "T1-3:" sends them as empty texts, and any other entry becomes
    // railcar A whatever its text says, so a row can name only one real railcar.
    QByteArrayList items;
    for (const QString &one : loaded.split(QLatin1Char(','))) {
        const QString slot = one.section(QLatin1Char(':'), 0, 0);
        const QString track = slot.section(QLatin1Char('-'), 0, 0);
        const QString sequence = slot.section(QLatin1Char('-'), 1, 1);
        if (!one.contains(QLatin1Char(':')))
            items << QStringLiteral(R"({"track":"%1","sequence":%2})").arg(track, sequence).toUtf8();
        else if (one.endsWith(QLatin1Char(':')))
            items << QStringLiteral(R"({"id":"","equipmentNumber":"","track":"%1","sequence":%2})").arg(track, sequence).toUtf8();
        else
            items << QStringLiteral(R"({"id":"a","equipmentNumber":"A","track":"%1","sequence":%2})").arg(track, sequence).toUtf8();
    }
    backend().on("GET", kSpottingPath, CannedReply::json(200, "{\"success\":true,\"data\":[" + items.join(',') + "]}"));
    runTask(rail().startEditing());
    // The railcar without identity takes up a slot like the others, so the number of slots equals
    // the number of items sent.
    QCOMPARE(rail().trackSlots().size(), int(items.size()));

    // Has neither id nor number. Placing it directly with addToTrackAtSequence() is accepted and
    // only goes uncounted, while dropping such a railcar through dropOnSlot() must leave the
    // tracks as they are.
    const rail_spotting::Datum nobody;
    if (edit == QLatin1String("move A"))
        rail().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 1);
    else if (edit == QLatin1String("place blank"))
        QVERIFY(rail().addToTrackAtSequence(nobody, QStringLiteral("T3"), 1));
    else if (edit == QLatin1String("drop blank"))
        rail().dropOnSlot(*rail().trackSlots().find(QStringLiteral("T1-2")), QStringLiteral("T3"), 4);
    // It is shown where it sits.
    QVERIFY(rail().getEquipmentOnTrack(QStringLiteral("T1")).size() >= 1);
    QCOMPARE(rail().hasUnsavedChanges(), unsaved);
    QCOMPARE(rail().pendingChangesCount(), pending);
    // T3-4 is the target of the refused drop, so this check matters for the "drop blank" row; no
    // other row puts a railcar there.
    QVERIFY(!rail().trackSlots().contains(QStringLiteral("T3-4")));

    backend().on("POST", kSequencePath, CannedReply::json(200, R"({"success":true})"));
    // The result is not checked, because some rows have something to send and others do not. The
    // slots found in the request, if there was one, are what is compared.
    runTask(rail().saveChanges(edit == QLatin1String("forced")));
    QStringList slots;
    if (backend().count(kSequencePath) > 0) {
        const auto list = json::parse(backend().lastRequestTo(kSequencePath).body).as_object().at("trackSequenceList").as_array();
        for (const auto &item : list) {
            // An entry needs at least one of id and number, or the server could not know which
            // railcar the slot is for.
            QVERIFY(!item.at("equipmentId").is_null() || !item.at("equipmentNumber").is_null());
            slots << json::displayText(item.at("track")) + '-' + json::displayText(item.at("sequence"));
        }
    }
    QCOMPARE(slots, sent);
    // A switch delivery of the same tracks names only railcars it can tell.
    for (const auto &item : rail().switchDelivery()._buildTrackSequenceList()) {
        QVERIFY(!json::displayText(item.at("equipmentId")).isEmpty()
                || !json::displayText(item.at("equipmentNumber")).isEmpty());
    }
}

void TestRailSpottingController::awayOrAYardWithoutTracksAsksForNothing_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QString>("failure");

    // Both cases record a failure, but only Away opens a popup. A yard without tracks is reported
    // through the load's failure text alone.
    QTest::addRow("Away") << "Away" << QStringList{"No yard location selected"} << "No yard location selected";
    QTest::addRow("QUAV has no tracks") << "QUAV" << QStringList() << "QUAV has no rail tracks to edit";
}

void TestRailSpottingController::awayOrAYardWithoutTracksAsksForNothing()
{
    QFETCH(QString, yard);
    QFETCH(QStringList, popups);
    QFETCH(QString, failure);
    LocationController::to().currentLocation = yard;
    runTask(rail().startEditing());
    QCOMPARE(backend().count(kSpottingPath), 0);
    QCOMPARE(errorPopupMessages(), popups);
    QCOMPARE(rail().spottingLoad.failure(), failure);
    QVERIFY(!rail().isLoading());
}

void TestRailSpottingController::drops_data()
{
    QTest::addColumn<QString>("tracks");
    QTest::addColumn<QString>("dropped"); // a number on the tracks, or "new:N" from outside
    QTest::addColumn<QString>("target");
    // The slots after the drop in sortedSlots() order. A null QString means that the tracks must
    // be the same as before the drop.
    QTest::addColumn<QString>("expected");
    // Counts railcars whose slot is new, not drops: a swap counts 2 because both railcars moved.
    QTest::addColumn<int>("pending");
    QTest::addColumn<QStringList>("popups");

    QTest::addRow("onto an empty slot of another track")
        << "T1-1:A,T1-2:B" << "A" << "T2-5" << "T1-2:B,T2-5:A" << 1 << QStringList();
    QTest::addRow("onto another railcar: the two swap")
        << "T1-1:A,T3-4:B" << "A" << "T3-4" << "T1-1:B,T3-4:A" << 2 << QStringList();
    QTest::addRow("onto its own slot: refused")
        << "T1-1:A,T1-2:B" << "A" << "T1-1" << "T1-1:A,T1-2:B" << 0 << QStringList();
    // A railcar from outside has no slot to give in exchange, so the occupant cannot swap. N takes
    // T1-3 and C goes behind the last railcar, from T1-3 to T1-6; D and E stay where they are. N
    // and C make the count 2.
    QTest::addRow("from outside onto an occupied slot: the occupant goes to the end")
        << "T1-1:A,T1-2:B,T1-3:C,T1-4:D,T1-5:E" << "new:N" << "T1-3"
        << "T1-1:A,T1-2:B,T1-3:N,T1-4:D,T1-5:E,T1-6:C" << 2 << QStringList();
    QTest::addRow("from outside onto an empty slot")
        << "T1-1:A" << "new:N" << "T2-1" << "T1-1:A,T2-1:N" << 1 << QStringList();
    // Pushing the occupant of T1-3 to the end would need T1-21, past the last sequence of 20. The
    // drop is refused as a whole, so N is not placed and the occupant stays.
    QTest::addRow("from outside onto a track holding 20: full, nothing changes")
        << fullTrack(QStringLiteral("T1"), 20) << "new:N" << "T1-3" << QString() << 0
        << QStringList{"Track T1 is full"};
    // Refused without a popup, unlike the full track.
    QTest::addRow("beyond sequence 20: nothing changes")
        << "T1-1:A" << "A" << "T1-21" << "T1-1:A" << 0 << QStringList();
    // The tracks' own record moves, whatever the dragged copy says.
    QTest::addRow("the same railcar by id under another number is on the tracks")
        << "T1-1:A" << "renamed:a" << "T1-2" << "T1-2:A" << 1 << QStringList();
}

void TestRailSpottingController::drops()
{
    QFETCH(QString, tracks);
    QFETCH(QString, dropped);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QFETCH(int, pending);
    QFETCH(QStringList, popups);
    load(tracks);
    const QString before = sortedSlots(rail().trackSlots());

    rail_spotting::Datum railcar;
    if (dropped.startsWith(QLatin1String("new:"))) {
        railcar = railcarOf(dropped.mid(4));
    } else if (dropped.startsWith(QLatin1String("renamed:"))) {
        railcar.id = dropped.mid(8);
        railcar.equipmentNumber = QStringLiteral("renamed");
    } else {
        // For a railcar on the tracks, railcarOf() serves only to find its slot; what is dropped
        // is a copy of the record found there, with its track and sequence. The number must be on
        // the loaded tracks, since both lookups are dereferenced unchecked.
        railcar = *rail().trackSlots().find(*rail().findEquipmentTrack(railcarOf(dropped)));
    }
    const auto [track, sequence] = SlotMap::split(target);
    rail().dropOnSlot(railcar, track, *sequence);

    QCOMPARE(errorPopupMessages(), popups);
    // isNull() and not isEmpty(), so that an expected value of empty tracks would still be
    // compared as such.
    QCOMPARE(sortedSlots(rail().trackSlots()), expected.isNull() ? before : expected);
    QCOMPARE(rail().pendingChangesCount(), pending);
    // Every railcar carries the slot it sits in.
    for (const SlotMap::Entry &entry : rail().trackSlots().entries())
        QCOMPARE(SlotMap::keyOf(*entry.second.track, int(*entry.second.sequence)), entry.first);
}

void TestRailSpottingController::placingAndRemovingANewRailcar()
{
    load(QStringLiteral("T1-1:A"));
    QVERIFY(rail().addToTrackAtSequence(railcarOf(QStringLiteral("N")), QStringLiteral("T2"), 1));
    // Added railcars are remembered by id, "n" for N, and not by slot, so the mark can follow a
    // railcar when it moves.
    QVERIFY(rail().addedEquipmentIds().contains(QStringLiteral("n")));
    QVERIFY(rail().hasUnsavedChanges());
    // A move keeps it new.
    rail().moveToTrackAtSequence(QStringLiteral("T2"), 1, QStringLiteral("T3"), 2);
    QVERIFY(rail().isNewlyPlaced(*rail().trackSlots().find(QStringLiteral("T3-2"))));
    // N was never among the loaded railcars, so taking it off again brings the tracks back to
    // their loaded state and nothing is left to save.
    rail().removeFromTrack(QStringLiteral("T3"), 2);
    QVERIFY(rail().addedEquipmentIds().isEmpty());
    QVERIFY(!rail().hasUnsavedChanges());

    // Removing a loaded railcar is a change that counts nothing and sends nothing.
    rail().removeFromTrack(QStringLiteral("T1"), 1);
    QVERIFY(rail().hasUnsavedChanges());
    QCOMPARE(rail().pendingChangesCount(), 0);
    QVERIFY(runTask(rail().saveChanges(false)));
    QCOMPARE(backend().count(kSequencePath), 0);

    // The successful save before this did not make the emptied tracks the new starting point:
    // going back still restores A.
    rail().resetToOriginal();
    QCOMPARE(slotsOf(rail().trackSlots()), QStringLiteral("T1-1:A"));
    QVERIFY(!rail().hasUnsavedChanges());
}

void TestRailSpottingController::aPushedRailcarBeyondTheSlotsIsKeptAndSaved()
{
    // Track T1 shows 13 slots; all are taken.
    load(fullTrack(QStringLiteral("T1"), 13));
    // N takes T1-13 and pushes C13 to T1-14. The number of slots a track shows does not limit
    // where a pushed railcar may go; the limit is sequence 20, as the table of drops shows.
    QVERIFY(rail().addToTrackAtSequence(railcarOf(QStringLiteral("N")), QStringLiteral("T1"), 13));
    QCOMPARE(rail().trackSlots().find(QStringLiteral("T1-14"))->equipmentNumber, QStringLiteral("C13"));
    QCOMPARE(rail().getEquipmentOnTrack(QStringLiteral("T1")).size(), std::size_t(14));
    // The next free sequence follows the last railcar, here the one in T1-14, and starts at 1 on
    // an empty track.
    QCOMPARE(rail().getNextAvailableSequence(QStringLiteral("T1")), 15);
    QCOMPARE(rail().getNextAvailableSequence(QStringLiteral("T3")), 1);

    backend().on("POST", kSequencePath, CannedReply::json(200, R"({"success":true,"messages":[]})"));
    QVERIFY(runTask(rail().saveChanges(false)));
    const auto sent = json::parse(backend().lastRequestTo(kSequencePath).body).as_object().at("trackSequenceList").as_array();
    QStringList slots;
    for (const auto &item : sent)
        slots << json::displayText(item.at("track")) + '-' + json::displayText(item.at("sequence"));
    // The pushed railcar has to be sent along with the new one; otherwise the server would still
    // have C13 in the slot that N now takes.
    QCOMPARE(slots, (QStringList{"T1-13", "T1-14"}));
}

void TestRailSpottingController::saveSendsOnlyTheChangedSlots()
{
    load(QStringLiteral("T1-1:A,T1-2:B,T3-1:C"));
    // T1-2 is occupied, so A and B trade places and both slots change. C on T3-1 does not move and
    // must be missing from the body.
    rail().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T1"), 2);
    // The date is given in UTC so that 14:05 appears unchanged in the body whatever the time zone
    // of the machine. The same date goes with each railcar sent.
    rail().selectedDate = QDateTime(QDate(2026, 3, 5), QTime(14, 5), Qt::UTC);
    backend().on("POST", kSequencePath, CannedReply::json(200, R"({"success":true,"messages":["B moved","A moved"]})"));
    // Created before the save so that it is there when the message is shown.
    SnackbarLog snackbars;
    QVERIFY(runTask(rail().saveChanges(false)));
    QVERIFY(!rail().isSaving);
    // Both sides are parsed and written out again, so spacing and line breaks do not matter. The
    // sequence goes out as text, "1", although the load delivers it as a number.
    QCOMPARE(json::serialize(json::parse(backend().lastRequestTo(kSequencePath).body)),
             json::serialize(json::parse(R"({"trackSequenceList":[
                 {"equipmentId":"b","equipmentNumber":"B","track":"T1","sequence":"1","placementDate":"2026-03-05T14:05:00.000Z"},
                 {"equipmentId":"a","equipmentNumber":"A","track":"T1","sequence":"2","placementDate":"2026-03-05T14:05:00.000Z"}]})")));
    // The server's messages are joined into one snackbar, one per line. The check waits because
    // the snackbar may appear after the save's task has ended.
    QTRY_COMPARE(snackbars.shown, (QStringList{"Success: B moved\nA moved"}));
}

void TestRailSpottingController::aForcedSaveSendsEveryOccupiedSlot()
{
    load(QStringLiteral("T1-1:A,T3-1:C"));
    // The reply stays in force and answers both saves of this test.
    backend().on("POST", kSequencePath, CannedReply::json(200, R"({"success":true})"));
    QVERIFY(runTask(rail().saveChanges(true)));
    const auto sent = json::parse(backend().lastRequestTo(kSequencePath).body).as_object().at("trackSequenceList").as_array();
    QCOMPARE(sent.size(), std::size_t(2));

    // With a change, forcing sends only what changed.
    rail().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 1);
    QVERIFY(runTask(rail().saveChanges(true)));
    const auto changed = json::parse(backend().lastRequestTo(kSequencePath).body).as_object().at("trackSequenceList").as_array();
    QCOMPARE(changed.size(), std::size_t(1));
}

void TestRailSpottingController::nothingToSave_data()
{
    QTest::addColumn<QString>("tracks");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("popup");

    // Without force the loaded tracks count as nothing to save, although they hold a railcar. With
    // force only empty tracks do, and the popup gives a different reason.
    QTest::addRow("no change") << "T1-1:A" << false << "No changes to save";
    QTest::addRow("forced with empty tracks") << "" << true << "No railcars on the tracks to save";
}

void TestRailSpottingController::nothingToSave()
{
    QFETCH(QString, tracks);
    QFETCH(bool, force);
    QFETCH(QString, popup);
    load(tracks);
    QVERIFY(!runTask(rail().saveChanges(force)));
    QCOMPARE(errorPopupMessages(), QStringList{popup});
    QCOMPARE(backend().count(kSequencePath), 0);
}

void TestRailSpottingController::saveOutcomes_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("popups");

    QTest::addRow("taken") << CannedReply::json(200, R"({"success":true,"messages":["ok"]})") << true << QStringList();
    // A refusal arrives with HTTP 200, so the outcome must be read from the success field. The
    // list of messages is shown in square brackets.
    QTest::addRow("refused: the server's messages")
        << CannedReply::json(200, R"({"success":false,"messages":["Track locked"]})") << false
        << QStringList{"[Track locked]"};
    // The call's own popup, then what it means for the moves.
    QTest::addRow("HTTP 400") << CannedReply::json(400, R"({"success":false})") << false
                              << QStringList{"Failed to modify track sequence",
                                             "Error saving rail spotting: Failed to modify track sequence, status code: 400"};
}

void TestRailSpottingController::saveOutcomes()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, saved);
    QFETCH(QStringList, popups);
    load(QStringLiteral("T1-1:A,T1-2:B"));
    rail().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 1);
    backend().on("POST", kSequencePath, reply);
    QCOMPARE(runTask(rail().saveChanges(false)), saved);
    QVERIFY(!rail().isSaving);
    QCOMPARE(errorPopupMessages(), popups);
    // The moves stay until a reload; after a failure Save can be pressed again.
    QCOMPARE(sortedSlots(rail().trackSlots()), QStringLiteral("T1-2:B,T2-1:A"));
    if (!saved) {
        AppFixture::closeOverlays();
        // Replaces the failing reply for the second attempt. The count of 2 shows that the failed
        // save left the controller able to send the same moves again.
        backend().on("POST", kSequencePath, CannedReply::json(200, R"({"success":true})"));
        QVERIFY(runTask(rail().saveChanges(false)));
        QCOMPARE(backend().count(kSequencePath), 2);
    }
}

void TestRailSpottingController::actionsPostTheYardBeingEdited_data()
{
    QTest::addColumn<QString>("action");
    QTest::addRow("release one") << "release";
    QTest::addRow("release all") << "releaseAll";
    QTest::addRow("outgate one") << "outgate";
    QTest::addRow("outgate all") << "outgateAll";
}

void TestRailSpottingController::actionsPostTheYardBeingEdited()
{
    QFETCH(QString, action);
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // Each action needs a railcar in the right state: A on T1 has no release date and can be
    // released, while R on T3 has one and can be outgated.
    backend().on("GET", kSpottingPath, CannedReply::json(200, R"({"success":true,"data":[
        {"id":"a","equipmentNumber":"A","track":"T1","sequence":1},
        {"id":"r","equipmentNumber":"R","track":"T3","sequence":1,"equipmentTracking":{"releaseDate":"2026-01-01T00:00:00Z"}}]})"));
    runTask(rail().startEditing());
    // The current yard changes and the operator stays in the editor.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    backend().on("POST", kDatesPath, CannedReply::json(200, R"({"success":true})"));

    const QDateTime at = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    if (action == QLatin1String("release"))
        runTask(rail().railcarActions().releaseEquipment(*rail().trackSlots().find(QStringLiteral("T1-1")), at));
    else if (action == QLatin1String("releaseAll"))
        runTask(rail().railcarActions().releaseAllOnTrack(QStringLiteral("T1"), at));
    else if (action == QLatin1String("outgate"))
        runTask(rail().railcarActions().outgateEquipment(*rail().trackSlots().find(QStringLiteral("T3-1")), at));
    else
        runTask(rail().railcarActions().outgateAllOnTrack(QStringLiteral("T3"), at));
    // One request even for a whole track: the railcars travel together in one body.
    QCOMPARE(backend().count(kDatesPath), 1);
    const auto body = json::parse(backend().lastRequestTo(kDatesPath).body).as_object();
    QCOMPARE(json::displayText(body.at("yardLocation")), QStringLiteral("BAYSIDE"));
    // The reload after it asks for the same yard's tracks.
    QTRY_COMPARE(backend().count(kSpottingPath), 2);
    QCOMPARE(backend().lastRequestTo(kSpottingPath).query.queryItemValue(QStringLiteral("yard")), QStringLiteral("BAYSIDE"));
}

void TestRailSpottingController::actionRefusalsSendNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("railcar"); // a JSON railcar, or a track code for the track actions
    QTest::addColumn<QString>("yard");
    QTest::addColumn<QStringList>("popups");

    QTest::addRow("release of a newly placed railcar")
        << "release" << R"({"id":"n","equipmentNumber":"N"})" << "BAYSIDE"
        << QStringList{"Cannot release: Equipment not yet saved"};
    QTest::addRow("release of a released railcar")
        << "release" << R"({"id":"r","equipmentNumber":"R","equipmentTracking":{"releaseDate":"2026-01-01T00:00:00Z"}})"
        << "BAYSIDE" << QStringList{"Equipment already released"};
    // R on the tracks has a release date, but the railcar handed to the action has none. The
    // refusal goes by the record passed in, not by the one on the tracks.
    QTest::addRow("outgate before release") << "outgate" << R"({"id":"r","equipmentNumber":"R"})" << "BAYSIDE"
                                            << QStringList{"Equipment must be released before outgate"};
    QTest::addRow("outgate of an outgated railcar")
        << "outgate"
        << R"({"id":"r","equipmentNumber":"R","equipmentTracking":{"releaseDate":"2026-01-01T00:00:00Z","outgateDate":"2026-01-02T00:00:00Z"}})"
        << "BAYSIDE" << QStringList{"Equipment already outgated"};
    // Without an id the action stops silently, although the railcar has a number.
    QTest::addRow("a railcar without id: nothing at all") << "release" << R"({"equipmentNumber":"R"})" << "BAYSIDE"
                                                          << QStringList();
    QTest::addRow("release while Away") << "release" << R"({"id":"r","equipmentNumber":"R"})" << "Away"
                                        << QStringList{"No yard location selected"};
    // T3 holds only R, which is already released, so there are railcars but none fit for the
    // action, and the operator is told so. An empty track, as T2 in the last row, gives no
    // message.
    QTest::addRow("release all of a track holding only released railcars")
        << "releaseAll" << "T3" << "BAYSIDE" << QStringList{"No equipment to release on this track"};
    QTest::addRow("outgate all with nothing released") << "outgateAll" << "T1" << "BAYSIDE"
                                                       << QStringList{"No equipment to outgate on this track"};
    QTest::addRow("release all of an empty track: no message") << "releaseAll" << "T2" << "BAYSIDE" << QStringList();
}

void TestRailSpottingController::actionRefusalsSendNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, railcar);
    QFETCH(QString, yard);
    QFETCH(QStringList, popups);
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    backend().on("GET", kSpottingPath, CannedReply::json(200, R"({"success":true,"data":[
        {"id":"a","equipmentNumber":"A","track":"T1","sequence":1},
        {"id":"r","equipmentNumber":"R","track":"T3","sequence":1,"equipmentTracking":{"releaseDate":"2026-01-01T00:00:00Z"}}]})"));
    runTask(rail().startEditing());
    // Puts N on T1 without saving it, which makes id "n" newly placed for the first row. The other
    // rows are not affected: N has no release date, so T1 still has nothing to outgate.
    rail().addToTrackAtSequence(railcarOf(QStringLiteral("N")), QStringLiteral("T1"), 2);
    backend().clearRequests();
    // Set after the load, so that the tracks are there and the location alone changes. Being Away
    // stops an action even though the editor still belongs to BAYSIDE.
    LocationController::to().currentLocation = yard;

    const QDateTime at = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    if (action == QLatin1String("release"))
        runTask(rail().railcarActions().releaseEquipment(rail_spotting::Datum::fromJson(json::parse(railcar.toUtf8())), at));
    else if (action == QLatin1String("outgate"))
        runTask(rail().railcarActions().outgateEquipment(rail_spotting::Datum::fromJson(json::parse(railcar.toUtf8())), at));
    else if (action == QLatin1String("releaseAll"))
        runTask(rail().railcarActions().releaseAllOnTrack(railcar, at));
    else
        runTask(rail().railcarActions().outgateAllOnTrack(railcar, at));
    QCOMPARE(errorPopupMessages(), popups);
    // Counts requests to any path, so a refused action must not reload the tracks either.
    QCOMPARE(backend().requests().size(), 0);
}

void TestRailSpottingController::aReleaseRefusalMentioningConfirmAsksForTheChoice_data()
{
    QTest::addColumn<bool>("wholeTrack");
    QTest::addColumn<QStringList>("listed");

    // One railcar is listed whatever its status; a track lists its non-empty ones.
    QTest::addRow("one railcar") << false << QStringList{"E1:EMPTY"};
    QTest::addRow("a track") << true << QStringList{"L1:LOADED", "P1:partial"};
}

void TestRailSpottingController::aReleaseRefusalMentioningConfirmAsksForTheChoice()
{
    QFETCH(bool, wholeTrack);
    QFETCH(QStringList, listed);
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // E1 stands on T1-1, the slot the single release takes, and it is empty; L1 and P1 are not.
    // The lower-case "partial" checks that a status other than EMPTY counts as non-empty and is
    // listed as the server wrote it.
    backend().on("GET", kSpottingPath, CannedReply::json(200, R"({"success":true,"data":[
        {"id":"e1","equipmentNumber":"E1","track":"T1","sequence":1,"equipmentStatus":"EMPTY"},
        {"id":"l1","equipmentNumber":"L1","track":"T1","sequence":2,"equipmentStatus":"LOADED"},
        {"id":"p1","equipmentNumber":"P1","track":"T1","sequence":3,"equipmentStatus":"partial"}]})"));
    runTask(rail().startEditing());

    QList<ReleaseConfirmItem> shown;
    std::function<QCoro::Task<bool>(bool)> send;
    std::function<QCoro::Task<void>()> done;
    // Stands in for the dialog: it keeps the railcars and both callbacks and returns at once. The
    // action can then finish without an answer, and the test gives the answers later through send
    // and done.
    rail().railcarActions().ui.confirmRelease = [&](QList<ReleaseConfirmItem> items, auto s, auto d) {
        shown = items;
        send = s;
        done = d;
    };
    // The refusal is known only by a word in its error text, here written in capitals. Queued and
    // not set with on(), so it answers the first release request alone.
    backend().queue("POST", kDatesPath,
                    CannedReply::json(200, R"({"success":false,"errors":["Please CONFIRM release of non-empty"]})"));
    const QDateTime at = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    if (wholeTrack)
        runTask(rail().railcarActions().releaseAllOnTrack(QStringLiteral("T1"), at));
    else
        runTask(rail().railcarActions().releaseEquipment(*rail().trackSlots().find(QStringLiteral("T1-1")), at));
    // The question takes the place of the error popup, so the operator does not get both.
    QCOMPARE(errorPopupMessages(), QStringList());
    QStringList items;
    for (const ReleaseConfirmItem &item : std::as_const(shown))
        items << item.equipmentNumber + ':' + item.equipmentStatus;
    QCOMPARE(items, listed);

    // A refused choice shows why and answers false; a taken one answers true
    // and resends the same body with the choice.
    backend().queue("POST", kDatesPath, CannedReply::json(200, R"({"success":false,"errors":[]})"));
    QVERIFY(!runTask(send(true)));
    QCOMPARE(errorPopupMessages(), QStringList{"Failed to release equipment"});
    AppFixture::closeOverlays();
    backend().queue("POST", kDatesPath, CannedReply::json(200, R"({"success":true})"));
    // The argument is the operator's choice and the result tells whether the server accepted it,
    // so sending false can still answer true.
    QVERIFY(runTask(send(false)));
    const QList<RecordedRequest> sent = backend().requestsTo(kDatesPath);
    // The first release, the refused choice and the accepted one.
    QCOMPARE(sent.size(), 3);
    auto first = json::parse(sent[0].body).as_object();
    auto last = json::parse(sent[2].body).as_object();
    QCOMPARE(last.at("ConfirmReleaseEmpty").as_bool(), false);
    // Once the choice is taken out, the last body must equal the first, so the railcars, the yard
    // and the date are the ones of the original request and are not worked out again.
    last.erase("ConfirmReleaseEmpty");
    QCOMPARE(json::serialize(last), json::serialize(first));
    // The time was given as local time; the ending Z shows that it is sent in UTC.
    QVERIFY(json::displayText(first.at("newDate")).endsWith('Z'));

    // Done reloads the tracks.
    backend().clearRequests();
    runTask(done());
    QCOMPARE(backend().count(kSpottingPath), 1);
}

// Supplies main() and runs the private slots of the class. The moc file has to be included below
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestRailSpottingController)
#include "tst_rail_spotting_controller.moc"
