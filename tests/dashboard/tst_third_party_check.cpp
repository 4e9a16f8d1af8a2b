// The third party inspection from the dashboard: its checks before sending,
// the body it sends, the reload after a done save, and a refused save.
#include "app_fixture.h"
#include "task_runner.h"

#include "controller/dashboard_controller.h"
#include "controller/equipment_check_controller.h"
#include "widgets/dashboard/complete_third_party_check.h"

#include <QLineEdit>
#include <QTest>

#include <boost/json/parse.hpp>

using namespace yard;
using namespace yard::test;

namespace {

const QString kSave = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kThirdParty = QStringLiteral("/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList");

InspectionEquipment equipment()
{
    return InspectionEquipment::fromJson(boost::json::parse(R"({"equipmentId":"eq-1","equipmentNumber":"MSCU1"})"));
}

} // namespace

class TestThirdPartyCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    FakeBackend &backend() { return m_app->backend(); }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
    }

    void checksComeBeforeAnyRequest_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("popup");
        QTest::newRow("not confirmed") << false << QStringLiteral("Ann") << QStringLiteral("Please confirm that the inspector is on site");
        QTest::newRow("no name") << true << QString() << QStringLiteral("Please enter the inspector's name");
    }
    void checksComeBeforeAnyRequest()
    {
        QFETCH(bool, confirmed);
        QFETCH(QString, name);
        QFETCH(QString, popup);
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(name);
        if (confirmed)
            dialog.toggleConfirmed();
        runTask(dialog.save());
        QCOMPARE(errorPopupMessages(), QStringList{popup});
        QCOMPARE(backend().requestsTo(kSave).size(), 0);
    }

    void doneSaveSendsTheBodyAndReloads()
    {
        SnackbarLog snackbars;
        backend().on("POST", kSave, CannedReply::json(200, R"({"success":true})"));
        backend().on("POST", kThirdParty, CannedReply::json(200, R"({"success":true,"data":[]})"));
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        // Blanks count as a name and go as typed; the name outlives the dialog.
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(QStringLiteral("  "));
        dialog.toggleConfirmed();
        runTask(dialog.save());
        const QByteArray body = backend().lastRequestTo(kSave).body;
        QVERIFY2(body.startsWith(R"({"equipmentId":"eq-1","inspectionType":"THIRD PARTY","comment":"","inspectedBy":"  ","inspectionDate":")"),
                 body.constData());
        QVERIFY(body.endsWith(R"(Z","inspectionProvider":""})"));
        QCOMPARE(backend().requestsTo(kThirdParty).size(), 1);
        QTRY_COMPARE(snackbars.shown, QStringList{QStringLiteral("Success: Third party inspection completed successfully")});
        QCOMPARE(InspectionController::to().inspectorNameField.text(), QStringLiteral("  "));
    }

    void refusedSaveReloadsNothing()
    {
        backend().on("POST", kSave, CannedReply::json(200, R"({"success":false,"errors":["Closed"]})"));
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(QStringLiteral("Ann"));
        dialog.toggleConfirmed();
        runTask(dialog.save());
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to save inspection , Closed")});
        QCOMPARE(backend().requestsTo(kThirdParty).size(), 0);
        QVERIFY(!dialog.isSaving());
    }
};

QTEST_MAIN(TestThirdPartyCheck)
#include "tst_third_party_check.moc"
