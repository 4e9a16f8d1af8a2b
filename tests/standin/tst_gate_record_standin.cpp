// What the stand-in keeps of the units the gate brings in: a unit new to
// the yard shows what the gate sent of it and nothing invented; a loaded
// container keeps the line, size and seals typed at the gate; a truck on
// the yard is refused a second gate-in; and the units gated in or out are
// still known after the stand-in restarts on its data folder.

#include "standin_fixture.h"

#include "controller/location/location_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/terminal/terminal_form.h"
#include "gate_data.h"
#include "ocean_booking_data.h"
#include "utils/json.h"

#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestGateRecordStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aNewUnitShowsWhatTheGateKnows_data();
    void aNewUnitShowsWhatTheGateKnows();
    void aTruckOnTheYardIsRefusedASecondGateIn();
    void gatedUnitsOutliveARestart();

private:
    // Starts the stand-in (on `dataDir` when given), points the application
    // at it and, unless the session is kept, signs in.
    void start(const QString &dataDir, bool signIn);
    // The gate tells the stand-in's yard inventory, as the program's does.
    void tellTheInventory();
    // The yard inventory's record of `number` at EASTPIER, as the Yard
    // section gets it; none when it lists no such unit.
    std::optional<boost::json::object> yardRecord(const QString &number);
    // A single gate-in of a loaded container, with its line, size and seals.
    bool gateInLoaded(TerminalForm &form, const QString &number);
    bool gateTruck(TerminalForm &form, const QString &movement, const QString &number);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    QByteArray m_token;
};

void TestGateRecordStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    standin::gateHooks() = standin::GateHooks{};
}

void TestGateRecordStandin::cleanup()
{
    standin::gateHooks() = standin::GateHooks{};
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

void TestGateRecordStandin::start(const QString &dataDir, bool signIn)
{
    standin::StandinOptions options;
    options.demoPassword = QStringLiteral("record-pw");
    options.dataDir = dataDir;
    options.log = [](const QString &) {};
    m_server = std::make_unique<standin::StandinServer>(options);
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    useStandin(*m_server);
    if (signIn) {
        m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("record-pw"));
        QVERIFY(!m_token.isEmpty());
    }
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
}

void TestGateRecordStandin::tellTheInventory()
{
    standin::gateHooks() = standin::inventoryGateHooks(standin::oceanBookingStore(*m_server));
}

std::optional<boost::json::object> TestGateRecordStandin::yardRecord(const QString &number)
{
    const auto [status, reply] = inventoryAtStandin(*m_server, number, m_token);
    if (status != 200)
        return std::nullopt;
    const boost::json::object answer = bodyObject(reply);
    for (const boost::json::value &unit : answer.at("data").as_array())
        if (json::displayText(unit.as_object().at("equipmentNumber")) == number)
            return unit.as_object();
    return std::nullopt;
}

bool TestGateRecordStandin::gateInLoaded(TerminalForm &form, const QString &number)
{
    form.selectMovementType(QStringLiteral("INGATE"));
    form.selectServiceType(QStringLiteral("CONTAINER"));
    ContainerRow *row = form.containerRow(0);
    row->containerNumber.setText(number);
    form.chooseContainerStatus(0, QStringLiteral("LOADED"));
    row->shippingLine.setText(QStringLiteral("HLC"));
    row->containerSize.setText(QStringLiteral("20SD"));
    row->sealNumber.setText(QStringLiteral("SL1, SL22"));
    row->maxWeight.setText(QStringLiteral("30480"));
    row->tareWeight.setText(QStringLiteral("2200"));
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    return runTask(form.submitTerminalData());
}

bool TestGateRecordStandin::gateTruck(TerminalForm &form, const QString &movement, const QString &number)
{
    form.selectMovementType(movement);
    form.selectServiceType(QStringLiteral("TRUCK"));
    form.truckNumberController.setText(number);
    runTask(TerminalController::to().driverSearchKeyOnChanged(QStringLiteral("555-0101")));
    return runTask(form.submitTerminalData());
}

void TestGateRecordStandin::aNewUnitShowsWhatTheGateKnows_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("a loaded container") << "CONTAINER";
    QTest::newRow("a truck") << "TRUCK";
}

// A unit new to the yard shows what the gate sent: no sample's badges,
// cargo, weights, pictures or inspections by other people.
void TestGateRecordStandin::aNewUnitShowsWhatTheGateKnows()
{
    QFETCH(QString, type);
    start(QString(), true);
    tellTheInventory();
    const bool container = type == QLatin1String("CONTAINER");
    const QString number = container ? QStringLiteral("TGHU5550017") : QStringLiteral("TRK-917");
    QVERIFY(!yardRecord(number));

    TerminalForm form;
    form.start();
    QVERIFY(container ? gateInLoaded(form, number) : gateTruck(form, QStringLiteral("INGATE"), number));
    QCOMPARE(errorPopupMessages(), QStringList());

    const std::optional<boost::json::object> unit = yardRecord(number);
    QVERIFY(unit);
    const auto text = [&unit](std::string_view key) { return json::displayText(unit->at(key)); };
    QCOMPARE(text("equipmentType"), type);
    QCOMPARE(text("lastYardLocation"), QStringLiteral("EASTPIER"));
    if (container) {
        QCOMPARE(text("equipmentStatus"), QStringLiteral("LOADED"));
        QCOMPARE(text("line"), QStringLiteral("HLC"));
        QCOMPARE(text("equipmentSize"), QStringLiteral("20SD"));
        QCOMPARE(text("currentSealNumber"), QStringLiteral("SL1, SL22"));
        QCOMPARE(unit->at("currentSealNumberList"), boost::json::value(boost::json::array{"SL1", "SL22"}));
        QCOMPARE(unit->at("tare").to_number<double>(), 2200.0);
        QCOMPARE(unit->at("maxWeight").to_number<double>(), 30480.0);
    } else {
        for (const char *key : {"equipmentStatus", "line", "equipmentSize", "tare", "maxWeight"})
            QVERIFY2(unit->at(key).is_null(), key);
    }
    // Nothing the gate did not say.
    for (const char *key : {"currentWeight", "scaledTare", "lastCustomer", "lastPosition", "lastIngateEDIStatus",
                            "currentAssignmentType", "inspectionStatus", "equipmentTracking", "scheduleDate",
                            "lastDateOut", "freeTime", "lastBookingNumber"})
        QVERIFY2(!unit->contains(key) || unit->at(key).is_null(), key);
    for (const char *key : {"cargo", "inspections", "pictures", "pendingPictures", "requiredPictures",
                            "pendingInspections", "requiredInspections", "holdings", "blocks", "equipmentNotes"})
        QVERIFY2(unit->at(key).as_array().empty(), key);
    // Its one movement is this gate-in.
    const boost::json::array &movements = unit->at("movements").as_array();
    QCOMPARE(movements.size(), std::size_t(1));
    const boost::json::object &movement = movements.front().as_object();
    QCOMPARE(json::displayText(movement.at("movementType")), QStringLiteral("INGATE"));
    QCOMPARE(json::displayText(movement.at("toLocation")), QStringLiteral("EASTPIER"));
    QVERIFY(movement.at("ediStatus").is_null());
    QVERIFY(movement.at("customerName").is_null());

    // The gate's look-up says the same.
    const ContainerDetailsData found =
        runTask(TerminalController::to().fetchEquipmentOnSystem(number, type));
    QCOMPARE(found.isOnYard, std::optional<bool>(true));
    QCOMPARE(found.data.size(), std::size_t(1));
    if (container) {
        QCOMPARE(found.data.front().line.value_or(QString()), QStringLiteral("HLC"));
        QCOMPARE(found.data.front().equipmentSize.value_or(QString()), QStringLiteral("20SD"));
        QCOMPARE(found.data.front().currentSealNumber.value_or(QString()), QStringLiteral("SL1, SL22"));
    }
}

void TestGateRecordStandin::aTruckOnTheYardIsRefusedASecondGateIn()
{
    start(QString(), true);
    QList<standin::GateMove> moves;
    standin::gateHooks().ingate = [&moves](const standin::GateMove &move) { moves << move; };
    TerminalForm form;
    form.start();
    QVERIFY(gateTruck(form, QStringLiteral("INGATE"), QStringLiteral("TRK-918")));
    QCOMPARE(moves.size(), 1);

    QVERIFY(!gateTruck(form, QStringLiteral("INGATE"), QStringLiteral("trk-918")));
    QTRY_COMPARE(errorPopupMessages(), QStringList{"Truck trk-918 is already on the yard."});
    QCOMPARE(moves.size(), 1);
    // Once it has left it may come in again.
    AppFixture::closeOverlays();
    QVERIFY(gateTruck(form, QStringLiteral("OUTGATE"), QStringLiteral("TRK-918")));
    QVERIFY(gateTruck(form, QStringLiteral("INGATE"), QStringLiteral("TRK-918")));
    QCOMPARE(moves.size(), 2);
}

// The stand-in keeps the moves in its data folder: after a restart the
// units gated in are on the yard with what the gate wrote, and those gated
// out again are not.
void TestGateRecordStandin::gatedUnitsOutliveARestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    start(dir.path(), true);
    tellTheInventory();
    {
        TerminalForm form;
        form.start();
        QVERIFY(gateInLoaded(form, QStringLiteral("TGHU5550025")));
        QVERIFY(gateTruck(form, QStringLiteral("INGATE"), QStringLiteral("TRK-925")));
        QVERIFY(gateInLoaded(form, QStringLiteral("TGHU5550033")));
        form.selectMovementType(QStringLiteral("OUTGATE"));
        form.containerRow(0)->containerNumber.setText(QStringLiteral("TGHU5550033"));
        form.toLocationController.setText(QStringLiteral("North Pier Terminal"));
        form.truckingCompanyController.setText(QStringLiteral("GDR"));
        form.truckingTruckNumberController.setText(QStringLiteral("T 88"));
        QVERIFY(runTask(form.submitTerminalData()));
    }
    QCOMPARE(errorPopupMessages(), QStringList());
    const std::optional<boost::json::object> before = yardRecord(QStringLiteral("TGHU5550025"));
    QVERIFY(before);

    // A restart on the same folder: the session is kept, and so are the units.
    standin::gateHooks() = standin::GateHooks{};
    m_server.reset();
    start(dir.path(), false);
    tellTheInventory();

    const std::optional<boost::json::object> after = yardRecord(QStringLiteral("TGHU5550025"));
    QVERIFY(after);
    for (const char *key : {"equipmentStatus", "line", "equipmentSize", "currentSealNumber", "tare", "maxWeight",
                            "lastDateIn", "lastYardLocation"})
        QVERIFY2(after->at(key) == before->at(key), key);
    QVERIFY(yardRecord(QStringLiteral("TRK-925")));
    QVERIFY(!yardRecord(QStringLiteral("TGHU5550033")));
    const ContainerDetailsData found =
        runTask(TerminalController::to().fetchContainerDetailsData(QStringLiteral("TGHU5550025")));
    QCOMPARE(found.isOnYard, std::optional<bool>(true));
    QCOMPARE(found.data.front().line.value_or(QString()), QStringLiteral("HLC"));

    // The truck is still on the yard: a second gate-in is refused.
    TerminalForm form;
    form.start();
    QVERIFY(!gateTruck(form, QStringLiteral("INGATE"), QStringLiteral("TRK-925")));
    QTRY_COMPARE(errorPopupMessages(), QStringList{"Truck TRK-925 is already on the yard."});
}

QTEST_MAIN(TestGateRecordStandin)
#include "tst_gate_record_standin.moc"
