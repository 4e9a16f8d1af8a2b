// The third party inspection from the dashboard: its checks before sending,
// the body it sends, the reload after a done save, and a refused save.
#include "app_fixture.h"
#include "task_runner.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/equipment_check/check_controller.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/dashboard/complete_third_party_check.h"
#include "widgets/equipment_check/check_dialog_parts.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTest>

#include <boost/json/parse.hpp>

using namespace yard;
using namespace yard::test;

namespace {

// Runs the third party inspection dialog against a fake back end, with a fresh fixture for each
// test. The tests queue canned replies for a path, fill in the dialog, start the save directly or
// through its button, and then read the recorded requests, popups and snackbars. The two paths
// below are the hinge: the first takes the save, the second is the list that is loaded again after
// it. A request counted on the second path therefore proves that a save went through, and a count
// of zero proves that it did not.
const QString kSave = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kThirdPartyPath = QStringLiteral("/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList");

// Gives only an id and a number, so the other details on the equipment card have nothing to show.
// The parts test relies on this when it expects "N/A" twice after "MSCU1".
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
        // Put in only when the registry has none, so a controller that is already registered is
        // kept and not replaced.
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
    }
    void cleanup()
    {
        // Cards and popups are closed while the fixture still exists; the popups a refused save
        // leaves open would otherwise still be there when it is torn down.
        AppFixture::closeOverlays();
        m_app.reset();
    }

    // Every row breaks exactly one condition and meets the other, so the popup shows which check
    // stopped the save.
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
        // No reply is set up for the save path here, because the save has to stop before it sends
        // anything.
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(name);
        if (confirmed)
            dialog.toggleConfirmed();
        runTask(dialog.save());
        // Comparing the whole list also proves that only one popup was shown.
        QCOMPARE(errorPopupMessages(), QStringList{popup});
        QCOMPARE(backend().requestsTo(kSave).size(), 0);
    }

    void doneSaveSendsTheBodyAndReloads()
    {
        SnackbarLog snackbars;
        backend().on("POST", kSave, CannedReply::json(200, R"({"success":true})"));
        backend().on("POST", kThirdPartyPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        // Blanks count as a name and go as typed; the name outlives the dialog.
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(QStringLiteral("  "));
        dialog.toggleConfirmed();
        runTask(dialog.save());
        // The date in the middle of the body is the time of the run, so the text is checked in two
        // pieces around it. The first piece ends at the opening quote of the date, and the second
        // begins with the "Z" that closes a UTC time.
        const QByteArray body = backend().lastRequestTo(kSave).body;
        QVERIFY2(body.startsWith(R"({"equipmentId":"eq-1","inspectionType":"THIRD PARTY","comment":"","inspectedBy":"  ","inspectionDate":")"),
                 body.constData());
        QVERIFY(body.endsWith(R"(Z","inspectionProvider":""})"));
        QCOMPARE(backend().requestsTo(kThirdPartyPath).size(), 1);
        QTRY_COMPARE(snackbars.shown, QStringList{QStringLiteral("Success: Third party inspection completed successfully")});
        // Read from the controller and not from the dialog, since the field with the inspector's
        // name belongs to the controller.
        QCOMPARE(InspectionController::to().inspectorNameField.text(), QStringLiteral("  "));
    }

    // The dialog's parts: the equipment card under its heading, the on-site
    // row with its check box, and the date and time picked for this dialog
    // (1 January 2025 to today), which the save sends.
    void dialogPartsAndThePickedDate()
    {
        backend().on("POST", kSave, CannedReply::json(200, R"({"success":true})"));
        backend().on("POST", kThirdPartyPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        dialog.resize(760, 720);
        dialog.show();
        // The clicks below aim at the middle of widgets, so the window must be on screen and laid
        // out before their sizes mean anything.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("thirdPartyCheckEquipmentHeading"))->text(),
                 QStringLiteral("Equipment Details"));
        QStringList values;
        // The value labels share one object name and are collected together; the expected list
        // fixes their number and their order as well as their texts.
        for (const QLabel *value : dialog.findChildren<QLabel *>(QStringLiteral("thirdPartyCheckValue")))
            values << value->text();
        QCOMPARE(values, (QStringList{"MSCU1", "N/A", "N/A"}));

        auto *row = dialog.findChild<QWidget *>(QStringLiteral("thirdPartyCheckConfirm"));
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("thirdPartyCheckConfirmBox"));
        auto *badge = dialog.findChild<QLabel *>(QStringLiteral("thirdPartyCheckConfirmed"));
        QVERIFY(row && box && badge);
        QVERIFY(!box->isChecked() && badge->isHidden());
        // Clicks the middle of the row and not the box itself, to show that the whole row switches
        // the confirmation.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
        QVERIFY(dialog.isConfirmed());
        QVERIFY(box->isChecked() && !badge->isHidden());
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
        QVERIFY(!dialog.isConfirmed() && !box->isChecked());
        // The two clicks cancelled each other out, so the confirmation is set once more; without
        // it the save at the end would be refused.
        dialog.toggleConfirmed();

        auto *chip = dialog.findChild<QWidget *>(QStringLiteral("thirdPartyCheckDateChip"));
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() / 2, chip->height() / 2));
        auto *picker = qobject_cast<InspectionDatePicker *>(openCard(QStringLiteral("inspectionDatePicker")));
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2025, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate::currentDate());
        // The picker works in two steps: the date is accepted first, then the time, and the card
        // closes after the second.
        picker->calendar()->setSelectedDate(QDate(2025, 6, 2));
        picker->acceptDate();
        picker->timeEdit()->setTime(QTime(9, 30));
        picker->acceptTime();
        QTRY_VERIFY(!openCard(QStringLiteral("inspectionDatePicker")));
        // Built in local time, as the operator sees it. The body carries the same moment in UTC:
        // on a machine two hours ahead of UTC, 09:30 is sent as 2025-06-02T07:30:00.000Z.
        const QDateTime picked(QDate(2025, 6, 2), QTime(9, 30));
        QCOMPARE(dialog.date(), picked);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("thirdPartyCheckDate"))->text(),
                 QStringLiteral("02 Jun, 2025 - 09:30 AM"));

        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(QStringLiteral("Ann"));
        QVERIFY(runTask(dialog.save()));
        const auto body = boost::json::parse(backend().lastRequestTo(kSave).body.toStdString()).as_object();
        QCOMPARE(QString::fromUtf8(body.at("inspectionDate").as_string().c_str()),
                 picked.toUTC().toString(Qt::ISODateWithMs));
    }

    // The button ends each press in its face: FAILED when a check or the
    // server refuses, SUCCESS when the inspection was saved.
    void buttonEndsInItsFace_data()
    {
        // The face is stored as an int, the same form as the list of faces seen, so the two can be
        // compared directly.
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("face");
        // The reply would accept the save, so the error face in this row can come only from the
        // dialog's own check.
        QTest::newRow("not confirmed") << false << QByteArray(R"({"success":true})")
                                       << int(AnimatedButton::State::Error);
        QTest::newRow("refused") << true << QByteArray(R"({"success":false,"errors":["Closed"]})")
                                 << int(AnimatedButton::State::Error);
        QTest::newRow("saved") << true << QByteArray(R"({"success":true})") << int(AnimatedButton::State::Success);
    }
    void buttonEndsInItsFace()
    {
        QFETCH(bool, confirmed);
        QFETCH(QByteArray, reply);
        QFETCH(int, face);
        backend().on("POST", kSave, CannedReply::json(200, reply));
        backend().on("POST", kThirdPartyPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(QStringLiteral("Ann"));
        if (confirmed)
            dialog.toggleConfirmed();
        AnimatedButton *button = dialog.saveButton();
        QCOMPARE(button->label(), QStringLiteral("Complete Inspection"));
        // The result face is shown only for a while before the button returns to idle, so each
        // change is recorded as it happens instead of reading the state afterwards.
        QList<int> faces;
        connect(button, &AnimatedButton::stateChanged, this, [&faces](AnimatedButton::State state) { faces << int(state); });
        button->click();
        QTRY_VERIFY(faces.contains(face));
        // Loading comes first even when a check refuses the press before anything is sent.
        QVERIFY(faces.startsWith(int(AnimatedButton::State::Loading)));
        // The opposite result must not appear at any point: a row that expects Error forbids
        // Success, and the other way round.
        QVERIFY(!faces.contains(face == int(AnimatedButton::State::Error) ? int(AnimatedButton::State::Success)
                                                                         : int(AnimatedButton::State::Error)));
        QTRY_COMPARE(button->state(), AnimatedButton::State::Idle);
        QVERIFY(!dialog.isSaving());
    }

    void refusedSaveReloadsNothing()
    {
        backend().on("POST", kSave, CannedReply::json(200, R"({"success":false,"errors":["Closed"]})"));
        CompleteThirdPartyCheck dialog(equipment(), ThirdPartyInspectionData{});
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(QStringLiteral("Ann"));
        dialog.toggleConfirmed();
        runTask(dialog.save());
        // The server's own error text follows the fixed beginning, and the blank before the comma
        // is part of the expected message.
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to save inspection , Closed")});
        QCOMPARE(backend().requestsTo(kThirdPartyPath).size(), 0);
        QVERIFY(!dialog.isSaving());
    }
};

// Supplies the main function that runs the slots. The moc file is included after it because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestThirdPartyCheck)
#include "tst_third_party_check.moc"
