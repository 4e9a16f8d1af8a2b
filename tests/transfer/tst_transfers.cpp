// The two transfers out of temporary storage against a fake back end: what
// each screen checks before it sends anything, the exact requests, and what
// the operator sees after the server's answer.

#include "app_fixture.h"
#include "camera_support.h"
#include "controller/load_stage.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json.h"
#include "view/task_list/temporary_storage/temporary_storage_to_outbound.h"
#include "view/task_list/temporary_storage/temporary_storage_to_permanent.h"
#include "view/task_list/temporary_storage/transload_options_dialog.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/task_list/temporary_storage/booking_list_widget.h"
#include "widgets/task_list/temporary_storage/container_list_widget.h"
#include "widgets/task_list/temporary_storage/note_seal_input_row.h"
#include "widgets/task_list/temporary_storage/pallet_list_widget.h"
#include "widgets/fields/picture_picker_widget.h"
#include "widgets/task_list/temporary_storage/transfer_card_delegate.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QTest>
#include <QValidator>

#include <memory>

using namespace yard;
using namespace yard::test;
using temporary_storage::Pallet;

namespace {

const QString kMovePath = QStringLiteral("/TemporaryTransaction/MoveFromTemporaryToPermanentStorage");
const QString kLoadOutPath = QStringLiteral("/TemporaryTransaction/LoadOutTemporaryTransaction");
const QString kTemporaryListPath = QStringLiteral("/TemporaryTransaction/GetAllTemporaryTransaction");
const QString kBookingPath = QStringLiteral("/TransloadOrder/GetAllTransloadBooking");
const QString kOutboundPath = QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet");
const QString kInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kNoEmployee = QStringLiteral("Please select at least one employee for inspection.");

const QByteArray kEmployeeJson = R"({"profileId":41,"userId":"u-41","name":"Dana Reyes"})";

// Four pallets in two groups, picked for what the requests must show: 12 stands before 3, so
// sorting is visible, and 9 has no id, so leaving it out is visible.
temporary_storage::Datum sampleRow()
{
    temporary_storage::Datum row;
    row.transloadOrderId = QStringLiteral("order-7");
    row.loadingInstructionId = QStringLiteral("li-7");
    row.inboundEquipmentNumber = QStringLiteral("TTGX 207729");
    row.pallets = {{QStringLiteral("2024-05-12 AM"), {Pallet{12, QStringLiteral("tt-12")}, Pallet{3, QStringLiteral("tt-3")}}},
                   {QStringLiteral("2024-05-13"), {Pallet{7, QStringLiteral("tt-7")}, Pallet{9, std::nullopt}}}};
    return row;
}

// The row id (b-1) and the booking id (BK-1) differ on purpose: the first is used to ask for
// containers, the second goes into the load-out body. The second booking omits most fields, so
// sparse data is read as well.
QByteArray bookingsReply()
{
    return R"({"success":true,"totalCount":2,"data":[)"
           R"({"id":"b-1","bookingId":"BK-1","bookingNumber":"MSC-44120","customer":"Harbor Polymers","shippingLine":"MSCU",)"
           R"("latestReceivingDate":"2024-05-20T00:00:00","priority":1,"quantityOfContainerRequested":4,"loadedContainersAmount":1,)"
           R"("containerSizes":[{"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":4,"quantityOfContainerAssigned":2}]},)"
           R"({"id":"b-2","bookingId":"BK-2","bookingNumber":"HLC-88031","customer":"Harbor Polymers","shippingLine":"HLCU"}]})";
}

// Takes the row id of a booking. Anything other than b-2, an empty id included, gets the four
// containers of b-1.
QByteArray containersReply(const QString &bookingRowId)
{
    if (bookingRowId == QLatin1String("b-2"))
        return R"({"success":true,"data":[{"equipmentId":"c-9","equipmentNumber":"HLXU 8812345","equipmentStatus":"EMPTY"}]})";
    // One container for each case of the tap rules: c-1 is EMPTY, c-2 PARTIAL, c-3 LOADED, and c-4
    // is EMPTY but has an action pending.
    return R"({"success":true,"data":[)"
           R"({"equipmentId":"c-1","equipmentNumber":"MSCU 1234567","equipmentStatus":"EMPTY","shippingLine":"MSCU","lastLocation":"EASTPIER","maxWeight":30480,"tareWeight":3800,"loadedAmount":0,"sealNumber":[]},)"
           R"({"equipmentId":"c-2","equipmentNumber":"MSCU 7654321","equipmentStatus":"PARTIAL","loadedAmount":12000.5,"sealNumber":["SL1","SL2"]},)"
           R"({"equipmentId":"c-3","equipmentNumber":"MSCU 5550001","equipmentStatus":"LOADED"},)"
           R"({"equipmentId":"c-4","equipmentNumber":"MSCU 5550002","equipmentStatus":"EMPTY","actionsRequired":["EMPTY OUTBOUND EQUIPMENT"]}]})";
}

// Returned by value, because the parsed document is a temporary that ends with the statement.
json::object bodyOf(const RecordedRequest &request)
{
    return json::parse(request.body).as_object();
}

// A missing key gives an empty string, so a comparison with an empty string accepts both a missing
// key and an empty text.
QString textAt(const json::object &o, std::string_view key)
{
    return json::optText(o, key).value_or(QString());
}

// Keeps the order of the slots, which is also the order in which a save uploads their pictures.
QStringList slotTypes(const QList<PictureModel> &slots)
{
    QStringList out;
    for (const PictureModel &slot : slots)
        out << slot.pictureType;
    return out;
}

// The titles of the cards a load-out panel shows: none while it loads (its
// grid then holds the placeholder) or while it is empty.
QStringList shownCards(const TransferCardPanel *panel)
{
    const CardGridView *view = panel->view();
    const QAbstractItemModel *model = view->model();
    // Looking at row 0 is enough, since the placeholder is the single row while a list loads.
    if (model->rowCount() > 0 && model->index(0, 0).data(card_roles::Placeholder).toBool())
        return {};
    return cardTitles(view);
}

// The rows of the cards painted as selected.
QList<int> selectedRows(const TransferCardPanel *panel)
{
    // Reads the content held by the model, not the screen's own selection, so a card that was not
    // refreshed after a tap shows up as a difference.
    QList<int> rows;
    const QAbstractItemModel *model = panel->view()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data(card_roles::Content).value<TransferCardContent>().selected)
            rows << row;
    return rows;
}

// Presses the button and waits for its outcome face.
AnimatedButton::State pressAndWait(AnimatedButton *button)
{
    // The states are collected as they pass, so an outcome still counts if the button has already
    // moved on by the time it is checked.
    QList<AnimatedButton::State> seen;
    QObject listening; // the connection ends with this function
    QObject::connect(button, &AnimatedButton::stateChanged, &listening,
                     [&seen](AnimatedButton::State state) { seen << state; });
    // The connection has to exist before this click: a save refused by an input check may report
    // its outcome before click() returns.
    button->click();
    const bool ended = QTest::qWaitFor([&] {
        return seen.contains(AnimatedButton::State::Success) || seen.contains(AnimatedButton::State::Error);
    }, 10000);
    // Loading stands for "no outcome within ten seconds". Callers expect Success or Error, so a
    // save that hangs fails their comparison.
    if (!ended)
        return AnimatedButton::State::Loading;
    return seen.contains(AnimatedButton::State::Success) ? AnimatedButton::State::Success : AnimatedButton::State::Error;
}

// A clean application with the transload routes answered, the task lists
// registered and the crew known.
struct Transfers
{
    // The order matters. The list answers are in place before the task list controller is
    // registered, so a load it starts finds an empty list; the crew is fetched once that has
    // settled; the request log is cleared last, so that a test does not count the setup.
    Transfers()
    {
        FakeBackend &backend = app.backend();
        const QByteArray empty = R"({"success":true,"totalCount":0,"data":[]})";
        for (const QString &path : {QStringLiteral("/Equipment/GetTaskListInboundEquipment"),
                                   QStringLiteral("/CargoInventory/GetAllCargoInventoryAssigned"), kTemporaryListPath})
            backend.on("*", path, CannedReply::json(200, empty));
        backend.on("POST", kBookingPath, CannedReply::json(200, bookingsReply()));
        // Answers from the booking id in the request itself, so the containers on screen prove
        // which booking the screen asked for.
        backend.on("POST", kOutboundPath, [](const RecordedRequest &request) {
            const QString booking = textAt(bodyOf(request), "transloadBookingId");
            return CannedReply::json(200, containersReply(booking));
        });
        backend.on("POST", kInspectionPath, CannedReply::json(200, R"({"success":true})"));
        // The registry is shared by the whole process and may still hold the controller from an
        // earlier test.
        if (!Registry::instance().has<TaskListController>())
            Registry::instance().put(std::make_unique<TaskListController>(), true);
        settle();

        backend.on("POST", QStringLiteral("/TimeSheet/GetCurrentCrewList"),
                   crewReply({crewMember(41, QStringLiteral("u-41"), QStringLiteral("Dana Reyes"), QString())}));
        // Runs the fetch to its end, then makes sure the one crew member is there. The later
        // requests need this entry: they carry its profile id and user id, not just the name.
        runTask(InspectionController::to().getCrews());
        QCOMPARE(InspectionController::to().crewList.value().size(), 1);
        // The screen is the top of the shell's stack while it is open.
        SidebarController::to().pushScreen([](QWidget *parent) { return new QWidget(parent); });
        backend.clearRequests();
    }

    // Nothing may still be on its way when the next test rebuilds the client.
    ~Transfers() { settle(); }

    // An idle back end is not enough: a controller may still be working on a reply it has already
    // received, so the busy flags of the lists, bookings and containers are awaited as well.
    void settle()
    {
        const TaskListController &lists = TaskListController::to();
        const InboundTransloadController &transload = InboundTransloadController::to();
        QVERIFY(QTest::qWaitFor([&] {
            return app.backend().pendingCount() == 0 && !lists.anyBusy() && !transload.transloadBookings.isBusy()
                && !transload.outboundEquipment.isBusy();
        }, 5000));
    }

    // The selection lives in the shared controller and opening either transfer screen empties it,
    // so call this after the screen is built. The name must be the one given to the crew member in
    // the constructor.
    void chooseEmployee() { InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")}; }
    // The constructor leaves one screen on the stack, so 1 means that the transfer kept its screen
    // and 0 that it closed it.
    int stackSize() const { return int(SidebarController::to().screenStack.size()); }
    // A completed transfer reloads the temporary storage list, so this count tells whether a
    // reload was started since the log was last cleared.
    int temporaryReloads() { return app.backend().count(kTemporaryListPath); }

    // Declared before the snackbar log, so the application is built first and destroyed last.
    AppFixture app;
    SnackbarLog snackbars;
};

// The load-out screen with its bookings loaded.
struct LoadOut : Transfers
{
    // The Transfers base is complete before the screen is built, so the booking request made by
    // the screen already has its answer.
    LoadOut()
        : screen(std::make_unique<TemporaryStorageToOutbound>(sampleRow()))
    {
        screen->resize(1200, 900);
        // Waits for real booking cards; shownCards() counts the loading placeholder as nothing.
        QVERIFY(QTest::qWaitFor([&] { return !shownCards(screen->bookingList()).isEmpty(); }, 5000));
    }

    // Looks in the bookings the controller has loaded; an unknown id gives an empty booking.
    TransloadBookingDatum booking(const QString &id) const
    {
        for (const TransloadBookingDatum &b : InboundTransloadController::to().transloadBookings.value().data)
            if (b.id == id)
                return b;
        return {};
    }
    // Choosing a booking requests its containers, so this waits for them. A call to container()
    // right afterwards finds the new list.
    void selectBooking(const QString &id)
    {
        screen->selectBooking(booking(id));
        QVERIFY(QTest::qWaitFor([&] { return !InboundTransloadController::to().outboundEquipment.isBusy(); }, 5000));
    }
    // Needs selectBooking() first: without a loaded list, or with an unknown id, the result is an
    // empty container.
    OutboundEquipementDatum container(const QString &id) const
    {
        for (const OutboundEquipementDatum &c : InboundTransloadController::to().outboundEquipment.value().data)
            if (c.equipmentId == id)
                return c;
        return {};
    }
    // Fills the slots that exist at this moment and keeps their types. Call it after the container
    // tap and the loaded switch, since those add and remove slots.
    void fillSlots(const QString &file)
    {
        for (int i = 0; i < screen->pictureSlots().size(); ++i)
            screen->setSlotPicture(i, screen->pictureSlots().at(i).pictureType, file);
    }

    // Being a member of the derived struct, the screen is destroyed before ~Transfers() waits for
    // the last requests.
    std::unique_ptr<TemporaryStorageToOutbound> screen;
};

} // namespace

class TestTransfers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toPermanentSendsItsBody_data();
    void toPermanentSendsItsBody();
    void refusedMoveKeepsTheScreen_data();
    void refusedMoveKeepsTheScreen();
    void noEmployeeSendsNothing_data();
    void noEmployeeSendsNothing();

    void loadOutChecksEveryInputFirst_data();
    void loadOutChecksEveryInputFirst();
    void loadOutUploadsPicturesThenSends_data();
    void loadOutUploadsPicturesThenSends();
    void refusedLoadOutKeepsTheScreen();
    void failedPictureStopsTheLoadOut_data();
    void failedPictureStopsTheLoadOut();
    void doneTransferClosesOnlyItsOwnScreen_data();
    void doneTransferClosesOnlyItsOwnScreen();
    void bookingChangeClearsTheContainer();
    void loadedSwitchKeepsOneSlot();
    void containerTapSlotRules_data();
    void containerTapSlotRules();
    void containerWithPendingActionsIsNotSelected();
    void cancelledPickKeepsThePicture();
    void bookingSearchFollowsTheThreeCharacterRule();
    void containerCardShowsItsValues();
    void bookingCardsShareTheLine();
    void tappedCardsPickAndShowTheSelection();
    void cutValuesShowWhole();
    void listStatesShowInThePanel_data();
    void listStatesShowInThePanel();
    void sealFieldRefusesATooLongSeal_data();
    void sealFieldRefusesATooLongSeal();
    void sealRefusalIsToldOncePerEdit();
    void transloadOptionsOpenTheTransferScreens_data();
    void transloadOptionsOpenTheTransferScreens();
};

void TestTransfers::toPermanentSendsItsBody_data()
{
    QTest::addColumn<QList<qint64>>("picks");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QByteArray>("body");

    const QByteArray employee = kEmployeeJson;
    // The ids follow the pallet numbers 3, 7, 12. Sorted as text, "tt-12" would come first.
    QTest::newRow("picked out of order, notes trimmed")
        << QList<qint64>{12, 3, 7} << "  Stack by door 3  "
        << R"({"temporaryTransactionIdList":["tt-3","tt-7","tt-12"],"outboundEquipmentId":"00000000","employee":)" + employee
               + R"(,"notes":"Stack by door 3"})";
    // Pallet 9 is selected but has no id, so it adds no entry, not even a null. Notes made of
    // blanks are trimmed to nothing and sent as null, not as an empty string.
    QTest::newRow("pallet without id left out, blank notes null")
        << QList<qint64>{9, 7} << "   "
        << R"({"temporaryTransactionIdList":["tt-7"],"outboundEquipmentId":"00000000","employee":)" + employee
               + R"(,"notes":null})";
    // This screen does not ask for a pallet; an empty list goes out as it is.
    QTest::newRow("nothing picked is still sent")
        << QList<qint64>{} << ""
        << R"({"temporaryTransactionIdList":[],"outboundEquipmentId":"00000000","employee":)" + employee
               + R"(,"notes":null})";
}

void TestTransfers::toPermanentSendsItsBody()
{
    QFETCH(QList<qint64>, picks);
    QFETCH(QString, notes);
    QFETCH(QByteArray, body);

    Transfers t;
    t.app.backend().on("PUT", kMovePath, CannedReply::json(200, R"({"success":true,"errors":[]})"));
    auto screen = std::make_unique<TemporaryStorageToPermanent>(sampleRow());
    t.chooseEmployee();
    // The pallet is looked up by number in the widget so that the toggled one carries its id, or
    // the lack of it for 9. The numbers in the sample row are unique, so one pick toggles one
    // pallet.
    for (qint64 number : picks) {
        for (const Pallet &p : screen->palletList()->getAllPallets())
            if (p.palletNumber == number)
                screen->palletList()->togglePallet(p);
    }
    screen->noteSealRow()->notesField()->setText(notes);
    QVERIFY(!screen->noteSealRow()->sealField()); // no seals on this screen

    QCOMPARE(pressAndWait(screen->saveButton()), AnimatedButton::State::Success);
    QCOMPARE(t.app.backend().count(kMovePath), 1);
    const RecordedRequest sent = t.app.backend().lastRequestTo(kMovePath);
    QCOMPARE(sent.method, QByteArray("PUT"));
    // Compared byte for byte, so the order of the fields and the spelling of null are part of what
    // is checked.
    QCOMPARE(sent.body, body);
    // Done: the screen closes, the operator is told, the list reloads.
    QCOMPARE(t.stackSize(), 0);
    // The message and the reload may come in later turns of the event loop, so they are awaited,
    // while the closed screen is checked at once.
    QTRY_VERIFY(t.snackbars.shown.join('\n').contains(QStringLiteral("Successfully saved")));
    QTRY_COMPARE(t.temporaryReloads(), 1);
}

void TestTransfers::refusedMoveKeepsTheScreen_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("popup");

    // The success flag decides, not the HTTP status: a 200 with success false is a refusal. This
    // screen prints the errors in square brackets, joined by a comma and a space.
    QTest::newRow("200 without success") << 200 << QByteArray(R"({"success":false,"errors":["Pallet 3 is locked"]})")
                                         << R"(Failed: "[Pallet 3 is locked]")";
    QTest::newRow("400 with two errors") << 400 << QByteArray(R"({"success":false,"errors":["E1","E2"]})")
                                         << R"(Failed: "[E1, E2]")";
    // Without an errors list the popup falls back to a general sentence with the status code. The
    // raw string needs its own delimiter, because the text contains a closing parenthesis followed
    // by a quote.
    QTest::newRow("no errors list") << 200 << QByteArray(R"({"success":false})")
                                    << R"x(Failed: "The server did not accept the request (status code 200)")x";
}

// No pallet is picked, which this screen allows, so the error can only come from the server's
// answer.
void TestTransfers::refusedMoveKeepsTheScreen()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, popup);

    Transfers t;
    t.app.backend().on("PUT", kMovePath, CannedReply::json(status, reply));
    auto screen = std::make_unique<TemporaryStorageToPermanent>(sampleRow());
    t.chooseEmployee();
    QCOMPARE(pressAndWait(screen->saveButton()), AnimatedButton::State::Error);
    QCOMPARE(t.app.backend().count(kMovePath), 1);
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), popup);
    QCOMPARE(t.stackSize(), 1);
    // Nothing was moved, so the list is not loaded again.
    QCOMPARE(t.temporaryReloads(), 0);
    QVERIFY(!t.snackbars.shown.join('\n').contains(QStringLiteral("Successfully saved")));
}

void TestTransfers::noEmployeeSendsNothing_data()
{
    QTest::addColumn<bool>("loadOut");
    QTest::newRow("to permanent storage") << false;
    QTest::newRow("load-out") << true;
}

void TestTransfers::noEmployeeSendsNothing()
{
    QFETCH(bool, loadOut);
    Transfers t;
    // A crew chosen before the screen opened does not carry over.
    t.chooseEmployee();
    // Holds either kind of screen. The pointer to the save button stays valid through the move,
    // because only ownership of the screen changes hands.
    std::unique_ptr<QWidget> screen;
    AnimatedButton *save = nullptr;
    if (loadOut) {
        auto s = std::make_unique<TemporaryStorageToOutbound>(sampleRow());
        save = s->saveButton();
        screen = std::move(s);
    } else {
        auto s = std::make_unique<TemporaryStorageToPermanent>(sampleRow());
        save = s->saveButton();
        screen = std::move(s);
    }
    QVERIFY(InspectionController::to().selectedEmployees.value().isEmpty());
    // The load-out screen asks for its bookings while it opens. Those requests must be finished
    // before the log is cleared, or they would be counted as sent by the save.
    QVERIFY(QTest::qWaitFor([&] { return t.app.backend().pendingCount() == 0; }, 5000));
    t.app.backend().clearRequests();

    QCOMPARE(pressAndWait(save), AnimatedButton::State::Error);
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), kNoEmployee);
    // Counts requests to whatever path, so a stray upload or reload would be noticed too.
    QCOMPARE(t.app.backend().requests().size(), 0);
    QCOMPARE(t.stackSize(), 1);
}

// The rows follow the order of the checks: employee, booking, container, pictures.
void TestTransfers::loadOutChecksEveryInputFirst_data()
{
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("booking");   // booking row id, empty for none
    QTest::addColumn<QString>("container"); // equipment id, empty for none
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("pictures");     // every slot filled
    QTest::addColumn<QString>("popup");

    QTest::newRow("no employee") << false << "b-1" << "c-1" << false << true << kNoEmployee;
    // The container is missing as well, which shows that the booking is asked for first.
    QTest::newRow("no booking") << true << "" << "" << false << true << "Please select a booking.";
    QTest::newRow("no container") << true << "b-1" << "" << false << true << "Please select a container.";
    // c-3 is LOADED and gets no partial slot, so the empty slot from the loaded switch is the only
    // one.
    QTest::newRow("loaded picture missing") << true << "b-1" << "c-3" << true << false
                                            << "Please add a image in LOADED OUTBOUND EQUIPMENT";
    // The partial slot is filled, the loaded one is not: nothing at all goes,
    // not even the picture that is there.
    QTest::newRow("second slot missing") << true << "b-1" << "c-1" << true << false
                                         << "Please add a image in LOADED OUTBOUND EQUIPMENT";
}

void TestTransfers::loadOutChecksEveryInputFirst()
{
    QFETCH(bool, employee);
    QFETCH(QString, booking);
    QFETCH(QString, container);
    QFETCH(bool, loaded);
    QFETCH(bool, pictures);
    QFETCH(QString, popup);

    LoadOut t;
    test::PictureFile picture;
    if (employee)
        t.chooseEmployee();
    if (!booking.isEmpty())
        t.selectBooking(booking);
    if (!container.isEmpty())
        t.screen->tapContainer(t.container(container));
    // Pictures go in before the switch is set, so a loaded slot added afterwards stays empty.
    // Without the pictures flag the first slot alone is filled: for c-1 that is its partial slot,
    // while c-3 has none to fill.
    if (pictures)
        t.fillSlots(picture.path());
    else if (!t.screen->pictureSlots().isEmpty() && t.screen->pictureSlots().first().pictureType != QLatin1String(TemporaryStorageToOutbound::kLoadedSlot))
        t.screen->setSlotPicture(0, t.screen->pictureSlots().first().pictureType, picture.path());
    // Adds the empty loaded slot when true; when false there is no such slot yet and the slots
    // stay as they are.
    t.screen->onLoadedChanged(loaded);
    t.app.backend().clearRequests();

    QCOMPARE(pressAndWait(t.screen->saveButton()), AnimatedButton::State::Error);
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), popup);
    // Zero uploads matters most for the row where one picture is present: the slots are checked
    // together before the first picture is sent.
    QCOMPARE(t.app.backend().count(kInspectionPath), 0);
    QCOMPARE(t.app.backend().count(kLoadOutPath), 0);
    QCOMPARE(t.stackSize(), 1);
}

void TestTransfers::loadOutUploadsPicturesThenSends_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("seals");
    QTest::addColumn<QStringList>("slots");
    QTest::addColumn<QByteArray>("body");

    // The text is split at the commas, the parts are trimmed and the empty part after the last
    // comma is dropped: "SL100, SL200," gives two seals.
    QTest::newRow("loaded, seals split")
        << true << "SL100, SL200,"
        << QStringList{"PARTIAL OUTBOUND EQUIPMENT", "LOADED OUTBOUND EQUIPMENT"}
        << R"({"temporaryTransactionIdList":["tt-3","tt-12"],"bookingId":"BK-1","outboundEquipmentId":"c-1",)"
           R"("sealNumber":["SL100","SL200"],"isOutboundEquipmentLoaded":true,"employee":)" + kEmployeeJson
               + R"(,"notes":"Strapped"})";
    // The typed seal is still remembered by the screen but does not count while the switch is off,
    // so the list is empty.
    QTest::newRow("not loaded, typed seals ignored")
        << false << "SL100"
        << QStringList{"PARTIAL OUTBOUND EQUIPMENT"}
        << R"({"temporaryTransactionIdList":["tt-3","tt-12"],"bookingId":"BK-1","outboundEquipmentId":"c-1",)"
           R"("sealNumber":[],"isOutboundEquipmentLoaded":false,"employee":)" + kEmployeeJson + R"(,"notes":"Strapped"})";
}

void TestTransfers::loadOutUploadsPicturesThenSends()
{
    QFETCH(bool, loaded);
    QFETCH(QString, seals);
    QFETCH(QStringList, slots);
    QFETCH(QByteArray, body);

    LoadOut t;
    t.app.backend().on("PUT", kLoadOutPath, CannedReply::json(200, R"({"success":true})"));
    // An unusual size, so that the uploaded picture can be recognised by its dimensions.
    test::PictureFile picture(Qt::darkRed, {320, 240});
    t.chooseEmployee();
    // Picked as 12 and then 3, while the body expects tt-3 before tt-12.
    t.screen->palletList()->togglePallet(Pallet{12, QStringLiteral("tt-12")});
    t.screen->palletList()->togglePallet(Pallet{3, QStringLiteral("tt-3")});
    t.selectBooking(QStringLiteral("b-1"));
    t.screen->tapContainer(t.container(QStringLiteral("c-1")));
    // Seals are typed while loaded is on; switching it off keeps the text.
    t.screen->onLoadedChanged(true);
    // The seal field exists while loaded is on, so it can be typed into only between the two
    // switch calls.
    QVERIFY(t.screen->noteSealRow()->sealField());
    t.screen->noteSealRow()->sealField()->setText(seals);
    t.screen->onLoadedChanged(loaded);
    t.screen->noteSealRow()->notesField()->setText(QStringLiteral(" Strapped "));
    // The partial slot comes first and the loaded slot second, and the uploads must follow that
    // order.
    QCOMPARE(slotTypes(t.screen->pictureSlots()), slots);
    t.fillSlots(picture.path());
    // Drops the booking and container requests of the setup, so what remains was sent by the save.
    t.app.backend().clearRequests();

    QCOMPARE(pressAndWait(t.screen->saveButton()), AnimatedButton::State::Success);

    const QList<RecordedRequest> requests = t.app.backend().requests();
    // The reload of the temporary list may or may not have started by now, so it is left out of
    // the order.
    QStringList order;
    for (const RecordedRequest &r : requests)
        if (r.path != kTemporaryListPath)
            order << r.path;
    // One upload per slot, then the load-out: the pictures must be stored before the pallets are
    // booked out.
    QStringList expected;
    for (int i = 0; i < slots.size(); ++i)
        expected << kInspectionPath;
    expected << kLoadOutPath;
    QCOMPARE(order, expected);

    const QList<RecordedRequest> uploads = t.app.backend().requestsTo(kInspectionPath);
    for (int i = 0; i < uploads.size(); ++i) {
        const json::object upload = bodyOf(uploads.at(i));
        QCOMPARE(textAt(upload, "equipmentId"), QStringLiteral("c-1"));
        QCOMPARE(textAt(upload, "inspectionType"), slots.at(i));
        QCOMPARE(textAt(upload, "inspectedBy"), QStringLiteral("Dana Reyes"));
        const json::object &pic = upload.at("picture").as_object();
        // The file name is made from the container number and the slot type, for example "MSCU
        // 1234567 PARTIAL OUTBOUND EQUIPMENT.jpg".
        QCOMPARE(textAt(pic, "pictureName"), QStringLiteral("MSCU 1234567 ") + slots.at(i) + QStringLiteral(".jpg"));
        // The picture travels as base64 text. Getting 320 by 240 back shows that it was not
        // scaled; data that cannot be decoded would give an empty image of size 0 by 0.
        const QImage sent = QImage::fromData(QByteArray::fromBase64(textAt(pic, "file").toLatin1()), "JPEG");
        QCOMPARE(sent.size(), QSize(320, 240));
    }
    // Also shows the notes trimmed, from " Strapped " to "Strapped", and the booking sent as BK-1
    // rather than its row id.
    QCOMPARE(t.app.backend().lastRequestTo(kLoadOutPath).body, body);
    QCOMPARE(t.stackSize(), 0);
    QTRY_COMPARE(t.temporaryReloads(), 1);
}

void TestTransfers::refusedLoadOutKeepsTheScreen()
{
    LoadOut t;
    t.app.backend().on("PUT", kLoadOutPath, CannedReply::json(200, R"({"success":false,"errors":["E1","E2"]})"));
    test::PictureFile picture;
    t.chooseEmployee();
    t.selectBooking(QStringLiteral("b-1"));
    // c-2 is PARTIAL and the loaded switch is off, so there is one slot and one upload.
    t.screen->tapContainer(t.container(QStringLiteral("c-2")));
    t.fillSlots(picture.path());
    t.app.backend().clearRequests();

    QCOMPARE(pressAndWait(t.screen->saveButton()), AnimatedButton::State::Error);
    // The load-out joins its errors without the square brackets that the move to permanent storage
    // prints.
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), QStringLiteral(R"(Failed: "E1, E2")"));
    // The picture stays uploaded; the screen keeps its inputs for another try.
    QCOMPARE(t.app.backend().count(kInspectionPath), 1);
    QCOMPARE(t.stackSize(), 1);
    QCOMPARE(t.temporaryReloads(), 0);
    // The selection and the picture are both still there, so pressing save again needs no new
    // input.
    QCOMPARE(t.screen->selectedContainer().equipmentId, QStringLiteral("c-2"));
    QVERIFY(t.screen->pictureSlots().first().pictureFile.has_value());
}

void TestTransfers::failedPictureStopsTheLoadOut_data()
{
    QTest::addColumn<CannedReply>("answer");
    QTest::addColumn<QString>("popup");
    QTest::addRow("picture refused")
        << CannedReply::json(200, R"({"success":false,"errors":["Picture too dark"]})")
        << "The picture PARTIAL OUTBOUND EQUIPMENT was not saved: Picture too dark";
    // With no errors to quote, the popup names the status code instead.
    QTest::addRow("picture refused without a reason")
        << CannedReply::json(400, R"({"success":false})")
        << "The picture PARTIAL OUTBOUND EQUIPMENT was not saved: status code: 400";
    // Just the beginning of this message is fixed here, since the test compares the start of the
    // popup.
    QTest::addRow("server error") << CannedReply::json(500, R"({"traceId":"t-9"})")
                                  << "The picture PARTIAL OUTBOUND EQUIPMENT was not saved: ";
}

void TestTransfers::failedPictureStopsTheLoadOut()
{
    QFETCH(CannedReply, answer);
    QFETCH(QString, popup);
    LoadOut t;
    t.app.backend().on("POST", kInspectionPath, answer);
    // The load-out would succeed if it were sent, so a count of zero shows that the failed picture
    // held it back.
    t.app.backend().on("PUT", kLoadOutPath, CannedReply::json(200, R"({"success":true})"));
    test::PictureFile picture;
    t.chooseEmployee();
    t.selectBooking(QStringLiteral("b-1"));
    t.screen->tapContainer(t.container(QStringLiteral("c-1")));
    // Adds the second slot. With one slot the test could not show that the remaining uploads are
    // skipped.
    t.screen->onLoadedChanged(true);
    t.fillSlots(picture.path());
    t.app.backend().clearRequests();

    QCOMPARE(pressAndWait(t.screen->saveButton()), AnimatedButton::State::Error);
    // The first picture failed: the second is not sent, nor the load-out.
    QCOMPARE(t.app.backend().count(kInspectionPath), 1);
    QCOMPARE(t.app.backend().count(kLoadOutPath), 0);
    const QStringList popups = errorPopupMessages();
    // One failure gives one popup: neither the skipped picture nor the skipped load-out adds its
    // own.
    QCOMPARE(popups.size(), 1);
    QVERIFY2(popups.first().startsWith(popup), qPrintable(popups.first()));
    QCOMPARE(t.stackSize(), 1);
    QVERIFY(!t.snackbars.shown.join('\n').contains(QStringLiteral("Successfully saved")));
    QCOMPARE(t.screen->pictureSlots().size(), 2);
    // The picture that was not sent stays in its slot for another try.
    QVERIFY(t.screen->pictureSlots().at(1).pictureFile.has_value());
}

void TestTransfers::doneTransferClosesOnlyItsOwnScreen_data()
{
    QTest::addColumn<bool>("loadOut");
    QTest::addColumn<QString>("meanwhile"); // what the operator does while the save runs
    QTest::addColumn<QStringList>("stack"); // the screens left, bottom to top

    // Runs the three situations for both kinds of transfer, six rows in total.
    for (bool loadOut : {false, true}) {
        const char *kind = loadOut ? "load-out" : "to permanent storage";
        QTest::addRow("%s, still shown", kind) << loadOut << "" << QStringList();
        // Closing whatever is on top would remove the wrong screen here, so both are expected to
        // remain.
        QTest::addRow("%s, another screen opened above", kind)
            << loadOut << "push" << QStringList{"transfer", "other"};
        QTest::addRow("%s, left for another screen", kind) << loadOut << "replace" << QStringList{"other"};
    }
}

void TestTransfers::doneTransferClosesOnlyItsOwnScreen()
{
    QFETCH(bool, loadOut);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, stack);

    LoadOut t;
    CannedReply slow = CannedReply::json(200, R"({"success":true})");
    // The delay leaves time to change the stack between the request and its answer.
    slow.delayMs = 400;
    const QString path = loadOut ? kLoadOutPath : kMovePath;
    t.app.backend().on("PUT", path, slow);
    // The fixture's screen stands for the transfer screen; its name is
    // known to the stack by the widget it builds.
    SidebarController &nav = SidebarController::to();
    nav.resetStack();
    // The name is captured by value, because the stack keeps the factory after the call that made
    // it has ended.
    const auto screenNamed = [](const QString &name) {
        return [name](QWidget *parent) {
            auto *w = new QWidget(parent);
            w->setObjectName(name);
            return w;
        };
    };
    nav.pushScreen(screenNamed(QStringLiteral("transfer")));
    // Keeps the screen alive past the block that builds it, since its save is still running later.
    std::unique_ptr<QWidget> permanent;
    AnimatedButton *save = t.screen->saveButton();
    test::PictureFile picture;
    t.chooseEmployee();
    if (loadOut) {
        t.selectBooking(QStringLiteral("b-1"));
        t.screen->tapContainer(t.container(QStringLiteral("c-2")));
        t.fillSlots(picture.path());
    } else {
        auto screen = std::make_unique<TemporaryStorageToPermanent>(sampleRow());
        save = screen->saveButton();
        permanent = std::move(screen);
        // Building this second screen emptied the crew selection, so it is chosen again.
        t.chooseEmployee();
    }
    // pressAndWait() does not fit here: the test has to change the stack between the click and the
    // outcome.
    QList<AnimatedButton::State> faces;
    QObject listening;
    QObject::connect(save, &AnimatedButton::stateChanged, &listening,
                     [&faces](AnimatedButton::State state) { faces << state; });

    save->click();
    // Now the save is under way and its answer is still held back by the delay.
    QTRY_COMPARE(t.app.backend().count(path), 1);
    if (meanwhile == QLatin1String("push")) {
        nav.pushScreen(screenNamed(QStringLiteral("other")));
    } else if (meanwhile == QLatin1String("replace")) {
        // The stack ends up one deep again but with another screen, so its depth alone would not
        // reveal that the operator has left.
        nav.popScreen();
        nav.pushScreen(screenNamed(QStringLiteral("other")));
    }
    QTRY_VERIFY(faces.contains(AnimatedButton::State::Success));

    QStringList left;
    // The stack stores factories, not widgets, so each is run once to read the name of the screen
    // it builds.
    for (const SidebarController::ScreenFactory &factory : nav.screenStack) {
        std::unique_ptr<QWidget> built(factory(nullptr));
        left << built->objectName();
    }
    QCOMPARE(left, stack);
    // The operator is told about the finished save even when its screen is no longer on show.
    QTRY_VERIFY(t.snackbars.shown.join('\n').contains(QStringLiteral("Successfully saved")));
}

void TestTransfers::bookingChangeClearsTheContainer()
{
    LoadOut t;
    test::PictureFile picture;
    t.chooseEmployee();
    t.selectBooking(QStringLiteral("b-1"));
    QVERIFY(t.screen->containerList()->isVisibleTo(t.screen.get()));
    // The containers are requested by the row id of the booking, not by its booking number.
    QCOMPARE(textAt(bodyOf(t.app.backend().lastRequestTo(kOutboundPath)), "transloadBookingId"), QStringLiteral("b-1"));
    // The shared selection follows the booking, field by field.
    const LoadingInstructionController &instructions = LoadingInstructionController::to();
    // Both ids come from the temporary storage row the screen was opened with, not from the
    // booking.
    QCOMPARE(instructions.selectedLoadingInstruction.value().transloadOrderId, QStringLiteral("order-7"));
    QCOMPARE(instructions.selectedLoadingInstruction.value().loadingInstructionId, QStringLiteral("li-7"));
    QCOMPARE(instructions.selectedLoadingInstruction.value().isIntoStorage, false);
    QCOMPARE(instructions.selectedBooking.value().id, QStringLiteral("b-1"));
    QCOMPARE(instructions.selectedBooking.value().shippingLine, QStringLiteral("MSCU"));
    QCOMPARE(instructions.selectedBooking.value().containerSizes.size(), std::size_t(1));

    // Sets up two filled slots: the partial one belongs to the container, the loaded one to the
    // switch. The change of booking must treat them differently.
    t.screen->tapContainer(t.container(QStringLiteral("c-1")));
    t.screen->onLoadedChanged(true);
    t.fillSlots(picture.path());
    QCOMPARE(InboundTransloadController::to().selectedOutboundEquipment.value().equipmentId, QStringLiteral("c-1"));

    t.selectBooking(QStringLiteral("b-2"));
    // The choice is cleared in the screen and in the shared controller; either one left over would
    // pair the new booking with a container of the old one.
    QCOMPARE(t.screen->selectedContainer().equipmentId, std::nullopt);
    QCOMPARE(InboundTransloadController::to().selectedOutboundEquipment.value().equipmentId, std::nullopt);
    // The loaded slot and its picture stay; the container's slot goes.
    QCOMPARE(slotTypes(t.screen->pictureSlots()), QStringList{QString::fromLatin1(TemporaryStorageToOutbound::kLoadedSlot)});
    QVERIFY(t.screen->pictureSlots().first().pictureFile.has_value());
    QCOMPARE(instructions.selectedBooking.value().id, QStringLiteral("b-2"));
    // Checked with cards on show, because a list that is empty or loading has no selected row
    // either.
    QVERIFY(!shownCards(t.screen->containerList()).isEmpty());
    QCOMPARE(selectedRows(t.screen->containerList()), QList<int>());

    t.app.backend().clearRequests();
    // With the container gone, the save is refused before the remaining picture is uploaded.
    QCOMPARE(pressAndWait(t.screen->saveButton()), AnimatedButton::State::Error);
    QCOMPARE(topDialogText(QStringLiteral("errorPopupMessage")), QStringLiteral("Please select a container."));
    QCOMPARE(t.app.backend().count(kLoadOutPath), 0);
    QCOMPARE(t.app.backend().count(kInspectionPath), 0);
}

void TestTransfers::loadedSwitchKeepsOneSlot()
{
    LoadOut t;
    test::PictureFile picture;
    // Without slots the picture section is hidden.
    QVERIFY(!t.screen->picturePicker()->isVisibleTo(t.screen.get()));
    QTest::mouseClick(t.screen->loadedSwitch(), Qt::LeftButton); // on
    QVERIFY(t.screen->loaded());
    QVERIFY(t.screen->picturePicker()->isVisibleTo(t.screen.get()));
    t.fillSlots(picture.path());
    t.screen->onLoadedChanged(false);
    // Calling the handler directly moves the switch as well, so the two cannot show different
    // states.
    QVERIFY(!t.screen->loadedSwitch()->isChecked());
    QVERIFY(t.screen->pictureSlots().isEmpty());
    QVERIFY(!t.screen->noteSealRow()->sealField());
    t.screen->onLoadedChanged(true);
    QCOMPARE(slotTypes(t.screen->pictureSlots()), QStringList{QString::fromLatin1(TemporaryStorageToOutbound::kLoadedSlot)});
    // The picture went with the slot it was in.
    QVERIFY(!t.screen->pictureSlots().first().pictureFile);
    // Going on, off and on again leaves one tile; slots do not pile up.
    QCOMPARE(t.screen->picturePicker()->tiles().size(), 1);
}

// EMPTY and PARTIAL containers need a picture slot of their own, LOADED ones do not, and the last
// tap decides.
void TestTransfers::containerTapSlotRules_data()
{
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<int>("partialSlots");

    QTest::newRow("EMPTY") << QStringList{"c-1"} << 1;
    QTest::newRow("PARTIAL") << QStringList{"c-2"} << 1;
    QTest::newRow("another status") << QStringList{"c-3"} << 0;
    // The second tap replaces the slot of the first, so the count stays 1 and does not reach 2.
    QTest::newRow("EMPTY then PARTIAL") << QStringList{"c-1", "c-2"} << 1;
    // Moving on to a LOADED container takes the earlier slot away.
    QTest::newRow("EMPTY then LOADED") << QStringList{"c-1", "c-3"} << 0;
}

void TestTransfers::containerTapSlotRules()
{
    QFETCH(QStringList, taps);
    QFETCH(int, partialSlots);

    LoadOut t;
    test::PictureFile picture;
    t.selectBooking(QStringLiteral("b-1"));
    for (const QString &id : taps) {
        // On the first pass there are no slots yet, so this has an effect before a second tap.
        t.fillSlots(picture.path()); // a later tap must not keep this picture
        t.screen->tapContainer(t.container(id));
    }
    QCOMPARE(t.screen->pictureSlots().size(), partialSlots);
    for (const PictureModel &slot : t.screen->pictureSlots()) {
        QCOMPARE(slot.pictureType, QString::fromLatin1(TemporaryStorageToOutbound::kPartialSlot));
        QVERIFY(!slot.pictureFile);
    }
    // Also holds for c-3: having no slot does not keep a container from being selected.
    QCOMPARE(t.screen->selectedContainer().equipmentId, taps.last());
    QCOMPARE(selectedRows(t.screen->containerList()).size(), 1);
}

void TestTransfers::containerWithPendingActionsIsNotSelected()
{
    LoadOut t;
    t.selectBooking(QStringLiteral("b-1"));
    // c-4 is EMPTY and would otherwise get a slot; its pending action opens the dialog instead,
    // and the screen and the shared selection stay untouched.
    t.screen->tapContainer(t.container(QStringLiteral("c-4")));
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("completePendingCheckDialog")});
    QCOMPARE(t.screen->selectedContainer().equipmentId, std::nullopt);
    QVERIFY(t.screen->pictureSlots().isEmpty());
    QCOMPARE(InboundTransloadController::to().selectedOutboundEquipment.value().equipmentId, std::nullopt);
}

void TestTransfers::cancelledPickKeepsThePicture()
{
    LoadOut t;
    FakePicturePicker picker;
    picker.install();
    test::PictureFile first(Qt::darkGreen);
    t.screen->onLoadedChanged(true);

    // A picked file closes the chooser; a cancelled pick leaves it open for
    // another try.
    const auto pickFromGallery = [&](bool closes) {
        // The guarded pointer turns null once the dialog is deleted, so the checks below can
        // accept a dialog that is closing or already gone.
        QPointer<OverlayDialog> dialog = t.screen->picturePicker()->openPicker(0);
        QVERIFY(dialog);
        auto *gallery = dialog->card()->findChild<TappableBox *>(QStringLiteral("pickFromGalleryButton"));
        QVERIFY(gallery);
        dialog->show();
        // The picker keeps its record across both picks, so the count is compared with the one
        // before the click.
        const int asked = int(picker.asked().size());
        QTest::mouseClick(gallery, Qt::LeftButton);
        QTRY_COMPARE(int(picker.asked().size()), asked + 1);
        if (closes) {
            QTRY_VERIFY(!dialog || dialog->isClosing());
        } else {
            // Gives a dialog that would close by mistake the chance to do so before the check.
            QCoreApplication::processEvents();
            QVERIFY(dialog && !dialog->isClosing());
            // A cancelled pick leaves the chooser open, so the test closes it itself.
            OverlayManager::instance().closeDialog(dialog);
        }
    };
    // The answer has to be queued before the click that asks for it.
    picker.queueAnswer(first.path());
    pickFromGallery(true);
    QTRY_COMPARE(t.screen->pictureSlots().first().pictureFile, std::optional<QString>(first.path()));

    // An empty answer stands for a cancelled pick.
    picker.queueAnswer(std::nullopt);
    pickFromGallery(false);
    QCoreApplication::processEvents();
    QCOMPARE(t.screen->pictureSlots().first().pictureFile, std::optional<QString>(first.path()));
    // The tile is checked apart from the slot, since it could lose its picture while the data
    // keeps it.
    QCOMPARE(t.screen->picturePicker()->tiles().first()->property("hasPicture").toBool(), true);
}

void TestTransfers::bookingSearchFollowsTheThreeCharacterRule()
{
    LoadOut t;
    // The load made on opening has to be over, or its request could be counted as a search.
    QVERIFY(QTest::qWaitFor([&] { return t.app.backend().pendingCount() == 0; }, 5000));
    t.app.backend().clearRequests();
    QLineEdit *field = t.screen->bookingList()->searchField()->lineEdit();

    // Two characters start no search. The short wait lets one started by mistake reach the back
    // end before the count is taken.
    QTest::keyClicks(field, QStringLiteral("MS"));
    QTest::qWait(20);
    QCOMPARE(t.app.backend().count(kBookingPath), 0);
    QTest::keyClicks(field, QStringLiteral("C"));
    QTRY_COMPARE(t.app.backend().count(kBookingPath), 1);
    QCOMPARE(textAt(bodyOf(t.app.backend().lastRequestTo(kBookingPath)), "bookingNumber"), QStringLiteral("MSC"));
    // A search stays within the transload order of the row.
    QCOMPARE(textAt(bodyOf(t.app.backend().lastRequestTo(kBookingPath)), "transloadOrderId"), QStringLiteral("order-7"));

    // An emptied field is the exception to the three characters: it asks again without a number,
    // which brings back the full list.
    field->clear();
    QTRY_COMPARE(t.app.backend().count(kBookingPath), 2);
    QCOMPARE(textAt(bodyOf(t.app.backend().lastRequestTo(kBookingPath)), "bookingNumber"), QString());
    QCOMPARE(InboundTransloadController::to().bookingSearchField.value(), QString());
}

void TestTransfers::containerCardShowsItsValues()
{
    // The location and the maximum weight are left out, to show that their labels stay on the card
    // with an empty value.
    OutboundEquipementDatum container = OutboundEquipementDatum::fromJson(json::parse(
        R"({"equipmentId":"c-2","equipmentNumber":"MSCU 7654321","equipmentStatus":"PARTIAL","shippingLine":"MSCU",)"
        R"("loadedAmount":12000.5,"tareWeight":3800,"sealNumber":["SL1","SL2"]})"));
    const TransferCardContent card = containerCardContent(container, false);
    QStringList values;
    // Each line holds two values, so three lines give the six entries below. Whole numbers are
    // shown without a decimal point (3800), fractions are kept (12000.5), and seals are joined by
    // a comma without a space.
    for (const auto &line : card.lines)
        for (const TransferCardValue &value : {line.first, line.second})
            values << value.label + QStringLiteral(": ") + value.value;
    QCOMPARE(values, QStringList({"SS Line: MSCU", "Yard: ", "Max: ", "Tare: 3800", "Loaded: 12000.5", "Seal: SL1,SL2"}));
    QCOMPARE(card.first.value, QStringLiteral("MSCU 7654321"));
    QCOMPARE(card.status, QStringLiteral("PARTIAL"));
    QVERIFY(!card.selected);
    QCOMPARE(containerStatusColor(QStringLiteral("EMPTY")), theme::transferGreen);
    QCOMPARE(containerStatusColor(QStringLiteral("PARTIAL")), theme::transferOrange);
    // The status is matched with exact capitals, so "Partial" gets the colour of an unknown
    // status.
    QCOMPARE(containerStatusColor(QStringLiteral("Partial")), theme::transferStatusRed);
}

void TestTransfers::transloadOptionsOpenTheTransferScreens_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("screen"); // object name of the pushed screen, empty for none

    QTest::newRow("outbound") << "transloadToOutboundOption" << "temporaryStorageToOutbound";
    QTest::newRow("permanent storage") << "transloadToPermanentOption" << "temporaryStorageToPermanent";
    QTest::newRow("cancel") << "transloadOptionsCancel" << "";
    QTest::newRow("tap outside") << "" << "";
}

void TestTransfers::transloadOptionsOpenTheTransferScreens()
{
    QFETCH(QString, choice);
    QFETCH(QString, screen);

    Transfers t;
    QPointer<OverlayDialog> dialog = showTransloadOptions(sampleRow());
    QVERIFY(dialog);
    QCOMPARE(topDialogText(QStringLiteral("transloadOptionsTitle")), QStringLiteral("Transload Options"));
    // The dialog lies over the main window, which must be on screen before the clicks below.
    t.app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.app.window()));
    if (choice.isEmpty())
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::mouseClick(dialog->card()->findChild<QWidget *>(choice), Qt::LeftButton);
    // The dialog closes after a choice, after cancel and after a tap beside its card.
    QTRY_VERIFY(!dialog || dialog->isClosing());
    // One screen comes from the fixture; choosing a target adds the second.
    QCOMPARE(t.stackSize(), screen.isEmpty() ? 1 : 2);
    if (!screen.isEmpty()) {
        // The stack holds a factory, so the screen is built here just to read its name.
        std::unique_ptr<QWidget> built(SidebarController::to().screenStack.last()(nullptr));
        QCOMPARE(built->objectName(), screen);
    }
}

// The booking cards use the width of their panel: the columns of a line fill
// it, not a fixed width beside an empty rest.
void TestTransfers::bookingCardsShareTheLine()
{
    LoadOut t;
    t.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
    QCOMPARE(shownCards(t.screen->bookingList()), QStringList({"MSC-44120", "HLC-88031"}));
    CardGridView *view = t.screen->bookingList()->view();
    const QRect first = view->visualRect(view->model()->index(0, 0));
    const QRect last = view->visualRect(view->model()->index(1, 0));
    QTRY_VERIFY(first.width() > 310);
    QCOMPARE(first.width(), last.width());
    // Both cards must share a line, or the gap measured next would mean nothing.
    QCOMPARE(first.y(), last.y());
    // QRect::right() is the last pixel inside the card, hence the extra 1: a card ending at pixel
    // 399 and the next starting at 410 leave 410 - 399 - 1 = 10.
    QCOMPARE(last.left() - first.right() - 1, 10);
    const int w = first.width();
    const int width = view->viewport()->width();
    // n cards and their gaps take n * w + (n - 1) * 10 pixels, which solved for n gives this
    // division. A width of 1000 with cards of 326 gives 1010 / 336 = 3 columns.
    const int columns = (width + 10) / (w + 10);
    QVERIFY(columns >= 2);
    // Rounding a card width down loses less than a pixel per column, so that much may stay unused:
    // 3 * 326 + 20 = 998 is at least 1000 - 3 = 997.
    QVERIFY2(columns * w + (columns - 1) * 10 >= width - columns,
             qPrintable(QStringLiteral("%1 columns of %2 in %3").arg(columns).arg(w).arg(width)));
    // A narrow panel puts one card on a line, never narrower than 310.
    QVERIFY(view->minimumSizeHint().width() >= 310);
}

// A tap on a card picks its booking or container, and the picked card alone
// shows as selected; a booking's containers follow the booking.
void TestTransfers::tappedCardsPickAndShowTheSelection()
{
    LoadOut t;
    t.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
    BookingListWidget *bookings = t.screen->bookingList();
    QCOMPARE(selectedRows(bookings), QList<int>());
    // Before a booking is chosen there is no container list to pick from.
    QVERIFY(!t.screen->containerList()->isVisibleTo(t.screen.get()));

    tapCard(bookings->view(), 1);
    QCOMPARE(t.screen->selectedBooking().id, QStringLiteral("b-2"));
    QCOMPARE(selectedRows(bookings), QList<int>{1});
    // The containers come with a separate request, so the cards are awaited.
    QTRY_COMPARE(shownCards(t.screen->containerList()), QStringList{"HLXU 8812345"});

    // The cards that changed are painted anew.
    QSignalSpy bookingsRepainted(bookings->view()->model(), &QAbstractItemModel::dataChanged);
    // The spy was set after the first pick, so it records just the change from the second booking
    // back to the first.
    tapCard(bookings->view(), 0);
    QCOMPARE(t.screen->selectedBooking().id, QStringLiteral("b-1"));
    QCOMPARE(selectedRows(bookings), QList<int>{0});
    QVERIFY(!bookingsRepainted.isEmpty());
    ContainerListWidget *containers = t.screen->containerList();
    QTRY_COMPARE(shownCards(containers),
                 QStringList({"MSCU 1234567", "MSCU 7654321", "MSCU 5550001", "MSCU 5550002"}));
    // tapCard() needs the place of a card on screen, so the grid must be visible first.
    QTRY_VERIFY(containers->view()->isVisible());
    QSignalSpy containersRepainted(containers->view()->model(), &QAbstractItemModel::dataChanged);
    tapCard(containers->view(), 2);
    QCOMPARE(t.screen->selectedContainer().equipmentId, QStringLiteral("c-3"));
    QCOMPARE(selectedRows(containers), QList<int>{2});
    QVERIFY(!containersRepainted.isEmpty());
    // A press outside every card picks nothing.
    QTest::mouseClick(containers->view()->viewport(), Qt::LeftButton, {}, QPoint(1, containers->view()->height() - 1));
    QCOMPARE(t.screen->selectedContainer().equipmentId, QStringLiteral("c-3"));
}

// A value too long for its card ends in an ellipsis; hovering or holding
// it shows it whole, and the press that showed it picks nothing.
void TestTransfers::cutValuesShowWhole()
{
    LoadOut t;
    t.selectBooking(QStringLiteral("b-1"));
    OutboundEquipementDatum container = t.container(QStringLiteral("c-2"));
    // 73 characters, far more than a card in the narrow window below has room for.
    const QString longNumber = QStringLiteral("MSCU 7654321 ") + QString(60, QLatin1Char('X'));
    container.equipmentNumber = longNumber;
    OutboundEquipementModel model;
    model.data.push_back(container);
    // Written straight into the controller, so the panel shows this one card without a request.
    LoadStage::set(InboundTransloadController::to().outboundEquipment, model);
    t.screen->resize(420, 900);
    t.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
    CardGridView *view = t.screen->containerList()->view();
    QTRY_VERIFY(view->isVisible());
    const QRect card = view->visualRect(view->model()->index(0, 0));
    QVERIFY(card.isValid());
    const QModelIndex index = view->model()->index(0, 0);
    // The number sits in the first line, right of "Eq #: ".
    const QPoint onNumber(card.left() + 120, card.top() + 18);
    QCOMPARE(view->cardDelegate()->wholeTextAt(card, index, onNumber), longNumber);
    // A value that fits has nothing more to show.
    const QPoint onSeal(card.right() - 40, card.bottom() - 18);
    // An empty result means that the text under the point is not cut.
    QCOMPARE(view->cardDelegate()->wholeTextAt(card, index, onSeal), QString());

    // Press and release are sent apart, because the tooltip has to appear while the button is
    // still held.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, onNumber);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), longNumber);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, onNumber);
    // The same press and release would normally pick the card; once it has shown the tooltip it
    // must not.
    QCOMPARE(t.screen->selectedContainer().equipmentId, std::nullopt);
    // The tooltip is shared by the whole application and would otherwise still be up in the next
    // test.
    QToolTip::hideText();
}

// While a list loads its grid holds one shimmering placeholder; an empty or
// failed list shows its line of text instead of the grid.
void TestTransfers::listStatesShowInThePanel_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("emptyShown");

    QTest::newRow("loading") << "loading" << QStringList() << false;
    QTest::newRow("empty") << "empty" << QStringList() << true;
    QTest::newRow("failed") << "failed" << QStringList() << true;
    QTest::newRow("cards") << "cards" << QStringList({"MSC-44120", "HLC-88031"}) << false;
}

void TestTransfers::listStatesShowInThePanel()
{
    QFETCH(QString, state);
    QFETCH(QStringList, titles);
    QFETCH(bool, emptyShown);

    LoadOut t;
    t.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
    // The stages are set on the controller's value directly, so no reply has to be staged for
    // them.
    auto &bookings = InboundTransloadController::to().transloadBookings;
    if (state == QLatin1String("loading")) {
        LoadStage::setBusy(bookings, true);
    } else if (state != QLatin1String("cards")) {
        // A failed load also ends with an empty value, and the panel shows the same line for both,
        // not the text of the failure.
        if (state == QLatin1String("failed"))
            LoadStage::setFailure(bookings, QStringLiteral("The server did not answer."));
        LoadStage::set(bookings, transload_booking::TransloadBooking{});
    }
    BookingListWidget *panel = t.screen->bookingList();
    QCOMPARE(shownCards(panel), titles);
    QCOMPARE(panel->emptyLabel()->isVisible(), emptyShown);
    QCOMPARE(panel->view()->isVisible(), !emptyShown);
    QCOMPARE(panel->emptyLabel()->text(), QStringLiteral("No bookings found"));
    const bool loading = state == QLatin1String("loading");
    // While loading, the model has one row although no title is reported: that row is the
    // placeholder.
    QCOMPARE(panel->view()->model()->rowCount(), loading ? 1 : int(titles.size()));
    QCOMPARE(panel->view()->isShimmering(), loading);
    if (loading) {
        // The placeholder takes no tap.
        tapCard(panel->view(), 0);
        QCOMPARE(t.screen->selectedBooking().id, std::nullopt);
        // The cards return without a new request: being busy hides the loaded bookings but does
        // not drop them.
        LoadStage::setBusy(bookings, false);
        QCOMPARE(shownCards(panel), QStringList({"MSC-44120", "HLC-88031"}));
        QVERIFY(!panel->view()->isShimmering());
    }
}

void TestTransfers::sealFieldRefusesATooLongSeal_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    QTest::addRow("eighth character of one seal") << "ABCDEFGH" << "ABCDEFG" << true;
    // The limit applies per seal and the blank after the comma is not counted: " ABCDEFG" is eight
    // characters but a seal of seven.
    QTest::addRow("eighth character of the second seal") << "SL1, ABCDEFGH" << "SL1, ABCDEFG" << true;
    // Fifteen characters in the field are fine, as neither seal is longer than seven.
    QTest::addRow("seven characters each") << "ABCDEFG,HIJKLMN" << "ABCDEFG,HIJKLMN" << false;
}

// Typed key by key into the load-out screen's seal field, as the operator
// does: a key that makes a seal too long is refused as a whole and the field
// and the text the screen saves keep the previous value.
void TestTransfers::sealFieldRefusesATooLongSeal()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);

    LoadOut t;
    t.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
    QTest::mouseClick(t.screen->loadedSwitch(), Qt::LeftButton); // on
    QLineEdit *seal = t.screen->noteSealRow()->sealField();
    QVERIFY(seal);
    // The key clicks are meant for the field the operator is typing in, so it takes the focus
    // first.
    seal->setFocus();
    // In the refused rows only the last key goes over the limit, hence one popup.
    QTest::keyClicks(seal, typed);
    QCOMPARE(seal->text(), kept);
    const QStringList refusals = refused ? QStringList{QStringLiteral("Seal number cannot exceed 7 characters")}
                                         : QStringList();
    QCOMPARE(errorPopupMessages(), refusals);
}

// The field may ask its validator about one refused edit more than once (a
// real keyboard's key does): the operator sees one popup for it, and one
// more for the next refused key.
void TestTransfers::sealRefusalIsToldOncePerEdit()
{
    LoadOut t;
    t.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.screen.get()));
    QTest::mouseClick(t.screen->loadedSwitch(), Qt::LeftButton); // on
    QLineEdit *seal = t.screen->noteSealRow()->sealField();
    QVERIFY(seal && seal->validator());
    seal->setFocus();
    QTest::keyClicks(seal, QStringLiteral("ABCDEFG"));
    const QString refusal = QStringLiteral("Seal number cannot exceed 7 characters");

    // Two edits, each asked about three times in the same turn of the event loop.
    for (int edit = 1; edit <= 2; ++edit) {
        for (int ask = 0; ask < 3; ++ask) {
            // Built anew for each ask, because validate() takes the text and cursor by reference
            // and may change them.
            QString text = QStringLiteral("ABCDEFGH");
            int cursor = int(text.size());
            QCOMPARE(seal->validator()->validate(text, cursor), QValidator::Invalid);
        }
        // The list holds one refusal per edit so far: one after the first round of three asks, two
        // after the second.
        QCOMPARE(errorPopupMessages(), QStringList(edit, refusal));
        QTest::qWait(0); // the next key comes in a later turn of the event loop
    }
    // The validator was asked directly, so the field still holds the seven characters typed
    // before.
    QCOMPARE(seal->text(), QStringLiteral("ABCDEFG"));
}

QTEST_MAIN(TestTransfers)
#include "tst_transfers.moc"
