// The Terminal Operations section against the stand-in: the look-ups, the
// references of a line, the driver search, the container look-up on and off
// the yard, and a walk through the gate: a truck brings two containers in,
// the gate's hooks hear of both, the look-up then finds them on the yard,
// and one goes out again. A unit the yard inventory lists is on the yard
// for the look-up, which answers with the inventory's record.

#include "standin_fixture.h"

#include "controller/location/location_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/terminal/terminal_form.h"
#include "gate_data.h"
#include "ocean_booking_data.h"
#include "utils/json.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Asks for the controller at each use, so no test keeps a reference to it across the fixtures that
// init() builds.
TerminalController &terminal()
{
    return TerminalController::to();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each data row, so moves
// made in one test are gone in the next: both start with a new server and an empty m_moves.
class TestGateStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lookupsAndReferences();
    void driverSearch();
    void aTruckBringsTwoContainersAndTakesOneAway();
    void theYardInventoryShowsWhatTheGateWrote();
    void aUnitOfTheYardInventoryIsOnTheYard();
    void theGatesContainersOnTheYardAreInTheInventory_data();
    void theGatesContainersOnTheYardAreInTheInventory();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    QByteArray m_token;
    // Filled by the hooks set in init(), in the order the gate reports the moves. Tests index into
    // it, so that order is part of what they check.
    QList<standin::GateMove> m_moves;
};

// The order matters: the server has to run before the application is pointed at it, and the
// sign-in needs both. A failed QVERIFY returns at once, so the lines below it can use the server
// without a null check.
void TestGateStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("gate-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("gate-pw"));
    QVERIFY(!m_token.isEmpty());
    // The yard the operator stands in. The tests expect it as the destination of a gate-in and the
    // origin of a gate-out, though they do not type it into the form.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    m_moves.clear();
    // The hooks are reached without naming a server, so they are shared by the whole process.
    // Assigning an empty set first drops whatever was there before the two recorders go in.
    standin::gateHooks() = standin::GateHooks{};
    standin::gateHooks().ingate = [this](const standin::GateMove &move) { m_moves << move; };
    standin::gateHooks().outgate = [this](const standin::GateMove &move) { m_moves << move; };
}

void TestGateStandin::cleanup()
{
    // The hooks go first: they capture this test object, and in the inventory test a store
    // obtained from m_server, which is destroyed a few lines below.
    standin::gateHooks() = standin::GateHooks{};
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    // An environment variable belongs to the process and outlives the test, so it is removed once
    // the server is gone.
    qunsetenv("YARD_API_BASE_URL");
}

void TestGateStandin::lookupsAndReferences()
{
    runTask(terminal().getAllCompany());
    runTask(terminal().getShippingLines());
    runTask(terminal().getAllContainerTerminal());
    runTask(terminal().getAllCustomer());
    runTask(terminal().getContainerSizes());
    // Lower bounds rather than exact counts, so more seeded companies or terminals do not break
    // the test.
    QVERIFY(terminal().truckingCompanies.value().size() >= 2);
    QVERIFY(terminal().containerTerminals.value().size() >= 2);
    QVERIFY(!terminal().customers.value().empty());
    QVERIFY(!terminal().containerSizes.value().empty());
    // Checked after the five loads together: an error popup from one of them would show up in this
    // list.
    QCOMPARE(errorPopupMessages(), QStringList());

    runTask(terminal().getReference(QStringLiteral("MAEU")));
    const auto &refs = terminal().movingReference.value().data;
    QCOMPARE(refs.size(), std::size_t(1));
    // Its terminal is not in the list: the form warns and leaves From Location.
    TerminalForm form;
    form.chooseReference(0, refs.front());
    QCOMPARE(form.fromLocationController.text(), QString());
    // The rest of the reference is still applied: its container size reaches row 0 although the
    // location stayed empty.
    QCOMPARE(form.containerRow(0)->containerSize.text(), QStringLiteral("40HC"));
}

void TestGateStandin::driverSearch()
{
    // The same search takes different kinds of key: this one finds the driver by PP-9002, the next
    // by 555-0103.
    User found = runTask(terminal().driverSearchKeyOnChanged(QStringLiteral("PP-9002")));
    QCOMPARE(found.lastName.value_or(QString()), QStringLiteral("Brooks"));
    QVERIFY(terminal().isDriverSelected.value());
    // The driver without a company is found, but a move with them is refused.
    found = runTask(terminal().driverSearchKeyOnChanged(QStringLiteral("555-0103")));
    QCOMPARE(found.firstName.value_or(QString()), QStringLiteral("Omar"));
    TerminalForm form;
    // The search is repeated once the form exists, so the submit below runs with a driver selected
    // and a truck number given. What remains to refuse it is the company.
    runTask(terminal().driverSearchKeyOnChanged(QStringLiteral("555-0103")));
    form.truckNumberController.setText(QStringLiteral("TRK-1"));
    QVERIFY(!runTask(form.submitTerminalData()));
    // The popup may appear after the submit has returned, so the check polls for it. The whole
    // list is compared, so a second message would fail the test as well.
    QTRY_COMPARE(errorPopupMessages(), QStringList{"Driver company information is required"});
}

void TestGateStandin::aTruckBringsTwoContainersAndTakesOneAway()
{
    TerminalForm form;
    form.start();
    runTask(terminal().getAllContainerTerminal());
    form.setMultipleEquipment(true);
    form.truckNumberController.setText(QStringLiteral("TRK-207"));
    runTask(terminal().driverSearchKeyOnChanged(QStringLiteral("555-0101")));
    // Row 0 is there from the start, so one call is enough to give row 1 for the second container.
    form.addContainerControllers();
    form.containerRow(0)->containerNumber.setText(QStringLiteral("MSCU4410021"));
    form.containerRow(1)->containerNumber.setText(QStringLiteral("CMAU2230457"));
    // Both are known and off the yard: the look-ups fill the rows.
    QTRY_COMPARE(form.equipmentIds.value(0), QStringLiteral("gate-c1"));
    // Setting a number starts a look-up that ends later. Both ids are awaited before the submit,
    // which would otherwise send rows that are not yet filled.
    QTRY_COMPARE(form.equipmentIds.value(1), QStringLiteral("gate-c2"));
    // Read without a wait of its own, so the status has to be in place by the time the row's id
    // is.
    QCOMPARE(form.containerStatuses.value(1), QStringLiteral("LOADED"));
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    QVERIFY(runTask(form.submitTerminalData()));
    // One move for the truck and one for each container, the truck first and the containers in row
    // order: 1 + 2 = 3.
    QCOMPARE(m_moves.size(), 3);
    QCOMPARE(m_moves[0].equipmentType, QStringLiteral("TRUCK"));
    QCOMPARE(m_moves[1].equipmentNumber, QStringLiteral("MSCU4410021"));
    // The two containers came in on one truck, yet each move carries its own container's status,
    // EMPTY here and LOADED for the next.
    QCOMPARE(m_moves[1].equipmentStatus, QStringLiteral("EMPTY"));
    QCOMPARE(m_moves[2].equipmentNumber, QStringLiteral("CMAU2230457"));
    QCOMPARE(m_moves[2].equipmentStatus, QStringLiteral("LOADED"));
    QCOMPARE(m_moves[2].toLocation, QStringLiteral("EASTPIER"));

    // Now on the yard: a second gate-in of one of them is refused at once.
    const ContainerDetailsData again = runTask(terminal().fetchContainerDetailsData(QStringLiteral("CMAU2230457")));
    // The comparison is with an optional holding true, so an answer that leaves the flag out fails
    // too.
    QCOMPARE(again.isOnYard, std::optional<bool>(true));

    // Out again, alone, with its trucking.
    m_moves.clear();
    form.setMultipleEquipment(false);
    form.selectMovementType(QStringLiteral("OUTGATE"));
    form.selectServiceType(QStringLiteral("CONTAINER"));
    form.containerRow(0)->containerNumber.setText(QStringLiteral("CMAU2230457"));
    // Row 0 held gate-c1 during the gate-in, so waiting for gate-c2 cannot end early on the old
    // value.
    QTRY_COMPARE(form.equipmentIds.value(0), QStringLiteral("gate-c2"));
    // A loaded container goes to its booking's terminal.
    QCOMPARE(form.toLocationController.text(), QStringLiteral("BCT"));
    form.truckingCompanyController.setText(QStringLiteral("GDR"));
    form.truckingTruckNumberController.setText(QStringLiteral("T 88"));
    QVERIFY(runTask(form.submitTerminalData()));
    // A single container going out is reported as one move. The trucking entered above adds no
    // separate truck move, unlike the gate-in with its three.
    QCOMPARE(m_moves.size(), 1);
    QCOMPARE(m_moves[0].movementType, QStringLiteral("OUTGATE"));
    QCOMPARE(m_moves[0].equipmentNumber, QStringLiteral("CMAU2230457"));
    // The direction is turned round: the current yard is now the origin, and the booking's
    // terminal, which the form filled in, is the destination.
    QCOMPARE(m_moves[0].fromLocation, QStringLiteral("EASTPIER"));
    QCOMPARE(m_moves[0].toLocation, QStringLiteral("BCT"));
    const ContainerDetailsData gone = runTask(terminal().fetchContainerDetailsData(QStringLiteral("CMAU2230457")));
    QCOMPARE(gone.isOnYard, std::optional<bool>(false));
}

void TestGateStandin::theYardInventoryShowsWhatTheGateWrote()
{
    standin::OceanBookingStore *store = standin::oceanBookingStore(*m_server);
    QVERIFY(store);
    // Replaces the recorders from init(), so m_moves stays empty in this test and the gate's moves
    // change the store instead. This has to happen before the form is submitted.
    standin::gateHooks() = standin::inventoryGateHooks(store);
    // Returns a copy of the unit as it is now, or nothing when no unit has that number. A copy
    // does not follow later moves, so the checks after the gate-out call this again.
    const auto unitOf = [store](const QString &number) -> std::optional<boost::json::object> {
        for (const boost::json::object &unit : store->yardUnits) {
            const boost::json::value *n = unit.if_contains("equipmentNumber");
            if (n && n->is_string() && QString::fromUtf8(n->get_string().data(), qsizetype(n->get_string().size())) == number)
                return unit;
        }
        return std::nullopt;
    };
    // Without this check, finding the unit after the gate-in would not prove that the gate had
    // added it.
    QVERIFY(!unitOf(QStringLiteral("TGHU5550001")));

    TerminalForm form;
    form.start();
    form.setMultipleEquipment(true);
    form.truckNumberController.setText(QStringLiteral("TRK-207"));
    runTask(terminal().driverSearchKeyOnChanged(QStringLiteral("555-0101")));
    form.addContainerControllers();
    // Two calls give rows 0 to 2: the known containers go into rows 0 and 2, and the unknown one
    // between them, so a mix-up of rows would show.
    form.addContainerControllers();
    form.containerRow(0)->containerNumber.setText(QStringLiteral("MSCU4410021"));
    QTRY_COMPARE(form.equipmentIds.value(0), QStringLiteral("gate-c1"));
    form.containerRow(2)->containerNumber.setText(QStringLiteral("CMAU2230457"));
    QTRY_COMPARE(form.containerStatuses.value(2), QStringLiteral("LOADED"));
    // A container the system does not know: what the operator writes goes.
    form.containerRow(1)->containerNumber.setText(QStringLiteral("TGHU5550001"));
    form.containerRow(1)->shippingLine.setText(QStringLiteral("HLC"));
    form.containerRow(1)->containerSize.setText(QStringLiteral("20SD"));
    form.containerRow(1)->maxWeight.setText(QStringLiteral("30480"));
    form.containerRow(1)->tareWeight.setText(QStringLiteral("2200.5"));
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    // A load of references may still be running after the rows are filled, so the form is sent
    // once it has ended.
    QTRY_COMPARE(terminal().movingReference.isBusy(), false);
    QVERIFY(runTask(form.submitTerminalData()));

    const std::optional<boost::json::object> added = unitOf(QStringLiteral("TGHU5550001"));
    QVERIFY(added);
    QCOMPARE(added->at("lastYardLocation").as_string(), "EASTPIER");
    QCOMPARE(added->at("line").as_string(), "HLC");
    QCOMPARE(added->at("equipmentSize").as_string(), "20SD");
    QCOMPARE(added->at("equipmentStatus").as_string(), "EMPTY");
    // The weights were typed as text and are stored as numbers, the fraction kept. to_number
    // accepts whole and fractional JSON numbers alike, so it does not matter which kind 30480 was
    // stored as.
    QCOMPARE(added->at("tare").to_number<double>(), 2200.5);
    QCOMPARE(added->at("maxWeight").to_number<double>(), 30480.0);
    // For a unit that has just been added, the arrival is also its last change.
    QCOMPARE(added->at("lastModifiedDate"), added->at("lastDateIn"));
    const std::optional<boost::json::object> known = unitOf(QStringLiteral("MSCU4410021"));
    QVERIFY(known);
    QCOMPARE(known->at("line").as_string(), "MSC");
    // Neither the line nor the tare of this container was typed here; they come from what the
    // system knew of it.
    QCOMPARE(known->at("tare").to_number<double>(), 3750.0);
    // A loaded container's body names no line or size: the gate's record does.
    const std::optional<boost::json::object> loaded = unitOf(QStringLiteral("CMAU2230457"));
    QVERIFY(loaded);
    QCOMPARE(loaded->at("line").as_string(), "CMA");
    QCOMPARE(loaded->at("equipmentSize").as_string(), "20SD");
    QCOMPARE(loaded->at("equipmentStatus").as_string(), "LOADED");
    // The truck came in with its driver and company: that is its current move.
    const std::optional<boost::json::object> truck = unitOf(QStringLiteral("TRK-207"));
    QVERIFY(truck);
    // Gives an empty object when no movement is current. The at() calls below then throw, so a
    // missing move cannot pass unnoticed.
    const auto currentMove = [](const boost::json::object &unit) -> boost::json::object {
        for (const boost::json::value &m : unit.at("movements").as_array())
            if (m.as_object().at("isCurrentMovement").as_bool())
                return m.as_object();
        return {};
    };
    QVERIFY(truck->at("line").is_null());
    QCOMPARE(currentMove(*truck).at("movementType").as_string(), "INGATE");
    QCOMPARE(currentMove(*truck).at("toLocation").as_string(), "EASTPIER");
    // The form was given no name or company: both belong to the driver picked by the search for
    // 555-0101.
    QCOMPARE(currentMove(*truck).at("driverName").as_string(), "Sam Ortiz");
    QCOMPARE(currentMove(*truck).at("transportationCompanyName").as_string(), "Gulf Dray");
    // Each shows the seal and reference the gate has, and the look-up says
    // the same.
    QCOMPARE(loaded->at("currentSealNumber").as_string(), "SL40771");
    QCOMPARE(loaded->at("lastReferenceNumber").as_string(), "REL-CMA-2001");
    // The two missing values differ in form: no seal is an empty string, while no reference is a
    // JSON null.
    QCOMPARE(added->at("currentSealNumber").as_string(), "");
    QVERIFY(added->at("lastReferenceNumber").is_null());
    const ContainerDetailsData lookedUp = runTask(terminal().fetchContainerDetailsData(QStringLiteral("CMAU2230457")));
    QCOMPARE(lookedUp.isOnYard, std::optional<bool>(true));
    QCOMPARE(lookedUp.data.size(), std::size_t(1));
    QCOMPARE(lookedUp.data.front().currentSealNumber.value_or(QString()), QStringLiteral("SL40771"));
    // The reference is held as a JSON value and not as text, so it is turned into display text
    // first. One that is absent counts as null.
    QCOMPARE(json::displayText(lookedUp.data.front().lastReferenceNumber.value_or(boost::json::value())),
             QStringLiteral("REL-CMA-2001"));
    // It still goes out to its booking's terminal.
    QCOMPARE(lookedUp.data.front().transloadBookings.size(), std::size_t(1));
    QCOMPARE(lookedUp.data.front().transloadBookings.front().terminalCode.value_or(QString()), QStringLiteral("BCT"));

    // One of them leaves again.
    form.setMultipleEquipment(false);
    form.selectMovementType(QStringLiteral("OUTGATE"));
    form.selectServiceType(QStringLiteral("CONTAINER"));
    form.containerRow(0)->containerNumber.setText(QStringLiteral("TGHU5550001"));
    // Typed by hand here, whereas the loaded container in the test before got its terminal from
    // its booking.
    form.toLocationController.setText(QStringLiteral("North Pier Terminal"));
    form.truckingCompanyController.setText(QStringLiteral("GDR"));
    form.truckingTruckNumberController.setText(QStringLiteral("T 88"));
    QTRY_COMPARE(terminal().movingReference.isBusy(), false);
    QVERIFY(runTask(form.submitTerminalData()));
    QVERIFY(!unitOf(QStringLiteral("TGHU5550001")));
    // The gate-out takes one unit from the inventory. The container that came in on the same truck
    // stays.
    QVERIFY(unitOf(QStringLiteral("MSCU4410021")));
}

void TestGateStandin::aUnitOfTheYardInventoryIsOnTheYard()
{
    standin::OceanBookingStore *store = standin::oceanBookingStore(*m_server);
    QVERIFY(store);
    // Gives an empty string for a key that is missing or not a string, so a null reference in the
    // unit compares equal to one shown as empty.
    const auto text = [](const boost::json::object &o, std::string_view key) {
        const boost::json::value *v = o.if_contains(key);
        return v && v->is_string() ? QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size()))
                                   : QString();
    };
    // A container the yard alone knows, listed at EASTPIER.
    boost::json::object unit;
    // Takes the first unit that meets the three conditions. If there is none, unit stays empty,
    // its number is empty too, and the check below the loop stops the test.
    for (const boost::json::object &u : store->yardUnits)
        if (text(u, "equipmentType") == QLatin1String("CONTAINER") && text(u, "lastYardLocation") == QLatin1String("EASTPIER")
            && text(u, "id").startsWith(QLatin1String("yu-"))) {
            unit = u;
            break;
        }
    const QString number = text(unit, "equipmentNumber");
    QVERIFY(!number.isEmpty());

    const ContainerDetailsData found = runTask(terminal().fetchContainerDetailsData(number));
    QCOMPARE(found.isOnYard, std::optional<bool>(true));
    QCOMPARE(found.data.size(), std::size_t(1));
    const container_details_data::Datum &record = found.data.front();
    // The matching id shows that the answer is the inventory's own record and not one made up for
    // the look-up.
    QCOMPARE(record.id.value_or(QString()), text(unit, "id"));
    QCOMPARE(record.currentSealNumber.value_or(QString()), text(unit, "currentSealNumber"));
    QCOMPARE(json::displayText(record.lastReferenceNumber.value_or(boost::json::value())),
             text(unit, "lastReferenceNumber"));

    // A gate-in of it is refused.
    QUrl ingate = m_server->baseUrl();
    // Posted directly and not through the form, so it is the server's own refusal that is tested.
    ingate.setPath(QStringLiteral("/Ingate/IngateSingleEmptyContainer"));
    ingate.setQuery(QStringLiteral("fromLocation=Bayport&toLocation=EASTPIER&movementDate=2026-12-17T05:00:00Z"));
    const auto [status, reply] =
        runTask(postJson(ingate, QStringLiteral(R"({"equipmentNumber":"%1"})").arg(number).toUtf8(), m_token));
    // This refusal comes as a normal 200 reply whose body says success is false, so the status
    // alone does not show it.
    QCOMPARE(status, 200);
    QCOMPARE(bodyObject(reply).at("success"), boost::json::value(false));
    // The recorders from init() are still in place here, so an empty list means a refused gate-in
    // is not reported to the hooks.
    QVERIFY(m_moves.isEmpty());
}

void TestGateStandin::theGatesContainersOnTheYardAreInTheInventory_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("seal");
    QTest::addColumn<QString>("reference");

    // Empty texts stand for a unit without seal and reference; both sources have to show them as
    // empty.
    QTest::newRow("empty, no seal") << "HLXU8801233" << "" << "";
    QTest::newRow("loaded, sealed") << "MAEU6120984" << "SL55120" << "REL-MAEU-3001";
}

// The Yard lists what the gate says is on the yard, and both show the same
// seal and reference.
void TestGateStandin::theGatesContainersOnTheYardAreInTheInventory()
{
    QFETCH(QString, number);
    QFETCH(QString, seal);
    QFETCH(QString, reference);

    const auto [status, reply] = inventoryAtStandin(*m_server, number, m_token);
    QCOMPARE(status, 200);
    // Kept in a named object because units and unit below are references into it.
    const boost::json::object answer = bodyObject(reply);
    const boost::json::array &units = answer.at("data").as_array();
    QCOMPARE(units.size(), std::size_t(1));
    const boost::json::object &unit = units.front().as_object();
    QCOMPARE(json::displayText(unit.at("currentSealNumber")), seal);
    QCOMPARE(json::displayText(unit.at("lastReferenceNumber")), reference);

    const ContainerDetailsData found = runTask(terminal().fetchContainerDetailsData(number));
    QCOMPARE(found.isOnYard, std::optional<bool>(true));
    QCOMPARE(found.data.size(), std::size_t(1));
    QCOMPARE(found.data.front().currentSealNumber.value_or(QString()), seal);
    QCOMPARE(json::displayText(found.data.front().lastReferenceNumber.value_or(boost::json::value())), reference);
    // Equal ids show that both answers speak of the same unit, not of two that happen to share a
    // seal.
    QCOMPARE(found.data.front().id.value_or(QString()), json::displayText(unit.at("id")));
}

// The class with Q_OBJECT is defined in this .cpp, so moc's output has to be included here, below
// the class.
QTEST_MAIN(TestGateStandin)
#include "tst_gate_standin.moc"
