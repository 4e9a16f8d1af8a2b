// A hold against the stand-in tells one story: the unit's record shows the
// hold where the yard's cards and details read it, and a release of the
// held unit (as another device that still shows it would send) is refused
// with the server's reason, nothing released.

#include "standin_fixture.h"

#include "controller/location/location_controller.h"
#include "controller/yard/hold_equipment.h"
#include "controller/yard/yard_controller.h"

#include "ocean_booking_data.h"
#include "utils/json.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

QString holdJsonText(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()))
                                       : QString();
}

} // namespace

class TestYardHoldStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aHeldUnitShowsItsHoldAndIsNotReleased();

private:
    // The record the inventory serves of the unit numbered `number`.
    boost::json::object yardRecord(const QString &number);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    QByteArray m_token;
};

void TestYardHoldStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("hold-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    m_token = signInAtStandin(*m_app, *m_server, QStringLiteral("hold-pw"));
    QVERIFY(!m_token.isEmpty());
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
}

void TestYardHoldStandin::cleanup()
{
    YardController &yard = YardController::to();
    QTRY_VERIFY(!yard.yardEquipment.isBusy() && !yard.holdReasonList.isBusy());
    AppFixture::closeOverlays();
    yard.selectedYardEq = YardEqDatum{};
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

boost::json::object TestYardHoldStandin::yardRecord(const QString &number)
{
    QUrl address = m_server->baseUrl();
    address.setPath(QStringLiteral("/Equipment/GetEquipmentInventory"));
    const QByteArray body =
        QStringLiteral(R"({"yardLocation":"","equipmentNumber":"%1","equipmentType":"ALL","referenceNumber":""})")
            .arg(number)
            .toUtf8();
    const auto [status, reply] = runTask(postJson(address, body, m_token));
    if (status != 200)
        return {};
    const boost::json::object answer = bodyObject(reply);
    const boost::json::value *data = answer.if_contains("data");
    if (!data || !data->is_array())
        return {};
    for (const boost::json::value &unit : data->get_array())
        if (unit.is_object() && holdJsonText(unit.get_object(), "equipmentNumber") == number)
            return unit.get_object();
    return {};
}

void TestYardHoldStandin::aHeldUnitShowsItsHoldAndIsNotReleased()
{
    YardController &c = YardController::to();
    runTask(c.getHoldReason());
    QVERIFY(!c.holdReasonList.value().isEmpty());
    const QString reason = c.holdReasonList.value().first().name.value_or(QString());

    // An empty EASTPIER unit of the yard alone, not released: a release of
    // it would go through at once.
    standin::OceanBookingStore *yards = standin::oceanBookingStore(*m_server);
    QVERIFY(yards);
    QString number;
    for (const boost::json::object &unit : std::as_const(yards->yardUnits)) {
        const boost::json::value *tracking = unit.if_contains("equipmentTracking");
        const bool released = tracking && tracking->is_object()
                              && !holdJsonText(tracking->get_object(), "releaseDate").isEmpty();
        if (holdJsonText(unit, "lastYardLocation") == QLatin1String("EASTPIER") && !released
            && holdJsonText(unit, "equipmentStatus").toUpper().contains(QLatin1String("EMPTY"))
            && holdJsonText(unit, "id").startsWith(QLatin1String("yu-"))) {
            number = holdJsonText(unit, "equipmentNumber");
            break;
        }
    }
    QVERIFY(!number.isEmpty());
    const boost::json::object before = yardRecord(number);
    const QString status = holdJsonText(before, "equipmentStatus");
    QVERIFY(holdJsonText(before, "currentAssignmentType") != QLatin1String("HOLD"));
    c.selectedYardEq = YardEqDatum::fromJson(before);
    const QString id = c.selectedYardEq.value().id.value_or(QString());

    // One device holds the unit: the record shows it where the cards and
    // the details read the unit's state.
    HoldEquipment hold(id, number);
    hold.toggle(reason);
    QVERIFY(runTask(hold.save()));
    QCOMPARE(holdJsonText(yardRecord(number), "currentAssignmentType"), QStringLiteral("HOLD"));
    QCOMPARE(holdJsonText(yardRecord(number), "equipmentStatus"), status);
    QTRY_COMPARE_WITH_TIMEOUT(c.selectedYardEq.value().currentAssignmentType.value_or(QString()),
                              QStringLiteral("HOLD"), 20000);
    AppFixture::closeOverlays();

    // Another device, which still offers Release, releases it: refused, and
    // the unit stays as it was.
    EquipmentDatesForm release;
    release.action = QStringLiteral("RELEASE");
    release.equipmentId = id;
    release.equipmentNumber = number;
    release.equipmentType = c.selectedYardEq.value().equipmentType.value_or(QString());
    release.chosenDate = QDateTime::currentDateTime();
    const SaveResult released = runTask(c.saveEquipmentDates(release));
    QVERIFY(!released.taken);
    QTRY_COMPARE(errorPopupMessages(),
                 QStringList{number + QStringLiteral(" is on hold (") + reason + QStringLiteral(") and cannot be released.")});
    const boost::json::object after = yardRecord(number);
    QVERIFY(holdJsonText(after, "currentAssignmentType") != QLatin1String("RELEASED"));
    const boost::json::value *tracking = after.if_contains("equipmentTracking");
    QVERIFY(!tracking || !tracking->is_object() || holdJsonText(tracking->get_object(), "releaseDate").isEmpty());
}

QTEST_MAIN(TestYardHoldStandin)
#include "tst_yard_hold_standin.moc"
