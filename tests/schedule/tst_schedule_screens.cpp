// The Schedule section's screens against the fake back end: the cards and
// their tap, the editor buttons by yard, the track grid's drops as the
// operator makes them (drag events on its slots) and what it shows, the
// railcar actions' dialogs, and the respotting screen's save and leave.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/current_yard.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/yard/yard_service.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "view/schedule/rail_spotting/respotting_view.h"
#include "view/schedule/schedule_view.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/rail_spotting/railcar_actions.h"
#include "widgets/rail_spotting/track_grid.h"
#include "widgets/schedule/schedule_grid.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWheelEvent>
#include <QScrollBar>
#include "utils/timings.h"
#include "widgets/yard/update_dates_dialog.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The paths come from the services' own constants, so the canned replies and request counts in
// these tests follow the addresses the services declare if one is changed.
const QString kSchedulePath = QString::fromLatin1(YardService::kSchedulePath);
const QString kScreensSpottingPath = QString::fromLatin1(RailSpottingService::kSpottingPath);
const QString kHoldPath = QString::fromLatin1(YardService::kHoldPath);
const QString kScreensDatesPath = QString::fromLatin1(YardService::kSetEquipmentDatesPath);
const QString kScreensSequencePath = QString::fromLatin1(YardService::kTrackSequencePath);

// Looks the controller up at each call instead of keeping a reference, so the tests work on
// whatever the registry holds at that moment.
RailSpottingController &railEditor()
{
    return RailSpottingController::to();
}

// Five railcars on three tracks, each in a state some test needs: A and B are not released, R has
// a release date and H is on hold. C has sequence 17, past the last slot drawn for T1, yet it
// still counts as an occupied slot. Counts such as 5 slots or "3 railcars" elsewhere come from
// these rows, so a change here must be carried there.
const QByteArray kTracks = R"({"success":true,"data":[
  {"id":"a","equipmentNumber":"A","track":"T1","sequence":1,"equipmentStatus":"LOADED","commodityNames":"HDPE"},
  {"id":"b","equipmentNumber":"B","track":"T1","sequence":2,"equipmentStatus":"EMPTY"},
  {"id":"c","equipmentNumber":"C","track":"T1","sequence":17},
  {"id":"r","equipmentNumber":"R","track":"T2","sequence":1,"equipmentTracking":{"releaseDate":"2026-03-01T10:00:00Z"}},
  {"id":"h","equipmentNumber":"H","track":"T3","sequence":1,"isOnHold":true}]})";

// A drop of `railcar` on slot `sequence` of `target`, as Qt delivers it;
// whether the slot took it.
bool drop(TrackSlotList *target, const rail_spotting::Datum &railcar, int sequence)
{
    // The events below keep only a pointer to this data. It can live on the stack because
    // sendEvent delivers each event before it returns.
    QMimeData mime;
    mime.setData(QString::fromLatin1(TrackSlotList::kMimeType), TrackSlotList::encode(railcar));
    // The slot's centre is in the viewport's coordinates, which is why the events go to the
    // viewport and not to the list itself.
    const QPoint at = target->slotRect(sequence).center();
    // Qt hands moves and drops only to the widget that took the drag's entry.
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    // A refusal at the entry or at the move ends the attempt, as it would for a real drag. The
    // helper sends no leave event then, so the list gets no further chance to clear its hover
    // look; gridDrops checks that none is left.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &dropped);
    return dropped.isAccepted();
}

void click(QWidget *viewport, const QPoint &at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Every test gets a fresh fixture and builds its own screen, but the rail and yard controllers are
// reached through accessors and may outlive a test. They are therefore reset in cleanup(), and a
// test should set up any yard, reply or move it relies on rather than expect it from an earlier
// one.
class TestScheduleScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these two by name and runs them around each test function, and for a
    // data-driven one around each row of its table, so no row sees the moves or dialogs of the row
    // before.
    void init();
    void cleanup();

    // Qt Test pairs a function with its table by the "_data" suffix, so the two must be renamed
    // together.
    void editorButtonsOnlyAtYardsWithTracks_data();
    void editorButtonsOnlyAtYardsWithTracks();
    void aCardOpensArriveOnlyWithIdNumberAndType_data();
    void aCardOpensArriveOnlyWithIdNumberAndType();

    void gridDrops_data();
    void gridDrops();
    void theGridShowsWhatTheTracksHold();
    void cardButtonsFollowTheRailcarsState();
    void aMovedCardIsDrawnAsANewGridDrawsIt();

    void everyActionThatReloadsNamesTheUnsavedMoves_data();
    void everyActionThatReloadsNamesTheUnsavedMoves();
    void aRailcarNumberIsNeverCut_data();
    void aRailcarNumberIsNeverCut();
    void theTracksAreDraggedSideways_data();
    void theTracksAreDraggedSideways();

    void aConfirmRefusalOpensTheChoice();
    void aHoldClosesItsProgressInEveryOutcome_data();
    void aHoldClosesItsProgressInEveryOutcome();

    void saveWithoutChangesAsksFirst();
    void aFailedSaveKeepsTheMovesAndASuccessReloads();
    void leavingWithEditsAsks_data();
    void leavingWithEditsAsks();

private:
    // Valid only between init() and cleanup(), while m_app holds a fixture.
    FakeBackend &backend() { return m_app->backend(); }
    // The respotting screen at BAYSIDE with kTracks loaded.
    void openRespotting();
    // Borrowed from m_screen, which owns the view. Only openRespotting() sets it, so a test that
    // builds its screen by hand must use its own local pointer.
    RespottingView *m_view = nullptr;

    // Declared before m_screen, so that when the test object is destroyed the screen goes first
    // and the fixture after it, the same order cleanup() keeps.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QWidget> m_screen;
};

void TestScheduleScreens::init()
{
    // With the pauses at zero the railcar actions' dialogs do not use up the limited time the QTRY
    // checks wait.
    Timings::forTests().railActionDonePauseMs = 0;
    Timings::forTests().railActionRefusalPauseMs = 0;
    Timings::forTests().railActionCompletedShowMs = 0;
    m_app = std::make_unique<AppFixture>();
    // The controller may still be registered from an earlier test, so one is added only when there
    // is none.
    if (!Registry::instance().has<RailSpottingController>())
        Registry::instance().put(std::make_unique<RailSpottingController>(), true);
    // These are standing replies, given as often as the path is asked. A test that needs other
    // data calls on() again for the same path before it opens its screen; queue() is for replies
    // that must come once and in order.
    backend().on("POST", kSchedulePath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    backend().on("GET", kScreensSpottingPath, CannedReply::json(200, kTracks));
    // Set before any screen is built. Tests for another yard set it again before they create their
    // view.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
}

void TestScheduleScreens::cleanup()
{
    // Waits until no reply is outstanding before anything is torn down; a late one would otherwise
    // arrive while the screen and controllers are going away.
    QTRY_COMPARE(backend().pendingCount(), 0);
    // The screen goes before the overlays and the controllers it works with, and the fixture last,
    // since the back end belongs to it.
    m_screen.reset();
    AppFixture::closeOverlays();
    railEditor().resetForSignOut();
    YardController::to().resetForSignOut();
    m_app.reset();
}

void TestScheduleScreens::openRespotting()
{
    auto *view = new RespottingView;
    // The pointer takes ownership before the waits below, so the view is freed in cleanup() even
    // when one of them fails.
    m_screen.reset(view);
    m_view = view;
    view->resize(1280, 760);
    view->show();
    // Five is the number of rows in kTracks, C beyond the drawn slots included. A change to the
    // rows needs the same change here.
    QTRY_VERIFY(!railEditor().isLoading() && railEditor().trackSlots().size() == 5);
    // Loaded data is not enough: slot and button rectangles are only useful once the layout has
    // given the lists a real width. The grid is checked for null first, because the condition is
    // evaluated again and again while waiting.
    QTRY_VERIFY(view->grid() && view->grid()->slotLists().first()->viewport()->width() > 100);
}

void TestScheduleScreens::editorButtonsOnlyAtYardsWithTracks_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<bool>("shown");
    QTest::addRow("EASTPIER") << "EASTPIER" << true;
    QTest::addRow("BAYSIDE") << "BAYSIDE" << true;
    QTest::addRow("QUAV") << "QUAV" << false;
}

void TestScheduleScreens::editorButtonsOnlyAtYardsWithTracks()
{
    QFETCH(QString, yard);
    QFETCH(bool, shown);
    // The view is built at EASTPIER and the yard changed afterwards, so the BAYSIDE and QUAV rows
    // test that an open screen follows the change, not just that it starts out right.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    auto *view = new ScheduleView;
    m_screen.reset(view);
    view->show();
    LocationController::to().currentLocation = yard;
    QWidget *buttons = view->findChild<QWidget *>(QStringLiteral("scheduleEditorButtons"));
    // isVisibleTo() asks whether the buttons themselves are hidden inside the view, so the answer
    // does not depend on whether the window has reached the screen.
    QTRY_COMPARE(buttons->isVisibleTo(view), shown);
    QCOMPARE(view->findChild<QLabel *>(QStringLiteral("scheduleYard"))->text(), yard);
}

void TestScheduleScreens::aCardOpensArriveOnlyWithIdNumberAndType_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("opens");
    QTest::addRow("a whole row") << QByteArray(R"({"id":"s1","equipmentNumber":"TTGX1","equipmentType":"RAILCAR"})")
                                 << true;
    QTest::addRow("a row with its status")
        << QByteArray(R"({"id":"s1","equipmentNumber":"TTGX1","equipmentType":"RAILCAR","equipmentStatus":"LOADED"})") << true;
    QTest::addRow("no type") << QByteArray(R"({"id":"s1","equipmentNumber":"TTGX1"})") << false;
    QTest::addRow("no id") << QByteArray(R"({"equipmentNumber":"TTGX1","equipmentType":"RAILCAR"})") << false;
}

void TestScheduleScreens::aCardOpensArriveOnlyWithIdNumberAndType()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, opens);
    // Replaces the empty schedule from init() with the one row under test, spliced in as raw JSON
    // so that a missing field is really absent and not just empty.
    backend().on("POST", kSchedulePath, CannedReply::json(200, "{\"success\":true,\"data\":[" + row + "]}"));
    auto *view = new ScheduleView;
    m_screen.reset(view);
    view->resize(1100, 700);
    view->show();
    // A row without its id or type is still listed and still gets a card; only the tap on it must
    // do nothing. Waiting for the row and its card first makes sure the tap has something to hit.
    QTRY_COMPARE(YardController::to().scheduleEq.rowCount(), 1);
    CardGridView *cards = view->grid()->panel()->view();
    QTRY_COMPARE(cardTitles(cards), QStringList{"TTGX1"});
    tapCard(cards, 0);
    // Checked straight after the tap without waiting, so the dialog has to open within the tap
    // itself.
    QCOMPARE(openDialogNames().contains(QStringLiteral("updateDatesDialog")), opens);
    if (!opens)
        return;
    QCOMPARE(topDialogText(QStringLiteral("updateDatesTitle")), QStringLiteral("Update Dates - ARRIVE"));
    // The dialog itself, for the row's unit: a railcar arriving asks for its
    // track, and the row's status goes with it.
    auto *dialog = qobject_cast<UpdateDatesDialog *>(openCard(QStringLiteral("updateDatesDialog")));
    QVERIFY(dialog);
    const EquipmentDatesForm form = dialog->form();
    QCOMPARE(form.action, QStringLiteral("ARRIVE"));
    QCOMPARE(form.equipmentId, QStringLiteral("s1"));
    QCOMPARE(form.equipmentNumber, QStringLiteral("TTGX1"));
    // The expected status is read with the same parser from the same row. A row that has no status
    // expects an empty text in the form.
    QCOMPARE(form.equipmentStatus, ScheduleDatum::fromJson(json::parse(row)).equipmentStatus.value_or(QString()));
    QCOMPARE(dialog->railcarArrival(), CurrentYard::value().toUpper() != QLatin1String("QUAV"));
}

void TestScheduleScreens::gridDrops_data()
{
    // The key joins track and sequence, so "T2-4" is slot 4 of T2. In the last column an empty
    // text means the unsaved badge must be hidden.
    QTest::addColumn<QString>("dragged"); // the slot key, or "new" for a railcar from outside
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("after"); // the number at the target afterwards
    QTest::addColumn<QString>("pending");

    // Only A changes its slot, so the badge counts 1.
    QTest::addRow("onto an empty slot") << "T1-1" << "T2-4" << true << "A" << "1 unsaved";
    // One railcar is dragged but two change places, A to T2-1 and R away from it, so the badge
    // counts 2.
    QTest::addRow("swap with a railcar of another track") << "T1-1" << "T2-1" << true << "A" << "2 unsaved";
    // B is dropped where it already sits: the slot refuses it, B stays and no badge appears.
    QTest::addRow("onto its own slot: refused") << "T1-2" << "T1-2" << false << "B" << "";
    // N comes from outside the tracks and takes the slot A was in, which affects both railcars, so
    // the badge counts 2.
    QTest::addRow("from outside onto an occupied slot") << "new" << "T1-1" << true << "N" << "2 unsaved";
}

void TestScheduleScreens::gridDrops()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, taken);
    QFETCH(QString, after);
    QFETCH(QString, pending);
    openRespotting();
    RespottingView *view = m_view;
    rail_spotting::Datum railcar;
    // A railcar from outside has only an id and a number, no track or sequence of its own.
    if (dragged == QLatin1String("new")) {
        railcar.id = QStringLiteral("n");
        railcar.equipmentNumber = QStringLiteral("N");
    } else {
        // A copy, taken before the drop changes the slots, so the dragged data stays as it was
        // when the drag began.
        railcar = *railEditor().trackSlots().find(dragged);
    }
    // Takes "T2-4" apart into track T2 and sequence 4. The sequence is optional and is
    // dereferenced below without a check, so every target in the table must end in a number.
    const auto [track, sequence] = SlotMap::split(target);
    TrackSlotList *list = view->grid()->slotList(track);
    QVERIFY(list);
    QCOMPARE(drop(list, railcar, *sequence), taken);
    // Reads the controller's slots, not the drawing. For the refused row this shows that B was
    // neither moved nor lost.
    QCOMPARE(railEditor().trackSlots().find(target)->equipmentNumber, after);
    QLabel *badge = view->findChild<QLabel *>(QStringLiteral("respottingUnsavedText"));
    QCOMPARE(badge->isVisible(), !pending.isEmpty());
    if (!pending.isEmpty())
        QCOMPARE(badge->text(), pending);
    // The hover look is gone after the drop.
    QVERIFY(!list->hoveredSequence());
}

void TestScheduleScreens::theGridShowsWhatTheTracksHold()
{
    openRespotting();
    RespottingView *view = m_view;
    TrackGrid *grid = view->grid();
    // C sits beyond T1's 13 slots: counted, not drawn.
    QCOMPARE(grid->countText(QStringLiteral("T1")), QStringLiteral("3 railcars"));
    // The text keeps the plural for one railcar too.
    QCOMPARE(grid->countText(QStringLiteral("T3")), QStringLiteral("1 railcars"));
    QCOMPARE(grid->countText(QStringLiteral("STORAGE")), QStringLiteral("0 railcars"));
    // T1 draws 13 slots, so 14 is the first sequence without a place and its rectangle is null.
    QVERIFY(grid->slotList(QStringLiteral("T1"))->slotRect(14).isNull());
    // What a track offers follows its railcars: T1 has none released, so there is nothing to
    // outgate; R on T2 has a release date, which adds "Outgate All"; an empty track offers
    // nothing.
    QCOMPARE(grid->actionItems(QStringLiteral("T1")), QStringList{"Release All"});
    QCOMPARE(grid->actionItems(QStringLiteral("T2")), (QStringList{"Release All", "Outgate All"}));
    QCOMPARE(grid->actionItems(QStringLiteral("STORAGE")), QStringList());
    // A track whose railcars are all released: "Release All" lists none.
    grid->chooseAction(QStringLiteral("T2"), QStringLiteral("release"));
    QCOMPARE(topDialogText(QStringLiteral("releaseAllNone")), QStringLiteral("No equipment available to release on this track."));
    QVERIFY(!openCard(QStringLiteral("releaseAll"))->findChild<QWidget *>(QStringLiteral("releaseAllConfirm")));
}

void TestScheduleScreens::cardButtonsFollowTheRailcarsState()
{
    openRespotting();
    RespottingView *view = m_view;
    // Returns the names in the order the list gives them, so the comparisons below check the order
    // of the buttons as well as which ones there are.
    const auto names = [view](const QString &track, int sequence) {
        QStringList out;
        for (const auto &[name, rect] : view->grid()->slotList(track)->buttonsOf(sequence))
            out << name;
        return out;
    };
    // A is not released, so it can be released or held. R already has a release date, so outgate
    // takes the place of release. H is on hold and gets no buttons.
    QCOMPARE(names(QStringLiteral("T1"), 1), (QStringList{"release", "hold"}));
    QCOMPARE(names(QStringLiteral("T2"), 1), (QStringList{"outgate", "hold"}));
    QCOMPARE(names(QStringLiteral("T3"), 1), QStringList());
    // A newly placed railcar has no buttons, also after a move.
    rail_spotting::Datum outside;
    outside.id = QStringLiteral("n");
    outside.equipmentNumber = QStringLiteral("N");
    // Placed on slot 5 and then moved to 6, so the railcar must still count as newly placed after
    // the move. This also leaves an unsaved change behind, which the note checked at the end of
    // this test depends on.
    railEditor().addToTrackAtSequence(outside, QStringLiteral("T2"), 5);
    railEditor().moveToTrackAtSequence(QStringLiteral("T2"), 5, QStringLiteral("T2"), 6);
    QCOMPARE(names(QStringLiteral("T2"), 6), QStringList());

    // "Release" opens the confirmation for that railcar.
    TrackSlotList *list = view->grid()->slotList(QStringLiteral("T1"));
    // The first button is "release", as the check on T1 above established, and its rectangle is in
    // viewport coordinates, ready for the click.
    click(list->viewport(), list->buttonsOf(1).first().second.center());
    QCOMPARE(topDialogText(QStringLiteral("releaseOneSubtitle")), QStringLiteral("A"));
    // With unsaved moves the confirmation says they go.
    QVERIFY(openCard(QStringLiteral("releaseOne"))->findChild<QLabel *>(QStringLiteral("railUnsavedNote")));
}

void TestScheduleScreens::aMovedCardIsDrawnAsANewGridDrawsIt()
{
    openRespotting();
    TrackSlotList *list = m_view->grid()->slotList(QStringLiteral("T1"));
    // Taken before the swap to prove that the picture changes at all; without it, two equally
    // stale drawings could pass for a match.
    const QImage before = list->viewport()->grab().toImage();
    // Cards are drawn from pictures kept by what they show: after a swap the
    // track looks as a track drawn afresh does.
    railEditor().moveToTrackAtSequence(QStringLiteral("T2"), 1, QStringLiteral("T1"), 1);
    QVERIFY(list->viewport()->grab().toImage() != before);
    // The list gets only the address of these options. They are declared before it and so are
    // destroyed after it.
    TrackGridOptions options;
    options.showActions = true;
    options.enableDragDrop = true;
    TrackSlotList fresh(list->track(), &options);
    fresh.resize(list->size());
    fresh.show();
    // Images of different sizes are never equal, so the new list must first settle to the same
    // viewport size as the one in the grid.
    QTRY_COMPARE(fresh.viewport()->size(), list->viewport()->size());
    QCOMPARE(list->viewport()->grab().toImage(), fresh.viewport()->grab().toImage());
}

void TestScheduleScreens::everyActionThatReloadsNamesTheUnsavedMoves_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("moved");

    // Each of the five actions runs with and without a move, ten rows in all, so the note is
    // tested for being absent as well as present.
    for (const bool moved : {true, false}) {
        const char *suffix = moved ? "with moves" : "without moves";
        QTest::addRow("release one, %s", suffix) << "release" << "releaseOne" << moved;
        QTest::addRow("outgate one, %s", suffix) << "outgate" << "outgateOne" << moved;
        QTest::addRow("release all, %s", suffix) << "releaseAll" << "releaseAll" << moved;
        QTest::addRow("outgate all, %s", suffix) << "outgateAll" << "outgateAll" << moved;
        QTest::addRow("hold, %s", suffix) << "hold" << "holdDialog" << moved;
    }
}

void TestScheduleScreens::everyActionThatReloadsNamesTheUnsavedMoves()
{
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    QFETCH(bool, moved);
    // Gives the hold dialog a reason to list; the other actions have no use for it.
    backend().on("GET", QStringLiteral("/ConfigCache"), CannedReply::json(200, R"([{"type":"HoldReason","name":"DAMAGED"}])"));
    openRespotting();
    // Moves B, which none of the dialogs is opened for, so A is still at T1-1 and R at T2-1 when
    // they are looked up below.
    if (moved)
        railEditor().moveToTrackAtSequence(QStringLiteral("T1"), 2, QStringLiteral("T2"), 5);
    // Tracks are taken by their position in the yard's configuration, so these two lines depend on
    // its order.
    const sites::TrackConfig &t1 = railEditor().currentYardConfig().tracks.at(0);
    const sites::TrackConfig &t2 = railEditor().currentYardConfig().tracks.at(1);
    if (action == QLatin1String("release"))
        railcar_actions::showIndividualReleaseConfirmation(*railEditor().trackSlots().find(QStringLiteral("T1-1")));
    else if (action == QLatin1String("outgate"))
        railcar_actions::showIndividualOutgateConfirmation(*railEditor().trackSlots().find(QStringLiteral("T2-1")));
    else if (action == QLatin1String("releaseAll"))
        railcar_actions::showReleaseConfirmation(t1);
    else if (action == QLatin1String("outgateAll"))
        railcar_actions::showOutgateAllConfirmation(t2);
    else
        railcar_actions::showHoldDialog(*railEditor().trackSlots().find(QStringLiteral("T1-1")));
    QWidget *card = openCard(dialog);
    QVERIFY(card);
    // The tracks reload after each of them: moves not saved are lost, and
    // the dialog says so before the operator goes on.
    auto *note = card->findChild<QLabel *>(QStringLiteral("railUnsavedNote"));
    // Without moves the label must not exist at all; one that is merely hidden would still be
    // found and fail here.
    QCOMPARE(note != nullptr, moved);
    if (note)
        QVERIFY(note->text().contains(QStringLiteral("will be lost")));
}

void TestScheduleScreens::aRailcarNumberIsNeverCut_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("yard");
    QTest::addRow("1024 x 700, BAYSIDE") << QSize(1024, 700) << "BAYSIDE";
    QTest::addRow("1024 x 700, EASTPIER") << QSize(1024, 700) << "EASTPIER";
    QTest::addRow("1280 x 800, EASTPIER") << QSize(1280, 800) << "EASTPIER";
    QTest::addRow("narrower than any screen") << QSize(700, 700) << "BAYSIDE";
}

void TestScheduleScreens::aRailcarNumberIsNeverCut()
{
    QFETCH(QSize, size);
    QFETCH(QString, yard);
    // Takes the first track's code from the yard's own configuration, so the same three railcars
    // land on a track that exists in every row's yard.
    const QString first = sites::trackConfigFor(yard).tracks.front().trackCode;
    // The first card carries everything, with a commodity text too long for it, the second a short
    // services chip and the third only a number. A single arg() call fills the track code into all
    // three rows.
    backend().on("GET", kScreensSpottingPath, CannedReply::json(200, QStringLiteral(R"({"success":true,"data":[
        {"id":"a","equipmentNumber":"TTGX880123","track":"%1","sequence":1,"transloadServices":"BULK TRANSFER",
         "commodityNames":"HIGH DENSITY POLYETHYLENE PELLETS","equipmentStatus":"LOADED",
         "equipmentTracking":{"releaseDate":"2026-03-01T10:00:00Z"}},
        {"id":"b","equipmentNumber":"GATX20077","track":"%1","sequence":2,"transloadServices":"BU"},
        {"id":"c","equipmentNumber":"CSXT4412","track":"%1","sequence":3}]})").arg(first).toUtf8()));
    LocationController::to().currentLocation = yard;
    auto *view = new RespottingView;
    m_screen.reset(view);
    view->resize(size);
    view->show();
    QTRY_VERIFY(!railEditor().isLoading() && railEditor().trackSlots().size() == 3);
    QTRY_VERIFY(view->grid() && view->grid()->slotLists().first()->viewport()->width() > 100);
    TrackSlotList *list = view->grid()->slotList(first);
    const QStringList numbers{"TTGX880123", "GATX20077", "CSXT4412"};
    for (int sequence = 1; sequence <= 3; ++sequence) {
        // Sequences start at 1 and the list of numbers at 0, hence the subtraction.
        QCOMPARE(list->shownNumber(sequence), numbers.at(sequence - 1));
        // The services chip is whole too: beside the number, or under it.
        const QString services = railEditor().trackSlots().find(SlotMap::keyOf(first, sequence))->transloadServices.value_or(QString());
        // The third card has no services, so an empty text is expected there.
        QCOMPARE(list->shownServices(sequence), services);
    }
    // The long commodity line of the first card is cut: its tip has it whole.
    QVERIFY(list->wholeTextAt(list->slotRect(1).center()).contains(QStringLiteral("HIGH DENSITY POLYETHYLENE PELLETS")));
    // The third card has nothing that is cut, so it must offer no tip.
    QVERIFY(list->wholeTextAt(list->slotRect(3).center()).isEmpty());
    // A track title cut for the column says it whole on hover.
    for (auto *title : view->grid()->findChildren<QLabel *>(QStringLiteral("trackTitle"))) {
        // Whether a title is cut depends on the font and the column width of the row, so the test
        // measures it the way the layout sees it and expects a tip exactly when the text is wider
        // than its space.
        const bool cut = QFontMetrics(title->font()).horizontalAdvance(title->text()) > title->contentsRect().width();
        QCOMPARE(title->toolTip(), cut ? title->text() : QString());
    }
}

void TestScheduleScreens::theTracksAreDraggedSideways_data()
{
    QTest::addColumn<QString>("where"); // "header", "empty slot" or "trackpad"
    QTest::addRow("by a track's header") << "header";
    QTest::addRow("by an empty slot") << "empty slot";
    QTest::addRow("by a sideways swipe on a trackpad over a track") << "trackpad";
}

void TestScheduleScreens::theTracksAreDraggedSideways()
{
    QFETCH(QString, where);
    // EASTPIER's five tracks do not fit 1024: they scroll sideways.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    auto *view = new RespottingView;
    m_screen.reset(view);
    view->resize(1024, 700);
    view->show();
    QTRY_VERIFY(!railEditor().isLoading());
    QTRY_VERIFY(view->grid() && view->grid()->slotLists().first()->viewport()->width() > 100);
    QScrollBar *bar = view->findChild<QScrollArea *>(QStringLiteral("respottingTracks"))->horizontalScrollBar();
    // Until the layout has given the bar a range it cannot move from 0, and every drag would seem
    // to do nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);

    QWidget *target = nullptr;
    QPoint at;
    TrackSlotList *list = view->grid()->slotLists().at(1);
    if (where == QLatin1String("header")) {
        target = view->grid()->findChildren<QWidget *>(QStringLiteral("trackHeader")).at(1);
        at = QPoint(20, target->height() / 2);
    } else {
        target = list->viewport();
        // The railcars in kTracks have sequences 1, 2 and 17, so slot 5 is empty on any track and
        // the press does not land on a card.
        at = list->slotRect(5).center();
    }
    if (where == QLatin1String("trackpad")) {
        const QPointF global = target->mapToGlobal(QPointF(at));
        // A purely horizontal swipe, with the movement in both the pixel and the angle delta. A
        // negative x moves the view to the right, so the bar must leave 0; the distance is not
        // checked.
        QWheelEvent swipe(QPointF(at), global, QPoint(-120, 0), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &swipe);
        QVERIFY(bar->value() > 0);
        return;
    }
    // The finger's place on the screen, moved by `by`; what is under it
    // moves with the tracks.
    const QPoint finger = target->mapToGlobal(at);
    // The global position is the fixed point and the local one is worked out anew for each event,
    // because the target itself shifts as the tracks scroll. A move carries no button of its own,
    // only the set of buttons held down, as Qt reports it.
    const auto send = [target, finger](QEvent::Type type, const QPoint &by, Qt::MouseButtons buttons) {
        const QPoint global = finger + by;
        QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    // Four steps of 30 pixels put the finger at 30, 60, 90 and then 120 to the left, with a slight
    // drift upwards. The bar must end at the full 120, so nothing may be lost before scrolling
    // begins; if its range is only 80, it stops at 80.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, QPoint(-step * 30, -2), Qt::LeftButton);
    // Released where the last move ended, so the release adds no distance. No button is held any
    // more at this point.
    send(QEvent::MouseButtonRelease, QPoint(-120, -2), Qt::NoButton);
    // The tracks followed the finger to the left.
    QCOMPARE(bar->value(), qMin(120, bar->maximum()));
    // The press was no tap and no drop: nothing changed.
    QCOMPARE(openDialogNames(), QStringList());
    // A drag that had been taken for moving a railcar would show up here as an unsaved change.
    QVERIFY(!railEditor().hasUnsavedChanges());
}

void TestScheduleScreens::aConfirmRefusalOpensTheChoice()
{
    openRespotting();
    // Queued replies are used up in order: the first attempt is refused with a request to confirm,
    // and the second, sent after the choice is made, is taken.
    backend().queue("POST", kScreensDatesPath, CannedReply::json(200, R"({"success":false,"errors":["Please Confirm: not empty"]})"));
    backend().queue("POST", kScreensDatesPath, CannedReply::json(200, R"({"success":true,"messages":["done"]})"));
    launch(railEditor().railcarActions().releaseEquipment(*railEditor().trackSlots().find(QStringLiteral("T1-1")), QDateTime::currentDateTime()),
           QStringLiteral("test release"));
    QTRY_VERIFY(openCard(QStringLiteral("releaseEmptyConfirmDialog")));
    QCOMPARE(topDialogText(QStringLiteral("releaseConfirmSubtitle")),
             QStringLiteral("1 railcar(s) are not empty. Choose how to release them."));
    // The progress dialog must already be closed when the choice appears, or it would stay open
    // beside it.
    QVERIFY(!openDialogNames().contains(QStringLiteral("railProgressDialog")));
    tap(openCard(QStringLiteral("releaseEmptyConfirmDialog"))->findChild<QWidget *>(QStringLiteral("releaseAsPartial")));
    // Released: the choice closes, the tracks reload.
    QTRY_VERIFY(!openCard(QStringLiteral("releaseEmptyConfirmDialog")));
    // Two loads: the one from openRespotting() and the reload after the release.
    QTRY_COMPARE(backend().count(kScreensSpottingPath), 2);
    // The last request is the one sent after the choice, and a partial release states the flag as
    // false.
    QCOMPARE(json::parse(backend().requestsTo(kScreensDatesPath).last().body).as_object().at("ConfirmReleaseEmpty").as_bool(),
             false);
}

void TestScheduleScreens::aHoldClosesItsProgressInEveryOutcome_data()
{
    // A refusal in a 200 reply still reloads the tracks and shows the server's messages in
    // brackets. An HTTP error shows a fixed text and does not reload.
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<int>("reloads");

    QTest::addRow("taken") << CannedReply::json(200, R"({"success":true})") << QStringList() << 1;
    QTest::addRow("refused") << CannedReply::json(200, R"({"success":false,"messages":["Already held"]})")
                             << QStringList{"[Already held]"} << 1;
    QTest::addRow("HTTP 404") << CannedReply::json(404, R"({"success":false})")
                              << QStringList{"Failed to modify hold reason"} << 0;
}

void TestScheduleScreens::aHoldClosesItsProgressInEveryOutcome()
{
    QFETCH(CannedReply, reply);
    QFETCH(QStringList, popups);
    QFETCH(int, reloads);
    openRespotting();
    backend().on("GET", QStringLiteral("/ConfigCache"),
                 CannedReply::json(200, R"([{"type":"HoldReason","name":"DAMAGED"},{"type":"HoldReason","name":"BAD ORDER"}])"));
    backend().on("POST", kHoldPath, reply);
    railcar_actions::showHoldDialog(*railEditor().trackSlots().find(QStringLiteral("T1-1")));
    QWidget *card = openCard(QStringLiteral("holdDialog"));
    QVERIFY(card);
    QTRY_COMPARE(backend().lastRequestTo(QStringLiteral("/ConfigCache")).query.toString(), QStringLiteral("type=HoldReason"));
    // The chips only appear once the reasons have arrived, and they keep the reply's order: 0 is
    // DAMAGED, 1 is BAD ORDER.
    QTRY_COMPARE(card->findChildren<TappableBox *>(QStringLiteral("holdReasonChip")).size(), 2);
    auto *save = card->findChild<QWidget *>(QStringLiteral("holdSave"));
    // Saving is not possible until at least one reason is chosen.
    QVERIFY(!save->isEnabled());
    // Choose BAD ORDER, then DAMAGED: sent in that order.
    tap(card->findChildren<TappableBox *>(QStringLiteral("holdReasonChip")).at(1));
    QCOMPARE(card->findChildren<TappableBox *>(QStringLiteral("holdReasonChip")).at(1)->property("selected").toBool(), true);
    // The chips are looked up again for each tap, so the test does not rely on a chip surviving
    // the tap before.
    tap(card->findChildren<TappableBox *>(QStringLiteral("holdReasonChip")).at(0));
    QVERIFY(save->isEnabled());
    // Opening the screen has already loaded the tracks, so only loads after this point count as
    // reloads.
    const int before = backend().count(kScreensSpottingPath);
    tap(save);
    QTRY_COMPARE(backend().count(kHoldPath), 1);
    QTRY_VERIFY(!openDialogNames().contains(QStringLiteral("placingOnHoldDialog")));
    QVERIFY(!openDialogNames().contains(QStringLiteral("holdDialog")));
    const auto body = json::parse(backend().lastRequestTo(kHoldPath).body).as_object();
    // The reasons go out in the order they were chosen, BAD ORDER first, although DAMAGED comes
    // first on the screen.
    QCOMPARE(json::serialize(body.at("holdReasons")), QByteArray(R"(["BAD ORDER","DAMAGED"])"));
    QCOMPARE(json::serialize(body.at("equipmentIds")), QByteArray(R"(["a"])"));
    // Waits for all traffic to end before the popups and reloads are counted. For the HTTP error
    // the expected number of reloads is 0, which would match at once and prove nothing while a
    // request was still under way.
    QTRY_COMPARE(backend().pendingCount(), 0);
    QCOMPARE(errorPopupMessages(), popups);
    QTRY_COMPARE(backend().count(kScreensSpottingPath) - before, reloads);
}

void TestScheduleScreens::saveWithoutChangesAsksFirst()
{
    openRespotting();
    RespottingView *view = m_view;
    // Calls the save handler directly; with no moves it must first ask whether to go on.
    view->_onSave();
    QCOMPARE(topDialogText(QStringLiteral("noChangesTitle")), QStringLiteral("No Respotting Update"));
    tap(openCard(QStringLiteral("noChangesDialog"))->findChild<QWidget *>(QStringLiteral("noChangesContinue")));
    QCOMPARE(topDialogText(QStringLiteral("confirmSaveSummary")),
             QStringLiteral("No railcars moved, the report will be regenerated"));
    backend().on("POST", kScreensSequencePath, CannedReply::json(200, R"({"success":true,"messages":[]})"));
    tap(openCard(QStringLiteral("confirmSaveDialog"))->findChild<QWidget *>(QStringLiteral("confirmSaveSave")));
    QTRY_COMPARE(backend().count(kScreensSequencePath), 1);
    // A forced save sends every occupied slot.
    const auto list = json::parse(backend().lastRequestTo(kScreensSequencePath).body).as_object().at("trackSequenceList").as_array();
    // All five railcars from kTracks are sent, including C at sequence 17, which has no slot on
    // the screen.
    QCOMPARE(list.size(), std::size_t(5));
    // The trailing Z marks the time as UTC.
    QVERIFY(json::displayText(list.front().at("placementDate")).endsWith('Z'));
}

void TestScheduleScreens::aFailedSaveKeepsTheMovesAndASuccessReloads()
{
    openRespotting();
    RespottingView *view = m_view;
    railEditor().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 4);
    // Counted after the first load, so a failed save must leave this number as it is and a
    // successful one must raise it by exactly one.
    const int loads = backend().count(kScreensSpottingPath);
    backend().queue("POST", kScreensSequencePath, CannedReply::json(400, R"({"success":false})"));
    view->_onSave();
    tap(openCard(QStringLiteral("confirmSaveDialog"))->findChild<QWidget *>(QStringLiteral("confirmSaveSave")));
    QTRY_COMPARE(errorPopupMessages(), (QStringList{"Failed to modify track sequence",
                                                    "Error saving rail spotting: Failed to modify track sequence, status code: 400"}));
    // The second attempt below must not begin while the first save is still marked as running.
    QTRY_VERIFY(!railEditor().isSaving);
    QCOMPARE(backend().count(kScreensSpottingPath), loads);
    QCOMPARE(railEditor().trackSlots().find(QStringLiteral("T2-4"))->equipmentNumber, QStringLiteral("A"));
    // Clears the error popups, so the dialogs of the second attempt are the ones on top.
    AppFixture::closeOverlays();

    // Save works again; taken, the tracks reload from the server.
    backend().queue("POST", kScreensSequencePath, CannedReply::json(200, R"({"success":true,"messages":["A moved"]})"));
    view->_onSave();
    tap(openCard(QStringLiteral("confirmSaveDialog"))->findChild<QWidget *>(QStringLiteral("confirmSaveSave")));
    QTRY_COMPARE(backend().count(kScreensSpottingPath), loads + 1);
    // The reload brings back kTracks, and the tracks as the server gives them are the new starting
    // point, so no move is left over.
    QTRY_VERIFY(!railEditor().hasUnsavedChanges());
}

void TestScheduleScreens::leavingWithEditsAsks_data()
{
    QTest::addColumn<bool>("fromSidebar");
    QTest::addRow("back arrow") << false;
    QTest::addRow("another section") << true;
}

void TestScheduleScreens::leavingWithEditsAsks()
{
    QFETCH(bool, fromSidebar);
    SidebarController &sidebar = SidebarController::to();
    // The builder makes no widget. The entry only gives the stack one screen for the back arrow to
    // take off.
    sidebar.pushScreen([](QWidget *) { return static_cast<QWidget *>(nullptr); });
    openRespotting();
    RespottingView *view = m_view;
    int left = 0;
    // From the sidebar, leaving can happen in two ways: mayLeaveNow() returns true and the caller
    // goes on at once, or it returns false and runs the callback after the operator agrees. Either
    // way `left` must rise by one.
    auto tryToLeave = [&] {
        if (fromSidebar) {
            if (sidebar.mayLeaveNow([&left] { ++left; }))
                ++left;
        } else {
            view->_onBack();
        }
    };
    // Gives 1 once the screen has been left and 0 before, for both ways out. With the back arrow
    // the single pushed entry is counted: 1 - 1 = 0 while it is there, 1 - 0 = 1 when it is gone.
    auto gone = [&] { return fromSidebar ? left : 1 - int(sidebar.screenStack.size()); };

    // Without edits it goes at once.
    if (fromSidebar) {
        // Only tried from the sidebar, where it just raises a counter that can be set back. The
        // back arrow would take away the one entry that the rest of the test needs.
        tryToLeave();
        QCOMPARE(left, 1);
        left = 0;
    }
    railEditor().moveToTrackAtSequence(QStringLiteral("T1"), 1, QStringLiteral("T2"), 4);
    tryToLeave();
    QCOMPARE(topDialogText(QStringLiteral("unsavedChangesTitle")), QStringLiteral("Unsaved Changes"));
    tap(openCard(QStringLiteral("unsavedChanges"))->findChild<QWidget *>(QStringLiteral("unsavedChangesStay")));
    // Staying must neither leave the screen nor drop the move, so the next attempt has to ask
    // again.
    QCOMPARE(gone(), 0);
    QVERIFY(railEditor().hasUnsavedChanges());

    tryToLeave();
    tap(openCard(QStringLiteral("unsavedChanges"))->findChild<QWidget *>(QStringLiteral("unsavedChangesLeave")));
    QTRY_COMPARE(gone(), 1);
    // Empties the stack so that the next row starts again from a single pushed entry.
    sidebar.resetStack();
}

// The test class with its Q_OBJECT is declared in this source file and not in a header, so the
// generated moc code has to be included below it.
QTEST_MAIN(TestScheduleScreens)
#include "tst_schedule_screens.moc"
