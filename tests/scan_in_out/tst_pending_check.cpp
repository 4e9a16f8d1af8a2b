// "Complete pending inspection" for an outbound container: what Save asks
// for before anything is sent, the inspections it sends in tab order, and
// the dialog that closes only once every tab is saved; its date and time
// picker, the "Photo Source" of a tab's picture, the typed comments, and the
// third party card of an instruction.

#include "app_fixture.h"
#include "camera_support.h"
#include "equipment_check_support.h"
#include "picture_support.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "model/equipment_check/crew_model.h"
#include "services/equipment_check/equipment_check_service.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "utils/timings.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace yard;
using namespace yard::test;

namespace {

// Every inspection is posted to this path, so its request count tells how many tabs a Save has
// sent; 0 means that Save stopped before sending.
const QString kPath = QString::fromLatin1(InspectionService::kInspectionPath);
const QString kOutboundPath = QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet");

// The two actions become the two tabs of the dialog, in this order: tab 0 is CLEANING, which needs
// a picture, and tab 1 is THIRD PARTY, which has no picture box. The tests address the tabs by
// these indexes.
OutboundEquipementDatum container()
{
    OutboundEquipementDatum d;
    d.equipmentId = QStringLiteral("out-1");
    d.equipmentNumber = QStringLiteral("MSCU1234567");
    d.actionsRequired = {QStringLiteral("CLEANING"), QStringLiteral("THIRD PARTY")};
    return d;
}

QualityAssurance provider(const char *name, const char *type)
{
    QualityAssurance qa;
    qa.serviceProvider = QString::fromLatin1(name);
    qa.serviceType = QString::fromLatin1(type);
    return qa;
}

// The colour of the left edge of `widget` halfway down, as drawn with the
// application's style sheet.
QColor leftEdge(QWidget *widget)
{
    // grab() paints the widget with its current style sheet. The height comes from the image and
    // not from the widget, so the middle is right on a scaled display too, where the image has
    // more pixels than the widget has units.
    const QImage image = widget->grab().toImage();
    return image.pixelColor(1, image.height() / 2);
}

} // namespace

// Each test runs between init() and cleanup() on a fresh fixture with a fake backend. Most of them
// choose an employee and type an inspector's name first, because save() refuses to send without
// both.
class TestPendingCheck : public QObject
{
    Q_OBJECT

private:
    // Built in init() and released in cleanup(). Everything that goes through the backend or the
    // controllers has to happen between the two.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<FakePicturePicker> m_picker;
    QTemporaryDir m_dir;

    // Writes the file on the first call and returns the same path after that, so a test can
    // compare a tab's picture with it. The QFile closes on return, which puts the bytes on disk
    // before the dialog reads them.
    QString picture()
    {
        const QString path = m_dir.filePath(QStringLiteral("door.png"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(pngBytes());
        return path;
    }

    // Opens the dialog for a container without an instruction. The caller keeps the handle because
    // the returned pointer dangles once the overlay is deleted, while the QPointer turns null by
    // itself. After a Save that closes the dialog, look only at the handle.
    CompletePendingCheckDialog *open(QPointer<OverlayDialog> *handle)
    {
        *handle = completeAllPendingInspection(false, PendingInspectionTarget{std::nullopt, container()});
        return (*handle)->findChild<CompletePendingCheckDialog *>();
    }

private Q_SLOTS:
    void init()
    {
        // The list is read again this long after a complete Save; the short delay keeps the waits
        // in the tests short.
        Timings::forTests().pendingCheckReloadMs = 10;
        m_app = std::make_unique<AppFixture>();
        // The answer has to be in place before getCrews() asks for it. If the crew does not
        // arrive, the check below fails init() and QtTest skips the test itself.
        m_app->backend().on("POST", QStringLiteral("/TimeSheet/GetCurrentCrewList"),
                            crewReply({crewMember(41, QStringLiteral("u-41"), QStringLiteral("Dana Reyes"), QString())}));
        runTask(InspectionController::to().getCrews());
        QCOMPARE(InspectionController::to().crewList.value().size(), 1);
        // Answers the reload that follows a complete Save. Without it that request would have no
        // prepared reply.
        m_app->backend().on("*", kOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
        auto &instructions = LoadingInstructionController::to();
        // Gives the controller a selected instruction and, below, a selected booking. None of
        // these ids belongs in the posted inspection, as the whole body compared in
        // sendsEveryTab() shows.
        instructions.editSelectedLoadingInstruction([](LoadingInstructionDatum &d) {
            d.transloadOrderId = QStringLiteral("to1");
            d.loadingInstructionId = QStringLiteral("li1");
        });
        instructions.editSelectedBooking([](Bookings &b) { b.id = QStringLiteral("bk-row"); });
    }
    void cleanup()
    {
        // The outcome is kept and only checked at the end: QVERIFY2 returns at once when it fails,
        // and the overlays, the picker and the fixture would then stay behind for the next test.
        const bool idle = QTest::qWaitFor([this] { return m_app->backend().pendingCount() == 0; }, 5000);
        AppFixture::closeOverlays();
        m_picker.reset();
        // The text field belongs to the controller and not to the dialog, so closing the overlays
        // does not empty it. It is cleared while the fixture still stands.
        InspectionController::to().inspectorNameField.setText(QString());
        m_app.reset();
        QVERIFY2(idle, "a request was still unanswered at the end of the test");
    }

    // The rows also fix the order of the checks. The second one lacks both crew and picture and
    // expects the crew message, so the employee is asked for before the pictures are looked at.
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
        // Exactly one popup: the first failed check ends the Save, and the later ones add no
        // messages of their own.
        QTRY_COMPARE(errorPopupMessages(), QStringList{message});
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
        // Given in UTC, so the expected "2025-03-11T14:05:00.000Z" is the same in whatever time
        // zone the test runs.
        dialog->setInspectionDate(QDateTime(QDate(2025, 3, 11), QTime(14, 5), Qt::UTC));
        dialog->tabs()[0].image = picture();
        dialog->tabs()[0].comment = QStringLiteral("Swept");
        dialog->tabs()[1].comment = QStringLiteral("On site");
        // Counted before Save, because opening the dialog or an earlier step may already have read
        // the list. Only the difference of one matters.
        const int reloads = m_app->backend().count(kOutboundPath);
        QVERIFY(runTask(dialog->save()));
        const auto sent = m_app->backend().requestsTo(kPath);
        QCOMPARE(sent.size(), 2);
        // Only the start is compared, since the picture's data follows. The file name is made of
        // the container number and the action, and the inspector is the selected employee.
        QVERIFY2(sent.at(0).body.startsWith(
                     R"({"equipmentId":"out-1","inspectionType":"CLEANING","comment":"Swept","inspectedBy":"Dana Reyes",)"
                     R"("inspectionDate":"2025-03-11T14:05:00.000Z","picture":{"pictureType":"CLEANING","pictureName":"MSCU1234567 CLEANING.png",)"),
                 sent.at(0).body.left(300).constData());
        // The whole body: no picture object, the typed inspector's name instead of the employee's,
        // and an empty provider, because a container brings no list of providers.
        QCOMPARE(sent.at(1).body,
                 QByteArray(R"({"equipmentId":"out-1","inspectionType":"THIRD PARTY","comment":"On site","inspectedBy":"R. Okafor",)"
                            R"("inspectionDate":"2025-03-11T14:05:00.000Z","inspectionProvider":""})"));
        // Either state counts as closed: the overlay may still be closing or may already be
        // deleted, which makes the handle null.
        QTRY_VERIFY(!handle || handle->isClosing());
        QTRY_COMPARE(m_app->backend().count(kOutboundPath), reloads + 1);
    }

    // A refused tab keeps the dialog open; the next Save sends only that tab.
    void refusedTabStays()
    {
        // The queued reply is used up by the first request, and the standing one below answers
        // what follows. So tab 0 gets the 400 and tab 1 the 200.
        m_app->backend().queue("POST", kPath, CannedReply::json(400, R"({"success":false,"errors":["Bad picture"]})"));
        m_app->backend().on("POST", kPath, CannedReply::json(200, R"({"success":true})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        InspectionController::to().inspectorNameField.setText(QStringLiteral("R. Okafor"));
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        dialog->tabs()[0].image = picture();
        QVERIFY(!runTask(dialog->save()));
        // A refusal does not stop the run: tab 1 is still sent and marked done. The mark is kept
        // per tab, and it is what the next Save goes by.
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
        // This tab has no picture, which would stop a Save with "Please add a image in CLEANING".
        // The Save succeeds all the same, so a finished tab is neither checked nor sent again.
        dialog->tabs()[0].done = true; // saved by an earlier Save
        QVERIFY(runTask(dialog->save()));
        const auto sent = m_app->backend().requestsTo(kPath);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.at(0).body.contains(R"("inspectionType":"THIRD PARTY")"));
        QTRY_VERIFY(!handle || handle->isClosing());
    }

    // The "Date and Time" chip picks a day and then a time for this dialog
    // only; cancelling leaves the date as it was.
    void datePickedForTheDialog()
    {
        m_app->backend().on("POST", kPath, CannedReply::json(200, R"({"success":true})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        InspectionController::to().inspectorNameField.setText(QStringLiteral("R. Okafor"));
        // Noted before the dialog opens, to show further down that picking a date there leaves the
        // controller's own date alone.
        const QDateTime controllerDate = InspectionController::to().inspectionDate.value();
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        // A new dialog starts at the current time. The minute of tolerance covers the time that
        // passes between opening it and this check.
        QVERIFY(qAbs(dialog->inspectionDate().secsTo(QDateTime::currentDateTime())) < 60);

        tap(dialog->findChild<QWidget *>(QStringLiteral("pendingCheckDate"))->findChild<QWidget *>(QStringLiteral("infoCardChip")));
        auto *picker = qobject_cast<InspectionDatePicker *>(openCard(QStringLiteral("inspectionDatePicker")));
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2025, 1, 1));
        // Today is the last day on offer, so an inspection cannot be dated to a later day.
        QCOMPARE(picker->calendar()->maximumDate(), QDate::currentDate());
        QCOMPARE(picker->calendar()->selectedDate(), QDate::currentDate());
        picker->calendar()->setSelectedDate(QDate(2025, 6, 30));
        picker->acceptDate();
        // The seconds are set on purpose: 15:45:31 must come back as 15:45:00, since the picker
        // works in whole minutes.
        picker->timeEdit()->setTime(QTime(15, 45, 31));
        picker->acceptTime();
        QTRY_VERIFY(!openCard(QStringLiteral("inspectionDatePicker")));
        const QDateTime picked(QDate(2025, 6, 30), QTime(15, 45, 0));
        QCOMPARE(dialog->inspectionDate(), picked);
        QCOMPARE(dialog->shownInspectionDate(), QStringLiteral("30 Jun, 2025 - 03:45 PM"));
        QCOMPARE(InspectionController::to().inspectionDate.value(), controllerDate);

        tap(dialog->findChild<QWidget *>(QStringLiteral("pendingCheckDate"))->findChild<QWidget *>(QStringLiteral("infoCardChip")));
        picker = qobject_cast<InspectionDatePicker *>(openCard(QStringLiteral("inspectionDatePicker")));
        QVERIFY(picker);
        // The day is accepted here and the picker is cancelled at the time step. The date must
        // still be the earlier one: nothing reaches the dialog before the time is accepted too.
        picker->calendar()->setSelectedDate(QDate(2025, 3, 1));
        picker->acceptDate();
        picker->cancel();
        QCOMPARE(dialog->inspectionDate(), picked);

        dialog->tabs()[0].image = picture();
        QVERIFY(runTask(dialog->save()));
        // The body carries the time in UTC, while the operator picked local time. The expected
        // text is worked out from the picked value, so it fits any zone; two hours ahead of UTC,
        // 15:45 is sent as 13:45.
        const QByteArray date = "\"inspectionDate\":\"" + picked.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\"";
        const auto sent = m_app->backend().requestsTo(kPath);
        QCOMPARE(sent.size(), 2);
        for (const auto &request : sent)
            QVERIFY2(request.body.contains(date), request.body.left(300).constData());
    }

    // A tap on a tab's picture box asks for the "Photo Source"; the gallery's
    // file becomes that tab's picture and the chooser closes; a cancelled pick
    // closes it too and keeps the picture.
    void photoSourceFillsTheTab()
    {
        // Stands in for the system's picture picker and gives out the queued answers. It has to be
        // installed before the first tap, and cleanup() releases it before the fixture.
        m_picker = std::make_unique<FakePicturePicker>();
        m_picker->install();
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("pendingCheckTabs"));
        QWidget *page = tabs->widget(0);
        for (QPushButton *button : page->findChildren<QPushButton *>())
            QVERIFY2(button->text() != QLatin1String("Camera") && button->text() != QLatin1String("Gallery"),
                     "the sources are in the Photo Source dialog");
        // The third party tab has no picture box at all, which is why Save never asks for a
        // picture there.
        QVERIFY(!tabs->widget(1)->findChild<QWidget *>(QStringLiteral("pendingTabPicture")));

        const QString door = picture();
        // Queued before the tap, because the picker is asked as soon as the gallery button is
        // pressed.
        m_picker->queueAnswer(door);
        tap(page->findChild<QWidget *>(QStringLiteral("pendingTabPicture")));
        QWidget *chooser = openCard(QStringLiteral("photoSourceDialog"));
        QVERIFY(chooser);
        tap(chooser->findChild<QWidget *>(QStringLiteral("gallerySourceButton")));
        // The path arrives after the tap, so the test waits for it. value_or() lets a tab without
        // a picture compare as an empty text instead of reading an empty optional.
        QTRY_COMPARE(dialog->tabs()[0].image.value_or(QString()), door);
        QTRY_VERIFY(!openCard(QStringLiteral("photoSourceDialog")));
        // The icon is only a placeholder for an empty box; once there is a picture it must be
        // hidden.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("pendingTabPictureIcon"))->isVisibleTo(page));

        // An empty answer stands for a cancelled pick. It must not be stored as "no picture", or a
        // second look at the gallery would wipe out the first choice.
        m_picker->queueAnswer(std::nullopt);
        tap(page->findChild<QWidget *>(QStringLiteral("pendingTabPicture")));
        chooser = openCard(QStringLiteral("photoSourceDialog"));
        QVERIFY(chooser);
        tap(chooser->findChild<QWidget *>(QStringLiteral("gallerySourceButton")));
        QTRY_VERIFY(!openCard(QStringLiteral("photoSourceDialog")));
        QCOMPARE(dialog->tabs()[0].image.value_or(QString()), door);
        QVERIFY(handle && !handle->isClosing());
    }

    // What is typed into a tab's comments goes with that tab's inspection.
    void typedCommentsAreSent()
    {
        m_app->backend().on("POST", kPath, CannedReply::json(200, R"({"success":true})"));
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        InspectionController::to().inspectorNameField.setText(QStringLiteral("R. Okafor"));
        QPointer<OverlayDialog> handle;
        CompletePendingCheckDialog *dialog = open(&handle);
        dialog->tabs()[0].image = picture();
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("pendingCheckTabs"));
        for (int i = 0; i < 2; ++i) {
            tabs->setCurrentIndex(i);
            // Looked up within the page, since both tabs use the same object name. A search from
            // the dialog would find the same field both times.
            auto *field = tabs->widget(i)->findChild<QPlainTextEdit *>(QStringLiteral("pendingTabComment"));
            QVERIFY(field);
            // Typed through the widget, not set in tabs(), so the test covers the way from the
            // field into the tab's data and on into the request.
            QTest::keyClicks(field, i == 0 ? QStringLiteral("Swept twice") : QStringLiteral("Inspector left 10:40"));
        }
        QVERIFY(runTask(dialog->save()));
        const auto sent = m_app->backend().requestsTo(kPath);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).body.contains(R"("comment":"Swept twice")"));
        QVERIFY(sent.at(1).body.contains(R"("comment":"Inspector left 10:40")"));
    }

    // The third party card of an instruction: orange until the operator
    // confirms that the inspector is on site, then green with "Confirmed".
    void thirdPartyCardShowsTheConfirmation()
    {
        // Must come before the style sheet is opened, because that file is among the resources
        // registered here.
        theme::initResources();
        QFile qss(theme::styleSheetPath);
        QVERIFY(qss.open(QIODevice::ReadOnly));
        LoadingInstructionDatum instruction;
        instruction.loadingInstructionId = QStringLiteral("li1");
        instruction.actionsRequired = {QStringLiteral("THIRD PARTY")};
        instruction.qualityAssurance = {provider("Coastal QA", "Inspection"), provider("LabOne", "Sampling")};
        // The other way to open the dialog: for an instruction and without a container, so open()
        // does not fit here.
        QPointer<OverlayDialog> handle = completeAllPendingInspection(true, PendingInspectionTarget{instruction, std::nullopt});
        auto *dialog = handle->findChild<CompletePendingCheckDialog *>();
        // The edge colours come from the style sheet, so the dialog needs it before leftEdge()
        // paints the card.
        dialog->setStyleSheet(QString::fromUtf8(qss.readAll()));
        auto *card = dialog->findChild<QWidget *>(QStringLiteral("thirdPartyCard"));
        QVERIFY(card);
        // Two providers with different service types, but only one chip: the card does not simply
        // list every provider of the instruction.
        QCOMPARE(card->findChildren<QWidget *>(QStringLiteral("thirdPartyProviderChip")).size(), 1);
        auto *badge = card->findChild<QLabel *>(QStringLiteral("inspectorConfirmedBadge"));
        // The badge exists from the start and is only hidden, so the same pointer serves through
        // all three states.
        QVERIFY(badge && !badge->isVisibleTo(card));
        QCOMPARE(leftEdge(card), theme::orange500);

        card->findChild<QCheckBox *>(QStringLiteral("inspectorOnSite"))->click();
        QVERIFY(dialog->inspectorOnSiteConfirmed());
        QVERIFY(badge->isVisibleTo(card));
        QCOMPARE(leftEdge(card), theme::green500);

        // A second click takes the confirmation back. The badge and the edge must both follow, so
        // the colour has to be drawn anew on each change and not just the first time.
        card->findChild<QCheckBox *>(QStringLiteral("inspectorOnSite"))->click();
        QVERIFY(!badge->isVisibleTo(card));
        QCOMPARE(leftEdge(card), theme::orange500);
    }
};

// The main() made here runs each test with init() before it and cleanup() after it, once per data
// row in the case of stops().
QTEST_MAIN(TestPendingCheck)
#include "tst_pending_check.moc"
