// The Yard section against the stand-in: the inventory of each yard pages
// to its end with every type, its searches, one unit's pictures served
// without a token, the moves in transit and the completion of one, and the
// gate's hooks that add and remove units.

#include "standin_fixture.h"

#include "controller/location/location_controller.h"
#include "controller/picture_loader.h"
#include "controller/registry.h"
#include "controller/yard/yard_controller.h"
#include "widgets/overlays/overlay_manager.h"

#include "ocean_booking_data.h"

#include <QSet>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

YardController &yardc()
{
    return YardController::to();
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

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestYardStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("yard-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("yard-pw")).isEmpty());
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
}

void TestYardStandin::cleanup()
{
    QTRY_VERIFY(!yardc().yardEquipment.isBusy() && !yardc().inTransitEquipment.isBusy());
    AppFixture::closeOverlays();
    m_app.reset();
    m_server.reset();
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
    const qint64 total = *c.yardEquipment.model().totalCount->toInt();
    QVERIFY2(total > 60, qPrintable(QString::number(total)));
    while (!c.yardEquipment.atEnd())
        runTask(c.getMoreEqYard());
    QCOMPARE(qint64(c.yardEquipment.rowCount()), total);
    QSet<QString> types;
    QSet<QString> numbers;
    for (const YardEqDatum &row : c.yardEquipment.rows()) {
        QCOMPARE(row.lastYardLocation, yard);
        types.insert(row.equipmentType.value_or(QString()));
        if (row.equipmentNumber)
            QVERIFY2(!numbers.contains(*row.equipmentNumber), qPrintable(*row.equipmentNumber));
        numbers.insert(row.equipmentNumber.value_or(QString()));
    }
    QCOMPARE(types, (QSet<QString>{"CONTAINER", "TRAILER", "RAILCAR", "TRUCK", "CHASSIS"}));

    // One type only.
    c.equipmentTypeFilter = QStringLiteral("CHASSIS");
    runTask(c.getEquipmentYard());
    QVERIFY(c.yardEquipment.rowCount() > 0);
    for (const YardEqDatum &row : c.yardEquipment.rows())
        QCOMPARE(row.equipmentType, QStringLiteral("CHASSIS"));
}

void TestYardStandin::searchesByNumberAndBooking()
{
    YardController &c = yardc();
    c.selectedYardLocation = QStringLiteral("EASTPIER");
    runTask(c.getEquipmentYard());
    std::optional<YardEqDatum> booked;
    for (const YardEqDatum &row : c.yardEquipment.rows())
        if (row.lastBookingNumber && row.equipmentNumber) {
            booked = row;
            break;
        }
    QVERIFY(booked);
    c.eqNoController = booked->equipmentNumber->toLower();
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 1);
    QCOMPARE(c.yardEquipment.rows().front().id, booked->id);

    c.eqNoController = QString();
    c.bookingRefController = *booked->lastBookingNumber;
    runTask(c.getEquipmentYard());
    QVERIFY(c.yardEquipment.rowCount() >= 1);
    for (const YardEqDatum &row : c.yardEquipment.rows())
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
    std::optional<QString> address;
    for (const YardEqDatum &row : c.yardEquipment.rows())
        for (const boost::json::value &picture : row.pictures)
            if (!address)
                address = QString::fromUtf8(picture.at("picturePath").as_string().c_str());
    QVERIFY(address);
    QVERIFY2(address->startsWith(QStringLiteral("http")), qPrintable(*address));
    // The picture client sends no credentials; the stand-in serves it anyway.
    const QImage picture = runTask(pictures::fetch(QUrl(*address)));
    QVERIFY(!picture.isNull());
}

void TestYardStandin::aMoveInTransitIsCompleted()
{
    YardController &c = yardc();
    runTask(c.fetchInTransitEquipment());
    const std::vector<InTransitEquipment> moves = c.inTransitEquipment.value();
    QCOMPARE(moves.size(), std::size_t(25));
    QVERIFY(std::any_of(moves.begin(), moves.end(), [](const auto &m) { return !m.toLocation; }));
    QVERIFY(std::any_of(moves.begin(), moves.end(), [](const auto &m) { return !m.lastYardLocation; }));
    const auto ready = std::find_if(moves.begin(), moves.end(), [](const InTransitEquipment &m) {
        return m.equipmentNumber && m.lastYardLocation && m.toLocation;
    });
    QVERIFY(ready != moves.end());
    const QString number = *ready->equipmentNumber;

    QVERIFY(runTask(c.completeInTransitMove(*ready, QDateTime::currentDateTime().addSecs(-600), *ready->toLocation,
                                            nullptr)));
    QTRY_VERIFY(!c.inTransitEquipment.isBusy() && c.inTransitEquipment.value().size() == 24);
    // The unit now stands on the yard it arrived at.
    c.selectedYardLocation = *ready->toLocation;
    c.eqNoController = number;
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 1);

    // Completing it again is refused by the server: the errors show.
    QVERIFY(!runTask(c.completeInTransitMove(*ready, QDateTime::currentDateTime(), *ready->toLocation, nullptr)));
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("[") + number + QStringLiteral(" is not in transit.]")});
}

void TestYardStandin::theGateAddsAndRemovesUnits()
{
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

    QVERIFY(standin::outgateUnit(*store, QStringLiteral("gate1234567")));
    QVERIFY(!standin::outgateUnit(*store, QStringLiteral("GATE1234567")));
    runTask(c.getEquipmentYard());
    QCOMPARE(c.yardEquipment.rowCount(), 0);
}

QTEST_MAIN(TestYardStandin)
#include "tst_yard_standin.moc"
