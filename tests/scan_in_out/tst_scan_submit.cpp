// The work of "Submit Scanned Data" without its dialog: the pictures the
// switches ask for, the inputs a scan-out needs before anything is sent,
// and the booking of the pallets against the fake back end, which ends the
// scan for the transload workspace.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/scan_in_out/scan_submit.h"
#include "controller/section_events.h"
#include "controller/transload/inbound_transload_controller.h"
#include "model/equipment_check/crew_model.h"
#include "services/equipment_check/equipment_check_service.h"
#include "utils/timings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Exercises ScanSubmit directly, with no dialog open, against canned replies. Each test first runs
// scanOutOnePallet, which fills the shared controllers with a scanned pallet, a crew and an
// outbound container, then builds a ScanSubmit from the container text. Switches are set before
// pictures, since they change which slots exist, and save comes last. The outcome is read from
// save's result, the error popups, the requests the back end recorded and the state left in the
// controllers. As those controllers are reached through to() by every test, they are reset before
// and after each one.
const QString kSubmitPicturesPath = QString::fromLatin1(InspectionService::kPicturesPath);
const QString kSubmitTransactionPath = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/Bgr");

// The pallet number fills the first of 17 comma-separated fields. Empty fields keep their commas
// so that later ones hold their places: b1 stays at index 11 and BK100 at 12.
QString submitTag(const QString &pallet)
{
    return QStringLiteral("%1,40,CAR1,LOT1,40,,,,to1,li1,pi1,b1,BK100,c1,eq1,,false").arg(pallet);
}

// Keeps the slot order, so comparisons with its result check the order as well as the content.
QStringList slotTypes(const ScanSubmit &work)
{
    QStringList types;
    for (const PictureModel &s : work.pictureSlots())
        types << s.pictureType;
    return types;
}

} // namespace

// Qt Test runs init and cleanup around each test, and around each data row too, so the four rows
// of missingInputsSendNothing get four fresh fixtures.
class TestScanSubmit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_app;
    // Lasts as long as the test object, so a picture file is still there when save needs it.
    QTemporaryDir m_dir;

    QString pictureFile() { return writePicture(m_dir, QStringLiteral("picture.png")); }

    // A scan-out of one pallet with an outbound container chosen.
    void scanOutOnePallet()
    {
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        // The mode is already scan-out when the pallet arrives, and the tag must parse, because
        // the result is dereferenced unchecked.
        scan.handleScannedData(*ScanData::readScanned(submitTag(QStringLiteral("7"))).data);
        OutboundEquipementDatum out;
        out.equipmentId = QStringLiteral("out-1");
        out.equipmentNumber = QStringLiteral("MSCU1234567");
        InboundTransloadController::to().selectedOutboundEquipment = out;
        // Scanning out sets off list requests. They are waited for and then wiped, so a test's
        // request counts start at zero.
        QTRY_COMPARE(m_app->backend().pendingCount(), 0);
        m_app->backend().clearRequests();
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        ScanInOutController::to().resetForSignOut();
        CrewModel dana;
        dana.profileId = JsonNumber::whole(41);
        dana.userId = QStringLiteral("u-41");
        // The same text that scanOutOnePallet selects as crew; change both together.
        dana.fullName = QStringLiteral("Dana Reyes");
        InspectionController::to().crewList.set(QList<CrewModel>{dana});
        const QByteArray empty = R"({"success":true,"totalCount":0,"data":[]})";
        m_app->backend().on("*", QStringLiteral("/TransloadOrder/GetAllTransloadBooking"), CannedReply::json(200, empty));
        m_app->backend().on("*", QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet"),
                            CannedReply::json(200, empty));
    }
    void cleanup()
    {
        // No reply may still be on its way when the fixture that serves it is destroyed.
        QTRY_COMPARE(m_app->backend().pendingCount(), 0);
        ScanInOutController::to().resetForSignOut();
        m_app.reset();
    }

    // The switches trade pictures: loaded asks for the sealed door and the
    // seal number in place of the partial load, an empty inbound unit for
    // its own picture; switching back gives the first ones back.
    void switchesChooseThePictures()
    {
        scanOutOnePallet();
        ScanSubmit work(QStringLiteral("MSCU1234567"));
        QSignalSpy changed(&work, &ScanSubmit::slotsChanged);
        QCOMPARE(slotTypes(work), (QStringList{"PARTIAL OUTBOUND EQUIPMENT", "PACKAGING AFTER LOAD"}));
        QVERIFY(work.setOutboundLoaded(true));
        // Setting a switch to the value it already has returns false and emits nothing, which is
        // why five calls to setOutboundLoaded and setInboundEmpty give four signals.
        QVERIFY(!work.setOutboundLoaded(true));
        QVERIFY(work.setInboundEmpty(true));
        QCOMPARE(slotTypes(work), (QStringList{"PACKAGING AFTER LOAD", "SEALED DOOR", "SEAL NUMBER",
                                              "EMPTY INBOUND EQUIPMENT"}));
        QVERIFY(work.setOutboundLoaded(false));
        QVERIFY(work.setInboundEmpty(false));
        // A picture that returns is appended, so the partial load now comes second, not first as
        // at the start.
        QCOMPARE(slotTypes(work), (QStringList{"PACKAGING AFTER LOAD", "PARTIAL OUTBOUND EQUIPMENT"}));
        QCOMPARE(changed.size(), 4);
    }

    // Each missing input of a scan-out is told, and nothing is sent.
    void missingInputsSendNothing_data()
    {
        QTest::addColumn<QString>("outboundText");
        QTest::addColumn<bool>("inspectionPending");
        QTest::addColumn<QString>("seals");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("told");
        // A container is selected even here; the typed "MSCU" just doesn't match its number. Each
        // row spoils one input and keeps the others valid, so the message points to a single
        // check.
        QTest::addRow("no outbound chosen") << "MSCU" << false << "S1" << true << ScanSubmit::kNoOutboundText;
        QTest::addRow("inspection pending") << "MSCU1234567" << true << "S1" << true << ScanSubmit::kInspectionFirstText;
        QTest::addRow("no seals") << "MSCU1234567" << false << "" << true << ScanSubmit::kNoSealText;
        // With no picture set, three slots are empty, yet the message names only the first.
        QTest::addRow("a picture missing") << "MSCU1234567" << false << "S1" << false
                                           << QString::fromLatin1(ScanSubmit::kPicturesText) + "PACKAGING AFTER LOAD";
    }
    void missingInputsSendNothing()
    {
        QFETCH(QString, outboundText);
        QFETCH(bool, inspectionPending);
        QFETCH(QString, seals);
        QFETCH(bool, pictures);
        QFETCH(QString, told);
        scanOutOnePallet();
        if (inspectionPending) {
            OutboundEquipementDatum out = InboundTransloadController::to().selectedOutboundEquipment.value();
            // One open action is enough to make the inspection pending.
            out.actionsRequired = {QStringLiteral("SEALED DOOR")};
            InboundTransloadController::to().selectedOutboundEquipment = out;
        }
        ScanSubmit work(outboundText);
        // Seals are asked for only with this switch on; bookedScanOutEndsTheScan saves without
        // any.
        work.setOutboundLoaded(true);
        if (pictures)
            for (int i = 0; i < work.pictureSlots().size(); ++i)
                work.setSlotPicture(i, pictureFile());

        QVERIFY(!runTask(work.save(seals)));

        QTRY_COMPARE(errorPopupMessages(), QStringList{told});
        QCOMPARE(m_app->backend().requests().size(), 0);
        // The pallet stays in the list after a refused save.
        QCOMPARE(ScanInOutController::to().scannedItems.value().size(), 1);
    }

    // A booked scan-out empties the list and ends the scan: the transload
    // workspace lets go of the bookings and containers loaded for it.
    void bookedScanOutEndsTheScan()
    {
        auto &backend = m_app->backend();
        backend.on("PUT", kSubmitPicturesPath, CannedReply::json(200, R"({"success":true})"));
        backend.on("PUT", kSubmitTransactionPath, CannedReply::json(200, R"({"success":true})"));
        scanOutOnePallet();
        auto &transload = InboundTransloadController::to();
        OutboundEquipementModel loaded;
        // Put in by hand because the canned list is empty; without it the last check would pass
        // even if nothing had been cleared.
        loaded.data.push_back(transload.selectedOutboundEquipment.value());
        transload.outboundEquipment.set(loaded);
        QSignalSpy done(&SectionEvents::to(), &SectionEvents::scanOutDone);
        ScanSubmit work(QStringLiteral("MSCU1234567"));
        for (int i = 0; i < work.pictureSlots().size(); ++i)
            work.setSlotPicture(i, pictureFile());

        QVERIFY(runTask(work.save(QString())));

        // Two slots were filled, but their pictures go out in one request.
        QCOMPARE(backend.count(kSubmitPicturesPath), 1);
        QCOMPARE(backend.count(kSubmitTransactionPath), 1);
        QVERIFY(ScanInOutController::to().scannedItems.value().isEmpty());
        QCOMPARE(done.size(), 1);
        QVERIFY(transload.outboundEquipment.value().data.empty());
    }
};

QTEST_MAIN(TestScanSubmit)
#include "tst_scan_submit.moc"
