// The "Container" tab of the Transload screen against the fake back end:
// what a container card shows, the card widths, the tap sequence into a
// transaction (pending inspections, "Transload Information"), and removing
// an empty container from the booking.

#include "app_fixture.h"
#include "transload_fixture.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "services/task_list/task_list_service.h"
#include "services/transload/transload_screen_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "widgets/lists/pull_indicator.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transload/container_cards.h"
#include "widgets/transload/transload_containers_view.h"
#include "utils/timings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The service constants are Latin-1 C strings. Held once as QString, the same value registers a
// route on the fake back end and later counts the requests to it, so a changed path in the service
// moves both sides together.
const QString kContainersOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);
const QString kUnassignPath = QString::fromLatin1(TransloadScreenService::kUnassignOutboundPath);
const QString kUnassignStoragePath = QString::fromLatin1(TransloadScreenService::kUnassignStoragePath);

// Builds the row through the model's own fromJson, so a key left out of a test row reaches the
// card as the model's "unknown", not as a default made up here.
OutboundEquipementDatum container(const QByteArray &json)
{
    return OutboundEquipementDatum::fromJson(json::parse(json));
}

// Flattens a card to one string per line, "first | second" for a line with two halves. Comparing
// the resulting list checks the order and the number of lines along with their texts.
QStringList lineTexts(const TaskCardContent &card)
{
    QStringList out;
    for (const TaskCardLine &l : card.lines)
        out << (l.hasSecond() ? l.first.text + " | " + l.second.text : l.first.text);
    return out;
}

// Finds an open dialog by the object name of its card, which is where the name sits, not on the
// overlay. A dialog that is already closing is skipped, so null means "gone for the operator" even
// while it is still in the open list. The manager keeps ownership; look the dialog up again after
// events have run instead of holding the pointer.
OverlayDialog *dialogNamed(const QString &name)
{
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && !dialog->isClosing() && dialog->card()->objectName() == name)
            return dialog;
    return nullptr;
}

// Puts an instruction and booking bk-1 in place as the operator's selection. Call it before
// openView(), because the view loads for whatever is selected. The selection type is inbound even
// for the storage case; there the isIntoStorage key inside the instruction makes the difference.
void select(const QByteArray &instruction)
{
    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    li.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(instruction));
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("bk-1");
    li.selectedBooking = booking;
}

// Tests address these rows by index. Row 0 is empty with nothing pending, row 1 has a pending
// SEAL, and row 2 has a present but empty id. Reordering them changes what tap(0), tap(1) and
// tap(2) mean, and row 2 is also the last card, below which the pull test starts its drag.
const QByteArray kContainerRows = R"({"success":true,"data":[
    {"equipmentId":"o1","equipmentNumber":"MSCU1","equipmentStatus":"EMPTY","lastLocation":"EASTPIER"},
    {"equipmentId":"o2","equipmentNumber":"MSCU2","equipmentStatus":"PARTIAL","actionsRequired":["SEAL"]},
    {"equipmentId":"","equipmentNumber":"MSCU3","equipmentStatus":"EMPTY"}]})";

} // namespace

// Each interactive test follows the same order: select() an instruction, openView() to get the
// three cards, tap() a card part, then look at dialogs, popups, recorded requests and m_started.
// Qt Test runs init() and cleanup() around each test function and each of its data rows.
class TestTransloadContainers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cardContent_data();
    void cardContent();

    void tapWithPendingInstructionOnlyWarns();
    void tapOnContainerWithPendingActionsOpensItsInspection();
    void transloadInformationNeedsTheAcknowledgement();
    void closingTransloadInformationOpensNothing();

    void removeSendsTheUnassign_data();
    void removeSendsTheUnassign();
    void emptyIdIsRefusedHere();
    void oneUnassignAtATimePerCard();
    void pullReloadsTheContainers();

private:
    // Returns the view owned by m_view, or null when the cards did not appear in time. Callers
    // check it with QVERIFY before they tap.
    CardViewTransloadContainers *openView();

    // Declared before the view, so that default destruction, which goes in reverse order, also
    // takes the view down before the fixture.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<CardViewTransloadContainers> m_view;
    // Counts the calls of the callback given to the view, the step that goes on into a
    // transaction. Zero shows that a tap was stopped on the way.
    int m_started = 0;
};

// The fixture comes first because the back end is reached through it. The location and the empty
// task lists are in place before a view exists.
void TestTransloadContainers::init()
{
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    registerEmptyTaskLists(m_app->backend());
    // Qt Test uses one object for all test functions, so the count has to be put back by hand.
    m_started = 0;
}

// The view goes first, while the back end it was opened against still exists. Overlays are closed
// next, also inside the fixture's life, so no dialog is left for the following test to find by
// name.
void TestTransloadContainers::cleanup()
{
    m_view.reset();
    AppFixture::closeOverlays();
    m_app.reset();
}

// Registers the container reply before building the view; the other way round the first load could
// find no route.
CardViewTransloadContainers *TestTransloadContainers::openView()
{
    m_app->backend().on("POST", kContainersOutboundPath, CannedReply::json(200, kContainerRows));
    // The lambda keeps a bare this. That holds because m_view belongs to the same object and is
    // reset in cleanup().
    m_view = std::make_unique<CardViewTransloadContainers>(nullptr, [this] { ++m_started; });
    // The height is not arbitrary for the pull test, which needs more than 100 pixels of panel
    // below the last card.
    m_view->resize(1200, 800);
    m_view->show();
    // The load is asynchronous, so the state turns to "cards" some time after show(). Giving up
    // returns null, and the calling test fails at its own QVERIFY.
    if (!QTest::qWaitFor([this] { return m_view->state() == QLatin1String("cards"); }, 5000))
        return nullptr;
    return m_view.get();
}

// The rows fix how the card tells "unknown" from "zero". A missing weight shows "--", a missing
// text "-", and a weight of 0 is printed as 0. The edit and pictures buttons are in all of them,
// while "warning" and "remove" depend on the row.
void TestTransloadContainers::cardContent_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("lines");
    // An EMPTY container gets the remove button. A scaled tare of 0 drops its line altogether,
    // while a net weight of 0 still prints "Loaded: 0". An empty seal list reads the same as no
    // seal.
    QTest::addRow("empty, no scaled tare, no pictures")
        << QByteArray(R"({"equipmentNumber":"MSCU1","equipmentStatus":"EMPTY","maxWeight":30480,"tareWeight":3750,
               "netWeight":0,"sealNumber":[],"scaledTare":0})")
        << QStringList{"edit", "pictures", "remove"}
        << QStringList{"SS Line: - | Yard: -", "Max: 30480 | Tare: 3750", "Loaded: 0 | Seal: -",
                       "Status: EMPTY | Photo: -"};
    // A pending action puts "warning" in front, and PARTIAL has no "remove". The scaled tare 1520
    // adds a fifth line between the weights and the load. Two seals join as "S1,S2" without a
    // space, and one picture counts as 1.
    QTest::addRow("partial with pending actions, scaled tare, seals and pictures")
        << QByteArray(R"({"equipmentNumber":"MSCU2","equipmentStatus":"PARTIAL","shippingLine":"MSC",
               "lastLocation":"EASTPIER","maxWeight":30480,"tareWeight":3750,"netWeight":12000,"scaledTare":1520,
               "sealNumber":["S1","S2"],"pictures":[{"picturePath":"http://p/1.png"}],"actionsRequired":["SEAL"]})")
        << QStringList{"warning", "edit", "pictures"}
        << QStringList{"SS Line: MSC | Yard: EASTPIER", "Max: 30480 | Tare: 3750", "Scaled Tare: 1520 kg",
                       "Loaded: 12000 | Seal: S1,S2", "Status: PARTIAL | Photo: 1"};
    // 997.90328 rounds to 997.90 at two decimals, and the trailing zero is then dropped, giving
    // 997.9.
    QTest::addRow("a worked-out weight shows two decimals at most")
        << QByteArray(R"({"equipmentStatus":"LOADED","netWeight":997.90328,"pictures":[{"picturePath":"http://p/1.png"},
               {"picturePath":"http://p/2.png"}]})")
        << QStringList{"edit", "pictures"}
        << QStringList{"SS Line: - | Yard: -", "Max: -- | Tare: --", "Loaded: 997.9 | Seal: -",
                       "Status: LOADED | Photo: 2"};
    // Here the zero after the point stays: 2721.0 prints as 2721.0, while the whole number 12000
    // above prints without a point. The parsed number therefore has to remember how it was
    // written, which a plain double would lose.
    QTest::addRow("a real weight keeps its decimal point")
        << QByteArray(R"({"equipmentStatus":"LOADED","netWeight":2721.0})") << QStringList{"edit", "pictures"}
        << QStringList{"SS Line: - | Yard: -", "Max: -- | Tare: --", "Loaded: 2721.0 | Seal: -",
                       "Status: LOADED | Photo: -"};
    // With nothing but a status, the card still has its four lines, so absent keys shorten no line
    // and remove none but the scaled tare.
    QTest::addRow("loaded, nothing known")
        << QByteArray(R"({"equipmentStatus":"LOADED"})") << QStringList{"edit", "pictures"}
        << QStringList{"SS Line: - | Yard: -", "Max: -- | Tare: --", "Loaded: -- | Seal: -",
                       "Status: LOADED | Photo: -"};
}

// Works on the card content alone, without a view or a reply. The button order is compared as
// well, since the lists must match item by item.
void TestTransloadContainers::cardContent()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, lines);
    const ContainerCardContent content = containerCardContent(container(row));
    QCOMPARE(content.buttons, buttons);
    QCOMPARE(lineTexts(content.card), lines);
}

// The tapped card has a pending SEAL of its own, yet the expected answer is the instruction's
// warning. The instruction's pending actions are thus looked at before the container's.
void TestTransloadContainers::tapWithPendingInstructionOnlyWarns()
{
    select(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","actionsRequired":["THIRD PARTY"]})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    QCOMPARE(view->state(), QStringLiteral("cards"));
    view->tap(1, QStringLiteral("card"));
    QTRY_COMPARE(errorPopupMessages(),
                 QStringList{"You have pending inspection and photo upload for the loading instruction. Please "
                             "complete the inspection and photo upload first."});
    QVERIFY(!dialogNamed(QStringLiteral("completePendingCheck")));
    QVERIFY(!dialogNamed(QStringLiteral("transloadInformationDialog")));
    QCOMPARE(m_started, 0);
}

// With nothing pending on the instruction, the container's own SEAL decides, and the tap ends in
// the inspection dialog instead of the transload information.
void TestTransloadContainers::tapOnContainerWithPendingActionsOpensItsInspection()
{
    select(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    // Set to true beforehand so that the false checked below proves the tap cleared it; the
    // default alone would prove nothing.
    InboundTransloadController::to().isIntoWarehouse = true;
    view->tap(1, QStringLiteral("card"));
    QTRY_VERIFY(dialogNamed(QStringLiteral("completePendingCheckDialog")));
    QVERIFY(!dialogNamed(QStringLiteral("transloadInformationDialog")));
    // The tapped container becomes the selected one even though no transaction starts, so the
    // selection does not show that one did.
    QCOMPARE(InboundTransloadController::to().selectedOutboundEquipment.value().equipmentNumber,
             std::optional<QString>(QStringLiteral("MSCU2")));
    QVERIFY(!InboundTransloadController::to().isIntoWarehouse.value());
    QCOMPARE(m_started, 0);
}

// Walks the complete way in: tap, refused without the tick, then accepted with it. The instruction
// asks for quality assurance and has an empty list of it, and the tap still reaches the
// information dialog.
void TestTransloadContainers::transloadInformationNeedsTheAcknowledgement()
{
    select(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","qualityAssuranceRequired":true,
               "qualityAssurance":[]})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    // A name is left in the list on purpose. The last checks expect it gone, so going on has to
    // clear the employees picked before.
    InspectionController::to().selectedEmployees = QStringList{"Dana Reyes"};
    view->tap(0, QStringLiteral("card"));
    QTRY_VERIFY(dialogNamed(QStringLiteral("transloadInformationDialog")));
    // The card and its two children are held across the refused click. That works because a
    // refusal leaves this same dialog open.
    QWidget *card = dialogNamed(QStringLiteral("transloadInformationDialog"))->card();
    auto *proceed = card->findChild<QPushButton *>(QStringLiteral("proceedToTransload"));
    auto *acknowledge = card->findChild<QCheckBox *>(QStringLiteral("transloadInformationAcknowledge"));
    QVERIFY(proceed && acknowledge);
    // Created before the click, so that the click's message falls within its life.
    SnackbarLog snackbars;
    proceed->click();
    QTRY_VERIFY(snackbars.shown.join('|').contains(QStringLiteral("Please acknowledge to proceed.")));
    QVERIFY(dialogNamed(QStringLiteral("transloadInformationDialog")));
    QCOMPARE(m_started, 0);
    acknowledge->setChecked(true);
    // The same button now passes. Waiting for exactly 1 also shows that the refused click did not
    // start anything later.
    proceed->click();
    QTRY_COMPARE(m_started, 1);
    QVERIFY(!dialogNamed(QStringLiteral("transloadInformationDialog")));
    QVERIFY(InspectionController::to().selectedEmployees.value().isEmpty());
    QCOMPARE(InboundTransloadController::to().selectedOutboundEquipment.value().equipmentId,
             std::optional<QString>(QStringLiteral("o1")));
}

// The close control must end the sequence, not count as a consent to go on.
void TestTransloadContainers::closingTransloadInformationOpensNothing()
{
    select(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    view->tap(0, QStringLiteral("card"));
    QTRY_VERIFY(dialogNamed(QStringLiteral("transloadInformationDialog")));
    auto *close = dialogNamed(QStringLiteral("transloadInformationDialog"))
                      ->card()
                      ->findChild<QWidget *>(QStringLiteral("transloadInformationClose"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!dialogNamed(QStringLiteral("transloadInformationDialog")));
    // The dialog can disappear before a delayed callback runs. This short wait gives such a
    // callback time to raise the count before it is compared with 0.
    QTest::qWait(50);
    QCOMPARE(m_started, 0);
}

// All rows answer with status 200, so the outcome comes from the success value in the body. The
// dialog's fate and the popups are separate columns because a refusal closes the dialog and a
// reply without a success value does not.
void TestTransloadContainers::removeSendsTheUnassign_data()
{
    QTest::addColumn<bool>("intoStorage");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("dialogStays");
    QTest::addColumn<QStringList>("popups");
    const QByteArray done = R"({"success":true,"errors":[]})";
    const QByteArray refused = R"({"success":false,"errors":["Container is loaded"]})";
    QTest::addRow("outbound, done") << false << 200 << done << false << QStringList{};
    QTest::addRow("storage, done") << true << 200 << done << false << QStringList{};
    // A refusal gives two popups, the server's own error first and then one with the path, and the
    // dialog closes all the same.
    QTest::addRow("outbound, refused")
        << false << 200 << refused << false << QStringList{"Container is loaded", kUnassignPath};
    // Without a success value the result is unknown rather than refused. One popup names the path
    // and the dialog stays open.
    QTest::addRow("outbound, no success value") << false << 200 << QByteArray(R"({"errors":[]})") << true
                                                << QStringList{kUnassignPath};
}

// Goes through the dialog as an operator would, then checks the request, the popups, the dialog
// and the reload in that order.
void TestTransloadContainers::removeSendsTheUnassign()
{
    QFETCH(bool, intoStorage);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, dialogStays);
    QFETCH(QStringList, popups);
    select(intoStorage ? R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","isIntoStorage":true})"
                       : R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    const QString path = intoStorage ? kUnassignStoragePath : kUnassignPath;
    m_app->backend().on("PUT", path, CannedReply::json(status, reply));
    // Forgets the load made by openView(). The count of 1 expected at the end is then the reload
    // alone, not the first load.
    m_app->backend().clearRequests();
    view->tap(0, QStringLiteral("remove"));
    QTRY_VERIFY(dialogNamed(QStringLiteral("removeEquipmentDialog")));
    auto *remove = dialogNamed(QStringLiteral("removeEquipmentDialog"))
                       ->card()
                       ->findChild<QPushButton *>(QStringLiteral("removeEquipmentConfirm"));
    QVERIFY(remove);
    remove->click();
    QTRY_COMPARE(m_app->backend().count(path), 1);
    // The two ways differ in more than the path. Storage sends the instruction id with
    // storageEquipmentsIdList, outbound the booking id with outboundEquipmentsIdList. The
    // comparison is byte for byte, so the order of the keys counts too.
    const QByteArray body = intoStorage
                                ? QByteArray(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","storageEquipmentsIdList":["o1"]})")
                                : QByteArray(R"({"transloadOrderId":"to-1","bookingId":"bk-1","outboundEquipmentsIdList":["o1"]})");
    QCOMPARE(m_app->backend().lastRequestTo(path).body, body);
    QCOMPARE(m_app->backend().lastRequestTo(path).method, QByteArray("PUT"));
    QTRY_COMPARE(errorPopupMessages(), popups);
    // Comparing "is there a dialog" with the expected flag covers both outcomes in one line, and
    // the retry allows for the time a dialog takes to close.
    QTRY_COMPARE(dialogNamed(QStringLiteral("removeEquipmentDialog")) != nullptr, dialogStays);
    if (popups.isEmpty())
        QTRY_COMPARE(m_app->backend().count(kContainersOutboundPath), 1); // the list reloads
    else
        QCOMPARE(m_app->backend().count(kContainersOutboundPath), 0);
}

// Card 2 has the id "". The refusal comes from the application itself: the popup appears, no
// request of any kind is recorded, and the dialog stays for the operator to close.
void TestTransloadContainers::emptyIdIsRefusedHere()
{
    select(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    m_app->backend().clearRequests();
    view->tap(2, QStringLiteral("remove"));
    QTRY_VERIFY(dialogNamed(QStringLiteral("removeEquipmentDialog")));
    auto *remove = dialogNamed(QStringLiteral("removeEquipmentDialog"))
                       ->card()
                       ->findChild<QPushButton *>(QStringLiteral("removeEquipmentConfirm"));
    remove->click();
    QTRY_COMPARE(errorPopupMessages(), QStringList{"The container has no equipment id; it cannot be removed."});
    QVERIFY(m_app->backend().requests().isEmpty());
    QVERIFY(dialogNamed(QStringLiteral("removeEquipmentDialog")));
}

// The guard goes by equipment id and outlives the dialog: a second click, a new tap on the card
// and a direct call to the controller all run into the same unassign still under way.
void TestTransloadContainers::oneUnassignAtATimePerCard()
{
    select(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    // Answered late enough that every tap below comes while the first is
    // out, even on a loaded machine.
    m_app->backend().on("PUT", kUnassignPath,
                        CannedReply{200, R"({"success":true,"errors":[]})", "application/json", {}, 3000});
    m_app->backend().clearRequests();
    view->tap(0, QStringLiteral("remove"));
    QTRY_VERIFY(dialogNamed(QStringLiteral("removeEquipmentDialog")));
    OverlayDialog *confirm = dialogNamed(QStringLiteral("removeEquipmentDialog"));
    auto *remove = confirm->card()->findChild<QPushButton *>(QStringLiteral("removeEquipmentConfirm"));
    QVERIFY(remove);

    // Two taps on "Remove"; then the confirmation is dismissed and the card's
    // remove button tapped again; then the controller is asked once more.
    remove->click();
    remove->click();
    confirm->dismiss();
    view->tap(0, QStringLiteral("remove"));
    QVERIFY(!dialogNamed(QStringLiteral("removeEquipmentDialog")));
    // An empty optional means that nothing was sent, which is different from a reply that says yes
    // or no.
    QCOMPARE(runTask(InboundTransloadController::to().removeAssignedContainers(QStringLiteral("o1"))), std::nullopt);

    // The first unassign ends and the list reloads; it was the only one.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->backend().count(kContainersOutboundPath), 1, 20000);
    // Counted after the reload has been asked for, so an extra unassign sent by one of the
    // repeated taps would show up here.
    QCOMPARE(m_app->backend().count(kUnassignPath), 1);
    QVERIFY(!InboundTransloadController::to().isUnassigning(QStringLiteral("o1")));
    QVERIFY(errorPopupMessages().isEmpty());

    // Once it has ended, and the reload has brought the card back, the card
    // can be removed again.
    QTRY_VERIFY(view->state() == QLatin1String("cards") && view->model()->containerAt(0));
    // The tap waits for the card to be back, because during the reload there may be no container
    // at index 0 to tap.
    view->tap(0, QStringLiteral("remove"));
    QTRY_VERIFY(dialogNamed(QStringLiteral("removeEquipmentDialog")));
}

// A pull on the tab (below its cards) loads the containers again; the cards
// show the new reply.
void TestTransloadContainers::pullReloadsTheContainers()
{
    select(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})");
    CardViewTransloadContainers *view = openView();
    QVERIFY(view);
    // The first load is left in the count here, so the pull must bring it to 2.
    QCOMPARE(m_app->backend().count(kContainersOutboundPath), 1);
    QCOMPARE(view->model()->rowCount(), 3);
    m_app->backend().on("POST", kContainersOutboundPath, CannedReply::json(200, R"({"success":true,"data":[
        {"equipmentId":"o4","equipmentNumber":"MSCU4","equipmentStatus":"EMPTY"}]})"));

    ListPanel *panel = view->panel();
    // The drag starts 10 pixels under the last of the three cards, on free space. Cells and mouse
    // events use different widgets, so the point is mapped from the grid's viewport to the panel.
    const int below = view->grid()->visualRect(view->model()->index(2)).bottom() + 10;
    const QPoint from = view->grid()->viewport()->mapTo(panel, QPoint(20, below));
    // Guards the set-up: a larger card or a smaller view would leave no room for the drag, and
    // this says so before the gesture fails for an unclear reason.
    QVERIFY(from.y() + 100 < panel->height());
    QTest::mousePress(panel, Qt::LeftButton, {}, from);
    // The move goes 20 pixels beyond the configured threshold and the release happens at that same
    // point, so the pull is complete when the button is let go.
    QTest::mouseMove(panel, from + QPoint(0, Timings::current().pullThreshold + 20));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, from + QPoint(0, Timings::current().pullThreshold + 20));
    QTRY_COMPARE(m_app->backend().count(kContainersOutboundPath), 2);
    QTRY_COMPARE(view->state(), QStringLiteral("cards"));
    // The rows are compared once the refresh is over. Three rows becoming one shows that the reply
    // replaced the list and was not added to it.
    QTRY_VERIFY(!panel->isRefreshing());
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(view->model()->index(0).data().toString(), QStringLiteral("MSCU4"));
}

// The class is declared in this source file, so its generated meta-object code has to be included
// after it. Without that include the Q_OBJECT members would be missing at link time.
QTEST_MAIN(TestTransloadContainers)
#include "tst_transload_containers.moc"
