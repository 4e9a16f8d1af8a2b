// The available-equipment dialog over the fake back end: its cells and
// chips, the grid's click-order selection, Save, the list area's choice, and
// what a reload and a live update do to the selection.

#include "app_fixture.h"
#include "task_runner.h"
#include "test_hub.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "services/transload/container_assignment_service.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/table_model.h"
#include "platform/container_assignment_hub.h"
#include "platform/live_link.h"
#include "widgets/transload/available_equipment_dialog.h"
#include "utils/timings.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kAvailablePath = QString::fromLatin1(ContainerAssignmentService::kAvailableEquipmentPath);
const QString kOutboundSavePath = QString::fromLatin1(ContainerAssignmentService::kAssignOutboundPath);

void select(bool intoStorage)
{
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    instruction.loadingInstructionId = QStringLiteral("LI-2001");
    instruction.isIntoStorage = intoStorage;
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("BK-ROW-1");
    booking.shippingLine = QStringLiteral("MSC");
    for (const QString &code : {QStringLiteral("40HC"), QStringLiteral("20SD")}) {
        booking_model::ContainerSize size;
        size.code = code;
        booking.containerSizes.push_back(size);
    }
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    LoadingInstructionController::to().selectedBooking = booking;
}

QByteArray rows(int count)
{
    QByteArrayList items;
    for (int n = 1; n <= count; ++n)
        items << "{\"id\":\"EQ-" + QByteArray::number(n) + "\",\"equipmentNumber\":\"MSCU000" + QByteArray::number(n)
                     + "\",\"inGateDate\":\"2024-03-05T14:07:00\",\"lastLocation\":\"EASTPIER\",\"maxWeight\":30480,"
                       "\"tareWeight\":3750.5,\"referenceNumber\":\"R-1\",\"age\":\"3 days\"}";
    return "{\"success\":true,\"messages\":[],\"data\":[" + items.join(',') + "]}";
}

void clickRow(QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Whether the button went through `state`.
bool shows(const QSignalSpy &faces, AnimatedButton::State state)
{
    for (const QList<QVariant> &face : faces)
        if (face.at(0).value<AnimatedButton::State>() == state)
            return true;
    return false;
}

QString chipValue(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name + QStringLiteral("Value"));
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

class TestAvailableEquipmentDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cells_data();
    void cells();
    void chips_data();
    void chips();
    void saveSendsTheRowsInClickOrder();
    void saveWithNothingSelectedSendsNothing();
    void saveThatCannotAssignEndsFailed_data();
    void saveThatCannotAssignEndsFailed();
    void reopeningStartsWithAnEmptySearch();
    void anInstructionWithoutAStorageChoiceIsOfferedNothing_data();
    void anInstructionWithoutAStorageChoiceIsOfferedNothing();
    void reloadDropsTheSelection();
    void liveUpdateReloadsAndWarnsOnlyWhenRowsWereSelected_data();
    void liveUpdateReloadsAndWarnsOnlyWhenRowsWereSelected();
    void emptyFlagWinsOverLoading();
    void liveEventFromTheHubAndCloseDisposes();

private:
    AvailableEquipmentDialog *open(int rowCount);
    std::unique_ptr<AppFixture> m_app;
    QPointer<OverlayDialog> m_handle;
};

void TestAvailableEquipmentDialog::init()
{
    m_app = std::make_unique<AppFixture>();
    // The Planning section's controller, registered as the shell opens; it
    // loads its two lists at once.
    m_app->backend().on("POST", QString::fromLatin1(OceanBookingService::kListPath),
                        CannedReply::json(200, R"({"success":true,"data":[]})"));
    m_app->backend().on("POST", QString::fromLatin1(OceanBookingService::kDistributionPath),
                        CannedReply::json(200, R"({"success":true,"data":[]})"));
    auto &planning = Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    QTRY_VERIFY(!planning.oceanBookingList.isBusy() && !planning.distributionPlanList.isBusy());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Timings::forTests().buttonResultHoldMs = 0;
    m_app->backend().clearRequests();
}

void TestAvailableEquipmentDialog::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

AvailableEquipmentDialog *TestAvailableEquipmentDialog::open(int rowCount)
{
    m_app->backend().on("POST", kAvailablePath, CannedReply::json(200, rows(rowCount)));
    runTask(InboundTransloadController::to().getAllAvailableEquipment());
    m_handle = showAllAvailableEquipement();
    if (!m_handle)
        return nullptr;
    return m_handle->card()->findChild<AvailableEquipmentDialog *>();
}

void TestAvailableEquipmentDialog::cells_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::addRow("full") << QByteArray(R"({"equipmentNumber":"MSCU1","shippingLine":"MSC","equipmentSize":"40HC",
        "tareWeight":3750,"maxWeight":30480.0,"lastLocation":"EASTPIER","referenceNumber":"R-9",
        "inGateDate":"2024-03-05T14:07:00","age":"3 days"})")
                          << QStringList{"1", "MSCU1", "MSC", "40HC", "3750", "30480.0", "EASTPIER", "R-9",
                                         "05 Mar, 2024 - 02:07 PM", "3 days"};
    QTest::addRow("blank") << QByteArray(R"({"equipmentNumber":"","age":"1 day"})")
                           << QStringList{"1", "-", "-", "-", "-", "-", "-", "-", "-", "1 day"};
}

void TestAvailableEquipmentDialog::cells()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, cells);
    const QList<QStringList> shown = gridRowsAvailableEquipement({EquipmenetDatum::fromJson(json::parse(row))});
    QCOMPARE(shown, QList<QStringList>{cells});
}

void TestAvailableEquipmentDialog::chips_data()
{
    QTest::addColumn<bool>("storage");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sizes");
    QTest::addRow("storage") << true << "KVL" << "--";
    QTest::addRow("outbound") << false << "MSC" << "40HC, 20SD";
}

void TestAvailableEquipmentDialog::chips()
{
    QFETCH(bool, storage);
    QFETCH(QString, line);
    QFETCH(QString, sizes);
    select(storage);
    AvailableEquipmentDialog *dialog = open(2);
    QVERIFY(dialog);
    QCOMPARE(chipValue(dialog, "availableEquipmentYardChip"), QStringLiteral("EASTPIER"));
    QCOMPARE(chipValue(dialog, "availableEquipmentLineChip"), line);
    QCOMPARE(chipValue(dialog, "availableEquipmentSizesChip"), sizes);
}

void TestAvailableEquipmentDialog::saveSendsTheRowsInClickOrder()
{
    select(false);
    AvailableEquipmentDialog *dialog = open(5);
    QVERIFY(dialog);
    clickRow(dialog->grid(), 3);
    clickRow(dialog->grid(), 1);
    clickRow(dialog->grid(), 4);
    clickRow(dialog->grid(), 4); // selected again: off
    QCOMPARE(dialog->selectedRows(), (QList<int>{3, 1}));

    FakeBackend &backend = m_app->backend();
    backend.on("PUT", kOutboundSavePath, CannedReply::json(200, R"({"success":true,"messages":["Assigned"]})"));
    backend.on("POST", QString::fromLatin1(TransloadService::kOutboundEquipmentPath),
               CannedReply::json(200, R"({"success":true,"data":[]})"));
    QTest::mouseClick(dialog->findChild<AnimatedButton *>("availableEquipmentSave"), Qt::LeftButton);

    QTRY_COMPARE(backend.count(kOutboundSavePath), 1);
    const auto list = json::parse(backend.lastRequestTo(kOutboundSavePath).body).at("outboundEquipmentsList").as_array();
    QCOMPARE(json::displayText(list.at(0).at("equipmentId")), QStringLiteral("EQ-4"));
    QCOMPARE(json::displayText(list.at(1).at("equipmentId")), QStringLiteral("EQ-2"));
    // Accepted: the dialog closes.
    QTRY_VERIFY(!m_handle || m_handle->isClosing());
}

void TestAvailableEquipmentDialog::saveWithNothingSelectedSendsNothing()
{
    select(false);
    AvailableEquipmentDialog *dialog = open(2);
    QVERIFY(dialog);
    SnackbarLog snackbars;
    QTest::mouseClick(dialog->findChild<AnimatedButton *>("availableEquipmentSave"), Qt::LeftButton);
    QTRY_VERIFY(snackbars.shown.join('|').contains(QStringLiteral("Please select at least one equipment")));
    QCOMPARE(m_app->backend().count(kOutboundSavePath), 0);
    QVERIFY(m_handle && !m_handle->isClosing());
}

void TestAvailableEquipmentDialog::saveThatCannotAssignEndsFailed_data()
{
    QTest::addColumn<bool>("storageChoice");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<int>("saves");
    QTest::addRow("refused by the server") << true << QStringLiteral("Already assigned: MSCU0001") << 1;
    QTest::addRow("instruction without a storage choice")
        << false << QStringLiteral("The loading instruction does not say whether it goes into storage; cannot assign")
        << 0;
}

void TestAvailableEquipmentDialog::saveThatCannotAssignEndsFailed()
{
    QFETCH(bool, storageChoice);
    QFETCH(QString, popup);
    QFETCH(int, saves);
    select(false);
    AvailableEquipmentDialog *dialog = open(2);
    QVERIFY(dialog);
    if (!storageChoice) {
        LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
        instruction.isIntoStorage = std::nullopt;
        LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    }
    clickRow(dialog->grid(), 0);
    FakeBackend &backend = m_app->backend();
    backend.on("PUT", kOutboundSavePath,
               CannedReply::json(200, R"({"success":false,"errors":["Already assigned: MSCU0001"],"messages":[]})"));
    backend.on("POST", QString::fromLatin1(TransloadService::kOutboundEquipmentPath),
               CannedReply::json(200, R"({"success":true,"data":[]})"));
    backend.on("POST", QString::fromLatin1(TransloadService::kTransloadBookingPath),
               CannedReply::json(200, R"({"success":true,"data":[]})"));
    auto *save = dialog->findChild<AnimatedButton *>("availableEquipmentSave");
    QSignalSpy faces(save, &AnimatedButton::stateChanged);

    QTest::mouseClick(save, Qt::LeftButton);

    QTRY_VERIFY(shows(faces, AnimatedButton::State::Error));
    QVERIFY(!shows(faces, AnimatedButton::State::Success));
    QCOMPARE(errorPopupMessages(), QStringList{popup});
    QCOMPARE(backend.count(kOutboundSavePath), saves);
    QVERIFY(m_handle && !m_handle->isClosing());
}

void TestAvailableEquipmentDialog::reopeningStartsWithAnEmptySearch()
{
    select(false);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAvailablePath, CannedReply::json(200, rows(2)));
    m_handle = openAvailableEquipment();
    QVERIFY(m_handle);
    auto *dialog = m_handle->card()->findChild<AvailableEquipmentDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(!InboundTransloadController::to().availableEquipment.isBusy());
    // The operator searches, then closes the dialog.
    QTest::keyClicks(dialog->findChild<BasicSearchField *>("availableEquipmentSearch")->lineEdit(),
                     QStringLiteral("MSCU"));
    QTRY_COMPARE(json::displayText(json::parse(backend.lastRequestTo(kAvailablePath).body).at("equipmentNumber")),
                 QStringLiteral("MSCU"));
    QTRY_VERIFY(!InboundTransloadController::to().availableEquipment.isBusy());
    m_handle->dismiss();
    QTRY_VERIFY(!m_handle || m_handle->isClosing());
    const int loads = backend.count(kAvailablePath);

    // Opened again: the list loads unsearched, as the empty box says.
    m_handle = openAvailableEquipment();
    QVERIFY(m_handle);
    dialog = m_handle->card()->findChild<AvailableEquipmentDialog *>();
    QTRY_COMPARE(backend.count(kAvailablePath), loads + 1);
    QCOMPARE(json::displayText(json::parse(backend.lastRequestTo(kAvailablePath).body).at("equipmentNumber")),
             QString());
    QCOMPARE(dialog->findChild<BasicSearchField *>("availableEquipmentSearch")->lineEdit()->text(), QString());
    QCOMPARE(InboundTransloadController::to().availableEquipmentSearchField.value(), QString());
}

void TestAvailableEquipmentDialog::anInstructionWithoutAStorageChoiceIsOfferedNothing_data()
{
    QTest::addColumn<bool>("earlierLoadRunning");
    QTest::addRow("the earlier list loaded") << false;
    QTest::addRow("the earlier list still loading") << true;
}

// The dialog opened for an instruction that does not say whether it goes
// into storage asks for nothing, and shows none of the equipment offered to
// the instruction before it, not even what that one's load brings later.
void TestAvailableEquipmentDialog::anInstructionWithoutAStorageChoiceIsOfferedNothing()
{
    QFETCH(bool, earlierLoadRunning);
    FakeBackend &backend = m_app->backend();
    select(true);
    AvailableEquipmentDialog *dialog = open(3);
    QVERIFY(dialog);
    QCOMPARE(dialog->model()->rowCount(), 3);
    m_handle->dismiss();
    QTRY_VERIFY(!m_handle || m_handle->isClosing());
    std::optional<QCoro::Task<void>> earlier;
    if (earlierLoadRunning) {
        CannedReply late = CannedReply::json(200, rows(2));
        late.delayMs = 200;
        backend.on("POST", kAvailablePath, late);
        earlier.emplace(InboundTransloadController::to().getAllAvailableEquipment());
        QTRY_COMPARE(backend.pendingCount(), 1);
    }
    const int loads = backend.count(kAvailablePath);

    LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    instruction.loadingInstructionId = QStringLiteral("LI-2002");
    instruction.isIntoStorage = std::nullopt;
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    m_handle = openAvailableEquipment();
    QVERIFY(m_handle);
    dialog = m_handle->card()->findChild<AvailableEquipmentDialog *>();
    QVERIFY(dialog);
    auto *area = dialog->findChild<ListPanel *>("availableEquipmentList");
    if (earlier)
        runTask(std::move(*earlier));
    QCOMPARE(backend.count(kAvailablePath), loads);
    QCOMPARE(dialog->model()->rowCount(), 0);
    QVERIFY(InboundTransloadController::to().availableEquipment.value().data.empty());
    QVERIFY(!InboundTransloadController::to().availableEquipment.isBusy());
    QCOMPARE(area->state(), QStringLiteral("empty"));
}

void TestAvailableEquipmentDialog::reloadDropsTheSelection()
{
    select(false);
    AvailableEquipmentDialog *dialog = open(3);
    QVERIFY(dialog);
    clickRow(dialog->grid(), 2);
    QCOMPARE(dialog->selectedRows(), QList<int>{2});
    const int version = dialog->gridVersion();

    m_app->backend().on("POST", kAvailablePath, CannedReply::json(200, rows(1)));
    runTask(InboundTransloadController::to().getAllAvailableEquipment());

    QVERIFY(dialog->selectedRows().isEmpty());
    QVERIFY(dialog->grid()->selectionModel()->selectedRows().isEmpty());
    QVERIFY(dialog->gridVersion() > version);
    QCOMPARE(dialog->model()->rowCount(), 1);
}

void TestAvailableEquipmentDialog::liveUpdateReloadsAndWarnsOnlyWhenRowsWereSelected_data()
{
    QTest::addColumn<bool>("selectFirst");
    QTest::addRow("rows selected") << true;
    QTest::addRow("nothing selected") << false;
}

void TestAvailableEquipmentDialog::liveUpdateReloadsAndWarnsOnlyWhenRowsWereSelected()
{
    QFETCH(bool, selectFirst);
    select(false);
    AvailableEquipmentDialog *dialog = open(3);
    QVERIFY(dialog);
    if (selectFirst)
        clickRow(dialog->grid(), 0);
    SnackbarLog snackbars;
    const int before = m_app->backend().count(kAvailablePath);

    runTask(dialog->onAssignmentsChanged({QStringLiteral("EQ-1")}));

    QCOMPARE(m_app->backend().count(kAvailablePath), before + 1);
    QVERIFY(dialog->selectedRows().isEmpty());
    const bool warned =
        snackbars.shown.join('|').contains(QStringLiteral("The equipment list changed. Please re-select the containers you want."));
    QCOMPARE(warned, selectFirst);
}

void TestAvailableEquipmentDialog::emptyFlagWinsOverLoading()
{
    select(false);
    m_app->backend().on("POST", kAvailablePath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    runTask(InboundTransloadController::to().getAllAvailableEquipment());
    m_handle = showAllAvailableEquipement();
    auto *dialog = m_handle->card()->findChild<AvailableEquipmentDialog *>();
    auto *area = dialog->findChild<ListPanel *>("availableEquipmentList");
    QCOMPARE(area->state(), QStringLiteral("empty"));
    m_app->backend().on("POST", kAvailablePath, CannedReply::neverAnswer());
    launch(InboundTransloadController::to().getAllAvailableEquipment(), QStringLiteral("test load"));
    QVERIFY(InboundTransloadController::to().availableEquipment.isBusy());
    QCOMPARE(area->state(), QStringLiteral("empty"));
    InboundTransloadController::to().isAvailableEquipmentEmpty = false;
    QCOMPARE(area->state(), QStringLiteral("loading"));
    QVERIFY(dialog->findChild<QWidget *>("availableEquipmentPlaceholders")->isVisibleTo(area));
}

namespace {
QStringList hubLines;
QtMessageHandler previousHandler = nullptr;
void captureHubLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "signalr/container-assignment")
        hubLines << message;
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

void TestAvailableEquipmentDialog::liveEventFromTheHubAndCloseDisposes()
{
    TestHub hub;
    QVERIFY(hub.listen());
    InboundTransloadController::to().assignmentUpdates().setAddressForTests(hub.baseUrl());
    live_link::setPlainLoopbackHubAllowed(true);
    auto restore = qScopeGuard([] {
        InboundTransloadController::to().assignmentUpdates().setAddressForTests(QUrl());
        live_link::setPlainLoopbackHubAllowed(false);
        qInstallMessageHandler(previousHandler);
    });
    m_app->storeTokens(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.e30.c2lnbmF0dXJl"), QStringLiteral("refresh"));
    hubLines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("signalr/container-assignment.info=true"));
    previousHandler = qInstallMessageHandler(captureHubLines);

    select(false);
    AvailableEquipmentDialog *dialog = open(3);
    QVERIFY(dialog);
    QTRY_COMPARE(hub.joinedGroups, QStringList{"EASTPIER"});
    clickRow(dialog->grid(), 1);
    SnackbarLog snackbars;
    m_app->backend().on("POST", kAvailablePath, CannedReply::json(200, rows(2)));
    const int loads = m_app->backend().count(kAvailablePath);

    hub.sendEvent(R"(["MSCU0003",null])");

    QTRY_VERIFY(snackbars.shown.join('|').contains(
        QStringLiteral("The equipment list changed. Please re-select the containers you want.")));
    QCOMPARE(m_app->backend().count(kAvailablePath), loads + 1);
    QVERIFY(dialog->selectedRows().isEmpty());
    QCOMPARE(dialog->model()->rowCount(), 2);
    QVERIFY(hubLines.join('|').contains(
        QStringLiteral(R"(ContainerAssignmentUpdated {"assigned":["MSCU0003"],"unassigned":[],"availableBefore":3,)"
                       R"("availableAfter":2,"yardLocation":"EASTPIER","activeSearch":"","serverArgs":["MSCU0003",null]})")));
    // The token went in headers only, and into no log line.
    for (const QByteArray &head : hub.negotiateHeads + hub.upgradeHeads)
        QVERIFY(!head.left(head.indexOf("\r\n")).contains("eyJhbGciOiJIUzI1NiJ9"));
    QVERIFY(hub.upgradeHeads.first().contains("Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.e30.c2lnbmF0dXJl"));
    QVERIFY(!hubLines.join('|').contains(QStringLiteral("eyJhbGciOiJIUzI1NiJ9")));

    // A burst of events is taken in by at most two reloads.
    const int beforeBurst = m_app->backend().count(kAvailablePath);
    m_app->backend().on("POST", kAvailablePath, CannedReply{200, rows(2), "application/json", {}, 30});
    for (int i = 0; i < 20; ++i)
        hub.sendEvent(R"(["MSCU0003"])");
    QTRY_VERIFY(m_app->backend().count(kAvailablePath) > beforeBurst);
    QTRY_VERIFY(!dialog->isRefreshing());
    QVERIFY(m_app->backend().count(kAvailablePath) - beforeBurst <= 2);

    // Closing the dialog disposes its hub: the connection ends.
    QSignalSpy closed(&hub, &TestHub::connectionClosed);
    QPointer<ContainerAssignmentHub> client = InboundTransloadController::to().assignmentUpdates().current();
    QVERIFY(client);
    m_handle->dismiss();
    QTRY_COMPARE(closed.size(), 1);
    QTRY_VERIFY(!client);
}

QTEST_MAIN(TestAvailableEquipmentDialog)
#include "tst_available_equipment_dialog.moc"
