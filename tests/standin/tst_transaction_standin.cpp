// Transactions against the stand-in, through the application's own
// controller and services after a real sign-in: a saved bag transaction
// shows in the transactions, fills its container, empties the inbound unit's
// cargo and uses material inventory; bad bodies are refused with the
// server's errors; an emptied unit can be released.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "net/service_call.h"
#include "net/service_error.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/transload/transaction_follow_ups.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "loading_instruction_data.h"
#include "services/equipment_check/equipment_check_service.h"
#include "services/picture_client.h"
#include "services/transload/transload_service.h"
#include "services/yard/yard_service.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"
#include "utils/json_values.h"
#include "utils/timings.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

QString sText(const boost::json::object &o, const char *key)
{
    return standin::textAt(o, key).value_or(QString());
}

} // namespace

class TestTransactionStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void savedTransactionChangesTheBooks();
    void refusals_data();
    void refusals();
    void releaseMarksTheUnit();
    void uploadedPicturesListWithTheContainer();

private:
    // The material inventory rows of `itemId` at EASTPIER, as the stand-in lists them.
    boost::json::array materials(const QString &itemId);
    AddTransactionModel bagTransaction() const;

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    // Authorises the requests that materials() sends itself, outside the application's
    // controllers.
    QByteArray m_token;
    QString m_unitId;
    // The id goes into transactions and finds the container's row; the number below is what the
    // transaction list and the picture names show.
    QString m_container;
    QString m_containerNumber;
    // The refresh delay is shared by the whole process. init() keeps its value here and cleanup()
    // puts it back.
    int m_savedDelay = 0;
};

void TestTransactionStandin::init()
{
    // Must be read before the next line overwrites it. With a delay of 0 the refreshes after a
    // save start without a wait.
    m_savedDelay = Timings::current().transactionRefreshDelayMs;
    Timings::forTests().transactionRefreshDelayMs = 0;
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("transaction-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("transaction-pw"));
    QVERIFY(!m_token.isEmpty());
    // A controller that is already registered is kept; its lists must be idle before the
    // selections below are made.
    if (!Registry::instance().has<TaskListController>())
        Registry::instance().put(std::make_unique<TaskListController>(), true);
    QTRY_VERIFY(!TaskListController::to().anyBusy());

    // The first order's instruction and booking, from its inbound unit.
    standin::TaskListStore *tasks = standin::taskListStore(*m_server);
    standin::LoadingInstructionStore *instructions = standin::loadingInstructionStore(*m_server);
    standin::TransloadStore *transload = standin::transloadStore(*m_server);
    // The three stores belong to m_server, and these pointers must not be used after cleanup() has
    // reset it.
    QVERIFY(tasks && instructions && transload);
    // A reference into the server's store, not a copy. The ids below are read from this unit or
    // looked up from it; mixing in ids from another unit would break the links between them.
    const boost::json::object &unit = tasks->inbound.front().record;
    const QString order = sText(unit.at("transloadBookings").as_array().front().as_object(), "transloadOrderId");
    LoadingInstructionController &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(instructions->instructionsByOrder.value(order).front());
    li.selectedBooking = Bookings::fromJson(instructions->bookingsByOrder.value(order).front());
    li.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    // Just the cargo id is filled in, which is the part bagTransaction() reads.
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = sText(unit.at("cargo").as_array().front().as_object(), "cargoId");
    li.selectedCargo = cargo;
    TaskListController::to().selectedInboundDatum = InboundDatum::fromJson(unit);
    m_unitId = sText(unit, "id");
    // Containers are filed under the booking's id, so the booking has to be selected first. The
    // check below guards the calls to front().
    const QList<boost::json::object> containers = transload->containers.value(li.selectedBooking.value().id.value_or(QString()));
    QVERIFY(!containers.isEmpty());
    m_container = sText(containers.front(), "equipmentId");
    m_containerNumber = sText(containers.front(), "equipmentNumber");
}

void TestTransactionStandin::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
    Timings::forTests().transactionRefreshDelayMs = m_savedDelay;
}

// Asks the server directly, so the stock seen does not depend on anything the controller has
// cached. A status other than 200 gives an empty array, so callers check for that before using
// front().
boost::json::array TestTransactionStandin::materials(const QString &itemId)
{
    QUrl url = m_server->baseUrl();
    url.setPath(QStringLiteral("/MaterialInventory/GetAllMaterialInventory"));
    // The body is joined from text: for k-1 it reads
    // {"isActive":true,"itemId":"k-1","yardLocation":"EASTPIER"}. Nothing is escaped, so an item
    // id must not contain quotes or backslashes.
    const auto [status, reply] = runTask(
        postJson(url, R"({"isActive":true,"itemId":")" + itemId.toUtf8() + R"(","yardLocation":"EASTPIER"})", m_token));
    if (status != 200)
        return {};
    return bodyObject(reply).at("data").as_array();
}

// Builds a transaction that the server accepts, from the selections made in init(). Tests change a
// copy of it, so a new mandatory field belongs here; otherwise the refusal cases would fail for a
// reason other than the one they name.
AddTransactionModel TestTransactionStandin::bagTransaction() const
{
    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    AddTransactionModel m;
    m.transloadOrderId = instruction.transloadOrderId;
    m.loadingInstructionId = instruction.loadingInstructionId;
    m.bookingId = LoadingInstructionController::to().selectedBooking.value().id;
    m.inboundEquipmentId = m_unitId;
    m.cargoId = LoadingInstructionController::to().selectedCargo.value().cargoId;
    m.isInboundEquipmentEmpty = false;
    m.outboundEquipmentId = m_container;
    // Left false because a loaded container needs seal numbers, and none are given here.
    m.isOutboundEquipmentLoaded = false;
    m.amount = JsonNumber::whole(40);
    EmployeesListAddTransactionModel crew;
    crew.profileId = 41;
    crew.userId = QStringLiteral("u-41");
    crew.name = QStringLiteral("Dana Reyes");
    m.employeesList = {crew};
    PalletTransactionDatum pallet;
    pallet.palletInstructionId = QStringLiteral("pi-1");
    pallet.palletQty = 1;
    // One pallet of 40 packages agrees with the transaction's amount of 40.
    pallet.packagingQty = 40;
    pallet.palletNumbers = {QStringLiteral("P-77")};
    m.palletTransactions = {pallet};
    // An empty string still counts as notes, whereas a body without the key is refused.
    m.notes = QString();
    return m;
}

void TestTransactionStandin::savedTransactionChangesTheBooks()
{
    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getAllTransloadTransaction());
    // Kept as a number, because the list is loaded again after the save.
    const std::size_t before = c.transloadTransactions.value().data.size();
    runTask(c.loadSelectedCargoAmounts(true));
    const std::optional<double> cargoBefore = c.cargoAmount.value();
    QVERIFY(cargoBefore);
    // -1 means that the container was not found, while a container without a loaded amount counts
    // as 0. The check after the loop tells the two apart.
    double loadedBefore = -1;
    runTask(c.getOutBoundEquipment());
    for (const OutboundEquipementDatum &row : c.outboundEquipment.value().data)
        if (row.equipmentId == m_container)
            loadedBefore = row.loadedAmount ? row.loadedAmount->toDouble() : 0;
    QVERIFY(loadedBefore >= 0);
    const boost::json::array stock = materials(QStringLiteral("k-1"));
    // materials() also returns an empty array when the request fails, so this has to hold before
    // front() is used.
    QVERIFY(!stock.empty());
    const QString stockId = sText(stock.front().as_object(), "id");
    const std::int64_t available = stock.front().at("availableAmount").to_number<std::int64_t>();

    AddTransactionModel m = bagTransaction();
    InventoryDatum bags;
    bags.materialInventoryId = stockId;
    // Two bags come out of the material inventory. This is separate from the 40 packages moved, so
    // the stock must fall by 2 and not by 40.
    bags.amount = 2;
    m.inventoryBags = {bags};
    runTask(c.saveBagBgrTransaction(m, QStringLiteral("BAG")));

    // The container reload and the cargo refresh follow the save.
    QTRY_VERIFY(!c.outboundEquipment.isBusy() && !c.cargoAmountLoads.isBusy());
    // Starts at -1 again, so a container missing from the reloaded list fails the comparison.
    double loadedAfter = -1;
    for (const OutboundEquipementDatum &row : c.outboundEquipment.value().data)
        if (row.equipmentId == m_container)
            loadedAfter = row.loadedAmount ? row.loadedAmount->toDouble() : 0;
    QCOMPARE(loadedAfter, loadedBefore + 40);
    // 40 bags of the sample packaging's 55 lb leave the unit's balance, in kilograms.
    const double kilograms = 40 * 55 * 0.4535924;
    // 40 × 55 lb is 2200 lb, or about 997.90 kg. The amount is polled because its refresh may
    // still be on the way, and it is tested for a value first since it can be empty meanwhile. The
    // tolerance absorbs rounding.
    QTRY_VERIFY(c.cargoAmount.value() && qAbs(*c.cargoAmount.value() - (*cargoBefore - kilograms)) < 0.01);
    QCOMPARE(materials(QStringLiteral("k-1")).front().at("availableAmount").to_number<std::int64_t>(), available - 2);

    runTask(c.getAllTransloadTransaction());
    const auto &rows = c.transloadTransactions.value().data;
    QCOMPARE(rows.size(), before + 1);
    // The transaction was sent with the container's id, and the list shows its number. The new row
    // is expected at the end.
    QCOMPARE(rows.back().outboundEquipmentCode, std::optional<QString>(m_containerNumber));
    QCOMPARE(rows.back().amount, std::optional<QString>(QStringLiteral("40")));
}

// `change` names the one thing refusals() spoils in a valid transaction, and `error` is the
// server's exact answer. A new row needs a matching branch there; without it the transaction would
// stay valid and be saved.
void TestTransactionStandin::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("error");

    QTest::addRow("no crew") << "crew" << "An employee is required.";
    QTest::addRow("no amount") << "amount" << "amount must be a positive number.";
    QTest::addRow("loaded without seals") << "seals" << "A loaded container needs its seal numbers.";
    QTest::addRow("more inventory than there is") << "inventory" << "Material inventory k-1-mi1 does not hold that amount.";
    QTest::addRow("a key left out") << "key" << "The transaction lacks notes.";
}

void TestTransactionStandin::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, error);
    AddTransactionModel m = bagTransaction();
    if (change == "crew")
        m.employeesList.clear();
    // Zero is the nearest amount that is not positive.
    if (change == "amount")
        m.amount = JsonNumber::whole(0);
    // The flag is enough to cause the refusal, since the transaction carries no seal numbers.
    if (change == "seals")
        m.isOutboundEquipmentLoaded = true;
    if (change == "inventory") {
        // Makes sure the item has stock, so that the refusal concerns the amount of 100000.
        QVERIFY(!materials(QStringLiteral("k-1")).empty());
        InventoryDatum bags;
        bags.materialInventoryId = QStringLiteral("k-1-mi1");
        bags.amount = 100000;
        m.inventoryBags = {bags};
    }
    standin::TransloadStore *transload = standin::transloadStore(*m_server);
    const auto before = transload->transactions.size();

    // Stays empty if nothing is thrown, so a save that was wrongly accepted fails the comparison
    // below.
    QString failure;
    try {
        if (change == "key") {
            // A body no transaction record writes: sent as it is, through the
            // call path, with the refusal worded as a save worded it.
            boost::json::object body = m.toJson();
            body.erase("notes");
            runTask(service_call::send(
                makeRequest("PUT",
                            QString::fromLatin1(TransloadService::kSaveTransactionPath)
                                + QStringLiteral("/FromInbound/Bag"),
                            {}, json::serialize(body)),
                call_rules::saveEnvelope([](const QStringList &errors) {
                    return QStringLiteral("[") + errors.join(QStringLiteral(", ")) + QStringLiteral("]");
                })));
        } else {
            runTask(TransloadService::saveTransaction(m, QStringLiteral("FromInbound"), QStringLiteral("Bag")));
        }
    } catch (const ServiceError &e) {
        failure = e.text();
    }
    // The server answers a refusal with HTTP status 200 and puts the errors in the body, so
    // success cannot be judged by the status.
    QCOMPARE(failure, QStringLiteral("Failed to save data, status code: 200"));
    // Without a crew, the popup reads: Failed: "[An employee is required.]"
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed: \"[%1]\"").arg(error)});
    // Counted in the server's own store: a refused transaction must leave nothing behind.
    QCOMPARE(transload->transactions.size(), before);
}

void TestTransactionStandin::releaseMarksTheUnit()
{
    // Given in UTC, so the stored text ends in T14:07:00.000Z whatever the time zone of the
    // machine.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    QVERIFY(runTask(YardService::updateEquipmentDatesSilent(
        {QStringLiteral("RELEASE"), when, QStringLiteral("EASTPIER"), {m_unitId}})));
    // init() took m_unitId from this same first unit, so the release date has to show up here.
    const boost::json::object &unit = standin::taskListStore(*m_server)->inbound.front().record;
    QCOMPARE(sText(unit, "releaseDate"), QStringLiteral("2024-03-05T14:07:00.000Z"));

    // An unknown unit makes the call return false. The popup list checked afterwards holds just
    // this refusal, so the successful release before it raised none.
    QVERIFY(!runTask(YardService::updateEquipmentDatesSilent(
        {QStringLiteral("RELEASE"), when, QStringLiteral("EASTPIER"), {QStringLiteral("no-such-unit")}})));
    // Refused: the server's errors in brackets, as every yard refusal shows them.
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("[Unknown equipment.]")});
}

void TestTransactionStandin::uploadedPicturesListWithTheContainer()
{
    // The pictures a loaded container's save uploads are the container's
    // pictures from then on, and can be fetched from their addresses.
    const QByteArray door = "\x89PNG door";
    const bool done = runTask(InspectionService::uploadEquipmentPicturesToTransloadOrder(
        std::nullopt, m_container, false,
        {InspectionPicture::of(QStringLiteral("SEALED DOOR"), m_containerNumber + QStringLiteral(" SEALED DOOR.png"), door),
         InspectionPicture::of(QStringLiteral("SEAL NUMBER"), m_containerNumber + QStringLiteral(" SEAL NUMBER.png"),
                               "\x89PNG seal")}));
    QVERIFY(done);
    InboundTransloadController &c = InboundTransloadController::to();
    // The containers are loaded after the upload, because the pictures are read from the rows of
    // that reply.
    runTask(c.getOutBoundEquipment());
    QStringList types;
    QString doorPath;
    for (const OutboundEquipementDatum &row : c.outboundEquipment.value().data) {
        // Pictures of other containers are left out, so the types compared below come from
        // m_container alone.
        if (row.equipmentId != m_container)
            continue;
        for (const auto &picture : row.pictures) {
            types << picture.pictureType.value_or(QString());
            if (picture.pictureType == QStringLiteral("SEALED DOOR"))
                doorPath = picture.picturePath.value_or(QString());
        }
    }
    // The pictures must be listed in the order in which they were uploaded.
    QCOMPARE(types, (QStringList{"SEALED DOOR", "SEAL NUMBER"}));
    PictureClient client;
    // Fetches the door picture from the path the server listed and compares it byte for byte with
    // what was uploaded.
    QCOMPARE(runTask(client.fetchBytes(QUrl(doorPath))), door);
}

QTEST_MAIN(TestTransactionStandin)
#include "tst_transaction_standin.moc"
