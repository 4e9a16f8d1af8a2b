// One booking walked through the sections against the stand-in: Planning,
// the booking of its loading instruction, the transload workspace and the
// task list read the same containers, so they show the same counts; a
// container added for another order of the booking stays under that order
// and, once removed, can be assigned again; partly loaded containers are
// counted; the available containers' age follows their gate-in; and the
// dashboard's units are the task list's.

#include "standin_fixture.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/transload/inbound_transload_controller.h"
#include "model/packed_page.h"
#include "utils/json.h"

#include <QTest>

#include <algorithm>

using namespace yard;
using namespace yard::test;

namespace {

OceanBookingController &walkOcean()
{
    return OceanBookingController::to();
}

// What a section shows of a booking's containers.
struct WalkCounts
{
    // Every figure starts at -1, which no real count can be, so a figure that was not filled in
    // cannot pass for a true 0.
    qint64 requested = -1;
    qint64 assigned = -1;
    qint64 loaded = -1;
    qint64 outstanding = -1;

    // Compares all four figures at once, so one check covers a whole section.
    friend bool operator==(const WalkCounts &, const WalkCounts &) = default;
};

// QCOMPARE finds this overload through the type's namespace and prints the four figures when two
// sections differ. The text is allocated by QTest::toString and released by QCOMPARE.
char *toString(const WalkCounts &c)
{
    return QTest::toString(QStringLiteral("requested %1, assigned %2, loaded %3, outstanding %4")
                               .arg(c.requested)
                               .arg(c.assigned)
                               .arg(c.loaded)
                               .arg(c.outstanding));
}

// A missing number becomes -1 rather than 0, so "not sent" differs from "none". A fraction would
// be cut off: 7.9 gives 7.
qint64 whole(const std::optional<JsonNumber> &n)
{
    return n ? qint64(n->toDouble()) : -1;
}

// The figures of Planning's booking detail.
WalkCounts planningCounts(const ocean_booking::Datum &b)
{
    WalkCounts c;
    c.requested = whole(b.totalQuantityRequested);
    c.assigned = whole(b.totalQuantityAssigned);
    // Planning's record is not asked for a loaded total; the containers are counted one by one.
    // Upper and lower case are treated alike, and a container without a status does not count.
    c.loaded = 0;
    for (const auto &e : b.bookingEquipment)
        c.loaded += e.equipmentStatus.value_or(QString()).toUpper() == QLatin1String("LOADED");
    // What is still to be assigned, whatever is loaded: 10 requested and 7 assigned leave 3.
    c.outstanding = c.requested - c.assigned;
    return c;
}

// The booking card of the loading instruction and of the transload
// workspace ("Total", "Loaded", "O/S", "# of Con.").
WalkCounts instructionCounts(const Bookings &b)
{
    WalkCounts c;
    c.requested = whole(b.quantityOfContainerRequested);
    c.assigned = whole(b.quantityOfContainerAssigned);
    // Here the loaded figure is the server's own total, not a count of containers. Comparing it
    // with planningCounts() therefore sets two separate sources against each other.
    c.loaded = whole(b.loadedContainersAmount);
    c.outstanding = c.requested - c.assigned;
    return c;
}

// Starts from a fresh first page and fetches until the end. The records are returned as a list of
// their own, so they stay as they were when later calls load the bookings again.
std::vector<ocean_booking::Datum> allOceanBookings()
{
    runTask(walkOcean().refreshOceanBookings());
    while (!walkOcean().oceanBookingList.atEnd())
        runTask(walkOcean().getMoreOceanBookings());
    return records::recordsOf<ocean_booking::Datum>(walkOcean().oceanBookingList.rows(),
                                                    QStringLiteral("ocean booking"));
}

// Fetches the whole list again on each call, which is what lets a test see a booking as it stands
// after a change.
std::optional<ocean_booking::Datum> oceanBooking(const QString &number)
{
    for (const auto &row : allOceanBookings())
        if (row.bookingNumber == number)
            return row;
    return std::nullopt;
}

// An index beyond the booking's orders throws, so callers check the number of orders first. An
// order without an id gives an empty text.
QString orderIdOf(const ocean_booking::Datum &b, std::size_t i)
{
    return b.transloadOrders.at(i).transloadOrderId.value_or(QString());
}

} // namespace

class TestOneYardStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oneBookingReadsTheSameInEverySection();
    void aContainerForAnotherOrderStaysThereAndComesBack();
    void partlyLoadedContainersAreCounted();
    void ageFollowsTheGateIn();
    void dashboardUnitsAreTheTaskListsUnits();

private:
    // The booking of its loading instruction's order, as the instruction
    // section and the transload workspace read it.
    Bookings instructionBooking(const QString &orderId, const QString &number);
    // The task list's units of the day that name the booking.
    QList<boost::json::object> unitsOfBooking(const QString &number);
    QList<boost::json::object> post(const QString &path, const QByteArray &body);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    QByteArray m_token;
};

// The planning controller comes last because it loads its lists as soon as it is registered, and
// by then the address and the sign-in must be in place.
void TestOneYardStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("one-yard-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("one-yard-pw"));
    QVERIFY(!m_token.isEmpty());
    auto &planning = Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    QTRY_VERIFY(!planning.oceanBookingList.isBusy() && !planning.distributionPlanList.isBusy());
}

// Ends the application while its server is still there, then clears the address, which would
// otherwise outlive the test in the process's environment.
void TestOneYardStandin::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

// When the order has no booking with this number, the caller gets an empty one and no error. The
// comparison of ids or counts that follows is what reveals it.
Bookings TestOneYardStandin::instructionBooking(const QString &orderId, const QString &number)
{
    LoadingInstructionController &c = LoadingInstructionController::to();
    runTask(c.getBookings(orderId));
    for (const Bookings &b : c.bookingModel.value().data)
        if (b.bookingNumber == number)
            return b;
    return Bookings{};
}

// Asks the server without going through a controller, so the answer can be held against what the
// controllers show. It reads one page of up to 500 rows. Any status but 200 gives an empty list,
// so a caller must make sure that it received something.
QList<boost::json::object> TestOneYardStandin::post(const QString &path, const QByteArray &body)
{
    QUrl url = m_server->baseUrl();
    url.setPath(path);
    url.setQuery(QStringLiteral("page=1&perPage=500"));
    const auto [status, reply] = runTask(postJson(url, body, m_token));
    QList<boost::json::object> rows;
    if (status != 200)
        return rows;
    const boost::json::object answer = bodyObject(reply);
    // An answer without a data array gives no rows, while an entry that is not an object throws.
    if (const auto *data = answer.if_contains("data"); data && data->is_array())
        for (const auto &row : data->as_array())
            rows << row.as_object();
    return rows;
}

QList<boost::json::object> TestOneYardStandin::unitsOfBooking(const QString &number)
{
    QList<boost::json::object> out;
    for (const boost::json::object &unit :
         post(QStringLiteral("/Equipment/GetTaskListInboundEquipment"),
              R"({"currentLocation":"EASTPIER","equipmentNumber":"","isPrintingRequired":false})")) {
        // One unit may carry cargo for several bookings. What is collected is the matching booking
        // entry inside the unit, with its totals, and not the unit itself; a booking named by
        // three units comes back three times.
        for (const auto &nested : unit.at("transloadBookings").as_array())
            if (textOf(nested.as_object(), "bookingNumber") == number)
                out << nested.as_object();
    }
    return out;
}

void TestOneYardStandin::oneBookingReadsTheSameInEverySection()
{
    // A booking with containers in the yard and gone, some loaded, whose
    // number the day's task list names.
    std::optional<ocean_booking::Datum> walked;
    // The booking needs some containers loaded and some assigned but not loaded, so that equal
    // figures cannot hide a mix-up between the two. The task list is asked last in the condition,
    // so the request is sent only for bookings that pass the other tests.
    for (const auto &row : allOceanBookings()) {
        const WalkCounts c = planningCounts(row);
        if (!row.transloadOrders.empty() && c.loaded > 0 && c.assigned > c.loaded
            && !unitsOfBooking(row.bookingNumber.value_or(QString())).isEmpty()) {
            walked = row;
            break;
        }
    }
    QVERIFY(walked);
    const QString number = *walked->bookingNumber;
    const QString order = orderIdOf(*walked, 0);
    const WalkCounts planning = planningCounts(*walked);
    // The total in the record must agree with the number of containers listed in it, or the
    // comparisons below would rest on a figure that is itself wrong.
    QCOMPARE(qint64(walked->bookingEquipment.size()), planning.assigned);
    QVERIFY(planning.requested >= planning.assigned);

    // Its loading instruction's booking, which the transload workspace shows too.
    const Bookings booking = instructionBooking(order, number);
    // Being the same booking is checked before the figures, as the number alone was used to find
    // it.
    QCOMPARE(booking.id, walked->id);
    QCOMPARE(instructionCounts(booking), planning);

    // The task list's totals of the booking.
    for (const boost::json::object &nested : unitsOfBooking(number)) {
        // Every unit naming the booking must repeat the same totals. The search above made sure
        // that there is at least one.
        WalkCounts tasks;
        tasks.requested = nested.at("totalOutbound").to_number<qint64>();
        tasks.loaded = nested.at("totalLoaded").to_number<qint64>();
        tasks.outstanding = nested.at("totalOutstanding").to_number<qint64>();
        // The task list sends no assigned figure, so it is worked back from the other two: 10
        // requested with 3 outstanding means 7 assigned.
        tasks.assigned = tasks.requested - tasks.outstanding;
        QCOMPARE(tasks, planning);
    }

    // The workspace lists the order's containers still in the yard, as
    // Planning's group of that order does.
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    // The request below takes no arguments and works from the selected instruction and booking.
    // Both are therefore set by hand first, with just the fields this walk needs.
    instruction.transloadOrderId = order;
    instruction.loadingInstructionId = QStringLiteral("li-walk");
    instruction.isIntoStorage = false;
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    LoadingInstructionController::to().selectedBooking = booking;
    InboundTransloadController &transload = InboundTransloadController::to();
    runTask(transload.getOutBoundEquipment());
    QStringList workspace;
    for (const auto &c : transload.outboundEquipment.value().data)
        workspace << c.equipmentNumber.value_or(QString());
    // The same list is built from Planning's record: containers of this order that have a yard
    // location and whose out-gate date is missing or null.
    QStringList inYard;
    for (const auto &e : walked->bookingEquipment)
        if (e.transloadOrderId == order && e.yardLocation && (!e.outGateDate || e.outGateDate->is_null()))
            inYard << e.equipmentnumber.value_or(QString());
    // Both lists are sorted because only their content has to agree, not the order in which each
    // section gives it.
    workspace.sort();
    inYard.sort();
    QCOMPARE(workspace, inYard);
}

void TestOneYardStandin::aContainerForAnotherOrderStaysThereAndComesBack()
{
    // A booking that fills a second order.
    std::optional<ocean_booking::Datum> walked;
    // Two orders are needed, so that a container added for the second can be told from one that
    // was put under the first by default.
    for (const auto &row : allOceanBookings())
        if (row.transloadOrders.size() >= 2 && row.shippingLineCode) {
            walked = row;
            break;
        }
    QVERIFY(walked);
    const QString number = *walked->bookingNumber;
    const QString ownOrder = orderIdOf(*walked, 0);
    const QString otherOrder = orderIdOf(*walked, 1);
    const WalkCounts before = planningCounts(*walked);
    // Makes this the open booking, which is the one read again after the assignment and the one
    // the wait below looks at.
    walkOcean().selectedOceanBooking = walked;

    // ADD CONTAINER of the second order's group, then the workspace's dialog.
    QVERIFY(walkOcean().selectForAddContainer(*walked, walked->transloadOrders.at(1).transloadOrderId));
    InboundTransloadController &transload = InboundTransloadController::to();
    runTask(transload.getAllAvailableEquipment());
    QVERIFY(!transload.availableEquipment.value().data.empty());
    // The whole row is copied, as its number and id are still needed after the list of available
    // containers has been loaded again.
    const EquipmenetDatum picked = transload.availableEquipment.value().data.front();
    // Index 0 is the row just copied, so the list must not be fetched again between the two lines.
    runTask(transload.assignContainers({0}));

    // Planning lists it under the order it was added for, once the open
    // booking was read again after the assignment.
    QTRY_VERIFY(walkOcean().selectedOceanBooking.value()
                && std::any_of(walkOcean().selectedOceanBooking.value()->bookingEquipment.begin(),
                               walkOcean().selectedOceanBooking.value()->bookingEquipment.end(),
                               [&picked](const auto &e) { return e.equipmentnumber == picked.equipmentNumber; }));
    // Taken as a copy once the wait is over, so the checks that follow all read one state of the
    // booking.
    const auto after = walkOcean().selectedOceanBooking.value();
    QVERIFY(after);
    std::optional<ocean_booking::BookingEquipment> added;
    for (const auto &e : after->bookingEquipment)
        if (e.equipmentnumber == picked.equipmentNumber)
            added = e;
    QVERIFY(added);
    // The container must carry the second order's id and number, although the booking is listed
    // with another order in front.
    QCOMPARE(added->transloadOrderId, std::optional<QString>(otherOrder));
    QCOMPARE(added->transloadOrderNumber, walked->transloadOrders.at(1).transloadOrderNumber);
    // A new container moves one from outstanding to assigned and is not loaded: 10 requested, 6
    // assigned, 2 loaded and 4 outstanding become 10, 7, 2 and 3.
    WalkCounts more = before;
    ++more.assigned;
    --more.outstanding;
    QCOMPARE(planningCounts(*after), more);
    // Read through the first order although the container went to the second: the totals belong to
    // the whole booking, so they change there too.
    QCOMPARE(instructionCounts(instructionBooking(ownOrder, number)), more);
    // The container is no longer offered.
    runTask(transload.getAllAvailableEquipment());
    for (const auto &row : transload.availableEquipment.value().data)
        QVERIFY(row.id != picked.id);

    // Removed from the booking in the workspace, it can be assigned again.
    QCOMPARE(runTask(transload.removeAssignedContainers(picked.id.value_or(QString()))), std::optional<bool>(true));
    // Fetched again, because the list held so far was read while the container was still assigned.
    runTask(transload.getAllAvailableEquipment());
    bool offered = false;
    for (const auto &row : transload.availableEquipment.value().data)
        offered |= row.id == picked.id;
    QVERIFY(offered);
    // Reads the booking anew from the server, since the record copied earlier still includes the
    // container.
    const auto removed = oceanBooking(number);
    QVERIFY(removed);
    // Both sections must return to the figures from the start, which shows that the removal undid
    // the whole assignment and not just the entry in one list.
    QCOMPARE(planningCounts(*removed), before);
    QCOMPARE(instructionCounts(instructionBooking(ownOrder, number)), before);
}

void TestOneYardStandin::partlyLoadedContainersAreCounted()
{
    // Every container of a booking's workspace is empty, partly loaded or
    // loaded: the workspace's badges add up to its total.
    InboundTransloadController &transload = InboundTransloadController::to();
    int partial = 0;
    int workspaces = 0;
    for (const auto &row : allOceanBookings()) {
        // Reading goes on until a partly loaded container was seen and at least six workspaces
        // were read. If the first six have none, the search continues with the next booking;
        // otherwise the remaining rows are skipped to save requests.
        if (row.transloadOrders.empty() || (partial > 0 && workspaces >= 6))
            continue;
        LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
        instruction.transloadOrderId = orderIdOf(row, 0);
        instruction.loadingInstructionId = QStringLiteral("li-walk");
        instruction.isIntoStorage = false;
        LoadingInstructionController::to().selectedLoadingInstruction = instruction;
        Bookings booking;
        // The id is enough to select the booking here, so the other fields stay empty.
        booking.id = row.id;
        LoadingInstructionController::to().selectedBooking = booking;
        runTask(transload.getOutBoundEquipment());
        ++workspaces;
        for (const auto &c : transload.outboundEquipment.value().data) {
            const QString status = c.equipmentStatus.value_or(QString());
            // The spelling must match exactly, unlike in planningCounts(). A missing status reads
            // as an empty text and fails, and the message then shows the value found.
            QVERIFY2(status == QLatin1String("EMPTY") || status == QLatin1String("PARTIAL")
                         || status == QLatin1String("LOADED"),
                     qPrintable(status));
            partial += status == QLatin1String("PARTIAL");
        }
    }
    // Without this the test could pass on data in which no container is partly loaded.
    QVERIFY(partial > 0);
}

void TestOneYardStandin::ageFollowsTheGateIn()
{
    LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
    // The available containers are asked for with an order but an empty booking, so the list does
    // not depend on any booking chosen by an earlier step.
    instruction.transloadOrderId = QStringLiteral("TO-1001");
    instruction.isIntoStorage = false;
    LoadingInstructionController::to().selectedLoadingInstruction = instruction;
    LoadingInstructionController::to().selectedBooking = Bookings{};
    InboundTransloadController &transload = InboundTransloadController::to();
    runTask(transload.getAllAvailableEquipment());
    QVERIFY(!transload.availableEquipment.value().data.empty());
    const QDate today = QDate::currentDate();
    for (const EquipmenetDatum &row : transload.availableEquipment.value().data) {
        // Both values are read without a further check below, so a row lacking either has to stop
        // the test here.
        QVERIFY(row.inGateDate && row.age);
        const qint64 days = row.inGateDate->toUTC().date().daysTo(today);
        // The age counts calendar dates, not spans of 24 hours: a container gated in late
        // yesterday is "1 day" old this morning. Only 1 takes the singular, so today's arrivals
        // read "0 days".
        QCOMPARE(*row.age, days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days));
    }
}

void TestOneYardStandin::dashboardUnitsAreTheTaskListsUnits()
{
    QHash<QString, boost::json::object> tasks;
    // The units are stored by equipment number, so that each dashboard unit can find its partner.
    // If a number came twice, the later unit would replace the earlier.
    for (const boost::json::object &unit : post(QStringLiteral("/Equipment/GetTaskListInboundEquipment"),
                                                R"({"currentLocation":"EASTPIER","equipmentNumber":""})"))
        tasks.insert(textOf(unit, "equipmentNumber"), unit);
    const QByteArray day = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    int shared = 0;
    for (const boost::json::object &unit : post(QStringLiteral("/Equipment/GetScheduleEquipmentDashboard"),
                                                R"({"scheduleDate":")" + day + R"("})")) {
        const QString number = textOf(unit, "equipmentNumber");
        // The dashboard may list units that the task list does not have. They are passed over, and
        // only the shared ones are compared.
        if (!tasks.contains(number))
            continue;
        ++shared;
        const boost::json::object &task = tasks.value(number);
        const auto cargoOf = [](const boost::json::object &u) {
            // Only the first cargo entry is compared. A unit without any would break the
            // precondition of front().
            return u.at("cargo").as_array().front().as_object();
        };
        QCOMPARE(textOf(cargoOf(unit), "commodity"), textOf(cargoOf(task), "commodity"));
        QCOMPARE(textOf(unit, "commodityType"), textOf(task, "commodityType"));
        // The nested bookings are compared as JSON text, so their order and every field in them
        // must agree, not just the totals.
        QCOMPARE(json::serialize(unit.at("transloadBookings")), json::serialize(task.at("transloadBookings")));
    }
    // If the two lists had no unit in common, the loop would have compared nothing, so at least
    // one match is required.
    QVERIFY(shared > 0);
}

// Each test function runs with its own init() and cleanup(), so a container assigned in one does
// not show up in the next.
QTEST_MAIN(TestOneYardStandin)
#include "tst_one_yard_standin.moc"
