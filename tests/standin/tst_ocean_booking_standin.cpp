// The Planning section against the stand-in: its ocean bookings, built on
// the transload orders' bookings, page and search; a container assigned
// through the transload workspace shows in the re-fetched booking; the
// inbound units of an order, the distribution plans of the yard, and the
// yard inventory lookup of a booking's container.

#include "standin_fixture.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/yard/yard_controller.h"

#include <QSet>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Looks the controller up on each call, so it follows the one that init() registers anew for every
// test.
OceanBookingController &ocean()
{
    return OceanBookingController::to();
}

// The first booking of the list with a transload order and a line.
std::optional<ocean_booking::Datum> bookingWithOrder()
{
    // The nested orders are read from the full record of a listed row. The order's id is checked
    // here because the callers use it without asking again. Only the rows loaded so far are
    // searched, which is the first page unless a test has fetched more.
    for (const auto &listed : ocean().oceanBookingList.rows()) {
        const ocean_booking::Datum row = listed.record();
        if (!row.transloadOrders.empty() && row.transloadOrders.front().transloadOrderId && row.shippingLineCode)
            return row;
    }
    return std::nullopt;
}

} // namespace

class TestOceanBookingStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void bookingsPageAndSearch();
    void anAssignedContainerShowsInTheBooking();
    void inboundUnitsOfAnOrder();
    void distributionPlansOfTheYard();
    void aBookingContainerIsFoundInTheYard();
    void aBiggerDayRepeatsBookingsAndPlans_data();
    void aBiggerDayRepeatsBookingsAndPlans();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

// The order matters: the address is set and the user signed in before the planning controller is
// registered, because it begins to load its lists at once and needs both for that.
void TestOceanBookingStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("planning-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("planning-pw")).isEmpty());
    auto &planning = Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    // The tests read both lists without fetching them first, so they may start only when both
    // first loads have ended.
    QTRY_VERIFY(!planning.oceanBookingList.isBusy() && !planning.distributionPlanList.isBusy());
}

// The application goes before the server, so nothing in it can still be calling a server that is
// gone. The environment variable belongs to the process and would otherwise carry over into the
// next test.
void TestOceanBookingStandin::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

void TestOceanBookingStandin::bookingsPageAndSearch()
{
    OceanBookingController &c = ocean();
    QCOMPARE(c.oceanBookingList.failure(), QString());
    QCOMPARE(c.oceanBookingList.rowCount(), OceanBookingController::kPageSize);
    const qint64 total = *c.oceanBookingList.model().totalCount->toInt();
    // With no more than one page the loop below would have nothing to fetch, and paging would go
    // untested.
    QVERIFY(total > OceanBookingController::kPageSize);
    while (!c.oceanBookingList.atEnd())
        runTask(c.getMoreOceanBookings());
    QCOMPARE(c.oceanBookingList.rowCount(), int(total));
    // The list is expected to hold bookings in these statuses only. A booking without a status
    // reads as an empty text and fails.
    const QStringList asked = QStringLiteral("CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED").split(',');
    for (const auto &row : c.oceanBookingList.rows()) {
        QVERIFY(asked.contains(row.status.value_or(QString())));
        QVERIFY(row.bookingNumber && row.id && row.customer);
    }

    // Copied, because the search replaces the rows. Only the first five letters are searched for,
    // so the test also covers a match on part of a name.
    const QString customer = *c.oceanBookingList.rows().front().customer;
    c.customerController = customer.left(5);
    runTask(c.getOceanBookings());
    QVERIFY(c.oceanBookingList.rowCount() > 0);
    for (const auto &row : c.oceanBookingList.rows())
        QVERIFY(row.customer->contains(customer.left(5)));
}

void TestOceanBookingStandin::anAssignedContainerShowsInTheBooking()
{
    const auto booking = bookingWithOrder();
    QVERIFY(booking);
    // The assignment reads the open booking again, and this makes it the open one. Without it the
    // wait further down would have no booking to look at.
    ocean().selectedOceanBooking = booking;
    const std::size_t before = booking->bookingEquipment.size();

    // ADD CONTAINER of the booking's first order, then the workspace's dialog.
    QVERIFY(ocean().selectForAddContainer(*booking, booking->transloadOrders.front().transloadOrderId));
    InboundTransloadController &transload = InboundTransloadController::to();
    runTask(transload.getAllAvailableEquipment());
    QVERIFY(!transload.availableEquipment.value().data.empty());
    const QString picked = *transload.availableEquipment.value().data.front().equipmentNumber;
    // The number is an index into the list of available containers, so 0 is the container whose
    // number was just noted.
    runTask(transload.assignContainers({0}));

    // The workspace re-read the open booking: the container is in it, in
    // the order's group.
    QTRY_VERIFY(ocean().selectedOceanBooking.value()
                && ocean().selectedOceanBooking.value()->bookingEquipment.size() == before + 1);
    const auto after = ocean().selectedOceanBooking.value();
    QVERIFY(after);
    QCOMPARE(after->bookingEquipment.size(), before + 1);
    // The flag is needed because the loop checks nothing when no entry has the number, and would
    // then pass in silence.
    bool found = false;
    for (const auto &e : after->bookingEquipment)
        if (e.equipmentnumber == picked) {
            found = true;
            QCOMPARE(e.transloadOrderId, booking->transloadOrders.front().transloadOrderId);
        }
    QVERIFY(found);
}

void TestOceanBookingStandin::inboundUnitsOfAnOrder()
{
    const auto booking = bookingWithOrder();
    QVERIFY(booking);
    runTask(ocean().getInboundEquipmentByBookingNumber(*booking->id, *booking->transloadOrders.front().transloadOrderId));
    QCOMPARE(ocean().inboundEquipment.failure(), QString());
    // An empty answer would skip the loop below, so it is ruled out first.
    QVERIFY(!ocean().inboundEquipment.value().data.empty());
    for (const auto &unit : ocean().inboundEquipment.value().data)
        QVERIFY(unit.equipmentNumber);
}

// Goes from the plans loaded at sign-in to one size, and then to another yard. Each step has to
// replace the rows of the one before.
void TestOceanBookingStandin::distributionPlansOfTheYard()
{
    OceanBookingController &c = ocean();
    QVERIFY(c.distributionPlanList.rowCount() > 0);
    for (const auto &plan : c.distributionPlanList.rows())
        QCOMPARE(plan.dropOffYard, QStringLiteral("EASTPIER"));
    // The size choice starts the new request itself and hands back no task to run, so the test
    // waits for the list to become idle.
    c.chooseSize(QStringLiteral("20SD"));
    QTRY_VERIFY(!c.distributionPlanList.isBusy());
    QVERIFY(c.distributionPlanList.rowCount() > 0);
    for (const auto &plan : c.distributionPlanList.rows())
        QCOMPARE(plan.canSize, QStringLiteral("20SD"));

    // Idle alone would not be enough here, since the list may still be idle with the old yard's
    // plans. The wait therefore also asks for the new yard in the first row, after making sure
    // there is one.
    LocationController::to().changeSelectedLocation(QStringLiteral("BAYSIDE"));
    QTRY_VERIFY(c.distributionPlanList.rowCount() > 0 && !c.distributionPlanList.isBusy()
                && c.distributionPlanList.rows().front().dropOffYard == QStringLiteral("BAYSIDE"));
}

void TestOceanBookingStandin::aBookingContainerIsFoundInTheYard()
{
    // A booking's container still in the yard, and one gated out.
    std::optional<QString> inYard;
    std::optional<QString> gone;
    // Every page is loaded first, as a container of either kind may belong to a booking far down
    // the list.
    while (!ocean().oceanBookingList.atEnd())
        runTask(ocean().getMoreOceanBookings());
    for (const auto &row : ocean().oceanBookingList.rows())
        for (const auto &e : row.record().bookingEquipment) {
            // A yard location marks a container that is still there, an out-gate date one that has
            // left. The first of each kind is kept.
            if (e.yardLocation && !inYard)
                inYard = e.equipmentnumber;
            if (e.outGateDate && !gone)
                gone = e.equipmentnumber;
        }
    QVERIFY(inYard && gone);
    YardController &yard = YardController::to();
    yard.selectedYardLocation = QStringLiteral("EASTPIER");
    yard.eqNoController = *inYard;
    runTask(yard.getEquipmentYard());
    QCOMPARE(yard.yardEquipment.rowCount(), 1);
    QCOMPARE(yard.yardEquipment.rows().front().equipmentNumber, inYard);
    // The same lookup with a container that has left must succeed and find nothing, so a row kept
    // from the search before would show up here.
    yard.eqNoController = *gone;
    runTask(yard.getEquipmentYard());
    QCOMPARE(yard.yardEquipment.rowCount(), 0);
}

void TestOceanBookingStandin::aBiggerDayRepeatsBookingsAndPlans_data()
{
    // Scale 1 is the control: it must give the same totals as the server from init(). Scale 4 must
    // give four times as many.
    QTest::addColumn<int>("dayScale");
    QTest::newRow("the sample's day") << 1;
    QTest::newRow("four times the sample") << 4;
}

void TestOceanBookingStandin::aBiggerDayRepeatsBookingsAndPlans()
{
    QFETCH(int, dayScale);
    OceanBookingController &c = ocean();
    // Both totals come from the server that init() started, so they have to be read before the
    // application is pointed at the bigger one.
    const qint64 sampleBookings = *c.oceanBookingList.model().totalCount->toInt();
    const qint64 samplePlans = *c.distributionPlanList.model().totalCount->toInt();

    // The same application against a stand-in serving a bigger day.
    standin::StandinOptions options;
    options.demoPassword = QStringLiteral("big-day-pw");
    // An empty log function keeps the second server from writing into the test's output.
    options.log = [](const QString &) {};
    options.dayScale = dayScale;
    auto big = std::make_unique<standin::StandinServer>(options);
    // Port 0 lets the system choose a free port, so this server can run beside the first one.
    QVERIFY(big->listen(QHostAddress::LocalHost, 0));
    useStandin(*big);
    // The new server has its own password and knows nothing of the first sign-in, so the user
    // signs in again before anything is fetched.
    QVERIFY(!signInAtStandin(*m_app, *big, QStringLiteral("big-day-pw")).isEmpty());
    runTask(c.getOceanBookings());
    runTask(c.getDistributionPlan());
    QCOMPARE(c.oceanBookingList.failure(), QString());
    QCOMPARE(c.distributionPlanList.failure(), QString());
    QCOMPARE(*c.oceanBookingList.model().totalCount->toInt(), sampleBookings * dayScale);
    QCOMPARE(*c.distributionPlanList.model().totalCount->toInt(), samplePlans * dayScale);

    // Page after page, every booking once: its own id and number.
    while (!c.oceanBookingList.atEnd())
        runTask(c.getMoreOceanBookings());
    QCOMPARE(c.oceanBookingList.rowCount(), int(sampleBookings * dayScale));
    // A set keeps a repeated value once. If two bookings shared an id or a number, the set would
    // end up smaller than the row count.
    QSet<QString> ids;
    QSet<QString> numbers;
    for (const auto &row : c.oceanBookingList.rows()) {
        QVERIFY(row.id && row.bookingNumber && row.customer);
        ids << *row.id;
        numbers << *row.bookingNumber;
    }
    QCOMPARE(ids.size(), c.oceanBookingList.rowCount());
    QCOMPARE(numbers.size(), c.oceanBookingList.rowCount());
    while (!c.distributionPlanList.atEnd())
        runTask(c.getMoreDistributionPlan());
    QSet<QString> releases;
    // A plan without a release number is entered as an empty text. Two of those would fall
    // together and make the count too small.
    for (const auto &plan : c.distributionPlanList.rows())
        releases << plan.releaseNumber.value_or(QString());
    QCOMPARE(releases.size(), int(samplePlans * dayScale));

    // The last booking found by its whole number, alone.
    const QString last = *c.oceanBookingList.rows().back().bookingNumber;
    c.bookingNumberController = last;
    runTask(c.getOceanBookings());
    // A second row would mean that a repeated booking answers to the same number.
    QCOMPARE(c.oceanBookingList.rowCount(), 1);
    QCOMPARE(c.oceanBookingList.rows().front().bookingNumber, last);
    c.bookingNumberController = QString();

    // The application still points at the bigger server, so the fixture takes it over, and
    // cleanup() can end the application first. The sample's server is destroyed by this
    // assignment.
    m_server = std::move(big);
}

QTEST_MAIN(TestOceanBookingStandin)
#include "tst_ocean_booking_standin.moc"
