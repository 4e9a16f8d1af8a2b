// The stand-in's available equipment and assignments, read and written by
// the application's own controller after a real sign-in: an assigned
// container leaves the list, and assigning it again is refused.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "net/api.h"
#include "net/service_error.h"
#include "config/settings.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

class TestContainerAssignmentStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void assignedContainerLeavesTheList();
    void storageContainersForAStorageInstruction();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestContainerAssignmentStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("assign-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("assign-pw")).isEmpty());
    // The Planning section's controller, registered as the shell opens
    // after the sign-in; it loads its two lists at once.
    auto &planning = Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    QTRY_VERIFY(!planning.oceanBookingList.isBusy() && !planning.distributionPlanList.isBusy());
}

void TestContainerAssignmentStandin::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

void TestContainerAssignmentStandin::assignedContainerLeavesTheList()
{
    selectSampleOrder(false);
    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getAllAvailableEquipment());
    const auto before = c.availableEquipment.value().data;
    QVERIFY(before.size() >= 2);
    for (const EquipmenetDatum &row : before) {
        QCOMPARE(json::displayText(*row.shippingLine), QStringLiteral("MSC"));
        QVERIFY(QStringList({"40HC", "20SD"}).contains(json::displayText(*row.equipmentSize)));
    }
    const QString taken = *before[1].equipmentNumber;

    runTask(c.assignContainers({1}));
    // The ocean booking list reloads after the assignment, from the stand-in's bookings.
    QTRY_VERIFY(!OceanBookingController::to().oceanBookingList.isBusy()
                && !OceanBookingController::to().oceanBookingList.model().data.empty());
    runTask(c.getAllAvailableEquipment());
    QCOMPARE(c.availableEquipment.value().data.size(), before.size() - 1);
    QVERIFY(!c.availableEquipmentNumbers().contains(taken));

    // Another tablet still showing the old list tries the same container.
    EquipementModel stale = c.availableEquipment.value();
    stale.data = before;
    LoadStage::set(c.availableEquipment, stale);
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(c.assignContainers({1})));
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Already assigned: ") + taken});
}

void TestContainerAssignmentStandin::storageContainersForAStorageInstruction()
{
    selectSampleOrder(true);
    InboundTransloadController &c = InboundTransloadController::to();
    runTask(c.getAllAvailableEquipment());
    QVERIFY(!c.availableEquipment.value().data.empty());
    for (const EquipmenetDatum &row : c.availableEquipment.value().data)
        QCOMPARE(row.status, std::optional<QString>(QStringLiteral("STORAGE CONTAINER")));
}

QTEST_MAIN(TestContainerAssignmentStandin)
#include "tst_container_assignment_standin.moc"
