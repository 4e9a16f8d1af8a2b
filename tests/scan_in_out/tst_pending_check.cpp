// "Complete pending inspection" for an outbound container: what Save asks
// for before anything is sent, the inspections it sends in tab order, and
// the dialog that closes only once every tab is saved.

#include "app_fixture.h"
#include "picture_support.h"
#include "task_runner.h"

#include "controller/equipment_check_controller.h"
#include "controller/inbound/inbound_transload_controller.h"
#include "controller/loading_instruction_controller.h"
#include "model/crew_model.h"
#include "services/pending_check_service.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/overlays/overlay_manager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kPath = QString::fromLatin1(PendingCheckService::kInspectionPath);
const QString kOutboundPath = QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet");

OutboundEquipementDatum container()
{
    OutboundEquipementDatum d;
    d.equipmentId = QStringLiteral("out-1");
    d.equipmentNumber = QStringLiteral("MSCU1234567");
    d.actionsRequired = {QStringLiteral("CLEANING"), QStringLiteral("THIRD PARTY")};
    return d;
}

} // namespace

class TestPendingCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_app;
    QTemporaryDir m_dir;

    QString picture()
    {
        const QString path = m_dir.filePath(QStringLiteral("door.png"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(pngBytes());
        return path;
    }

    CompletePendingCheckDialog *open(QPointer<OverlayDialog> *handle)
    {
        *handle = completeAllPendingInspection(false, PendingInspectionTarget{std::nullopt, container()});
        return (*handle)->findChild<CompletePendingCheckDialog *>();
    }

private Q_SLOTS:
    void init()
    {
        CompletePendingCheckDialog::outboundReloadDelayMs = 10;
        m_app = std::make_unique<AppFixture>();
        CrewModel dana;
        dana.profileId = JsonNumber::whole(41);
        dana.userId = QStringLiteral("u-41");
        dana.fullName = QStringLiteral("Dana Reyes");
        InspectionController::to().crewList.set(QList<CrewModel>{dana});
        m_app->backend().on("*", kOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
        auto &instructions = LoadingInstructionController::to();
        instructions.editSelectedLoadingInstruction([](LoadingInstructionDatum &d) {
            d.transloadOrderId = QStringLiteral("to1");
            d.loadingInstructionId = QStringLiteral("li1");
        });
        instructions.editSelectedBooking([](Bookings &b) { b.id = QStringLiteral("bk-row"); });
    }
    void cleanup()
    {
        [[maybe_unused]] const bool idle =
            QTest::qWaitFor([this] { return m_app->backend().pendingCount() == 0; }, 5000);
        AppFixture::closeOverlays();
        InspectionController::to().inspectorNameField.setText(QString());
        m_app.reset();
    }

    void stops_data()
    {
        QTest::addColumn<bool>("crew");
        QTest::addColumn<QString>("inspector");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QString>("message");
        QTest::addRow("no inspector") << true << QString() << true
                                      << QStringLiteral("Please enter the third party inspector's name");
        QTest::addRow("no crew, no picture") << false << QStringLiteral("R. Okafor") << false
                                             << QStringLiteral("No employee selected");
        QTest::addRow("no picture") << true << QStringLiteral("R. Okafor") << false
                                    << QStringLiteral("Please add a image in CLEANING");
    }
    void stops()
    {
        QFETCH(bool, crew);
        QFETCH(QString, inspector);
        QFETCH(bool, withPicture);
        QFETCH(QString, message);
        InspectionController::to().selectedEmployees =
            crew ? QStringList{QStringLiteral("Dana Reyes")} : QStringList();
        InspectionController::to().inspectorNameField.setText(inspector);
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        if (withPicture)
            dialog->tabs()[0].image = picture();
        QVERIFY(!runTask(dialog->save()));
        QCOMPARE(errorPopupMessages(), QStringList{message});
        QCOMPARE(m_app->backend().count(kPath), 0);
        QVERIFY(handle && !handle->isClosing());
    }

    // One inspection per tab, in tab order; the dialog closes when all are saved.
    void sendsEveryTab()
    {
        m_app->backend().on("POST", kPath, CannedReply::json(200, R"({"success":true})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        InspectionController::to().inspectorNameField.setText(QStringLiteral("R. Okafor"));
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        dialog->setInspectionDate(QDateTime(QDate(2025, 3, 11), QTime(14, 5), Qt::UTC));
        dialog->tabs()[0].image = picture();
        dialog->tabs()[0].comment = QStringLiteral("Swept");
        dialog->tabs()[1].comment = QStringLiteral("On site");
        const int reloads = m_app->backend().count(kOutboundPath);
        QVERIFY(runTask(dialog->save()));
        const auto sent = m_app->backend().requestsTo(kPath);
        QCOMPARE(sent.size(), 2);
        QVERIFY2(sent.at(0).body.startsWith(
                     R"({"equipmentId":"out-1","inspectionType":"CLEANING","comment":"Swept","inspectedBy":"Dana Reyes",)"
                     R"("inspectionDate":"2025-03-11T14:05:00.000Z","picture":{"pictureType":"CLEANING","pictureName":"MSCU1234567 CLEANING.png",)"),
                 sent.at(0).body.left(300).constData());
        QCOMPARE(sent.at(1).body,
                 QByteArray(R"({"equipmentId":"out-1","inspectionType":"THIRD PARTY","comment":"On site","inspectedBy":"R. Okafor",)"
                            R"("inspectionDate":"2025-03-11T14:05:00.000Z","inspectionProvider":""})"));
        QTRY_VERIFY(!handle || handle->isClosing());
        QTRY_COMPARE(m_app->backend().count(kOutboundPath), reloads + 1);
    }

    // A refused tab keeps the dialog open; the next Save sends only that tab.
    void refusedTabStays()
    {
        m_app->backend().queue("POST", kPath, CannedReply::json(400, R"({"success":false,"errors":["Bad picture"]})"));
        m_app->backend().on("POST", kPath, CannedReply::json(200, R"({"success":true})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        InspectionController::to().inspectorNameField.setText(QStringLiteral("R. Okafor"));
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        dialog->tabs()[0].image = picture();
        QVERIFY(!runTask(dialog->save()));
        QVERIFY(!dialog->tabs()[0].done);
        QVERIFY(dialog->tabs()[1].done);
        QVERIFY(handle && !handle->isClosing());
        QCOMPARE(m_app->backend().count(kPath), 2);
    }

    void resaveSendsOnlyTheRest()
    {
        m_app->backend().on("POST", kPath, CannedReply::json(200, R"({"success":true})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        InspectionController::to().inspectorNameField.setText(QStringLiteral("R. Okafor"));
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        dialog->tabs()[0].done = true; // saved by an earlier Save
        QVERIFY(runTask(dialog->save()));
        const auto sent = m_app->backend().requestsTo(kPath);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.at(0).body.contains(R"("inspectionType":"THIRD PARTY")"));
        QTRY_VERIFY(!handle || handle->isClosing());
    }
};

QTEST_MAIN(TestPendingCheck)
#include "tst_pending_check.moc"
