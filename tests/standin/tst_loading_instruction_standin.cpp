// The stand-in's loading instructions and bookings, read by the application's
// own controller and service after a real sign-in: the instructions of the
// inbound units and storage cargo the task lists show, the bookings of their
// transload orders, and a refresh that sees a change made on the server.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/api.h"
#include "config/settings.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "model/packed_page.h"
#include "services/equipment_check/equipment_check_service.h"
#include "loading_instruction_data.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

using namespace yard;
using namespace yard::test;

namespace {

// A row without an id adds an empty string and is not skipped, so the list keeps the length and
// order of the model and a missing id shows up in the comparison.
QStringList instructionIds(const LoadingInstructionModel &model)
{
    QStringList out;
    for (const auto &row : model.data)
        out << row.loadingInstructionId.value_or(QString());
    return out;
}

QStringList bookingIds(const BookingModel &model)
{
    QStringList out;
    for (const auto &row : model.data)
        out << row.id.value_or(QString());
    return out;
}

// The server's side of the comparison: reads the raw JSON rows in their stored order, with the key
// named by the caller because instructions and bookings keep their id under different keys.
QStringList idsOf(const QList<boost::json::object> &rows, const char *key)
{
    QStringList out;
    for (const auto &row : rows)
        out << textOf(row, key);
    return out;
}

} // namespace

// Most tests read the expected values from the server's stores and not from constants, then
// compare them with what the controller loaded over the network. The seeded data can therefore
// change as long as it keeps the shapes the tests ask for.
class TestLoadingInstructionStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void instructionsOfATask_data();
    void instructionsOfATask();
    void instructionsOfAnOrderNeedingAService();
    void bookingsOfAnOrderComeByPriority();
    void selectedBookingKeptOnlyWhileListed();
    void refreshSeesAChangeMadeOnTheServer();
    void recordedInspectionIsNoLongerPending_data();
    void recordedInspectionIsNoLongerPending();
    void refusals_data();
    void refusals();

private:
    QUrl url(const QString &path) const;
    // Dereferenced without a check because init() has already verified the pointer. The reference
    // is not const, although the method is: it leads to the live data the server answers from.
    standin::LoadingInstructionStore &store() const { return *standin::loadingInstructionStore(*m_server); }
    standin::TaskListStore &tasks() const { return *standin::taskListStore(*m_server); }
    // The bookings of an order as the server keeps them, in reply order.
    QList<boost::json::object *> bookingsOf(const QString &order) const;
    // The first inbound unit of the task list with a transload booking, and
    // the order of that booking.
    const boost::json::object &unitWithBooking() const;
    QString orderOf(const boost::json::object &unit) const;

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    // Needed for the requests that refusals() posts itself, past the controller.
    QByteArray m_token;
};

// Replaces the path of the base address and leaves its host and port.
QUrl TestLoadingInstructionStandin::url(const QString &path) const
{
    QUrl u = m_server->baseUrl();
    u.setPath(path);
    return u;
}

// Callers go on to read the first booking of the result, so the seeded list has to hold an inbound
// unit that has one. What comes back is a reference into the server's store, not a copy.
const boost::json::object &TestLoadingInstructionStandin::unitWithBooking() const
{
    for (const auto &task : tasks().inbound) {
        const auto *bookings = task.record.if_contains("transloadBookings");
        if (bookings && bookings->is_array() && !bookings->get_array().empty())
            return task.record;
    }
    return tasks().inbound.front().record;
}

// The unit must have at least one booking; pass it the result of unitWithBooking().
QString TestLoadingInstructionStandin::orderOf(const boost::json::object &unit) const
{
    return textOf(unit.at("transloadBookings").as_array().front().as_object(), "transloadOrderId");
}

// Hands out pointers into the store, so a change made through them is seen by the server's next
// reply. They hold only while no booking is added to or removed from the store.
QList<boost::json::object *> TestLoadingInstructionStandin::bookingsOf(const QString &order) const
{
    QList<boost::json::object *> rows;
    for (auto &booking : standin::transloadStore(*m_server)->bookings)
        if (booking.transloadOrderId == order)
            rows << &booking.record;
    return rows;
}

void TestLoadingInstructionStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("instructions-pw"));
    QVERIFY(m_server);
    // The helpers above dereference these three stores unchecked, so a missing one has to stop the
    // test here.
    QVERIFY(standin::loadingInstructionStore(*m_server) && standin::taskListStore(*m_server)
            && standin::transloadStore(*m_server));
    useStandin(*m_server);
    m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("instructions-pw"));
    QVERIFY(!m_token.isEmpty());
    // Registered after the sign-in because the controller starts loading as it registers, and
    // those requests need the server address and the session.
    if (!Registry::instance().has<TaskListController>())
        Registry::instance().put(std::make_unique<TaskListController>(), true);
    // The task lists load their five lists when they register; let them end.
    TaskListController &taskList = TaskListController::to();
    // Without the wait, instructionsOfATask() could read the inbound list before it has arrived
    // and find no unit.
    QTRY_VERIFY(!taskList.anyBusy());
}

// The application is taken down before the server it talks to, and the address is removed from the
// environment last.
void TestLoadingInstructionStandin::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

void TestLoadingInstructionStandin::instructionsOfATask_data()
{
    QTest::addColumn<bool>("inbound");
    QTest::addRow("inbound unit") << true;
    QTest::addRow("storage cargo") << false;
}

// Builds the expected ids from the server's store and compares them with what the controller
// loaded, once for an inbound unit and once for storage cargo.
void TestLoadingInstructionStandin::instructionsOfATask()
{
    QFETCH(bool, inbound);
    LoadingInstructionController &c = LoadingInstructionController::to();
    QString id;
    QStringList orders;
    if (inbound) {
        // A unit as the task list read it: its bookings name the orders.
        const auto *model = &TaskListController::to().inbound.model();
        QVERIFY(model);
        // The model keeps its rows packed, so they are turned into typed records before their
        // bookings can be searched.
        const std::vector<InboundDatum> units = records::recordsOf<InboundDatum>(model->data, QStringLiteral("inbound task"));
        const auto unit = std::find_if(units.begin(), units.end(),
                                       [](const InboundDatum &d) { return !d.transloadBookings.empty(); });
        QVERIFY(unit != units.end());
        id = unit->id.value();
        orders = store().ordersOfInbound.value(id);
        // The orders named by the unit's bookings have to be among those the server links to the
        // unit. The server may list more.
        for (const auto &booking : unit->transloadBookings)
            QVERIFY(orders.contains(booking.transloadOrderId.value_or(QString())));
        // The id does not say whether it means a unit or storage cargo, so the kind is set before
        // the load.
        c.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    } else {
        QVERIFY(!tasks().storage.isEmpty());
        // Storage cargo is identified by cargoInventoryId, where an inbound unit uses id.
        id = textOf(tasks().storage.front().record, "cargoInventoryId");
        orders = store().ordersOfStorage.value(id);
        c.selectionType = LoadingInstructionController::InsSelectionType::storage;
    }
    // With no orders the expected list would be empty, and an empty answer would pass for a right
    // one.
    QVERIFY(!orders.isEmpty());
    QStringList expected;
    // The instructions are joined order by order: with orders A and B of three instructions each,
    // six ids are expected, those of A first.
    for (const QString &order : orders)
        expected << idsOf(store().instructionsByOrder.value(order), "loadingInstructionId");

    runTask(c.getLoadingInstructions(id));
    QVERIFY(!c.loadingInstructionModel.isBusy());
    // A copy, so the rows and the iterator into them stay valid when the load at the end of the
    // test replaces the controller's model.
    const LoadingInstructionModel model = c.loadingInstructionModel.value();
    QCOMPARE(instructionIds(model), expected);
    // The count sent with the reply has to equal the number of rows, so the rows are the full
    // result and not one page of it.
    QCOMPARE(model.totalCount->toString(), QString::number(expected.size()));
    for (const auto &row : model.data) {
        QVERIFY(orders.contains(row.transloadOrderId.value_or(QString())));
        QVERIFY(!row.cargoAssignedList.empty());
        QVERIFY(row.palletInfo && !row.palletInfo->instructions.empty());
    }
    // One of an order's three goes into storage and names its storage.
    const auto storage = std::find_if(model.data.begin(), model.data.end(),
                                      [](const auto &row) { return row.isIntoStorage.value_or(false); });
    QVERIFY(storage != model.data.end());
    // An instruction into storage without a storage number would be useless to the operator, so
    // the number must not be empty.
    QVERIFY(!storage->loadingInstructionStorageNumber.value_or(QString()).isEmpty());
    QVERIFY(errorPopupMessages().isEmpty());

    // Another task's id that has no work answers an empty list, not a failure.
    runTask(c.getLoadingInstructions(QStringLiteral("no-such-task")));
    QVERIFY(c.loadingInstructionModel.value().data.empty());
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestLoadingInstructionStandin::instructionsOfAnOrderNeedingAService()
{
    const QString order = orderOf(unitWithBooking());
    QStringList expected;
    for (const auto &row : store().instructionsByOrder.value(order))
        if (row.at("additionalServiceRequired").as_bool())
            expected << textOf(row, "loadingInstructionId");
    QVERIFY(!expected.isEmpty());
    // Some instructions of the order need a service and some do not. If they all did, an answer
    // without the filter would pass as well.
    QVERIFY(expected.size() < store().instructionsByOrder.value(order).size());

    LoadingInstructionController &c = LoadingInstructionController::to();
    runTask(c.getLoadingInstructionByTransloadOrderId(order));
    QCOMPARE(instructionIds(c.loadingInstructionModel.value()), expected);
    // Rows that need a service also have to say which one, so the field must be present.
    for (const auto &row : c.loadingInstructionModel.value().data)
        QCOMPARE(row.additionalService.has_value(), true);
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestLoadingInstructionStandin::bookingsOfAnOrderComeByPriority()
{
    const boost::json::object &unit = unitWithBooking();
    const boost::json::object &nested = unit.at("transloadBookings").as_array().front().as_object();
    const QString order = textOf(nested, "transloadOrderId");

    LoadingInstructionController &c = LoadingInstructionController::to();
    runTask(c.getBookings(order));
    QVERIFY(!c.bookingModel.isBusy());
    const BookingModel model = c.bookingModel.value();
    // The orders' bookings as seeded with their instructions.
    QCOMPARE(bookingIds(model), idsOf(store().bookingsByOrder.value(order), "id"));
    // The bookings are kept in two stores, one with the instructions and one with the transload
    // orders. Both must have the same number for this order.
    QCOMPARE(int(model.data.size()), bookingsOf(order).size());
    // With fewer bookings the check of the order below would prove little.
    QVERIFY(model.data.size() >= 3);
    // The booking the task list shows for the unit comes first, as the
    // highest priority.
    QCOMPARE(model.data.front().id, std::optional<QString>(textOf(nested, "bookingId")));
    QCOMPARE(model.data.front().bookingNumber, std::optional<QString>(textOf(nested, "bookingNumber")));
    // Compares neighbours, where a lower number means a higher priority and equal ones are
    // allowed: 1, 2, 2 passes, while 2, 1 fails.
    for (std::size_t i = 1; i < model.data.size(); ++i)
        QVERIFY(model.data[i - 1].priority->toDouble() <= model.data[i].priority->toDouble());
    for (const auto &row : model.data) {
        QVERIFY(!row.containerSizes.empty());
        QVERIFY(row.documentCutOffDate && row.documentCutOffDate->isValid());
        // The optional is tested first, so the comparison does not read a missing date. Receiving
        // has to end later than the cut-off for the documents.
        QVERIFY(row.latestReceivingDate && *row.latestReceivingDate > *row.documentCutOffDate);
    }
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestLoadingInstructionStandin::selectedBookingKeptOnlyWhileListed()
{
    // Two different orders are needed; which two does not matter.
    const QStringList orders = store().bookingsByOrder.keys();
    QVERIFY(orders.size() >= 2);
    LoadingInstructionController &c = LoadingInstructionController::to();
    runTask(c.getBookings(orders.at(0)));
    // Takes the last booking, so that falling back to the first of several would be noticed after
    // the reload.
    c.selectedBooking = c.bookingModel.value().data.back();
    const QString chosen = c.selectedBooking.value().id.value();

    // The same order again: the choice stays.
    runTask(c.getBookings(orders.at(0)));
    QCOMPARE(c.selectedBooking.value().id, std::optional<QString>(chosen));
    // Another order's bookings do not hold it: the choice is gone.
    runTask(c.getBookings(orders.at(1)));
    // Makes sure the premise holds before the result is checked: if both orders held the booking,
    // keeping the choice would be right.
    QVERIFY(!bookingIds(c.bookingModel.value()).contains(chosen));
    QVERIFY(!c.selectedBooking.value().isSelected());
}

void TestLoadingInstructionStandin::refreshSeesAChangeMadeOnTheServer()
{
    const QString order = orderOf(unitWithBooking());
    LoadingInstructionController &c = LoadingInstructionController::to();
    // The instruction and the booking selected below belong to the same order, as they would when
    // an operator had opened one and picked the other.
    c.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(store().instructionsByOrder.value(order).front());
    runTask(c.getBookings(order));
    QVERIFY(c.bookingModel.value().data.size() >= 2);
    // The second booking is chosen, so a refresh that touched just the first one would fail.
    c.selectedBooking = c.bookingModel.value().data.at(1);
    // Kept apart because the refresh replaces selectedBooking; the number is what finds the same
    // booking again.
    const QString number = c.selectedBooking.value().bookingNumber.value();

    // A container of the booking was loaded meanwhile.
    const auto rows = bookingsOf(order);
    QVERIFY(rows.size() >= 2);
    boost::json::object &row = *rows.at(1);
    // The controller's list and the server's store are both read at index 1, so this confirms that
    // they mean the same booking.
    QCOMPARE(textOf(row, "bookingNumber"), number);
    standin::TransloadStore &transload = *standin::transloadStore(*m_server);
    const QString bookingId = textOf(row, "id");
    // Counted before the change: with 2 containers loaded now, 3 are expected after it.
    const int loaded = transload.countsOf(bookingId).loaded + 1;
    // Gives a reference to the stored list, so the edits below reach the server. A booking without
    // an entry gets an empty list, which leads to the append.
    QList<boost::json::object> &containers = transload.containers[bookingId];
    const auto notLoaded = std::find_if(containers.begin(), containers.end(), [](const boost::json::object &c) {
        return textOf(c, "equipmentStatus") != QLatin1String("LOADED");
    });
    // Both branches raise the loaded count by exactly one: a container is added as loaded if there
    // is none left to load, otherwise the first that is not loaded is switched over.
    if (notLoaded == containers.end())
        containers.append(boost::json::object{{"equipmentId", "c-loaded"}, {"equipmentNumber", "MSCU0000001"},
                                              {"equipmentSize", "40HC"}, {"equipmentStatus", "LOADED"}});
    else
        (*notLoaded)["equipmentStatus"] = "LOADED";
    // Confirms that the store works out its count from the containers before the application is
    // asked about it.
    QCOMPARE(transload.countsOf(bookingId).loaded, loaded);

    runTask(c.refreshSelectedBooking());
    QCOMPARE(c.selectedBooking.value().bookingNumber, std::optional<QString>(number));
    QCOMPARE(c.selectedBooking.value().loadedContainersAmount->toString(), QString::number(loaded));
    // The list shows the fresh copy too, in its place.
    const auto &listed = c.bookingModel.value().data;
    // Looked up by number in the controller's list, to show that the refresh replaced the listed
    // row and not just the selection.
    const auto at = std::find_if(listed.begin(), listed.end(),
                                 [&](const Bookings &b) { return b.bookingNumber == std::optional<QString>(number); });
    QVERIFY(at != listed.end());
    QCOMPARE(at->loadedContainersAmount->toString(), QString::number(loaded));
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestLoadingInstructionStandin::recordedInspectionIsNoLongerPending_data()
{
    QTest::addColumn<bool>("inbound");
    QTest::addRow("inbound unit") << true;
    QTest::addRow("storage cargo") << false;
}

// As the back end does once an inspection is recorded: the instructions of
// the unit (or storage cargo) it was recorded for no longer list it as
// pending, while a type recorded that was not pending changes nothing.
void TestLoadingInstructionStandin::recordedInspectionIsNoLongerPending()
{
    QFETCH(bool, inbound);
    auto &c = LoadingInstructionController::to();
    // Decides whether the ids collected below are taken as units or as storage cargo, so it is set
    // before the first load.
    c.selectionType = inbound ? LoadingInstructionController::InsSelectionType::inbound
                              : LoadingInstructionController::InsSelectionType::storage;
    // The first unit or cargo with an instruction that has something pending.
    QString id;
    QString pendingType;
    QString instructionId;
    // Called on the spot, so ids holds the finished list in the server's order, under the key that
    // fits the kind.
    const auto ids = [this, inbound] {
        QStringList out;
        if (inbound)
            for (const auto &task : tasks().inbound)
                out << textOf(task.record, "id");
        else
            for (const auto &task : tasks().storage)
                out << textOf(task.record, "cargoInventoryId");
        return out;
    }();
    for (const QString &candidate : ids) {
        // Leaving before the next load keeps the instructions of the unit just found in the
        // controller's model, where the search below the loop expects them.
        if (!pendingType.isEmpty())
            break;
        runTask(c.getLoadingInstructions(candidate));
        // The inner loop runs on to the end, but the test for an empty pendingType lets the first
        // match stand.
        for (const auto &row : c.loadingInstructionModel.value().data)
            if (!row.actionsRequired.empty() && pendingType.isEmpty()) {
                id = candidate;
                pendingType = row.actionsRequired.front();
                instructionId = row.loadingInstructionId.value_or(QString());
            }
    }
    QVERIFY(!pendingType.isEmpty());
    // The result is used without a check for the end, since the id was taken from this same model.
    c.selectedLoadingInstruction = *std::find_if(
        c.loadingInstructionModel.value().data.begin(), c.loadingInstructionModel.value().data.end(),
        [&](const LoadingInstructionDatum &d) { return d.loadingInstructionId == instructionId; });

    // Another type recorded for the unit changes nothing.
    const auto record = [&id](const QString &type) {
        // The two records made with this differ in inspectionType alone, so a different outcome
        // can come from nothing else.
        InspectionRecord r;
        r.kind = InspectionRecord::Kind::ThirdParty;
        r.equipmentId = id;
        r.inspectionType = type;
        r.inspectedBy = QStringLiteral("Dana Reyes");
        r.inspectionDate = QDateTime::fromString(QStringLiteral("2025-03-11T14:05:00.000Z"), Qt::ISODateWithMs);
        return r;
    };
    // This type has to differ from the pending one, or the comparison that follows would find the
    // list already emptied.
    QVERIFY(runTask(InspectionService::saveInspectionBase64(record(QStringLiteral("SEALED DOOR")))));
    runTask(c.refreshPendingActions(id));
    // Compared with a list of exactly one type, so the instruction found must have a single
    // pending action.
    QCOMPARE(c.selectedLoadingInstruction.value().actionsRequired, std::vector<QString>{pendingType});

    QVERIFY(runTask(InspectionService::saveInspectionBase64(record(pendingType))));
    runTask(c.refreshPendingActions(id));
    QVERIFY(c.selectedLoadingInstruction.value().actionsRequired.empty());
    // The refresh has to reach the listed instructions too: the recorded type is gone from those
    // of the whole unit, not just from the selected one.
    for (const auto &row : c.loadingInstructionModel.value().data)
        QVERIFY(std::find(row.actionsRequired.begin(), row.actionsRequired.end(), pendingType) == row.actionsRequired.end());
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestLoadingInstructionStandin::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("signedIn");
    // The expected HTTP status: 400 for a body that does not name what is asked for, 401 for a
    // request without a sign-in.
    QTest::addColumn<int>("status");
    const QString instructions = QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction");
    const QString bookings = QStringLiteral("/TransloadOrder/GetAllTransloadBooking");
    QTest::addRow("instructions naming nothing") << instructions << QByteArray(R"({"other":"x"})") << true << 400;
    QTest::addRow("instructions, body not an object") << instructions << QByteArray("[]") << true << 400;
    // The body is well formed here, so the missing sign-in is the sole reason for the 401. The
    // same goes for the last row.
    QTest::addRow("instructions, signed out") << instructions << QByteArray(R"({"inboundEquipmentId":"x"})") << false
                                              << 401;
    QTest::addRow("bookings without an order") << bookings << QByteArray(R"({"bookingNumber":"x"})") << true << 400;
    // An order that is named but empty is refused just like one that is left out, and not answered
    // with an empty list.
    QTest::addRow("bookings with an empty order") << bookings << QByteArray(R"({"transloadOrderId":""})") << true
                                                  << 400;
    QTest::addRow("bookings, signed out") << bookings << QByteArray(R"({"transloadOrderId":"x"})") << false << 401;
}

void TestLoadingInstructionStandin::refusals()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    // An empty token stands for a signed-out caller. The request goes straight to the server,
    // since the controller would not send bodies like these.
    const auto [answered, reply] = runTask(postJson(url(path), body, signedIn ? m_token : QByteArray()));
    QCOMPARE(answered, status);
    // Besides the error status, the reply still has a JSON body that says success is false.
    QCOMPARE(bodyObject(reply).at("success").as_bool(), false);
}

// As the class is defined in this .cpp, moc's output is included below it.
QTEST_MAIN(TestLoadingInstructionStandin)
#include "tst_loading_instruction_standin.moc"
