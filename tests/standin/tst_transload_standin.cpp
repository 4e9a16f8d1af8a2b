// The stand-in's transload lists, read by the application's own controller
// and service after a real sign-in: bookings, containers and transactions of
// the orders the task lists and loading instructions show.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/api.h"
#include "net/service_error.h"
#include "config/settings.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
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

// A row without a number becomes an empty string instead of being skipped, so the size of the list
// always equals the number of rows.
QStringList numbers(const OutboundEquipementModel &model)
{
    QStringList out;
    for (const auto &row : model.data)
        out << row.equipmentNumber.value_or(QString());
    return out;
}

} // namespace

// Qt Test runs init and cleanup around each test and each data row, so every case starts with its
// own application, server, sign-in and selected order.
class TestTransloadStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void workspaceOfAnOrder();
    void incompletePalletsMatchTheInstruction();
    void searches_data();
    void searches();
    void refusals_data();
    void refusals();
    void laterReadShowsAChange();

private:
    QUrl url(const QString &path) const;
    // Selects the first order's first instruction and booking, started from
    // the inbound unit the order's work belongs to.
    void selectFirstOrder();

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    // The bearer token from the sign-in, kept for requests the tests post themselves instead of
    // through a controller.
    QByteArray m_token;
    // The order, booking and unit are filled by selectFirstOrder and belong together: the unit's
    // first booking names the order, and the booking is the first one listed for that order.
    QString m_order;
    QString m_booking;
    QString m_unit;
};

// Replacing only the path keeps the scheme, host and port of the running server. The path needs
// its leading slash, because it follows a host.
QUrl TestTransloadStandin::url(const QString &path) const
{
    QUrl u = m_server->baseUrl();
    u.setPath(path);
    return u;
}

// The order matters: the server must run before the application is pointed at it and signs in, and
// the selection comes last, once the task lists have stopped loading.
void TestTransloadStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("transload-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("transload-pw"));
    QVERIFY(!m_token.isEmpty());
    if (!Registry::instance().has<TaskListController>())
        Registry::instance().put(std::make_unique<TaskListController>(), true);
    // The task lists load their five lists when they register; let them end.
    TaskListController &tasks = TaskListController::to();
    QTRY_VERIFY(!tasks.anyBusy());
    // A failed check in there returns only from that helper, but it still marks the test as
    // failed, and nothing in init runs after it.
    selectFirstOrder();
}

void TestTransloadStandin::cleanup()
{
    AppFixture::closeOverlays();
    // The application goes before the server it talks to, and the variable is unset so that the
    // address does not carry over into the next test.
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

// Reads the server's own stores directly, not through the lists the application loaded, and sets
// the selections the controllers work from. The first inbound unit must have at least one
// transload booking.
void TestTransloadStandin::selectFirstOrder()
{
    standin::TaskListStore *tasks = standin::taskListStore(*m_server);
    standin::LoadingInstructionStore *instructions = standin::loadingInstructionStore(*m_server);
    QVERIFY(tasks && instructions);
    const boost::json::object &unit = tasks->inbound.front().record;
    const boost::json::object &nested = unit.at("transloadBookings").as_array().front().as_object();
    m_order = textOf(nested, "transloadOrderId");
    m_unit = textOf(unit, "equipmentNumber");
    const auto orderInstructions = instructions->instructionsByOrder.value(m_order);
    const auto orderBookings = instructions->bookingsByOrder.value(m_order);
    // An unknown order yields empty lists here, so this check has to come before the two front()
    // calls below.
    QVERIFY(!orderInstructions.isEmpty() && !orderBookings.isEmpty());

    LoadingInstructionController &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(orderInstructions.front());
    li.selectedBooking = Bookings::fromJson(orderBookings.front());
    li.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    m_booking = li.selectedBooking.value().id.value_or(QString());
    TaskListController::to().selectedInboundDatum = InboundDatum::fromJson(unit);
}

void TestTransloadStandin::workspaceOfAnOrder()
{
    InboundTransloadController &c = InboundTransloadController::to();
    standin::LoadingInstructionStore *instructions = standin::loadingInstructionStore(*m_server);

    runTask(c.getTransloadBooking(m_order));
    const auto bookings = c.transloadBookings.value();
    // The expected count comes from the loading instruction store, so the transload bookings must
    // agree with what the loading instructions show for the same order.
    QCOMPARE(bookings.data.size(), std::size_t(instructions->bookingsByOrder.value(m_order).size()));
    QCOMPARE(bookings.data.front().id, std::optional<QString>(m_booking));
    QVERIFY(!bookings.data.front().containerSizes.empty());

    runTask(c.getOutBoundEquipment(true));
    const QStringList containers = numbers(c.outboundEquipment.value());
    // The four rows include the WAREHOUSE entry that ends this list. Without the true argument, as
    // in laterReadShowsAChange, the last row is a container.
    QCOMPARE(containers.size(), 4);
    QCOMPARE(containers.back(), QStringLiteral("WAREHOUSE"));
    QVERIFY(!c.isOutboundEquipmentEmpty.value());
    // The WAREHOUSE row is exempt because it need not carry the selected booking; every other row
    // must.
    for (const auto &row : c.outboundEquipment.value().data)
        QVERIFY(row.equipmentNumber == QStringLiteral("WAREHOUSE") || row.bookingId == m_booking);

    runTask(c.getAllTransloadTransaction());
    const auto transactions = c.transloadTransactions.value();
    QCOMPARE(transactions.data.size(), std::size_t(2));
    QCOMPARE(transactions.data.front().inboundEquipmentCode, std::optional<QString>(m_unit));
    // Relies on the container list read above: the first transaction must lead from the selected
    // unit into the first container of that list.
    QCOMPARE(transactions.data.front().outboundEquipmentCode, std::optional<QString>(containers.front()));

    // The unit the work started from is not offered as a second source.
    runTask(c.getAllInboundByLoadingInst());
    for (const auto &row : c.inboundEquipment.value().data)
        QVERIFY(row.equipmentNumber != m_unit);
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestTransloadStandin::incompletePalletsMatchTheInstruction()
{
    LoadingInstructionController &li = LoadingInstructionController::to();
    LoadingInstructionDatum instruction = li.selectedLoadingInstruction.value();
    // Fixed cargo values make the expected pallets independent of what the first instruction
    // happens to hold.
    instruction.commodity = QStringLiteral("Polyethylene");
    instruction.grade = QStringLiteral("HDPE 5502");
    // The edits above were made on a local copy, so the controller sees them only after this
    // assignment.
    li.selectedLoadingInstruction = instruction;

    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getAllIncompletePallet());
    QStringList sources;
    for (const auto &row : c.inboundEquipment.value().data)
        sources << row.equipmentNumber.value_or(QString());
    // Compares order as well as content, so the amount of 22 checked next belongs to TTGX 204137.
    QCOMPARE(sources, (QStringList{"TTGX 204137", "DOWX 204174", "DOWX 204322"}));
    QCOMPARE(c.inboundEquipment.value().data.front().assignedAmount, std::optional<qint64>(22));

    // Only the location changes while the instruction stays the same, so the three rows found
    // before must give way to an empty list.
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    runTask(c.getAllIncompletePallet());
    QVERIFY(c.inboundEquipment.value().data.empty());
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestTransloadStandin::searches_data()
{
    QTest::addColumn<QString>("list");
    QTest::addRow("containers") << "containers";
    QTest::addRow("bookings") << "bookings";
    QTest::addRow("transactions") << "transactions";
}

void TestTransloadStandin::searches()
{
    QFETCH(QString, list);
    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getOutBoundEquipment());
    // Takes the second container, so the booking needs at least two.
    const QString container = c.outboundEquipment.value().data.at(1).equipmentNumber.value();

    if (list == "containers") {
        // Searches by the tail of the number: TGHU1234565 would be looked up as 34565. A match
        // must therefore work inside the number, and those five characters must occur in one
        // container only.
        c.outboundEquipmentSearchField = container.right(5).toLower();
        runTask(c.getOutBoundEquipment());
        QCOMPARE(numbers(c.outboundEquipment.value()), QStringList{container});
        c.outboundEquipmentSearchField = QStringLiteral("NOSUCH");
        runTask(c.getOutBoundEquipment());
        QVERIFY(c.isOutboundEquipmentEmpty.value());
    } else if (list == "bookings") {
        const QString number = LoadingInstructionController::to().selectedBooking.value().bookingNumber.value();
        c.bookingSearchField = number.right(4);
        runTask(c.getTransloadBooking(m_order));
        QCOMPARE(c.transloadBookings.value().data.size(), std::size_t(1));
        QCOMPARE(c.transloadBookings.value().data.front().bookingNumber, std::optional<QString>(number));
    } else {
        // Both transactions must be found by the first four characters of the inbound unit's
        // number.
        c.transactionSearchField = m_unit.left(4);
        runTask(c.getAllTransloadTransaction());
        QCOMPARE(c.transloadTransactions.value().data.size(), std::size_t(2));
        c.transactionSearchField = QStringLiteral("NOSUCH");
        runTask(c.getAllTransloadTransaction());
        QVERIFY(c.isTransactionsEmpty.value());
    }
}

// Each of the first four bodies is valid JSON that lacks one id, the fifth is an array where an
// object is expected, and the last differs by having no sign-in, which must give 401 instead of
// 400.
void TestTransloadStandin::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    const QString outbound = QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet");
    QTest::addRow("containers without a booking")
        << outbound << QByteArray(R"({"transloadOrderId":"t","loadingInstructionId":"l","value":""})") << true << 400;
    QTest::addRow("containers without an instruction")
        << outbound << QByteArray(R"({"transloadOrderId":"t","transloadBookingId":"b"})") << true << 400;
    QTest::addRow("bookings without an order")
        << "/TransloadOrder/GetAllTransloadBooking" << QByteArray(R"({"bookingNumber":""})") << true << 400;
    QTest::addRow("transactions without an order")
        << "/TransloadTransaction/GetAllTransloadTransactionTablet" << QByteArray(R"({"value":""})") << true << 400;
    QTest::addRow("pallets, body not an object")
        << "/CargoInventory/GetAllIncompletePallets" << QByteArray("[]") << true << 400;
    QTest::addRow("further inbound, signed out")
        << "/LoadingInstruction/GetAllInboundEquipmentAndStorageEquipment" << QByteArray("{}") << false << 401;
}

void TestTransloadStandin::refusals()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    // Posts directly, since the bodies are deliberately incomplete. An empty token stands for a
    // caller who is not signed in.
    const auto [answered, reply] = runTask(postJson(url(path), body, signedIn ? m_token : QByteArray()));
    QCOMPARE(answered, status);
    // A refusal must still carry a JSON object with a boolean success field; at() and as_bool()
    // throw if it is missing or of another type.
    QCOMPARE(bodyObject(reply).at("success").as_bool(), false);
}

void TestTransloadStandin::laterReadShowsAChange()
{
    standin::TransloadStore *store = standin::transloadStore(*m_server);
    QVERIFY(store);
    // Copying an existing row keeps its other fields valid for this booking; only the id and
    // number are replaced to make it a different container.
    boost::json::object added = store->containers.value(m_booking).front();
    added["equipmentId"] = "added-1";
    added["equipmentNumber"] = "TGHU1234565";
    // The subscript gives a reference into the server's store, so the append is visible to the
    // next request. Calling value() here would change only a copy.
    store->containers[m_booking].append(added);

    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getOutBoundEquipment());
    // The new row was appended, so it is expected at the end of the list.
    QCOMPARE(numbers(c.outboundEquipment.value()).last(), QStringLiteral("TGHU1234565"));
}

QTEST_MAIN(TestTransloadStandin)
#include "tst_transload_standin.moc"
