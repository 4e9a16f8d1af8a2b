// Scan In/Out: keystrokes of the scanner into the hidden field, the list it
// builds, the "Next" checks, and the two bookings against a fake back end,
// through the screen and through the submit's work (ScanSubmit) alone.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "equipment_check_support.h"
#include "picture_support.h"
#include "task_runner.h"

#include "net/service_error.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/scan_in_out/scan_submit.h"
#include "scan_test_support.h"
#include "controller/section_events.h"
#include "model/equipment_check/crew_model.h"
#include "services/equipment_check/equipment_check_service.h"
#include "services/scan_in_out/scan_in_out_service.h"
#include "view/scan_in_out/scan_in_out.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/scan_in_out/hidden_input_widget.h"
#include "widgets/lists/table_model.h"
#include "widgets/scan_in_out/scanned_data_grid_widget.h"
#include "widgets/lists/table_view.h"
#include "widgets/scan_in_out/scanner_status_widget.h"
#include "widgets/scan_in_out/submit_dialog_widget.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QHelpEvent>
#include <QToolTip>

using namespace yard;
using namespace yard::test;
using namespace yard::test::scan;

namespace {

const QString kScanInPath = QString::fromLatin1(ScanInOutService::kScanInPath);
const QString kPicturesPath = QString::fromLatin1(InspectionService::kPicturesPath);

// A tag is one line of 17 comma-separated fields. Here the pallet holds 52 bags, 40 from CAR1 and
// 12 from CAR2, and the fields after the bag counts are the ids that the expected request bodies
// repeat: to1, li1, pi1, b1, c1, eq1 and eq2. The closing "true" comes back in the scan-in body as
// isIncompletePallet.
QString twoCarTag(const QString &pallet)
{
    return QStringLiteral("%1,52,CAR1,LOT1,40,CAR2,LOT2,12,to1,li1,pi1,b1,BK100,c1,eq1,eq2,true").arg(pallet);
}

const QString kSubmitTransactionPath = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/Bgr");

// Gives the picture types in slot order, so a comparison checks both which pictures are asked for
// and where they stand. The order matters because setSlotPicture() addresses a slot by its index.
QStringList slotTypes(const ScanSubmit &work)
{
    QStringList types;
    for (const PictureModel &s : work.pictureSlots())
        types << s.pictureType;
    return types;
}

} // namespace

// Drives the scan controller, the screen and the submit dialog against a back end that answers
// with canned replies and records what it was sent. The controllers reached through to() outlive a
// single test, so init() and cleanup() reset the scan state around each one. A test fills the list
// by typed keys or by addTags(), sets crew and outbound equipment on their controllers, then runs
// save() to its end with runTask() and compares the recorded requests, the messages told and the
// pallets left. Scan In is the mode after a reset; scan-out tests that depend on the mode call
// onModeChanged(false).
class TestScanInOut : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<SnackbarLog> m_snacks;
    // Belongs to the test object and not to a single test, so the picture written once by
    // pictureFile() is still there for later tests and goes away with the object.
    QTemporaryDir m_dir;

    // Creates the PNG on the first call and returns the same path afterwards. Slots may share the
    // file, since the tests look at how many uploads are sent and for which equipment, not at
    // different images.
    QString pictureFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("picture.png"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(pngBytes());
        return path;
    }

    // Messages reach the operator by two ways, snackbars and error popups. Joining both lets a
    // test check that something was told, or that nothing was, without depending on the way
    // chosen.
    QStringList told() const { return m_snacks->shown + errorPopupMessages(); }

    void typeIntoFocus(const QString &text) { scan::typeIntoFocus(m_app->window(), text); }
    ScanInOut *activeScreen() { return scan::activeScreen(m_app->window()); }
    // Waits until the fake back end has answered what was asked of it. A failed QVERIFY in here
    // marks the test as failed but returns from this helper only, so the calling test still runs
    // on.
    void settle() { QVERIFY(scan::allAnswered(m_app->backend())); }

    // A scan-out of one pallet with an outbound container chosen.
    void scanOutOnePallet()
    {
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        scan.handleScannedData(*ScanData::readScanned(tag(QStringLiteral("7"))).data);
        OutboundEquipementDatum out;
        out.equipmentId = QStringLiteral("out-1");
        out.equipmentNumber = QStringLiteral("MSCU1234567");
        InboundTransloadController::to().selectedOutboundEquipment = out;
        settle();
        m_app->backend().clearRequests();
    }

private Q_SLOTS:
    void init()
    {
        // The quiet time that ends a scan is cut to 80 ms and the delay before the submit dialog
        // closes to 50 ms. Tests wait for both with QTRY macros, so larger values would only slow
        // them, while a much smaller debounce could end a scan between two bursts meant to belong
        // together.
        Timings::forTests().scanDebounceMs = 80;
        Timings::forTests().scanSubmitCloseDelayMs = 50;
        m_app = std::make_unique<AppFixture>();
        m_snacks = std::make_unique<SnackbarLog>();
        // The controller may still hold pallets, mode or selection from before, so it is reset
        // once the fixture exists and before the canned lists are set up for the test.
        ScanInOutController::to().resetForSignOut();
        scan::oneCrewMemberAndEmptyLists(m_app->backend());
    }
    void cleanup()
    {
        // Open requests are answered first, while the window, the controllers' state and the back
        // end still exist. Overlays close next, then the scan state is cleared, and the snackbar
        // log goes before the application fixture it was created after.
        settle();
        AppFixture::closeOverlays();
        ScanInOutController::to().resetForSignOut();
        m_snacks.reset();
        m_app.reset();
    }

    // Keystrokes into the hidden field: a scan ends after the quiet time.
    void typedBursts_data()
    {
        QTest::addColumn<QStringList>("bursts");
        QTest::addColumn<bool>("pauseBetween");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("told");
        // A row types its bursts in order. With pauseBetween the test waits out the quiet time
        // after a burst, so bursts are separate scans; without it they run on as one. The last
        // column is a part of the message expected, and empty means that nothing may be told.
        const QString t7 = tag(QStringLiteral("7"));
        QTest::addRow("one tag") << QStringList{t7} << true << QStringList{QStringLiteral("7")} << QString();
        QTest::addRow("three tags") << QStringList{t7, tag(QStringLiteral("8")), tag(QStringLiteral("9"))} << true
                                    << QStringList{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")} << QString();
        // The tag is cut after 12 characters and the rest follows before the quiet time is over.
        // The timer has to start again with the new keys, otherwise the first half would be read
        // alone and refused as incomplete.
        QTest::addRow("one tag, short pause inside") << QStringList{t7.left(12), t7.mid(12)} << false
                                                    << QStringList{QStringLiteral("7")} << QString();
        // Without a pause the two tags become one text, in which the last field of the first and
        // the pallet number of the second are joined with no comma between them. The field count
        // no longer fits, so neither pallet is added.
        QTest::addRow("two tags without a pause") << QStringList{t7, tag(QStringLiteral("8"))} << false << QStringList{}
                                                 << ScanData::incompleteScanText();
        // Cutting at the last comma leaves 16 of the 17 fields, one too few for a complete tag.
        QTest::addRow("16 fields") << QStringList{t7.left(t7.lastIndexOf(QLatin1Char(',')))} << true << QStringList{}
                                   << ScanData::incompleteScanText();
        QTest::addRow("same tag twice") << QStringList{t7, t7} << true << QStringList{QStringLiteral("7")}
                                        << QStringLiteral("Pallet 7 already scanned");
        QTest::addRow("other railcar") << QStringList{t7, tag(QStringLiteral("8"), QStringLiteral("CAR9"))} << true
                                       << QStringList{QStringLiteral("7")}
                                       << QStringLiteral("Railcar is not matching. Scan same rail car pallet. Expected: CAR1, Got: CAR9");
        QTest::addRow("bag count of letters") << QStringList{tag(QStringLiteral("7"), QStringLiteral("CAR1"), QStringLiteral("x"))}
                                              << true << QStringList{} << QStringLiteral("Total Bags is not a whole number");
        // Pallet numbers are compared and shown without the leading zero: "07" enters the list as
        // "7", and the tag with "7" that follows is then a duplicate.
        QTest::addRow("07, then 7") << QStringList{tag(QStringLiteral("07")), t7} << true << QStringList{QStringLiteral("7")}
                                    << QStringLiteral("Pallet 7 already scanned");
    }
    void typedBursts()
    {
        QFETCH(QStringList, bursts);
        QFETCH(bool, pauseBetween);
        QFETCH(QStringList, expected);
        QFETCH(QString, told);
        auto *screen = new ScanInOut(&m_app->window());
        screen->resize(1200, 800);
        screen->show();
        auto &scan = ScanInOutController::to();
        HiddenInputWidget *field = screen->hiddenInput();
        for (const QString &burst : bursts) {
            QTest::keyClicks(field, burst);
            // Typing must have started the quiet time. Without this check the wait below could
            // pass at once on a timer that never ran, and the test would compare a list that no
            // scan had reached.
            QVERIFY(scan.debounceTimer.isActive());
            if (pauseBetween)
                QTRY_VERIFY(!scan.debounceTimer.isActive());
            else
                QVERIFY(pallets().isEmpty() || pallets().size() == 1);
        }
        QTRY_VERIFY(!scan.debounceTimer.isActive());
        QCOMPARE(pallets(), expected);
        // The field has to be empty after a refused scan as well as after an accepted one. Text
        // left behind would stand in front of the next tag and spoil it.
        QCOMPARE(field->text(), QString());
        QCOMPARE(screen->grid()->model()->rowCount(), expected.size());
        const QLabel *pill = screen->findChild<QLabel *>(QStringLiteral("scanCountPill"));
        QVERIFY(pill);
        QCOMPARE(pill->text(), QStringLiteral("Scanned: %1").arg(expected.size()));
        // The local variable told hides the method of the same name, hence this->told(). The
        // messages are joined with a bar so that the expected text is found in whichever of them
        // holds it, and a failure prints the whole lot.
        if (told.isEmpty())
            QVERIFY2(this->told().isEmpty(), qPrintable(this->told().join(QLatin1Char('|'))));
        else
            QVERIFY2(this->told().join(QLatin1Char('|')).contains(told), qPrintable(this->told().join(QLatin1Char('|'))));
        // The screen is a child of the window and would otherwise still be alive when cleanup()
        // resets the controller. If a check above fails and returns early, the window remains its
        // owner and deletes it.
        delete screen;
    }

    // A text of blanks is left in the field and tells nothing.
    void blanksStay()
    {
        // Works on the controller alone, with no screen. The timer still runs out for a text of
        // blanks, but the text is neither treated as a scan nor removed, unlike a refused tag,
        // which empties the field.
        auto &scan = ScanInOutController::to();
        scan.onScanDataChanged(QStringLiteral("   "));
        QTRY_VERIFY(!scan.debounceTimer.isActive());
        QCOMPARE(scan.scanField.value(), QStringLiteral("   "));
        QVERIFY(told().isEmpty());
    }

    // Indexes outside the list change nothing: with three pallets, -1 and 3 are both ignored. The
    // selection follows the pallet and not the index. Pallet 8 is selected at index 1 and stays
    // selected when 7 is removed and it moves to index 0; the second removal at index 0 takes 8
    // itself, and only then is the selection empty.
    void deleting()
    {
        auto &scan = ScanInOutController::to();
        addTags({tag(QStringLiteral("7")), tag(QStringLiteral("8")), tag(QStringLiteral("9"))});
        scan.selectIndex(1);
        scan.deleteScanDataByIndex(-1);
        scan.deleteScanDataByIndex(3);
        QCOMPARE(pallets().size(), 3);
        scan.deleteScanDataByIndex(0);
        QCOMPARE(scan.selectedItem.value()->palletNumber, QStringLiteral("8"));
        scan.deleteScanDataByIndex(0);
        QVERIFY(!scan.selectedItem.value());
        QCOMPARE(pallets(), QStringList{QStringLiteral("9")});
    }

    // The grid: a tap selects, a long press removes the selected pallet
    // once, and any change of the rows drops the selection.
    void gridLongPress()
    {
        auto &scan = ScanInOutController::to();
        ScannedDataGridWidget grid(scan);
        addTags({tag(QStringLiteral("7")), tag(QStringLiteral("8")), tag(QStringLiteral("9"))});
        // No row is selected yet, so the long press has nothing to remove.
        grid.longPress();
        QCOMPARE(pallets().size(), 3);
        // Several rows can be on at once, but the controller holds one selected item. With rows 2
        // and 1 on it is pallet 9 of row 2; toggling row 2 off leaves row 1, and the selected item
        // becomes pallet 8.
        grid.toggleRow(2);
        grid.toggleRow(1);
        QCOMPARE(scan.selectedItem.value()->palletNumber, QStringLiteral("9"));
        grid.toggleRow(2);
        QCOMPARE(scan.selectedItem.value()->palletNumber, QStringLiteral("8"));
        grid.longPress();
        QCOMPARE(pallets(), (QStringList{QStringLiteral("7"), QStringLiteral("9")}));
        QVERIFY(grid.selectedRows().isEmpty());
        // The removal has cleared the selected rows, so a second press finds none. If the old row
        // 1 had stayed selected, this press would remove pallet 9, which has moved up into its
        // place.
        grid.longPress();
        QCOMPARE(pallets(), (QStringList{QStringLiteral("7"), QStringLiteral("9")}));
    }

    // The delete icon asks first: Cancel keeps the pallet, Delete removes it.
    void deleteAsks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("left");
        QTest::addRow("cancel") << QStringLiteral("deletePalletCancel")
                                << QStringList{QStringLiteral("7"), QStringLiteral("8")};
        QTest::addRow("delete") << QStringLiteral("deletePalletConfirm") << QStringList{QStringLiteral("7")};
    }
    void deleteAsks()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, left);
        ScannedDataGridWidget grid(ScanInOutController::to());
        addTags({tag(QStringLiteral("7")), tag(QStringLiteral("8"))});
        // Row 1 is pallet 8, and the question must name it: the row index is turned into a pallet
        // number before the operator decides. The pallets are compared right after the tap, while
        // the dialog is given time to disappear.
        grid.askDelete(1);
        QWidget *card = openCard(QStringLiteral("deletePalletDialog"));
        QVERIFY(card);
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("deletePalletText"))->text(),
                 QStringLiteral("Are you sure you want to delete pallet \"8\"?"));
        tap(card->findChild<QWidget *>(button));
        QCOMPARE(pallets(), left);
        QTRY_VERIFY(!openCard(QStringLiteral("deletePalletDialog")));
    }

    // A hover over a row's delete icon names it; over the row's text, nothing
    // (the texts fit).
    void deleteIconSaysWhatItDoes()
    {
        ScannedDataGridWidget grid(ScanInOutController::to());
        addTags({tag(QStringLiteral("7")), tag(QStringLiteral("8"))});
        grid.resize(1000, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        TableView *table = grid.view();
        QTRY_VERIFY(table->viewport()->width() > 0);
        // Sends the tooltip event straight to the viewport, which receives a table's mouse events,
        // so the test needs neither a real pointer nor the hover delay. The event wants the point
        // twice, in viewport and in global coordinates.
        const auto hover = [table](int row, int column) {
            const QPoint at = table->cellCentre(row, column);
            QHelpEvent over(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(table->viewport(), &over);
        };
        hover(0, 0);
        QVERIFY(!QToolTip::isVisible());
        hover(1, ScannedDataGridWidget::kActionColumn);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Delete pallet"));
        // A tooltip belongs to the application and not to the grid, so it is hidden here before
        // the test ends. Hiding may take a moment, hence the wait.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // The status pill follows the focus and blinks only while shown.
    void statusPill()
    {
        // Short enough for the blink to change soon after the pill is shown. This setting is
        // shared and init() does not set it, so the last line of the test puts 800 back.
        Timings::forTests().scannerBlinkMs = 10;
        auto &scan = ScanInOutController::to();
        ScannerStatusWidget pill(scan);
        scan.onFocusChange(false);
        QCOMPARE(pill.text(), QStringLiteral("Scanner Inactive (Click here to Activate)"));
        scan.onFocusChange(true);
        QCOMPARE(pill.text(), QStringLiteral("Scanner Active"));
        QVERIFY(!pill.isBlinking());
        pill.show();
        QVERIFY(pill.isBlinking());
        // Whether the pill starts in its on or off phase does not matter; the test waits for a
        // change from whatever it is now.
        const bool before = pill.isBlinkOn();
        QTRY_VERIFY(pill.isBlinkOn() != before);
        pill.hide();
        QVERIFY(!pill.isBlinking());
        // The spy has to exist before the click, since it records only signals sent after its
        // creation. The pill does not move the focus itself here: it asks through the controller,
        // exactly once per click.
        QSignalSpy asked(&scan, &ScanInOutController::focusRequested);
        pill.show();
        QTest::mouseClick(&pill, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        Timings::forTests().scannerBlinkMs = 800;
    }

    // Apart from the input it is about, a failing row supplies what the checks of its mode need,
    // so the message can come from one check only. The two passing rows show that Scan In asks for
    // neither booking nor outbound equipment, while Scan Out needs both.
    void nextChecks_data()
    {
        QTest::addColumn<bool>("scanIn");
        QTest::addColumn<bool>("crew");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("outbound");     // equipment number chosen, or none
        QTest::addColumn<bool>("pending");         // the outbound has a pending inspection
        QTest::addColumn<bool>("booking");         // a booking chosen on the screen
        QTest::addColumn<QString>("message");      // empty: the submit dialog opens
        const QStringList one{tag(QStringLiteral("7"))};
        QTest::addRow("in: no crew") << true << false << one << QString() << false << false
                                     << QStringLiteral("Please select at least one employee");
        QTest::addRow("in: nothing scanned") << true << true << QStringList{} << QString() << false << false
                                             << QStringLiteral("No items scanned");
        QTest::addRow("in: passes") << true << true << one << QString() << false << false << QString();
        QTest::addRow("out: no outbound") << false << true << one << QString() << false << true
                                          << QStringLiteral("Please select an outbound equipment");
        // A number can be present and still not count as chosen: the eight characters of ABCD1234
        // are refused, while WAREHOUSE with nine and MSCU1234567 with eleven get past this check
        // in the rows below.
        QTest::addRow("out: eight characters") << false << true << one << QStringLiteral("ABCD1234") << false << true
                                               << QStringLiteral("Please select an outbound equipment");
        // The scanned tag carries a booking id of its own, b1, yet that does not replace a choice
        // made on the screen during this visit.
        QTest::addRow("out: no booking in this visit") << false << true << one << QStringLiteral("WAREHOUSE") << false
                                                       << false << QStringLiteral("Please select a booking to proceed");
        QTest::addRow("out: pending inspection") << false << true << one << QStringLiteral("MSCU1234567") << true << true
                                                 << QStringLiteral("Please complete all pending inspections before submitting");
        QTest::addRow("out: passes") << false << true << one << QStringLiteral("WAREHOUSE") << false << true << QString();
    }
    void nextChecks()
    {
        QFETCH(bool, scanIn);
        QFETCH(bool, crew);
        QFETCH(QStringList, tags);
        QFETCH(QString, outbound);
        QFETCH(bool, pending);
        QFETCH(bool, booking);
        QFETCH(QString, message);
        addTags(tags);
        ScanInOutController::to().onModeChanged(scanIn);
        auto *screen = new ScanInOut(&m_app->window());
        screen->resize(1200, 800);
        screen->show();
        // The crew has to be set after the screen is created, because opening the screen drops a
        // crew chosen elsewhere, as crewStaysWithTheScans() shows. Set earlier, it would be gone
        // and the rows past the crew check would fail on it.
        if (crew)
            InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        if (booking) {
            TransloadBookingDatum b;
            b.id = QStringLiteral("bk-row");
            b.bookingNumber = QStringLiteral("BK100");
            screen->chooseBooking(b);
        }
        if (!outbound.isEmpty()) {
            OutboundEquipementDatum e;
            e.equipmentId = QStringLiteral("out-1");
            e.equipmentNumber = outbound;
            // An inspection counts as pending as long as actionsRequired is not empty; which
            // action it names makes no difference to the check.
            if (pending)
                e.actionsRequired = {QStringLiteral("CLEANING")};
            screen->chooseOutbound(e);
            // isHidden() reads the banner's own state. isVisible() would also depend on its
            // parents, and this test does not show the window.
            QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("scanInspectionBanner"))->isHidden(), !pending);
        }
        screen->next();
        if (message.isEmpty()) {
            QVERIFY(errorPopupMessages().isEmpty());
            QVERIFY(openCard(QStringLiteral("submitScannedDataDialog")));
        } else {
            QCOMPARE(errorPopupMessages(), QStringList{message});
        }
        delete screen;
    }

    // Scan-in posts the pallets exactly, empties the list and closes the dialog.
    void scanInPostsPalletDetails()
    {
        m_app->backend().on("POST", kScanInPath, CannedReply::json(200, R"({"success":true})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        addTags({twoCarTag(QStringLiteral("7")), tag(QStringLiteral("8"))});
        // The dialog may delete itself once it has closed, so it is held by a QPointer, which
        // turns null in that case. The checks at the end accept either a dialog that is gone or
        // one that is closing.
        QPointer<OverlayDialog> dialog = SubmitDialogWidget::open(QString());
        auto *body = dialog->findChild<SubmitDialogWidget *>();
        QVERIFY(runTask(body->save()));
        // The body is compared byte by byte, so field order counts too. Pallet 7 is sent with its
        // full 52 bags, and the 12 from the second car are named again inside
        // secondInboundEquipment; pallet 8, with one car, has no such key at all. The test chose
        // only a name, and the request carries the matching profile 41 and user u-41.
        const QByteArray expected =
            R"({"palletDetails":[)"
            R"({"palletNumber":"7","transloadOrderId":"to1","loadingInstructionId":"li1","palletInstructionId":"pi1","bookingId":"b1",)"
            R"("inboundEquipmentId":"eq1","cargoId":"c1","packagingQty":52,)"
            R"("secondInboundEquipment":{"inboundEquipmentId":"eq2","packagingQty":12,"isIncompletePallet":true}},)"
            R"({"palletNumber":"8","transloadOrderId":"to1","loadingInstructionId":"li1","palletInstructionId":"pi1","bookingId":"b1",)"
            R"("inboundEquipmentId":"eq1","cargoId":"c1","packagingQty":40}],)"
            R"("employee":{"profileId":41,"userId":"u-41","name":"Dana Reyes"},"inventoryBags":[],"transloadIssue":null})";
        QCOMPARE(m_app->backend().lastRequestTo(kScanInPath).body, expected);
        QVERIFY(pallets().isEmpty());
        QTRY_VERIFY(!dialog || dialog->isClosing());
    }

    // After a refusal the operator must be able to try again: save() gives false, the server's
    // reason is shown once, the pallet stays in the list and the dialog stays open. A single
    // reason appears in quotes without brackets, unlike the two reasons in scanOutRefused().
    void scanInRefused()
    {
        m_app->backend().on("POST", kScanInPath, CannedReply::json(400, R"({"success":false,"errors":["Pallet 8 is booked"]})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        addTags({tag(QStringLiteral("8"))});
        QPointer<OverlayDialog> dialog = SubmitDialogWidget::open(QString());
        auto *body = dialog->findChild<SubmitDialogWidget *>();
        QVERIFY(!runTask(body->save()));
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed: \"Pallet 8 is booked\"")});
        QCOMPARE(pallets(), QStringList{QStringLiteral("8")});
        QVERIFY(dialog && !dialog->isClosing());
    }

    // A refused scan-out is told as every transaction save tells it, and the
    // pallets stay scanned.
    void scanOutRefused()
    {
        const QString transactionPath = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/Bgr");
        m_app->backend().on("PUT", transactionPath,
                            CannedReply::json(400, R"({"success":false,"errors":["Pallet 8 is booked","Unit full"]})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        addTags({tag(QStringLiteral("8"))});
        bool failed = false;
        try {
            // The controller is called directly, without a dialog. It first tells the message and
            // then lets the ServiceError out, so a caller can stop without telling it again. The
            // count of one request below also shows that a refused booking is not sent a second
            // time.
            runTask(ScanInOutController::to().scanOutTransaction(false, false, {}));
        } catch (const ServiceError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(m_app->backend().count(transactionPath), 1);
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed: \"[Pallet 8 is booked, Unit full]\"")});
        QCOMPARE(pallets(), QStringList{QStringLiteral("8")});
    }

    // Scan-out: outbound pictures, then inbound pictures, then the transaction.
    void scanOutUploadsInOrder()
    {
        auto &backend = m_app->backend();
        backend.on("PUT", kPicturesPath, CannedReply::json(200, R"({"success":true})"));
        const QString transactionPath = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/Bgr");
        backend.on("PUT", transactionPath, CannedReply::json(200, R"({"success":true})"));
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        // The pallets carry 40 + 12 and 35 bags. The first draws on two cars and the second on
        // one, so the transaction has to show a pallet with a split and a pallet without.
        addTags({twoCarTag(QStringLiteral("7")), tag(QStringLiteral("8"), QStringLiteral("CAR1"), QStringLiteral("35"))});
        // This id differs on purpose from b1 on the tags: the expected transaction has
        // "bookingId":"bk-row", so the selected booking is the one sent and not the one read from
        // a pallet.
        LoadingInstructionController::to().editSelectedBooking([](Bookings &b) { b.id = QStringLiteral("bk-row"); });
        LoadingInstructionController::to().editSelectedLoadingInstruction(
            [](LoadingInstructionDatum &d) { d.transloadOrderId = QStringLiteral("to1"); });
        OutboundEquipementDatum out;
        out.equipmentId = QStringLiteral("out-1");
        out.equipmentNumber = QStringLiteral("MSCU1234567");
        InboundTransloadController::to().selectedOutboundEquipment = out;
        settle();
        backend.clearRequests();

        QPointer<OverlayDialog> dialog = SubmitDialogWidget::open(QStringLiteral("MSCU1234567"));
        auto *body = dialog->findChild<SubmitDialogWidget *>();
        // With both switches on, three pictures belong to the outbound equipment and the last to
        // the inbound one. That grouping decides the uploads further down: one request for out-1
        // with the first three, one for eq1 with the fourth.
        body->setOutboundLoaded(true);
        body->setInboundEmpty(true);
        QStringList types;
        for (const PictureModel &s : body->pictureSlots())
            types << s.pictureType;
        QCOMPARE(types, (QStringList{QStringLiteral("PACKAGING AFTER LOAD"), QStringLiteral("SEALED DOOR"),
                                     QStringLiteral("SEAL NUMBER"), QStringLiteral("EMPTY INBOUND EQUIPMENT")}));
        // Nothing is sent before every input is there.
        QVERIFY(!runTask(body->save()));
        QCOMPARE(errorPopupMessages().last(), QStringLiteral("Please enter seal numbers for loaded equipment."));
        // The seal text is split at commas, blanks around a seal are dropped and the empty part
        // after the last comma is ignored, so "S1, S2," is sent as ["S1","S2"]. With the seals in
        // place, the next save() gets as far as the pictures and names the first one missing,
        // although four are.
        body->sealField()->setText(QStringLiteral("S1, S2,"));
        QVERIFY(!runTask(body->save()));
        QCOMPARE(errorPopupMessages().last(), QStringLiteral("Please take all required pictures: PACKAGING AFTER LOAD"));
        for (const RecordedRequest &r : backend.requests())
            QCOMPARE(r.method, QByteArray("POST")); // only the bookings' load
        for (int i = 0; i < body->pictureSlots().size(); ++i)
            body->setSlotPicture(i, pictureFile());
        QVERIFY(runTask(body->save()));

        // The bookings of the first pallet load on the side; the writes come in order.
        QList<RecordedRequest> writes;
        QStringList sent;
        // The load of the bookings is a POST and can fall anywhere between the others, so it is
        // left out. What remains are the writes in the order in which the back end received them.
        for (const RecordedRequest &r : backend.requests())
            if (r.method == "PUT") {
                writes << r;
                sent << r.method + QLatin1Char(' ') + r.path;
            }
        QCOMPARE(sent, (QStringList{QStringLiteral("PUT ") + kPicturesPath, QStringLiteral("PUT ") + kPicturesPath,
                                    QStringLiteral("PUT ") + transactionPath}));
        QVERIFY(writes.at(0).body.contains("out-1"));
        QVERIFY(writes.at(1).body.contains("eq1"));
        const QByteArray transaction = writes.at(2).body;
        // The amount is the bag total of the list: 40 + 12 for pallet 7 and 35 for pallet 8 make
        // 87. The inbound equipment and cargo ids are those on the tags, and the outbound id is
        // that of the selected equipment.
        QVERIFY2(transaction.startsWith(R"({"transloadOrderId":"to1","loadingInstructionId":"li1","bookingId":"bk-row",)"
                                        R"("inboundEquipmentId":"eq1","cargoId":"c1","isInboundEquipmentEmpty":true,)"
                                        R"("outboundEquipmentId":"out-1","isOutboundEquipmentLoaded":true,)"
                                        R"("sealNumber":["S1","S2"],"amount":87,)"),
                 transaction.constData());
        // A scan-out counts the bags of a split pallet differently from a scan-in: packagingQty
        // holds the 40 of the first car alone, and the 12 of CAR2 stand in splitInbounds. Sending
        // 52 here would count those 12 twice.
        QVERIFY2(transaction.contains(
                     R"("palletTransactions":[{"palletTransactionId":null,"palletInstructionId":"pi1","palletQty":1,"packagingQty":40,)"
                     R"("splitInbounds":[{"splitInboundId":null,"inboundEquipmentId":"eq2","inboundEquipmentNumber":"CAR2","packagingQty":12,"isUsingIncompletePallet":false}],)"
                     R"("palletNumbers":["7"]},{"palletTransactionId":null,"palletInstructionId":"pi1","palletQty":1,"packagingQty":35,)"
                     R"("splitInbounds":[],"palletNumbers":["8"]}])"),
                 transaction.constData());
        QVERIFY(pallets().isEmpty());
        QTRY_VERIFY(!dialog || dialog->isClosing());
    }

    // The first two rows share the storage booking number and differ in the inbound equipment
    // alone, which decides between taking from storage and putting into it. With an ordinary
    // booking number the same inbound eq1 gives FromInbound, the last but one part of the
    // transaction's path.
    void scanOutRoute_data()
    {
        QTest::addColumn<QString>("bookingNumber");
        QTest::addColumn<QString>("inbound");
        QTest::addColumn<QString>("route");
        QTest::addRow("from storage") << QStringLiteral("into_storage+S1") << QStringLiteral("00000000") << QStringLiteral("FromStorage");
        QTest::addRow("into storage") << QStringLiteral("into_storage+S1") << QStringLiteral("eq1") << QStringLiteral("IntoStorage");
        QTest::addRow("from inbound") << QStringLiteral("BK100") << QStringLiteral("eq1") << QStringLiteral("FromInbound");
    }
    void scanOutRoute()
    {
        QFETCH(QString, bookingNumber);
        QFETCH(QString, inbound);
        QFETCH(QString, route);
        // Counted from 0, field 12 of a tag is the booking number and field 14 the inbound
        // equipment id. Replacing them in a valid tag keeps the field count right, so the pallet
        // is accepted and becomes the one the route is worked out from.
        QStringList f = tag(QStringLiteral("7")).split(QLatin1Char(','));
        f[12] = bookingNumber;
        f[14] = inbound;
        addTags({f.join(QLatin1Char(','))});
        QCOMPARE(ScanInOutController::to().scanOutRoute(), route);
    }

    // Scan In loads no bookings; Scan Out loads those of the first pallet's order.
    void bookingsFollowTheMode()
    {
        const QString bookings = QStringLiteral("/TransloadOrder/GetAllTransloadBooking");
        auto &scan = ScanInOutController::to();
        settle();
        m_app->backend().clearRequests();
        addTags({tag(QStringLiteral("7"))});
        settle();
        // A count of zero means something only because settle() has run: a request still on its
        // way would be missed. After the mode change the pallet already in the list is enough to
        // start the load, without another scan.
        QCOMPARE(m_app->backend().count(bookings), 0);
        scan.onModeChanged(false);
        QTRY_COMPARE(m_app->backend().count(bookings), 1);
        QVERIFY(m_app->backend().lastRequestTo(bookings).body.contains(R"("transloadOrderId":"to1")"));
    }

    // A first pallet from an instruction into storage selects that
    // instruction and no booking.
    void storagePalletSelectsItsInstruction()
    {
        auto &instructions = LoadingInstructionController::to();
        // A booking is selected beforehand so that the test can tell clearing from never having
        // set one.
        instructions.editSelectedBooking([](Bookings &b) { b.id = QStringLiteral("other-booking"); });
        QStringList f = tag(QStringLiteral("7")).split(QLatin1Char(','));
        // The part after the plus sign is the storage number, so this tag has to give ST-9 on the
        // selected instruction.
        f[12] = QStringLiteral("into_storage+ST-9");
        addTags({f.join(QLatin1Char(','))});
        const LoadingInstructionDatum selected = instructions.selectedLoadingInstruction.value();
        QCOMPARE(selected.transloadOrderId.value_or(QString()), QStringLiteral("to1"));
        QCOMPARE(selected.loadingInstructionId.value_or(QString()), QStringLiteral("li1"));
        QCOMPARE(selected.loadingInstructionStorageNumber.value_or(QString()), QStringLiteral("ST-9"));
        // The fallback "none" separates two cases: the booking's id must be present and empty. An
        // id that is not set at all would yield "none" and fail the comparison.
        QCOMPARE(instructions.selectedBooking.value().id.value_or(QStringLiteral("none")), QString());
    }

    // Leaving the section and coming back keeps the scanned pallets and the
    // crew chosen for them; a visit that finds the list empty starts
    // without a crew.
    void crewStaysWithTheScans_data()
    {
        QTest::addColumn<bool>("palletsLeft");
        QTest::addColumn<QStringList>("crewOnReturn");
        QTest::addRow("pallets left") << true << QStringList{QStringLiteral("Dana Reyes")};
        QTest::addRow("list emptied") << false << QStringList();
    }
    void crewStaysWithTheScans()
    {
        QFETCH(bool, palletsLeft);
        QFETCH(QStringList, crewOnReturn);
        auto &scan = ScanInOutController::to();
        auto &crew = InspectionController::to().selectedEmployees;
        crew = QStringList{QStringLiteral("Chosen Elsewhere")};
        addTags({tag(QStringLiteral("7")), tag(QStringLiteral("8"))});
        auto *first = new ScanInOut(&m_app->window());
        // The list already holds two pallets, but no crew has been chosen for them on this screen,
        // so opening it clears the crew picked elsewhere and does not adopt it.
        QCOMPARE(crew.value(), QStringList());
        crew = QStringList{QStringLiteral("Dana Reyes")};
        delete first;
        // Another section's dialog picks its own crew meanwhile.
        crew = QStringList{QStringLiteral("Chosen Elsewhere")};
        // Emptying the list between the two visits also ends the claim of the remembered crew.
        // With pallets left, the new screen brings Dana Reyes back over the crew chosen elsewhere
        // in the meantime; with none left, it starts with an empty crew.
        if (!palletsLeft)
            scan.clearScannedItems();
        auto *again = new ScanInOut(&m_app->window());
        QCOMPARE(scan.scannedItems.value().size(), palletsLeft ? 2 : 0);
        QCOMPARE(crew.value(), crewOnReturn);
        delete again;
    }

    // Emptying the list drops the scan-out choices of the screen.
    void emptiedListClearsChoices()
    {
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        addTags({tag(QStringLiteral("7"))});
        auto *screen = new ScanInOut(&m_app->window());
        OutboundEquipementDatum e;
        e.equipmentId = QStringLiteral("out-1");
        e.equipmentNumber = QStringLiteral("WAREHOUSE");
        screen->chooseOutbound(e);
        QCOMPARE(screen->outboundNumberText(), QStringLiteral("WAREHOUSE"));
        // The list is emptied through the controller while the screen is open. The choice has to
        // vanish in two places, the text on the screen and the selected equipment of the transload
        // controller; if the latter stayed, a later scan-out could book onto the old container.
        scan.clearScannedItems();
        QCOMPARE(screen->outboundNumberText(), QString());
        QCOMPARE(InboundTransloadController::to().selectedOutboundEquipment.value().equipmentNumber.value_or(QString()),
                 QString());
        delete screen;
    }

    // While the outbound equipment loads, a spinner stands in the outbound
    // drop-down's place.
    void outboundSpinnerWhileLoading()
    {
        const QString outbound = QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet");
        CannedReply slow = CannedReply::json(
            200, R"({"success":true,"totalCount":1,"data":[{"equipmentId":"out-1","equipmentNumber":"MSCU1234567"}]})");
        // The delay of 400 ms keeps the load busy long enough for the checks between its start and
        // its end. The reply is queued before the booking is chosen, because choosing the booking
        // is what sends the request.
        slow.delayMs = 400;
        m_app->backend().queue("POST", outbound, slow);
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        addTags({tag(QStringLiteral("7"))});
        settle();
        auto *screen = new ScanInOut(&m_app->window());
        screen->resize(1280, 800);
        screen->show();
        QVERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        TransloadBookingDatum booking;
        booking.id = QStringLiteral("b1");
        booking.bookingNumber = QStringLiteral("BK100");
        screen->chooseBooking(booking);
        QTRY_VERIFY(InboundTransloadController::to().outboundEquipment.isBusy());
        // The cast checks the kind of widget as well as its presence: it gives null if nothing
        // visible has that name or if it is not a CircularProgress.
        QVERIFY(qobject_cast<CircularProgress *>(shown(screen, QStringLiteral("scanOutboundLoading"))));
        QVERIFY(!shown(screen, QStringLiteral("scanOutboundDropdown")));
        QTRY_VERIFY(!InboundTransloadController::to().outboundEquipment.isBusy());
        QVERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        QVERIFY(!shown(screen, QStringLiteral("scanOutboundLoading")));
        delete screen;
    }

    // The keep-alive gives a focused field up and takes it back.
    void keepAlive()
    {
        Timings::forTests().scanRefocusDelayMs = 10;
        auto &scan = ScanInOutController::to();
        auto *screen = new ScanInOut(&m_app->window());
        m_app->window().show();
        m_app->window().activateWindow();
        // A widget has the keyboard focus only while its window is active, so the focus checks
        // below would fail in a window that is merely shown.
        QVERIFY(QTest::qWaitForWindowActive(&m_app->window()));
        screen->show();
        screen->hiddenInput()->setFocus();
        QTRY_VERIFY(scan.isScannerFocused.value());
        QSignalSpy released(&scan, &ScanInOutController::focusReleaseRequested);
        scan.keepAlive();
        // The release is asked for at once, within keepAlive(), while the focus comes back after
        // the refocus delay, here 10 ms. That is why the first is compared directly and the second
        // is waited for.
        QCOMPARE(released.size(), 1);
        QTRY_VERIFY(screen->hiddenInput()->hasFocus());
        QVERIFY(scan.isScannerFocused.value());
        delete screen;
    }

    // Three valid tags of 999,999,999 bags: the third would take the total
    // past what an int holds, and is refused with a word.
    void totalBagsThatDoNotFit()
    {
        auto &scan = ScanInOutController::to();
        const QString most = QStringLiteral("999999999");
        // Two pallets give 1,999,999,998, still below the int limit of 2,147,483,647. A third
        // would make 2,999,999,997, so it is left out of the list, and the total and the dialog
        // keep showing the sum of two.
        addTags({tag(QStringLiteral("1"), QStringLiteral("CAR1"), most), tag(QStringLiteral("2"), QStringLiteral("CAR1"), most)});
        QCOMPARE(scan.totalBags(), std::optional<int>(1999999998));
        addTags({tag(QStringLiteral("3"), QStringLiteral("CAR1"), most)});
        QCOMPARE(pallets(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(scan.totalBags(), std::optional<int>(1999999998));
        QTRY_VERIFY2(told().join(QLatin1Char('|')).contains(QStringLiteral("Pallet 3 not added: the total of bags would be too large")),
                     qPrintable(told().join(QLatin1Char('|'))));
        QPointer<OverlayDialog> dialog = SubmitDialogWidget::open(QString());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("submitTotalBags"))->text(), QStringLiteral("1999999998"));
    }

    // The scan-out seal field takes seals of at most seven characters, as
    // every seal field does.
    void scanOutSealFieldLimitsSeals()
    {
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        addTags({tag(QStringLiteral("7"))});
        QPointer<OverlayDialog> dialog = SubmitDialogWidget::open(QStringLiteral("MSCU1234567"));
        auto *body = dialog->findChild<SubmitDialogWidget *>();
        body->setOutboundLoaded(true);
        // The first seven letters are taken, and the eighth is refused with one message.
        QTest::keyClicks(body->sealField(), QStringLiteral("ABCDEFGH"));
        QCOMPARE(body->sealField()->text(), QStringLiteral("ABCDEFG"));
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Seal number cannot exceed 7 characters")});
        // The limit holds for a single seal and not for the whole text: after the comma a new seal
        // begins, and the field may grow to ten characters.
        QTest::keyClicks(body->sealField(), QStringLiteral(",S2"));
        QCOMPARE(body->sealField()->text(), QStringLiteral("ABCDEFG,S2"));
    }

    // A picture upload the server refuses stops the scan-out: no transaction
    // is sent, the operator hears which pictures, and the dialog keeps
    // everything.
    void refusedPictureStopsTheScanOut_data()
    {
        QTest::addColumn<int>("refused"); // which upload, from 1
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("message");
        QTest::addRow("outbound pictures")
            << 1 << 1 << "Scan-out not saved: the pictures PACKAGING AFTER LOAD, SEALED DOOR, SEAL NUMBER were not uploaded";
        QTest::addRow("inbound picture") << 2 << 2 << "Scan-out not saved: the picture EMPTY INBOUND EQUIPMENT was not uploaded";
    }
    void refusedPictureStopsTheScanOut()
    {
        QFETCH(int, refused);
        QFETCH(int, uploads);
        QFETCH(QString, message);
        auto &backend = m_app->backend();
        // Queued replies are used up before the standing one. For refused = 2 the replies are thus
        // 200 and then 400. The standing 200 and the accepting transaction path come after them,
        // so if save() went on past the refusal, its requests would succeed and the counts below
        // would show it.
        for (int i = 1; i < refused; ++i)
            backend.queue("PUT", kPicturesPath, CannedReply::json(200, R"({"success":true})"));
        backend.queue("PUT", kPicturesPath, CannedReply::json(400, R"({"success":false,"errors":["Storage full"]})"));
        backend.on("PUT", kPicturesPath, CannedReply::json(200, R"({"success":true})"));
        const QString transactionPath = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/Bgr");
        backend.on("PUT", transactionPath, CannedReply::json(200, R"({"success":true})"));
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        addTags({tag(QStringLiteral("7"))});
        OutboundEquipementDatum out;
        out.equipmentId = QStringLiteral("out-1");
        out.equipmentNumber = QStringLiteral("MSCU1234567");
        InboundTransloadController::to().selectedOutboundEquipment = out;
        settle();
        backend.clearRequests();

        QPointer<OverlayDialog> dialog = SubmitDialogWidget::open(QStringLiteral("MSCU1234567"));
        auto *body = dialog->findChild<SubmitDialogWidget *>();
        body->setOutboundLoaded(true);
        body->setInboundEmpty(true);
        body->sealField()->setText(QStringLiteral("S1"));
        for (int i = 0; i < body->pictureSlots().size(); ++i)
            body->setSlotPicture(i, pictureFile());
        // The slots are copied before save() to prove that a refusal leaves the pictures in place,
        // so that the operator need not take them again. As a variable name, slots works only with
        // Qt's keyword macros switched off; the class uses Q_SLOTS for the same reason.
        const QList<PictureModel> slots = body->pictureSlots();
        QVERIFY(!runTask(body->save()));
        QCOMPARE(backend.count(kPicturesPath), uploads);
        QCOMPARE(backend.count(transactionPath), 0);
        QTRY_VERIFY2(told().join(QLatin1Char('|')).contains(message), qPrintable(told().join(QLatin1Char('|'))));
        QCOMPARE(pallets(), QStringList{QStringLiteral("7")});
        QVERIFY(dialog && !dialog->isClosing());
        QCOMPARE(body->pictureSlots(), slots);
        QCOMPARE(body->sealField()->text(), QStringLiteral("S1"));
        // The other checks look at the data; this one makes sure the button does not report a
        // success that did not happen.
        QVERIFY(body->saveButton()->state() != AnimatedButton::State::Success);
    }

    // The scanner is active whenever the screen shows no dialog: after the
    // crew picker or the submit dialog closes, the hidden field has the
    // focus again.
    void scannerBackAfterADialog_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addRow("crew picker") << QStringLiteral("scanCrew");
        QTest::addRow("submit dialog") << QStringLiteral("scanNextButton");
    }
    void scannerBackAfterADialog()
    {
        QFETCH(QString, opener);
        m_app->backend().on("POST", kScanInPath, CannedReply::json(200, R"({"success":true})"));
        m_app->backend().on("POST", QString::fromLatin1(InspectionService::kCrewPath),
                            CannedReply::json(200, R"([{"profileId":41,"userId":"u-41","fullName":"Dana Reyes"}])"));
        ScanInOut *screen = activeScreen();
        QVERIFY(screen);
        auto &scan = ScanInOutController::to();
        // Set after the screen is opened, since opening it clears a crew chosen elsewhere. Without
        // a crew, Next would tell its message and open no submit dialog.
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        addTags({tag(QStringLiteral("7"))});
        QTRY_VERIFY(shown(screen, opener));
        QWidget *button = shown(screen, opener);
        // The crew card opens the picker from its chip.
        if (auto *chip = button->findChild<EmployeeChip *>())
            button = chip;
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!OverlayManager::instance().openDialogs().isEmpty());
        // The focus must really have left the field while the dialog is up. Otherwise the check at
        // the end would pass even if nothing gave the focus back.
        QTRY_VERIFY(!scan.isScannerFocused.value());
        if (opener == QLatin1String("scanNextButton")) {
            auto *body = OverlayManager::instance().openDialogs().last()->findChild<SubmitDialogWidget *>();
            QVERIFY(body);
            QVERIFY(runTask(body->save())); // a done scan-in closes the dialog
        } else {
            QVERIFY(openCard(QStringLiteral("employeeSelectionDialog")));
            // The picker asks for the crew when it opens, so its request is answered before the
            // dialog is closed.
            settle();
            AppFixture::closeOverlays();
        }
        QTRY_VERIFY(OverlayManager::instance().openDialogs().isEmpty());
        QTRY_VERIFY(screen->hiddenInput()->hasFocus());
        QVERIFY(scan.isScannerFocused.value());
        // And the next tag is read.
        typeIntoFocus(tag(QStringLiteral("8")));
        // The lists differ between the rows: the booked scan-in has emptied the list, while after
        // the crew picker pallet 7 is still there. So the test asks only whether 8 has arrived.
        QTRY_VERIFY(pallets().contains(QStringLiteral("8")));
        delete screen;
    }

    // Keys that reach another part of the screen (a button that took the
    // focus, or nothing at all) are the scanner's: the tag is read.
    void keysElsewhereReachTheScanner_data()
    {
        QTest::addColumn<QString>("focused"); // empty: no widget has the focus
        QTest::addRow("mode toggle") << QStringLiteral("scanOutMode");
        QTest::addRow("close button") << QStringLiteral("scanCloseButton");
        QTest::addRow("nothing") << QString();
    }
    void keysElsewhereReachTheScanner()
    {
        QFETCH(QString, focused);
        ScanInOut *screen = activeScreen();
        QVERIFY(screen);
        if (!focused.isEmpty()) {
            QWidget *target = shown(screen, focused);
            QVERIFY(target);
            target->setFocusPolicy(Qt::StrongFocus);
            target->setFocus();
            QVERIFY(target->hasFocus());
        } else {
            screen->hiddenInput()->clearFocus();
            QVERIFY(!QApplication::focusWidget());
        }
        typeIntoFocus(tag(QStringLiteral("7")));
        // The pallet number is the first character of the tag. If the key that moves the focus
        // were lost on the way, this number would be missing, so an exact match shows that the
        // scan arrived from its first key on.
        QTRY_COMPARE(pallets(), QStringList{QStringLiteral("7")});
        QVERIFY(screen->hiddenInput()->hasFocus());
        QVERIFY(told().isEmpty());
        delete screen;
    }

    // A tag scanned while a dialog is open is not read, and the operator is
    // told so; a key or two on a button is not a scan.
    void scanWhileADialogIsOpenIsTold()
    {
        Timings::forTests().scannerBurstMs = 50;
        ScanInOut *screen = activeScreen();
        QVERIFY(screen);
        addTags({tag(QStringLiteral("7"))});
        screen->grid()->askDelete(0);
        QWidget *card = openCard(QStringLiteral("deletePalletDialog"));
        QVERIFY(card);
        // The keys land where the dialog put the focus.
        QTRY_VERIFY(QApplication::focusWidget() && OverlayDialog::containing(QApplication::focusWidget()));
        typeIntoFocus(QStringLiteral(" "));
        // That nothing is told can only be checked by waiting: three burst times, 150 ms, are long
        // enough for a message about the single key to have appeared.
        QTest::qWait(Timings::current().scannerBurstMs * 3);
        QVERIFY(told().isEmpty());
        typeIntoFocus(tag(QStringLiteral("8")));
        QTRY_VERIFY2(told().join(QLatin1Char('|')).contains(QString::fromLatin1(ScannerFocusGuard::kNotReadText)),
                     qPrintable(told().join(QLatin1Char('|'))));
        // Pallet 8 was not added and pallet 7 not removed, so the keys typed into the delete
        // dialog neither passed through to the list nor confirmed the deletion.
        QCOMPARE(pallets(), QStringList{QStringLiteral("7")});
        Timings::forTests().scannerBurstMs = 500;
        delete screen;
    }

    // In the application's style, with the rows filling the screen: the
    // close and add buttons stay 56 px circles, and the mode toggle keeps
    // its distance from Next.
    void buttonsKeepTheirShape()
    {
        theme::apply(*qApp);
        // The style sheet belongs to the application and would reach the tests that follow. The
        // guard removes it when the test returns, also when a failed check returns early.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        QStringList tags;
        for (int n = 1; n <= 12; ++n)
            tags << tag(QString::number(n));
        addTags(tags);
        settle();
        m_app->window().resize(1200, 800);
        m_app->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
        auto *screen = new ScanInOut(&m_app->window());
        screen->resize(1200, 800);
        screen->show();
        for (const char *name : {"scanCloseButton", "scanAddButton"}) {
            auto *button = screen->findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(button);
            // The size is waited for, since style and layout may need a few rounds of the event
            // loop before the buttons have their final shape.
            QTRY_COMPARE(button->size(), QSize(56, 56));
        }
        auto *toggle = screen->findChild<QWidget *>(QStringLiteral("scanModeToggle"));
        auto *next = screen->findChild<QWidget *>(QStringLiteral("scanNextButton"));
        QVERIFY(toggle && next);
        // The left edge of Next minus the right edge of the toggle, both in the screen's
        // coordinates because the two may have different parents. An overlap would give a negative
        // number, which fails the check as well.
        const int gap = next->mapTo(screen, QPoint(0, 0)).x() - toggle->mapTo(screen, QPoint(toggle->width(), 0)).x();
        QVERIFY2(gap >= 8, qPrintable(QString::number(gap)));
        delete screen;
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
        // The setters return whether something changed. Setting the same value again gives false
        // and sends no signal, which is why five calls lead to four slotsChanged.
        QVERIFY(!work.setOutboundLoaded(true));
        QVERIFY(work.setInboundEmpty(true));
        QCOMPARE(slotTypes(work), (QStringList{"PACKAGING AFTER LOAD", "SEALED DOOR", "SEAL NUMBER",
                                              "EMPTY INBOUND EQUIPMENT"}));
        QVERIFY(work.setOutboundLoaded(false));
        QVERIFY(work.setInboundEmpty(false));
        // Switching back restores the same two pictures but not their first order: PACKAGING AFTER
        // LOAD has stayed throughout and PARTIAL OUTBOUND EQUIPMENT is added after it. Code that
        // remembers a slot index across a switch would therefore address a different picture.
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
        // The outbound check goes by the number handed to ScanSubmit. The selected equipment is
        // still the complete MSCU1234567 from scanOutOnePallet(), yet the short "MSCU" counts as
        // no choice.
        QTest::addRow("no outbound chosen") << "MSCU" << false << "S1" << true << ScanSubmit::kNoOutboundText;
        QTest::addRow("inspection pending") << "MSCU1234567" << true << "S1" << true << ScanSubmit::kInspectionFirstText;
        QTest::addRow("no seals") << "MSCU1234567" << false << "" << true << ScanSubmit::kNoSealText;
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
            // value() is copied into a local, changed and assigned back as a whole, so the
            // controller receives the change as a new value.
            OutboundEquipementDatum out = InboundTransloadController::to().selectedOutboundEquipment.value();
            out.actionsRequired = {QStringLiteral("SEALED DOOR")};
            InboundTransloadController::to().selectedOutboundEquipment = out;
        }
        ScanSubmit work(outboundText);
        // Only loaded equipment asks for seals, so without this switch the row without seals would
        // not meet its check.
        work.setOutboundLoaded(true);
        if (pictures)
            for (int i = 0; i < work.pictureSlots().size(); ++i)
                work.setSlotPicture(i, pictureFile());

        QVERIFY(!runTask(work.save(seals)));

        QTRY_COMPARE(errorPopupMessages(), QStringList{told});
        // Zero is exact because scanOutOnePallet() has already waited for the bookings' load and
        // cleared it from the record.
        QCOMPARE(m_app->backend().requests().size(), 0);
        QCOMPARE(ScanInOutController::to().scannedItems.value().size(), 1);
    }

    // A booked scan-out empties the list and ends the scan: the transload
    // workspace lets go of the bookings and containers loaded for it.
    void bookedScanOutEndsTheScan()
    {
        auto &backend = m_app->backend();
        backend.on("PUT", kPicturesPath, CannedReply::json(200, R"({"success":true})"));
        backend.on("PUT", kSubmitTransactionPath, CannedReply::json(200, R"({"success":true})"));
        scanOutOnePallet();
        auto &transload = InboundTransloadController::to();
        OutboundEquipementModel loaded;
        loaded.data.push_back(transload.selectedOutboundEquipment.value());
        // Puts the container into the loaded list directly, without a request. The list has to
        // hold something beforehand, or finding it empty at the end would prove nothing.
        LoadStage::set(transload.outboundEquipment, loaded);
        QSignalSpy done(&SectionEvents::to(), &SectionEvents::scanOutDone);
        ScanSubmit work(QStringLiteral("MSCU1234567"));
        for (int i = 0; i < work.pictureSlots().size(); ++i)
            work.setSlotPicture(i, pictureFile());

        // No seals are given: the outbound equipment is not marked as loaded, so none are asked
        // for.
        QVERIFY(runTask(work.save(QString())));

        // Both pictures belong to the outbound equipment and go in one upload. The inbound unit is
        // not marked empty, so there is no second one.
        QCOMPARE(backend.count(kPicturesPath), 1);
        QCOMPARE(backend.count(kSubmitTransactionPath), 1);
        QVERIFY(ScanInOutController::to().scannedItems.value().isEmpty());
        QCOMPARE(done.size(), 1);
        QVERIFY(transload.outboundEquipment.value().data.empty());
    }
};

QTEST_MAIN(TestScanInOut)
#include "tst_scan_in_out.moc"
