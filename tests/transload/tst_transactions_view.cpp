// The "Transaction" tab against the fake back end: what a row shows, the
// list's loading, empty and failed states, the "Pallet Numbers" dialog, and
// deleting a transaction: the exact body, the confirmation, each reply, and
// the reload that the "Remove" action waits for.

#include "app_fixture.h"
#include "task_runner.h"
#include "transload_fixture.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "services/transload/container_change_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transload/transactions_view.h"
#include "utils/timings.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kTransactionPath = QString::fromLatin1(TransloadService::kTransactionPath);
const QString kDeletePath = QString::fromLatin1(ContainerChangeService::kDeleteTransactionPath);

// Row 0 has every field the cases read; row 1 has no equipment codes, seals or pallet numbers. The
// cases rely on that order: they tap row 0 to get a pallet dialog or to delete tx-1, and row 1 to
// get no pallet dialog.
const QByteArray kRows = R"({"success":true,"data":[
    {"transloadTransactionId":"tx-1","inboundEquipmentCode":"TTGX1","outboundEquipmentCode":"MSCU1",
     "transactionDate":"2024-03-05T14:07:00","sealNumber":["S1","S2"],"employees":["Ann","Bo"],"amount":"40",
     "palletNumbers":["P1","P2","P3"]},
    {"transloadTransactionId":"tx-2","transactionDate":"2024-03-06T09:30:00","sealNumber":[],"employees":["Ann"],
     "amount":"12","palletNumbers":[]}]})";

// What is left of kRows once tx-1 is deleted.
const QByteArray kOneRow = R"({"success":true,"data":[
    {"transloadTransactionId":"tx-2","transactionDate":"2024-03-06T09:30:00","sealNumber":[],"employees":["Ann"],
     "amount":"12","palletNumbers":[]}]})";

TransloadTransactionDatum transaction(const QByteArray &json)
{
    return TransloadTransactionDatum::fromJson(json::parse(json));
}

QWidget *openCardNamed(const QString &name)
{
    return openCard(name);
}

} // namespace

// Each case stubs the transaction list, opens the view on the workspace that init() enters, and
// waits for the rows before acting. The view loads through InboundTransloadController, whose
// search text and transaction list are shared state, so the checks look at both the view and the
// controller. Deleting goes from the dialog through the controller to the delete path and, on
// success, back to the list path.
class TestTransactionsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cells_data();
    void cells();

    void listStates_data();
    void listStates();
    void showingTheTabAgainReloads();

    void palletNumbers();
    void buttonsAnswerWhereTheyArePainted();

    void removeReplies_data();
    void removeReplies();
    void goBackSendsNothing();
    void removeWaitsForTheReload();

private:
    CardViewTransloadTransaction *openView();

    // Declared ahead of m_view so that the view is destroyed first.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<CardViewTransloadTransaction> m_view;
};

// The hold time is set to zero before a case starts so that no button keeps showing its result
// while the case waits. The setting isn't part of the fixture, so cleanup() has to write -1 back.
void TestTransactionsView::init()
{
    Timings::forTests().buttonResultHoldMs = 0;
    m_app = std::make_unique<AppFixture>();
    enterInboundWorkspace(m_app->backend());
}

// The view goes before the fixture whose back end it loads from, and open dialogs are closed in
// between, so none carries over into the next case.
void TestTransactionsView::cleanup()
{
    m_view.reset();
    AppFixture::closeOverlays();
    m_app.reset();
    Timings::forTests().buttonResultHoldMs = -1;
}

// Showing the view starts its first load, so the reply must be registered before this call. The
// returned pointer is owned by m_view and is good until cleanup() or another openView().
CardViewTransloadTransaction *TestTransactionsView::openView()
{
    m_view = std::make_unique<CardViewTransloadTransaction>();
    m_view->resize(1200, 600);
    m_view->show();
    return m_view.get();
}

// Gives the eight cells of a row. Times turn into a 12-hour clock, so 14:07 reads "02:07 PM".
// Missing codes, a missing amount and an empty seal list each show "-", while an empty employee
// list shows as an empty text.
void TestTransactionsView::cells_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::addRow("two seals joined without a blank")
        << QByteArray(R"({"inboundEquipmentCode":"TTGX1","outboundEquipmentCode":"MSCU1",
               "transactionDate":"2024-03-05T14:07:00","sealNumber":["S1","S2"],"employees":["Ann","Bo"],
               "amount":"40"})")
        << QStringList{"3", "TTGX1", "MSCU1", "05 Mar, 2024 - 02:07 PM", "S1,S2", "Ann,Bo", "40", ""};
    QTest::addRow("no seals, no codes, no amount")
        << QByteArray(R"({"transactionDate":"2024-03-06T09:30:00","sealNumber":[],"employees":[]})")
        << QStringList{"3", "-", "-", "06 Mar, 2024 - 09:30 AM", "-", "", "-", ""};
}

void TestTransactionsView::cells()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, cells);
    // The 3 is the row's number as handed in, and comes back unchanged as the first cell.
    QCOMPARE(transactionCells(transaction(row), 3), cells);
}

// "empty" stands only for a successful reply without rows. A failed load ends in the state "rows"
// with a row count of 0 and is told apart by its failure text.
void TestTransactionsView::listStates_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("failed");
    QTest::addRow("rows") << 200 << kRows << "rows" << 2 << false;
    QTest::addRow("empty") << 200 << QByteArray(R"({"success":true,"data":[]})") << "empty" << 0 << false;
    QTest::addRow("failed") << 400 << QByteArray(R"({"success":false})") << "rows" << 0 << true;
}

void TestTransactionsView::listStates()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, state);
    QFETCH(int, rows);
    QFETCH(bool, failed);
    CannedReply canned = CannedReply::json(status, reply);
    // The delay keeps the reply away long enough for the check of the "loading" state below to see
    // it.
    canned.delayMs = 50;
    m_app->backend().on("POST", kTransactionPath, canned);
    // Leaves a search text behind, so that the check for an empty field proves that opening the
    // view cleared it.
    InboundTransloadController::to().transactionSearchField = QStringLiteral("old");
    CardViewTransloadTransaction *view = openView();
    // Start: the search emptied, placeholders while the list loads.
    QCOMPARE(InboundTransloadController::to().transactionSearchField.value(), QString());
    // Compared without waiting: the placeholders must be there as soon as the view is shown, not
    // once the request has gone out.
    QCOMPARE(view->state(), QStringLiteral("loading"));
    QTRY_COMPARE(m_app->backend().count(kTransactionPath), 1);
    // The search was emptied before the request was built; otherwise "old" would stand here.
    QVERIFY(m_app->backend().lastRequestTo(kTransactionPath).body.contains(R"("value":"")"));
    QTRY_VERIFY(view->state() != QLatin1String("loading"));
    QCOMPARE(view->state(), state);
    QCOMPARE(view->model()->rowCount(), rows);
    // Waits in both directions: until a text appears for the failed row, and for none in the other
    // two.
    QTRY_COMPARE(!view->failureText().isEmpty(), failed);
    if (failed)
        QTRY_VERIFY(!errorPopupMessages().isEmpty());
}

// Calls restart() on a view that already has its rows. The search "TTG" must be gone at once, and
// the list request count must go from 1 to 2.
void TestTransactionsView::showingTheTabAgainReloads()
{
    m_app->backend().on("POST", kTransactionPath, CannedReply::json(200, kRows));
    CardViewTransloadTransaction *view = openView();
    QTRY_COMPARE(view->model()->rowCount(), 2);
    InboundTransloadController::to().transactionSearchField = QStringLiteral("TTG");
    view->restart();
    QCOMPARE(InboundTransloadController::to().transactionSearchField.value(), QString());
    QTRY_COMPARE(m_app->backend().count(kTransactionPath), 2);
}

void TestTransactionsView::palletNumbers()
{
    m_app->backend().on("POST", kTransactionPath, CannedReply::json(200, kRows));
    CardViewTransloadTransaction *view = openView();
    QTRY_COMPARE(view->model()->rowCount(), 2);
    // Without pallet numbers the grey button does nothing.
    view->tap(1, QStringLiteral("pallets"));
    // Checking at once is enough: the tap on row 0 below shows that the dialog is already open
    // when tap() returns.
    QCOMPARE(openDialogNames(), QStringList{});
    view->tap(0, QStringLiteral("pallets"));
    QWidget *card = openCardNamed(QStringLiteral("palletNumbersDialog"));
    QVERIFY(card);
    QStringList chips;
    for (const QLabel *label : card->findChildren<QLabel *>(QStringLiteral("palletNumberText")))
        chips << label->text();
    // The chips must follow the order of the transaction's palletNumbers.
    QCOMPARE(chips, (QStringList{"P1", "P2", "P3"}));
    QStringList values;
    for (const QLabel *label : card->findChildren<QLabel *>(QStringLiteral("infoCardValue")))
        values << label->text();
    // The info cards show the id, the employees and the date of row 0, in the same format as the
    // table's cells.
    QCOMPARE(values, (QStringList{"tx-1", "Ann,Bo", "05 Mar, 2024 - 02:07 PM"}));
    tap(card->findChild<QWidget *>(QStringLiteral("palletNumbersClose")));
    QTRY_COMPARE(openDialogNames(), QStringList{});
}

// The two buttons are found by rectangles computed from the cell, not as child widgets, so the
// clicks go to the grid's viewport at those places. That ties the painted positions to the ones
// that respond.
void TestTransactionsView::buttonsAnswerWhereTheyArePainted()
{
    m_app->backend().on("POST", kTransactionPath, CannedReply::json(200, kRows));
    CardViewTransloadTransaction *view = openView();
    // The cell has no usable rectangle until the rows are in the grid, so both waits come before
    // visualRect().
    QTRY_COMPARE(view->state(), QStringLiteral("rows"));
    QTRY_COMPARE(view->model()->rowCount(), 2);
    QTableView *grid = view->grid();
    const QRect cell = grid->visualRect(view->model()->index(0, CardViewTransloadTransaction::kActionColumn));
    QVERIFY(cell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CardViewTransloadTransaction::palletsRect(cell).center());
    QTRY_COMPARE(openDialogNames(), QStringList{"palletNumbersDialog"});
    // Closed by hand so that the next comparison lists only the dialog that the delete button
    // opens.
    AppFixture::closeOverlays();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CardViewTransloadTransaction::deleteRect(cell).center());
    QTRY_COMPARE(openDialogNames(), QStringList{"removeTransactionDialog"});
    AppFixture::closeOverlays();
    // Elsewhere in the row nothing opens.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(view->model()->index(0, 1)).center());
    QCOMPARE(openDialogNames(), QStringList{});
}

// `stays` tells whether the dialog remains open, `popups` and `bars` what is shown, and `reloads`
// how many list reads follow. Only a 200 with `success` true closes the dialog and reloads. Errors
// are joined by a comma and a blank without brackets: "Already billed, Locked".
void TestTransactionsView::removeReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QStringList>("bars");
    QTest::addColumn<int>("reloads");
    QTest::addRow("deleted: closes, says so, reloads")
        << 200 << QByteArray(R"({"success":true,"messages":[]})") << false << QStringList{}
        << QStringList{"Success: Successfully deleted"} << 1;
    QTest::addRow("refused with two errors")
        << 200 << QByteArray(R"({"success":false,"errors":["Already billed","Locked"]})") << true
        << QStringList{"Failed: \"Already billed, Locked\""} << QStringList{} << 0;
    // A 409 is told like a 200 with `success` false: the errors come from the body, whatever the
    // status.
    QTest::addRow("another status")
        << 409 << QByteArray(R"({"success":false,"errors":["Conflict"]})") << true
        << QStringList{"Failed: \"Conflict\""} << QStringList{} << 0;
    QTest::addRow("200 without success: no popup")
        << 200 << QByteArray(R"({"messages":[]})") << true << QStringList{} << QStringList{} << 0;
}

void TestTransactionsView::removeReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, stays);
    QFETCH(QStringList, popups);
    QFETCH(QStringList, bars);
    QFETCH(int, reloads);
    // Created before the delete so that it is already listening when the snackbar appears.
    SnackbarLog snackbars;
    m_app->backend().on("POST", kTransactionPath, CannedReply::json(200, kRows));
    m_app->backend().on("PUT", kDeletePath, CannedReply::json(status, reply));
    CardViewTransloadTransaction *view = openView();
    QTRY_COMPARE(view->model()->rowCount(), 2);
    // Forgets the view's first load, so the list reads counted below are only those that follow
    // the delete.
    m_app->backend().clearRequests();
    view->tap(0, QStringLiteral("delete"));
    QWidget *card = openCardNamed(QStringLiteral("removeTransactionDialog"));
    QVERIFY(card);
    auto *remove = card->findChild<AnimatedButton *>(QStringLiteral("removeTransactionButton"));
    QVERIFY(remove);
    // A successful delete closes the dialog and may destroy the button during the wait below. The
    // QPointer then turns null, where the raw pointer would dangle.
    QPointer<AnimatedButton> guard(remove);
    tap(remove);
    QTRY_COMPARE(m_app->backend().count(kDeletePath), 1);
    // The comparison is byte for byte, key order included. The transaction id is that of the
    // tapped row 0, and the other two ids come from the workspace.
    QCOMPARE(m_app->backend().lastRequestTo(kDeletePath).body,
             QByteArray(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadTransactionId":"tx-1"})"));
    // Holds for both endings: the button is gone after a success, or has left Loading after a
    // refusal.
    QTRY_VERIFY(!guard || guard->state() != AnimatedButton::State::Loading);
    // Waiting for a count of 0 succeeds at once and proves little, so this also checks that no
    // reload is under way.
    if (reloads == 0)
        QVERIFY(!InboundTransloadController::to().transloadTransactions.isBusy());
    QTRY_COMPARE(m_app->backend().count(kTransactionPath), reloads);
    QTRY_COMPARE(errorPopupMessages(), popups);
    QTRY_COMPARE(snackbars.shown, bars);
    // openCard() gives null once the dialog is closed, so this waits for the close after a success
    // and for the dialog to remain after a refusal.
    QTRY_COMPARE(openCardNamed(QStringLiteral("removeTransactionDialog")) != nullptr, stays);
}

// No answer is registered for the delete path, and none is needed: leaving by the back button must
// close the dialog with no delete request and both rows still in place.
void TestTransactionsView::goBackSendsNothing()
{
    m_app->backend().on("POST", kTransactionPath, CannedReply::json(200, kRows));
    CardViewTransloadTransaction *view = openView();
    QTRY_COMPARE(view->model()->rowCount(), 2);
    view->tap(1, QStringLiteral("delete"));
    QWidget *card = openCardNamed(QStringLiteral("removeTransactionDialog"));
    QVERIFY(card);
    tap(card->findChild<QWidget *>(QStringLiteral("removeTransactionBack")));
    QTRY_COMPARE(openDialogNames(), QStringList{});
    QCOMPARE(m_app->backend().count(kDeletePath), 0);
    QCOMPARE(view->model()->rowCount(), 2);
}

// Calls the controller directly, without the dialog, to look at the order of events: the delete,
// the start of the reload, its end, and then the result.
void TestTransactionsView::removeWaitsForTheReload()
{
    m_app->backend().on("POST", kTransactionPath, CannedReply::json(200, kRows));
    m_app->backend().on("PUT", kDeletePath, CannedReply::json(200, R"({"success":true})"));
    CardViewTransloadTransaction *view = openView();
    QTRY_COMPARE(view->model()->rowCount(), 2);
    // The reload answers late; the removal ends only once it has, with the
    // placeholders shown meanwhile.
    CannedReply late = CannedReply::json(200, kOneRow);
    // Registered only after the first load has finished, so the late reply with one row answers
    // the reload and not the opening of the view.
    late.delayMs = 200;
    m_app->backend().on("POST", kTransactionPath, late);
    QStringList states;
    // Connected after the first load too, so it records only the flips of the reload. Each flip
    // notes what the view shows at that moment.
    connect(&InboundTransloadController::to().transloadTransactions, &LoadState::busyChanged, this,
            [&states, view] { states << view->state(); });
    const bool removed =
        runTask(InboundTransloadController::to().removeTransloadTransaction(QStringLiteral("tx-1")));
    QVERIFY(removed);
    QTRY_VERIFY(!InboundTransloadController::to().transloadTransactions.isBusy()
                && InboundTransloadController::to().transloadTransactions.value().data.size() == 1);
    // Exactly two flips: busy with the placeholders, then idle with the rows. A removal that
    // marked the list busy during its own request, or loaded it twice, would add entries.
    QCOMPARE(states, (QStringList{"loading", "rows"}));
    // Two rows became one, so the grid has taken over the reloaded list and not only the
    // controller.
    QCOMPARE(view->model()->rowCount(), 1);
}

QTEST_MAIN(TestTransactionsView)
#include "tst_transactions_view.moc"
