// Walking Scan In/Out against the stand-in: sample tags typed into the
// hidden field as a scanner types them, booked in, then booked out onto a
// container of the first pallet's order once its pending inspection is done.

#include "controller/load_stage.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "transload_data.h"

#include "picture_support.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "model/equipment_check/crew_model.h"
#include "model/scan_in_out/pallet_tag_payload.h"
#include "view/scan_in_out/scan_in_out.h"
#include "utils/timings.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/scan_in_out/hidden_input_widget.h"
#include "widgets/scan_in_out/submit_dialog_widget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestScanStandin : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<SnackbarLog> m_snacks;
    std::unique_ptr<standin::StandinServer> m_standin;
    QTemporaryDir m_dir;

    QStringList pallets() const
    {
        QStringList out;
        for (const ScanData &d : ScanInOutController::to().scannedItems.value())
            out << d.palletNumber;
        return out;
    }

    void scan(ScanInOut *screen, const QString &payload)
    {
        QTest::keyClicks(screen->hiddenInput(), payload);
        QTRY_VERIFY(!ScanInOutController::to().debounceTimer.isActive());
    }

    static SubmitDialogWidget *submitDialog()
    {
        QWidget *card = openCard(QStringLiteral("submitScannedDataDialog"));
        return card ? card->findChild<SubmitDialogWidget *>() : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        Timings::forTests().scanDebounceMs = 50;
        Timings::forTests().scanSubmitCloseDelayMs = 20;
        Timings::forTests().pendingCheckReloadMs = 20;
        m_app = std::make_unique<AppFixture>();
        m_snacks = std::make_unique<SnackbarLog>();
        OverlayManager::instance().setSnackbarDurationMs(20);
        m_standin = startQuietStandin(QStringLiteral("scan-walk-pw"));
        QVERIFY(m_standin);
        useStandin(*m_standin);
        QVERIFY(!signInAtStandin(*m_app, *m_standin, QStringLiteral("scan-walk-pw")).isEmpty());
        ScanInOutController::to().resetForSignOut();
        CrewModel dana;
        dana.profileId = JsonNumber::whole(7);
        dana.userId = QStringLiteral("u-7");
        dana.fullName = QStringLiteral("Dana Reyes");
        LoadStage::set(InspectionController::to().crewList, QList<CrewModel>{dana});
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        const bool idle = QTest::qWaitFor([] {
            const auto &t = InboundTransloadController::to();
            return !t.transloadBookings.isBusy() && !t.outboundEquipment.isBusy();
        }, 5000);
        ScanInOutController::to().resetForSignOut();
        m_snacks.reset();
        m_app.reset();
        m_standin.reset();
        QVERIFY2(idle, "the transload lists were still loading at the end of the test");
    }

    void walk()
    {
        const auto tags = standin::samplePalletTags(*m_standin);
        QCOMPARE(tags.size(), 7);
        auto *screen = new ScanInOut(&m_app->window());
        screen->resize(1280, 800);
        screen->show();

        // Three in; the same tag again and a bad tag are refused.
        scan(screen, tags.at(0).second);
        scan(screen, tags.at(1).second);
        scan(screen, tags.at(2).second);
        scan(screen, tags.at(0).second);
        scan(screen, tags.at(4).second);
        QCOMPARE(pallets(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
        // The snackbars queue: each shows once the one before has gone.
        QTRY_VERIFY(m_snacks->shown.join(QLatin1Char('|')).contains(QStringLiteral("Number of Bags is not a whole number")));
        QVERIFY(m_snacks->shown.join(QLatin1Char('|')).contains(QStringLiteral("Pallet 101 already scanned")));

        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        screen->next();
        SubmitDialogWidget *in = submitDialog();
        QVERIFY(in);
        QVERIFY(runTask(in->save()));
        QVERIFY(pallets().isEmpty());
        QTRY_VERIFY(!submitDialog());

        // Two out onto a container of the first pallet's order.
        ScanInOutController::to().onModeChanged(false);
        scan(screen, tags.at(0).second);
        scan(screen, tags.at(1).second);
        auto &transload = InboundTransloadController::to();
        QTRY_VERIFY(!transload.transloadBookings.isBusy() && !transload.transloadBookings.value().data.empty());
        screen->chooseBooking(transload.transloadBookings.value().data.front());
        QTRY_VERIFY(!transload.outboundEquipment.isBusy() && !transload.outboundEquipment.value().data.empty());
        std::optional<OutboundEquipementDatum> pending;
        for (const OutboundEquipementDatum &e : transload.outboundEquipment.value().data)
            if (!e.actionsRequired.empty())
                pending = e;
        QVERIFY(pending);
        const QString containerId = pending->equipmentId.value_or(QString());

        // A container with a pending inspection: Next refuses, the banner
        // opens the inspection, which is saved; the reloaded list shows the
        // container without it, and the pallets go onto that container.
        screen->chooseOutbound(*pending);
        screen->next();
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Please complete all pending inspections before submitting")});
        AppFixture::closeOverlays();
        screen->completeInspection();
        QCOMPARE(screen->outboundNumberText(), QString());
        QWidget *card = openCard(QStringLiteral("completePendingCheckDialog"));
        QVERIFY(card);
        auto *check = card->findChild<CompletePendingCheckDialog *>();
        const QString picture = m_dir.filePath(QStringLiteral("p.png"));
        {
            QFile file(picture);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pngBytes());
        }
        for (InspectionTabData &tab : check->tabs())
            tab.image = picture;
        QVERIFY(runTask(check->save()));
        QTRY_VERIFY(!openCard(QStringLiteral("completePendingCheckDialog")));
        auto reloaded = [&]() -> std::optional<OutboundEquipementDatum> {
            if (transload.outboundEquipment.isBusy())
                return std::nullopt;
            for (const OutboundEquipementDatum &e : transload.outboundEquipment.value().data)
                if (e.equipmentId.value_or(QString()) == containerId)
                    return e;
            return std::nullopt;
        };
        QTRY_VERIFY(reloaded() && reloaded()->actionsRequired.empty());
        const OutboundEquipementDatum inspected = *reloaded();
        screen->chooseOutbound(inspected);
        screen->next();
        QCOMPARE(errorPopupMessages(), QStringList{});
        SubmitDialogWidget *out = submitDialog();
        QVERIFY(out);
        for (int i = 0; i < out->pictureSlots().size(); ++i)
            out->setSlotPicture(i, picture);
        QVERIFY(runTask(out->save()));
        QVERIFY(pallets().isEmpty());
        QTRY_VERIFY(m_snacks->shown.join(QLatin1Char('|')).contains(QStringLiteral("Transaction Saved")));
        QTRY_VERIFY(!submitDialog());
        const standin::TransloadStore *booked = standin::transloadStore(*m_standin);
        QVERIFY(booked && !booked->transactions.isEmpty());
        QCOMPARE(standin::textAt(booked->transactions.constLast(), "outboundEquipmentCode").value_or(QString()),
                 inspected.equipmentNumber.value_or(QString()));
        delete screen;
    }
};

QTEST_MAIN(TestScanStandin)
#include "tst_scan_standin.moc"
