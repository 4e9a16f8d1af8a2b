// A yard unit's hold and its pictures against the stand-in: the hold
// reasons it offers, a hold that the unit then carries, and pictures of
// several types that its details then show and serve.

#include "standin_fixture.h"

#include "equipment_check_support.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "controller/picture_loader.h"
#include "controller/yard/hold_equipment.h"
#include "controller/yard/yard_controller.h"
#include "controller/yard/yard_picture_upload.h"

#include "ocean_booking_data.h"

#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestYardActionsStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aHoldStaysWithTheUnit();
    void uploadedPicturesShowInTheDetails();

private:
    // Selects the first EASTPIER unit of the inventory's first page.
    YardEqDatum selectFirstUnit();

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
};

void TestYardActionsStandin::init()
{
    m_app = std::make_unique<AppFixture>();
    m_server = startQuietStandin(QStringLiteral("yard-pw"));
    QVERIFY(m_server);
    useStandin(*m_server);
    QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("yard-pw")).isEmpty());
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
}

void TestYardActionsStandin::cleanup()
{
    YardController &yard = YardController::to();
    QTRY_VERIFY(!yard.yardEquipment.isBusy() && !yard.holdReasonList.isBusy());
    AppFixture::closeOverlays();
    InspectionController::to().selectedEmployees = QStringList();
    m_app.reset();
    m_server.reset();
    qunsetenv("YARD_API_BASE_URL");
}

YardEqDatum TestYardActionsStandin::selectFirstUnit()
{
    YardController &c = YardController::to();
    c.selectedYardLocation = QStringLiteral("EASTPIER");
    runTask(c.getEquipmentYard());
    if (c.yardEquipment.rows().empty())
        return {};
    c.selectedYardEq = c.yardEquipment.rows().front();
    return c.selectedYardEq.value();
}

void TestYardActionsStandin::aHoldStaysWithTheUnit()
{
    YardController &c = YardController::to();
    runTask(c.getHoldReason());
    QStringList offered;
    for (const ConfigCache &reason : c.holdReasonList.value())
        offered << reason.name.value_or(QString());
    QVERIFY(offered.size() >= 3);

    const YardEqDatum unit = selectFirstUnit();
    QVERIFY(unit.id);
    HoldEquipment hold(*unit.id, unit.equipmentNumber.value_or(QString()));
    hold.toggle(offered.at(2));
    hold.toggle(offered.at(0));
    QVERIFY(runTask(hold.save({})));

    runTask(c.refreshSelectedYeardEq());
    QStringList held;
    for (const boost::json::value &holding : c.selectedYardEq.value().holdings)
        held << QString::fromUtf8(holding.at("holdReason").as_string().c_str());
    QCOMPARE(held, (QStringList{offered.at(2), offered.at(0)}));
}

void TestYardActionsStandin::uploadedPicturesShowInTheDetails()
{
    QTemporaryDir dir;
    const YardEqDatum unit = selectFirstUnit();
    QVERIFY(unit.id);
    const std::size_t inspectionsBefore = unit.inspections.size();
    InspectionController::to().selectedEmployees = QStringList{"Dana Reyes"};
    YardPictureUpload upload(false, *unit.id, unit.equipmentNumber.value_or(QString()));
    upload.setPicture(1, 0, writePicture(dir, QStringLiteral("bulkhead.jpg")));
    upload.addPictureSlot(9);
    upload.setPicture(9, 0, writePicture(dir, QStringLiteral("door-1.jpg")));
    upload.setPicture(9, 1, writePicture(dir, QStringLiteral("door-2.png")));
    QCOMPARE(upload.checkSave(), YardPictureUpload::SaveCheck::Ready);
    QVERIFY(runTask(upload.upload()));
    QCOMPARE(upload.progress.current.value(), 3);

    YardController &c = YardController::to();
    runTask(c.refreshSelectedYeardEq());
    const YardEqDatum now = c.selectedYardEq.value();
    QCOMPARE(now.inspections.size(), inspectionsBefore + 3);
    QStringList types;
    for (std::size_t i = 0; i < 3; ++i)
        types << QString::fromUtf8(now.inspections.at(i).at("inspectionType").as_string().c_str());
    QCOMPARE(types, (QStringList{"SEALED DOOR", "SEALED DOOR", "BULK HEAD"}));
    // The newest picture is served without a token.
    const QString address =
        QString::fromUtf8(now.inspections.front().at("inspectionPicture").at("picturePath").as_string().c_str());
    QVERIFY2(address.startsWith(QStringLiteral("http")), qPrintable(address));
    QVERIFY(!runTask(pictures::fetch(QUrl(address))).isNull());
}

QTEST_MAIN(TestYardActionsStandin)
#include "tst_yard_actions_standin.moc"
