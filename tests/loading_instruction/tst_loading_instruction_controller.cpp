// LoadingInstructionController and its service over a fake back end: what
// each fetch sends, what a failure shows and leaves, replies of superseded
// fetches, the selected booking against the list, and the booking refresh.
#include "app_fixture.h"
#include "task_runner.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "utils/launch.h"
#include "widgets/overlays/overlay_manager.h"

#include <QLabel>
#include <QTest>

// Qt Test keeps the values of a data table in QVariant, so the enum must be a declared metatype
// before addColumn and QFETCH can use it. The macro has to stand outside any namespace, hence the
// full name here, ahead of the using lines.
Q_DECLARE_METATYPE(yard::LoadingInstructionController::InsSelectionType)
using namespace yard;
using namespace yard::test;

namespace {

// Plain paths without a query. Tests use them both to register replies and to look up recorded
// requests, and compare the query separately.
const QString kInstructions = QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction");
const QString kBookings = QStringLiteral("/TransloadOrder/GetAllTransloadBooking");

using Type = LoadingInstructionController::InsSelectionType;

// Builds a successful reply with one row per id. Both %1 marks take the id, so "L1" gives
// loadingInstructionId L1 and transloadOrderId T-L1. Ids are pasted in without JSON escaping and
// so must not hold quotes or backslashes.
QByteArray instructionsReply(const QStringList &ids)
{
    QByteArray rows;
    for (const QString &id : ids) {
        // rows is empty just before the first row, so commas go between rows and an empty id list
        // still gives valid JSON.
        if (!rows.isEmpty())
            rows += ',';
        rows += QStringLiteral(R"({"loadingInstructionId":"%1","transloadOrderId":"T-%1"})").arg(id).toUtf8();
    }
    return R"({"success":true,"totalCount":)" + QByteArray::number(ids.size()) + R"(,"data":[)" + rows + "]}";
}

// Bookings as "id:number" pairs.
QByteArray bookingsReply(const QStringList &entries, const QString &customer = QStringLiteral("Acme"))
{
    QByteArray rows;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (!rows.isEmpty())
            rows += ',';
        // value() gives an empty string for a part that is not there, and split() keeps empty
        // parts. ":N1" therefore becomes a booking with id "" and number N1, which the refresh
        // test for an empty id relies on.
        rows += QStringLiteral(R"({"id":"%1","bookingNumber":"%2","customer":"%3"})")
                    .arg(parts.value(0), parts.value(1), customer)
                    .toUtf8();
    }
    // totalCount stays 9 and messages stays ["ok"] whatever the rows are, so a test can tell a
    // kept envelope from one recounted from the list.
    return R"({"success":true,"errors":null,"messages":["ok"],"totalCount":9,"data":[)" + rows + "]}";
}

QStringList bookingIds(const BookingModel &model)
{
    QStringList ids;
    for (const auto &b : model.data)
        ids << b.id.value_or(QStringLiteral("<none>"));
    return ids;
}

// Sets the id and number and leaves the rest at its defaults. The customer differs from the "Acme"
// of fetched bookings, so a selection made with this is not equal to the listed entry of the same
// id.
Bookings booking(const QString &id, const QString &number)
{
    Bookings b;
    b.id = id;
    b.bookingNumber = number;
    return b;
}

} // namespace

// Drives the controller through its public calls and looks at what comes out: requests recorded by
// the fake back end, the two list models, the selections, error popups and snackbars. Replies have
// to be registered before the call that asks for them. Tests that need the finished result use
// runTask; those that look at a fetch still under way use launch.
class TestLoadingInstructionController : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<SnackbarLog> m_snackbars;

    FakeBackend &backend() { return m_app->backend(); }
    // Looked up on each call and not kept in a member, because init() builds a new fixture for
    // each run.
    LoadingInstructionController &controller() { return LoadingInstructionController::to(); }


    // Fills the booking list with `entries` through a real fetch.
    void loadBookings(const QStringList &entries)
    {
        // The reply must be in the queue before the task starts. Callers read the booking model as
        // soon as this helper returns, so the task has to be finished by then, which is why it
        // goes through runTask.
        backend().queue("POST", kBookings, CannedReply::json(200, bookingsReply(entries)));
        runTask(controller().getBookings(QStringLiteral("T1")));
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and each data row, so rows of
    // one table do not share a fixture.
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_snackbars = std::make_unique<SnackbarLog>();
    }
    void cleanup()
    {
        // The reverse of init(): the snackbar log is released while the app it was created after
        // still exists.
        m_snackbars.reset();
        m_app.reset();
    }

    void instructionFetchSendsTheKeyOfTheSourceKind_data()
    {
        QTest::addColumn<Type>("type");
        QTest::addColumn<QByteArray>("body");
        // The id holds a blank and a slash to show that it reaches the JSON body as it is, without
        // the escaping a URL would need.
        QTest::newRow("inbound") << Type::inbound << QByteArray(R"({"inboundEquipmentId":"E 1/2"})");
        QTest::newRow("storage") << Type::storage << QByteArray(R"({"storageEquipmentId":"E 1/2"})");
    }
    void instructionFetchSendsTheKeyOfTheSourceKind()
    {
        QFETCH(Type, type);
        QFETCH(QByteArray, body);
        backend().on("POST", kInstructions, CannedReply::json(200, instructionsReply({"L1", "L2"})));
        // Must be set before the fetch, since the body key depends on it: inbound gives
        // inboundEquipmentId, storage gives storageEquipmentId.
        controller().selectionType = type;
        runTask(controller().getLoadingInstructions(QStringLiteral("E 1/2")));
        const auto request = backend().lastRequestTo(kInstructions);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.body, body);
        // Paging travels in the URL query while the equipment id travels in the body.
        QCOMPARE(request.query.toString(), QStringLiteral("perPage=100"));
        QCOMPARE(controller().loadingInstructionModel.value().data.size(), std::size_t(2));
        QVERIFY(!controller().loadingInstructionModel.isBusy());
    }

    void orderFetchAsksForAdditionalServicesAndKeepsBookings()
    {
        // Gives the booking list something to lose. A fetch by order must leave b1 alone, whereas
        // a fetch by equipment empties the bookings too.
        loadBookings({"b1:N1"});
        backend().on("POST", kInstructions, CannedReply::json(200, instructionsReply({"L9"})));
        runTask(controller().getLoadingInstructionByTransloadOrderId(QStringLiteral("T7")));
        // A comparison of bytes, so the order of the keys matters as well as their values.
        QCOMPARE(backend().lastRequestTo(kInstructions).body,
                 QByteArray(R"({"transloadOrderId":"T7","additionalServiceRequired":true})"));
        QCOMPARE(controller().loadingInstructionModel.value().data.front().loadingInstructionId, QStringLiteral("L9"));
        QCOMPARE(bookingIds(controller().bookingModel.value()), QStringList({"b1"}));
    }

    void bookingFetchSendsOrderSortedByPriority()
    {
        loadBookings({"b1:N1", "b2:N2"});
        const auto request = backend().lastRequestTo(kBookings);
        QCOMPARE(request.body, QByteArray(R"({"transloadOrderId":"T1"})"));
        QCOMPARE(request.query.toString(), QStringLiteral("perPage=100&sortColumn=Priority"));
        QCOMPARE(bookingIds(controller().bookingModel.value()), QStringList({"b1", "b2"}));
        // Two bookings came back but the count is 9: it is taken from the reply and not worked out
        // from the list.
        QCOMPARE(controller().bookingModel.value().totalCount->toInt(), 9);
        QVERIFY(!controller().bookingModel.isBusy());
    }

    void instructionFetchEmptiesBothListsAtOnce()
    {
        loadBookings({"b1:N1"});
        // With no reply ever coming, the checks below can only see what the fetch did before its
        // first wait.
        backend().on("POST", kInstructions, CannedReply::neverAnswer());
        // launch() starts the fetch and returns; runTask would wait for an end that does not come.
        launch(controller().getLoadingInstructions(QStringLiteral("E1")), QStringLiteral("test"));
        // Synchronously, before any reply.
        QVERIFY(controller().bookingModel.value().data.empty());
        QVERIFY(controller().loadingInstructionModel.value().data.empty());
        QVERIFY(controller().loadingInstructionModel.isBusy());
    }

    void failedFetchesShowOnePopupAndLeaveEmptyLists_data()
    {
        QTest::addColumn<bool>("bookings");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("popup");
        // The status popup for instructions contains the query, while the one for unreadable
        // replies has just the path. The booking popups are expected without a query in both
        // cases.
        const QString instructionsStatus =
            QStringLiteral("Failed to load data /LoadingInstruction/GetAllLoadingInstruction?perPage=100");
        const QString instructionsUnread = QStringLiteral("Failed to read data /LoadingInstruction/GetAllLoadingInstruction");
        QTest::newRow("instructions 404") << false << CannedReply::json(404, "{}") << instructionsStatus;
        // An error status without a body gives the same popup as the 404 with one, so the status
        // alone decides the text.
        QTest::newRow("instructions 400 without body") << false << CannedReply::empty(400) << instructionsStatus;
        QTest::newRow("instructions not JSON") << false << CannedReply::text(200, "<html>") << instructionsUnread;
        // Valid JSON, but the reader needs an object at the top, so this ends in the same popup as
        // the HTML reply.
        QTest::newRow("instructions not an object") << false << CannedReply::json(200, "[]") << instructionsUnread;
        // One field of the wrong type in one row is enough to reject the whole reply;
        // isIntoStorage has to be a bool.
        QTest::newRow("instructions wrong type")
            << false << CannedReply::json(200, R"({"data":[{"isIntoStorage":"no"}]})") << instructionsUnread;
        QTest::newRow("bookings 404") << true << CannedReply::json(404, "{}")
                                      << QStringLiteral("Failed to load data /TransloadOrder/GetAllTransloadBooking");
        QTest::newRow("bookings wrong type") << true << CannedReply::json(200, R"({"data":[{"priority":"High"}]})")
                                             << QStringLiteral("Failed to read data /TransloadOrder/GetAllTransloadBooking");
    }
    void failedFetchesShowOnePopupAndLeaveEmptyLists()
    {
        QFETCH(bool, bookings);
        QFETCH(CannedReply, reply);
        QFETCH(QString, popup);
        backend().on("POST", kInstructions, CannedReply::json(200, instructionsReply({"L1"})));
        // Instructions have to be loaded before bookings. The instruction fetch empties the
        // booking list, so the other order would start the test without b1.
        runTask(controller().getLoadingInstructions(QStringLiteral("E1")));
        loadBookings({"b1:N1"});
        controller().selectedBooking = booking("b1", "N1");
        // Clears overlays left by the preparation, so that the popups counted at the end belong to
        // the failing fetch.
        AppFixture::closeOverlays();

        if (bookings) {
            backend().queue("POST", kBookings, reply);
            runTask(controller().getBookings(QStringLiteral("T2")));
            QVERIFY(controller().bookingModel.value().data.empty());
            QVERIFY(!controller().bookingModel.isBusy());
            // The booking chosen from the old list does not outlive it.
            QVERIFY(!controller().selectedBooking.value().isSelected());
            // A failed booking load leaves the instructions as they were. The other direction
            // differs: a new instruction fetch clears both lists, as the else branch checks.
            QCOMPARE(controller().loadingInstructionModel.value().data.size(), std::size_t(1));
        } else {
            // Takes the place of the L1 reply registered above, which would otherwise answer this
            // fetch too.
            backend().on("POST", kInstructions, reply);
            runTask(controller().getLoadingInstructions(QStringLiteral("E2")));
            QVERIFY(controller().loadingInstructionModel.value().data.empty());
            QVERIFY(controller().bookingModel.value().data.empty());
            QVERIFY(!controller().loadingInstructionModel.isBusy());
        }
        // Compared with a list of one text, so a second popup for the same failure would also
        // break the test.
        QCOMPARE(errorPopupMessages(), QStringList({popup}));
    }

    void lateReplyOfAnotherOrderIsDropped()
    {
        // The first order's bookings answer after the second's.
        backend().on("POST", kBookings, [](const RecordedRequest &request) {
            // The reply is chosen by the order id in the body, not by arrival, so the delay is
            // sure to hit the first order. T-slow answers after 150 ms, T-fast without a set
            // delay.
            if (request.body.contains("T-slow")) {
                CannedReply late = CannedReply::json(200, bookingsReply({"slow:S1"}));
                late.delayMs = 150;
                return late;
            }
            return CannedReply::json(200, bookingsReply({"fast:F1"}));
        });
        // Both fetches are started without waiting. The second call supersedes the first while
        // that one's reply is still under way.
        launch(controller().getBookings(QStringLiteral("T-slow")), QStringLiteral("test"));
        launch(controller().getBookings(QStringLiteral("T-fast")), QStringLiteral("test"));
        QTRY_VERIFY(!controller().bookingModel.isBusy());
        QCOMPARE(bookingIds(controller().bookingModel.value()), QStringList({"fast"}));
        // The list is checked twice: once when the fast reply has ended the busy state, and again
        // after the slow reply has gone out as well. Without this wait the test could finish
        // before the late reply had a chance to overwrite anything.
        QTRY_COMPARE(backend().pendingCount(), 0);
        // One more turn of the event loop lets work posted by the delivered reply run before the
        // list is read again.
        QTest::qWait(0);
        QCOMPARE(bookingIds(controller().bookingModel.value()), QStringList({"fast"}));
    }

    void supersededLoadLeavesTheBusyFlagToTheCurrentOne()
    {
        // Replies leave the queue in the order of the requests, so T1 is answered and T2 stays
        // open.
        backend().queue("POST", kBookings, CannedReply::json(200, bookingsReply({"first:F"})));
        backend().queue("POST", kBookings, CannedReply::neverAnswer());
        launch(controller().getBookings(QStringLiteral("T1")), QStringLiteral("test"));
        launch(controller().getBookings(QStringLiteral("T2")), QStringLiteral("test"));
        // Both requests must be out before pending replies are counted. One pending after that
        // means T1 has its answer and T2 is still waiting, which is the state to test.
        QTRY_COMPARE(backend().count(kBookings), 2);
        QTRY_COMPARE(backend().pendingCount(), 1);
        QTest::qWait(0);
        // The end of the superseded T1 load must not clear the flag, because T2 is still loading,
        // nor may its booking "first" show up in the list.
        QVERIFY(controller().bookingModel.isBusy());
        QVERIFY(controller().bookingModel.value().data.empty());
    }

    void selectedBookingSurvivesOnlyWhileListed_data()
    {
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<bool>("kept");
        // b1 moves from first to second place here, so the selection has to be matched by booking
        // and not by position.
        QTest::newRow("same id in the new list") << QStringList({"x:N9", "b1:N1"}) << true;
        QTest::newRow("not in the new list") << QStringList({"x:N9"}) << false;
        QTest::newRow("empty list") << QStringList() << false;
    }
    void selectedBookingSurvivesOnlyWhileListed()
    {
        QFETCH(QStringList, next);
        QFETCH(bool, kept);
        loadBookings({"b1:N1"});
        // Set after the first load and before the second, so that the second load alone decides
        // whether it stays. Both loads ask for order T1; just the listed ids differ.
        controller().selectedBooking = booking("b1", "N1");
        loadBookings(next);
        QCOMPARE(controller().selectedBooking.value().isSelected(), kept);
    }

    void refreshWarnsOrDoesNothing_data()
    {
        QTest::addColumn<QString>("selectedNumber");
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("warning"); // empty: nothing shown
        QTest::addColumn<bool>("asked");
        // The selection still has the id b1 but no number. That counts as no booking to refresh,
        // and the call ends without a request or a warning.
        QTest::newRow("no booking") << QString() << "T1" << QByteArray() << QString() << false;
        QTest::newRow("no order") << "N1" << QString() << QByteArray()
                                  << "Warning: No transload order ID available to refresh booking." << false;
        // This reply is a full envelope with an empty data list, not an empty byte array, so it is
        // queued and the back end is asked.
        QTest::newRow("nothing found") << "N1" << "T1" << bookingsReply({})
                                       << "Warning: No bookings found while refreshing. Contact Admin." << true;
        QTest::newRow("another number") << "N1" << "T1" << bookingsReply({"b9:N9"})
                                        << "Warning: Specified booking not found after refresh." << true;
        // The number matches but the id is empty, and a booking without an id is treated as not
        // found.
        QTest::newRow("empty id") << "N1" << "T1" << bookingsReply({":N1"})
                                  << "Warning: Specified booking not found after refresh." << true;
    }
    void refreshWarnsOrDoesNothing()
    {
        QFETCH(QString, selectedNumber);
        QFETCH(QString, orderId);
        QFETCH(QByteArray, reply);
        QFETCH(QString, warning);
        QFETCH(bool, asked);
        loadBookings({"b1:N1"});
        // Forgets the request made by loadBookings, so the count below is that of the refresh
        // alone.
        backend().clearRequests();
        Bookings selected = booking("b1", selectedNumber);
        controller().selectedBooking = selected;
        LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
        instruction.loadingInstructionId = QStringLiteral("L1");
        if (!orderId.isEmpty())
            instruction.transloadOrderId = orderId;
        controller().selectedLoadingInstruction = instruction;
        // An empty reply marks the rows that must stop before any request; nothing is queued for
        // them.
        if (!reply.isEmpty())
            backend().queue("POST", kBookings, CannedReply::json(200, reply));
        // A copy of the whole model, so the comparison at the end covers the envelope as well as
        // the bookings.
        const BookingModel before = controller().bookingModel.value();

        runTask(controller().refreshSelectedBooking());
        QCOMPARE(backend().count(kBookings), asked ? 1 : 0);
        if (warning.isEmpty()) {
            // An absence cannot be waited for, so the event loop gets one turn in which an
            // unwanted snackbar could appear.
            QTest::qWait(0);
            QVERIFY(m_snackbars->shown.isEmpty());
        } else {
            QTRY_COMPARE(m_snackbars->shown, QStringList({warning}));
        }
        QVERIFY(errorPopupMessages().isEmpty());
        // Also holds for the rows where the back end did answer: without a usable match, neither
        // the selection nor the list may change.
        QVERIFY(controller().selectedBooking.value() == selected);
        QVERIFY(controller().bookingModel.value() == before);
    }

    void refreshReplacesSelectionAndFirstListEntry()
    {
        // Two entries share the number N1, and neither is first in the list. The refresh must
        // replace index 1 and leave both b0 and the second N1 entry alone.
        loadBookings({"b0:N0", "b1:N1", "b1-copy:N1"});
        controller().selectedBooking = booking("b1", "N1");
        LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
        instruction.loadingInstructionId = QStringLiteral("L1");
        instruction.transloadOrderId = QStringLiteral("T1");
        controller().selectedLoadingInstruction = instruction;
        backend().queue("POST", kBookings, CannedReply::json(200, bookingsReply({"b1:N1"}, QStringLiteral("Fresh"))));
        int listChanges = 0;
        int selectionChanges = 0;
        // Context object of the connection. It is declared after the counters and so destroyed
        // before them, which ends the connection while they still exist.
        QObject listWatch;
        QObject::connect(&controller().bookingModel, &LoadState::changed, &listWatch, [&] { ++listChanges; });
        // The returned handle has to be kept: the notification lasts as long as the handle does,
        // and without it selectionChanges would stay 0.
        auto selectionWatch = controller().selectedBooking.addNotifier([&] { ++selectionChanges; });

        runTask(controller().refreshSelectedBooking());
        // Unlike a list load, which sends the order id alone, a refresh also narrows the request
        // by booking number.
        QCOMPARE(backend().lastRequestTo(kBookings).body, QByteArray(R"({"transloadOrderId":"T1","bookingNumber":"N1"})"));
        QCOMPARE(controller().selectedBooking.value().customer, QStringLiteral("Fresh"));
        const auto &list = controller().bookingModel.value();
        QCOMPARE(bookingIds(list), QStringList({"b0", "b1", "b1-copy"}));
        QCOMPARE(list.data.at(1).customer, QStringLiteral("Fresh"));
        QCOMPARE(list.data.at(2).customer, QStringLiteral("Acme"));
        QCOMPARE(list.messages, std::vector<QString>{QStringLiteral("ok")});
        QCOMPARE(list.totalCount->toInt(), 9);
        // One change means the entry was swapped in place. A refresh that first emptied the list,
        // as a load does, would be seen as more than one.
        QCOMPARE(listChanges, 1);
        QCOMPARE(selectionChanges, 1);
    }

    void refreshOfABookingTheListLacksKeepsTheList()
    {
        loadBookings({"b0:N0"});
        controller().selectedBooking = booking("b1", "N1");
        LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
        // The order id is enough for a refresh; the instruction has no loadingInstructionId here.
        instruction.transloadOrderId = QStringLiteral("T1");
        controller().selectedLoadingInstruction = instruction;
        backend().queue("POST", kBookings, CannedReply::json(200, bookingsReply({"b1:N1"}, QStringLiteral("Fresh"))));
        runTask(controller().refreshSelectedBooking());
        QCOMPARE(controller().selectedBooking.value().customer, QStringLiteral("Fresh"));
        // The refreshed b1 becomes the selection but is not added to a list that did not hold it.
        QCOMPARE(bookingIds(controller().bookingModel.value()), QStringList({"b0"}));
    }

    void failedRefreshShowsItsPopupAfterTheService()
    {
        loadBookings({"b1:N1"});
        const Bookings selected = booking("b1", "N1");
        controller().selectedBooking = selected;
        LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
        instruction.transloadOrderId = QStringLiteral("T1");
        controller().selectedLoadingInstruction = instruction;
        backend().queue("POST", kBookings, CannedReply::json(404, "{}"));
        runTask(controller().refreshSelectedBooking());
        // Two popups are expected and their order counts: first the one naming the failed path,
        // then the general one about the refresh. Cases where the reply was read but held no match
        // use a snackbar warning instead.
        QCOMPARE(errorPopupMessages(), QStringList({"Failed to load data /TransloadOrder/GetAllTransloadBooking",
                                             "Failed to refresh booking. Please try again."}));
        QVERIFY(controller().selectedBooking.value() == selected);
    }

    void refreshAnsweredAfterTheOperatorMovedOnChangesNothing()
    {
        loadBookings({"b1:N1", "b2:N2"});
        controller().selectedBooking = booking("b1", "N1");
        LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
        instruction.transloadOrderId = QStringLiteral("T1");
        controller().selectedLoadingInstruction = instruction;
        // The 50 ms delay leaves time to change the selection while the refresh waits for its
        // reply.
        CannedReply late = CannedReply::json(200, bookingsReply({"b1:N1"}, QStringLiteral("Fresh")));
        late.delayMs = 50;
        backend().queue("POST", kBookings, late);
        launch(controller().refreshSelectedBooking(), QStringLiteral("test"));
        // From here on the answer for b1 is outdated. The refresh has to look at the selection
        // again when the reply arrives, or it would put b1 back over b2.
        controller().selectedBooking = booking("b2", "N2");
        QTRY_COMPARE(backend().pendingCount(), 0);
        QTest::qWait(0);
        QCOMPARE(controller().selectedBooking.value().id, QStringLiteral("b2"));
        // b1 is still in the list and the reply held a "Fresh" copy of it, yet the list entry
        // stays as it was too.
        QCOMPARE(controller().bookingModel.value().data.front().customer, QStringLiteral("Acme"));
        QVERIFY(m_snackbars->shown.isEmpty());
    }

    void signOutForgetsEverythingAndDropsRunningLoads()
    {
        loadBookings({"b1:N1"});
        controller().selectionType = Type::inbound;
        controller().selectedBooking = booking("b1", "N1");
        // Values are given by position, so C1 and the P1 below depend on the order of the fields
        // in their types. Both ids make the records count as selected, which the sign-out must
        // undo.
        controller().selectedCargo = CargoAssigned{{}, {}, QStringLiteral("C1"), {}, {}, {}, {}, {}, {}, {}};
        controller().selectedPalletInstruction = Instruction{QStringLiteral("P1"), {}, {}};
        backend().on("POST", kInstructions, [](const RecordedRequest &) {
            CannedReply late = CannedReply::json(200, instructionsReply({"L1"}));
            late.delayMs = 50;
            return late;
        });
        launch(controller().getLoadingInstructions(QStringLiteral("E1")), QStringLiteral("test"));
        // Signing out before the request has gone out would test a load that had not yet reached
        // the back end.
        QTRY_COMPARE(backend().count(kInstructions), 1);
        controller().resetForSignOut();
        // The busy flag falls with the sign-out itself, while the reply is still 50 ms away at
        // most.
        QVERIFY(!controller().loadingInstructionModel.isBusy());
        QTRY_COMPARE(backend().pendingCount(), 0);
        QTest::qWait(0);
        // The reply with L1 has been delivered by now and must not fill the list of a signed-out
        // session.
        QVERIFY(controller().loadingInstructionModel.value().data.empty());
        QVERIFY(controller().bookingModel.value().data.empty());
        QVERIFY(!controller().selectedBooking.value().isSelected());
        QVERIFY(!controller().selectedCargo.value().isSelected());
        QVERIFY(!controller().selectedPalletInstruction.value().isSelected());
        // The type was set to inbound above, so this shows a real return to the default.
        QVERIFY(controller().selectionType.value() == Type::storage);
    }

    void selectionTypeText()
    {
        // The text includes the type name in front of the value, not the bare value.
        QCOMPARE(LoadingInstructionController::selectionTypeText(Type::inbound), QStringLiteral("InsSelectionType.inbound"));
        QCOMPARE(LoadingInstructionController::selectionTypeText(Type::storage), QStringLiteral("InsSelectionType.storage"));
    }
};

// This main creates an application object that can show widgets, which the popups need. The class
// with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestLoadingInstructionController)
#include "tst_loading_instruction_controller.moc"
