// Walking Scan In/Out against the stand-in: sample tags typed into the
// hidden field as a scanner types them, booked in, then booked out onto a
// container of the first pallet's order once its pending inspection is done;
// and a pallet into storage booked out into the warehouse. The screen's
// buttons are tapped as a person taps them.

#include "controller/load_stage.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "transload_data.h"

#include "picture_support.h"
#include "tap_like_a_person.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "model/equipment_check/crew_model.h"
#include "model/scan_in_out/pallet_tag_payload.h"
#include "view/scan_in_out/scan_in_out.h"
#include "utils/timings.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/scan_in_out/hidden_input_widget.h"
#include "widgets/scan_in_out/submit_dialog_widget.h"

#include <QAbstractItemView>
#include <QComboBox>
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

    // Returns once the debounce timer has stopped, so that the payload has been taken up before
    // the next one is typed into the same field.
    void scan(ScanInOut *screen, const QString &payload)
    {
        QTest::keyClicks(screen->hiddenInput(), payload);
        QTRY_VERIFY(!ScanInOutController::to().debounceTimer.isActive());
    }

    // The screen in the shown, active window.
    ScanInOut *shownScreen()
    {
        // The window is the screen's parent and so its owner: a test that stops early leaves the
        // screen to be deleted with the window, while one that runs through deletes it itself.
        // Null means the window did not become active.
        auto *screen = new ScanInOut(&m_app->window());
        m_app->window().resize(1280, 800);
        screen->resize(1280, 800);
        m_app->window().show();
        m_app->window().activateWindow();
        if (!QTest::qWaitForWindowActive(&m_app->window()))
            return nullptr;
        screen->show();
        return screen;
    }

    // The widget named `name` that is on `screen` now (a rebuilt part hides
    // the old one before it goes).
    static QWidget *shown(QWidget *screen, const QString &name)
    {
        // isVisibleTo() looks at the widget and its parents up to `screen`, so a part inside a
        // hidden container is passed over as well. Null while nothing matches lets callers poll
        // this until the part is built.
        for (QWidget *w : screen->findChildren<QWidget *>(name))
            if (w->isVisibleTo(screen))
                return w;
        return nullptr;
    }

    // Opens the drop-down `name` with a tap and taps its entry whose first
    // line is `entry`.
    static void choose(QWidget *screen, const QString &name, const QString &entry)
    {
        auto *field = qobject_cast<DropdownField *>(shown(screen, name));
        QVERIFY(field);
        QComboBox *box = field->comboBox();
        int at = -1;
        // An entry may hold several lines, and the first alone is compared: "A1\nready" matches
        // "A1". If two entries share a first line, the later one is taken, as the loop runs on.
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).section(QLatin1Char('\n'), 0, 0) == entry)
                at = i;
        QVERIFY2(at >= 0, qPrintable(entry));
        chooseLikeAPerson(box, at);
        // The list has to be gone before the next tap, which is meant for the screen and not for
        // the open list.
        QTRY_VERIFY(!box->view()->isVisible());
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
        // A snackbar is gone after 20 ms, too soon to be looked up on the screen, so the tests
        // search this log of what was shown. It is in place before the sign-in.
        m_snacks = std::make_unique<SnackbarLog>();
        OverlayManager::instance().setSnackbarDurationMs(20);
        m_standin = startQuietStandin(QStringLiteral("scan-walk-pw"));
        QVERIFY(m_standin);
        useStandin(*m_standin);
        QVERIFY(!signInAtStandin(*m_app, *m_standin, QStringLiteral("scan-walk-pw")).isEmpty());
        ScanInOutController::to().resetForSignOut();
        // The crew list is put straight into the controller, so the name the tests select later
        // exists without a crew being loaded.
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
        // Each sample is a pair of a description and the payload to type, hence `.second`. The
        // first three carry pallets 101, 102 and 103; the one at index 4 is the bad tag.
        const auto tags = standin::samplePalletTags(*m_standin);
        QCOMPARE(tags.size(), 8);
        ScanInOut *screen = shownScreen();
        QVERIFY(screen);

        // Three in; the same tag again and a bad tag are refused.
        scan(screen, tags.at(0).second);
        scan(screen, tags.at(1).second);
        scan(screen, tags.at(2).second);
        scan(screen, tags.at(0).second);
        scan(screen, tags.at(4).second);
        QCOMPARE(pallets(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
        // The snackbars queue: each shows once the one before has gone.
        QTRY_VERIFY(m_snacks->shown.join(QLatin1Char('|')).contains(QStringLiteral("Number of Bags is not a whole number")));
        // No wait is needed here: the repeated tag was scanned before the bad one, so its message
        // stood earlier in the queue and has been shown by now.
        QVERIFY(m_snacks->shown.join(QLatin1Char('|')).contains(QStringLiteral("Pallet 101 already scanned")));

        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        tapLikeAPerson(shown(screen, QStringLiteral("scanNextButton")));
        QTRY_VERIFY(submitDialog());
        SubmitDialogWidget *in = submitDialog();
        QVERIFY(in);
        // runTask() runs the save to its end and gives its result, so the list can be checked
        // right after it. Only the dialog's closing, which comes after a short delay, is waited
        // for.
        QVERIFY(runTask(in->save()));
        QVERIFY(pallets().isEmpty());
        QTRY_VERIFY(!submitDialog());

        // Two out onto a container of the first pallet's order.
        tapLikeAPerson(shown(screen, QStringLiteral("scanOutMode")));
        QTRY_VERIFY(!ScanInOutController::to().isScanIn.value());
        scan(screen, tags.at(0).second);
        scan(screen, tags.at(1).second);
        auto &transload = InboundTransloadController::to();
        // Not being busy would also be true before the load has begun, so the list must hold
        // something too.
        QTRY_VERIFY(!transload.transloadBookings.isBusy() && !transload.transloadBookings.value().data.empty());
        QTRY_VERIFY(shown(screen, QStringLiteral("scanBookingDropdown")));
        choose(screen, QStringLiteral("scanBookingDropdown"),
               transload.transloadBookings.value().data.front().bookingNumber.value_or(QString()));
        QTRY_VERIFY(!transload.outboundEquipment.isBusy() && !transload.outboundEquipment.value().data.empty());
        // A copy is kept, since the list is loaded anew further down and a reference into it would
        // not survive that. If several containers have actions open, the last one is used.
        std::optional<OutboundEquipementDatum> pending;
        for (const OutboundEquipementDatum &e : transload.outboundEquipment.value().data)
            if (!e.actionsRequired.empty())
                pending = e;
        QVERIFY(pending);
        const QString containerId = pending->equipmentId.value_or(QString());

        // A container with a pending inspection: Next refuses, the banner
        // opens the inspection, which is saved; the reloaded list shows the
        // container without it, and the pallets go onto that container.
        QTRY_VERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        choose(screen, QStringLiteral("scanOutboundDropdown"), pending->equipmentNumber.value_or(QString()));
        QTRY_COMPARE(screen->outboundNumberText(), pending->equipmentNumber.value_or(QString()));
        tapLikeAPerson(shown(screen, QStringLiteral("scanNextButton")));
        QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Please complete all pending inspections before submitting")});
        // The popup has to go before the walk continues: further down, after the second Next, the
        // list of error messages is expected to be empty.
        AppFixture::closeOverlays();
        QTRY_VERIFY(shown(screen, QStringLiteral("scanCompleteInspection")));
        tapLikeAPerson(shown(screen, QStringLiteral("scanCompleteInspection")));
        // Opening the inspection drops the chosen container within the tap itself. That is why the
        // container is chosen a second time after the reload.
        QCOMPARE(screen->outboundNumberText(), QString());
        QWidget *card = openCard(QStringLiteral("completePendingCheckDialog"));
        QVERIFY(card);
        auto *check = card->findChild<CompletePendingCheckDialog *>();
        const QString picture = m_dir.filePath(QStringLiteral("p.png"));
        {
            // The inner block ends the file's life here, which flushes and closes it. Without
            // that, the saves below could read a picture whose bytes are still in the buffer.
            QFile file(picture);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pngBytes());
        }
        for (InspectionTabData &tab : check->tabs())
            tab.image = picture;
        QVERIFY(runTask(check->save()));
        QTRY_VERIFY(!openCard(QStringLiteral("completePendingCheckDialog")));
        // Finds the container again by its id, and gives nothing while the list is loading. Until
        // the reload starts, the old list is still in place with the inspection pending, so the
        // wait below also asks for empty actionsRequired and does not stop at the old entry.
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
        QTRY_VERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        choose(screen, QStringLiteral("scanOutboundDropdown"), inspected.equipmentNumber.value_or(QString()));
        QTRY_COMPARE(screen->outboundNumberText(), inspected.equipmentNumber.value_or(QString()));
        tapLikeAPerson(shown(screen, QStringLiteral("scanNextButton")));
        QTRY_VERIFY(submitDialog());
        QCOMPARE(errorPopupMessages(), QStringList{});
        SubmitDialogWidget *out = submitDialog();
        QVERIFY(out);
        // One picture serves every slot; with no slots the loop does nothing.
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
        // The screen goes before cleanup() resets the controllers it works with.
        delete screen;
    }

    // A pallet into storage, scanned out alone, has no booking to choose:
    // the outbound list holds the order's storage containers and ends with
    // the warehouse, and the pallet goes into the warehouse.
    void storagePalletIntoTheWarehouse()
    {
        QString storageTag;
        // The tag is picked by the words of its description, not by its position.
        for (const auto &[what, payload] : standin::samplePalletTags(*m_standin))
            if (what.contains(QStringLiteral("into storage")))
                storageTag = payload;
        QVERIFY(!storageTag.isEmpty());
        ScanInOut *screen = shownScreen();
        QVERIFY(screen);
        tapLikeAPerson(shown(screen, QStringLiteral("scanOutMode")));
        QTRY_VERIFY(!ScanInOutController::to().isScanIn.value());
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        scan(screen, storageTag);
        QCOMPARE(pallets(), QStringList{QStringLiteral("108")});

        auto &transload = InboundTransloadController::to();
        // Unlike in walk(), the bookings may be empty here, so only the end of their loading is
        // awaited. The outbound list must have an entry, because back() is read from it next.
        QTRY_VERIFY(!transload.transloadBookings.isBusy());
        QTRY_VERIFY(!transload.outboundEquipment.isBusy() && !transload.outboundEquipment.value().data.empty());
        QCOMPARE(transload.outboundEquipment.value().data.back().equipmentNumber.value_or(QString()),
                 QStringLiteral("WAREHOUSE"));
        QTRY_VERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        // Checked only once the outbound drop-down is there, so that a missing booking drop-down
        // is not merely one that has yet to be built.
        QVERIFY(!shown(screen, QStringLiteral("scanBookingDropdown")));
        choose(screen, QStringLiteral("scanOutboundDropdown"), QStringLiteral("WAREHOUSE"));
        QTRY_COMPARE(screen->outboundNumberText(), QStringLiteral("WAREHOUSE"));

        tapLikeAPerson(shown(screen, QStringLiteral("scanNextButton")));
        QTRY_VERIFY(submitDialog());
        QCOMPARE(errorPopupMessages(), QStringList{});
        SubmitDialogWidget *out = submitDialog();
        QVERIFY(out->pictureSlots().isEmpty());
        // The tap starts the save without handing its task to the test, so the emptied list is
        // waited for here, where walk() could check it at once.
        tapLikeAPerson(out->saveButton());
        QTRY_VERIFY(pallets().isEmpty());
        QTRY_VERIFY(m_snacks->shown.join(QLatin1Char('|')).contains(QStringLiteral("Transaction Saved")));
        const standin::TransloadStore *booked = standin::transloadStore(*m_standin);
        QVERIFY(booked && !booked->transactions.isEmpty());
        QCOMPARE(standin::textAt(booked->transactions.constLast(), "outboundEquipmentCode").value_or(QString()),
                 QStringLiteral("WAREHOUSE"));
        // Holds both for a transaction without a booking id and for one whose id is an empty
        // string, as value_or() makes the two equal.
        QCOMPARE(standin::textAt(booked->transactions.constLast(), "transloadBookingId").value_or(QString()), QString());
        QTRY_VERIFY(!submitDialog());
        delete screen;
    }
};

QTEST_MAIN(TestScanStandin)
#include "tst_scan_standin.moc"
