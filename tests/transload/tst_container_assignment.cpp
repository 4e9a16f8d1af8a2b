// Container assignment against the fake back end: the available-equipment
// request, the outbound and storage saves (rows, keys, order), their
// refusals and reloads, the search rule and the record of a live refresh.

#include "app_fixture.h"
#include "task_runner.h"

#include "net/service_error.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "services/transload/container_assignment_service.h"
#include "services/loading_instruction/loading_instruction_service.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QLoggingCategory>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kAssignmentAvailablePath = QString::fromLatin1(ContainerAssignmentService::kAvailableEquipmentPath);
const QString kAssignmentOutboundSavePath = QString::fromLatin1(ContainerAssignmentService::kAssignOutboundPath);
const QString kStorageSavePath = QString::fromLatin1(ContainerAssignmentService::kAssignStoragePath);
const QString kAssignmentOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);
const QString kBookingPath = QString::fromLatin1(TransloadService::kTransloadBookingPath);
const QString kOceanPath = QString::fromLatin1(OceanBookingService::kListPath);

InboundTransloadController &assignmentTransload()
{
    return InboundTransloadController::to();
}

ocean_booking::Datum openBooking(QString number)
{
    ocean_booking::Datum booking;
    booking.bookingNumber = std::move(number);
    return booking;
}

void assignmentSelect(bool intoStorage, QStringList sizes = {})
{
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    instruction.loadingInstructionId = QStringLiteral("LI-2001");
    instruction.isIntoStorage = intoStorage;
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("BK-ROW-1");
    booking.bookingNumber = QStringLiteral("BK10");
    booking.shippingLine = QStringLiteral("MSC");
    for (const QString &code : sizes) {
        booking_model::ContainerSize size;
        size.code = code;
        booking.containerSizes.push_back(size);
    }
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    LoadingInstructionController::to().selectedBooking = booking;
}

// Row n: MSCU000n; row 3 (position 2) has no gate-in date.
QByteArray equipmentRow(int n)
{
    const QByteArray gateIn = n == 3 ? QByteArray("null") : QByteArray("\"2024-03-05T14:0") + QByteArray::number(n) + ":00+02:00\"";
    return "{\"id\":\"EQ-" + QByteArray::number(n) + "\",\"equipmentNumber\":\"MSCU000" + QByteArray::number(n)
         + "\",\"inGateDate\":" + gateIn
         + ",\"lastLocation\":\"EASTPIER\",\"equipmentType\":\"CONTAINER\",\"equipmentStatus\":\"EMPTY\","
           "\"equipmentSize\":\"40HC\",\"shippingLine\":\"MSC\",\"maxWeight\":30480,\"tareWeight\":3750.5,"
           "\"isIngated\":true,\"sealNumber\":[\"S1\"],\"terminalIn\":\"T1\",\"pictures\":[],\"takenPictures\":[],"
           "\"scaledTare\":null,\"age\":\"3 days\"}";
}

QByteArray rows(std::initializer_list<int> numbers)
{
    QByteArrayList items;
    for (int n : numbers)
        items << equipmentRow(n);
    return "{\"success\":true,\"errors\":null,\"messages\":[],\"totalCount\":" + QByteArray::number(int(numbers.size()))
         + ",\"data\":[" + items.join(',') + "]}";
}

QByteArray normalized(const QByteArray &text)
{
    return json::serialize(json::parse(text));
}

boost::json::object bodyOf(const RecordedRequest &request)
{
    return json::parse(request.body).as_object();
}

QStringList keysOf(const boost::json::object &o)
{
    QStringList keys;
    for (const auto &entry : o)
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

QStringList pathsAfter(const QList<RecordedRequest> &requests, const QString &from)
{
    QStringList paths;
    bool seen = false;
    for (const RecordedRequest &r : requests) {
        if (seen)
            paths << r.path;
        seen = seen || r.path == from;
    }
    return paths;
}

QStringList hubRecords;
QtMessageHandler assignmentPreviousHandler = nullptr;
void captureHubRecords(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "signalr/container-assignment")
        hubRecords << message;
    if (assignmentPreviousHandler)
        assignmentPreviousHandler(type, context, message);
}

} // namespace

class TestContainerAssignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void availableRequest_data();
    void availableRequest();
    void availableFailureShowsBothCards();
    void outboundSaveSendsRowsInClickOrder();
    void refusedSaveFailsAfterItsReloads_data();
    void refusedSaveFailsAfterItsReloads();
    void saveWithoutStorageChoiceSendsNothing();
    void storageSaveSharesOneAssignDate();
    void saveRefusesRowsItCannotSend_data();
    void saveRefusesRowsItCannotSend();
    void searchReloadsByTheCharacterRule();
    void hubRefreshRecordsTheDifference_data();
    void hubRefreshRecordsTheDifference();
    void signOutDropsTheLoadUnderWay();

private:
    std::unique_ptr<AppFixture> m_app;
};

void TestContainerAssignment::init()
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
    m_app->backend().clearRequests();
    assignmentTransload().availableEquipmentSearchField = QString();
}

void TestContainerAssignment::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestContainerAssignment::availableRequest_data()
{
    QTest::addColumn<bool>("storage");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("storage") << true << QStringList{"40HC"} << QString()
                             << QByteArray(R"({"yardLocation":"EASTPIER","line":"KVL","equipmentSizes":[],
                                    "status":"STORAGE CONTAINER","isStorageRequired":true,"equipmentNumber":""})");
    QTest::addRow("outbound without sizes") << false << QStringList{} << QString()
                                            << QByteArray(R"({"yardLocation":"EASTPIER","line":"MSC","equipmentSizes":[],
                                    "status":"OUTBOUND","isStorageRequired":false,"equipmentStatus":"EMPTY",
                                    "equipmentNumber":""})");
    QTest::addRow("outbound searched") << false << QStringList{"40HC", "20SD"} << QStringLiteral("MSCU")
                                       << QByteArray(R"({"yardLocation":"EASTPIER","line":"MSC",
                                    "equipmentSizes":["40HC","20SD"],"status":"OUTBOUND","isStorageRequired":false,
                                    "equipmentStatus":"EMPTY","equipmentNumber":"MSCU"})");
}

void TestContainerAssignment::availableRequest()
{
    QFETCH(bool, storage);
    QFETCH(QStringList, sizes);
    QFETCH(QString, search);
    QFETCH(QByteArray, body);
    assignmentSelect(storage, sizes);
    assignmentTransload().availableEquipmentSearchField = search;
    m_app->backend().on("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1, 2})));

    runTask(assignmentTransload().getAllAvailableEquipment());

    const RecordedRequest sent = m_app->backend().lastRequestTo(kAssignmentAvailablePath);
    QCOMPARE(sent.query.toString(), QStringLiteral("perPage=500&sort=asc"));
    QCOMPARE(sent.body, normalized(body));
    QCOMPARE(assignmentTransload().availableEquipment.value().data.size(), std::size_t(2));
    QVERIFY(!assignmentTransload().availableEquipment.isBusy());
    QVERIFY(!assignmentTransload().isAvailableEquipmentEmpty.value());
}

void TestContainerAssignment::availableFailureShowsBothCards()
{
    assignmentSelect(false);
    m_app->backend().on("POST", kAssignmentAvailablePath, CannedReply::json(404, R"({"errors":["gone"]})"));
    try {
        runTask(assignmentTransload().getAllAvailableEquipment());
        QFAIL("the load should fail");
    } catch (const ServiceError &e) {
        QCOMPARE(e.text(), QStringLiteral("Failed to load data, status code: 404"));
    }
    QCOMPARE(errorPopupMessages(),
             (QStringList{QStringLiteral("Failed to load data /Equipment/GetAvailableEquipment?perPage=500 \n "
                                         R"({"errors":["gone"]})"),
                          QStringLiteral("Please try again later")}));
    QVERIFY(assignmentTransload().availableEquipment.value().data.empty());
    QVERIFY(!assignmentTransload().availableEquipment.isBusy());
}

void TestContainerAssignment::outboundSaveSendsRowsInClickOrder()
{
    assignmentSelect(false);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1, 2, 4, 5, 6})));
    runTask(assignmentTransload().getAllAvailableEquipment());
    backend.on("PUT", kAssignmentOutboundSavePath,
               CannedReply::json(200, R"({"success":true,"errors":null,"messages":["Assigned","2 containers"]})"));
    backend.on("POST", kAssignmentOutboundPath, CannedReply::json(200, R"({"success":true,"messages":[],"data":[]})"));
    backend.on("POST", kBookingPath, CannedReply::json(200, R"({"success":true,"messages":[],"data":[]})"));
    backend.on("POST", kOceanPath, CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
    OceanBookingController::to().selectedOceanBooking = openBooking(QStringLiteral("OB-77"));
    SnackbarLog snackbars;

    runTask(assignmentTransload().assignContainers({3, 1}));

    const boost::json::object body = bodyOf(backend.lastRequestTo(kAssignmentOutboundSavePath));
    QCOMPARE(keysOf(body), (QStringList{"transloadOrderId", "bookingId", "outboundEquipmentsList"}));
    const boost::json::array &list = body.at("outboundEquipmentsList").as_array();
    QCOMPARE(list.size(), std::size_t(2));
    const boost::json::object &first = list[0].as_object();
    QCOMPARE(keysOf(first),
             (QStringList{"equipmentId", "bookingId", "equipmentNumber", "shippingLine", "equipmentType",
                          "lastLocation", "equipmentSize", "yardLocation", "equipmentStatus", "terminalIn",
                          "maxWeight", "tareWeight", "isIngated", "sealNumber", "inGateDate", "pictures",
                          "takenPictures", "scaledTare"}));
    QCOMPARE(json::displayText(first.at("equipmentId")), QStringLiteral("EQ-5"));
    QCOMPARE(json::displayText(list[1].as_object().at("equipmentId")), QStringLiteral("EQ-2"));
    QCOMPARE(json::displayText(first.at("inGateDate")), QStringLiteral("2024-03-05T12:05:00.000Z"));
    QCOMPARE(json::displayText(first.at("yardLocation")), QStringLiteral("EASTPIER"));
    QCOMPARE(json::serialize(first.at("tareWeight")), QByteArray("3750.5"));
    QCOMPARE(json::serialize(first.at("sealNumber")), QByteArray(R"(["S1"])"));

    // The assigned containers, the ocean booking list, the open ocean
    // booking, then the instruction's booking, each after the other.
    QTRY_COMPARE(pathsAfter(backend.requests(), kAssignmentOutboundSavePath),
                 (QStringList{kAssignmentOutboundPath, kOceanPath, kOceanPath, kBookingPath}));
    const QList<RecordedRequest> ocean = backend.requestsTo(kOceanPath);
    QCOMPARE(ocean.size(), 2);
    QCOMPARE(ocean[0].query.toString(), QStringLiteral("page=1&perPage=21"));
    QCOMPARE(ocean[0].body, normalized(R"({"bookingNumber":"","customer":"",
        "status":"CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED"})"));
    // The open booking is asked for as a whole page searched by its number.
    QCOMPARE(ocean[1].query.toString(), QStringLiteral("page=1&perPage=21"));
    QCOMPARE(ocean[1].body, normalized(R"({"bookingNumber":"OB-77"})"));
    QVERIFY(snackbars.shown.join('|').contains(QStringLiteral("Assigned, 2 containers")));
}

void TestContainerAssignment::refusedSaveFailsAfterItsReloads_data()
{
    QTest::addColumn<bool>("storage");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QStringList>("reloads");
    // Without an open ocean booking only the list reloads.
    const QStringList outboundReloads{kAssignmentOutboundPath, kOceanPath, kBookingPath};
    QTest::addRow("outbound, errors") << false
                                      << QByteArray(R"({"success":false,"errors":["Taken","Locked"],"messages":[]})")
                                      << QStringLiteral("Taken, Locked") << outboundReloads;
    QTest::addRow("outbound, no errors") << false << QByteArray(R"({"success":false,"errors":null})")
                                         << QStringLiteral("The server refused the assignment") << outboundReloads;
    QTest::addRow("storage, errors") << true << QByteArray(R"({"success":false,"errors":["Not a storage unit"]})")
                                     << QStringLiteral("Not a storage unit") << QStringList{kAssignmentOutboundPath};
}

void TestContainerAssignment::refusedSaveFailsAfterItsReloads()
{
    QFETCH(bool, storage);
    QFETCH(QByteArray, reply);
    QFETCH(QString, popup);
    QFETCH(QStringList, reloads);
    assignmentSelect(storage);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1, 2})));
    runTask(assignmentTransload().getAllAvailableEquipment());
    const QString savePath = storage ? kStorageSavePath : kAssignmentOutboundSavePath;
    backend.on("PUT", savePath, CannedReply::json(200, reply));
    backend.on("POST", kAssignmentOutboundPath, CannedReply::json(200, R"({"success":true,"messages":[],"data":[]})"));
    backend.on("POST", kBookingPath, CannedReply::json(200, R"({"success":true,"messages":[],"data":[]})"));

    try {
        runTask(assignmentTransload().assignContainers({0}));
        QFAIL("a refused save should fail");
    } catch (const ServiceError &e) {
        QCOMPARE(e.text(), popup);
        QVERIFY(e.told());
    }

    QCOMPARE(errorPopupMessages(), QStringList{popup});
    QCOMPARE(pathsAfter(backend.requests(), savePath), reloads);
}

void TestContainerAssignment::saveWithoutStorageChoiceSendsNothing()
{
    assignmentSelect(false);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1, 2})));
    runTask(assignmentTransload().getAllAvailableEquipment());
    LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    instruction.isIntoStorage = std::nullopt;
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    backend.clearRequests();

    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(assignmentTransload().assignContainers({0})));

    QCOMPARE(backend.requests().size(), 0);
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral(
                                       "The loading instruction does not say whether it goes into storage; cannot assign")});
}

void TestContainerAssignment::storageSaveSharesOneAssignDate()
{
    assignmentSelect(true);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1, 2, 3})));
    runTask(assignmentTransload().getAllAvailableEquipment());
    backend.on("PUT", kStorageSavePath, CannedReply::json(200, R"({"success":true,"messages":["Saved"]})"));
    backend.on("POST", kAssignmentOutboundPath, CannedReply::json(200, R"({"success":true,"messages":[],"data":[]})"));

    // Storage rows need no gate-in date (row 3 has none).
    runTask(assignmentTransload().assignContainers({2, 0}));

    const boost::json::object body = bodyOf(backend.lastRequestTo(kStorageSavePath));
    QCOMPARE(keysOf(body), (QStringList{"transloadOrderId", "loadingInstructionId", "storageEquipmentsList"}));
    const boost::json::array &list = body.at("storageEquipmentsList").as_array();
    QCOMPARE(list.size(), std::size_t(2));
    const QStringList keys = keysOf(list[0].as_object());
    QCOMPARE(keys.size(), 35);
    QCOMPARE(keys.mid(32), (QStringList{"equipmentId", "assignDate", "yardLocation"}));
    QCOMPARE(json::displayText(list[0].as_object().at("equipmentId")), QStringLiteral("EQ-3"));
    QCOMPARE(json::displayText(list[1].as_object().at("equipmentId")), QStringLiteral("EQ-1"));
    const QString date = json::displayText(list[0].as_object().at("assignDate"));
    QVERIFY(date.endsWith(QLatin1Char('Z')));
    QCOMPARE(json::displayText(list[1].as_object().at("assignDate")), date);
    QTRY_COMPARE(pathsAfter(backend.requests(), kStorageSavePath), QStringList{kAssignmentOutboundPath});
}

void TestContainerAssignment::saveRefusesRowsItCannotSend_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addRow("no gate-in date") << QList<int>{0, 2};
    QTest::addRow("past the end") << QList<int>{1, 7};
}

void TestContainerAssignment::saveRefusesRowsItCannotSend()
{
    QFETCH(QList<int>, positions);
    assignmentSelect(false);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1, 2, 3})));
    runTask(assignmentTransload().getAllAvailableEquipment());
    backend.clearRequests();

    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(assignmentTransload().assignContainers(positions)));

    QCOMPARE(backend.requests().size(), 0);
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Selected equipment has no gate-in date; cannot assign")});
}

void TestContainerAssignment::searchReloadsByTheCharacterRule()
{
    assignmentSelect(false);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1})));
    InboundTransloadController &c = assignmentTransload();
    for (const QString &text : {QStringLiteral("A"), QStringLiteral("AB")}) {
        c.availableEquipmentSearchField = text;
        runTask(c.onSearchChangedAllAvailableEquipment(text));
    }
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(backend.count(kAssignmentAvailablePath), 0);

    c.availableEquipmentSearchField = QStringLiteral("ABC");
    runTask(c.onSearchChangedAllAvailableEquipment(QStringLiteral("ABC")));
    QTRY_COMPARE(backend.count(kAssignmentAvailablePath), 1);
    QCOMPARE(bodyOf(backend.lastRequestTo(kAssignmentAvailablePath)).at("equipmentNumber").as_string(), "ABC");

    c.availableEquipmentSearchField = QString();
    runTask(c.onSearchChangedAllAvailableEquipment(QString()));
    // The emptied field reloaded before the change returned.
    QCOMPARE(backend.count(kAssignmentAvailablePath), 2);
}

void TestContainerAssignment::hubRefreshRecordsTheDifference_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("details");
    QTest::addRow("one taken, one freed")
        << rows({2, 4})
        << R"({"assigned":["MSCU0001"],"unassigned":["MSCU0004"],"availableBefore":2,"availableAfter":2,"yardLocation":"EASTPIER","activeSearch":"MSCU","serverArgs":["EQ-1",null]})";
    QTest::addRow("unchanged")
        << rows({1, 2})
        << R"({"assigned":[],"unassigned":[],"availableBefore":2,"availableAfter":2,"yardLocation":"EASTPIER","activeSearch":"MSCU","serverArgs":["EQ-1",null]})";
}

void TestContainerAssignment::hubRefreshRecordsTheDifference()
{
    QFETCH(QByteArray, after);
    QFETCH(QString, details);
    assignmentSelect(false);
    FakeBackend &backend = m_app->backend();
    backend.queue("POST", kAssignmentAvailablePath, CannedReply::json(200, rows({1, 2})));
    backend.queue("POST", kAssignmentAvailablePath, CannedReply::json(200, after));
    assignmentTransload().availableEquipmentSearchField = QStringLiteral("MSCU");
    runTask(assignmentTransload().getAllAvailableEquipment());

    hubRecords.clear();
    assignmentPreviousHandler = qInstallMessageHandler(captureHubRecords);
    QLoggingCategory::setFilterRules(QStringLiteral("signalr/container-assignment.info=true"));
    runTask(assignmentTransload().refreshAvailableEquipmentForHubEvent({QStringLiteral("EQ-1"), std::nullopt}));
    qInstallMessageHandler(assignmentPreviousHandler);

    QCOMPARE(hubRecords, QStringList{QStringLiteral("ContainerAssignmentUpdated ") + details});
}

void TestContainerAssignment::signOutDropsTheLoadUnderWay()
{
    assignmentSelect(false);
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kAssignmentAvailablePath, CannedReply{200, rows({1, 2}), "application/json", {}, 50});
    bool ended = false;
    auto load = [&]() -> QCoro::Task<void> {
        co_await assignmentTransload().getAllAvailableEquipment();
        ended = true;
    };
    auto running = load();
    QTRY_COMPARE(backend.count(kAssignmentAvailablePath), 1);
    assignmentTransload().resetForSignOut();
    QVERIFY(!assignmentTransload().availableEquipment.isBusy());
    QTRY_VERIFY(ended);
    // The reply for the previous operator is dropped.
    QVERIFY(assignmentTransload().availableEquipment.value().data.empty());
    QVERIFY(!assignmentTransload().availableEquipment.isBusy());
}

QTEST_MAIN(TestContainerAssignment)
#include "tst_container_assignment.moc"
