// The Yard section against the stand-in: the inventory of each yard pages
// to its end with every type, its searches, one unit's pictures served
// without a token, the moves in transit and the completion of one, the
// gate's hooks that add and remove units, and the dates of a unit: a loaded
// release that waits for the operator's confirmation, a railcar's arrival
// on a yard track.

#include "standin_fixture.h"

#include "controller/location/location_controller.h"
#include "controller/picture_loader.h"
#include "controller/registry.h"
#include "controller/yard/yard_controller.h"
#include "widgets/overlays/overlay_manager.h"

#include "ocean_booking_data.h"
#include "task_list_data.h"

#include <QSet>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

YardController &yardc()
{
    return YardController::to();
}

// A field that textAt gives no text for reads as a null QString, which compares equal to an empty
// one. Callers can therefore compare a field directly, but cannot tell a missing text from an
// empty one.
QString ydText(const boost::json::object &o, const char *key)
{
    return standin::textAt(o, key).value_or(QString());
}

// The first unit of the yard inventory that is no inbound unit of the task
// lists and matches `wanted`.
const boost::json::object *ydUnit(standin::StandinServer &server,
                                  const std::function<bool(const boost::json::object &)> &wanted)
{
    // The ids of the inbound tasks are gathered first, so that each yard unit below needs just one
    // lookup in the set.
    QSet<QString> inbound;
    for (const standin::StandinInboundTask &task : standin::taskListStore(server)->inbound)
        inbound.insert(ydText(task.record, "id"));
    // The pointer returned leads into the store's own list and holds only while that element stays
    // in place. Callers copy the texts they need before they send a request.
    for (const boost::json::object &unit : std::as_const(standin::oceanBookingStore(server)->yardUnits))
        if (!inbound.contains(ydText(unit, "id")) && wanted(unit))
            return &unit;
    return nullptr;
}

// Looks the unit up in the server's store itself, so a test sees what a request really changed
// there and not what the controller believes. Call it again after each request; null means no unit
// carries the id.
const boost::json::object *ydUnitById(standin::StandinServer &server, const QString &id)
{
    for (const boost::json::object &unit : std::as_const(standin::oceanBookingStore(server)->yardUnits))
        if (ydText(unit, "id") == id)
            return &unit;
    return nullptr;
}

} // namespace

class TestYardStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void inventoryPagesToItsEnd_data();
    void inventoryPagesToItsEnd();
    void searchesByNumberAndBooking();
    void picturesAreServedWithoutAToken();
    void aMoveInTransitIsCompleted();
    void theGateAddsAndRemovesUnits();
    void aLoadedReleaseWaitsForTheConfirmation_data();
    void aLoadedReleaseWaitsForTheConfirmation();
    void aRailcarArrivesOnAYardTrack();

private:
    // cleanup() releases these two by hand, the application first. Left to the destructor the
    // order would be the reverse, because members are destroyed from the last declared to the
    // first.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestYardStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    // The password given here must be the one the sign-in below uses.
    m_server = startQuietStandin(QStringLiteral("yard-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("yard-pw")).isEmpty());
    // The yard the operator works in, set anew for each test; the railcar test replaces it with
    // BAYSIDE.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
}

void TestYardStandin::cleanup()
{
    // Completing a move is followed by a reload of the transit list that no test awaits as a task,
    // so both lists must be idle before the application and its server go.
    QTRY_VERIFY(!yardc().yardEquipment.isBusy() && !yardc().inTransitEquipment.isBusy());
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
    // The environment belongs to the whole process, so a value left here would carry over into the
    // next test.
    qunsetenv("YARD_API_BASE_URL");
}

void TestYardStandin::inventoryPagesToItsEnd_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addRow("EASTPIER") << "EASTPIER";
    QTest::addRow("BAYSIDE") << "BAYSIDE";
    QTest::addRow("QUAV") << "QUAV";
}

void TestYardStandin::inventoryPagesToItsEnd()
{
    QFETCH(QString, yard);
    YardController &c = yardc();
    c.selectedYardLocation = yard;
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.failure(), QString());
    // The total comes with the first page. Comparing it with the row count after the last page
    // shows that paging neither dropped units nor added too many.
    const qint64 total = *c.yardEquipment.model().totalCount->toInt();
    QVERIFY2(total > 60, qPrintable(QString::number(total)));
    while (!c.yardEquipment.atEnd())
        runTask(c.getMoreEqYard());
    QCOMPARE(qint64(c.yardEquipment.rowCount()), total);
    QSet<QString> types;
    QSet<QString> numbers;
    for (const YardEqRow &row : c.yardEquipment.rows()) {
        QCOMPARE(row.lastYardLocation, yard);
        types.insert(row.equipmentType.value_or(QString()));
        // Units may lack a number, and they all add the same empty text to the set, so only
        // numbered rows are checked for duplicates. The check has to come before the insert, or
        // each row would find itself.
        if (row.equipmentNumber)
            QVERIFY2(!numbers.contains(*row.equipmentNumber), qPrintable(*row.equipmentNumber));
        numbers.insert(row.equipmentNumber.value_or(QString()));
    }
    // Comparing whole sets fails on a missing type as well as on an unexpected one. A row without
    // a type adds an empty text and fails here too.
    QCOMPARE(types, (QSet<QString>{"CONTAINER", "TRAILER", "RAILCAR", "TRUCK", "CHASSIS"}));

    // One type only.
    c.equipmentTypeFilter = QStringLiteral("CHASSIS");
    // This search must replace the rows paged in above; if they stayed, the other four types would
    // fail the loop below.
    runTask(c.getEquipmentYard());
    QVERIFY(c.yardEquipment.rowCount() > 0);
    for (const YardEqRow &row : c.yardEquipment.rows())
        QCOMPARE(row.equipmentType, QStringLiteral("CHASSIS"));
}

void TestYardStandin::searchesByNumberAndBooking()
{
    YardController &c = yardc();
    c.selectedYardLocation = QStringLiteral("EASTPIER");
    runTask(c.getEquipmentYard());
    std::optional<YardEqDatum> booked;
    for (const YardEqRow &row : c.yardEquipment.rows())
        if (row.lastBookingNumber && row.equipmentNumber) {
            // Kept as a copy, because the searches that follow replace the controller's rows.
            booked = row.record();
            break;
        }
    QVERIFY(booked);
    // Typed in lower case, so finding the unit also shows that the search ignores case.
    c.eqNoController = booked->equipmentNumber->toLower();
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 1);
    QCOMPARE(c.yardEquipment.rows().front().id, booked->id);

    // The number is cleared so that the booking alone narrows the next search. Several units may
    // share a booking, hence at least one row is expected and not exactly one.
    c.eqNoController = QString();
    c.bookingRefController = *booked->lastBookingNumber;
    runTask(c.getEquipmentYard());
    QVERIFY(c.yardEquipment.rowCount() >= 1);
    for (const YardEqRow &row : c.yardEquipment.rows())
        QCOMPARE(row.lastBookingNumber, booked->lastBookingNumber);

    // The selected record is read again by its number.
    c.selectedYardEq = *booked;
    runTask(c.refreshSelectedYeardEq());
    QCOMPARE(c.selectedYardEq.value().id, booked->id);
}

void TestYardStandin::picturesAreServedWithoutAToken()
{
    YardController &c = yardc();
    c.selectedYardLocation = QStringLiteral("EASTPIER");
    runTask(c.getEquipmentYard());
    // Holds the first picture found on the first page. The loops do not break, so the test on
    // `address` keeps later pictures from replacing it.
    std::optional<QString> address;
    for (const YardEqRow &row : c.yardEquipment.rows())
        for (const boost::json::value &picture : row.record().pictures)
            if (!address)
                address = QString::fromUtf8(picture.at("picturePath").as_string().c_str());
    QVERIFY(address);
    // The address goes to the picture client as it stands, so it has to be absolute.
    QVERIFY2(address->startsWith(QStringLiteral("http")), qPrintable(*address));
    // The picture client sends no credentials; the stand-in serves it anyway.
    const QImage picture = runTask(pictures::fetch(QUrl(*address)));
    QVERIFY(!picture.isNull());
}

void TestYardStandin::aMoveInTransitIsCompleted()
{
    YardController &c = yardc();
    runTask(c.fetchInTransitEquipment());
    // A copy, not a reference: `ready` points into it and is still used after the completion has
    // made the controller reload its own list.
    const std::vector<InTransitEquipment> moves = c.inTransitEquipment.value();
    QCOMPARE(moves.size(), std::size_t(25));
    QVERIFY(std::any_of(moves.begin(), moves.end(), [](const auto &m) { return !m.toLocation; }));
    QVERIFY(std::any_of(moves.begin(), moves.end(), [](const auto &m) { return !m.lastYardLocation; }));
    // Some moves lack a destination or a last yard, as just checked, so the one to complete must
    // have both and a number, since all three are dereferenced or searched by later.
    const auto ready = std::find_if(moves.begin(), moves.end(), [](const InTransitEquipment &m) {
        return m.equipmentNumber && m.lastYardLocation && m.toLocation;
    });
    QVERIFY(ready != moves.end());
    const QString number = *ready->equipmentNumber;

    QVERIFY(runTask(c.completeInTransitMove(*ready, QDateTime::currentDateTime().addSecs(-600), *ready->toLocation)));
    // The test does not fetch again: the controller reloads by itself, and 25 moves less the
    // completed one leave 24.
    QTRY_VERIFY(!c.inTransitEquipment.isBusy() && c.inTransitEquipment.value().size() == 24);
    // The unit now stands on the yard it arrived at.
    c.selectedYardLocation = *ready->toLocation;
    c.eqNoController = number;
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 1);

    // Completing it again is refused by the server: the errors show.
    QVERIFY(!runTask(c.completeInTransitMove(*ready, QDateTime::currentDateTime(), *ready->toLocation)));
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("[") + number + QStringLiteral(" is not in transit.]")});
}

void TestYardStandin::theGateAddsAndRemovesUnits()
{
    // The gate's hooks act on the server's store directly, without a request, so the controller
    // learns of the change only by searching again.
    standin::OceanBookingStore *store = standin::oceanBookingStore(*m_server);
    QVERIFY(store);
    const boost::json::object added =
        standin::ingateUnit(*store, QStringLiteral("GATE1234567"), QStringLiteral("TRAILER"), QStringLiteral("QUAV"),
                            QStringLiteral("53FT"), QStringLiteral("EMPTY"));
    QCOMPARE(added.at("equipmentNumber").as_string(), "GATE1234567");
    YardController &c = yardc();
    c.selectedYardLocation = QStringLiteral("QUAV");
    c.eqNoController = QStringLiteral("GATE1234567");
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 1);
    QCOMPARE(c.yardEquipment.rows().front().equipmentType, QStringLiteral("TRAILER"));

    // The lower-case number removes the unit, so the hook ignores case. The second call returns
    // false because the unit is already gone.
    QVERIFY(standin::outgateUnit(*store, QStringLiteral("gate1234567")));
    QVERIFY(!standin::outgateUnit(*store, QStringLiteral("GATE1234567")));
    // Yard and number are still set from before, so the very search that found one row now finds
    // none.
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 0);
}

// `asEmpty` is the operator's answer, handed to `send`: false leaves the unit LOADED, true turns
// it EMPTY.
void TestYardStandin::aLoadedReleaseWaitsForTheConfirmation_data()
{
    QTest::addColumn<bool>("asEmpty");
    QTest::addColumn<QString>("status"); // the unit's status afterwards
    QTest::addRow("as partial or loaded") << false << "LOADED";
    QTest::addRow("as empty") << true << "EMPTY";
}

void TestYardStandin::aLoadedReleaseWaitsForTheConfirmation()
{
    QFETCH(bool, asEmpty);
    QFETCH(QString, status);
    const boost::json::object *found = ydUnit(*m_server, [](const boost::json::object &u) {
        return ydText(u, "equipmentStatus") == QLatin1String("LOADED") && ydText(u, "lastYardLocation") == QLatin1String("EASTPIER");
    });
    QVERIFY(found);
    const QString id = ydText(*found, "id");
    const QString number = ydText(*found, "equipmentNumber");

    QList<ReleaseConfirmItem> shown;
    std::function<QCoro::Task<bool>(bool)> send;
    std::function<QCoro::Task<void>()> done;
    // Takes the place of the dialog: it keeps what the controller hands over, so the test can look
    // at the unchanged unit first and answer later through `send`. It captures locals by reference
    // and must not be called after this function returns.
    yardc().confirmReleaseEmpty = [&](QList<ReleaseConfirmItem> items, std::function<QCoro::Task<bool>(bool)> s,
                                      std::function<QCoro::Task<void>()> d) {
        shown = std::move(items);
        send = std::move(s);
        done = std::move(d);
    };
    EquipmentDatesForm form;
    form.action = QStringLiteral("RELEASE");
    form.equipmentId = id;
    form.equipmentNumber = number;
    form.equipmentType = ydText(*found, "equipmentType");
    form.equipmentStatus = QStringLiteral("LOADED");
    // Given in UTC, so the stored text compared below does not depend on the time zone of the
    // machine.
    form.chosenDate = QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC);
    QVERIFY(!runTask(yardc().saveEquipmentDates(form)));
    // Refused until the operator says how: nothing changed yet.
    QTRY_COMPARE(shown, (QList<ReleaseConfirmItem>{{number, QStringLiteral("LOADED")}}));
    QVERIFY(send && done);
    // A unit without any assignment type reads as an empty text and passes, as it should before
    // the release.
    QVERIFY(ydText(*ydUnitById(*m_server, id), "currentAssignmentType") != QLatin1String("RELEASED"));

    QVERIFY(runTask(send(asEmpty)));
    const boost::json::object *after = ydUnitById(*m_server, id);
    QCOMPARE(ydText(*after, "currentAssignmentType"), QStringLiteral("RELEASED"));
    QCOMPARE(ydText(*after, "equipmentStatus"), status);
    QCOMPARE(ydText(after->at("equipmentTracking").as_object(), "releaseDate"), QStringLiteral("2026-03-05T09:30:00.000Z"));
    // A second release of the same unit is refused.
    QVERIFY(!runTask(send(asEmpty)));
    // The controller's handler refers to locals of this function, so it is emptied before they go
    // out of scope.
    yardc().confirmReleaseEmpty = {};
}

void TestYardStandin::aRailcarArrivesOnAYardTrack()
{
    // Must be set before the tracks are read and the arrival is saved: the form names no yard, yet
    // the railcar is expected to end up in BAYSIDE.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    runTask(yardc().getYardTrack());
    QStringList tracks;
    for (const ConfigCache &track : yardc().yardTrackList.value())
        tracks << track.name.value_or(QString());
    // Lists compare element by element, so the order of the tracks counts too.
    QCOMPARE(tracks, (QStringList{"T1", "T2", "T3", "STORAGE"}));

    // The railcar must stand in another yard, or the check for BAYSIDE after the arrival would
    // prove nothing.
    const boost::json::object *found = ydUnit(*m_server, [](const boost::json::object &u) {
        return ydText(u, "equipmentType") == QLatin1String("RAILCAR") && ydText(u, "lastYardLocation") != QLatin1String("BAYSIDE");
    });
    QVERIFY(found);
    const QString id = ydText(*found, "id");
    EquipmentDatesForm form;
    form.action = QStringLiteral("ARRIVE");
    form.equipmentId = id;
    form.equipmentNumber = ydText(*found, "equipmentNumber");
    form.equipmentType = QStringLiteral("RAILCAR");
    form.chosenDate = QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC);
    // The flag comes from the controller's own rule for action, type and yard, so the test covers
    // that rule as well.
    form.railcarArrival = YardController::isRailcarArrival(form.action, form.equipmentType, QStringLiteral("BAYSIDE"));
    form.track = QStringLiteral("T2");
    form.sequence = QStringLiteral(" 4 ");
    QVERIFY(form.railcarArrival);
    QVERIFY(runTask(yardc().saveEquipmentDates(form)));
    const boost::json::object *after = ydUnitById(*m_server, id);
    QCOMPARE(ydText(*after, "lastYardLocation"), QStringLiteral("BAYSIDE"));
    QCOMPARE(ydText(*after, "track"), QStringLiteral("T2"));
    // The typed " 4 " must be stored as the number 4: as_int64 throws if the value is still a
    // text.
    QCOMPARE(after->at("sequence").as_int64(), 4);

    // A sequence that is no position is refused, and the track stays.
    form.track = QStringLiteral("T3");
    // T3 is a real track, so only the sequence can cause the refusal. The track still being T2
    // shows that a refused form is not saved in part.
    form.sequence = QStringLiteral("fourth");
    QVERIFY(!runTask(yardc().saveEquipmentDates(form)));
    QCOMPARE(ydText(*ydUnitById(*m_server, id), "track"), QStringLiteral("T2"));
}

// Supplies main(). The moc file is included below it because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_MAIN(TestYardStandin)
#include "tst_yard_standin.moc"
