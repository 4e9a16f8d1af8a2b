// A new operator records a bag transaction against the stand-in back end:
// sign in, Task List, an inbound unit, a bag or big-bag instruction and its
// booking, the Transload screen, a container, the requirements confirmed,
// the transaction screen: pallets built (the count follows), the crew chosen,
// Save. The screen closes, the workspace comes back, and the transaction is
// in the transactions of the booking with the container filled by its
// amount. And the stand-in's day from its first task: its pending inspection
// completed from the banner, a bag transaction on its booking, then an
// instruction into storage with a bulk transaction into the warehouse.
#include "tap_like_a_person.h"
#include "app_fixture.h"
#include "widgets_support.h"

#include "standin_fixture.h"
#include "standin_server.h"
#include "task_runner.h"
#include "walkthrough_steps.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/transload/transaction_follow_ups.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/transaction/transaction_form.h"
#include "utils/turn_queue.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/transload/bag_or_bgr_transaction.h"
#include "view/transload/blk_transaction.h"
#include "scale_sim.h"
#include "services/scale/scale_service.h"
#include "widgets/scale/scale_picker_dialog.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/transaction/bag/pallet_instructions.h"
#include "widgets/transaction/current_transaction.h"
#include "widgets/transload/transload_containers_view.h"
#include "utils/timings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

using walkthrough::kWaitMs;
using walkthrough::shown;

bool suits(const LoadingInstructionDatum &d)
{
    const QString type = d.transloadType.value_or(QString());
    return (type == QLatin1String("BAG") || type == QLatin1String("BGR")) && d.isIntoStorage == false
           && d.actionsRequired.empty();
}

} // namespace

class TestTransactionWalkthrough : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void bagTransactionFromTheTransloadScreen();
    void firstTaskOfTheDayThenIntoStorage();
    void weighingIntoTheWarehouse();

private:
    // The transaction is listed, and its container holds its amount more.
    void checkRecorded(const walkthrough::RecordedTransaction &recorded);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_standin;
    int m_savedDelay = 0;
};

void TestTransactionWalkthrough::init()
{
    m_savedDelay = Timings::current().transactionRefreshDelayMs;
    Timings::forTests().transactionRefreshDelayMs = 0;
    walkthrough::startWithStandin(m_app, m_standin);
}

void TestTransactionWalkthrough::cleanup()
{
    walkthrough::stopWithStandin(m_app, m_standin);
    Timings::forTests().transactionRefreshDelayMs = m_savedDelay;
}

void TestTransactionWalkthrough::bagTransactionFromTheTransloadScreen()
{
    // Sign in with the demo account and open the Task List's inbound tab.
    TaskGridPage *page = nullptr;
    walkthrough::signInAndOpenTaskList(*m_app, 0, page);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(page->view()->isVisible());

    // The first unit without a pending inspection.
    LoadingInstruction *screen = nullptr;
    walkthrough::openFirstInboundUnit(page, screen);
    if (QTest::currentTestFailed())
        return;

    // A bag or big-bag instruction into a container, and its booking.
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().loadingInstructionModel.isBusy(), kWaitMs);
    const auto &instructions = LoadingInstructionController::to().loadingInstructionModel.value().data;
    int chosenIndex = -1;
    for (int i = 0; i < int(instructions.size()) && chosenIndex < 0; ++i)
        if (suits(instructions.at(std::size_t(i))))
            chosenIndex = i;
    QVERIFY(chosenIndex >= 0);
    bool showedBookings = false;
    walkthrough::takeInstructionToWorkspace(screen, chosenIndex, showedBookings);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(suits(LoadingInstructionController::to().selectedLoadingInstruction.value()));
    QVERIFY(showedBookings);

    // The Transload screen: a bag transaction into a container without
    // pending work.
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    walkthrough::RecordedTransaction recorded;
    walkthrough::recordBagTransaction(workspace, recorded);
    if (QTest::currentTestFailed())
        return;
    checkRecorded(recorded);
}

void TestTransactionWalkthrough::checkRecorded(const walkthrough::RecordedTransaction &recorded)
{
    auto &transload = InboundTransloadController::to();
    const OutboundEquipementDatum &container = recorded.container;
    const double loadedBefore = container.loadedAmount ? container.loadedAmount->toDouble() : 0;
    // The transaction is in the booking's transactions, and the container
    // holds its amount more.
    QTRY_VERIFY_WITH_TIMEOUT(!transload.outboundEquipment.isBusy(), kWaitMs);
    runTask(transload.getAllTransloadTransaction());
    const auto &listed = transload.transloadTransactions.value().data;
    QCOMPARE(listed.size(), recorded.transactionsBefore + 1);
    QCOMPARE(listed.back().outboundEquipmentCode, container.equipmentNumber);
    QCOMPARE(listed.back().amount, std::optional<QString>(recorded.amount));
    double loadedAfter = -1;
    for (const OutboundEquipementDatum &row : transload.outboundEquipment.value().data)
        if (row.equipmentId == container.equipmentId)
            loadedAfter = row.loadedAmount ? row.loadedAmount->toDouble() : 0;
    QCOMPARE(loadedAfter, loadedBefore + recorded.amount.toDouble());
}

// The stand-in's day from its first task: the unit's first instruction
// (bag) has a pending inspection, completed from the banner; then a bag
// transaction on the booking chosen for it. Back on the instructions, the
// unit's instruction into storage is worked next: the workspace starts
// afresh, without the booking or its containers, and a bulk transaction into
// the warehouse is listed on the Transaction tab.
void TestTransactionWalkthrough::firstTaskOfTheDayThenIntoStorage()
{
    TaskGridPage *page = nullptr;
    walkthrough::signInAndOpenTaskList(*m_app, 0, page);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(page->view()->isVisible());
    LoadingInstruction *screen = nullptr;
    walkthrough::openFirstInboundUnit(page, screen);
    if (QTest::currentTestFailed())
        return;
    auto &selection = LoadingInstructionController::to();
    auto &transload = InboundTransloadController::to();

    // The first instruction: bag, into a container, with something pending.
    const int first = walkthrough::instructionWhere([](const LoadingInstructionDatum &) { return true; });
    QCOMPARE(first, 0);
    const LoadingInstructionDatum pending = selection.loadingInstructionModel.value().data.front();
    QCOMPARE(pending.transloadType, QStringLiteral("BAG"));
    QVERIFY(!pending.isIntoStorage.value_or(false));
    QVERIFY(!pending.actionsRequired.empty());
    bool showedBookings = false;
    walkthrough::takeInstructionToWorkspace(screen, first, showedBookings);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(showedBookings);
    const Bookings booking = selection.selectedBooking.value();
    QVERIFY(booking.isSelected());

    // A container tap is refused while the inspection is pending.
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    auto *containerView = walkthrough::containerPage(workspace);
    QVERIFY(containerView);
    QTRY_COMPARE_WITH_TIMEOUT(containerView->state(), QStringLiteral("cards"), kWaitMs);
    containerView->tap(0, QString());
    QTRY_COMPARE(errorPopupMessages().size(), 1);
    QVERIFY(errorPopupMessages().first().startsWith(QStringLiteral("You have pending inspection and photo upload")));
    AppFixture::closeOverlays();
    QTRY_VERIFY(errorPopupMessages().isEmpty());

    // Completed from the banner: the booking and what the workspace shows of
    // it stay.
    walkthrough::completePendingFromBanner(workspace);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(selection.selectedBooking.value() == booking);
    QCOMPARE(selection.selectedLoadingInstruction.value().loadingInstructionId, pending.loadingInstructionId);
    QVERIFY(!transload.outboundEquipment.value().data.empty());

    // Then a bag transaction on the same booking.
    walkthrough::RecordedTransaction recorded;
    walkthrough::recordBagTransaction(qobject_cast<TransloadScreen *>(shown()), recorded);
    if (QTest::currentTestFailed())
        return;
    checkRecorded(recorded);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(selection.selectedBooking.value().id == booking.id);

    // The unit's instruction into storage (bulk), after it.
    walkthrough::backToLoadingInstructions(screen);
    if (QTest::currentTestFailed())
        return;
    const int storage = walkthrough::instructionWhere(
        [](const LoadingInstructionDatum &d) { return d.isIntoStorage.value_or(false); });
    QVERIFY(storage >= 0);
    const LoadingInstructionDatum intoStorage =
        selection.loadingInstructionModel.value().data.at(std::size_t(storage));
    QCOMPARE(intoStorage.transloadType, QStringLiteral("BLK"));
    QCOMPARE(intoStorage.transloadOrderId, pending.transloadOrderId);
    walkthrough::takeInstructionToWorkspace(screen, storage, showedBookings);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!showedBookings);
    QVERIFY(!selection.selectedBooking.value().isSelected());

    // A fresh workspace: none of the booking's containers, and the order's
    // transactions without a booking filter.
    workspace = qobject_cast<TransloadScreen *>(shown());
    containerView = walkthrough::containerPage(workspace);
    QVERIFY(containerView);
    QTRY_VERIFY_WITH_TIMEOUT(!transload.outboundEquipment.isBusy(), kWaitMs);
    QVERIFY(transload.outboundEquipment.value().data.empty());
    QCOMPARE(workspace->badgeCounts(), (QList<int>{0, 0, 0, 0}));
    // The workspace built whole (its hidden pages come in the turns after
    // it) and their loads done, as the operator finds it.
    QTRY_COMPARE_WITH_TIMEOUT(turnsQueued(), 0, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!transload.transloadTransactions.isBusy(), kWaitMs);
    runTask(transload.getAllTransloadTransaction());
    const std::size_t before = transload.transloadTransactions.value().data.size();

    // "Into Warehouse": the bulk screen names no booking, and its transaction
    // joins the Transaction tab.
    QStringList infoCards;
    walkthrough::recordBulkIntoWarehouse(workspace, QStringLiteral("18000"), infoCards);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(infoCards.contains(QStringLiteral("Container")));
    QVERIFY2(!infoCards.contains(QStringLiteral("Booking")), qPrintable(infoCards.join(QStringLiteral(", "))));
    workspace = qobject_cast<TransloadScreen *>(shown());
    QVERIFY(walkthrough::containerPage(workspace)); // with the tabs, a turn after the screen
    auto *bar = workspace->findChild<QTabBar *>(QStringLiteral("transloadMainTabBar"));
    QVERIFY(bar);
    bar->setCurrentIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(!transload.transloadTransactions.isBusy(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(transload.transloadTransactions.value().data.size(), before + 1, kWaitMs);
    const TransloadTransactionDatum &warehouse = transload.transloadTransactions.value().data.back();
    QCOMPARE(warehouse.outboundEquipmentCode, QStringLiteral("WAREHOUSE"));
    QCOMPARE(warehouse.amount, QStringLiteral("18000"));
    QVERIFY(errorPopupMessages().isEmpty());
}

// Into the warehouse on the stand-in's simulated scale: a bulk instruction
// into storage, "Into Warehouse", the amount's scale button. With no
// container there is no id to send: the sequence starts at the tare, then
// Print and Use Weight, and the weight lands in the amount field, linked to
// the scale.
void TestTransactionWalkthrough::weighingIntoTheWarehouse()
{
    standin::SimulatedIndicator indicator;
    QVERIFY(indicator.listen(QHostAddress::LocalHost, 0, 0));
    qputenv("YARD_FILE_STORE_URL", m_standin->baseUrl().toString().toUtf8());
    Settings::reload();
    const ScaleLinkSettings savedLinks = scaleLinkSettings();
    TimingsOverride timings;
    auto restore = qScopeGuard([savedLinks] {
        scaleLinkSettings() = savedLinks;
        qunsetenv("YARD_FILE_STORE_URL");
        Settings::reload();
    });
    scaleLinkSettings().httpPort = indicator.httpPort();
    scaleLinkSettings().commandPort = indicator.commandPort();
    timings->scaleReplyWindowMs = 500;
    timings->scalePollIntervalMs = 100;
    OverlayManager::instance().setSnackbarDurationMs(1);

    TaskGridPage *page = nullptr;
    walkthrough::signInAndOpenTaskList(*m_app, 0, page);
    if (QTest::currentTestFailed())
        return;
    LoadingInstruction *screen = nullptr;
    walkthrough::openFirstInboundUnit(page, screen);
    if (QTest::currentTestFailed())
        return;

    // A bulk instruction into storage.
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().loadingInstructionModel.isBusy(), kWaitMs);
    const auto &instructions = LoadingInstructionController::to().loadingInstructionModel.value().data;
    int chosen = -1;
    for (int i = 0; i < int(instructions.size()) && chosen < 0; ++i) {
        const LoadingInstructionDatum &d = instructions.at(std::size_t(i));
        if (d.isIntoStorage == true && d.transloadType == QStringLiteral("BLK") && d.actionsRequired.empty())
            chosen = i;
    }
    QVERIFY(chosen >= 0);
    bool showedBookings = false;
    walkthrough::takeInstructionToWorkspace(screen, chosen, showedBookings);
    if (QTest::currentTestFailed())
        return;

    // "Into Warehouse" opens the bulk screen for the WAREHOUSE row.
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    auto *intoWarehouse = workspace->findChild<QPushButton *>(QStringLiteral("intoWarehouseButton"));
    QVERIFY(intoWarehouse);
    tapLikeAPerson(intoWarehouse);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BlkTransaction *>(shown()), kWaitMs);
    auto *bulk = qobject_cast<BlkTransaction *>(shown());
    auto *amount = bulk->findChild<QWidget *>(QStringLiteral("amountField"));
    QVERIFY(amount);
    auto *weight = amount->findChild<QLineEdit *>(QStringLiteral("scaleWeightInput"));
    QVERIFY(weight);
    tapLikeAPerson(amount->findChild<QWidget *>(QStringLiteral("scaleLinkButton")));

    // The reader: the stand-in's scales; North Scale selected and read.
    auto reader = [] { return qobject_cast<ScalePickerDialog *>(openCard(QStringLiteral("scalePickerDialog"))); };
    QTRY_VERIFY_WITH_TIMEOUT(reader() && !reader()->isLoading(), kWaitMs);
    QVERIFY(!reader()->error());
    QVERIFY(!reader()->scales().empty());
    reader()->selectScale(0);
    QTRY_VERIFY_WITH_TIMEOUT(reader()->scales()[0].reading, kWaitMs);

    // No id to send: Send ID shows "—" and the tare is the first step.
    QCOMPARE(reader()->step(), 1);
    QCOMPARE(reader()->findChild<QWidget *>(QStringLiteral("scaleSendIdButton"))->toolTip(),
             QStringLiteral("No container number"));
    // The reader reads every second: a finger resting on a button keeps it.
    tapLikeAPerson(reader()->findChild<QWidget *>(QStringLiteral("scaleTareButton")));
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("tareChoiceDialog")), kWaitMs);
    tapLikeAPerson(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_zero")));
    QTRY_COMPARE_WITH_TIMEOUT(reader()->step(), 2, kWaitMs);
    tapLikeAPerson(reader()->findChild<QWidget *>(QStringLiteral("scalePrintButton")));
    QTRY_COMPARE_WITH_TIMEOUT(reader()->step(), 3, kWaitMs);
    auto useWeight = [&] { return reader() ? reader()->findChild<QPushButton *>(QStringLiteral("scaleUseWeightButton")) : nullptr; };
    QTRY_VERIFY_WITH_TIMEOUT(useWeight() && useWeight()->isEnabled(), kWaitMs);
    tapLikeAPerson(useWeight());

    // The ticket, then the weight in the amount field, linked to the scale.
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("scaleTicketDialog")), kWaitMs);
    QVERIFY(weight->text().toLongLong() > 0);
    const QString weighed = weight->text();
    tapLikeAPerson(openCard(QStringLiteral("scaleTicketDialog"))->findChild<QPushButton *>(QStringLiteral("scaleTicketUpload")));
    QTRY_VERIFY_WITH_TIMEOUT(!reader() && !openCard(QStringLiteral("scaleTicketDialog")), kWaitMs);
    QCOMPARE(weight->text(), weighed);
    QTRY_VERIFY_WITH_TIMEOUT(weight->isReadOnly(), kWaitMs);
    QVERIFY(errorPopupMessages().isEmpty());
}

QTEST_MAIN(TestTransactionWalkthrough)
#include "tst_transaction_walkthrough.moc"
