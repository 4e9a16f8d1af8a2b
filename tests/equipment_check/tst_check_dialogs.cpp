// The crew selection, the single, resin and single-photo dialogs as an
// operator uses them, against the fake back end.

#include "app_fixture.h"
#include "camera_support.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "config/settings.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "model/task_list/inbound_task_model.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/equipment_check/resin_check_dialog.h"
#include "widgets/equipment_check/single_check_dialog.h"
#include "widgets/equipment_check/single_photo_dialog.h"
#include "utils/timings.h"

#include <QCalendarWidget>
#include <QDesktopServices>
#include <QTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Opens the inspection dialogs in a shown application window and works them with real clicks and
// key presses. What is entered lands in the shared inspection controller, a press on a save button
// turns it into a request, and the tests compare the recorded body, the popups and the cards still
// open. Since the controller's state outlives a dialog, many tests leave old values in it on
// purpose and check which ones the next dialog drops or keeps. Crew names, pictures and replies
// all come from fakes that are set up again before every test.
const QString kCrewPath = QStringLiteral("/TimeSheet/GetCurrentCrewList");
const QString kInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kLoaded = QStringLiteral("LOADED INBOUND EQUIPMENT");


// Taps an action button and waits until its action has ended; gives the
// face it ended with.
AnimatedButton::State press(AnimatedButton *button)
{
    // A button that was not found gives Idle, so a caller that expects Success or Error fails its
    // comparison instead of crashing on a null pointer.
    if (!button)
        return AnimatedButton::State::Idle;
    // Idle stands for "no result yet", both for the wait below and for the caller.
    AnimatedButton::State result = AnimatedButton::State::Idle;
    // Only the two result faces are kept. The change to loading and the later return to idle are
    // ignored, so a result that is shown for a few milliseconds is not lost.
    auto connection = QObject::connect(button, &AnimatedButton::stateChanged, [&result](AnimatedButton::State s) {
        if (s == AnimatedButton::State::Success || s == AnimatedButton::State::Error)
            result = s;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits up to ten seconds and handles events meanwhile, which is what lets the action and its
    // request run.
    const bool ended = QTest::qWaitFor([&result] { return result != AnimatedButton::State::Idle; }, 10000);
    // The lambda holds a reference to a local variable, so it must be disconnected before this
    // function returns; the button may change its face again later.
    QObject::disconnect(connection);
    return ended ? result : AnimatedButton::State::Idle;
}

// Keeps the order of the chips, so a comparison with this list checks the order on screen too.
QStringList chipNames(const QList<EmployeeChip *> &chips)
{
    QStringList names;
    for (const EmployeeChip *chip : chips)
        names << chip->name();
    return names;
}

// Receives the addresses the system would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this slot by its name, "open", so renaming it means changing the
    // handler registrations as well.
    void open(const QUrl &url) { opened << url; }
};

// A record with a cargo list but no transload service at all. Together with InboundJob it shows
// that inspectedRecordOf copes with record types of different shapes.
struct YardRecord
{
    struct Cargo
    {
        std::optional<QString> cargoType;
    };
    std::vector<Cargo> cargo;
};

// The counterpart of YardRecord: it has a transload service, and its cargo list may be missing
// altogether, which is not the same as an empty one.
struct InboundJob
{
    std::optional<QString> transloadService;
    std::optional<std::vector<YardRecord::Cargo>> cargo;
};

} // namespace

class TestCheckDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void crewDialogListsSearchesAndSelects();
    void crewDialogSingleSelection();
    void crewDialogStatusTexts_data();
    void crewDialogStatusTexts();
    void crewCardOpensTheSelection();

    void pictureRequirement_data();
    void pictureRequirement();
    void singleInspectionSavesWhatWasEntered();
    void singleInspectionChecksPictureBeforeCrew();
    void singleInspectionRefusalKeepsTheDialog();
    void nextDialogStartsClean();
    void cancelledPickKeepsTheChooser();
    void datePickerSetsTheInspectionDate();

    void resinAlreadyCompletedSendsNoLeftovers();
    void resinWithoutCrewSendsNothing();
    void resinOpensOnlyHttpsForms_data();
    void resinOpensOnlyHttpsForms();
    void resinSkip();

    void singlePhotoStartsEmptyAndSaves();

private:
    // Needs the single inspection or the single photo dialog to be open already, because the
    // picture box is looked up inside it.
    void chooseFromGallery(const QString &path);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePicturePicker> m_picker;
};

void TestCheckDialogs::initTestCase()
{
    // Shortens the button animation for the whole run, once before the first test. The helper
    // press still sees each result because it listens to the signal and does not poll the face.
    Timings::forTests().buttonResultHoldMs = 20;
    Timings::forTests().buttonFaceChangeMs = 0;
}

void TestCheckDialogs::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->window().show();
    // Clicks and key presses are sent to real widgets, so the window has to be exposed before a
    // test begins.
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    m_dir = std::make_unique<QTemporaryDir>();
    m_picker = std::make_unique<FakePicturePicker>();
    m_picker->install();
    // This name is what the crew request carries as its location, and the crew selection test
    // looks for it there.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    // The default crew for every test; a test that needs another answer sets its own reply for the
    // same path. Only the first member has a short code, so the chips read "Ann Lee - AL" but
    // plain "Marcus Oyelaran".
    m_app->backend().on("POST", kCrewPath,
                        crewReply({crewMember(11, "u-11", "Ann Lee", "AL"), crewMember(12, "u-12", "Marcus Oyelaran", {}),
                                   crewMember(13, "u-13", "Hannah Kowalczyk", {})}));
}

void TestCheckDialogs::cleanup()
{
    // A crew fetch started by a dialog ends before its back end goes.
    QTRY_COMPARE(InspectionController::to().runningCrewFetches(), 0);
    // The cards go first, then the picker, the application and last the folder, so the picture
    // files exist for as long as something may still read them.
    AppFixture::closeOverlays();
    m_picker.reset();
    m_app.reset();
    m_dir.reset();
}

// Goes the operator's way: tap the picture box, choose the gallery, wait for the picture. A failed
// check in here ends only this helper and not the test that called it, though the test is still
// marked as failed.
void TestCheckDialogs::chooseFromGallery(const QString &path)
{
    // Queued before the tap, because the picker has to have its answer ready when the gallery
    // button asks for one.
    m_picker->queueAnswer(path);
    // Looks in the inspection dialog first and falls back to the photo dialog, so with both open
    // the inspection dialog would win.
    auto *box = qobject_cast<PictureBox *>(openCard(QStringLiteral("singleInspectionDialog"))
                                               ? openCard(QStringLiteral("singleInspectionDialog"))->findChild<PictureBox *>()
                                               : openCard(QStringLiteral("singlePhotoDialog"))->findChild<PictureBox *>());
    QVERIFY(box);
    tap(box);
    QWidget *chooser = openCard(QStringLiteral("photoSourceDialog"));
    QVERIFY(chooser);
    tap(chooser->findChild<QWidget *>(QStringLiteral("gallerySourceButton")));
    // The picture is taken over asynchronously, so both the shown path and the closing of the
    // chooser are waited for.
    QTRY_COMPARE(box->shownPath(), path);
    QTRY_VERIFY(!openCard(QStringLiteral("photoSourceDialog")));
}

// --- Crew selection ------------------------------------------------------------

void TestCheckDialogs::crewDialogListsSearchesAndSelects()
{
    InspectionController &c = InspectionController::to();
    CannedReply slow = crewReply({crewMember(11, "u-11", "Ann Lee", "AL"), crewMember(12, "u-12", "Marcus Oyelaran", {}),
                                  crewMember(13, "u-13", "Hannah Kowalczyk", {})});
    // Holds the reply back for a moment so that the loading text, read once right after opening,
    // is still on the label.
    slow.delayMs = 100;
    m_app->backend().on("POST", kCrewPath, slow);
    selectEmployee();
    auto *dialog = qobject_cast<EmployeeSelectionDialog *>(openCard(QStringLiteral("employeeSelectionDialog")));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("employeeDialogStatus"))->text(),
             QString::fromLatin1(EmployeeSelectionDialog::kLoadingText));
    QTRY_COMPARE(chipNames(dialog->chips()), (QStringList{"Ann Lee - AL", "Marcus Oyelaran", "Hannah Kowalczyk"}));

    const auto body = bodyObject(m_app->backend().lastRequestTo(kCrewPath).body);
    // Without special arguments the request has exactly these three keys; the crew card test below
    // expects a fourth.
    QCOMPARE(keysOf(body), (QStringList{"clockedInDate", "location", "workType"}));
    QCOMPARE(textOf(body, "location"), QStringLiteral("EASTPIER"));
    QCOMPARE(textOf(body, "workType"), QStringLiteral("crew"));

    auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("basicSearchInput"));
    QVERIFY(search);
    // The search ignores case and matches inside a name. "AN" is found in Ann, in Hannah and at
    // the end of Oyelaran, so all three stay.
    QTest::keyClicks(search, QStringLiteral("AN"));
    QTRY_COMPARE(chipNames(dialog->chips()), (QStringList{"Ann Lee - AL", "Marcus Oyelaran", "Hannah Kowalczyk"}));
    // The box now holds "ANn". Ann and Hannah still match, but Oyelaran ends after "an" and drops
    // out.
    QTest::keyClicks(search, QStringLiteral("n"));
    QTRY_COMPARE(chipNames(dialog->chips()), (QStringList{"Ann Lee - AL", "Hannah Kowalczyk"}));

    // Multiple selection keeps the order of the taps.
    tap(dialog->chips().at(1));
    QTRY_COMPARE(c.selectedEmployees.value(), QStringList{"Hannah Kowalczyk"});
    tap(dialog->chips().at(0));
    QTRY_COMPARE(c.selectedEmployees.value(), (QStringList{"Hannah Kowalczyk", "Ann Lee - AL"}));
    QTRY_VERIFY(dialog->chips().at(0)->isSelected());
    // A second tap on a selected chip takes that name out again and leaves the other one.
    tap(dialog->chips().at(1));
    QTRY_COMPARE(c.selectedEmployees.value(), QStringList{"Ann Lee - AL"});

    search->clear();
    QTRY_COMPARE(dialog->chips().size(), 3);
    // Closed while a search narrows the list.
    QTest::keyClicks(search, QStringLiteral("mar"));
    QTRY_COMPARE(chipNames(dialog->chips()), QStringList{"Marcus Oyelaran"});
    // Either result face will do here; what matters is that the button finished its action, and
    // the closed card is checked next.
    QVERIFY(press(dialog->findChild<AnimatedButton *>(QStringLiteral("confirmSelectionButton")))
            != AnimatedButton::State::Idle);
    QTRY_VERIFY(!openCard(QStringLiteral("employeeSelectionDialog")));
    // Ann was hidden by the search when the dialog closed, so this shows that a filter narrows
    // only what is displayed and not what is selected.
    QCOMPARE(c.selectedEmployees.value(), QStringList{"Ann Lee - AL"});

    // Opening again shows the earlier names at once, without the loading
    // text, and starts without a search: the box and the list agree.
    selectEmployee();
    dialog = qobject_cast<EmployeeSelectionDialog *>(openCard(QStringLiteral("employeeSelectionDialog")));
    QVERIFY(dialog);
    // Checked without waiting, because the names must come from the earlier fetch and not from the
    // one that may be running now.
    QCOMPARE(dialog->chips().size(), 3);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("basicSearchInput"))->text(), QString());
    QCOMPARE(c.employeeSearchField.text(), QString());
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("employeeDialogStatus"))->isVisibleTo(dialog));
    // Once the new fetch has ended the list must be the same three names, neither doubled nor
    // filtered by the old search.
    QTRY_VERIFY(!c.crewList.isBusy());
    QCOMPARE(chipNames(dialog->chips()), (QStringList{"Ann Lee - AL", "Marcus Oyelaran", "Hannah Kowalczyk"}));
}

void TestCheckDialogs::crewDialogSingleSelection()
{
    InspectionController &c = InspectionController::to();
    SnackbarLog snackbars;
    // These arguments ask for single selection, in contrast to the plain call in the test above.
    selectEmployee(false, true);
    auto *dialog = qobject_cast<EmployeeSelectionDialog *>(openCard(QStringLiteral("employeeSelectionDialog")));
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->chips().size(), 3);
    tap(dialog->chips().at(0));
    QTRY_COMPARE(c.selectedEmployees.value(), QStringList{"Ann Lee - AL"});
    // A tap on a second name is refused with a message and does not replace the first one. The
    // operator has to tap the chosen name off before another can be taken, as the next steps do.
    tap(dialog->chips().at(1));
    QTRY_COMPARE(snackbars.shown.size(), 1);
    QVERIFY(snackbars.shown.first().endsWith(QStringLiteral("You can only select one employee at this transaction.")));
    QCOMPARE(c.selectedEmployees.value(), QStringList{"Ann Lee - AL"});
    tap(dialog->chips().at(0));
    QTRY_VERIFY(c.selectedEmployees.value().isEmpty());
    tap(dialog->chips().at(1));
    QTRY_COMPARE(c.selectedEmployees.value(), QStringList{"Marcus Oyelaran"});
}

void TestCheckDialogs::crewDialogStatusTexts_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QString>("status");
    // An empty list is a valid answer and gets its own text, while the failed fetch in the next
    // row must leave the status label empty.
    QTest::addRow("nobody clocked in") << CannedReply::json(200, "[]")
                                       << QString::fromLatin1(EmployeeSelectionDialog::kNoEmployeeText);
    QTest::addRow("failed fetch: no chips, no loading text") << CannedReply::json(404, "{}") << QString();
}

void TestCheckDialogs::crewDialogStatusTexts()
{
    QFETCH(CannedReply, reply);
    QFETCH(QString, status);
    // Takes the place of the crew reply set in init, and must come before the dialog opens because
    // opening it starts the fetch.
    m_app->backend().on("POST", kCrewPath, reply);
    selectEmployee();
    auto *dialog = qobject_cast<EmployeeSelectionDialog *>(openCard(QStringLiteral("employeeSelectionDialog")));
    QVERIFY(dialog);
    // The status is read only after the fetch has ended; before that it could still be the loading
    // text.
    QTRY_VERIFY(!InspectionController::to().crewList.isBusy());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("employeeDialogStatus"))->text(), status);
    QVERIFY(dialog->chips().isEmpty());
}

void TestCheckDialogs::crewCardOpensTheSelection()
{
    InspectionController &c = InspectionController::to();
    EmployeeSelection card(true, true);
    // The card lives on the stack but is given a parent. That works because it is destroyed at the
    // end of this test and removes itself from the window, which cleanup destroys only later.
    card.setParent(&m_app->window());
    card.setGeometry(20, 20, 500, 85);
    card.show();
    auto *view = card.findChild<SelectedEmployeesView *>();
    QVERIFY(view);
    auto *pill = card.findChild<QWidget *>(QStringLiteral("noEmployeePill"));
    QVERIFY(pill);
    QCOMPARE(pill->findChild<QLabel *>()->text(), QStringLiteral("No employee selected. Click to select."));
    tap(pill);
    auto *dialog = qobject_cast<EmployeeSelectionDialog *>(openCard(QStringLiteral("employeeSelectionDialog")));
    QVERIFY(dialog);
    QTRY_COMPARE(m_app->backend().count(kCrewPath), 1);
    const auto body = bodyObject(m_app->backend().lastRequestTo(kCrewPath).body);
    // Opened from this card, the request has the extra key IsPWRequired after the usual three.
    QCOMPARE(keysOf(body), (QStringList{"clockedInDate", "location", "workType", "IsPWRequired"}));
    QTRY_COMPARE(dialog->chips().size(), 3);
    // The card asked for single selection.
    tap(dialog->chips().at(2));
    // Hannah was tapped first, so this tap on Ann must change nothing, and the card behind the
    // dialog shows Hannah alone.
    tap(dialog->chips().at(0));
    QTRY_COMPARE(c.selectedEmployees.value(), QStringList{"Hannah Kowalczyk"});
    QTRY_COMPARE(chipNames(view->chips()), QStringList{"Hannah Kowalczyk"});
    QVERIFY(view->chips().first()->isSelected());
}

// --- Single inspection -----------------------------------------------------------

void TestCheckDialogs::pictureRequirement_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("required");
    QTest::addRow("bulk transload service") << kLoaded << QByteArray(R"({"transloadService":"BLK","cargo":[]})") << false;
    QTest::addRow("bulk first cargo") << kLoaded << QByteArray(R"({"cargo":[{"cargoType":"BLK"},{"cargoType":"BAG"}]})")
                                      << false;
    // Only the first cargo counts: with BAG first and BLK second the picture stays required, while
    // the row above has them the other way round and needs none.
    QTest::addRow("bulk second cargo only") << kLoaded << QByteArray(R"({"cargo":[{"cargoType":"BAG"},{"cargoType":"BLK"}]})")
                                            << true;
    QTest::addRow("empty cargo, bag service") << kLoaded << QByteArray(R"({"transloadService":"BAG","cargo":[]})") << true;
    QTest::addRow("lower-case blk") << kLoaded << QByteArray(R"({"transloadService":"blk"})") << true;
    // Here the service is a number and the cargo is a text instead of a list. Values of the wrong
    // type count as not bulk, so the picture stays required and reading the record does not fail.
    QTest::addRow("unreadable field") << kLoaded << QByteArray(R"({"transloadService":7,"cargo":"BLK"})") << true;
    // From here on the records are bulk but the inspection type is another one, so the exception
    // does not apply.
    QTest::addRow("scale ticket, bulk") << "SCALE TICKET" << QByteArray(R"({"transloadService":"BLK"})") << true;
    QTest::addRow("empty outbound, bulk") << "EMPTY OUTBOUND EQUIPMENT"
                                          << QByteArray(R"({"cargo":[{"cargoType":"BLK"}]})") << true;
}

void TestCheckDialogs::pictureRequirement()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, record);
    QFETCH(bool, required);
    QCOMPARE(inspectionNeedsPicture(type, InspectedRecord::fromJson(json::parse(record))), required);

    // The typed records give the same facts.
    const InboundJob bulkJob{QStringLiteral("BLK"), std::nullopt};
    QVERIFY(!inspectionNeedsPicture(kLoaded, inspectedRecordOf(bulkJob)));
    // Two cargo entries, BLK and then BAG, so the first one lifts the requirement; the empty yard
    // record that follows has no first entry and keeps it.
    const YardRecord yard{{{QStringLiteral("BLK")}, {QStringLiteral("BAG")}}};
    QVERIFY(!inspectionNeedsPicture(kLoaded, inspectedRecordOf(yard)));
    const YardRecord emptyYard{};
    QVERIFY(inspectionNeedsPicture(kLoaded, inspectedRecordOf(emptyYard)));
    // The task list's own record.
    InboundDatum job;
    // A record with nothing filled in keeps the picture required; one cargo entry of type BLK is
    // enough to change that.
    QVERIFY(inspectionNeedsPicture(kLoaded, inspectedRecordOf(job)));
    job.cargo.resize(1);
    job.cargo.front().cargoType = QStringLiteral("BLK");
    QVERIFY(!inspectionNeedsPicture(kLoaded, inspectedRecordOf(job)));
}

void TestCheckDialogs::singleInspectionSavesWhatWasEntered()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kInspectionPath, savedReply());
    // The crew is fetched before names are selected, so the save runs with a loaded crew list, as
    // it would after using the selection dialog.
    runTask(c.getCrews());
    c.selectedEmployees = QStringList{"Ann Lee - AL", "Marcus Oyelaran"};

    doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), kLoaded);
    QWidget *dialog = openCard(QStringLiteral("singleInspectionDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("checkDialogTitle"))->toolTip(),
             QStringLiteral("Inspection - LOADED INBOUND EQUIPMENT"));
    // Two seal numbers divided by a comma and a blank; the body must hold them as an array of two
    // entries and not as one text.
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("sealNumbersInput")),
                     QStringLiteral("AB12345, CD67890"));
    QTest::keyClicks(dialog->findChild<QPlainTextEdit *>(QStringLiteral("commentInput")), QStringLiteral("Clean"));
    tap(dialog->findChild<QRadioButton *>(QStringLiteral("damagedChoice")));
    // The controller keeps the condition as a flag, and true means damaged.
    QVERIFY(c.generalCondition.value());
    chooseFromGallery(writePicture(*m_dir, QStringLiteral("IMG_0042.jpg"), QSize(2400, 1800)));

    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("saveInspectionButton"))),
             AnimatedButton::State::Success);
    QTRY_VERIFY(!openCard(QStringLiteral("singleInspectionDialog")));
    const auto body = bodyObject(m_app->backend().lastRequestTo(kInspectionPath).body);
    // The whole list of keys is compared, so a key that is added or left out by mistake is
    // noticed.
    QCOMPARE(keysOf(body), (QStringList{"equipmentId", "inspectionType", "comment", "inspectedBy", "inspectionDate",
                                        "generalCondition", "picture", "sealNumber"}));
    QCOMPARE(textOf(body, "comment"), QStringLiteral("Clean"));
    // The short code is cut off and the names are joined by a comma without a blank: "Ann Lee -
    // AL" is sent as "Ann Lee".
    QCOMPARE(textOf(body, "inspectedBy"), QStringLiteral("Ann Lee,Marcus Oyelaran"));
    QVERIFY(body.at("generalCondition").as_bool());
    QCOMPARE(body.at("sealNumber").as_array().size(), std::size_t(2));
    // The picture is named after the equipment number and the inspection type; the name of the
    // picked file, IMG_0042.jpg, does not appear.
    QCOMPARE(textOf(body.at("picture").as_object(), "pictureName"),
             QStringLiteral("TGHU1234567 LOADED INBOUND EQUIPMENT.jpg"));
    // The picture must be gone from the controller after a save, or it could end up in the next
    // inspection.
    QVERIFY(c.pictureFiles.value().isEmpty());
}

void TestCheckDialogs::singleInspectionChecksPictureBeforeCrew()
{
    // Both the picture and the crew are missing here. Just one popup, about the picture, shows
    // which check comes first.
    doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), QStringLiteral("SCALE TICKET"));
    QWidget *dialog = openCard(QStringLiteral("singleInspectionDialog"));
    QVERIFY(dialog);
    // This inspection type has no box for seal numbers, unlike the loaded inbound one.
    QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("sealNumbersInput")));
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("saveInspectionButton"))),
             AnimatedButton::State::Error);
    QCOMPARE(errorPopupMessages(), QStringList{"No picture selected"});
    QVERIFY(openCard(QStringLiteral("singleInspectionDialog")));
    QCOMPARE(m_app->backend().count(kInspectionPath), 0);
    // Also clears the first popup, since the second half compares the complete list of messages.
    AppFixture::closeOverlays();

    // A bulk load needs no picture: the crew is what is missing.
    InspectedRecord bulk;
    bulk.transloadService = QStringLiteral("BLK");
    doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), kLoaded, bulk);
    dialog = openCard(QStringLiteral("singleInspectionDialog"));
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("saveInspectionButton"))),
             AnimatedButton::State::Error);
    QCOMPARE(errorPopupMessages(), QStringList{"No employee selected"});
    QCOMPARE(m_app->backend().count(kInspectionPath), 0);
}

void TestCheckDialogs::singleInspectionRefusalKeepsTheDialog()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kInspectionPath, refusedReply(QStringLiteral("Equipment not found")));
    c.selectedEmployees = QStringList{"Ann Lee - AL"};
    // This type needs a picture, so one is chosen below; without it the save would stop at the
    // dialog's own check and the server's refusal would not be reached.
    doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), QStringLiteral("EMPTY OUTBOUND EQUIPMENT"));
    QWidget *dialog = openCard(QStringLiteral("singleInspectionDialog"));
    QTest::keyClicks(dialog->findChild<QPlainTextEdit *>(QStringLiteral("commentInput")), QStringLiteral("Dented"));
    chooseFromGallery(writePicture(*m_dir, QStringLiteral("dent.jpg")));
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("saveInspectionButton"))),
             AnimatedButton::State::Error);
    QVERIFY(openCard(QStringLiteral("singleInspectionDialog")));
    QCOMPARE(errorPopupMessages().size(), 1);
    // Only the fixed beginning is compared, which leaves the wording of the server's part open.
    QVERIFY(errorPopupMessages().first().startsWith(QStringLiteral("Failed to save inspection , ")));
    // The texts stay; the picture is picked again before the next try.
    QCOMPARE(dialog->findChild<QPlainTextEdit *>(QStringLiteral("commentInput"))->toPlainText(), QStringLiteral("Dented"));
    QTRY_VERIFY(dialog->findChild<PictureBox *>()->shownPath().isEmpty());
}

void TestCheckDialogs::nextDialogStartsClean()
{
    InspectionController &c = InspectionController::to();
    c.selectedEmployees = QStringList{"Marcus Oyelaran"};
    // An old date is put in on purpose, to show that opening a dialog sets the date back to the
    // present.
    c.inspectionDate = QDateTime(QDate(2025, 2, 3), QTime(8, 0));
    doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), kLoaded);
    QWidget *dialog = openCard(QStringLiteral("singleInspectionDialog"));
    // The difference counts from now to the stored date, so a date set three seconds ago gives -3
    // and passes, while the one from February 2025 gives a large negative number and fails.
    QVERIFY(QDateTime::currentDateTime().secsTo(c.inspectionDate.value()) > -60);
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("sealNumbersInput")), QStringLiteral("AB12345"));
    QTest::keyClicks(dialog->findChild<QPlainTextEdit *>(QStringLiteral("commentInput")), QStringLiteral("Scratched"));
    tap(dialog->findChild<QRadioButton *>(QStringLiteral("damagedChoice")));
    chooseFromGallery(writePicture(*m_dir, QStringLiteral("first.jpg")));
    // Closed without saving, so the clean start below cannot be the work of a successful save.
    tap(dialog->findChild<QWidget *>(QStringLiteral("checkCloseButton")));
    QTRY_VERIFY(!openCard(QStringLiteral("singleInspectionDialog")));

    doInspectionSingle(QStringLiteral("eq-6"), QStringLiteral("MSCU7654321"), kLoaded);
    dialog = openCard(QStringLiteral("singleInspectionDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("sealNumbersInput"))->text().isEmpty());
    QVERIFY(dialog->findChild<QPlainTextEdit *>(QStringLiteral("commentInput"))->toPlainText().isEmpty());
    QVERIFY(dialog->findChild<PictureBox *>()->shownPath().isEmpty());
    QVERIFY(c.pictureFiles.value().isEmpty());
    // Crew and condition carry over.
    QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("damagedChoice"))->isChecked());
    QCOMPARE(chipNames(dialog->findChild<SelectedEmployeesView *>()->chips()), QStringList{"Marcus Oyelaran"});
}

// Giving up a second pick loses the first picture but leaves the chooser open, so that another
// source can be tapped at once.
void TestCheckDialogs::cancelledPickKeepsTheChooser()
{
    InspectionController &c = InspectionController::to();
    doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), kLoaded);
    chooseFromGallery(writePicture(*m_dir, QStringLiteral("first.jpg")));
    QWidget *dialog = openCard(QStringLiteral("singleInspectionDialog"));
    // An empty answer stands for an operator who leaves the gallery without choosing.
    m_picker->queueAnswer(std::nullopt);
    tap(dialog->findChild<PictureBox *>());
    QWidget *chooser = openCard(QStringLiteral("photoSourceDialog"));
    QVERIFY(chooser);
    tap(chooser->findChild<QWidget *>(QStringLiteral("gallerySourceButton")));
    // The earlier picture must leave both the controller and the box, so that what is shown
    // matches what would be sent.
    QTRY_VERIFY(c.pictureFiles.value().isEmpty());
    QTRY_VERIFY(dialog->findChild<PictureBox *>()->shownPath().isEmpty());
    QVERIFY(openCard(QStringLiteral("photoSourceDialog")));
}

void TestCheckDialogs::datePickerSetsTheInspectionDate()
{
    InspectionController &c = InspectionController::to();
    doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), kLoaded);
    QWidget *dialog = openCard(QStringLiteral("singleInspectionDialog"));
    auto *column = dialog->findChild<InspectionDateColumn *>();
    QVERIFY(column);
    tap(column->findChild<QWidget *>(QStringLiteral("infoCardChip")));
    auto *picker = qobject_cast<InspectionDatePicker *>(openCard(QStringLiteral("inspectionDatePicker")));
    QVERIFY(picker);
    QCOMPARE(picker->calendar()->minimumDate(), QDate(2025, 1, 1));
    QCOMPARE(picker->calendar()->maximumDate(), QDate::currentDate());
    QCOMPARE(picker->calendar()->selectedDate(), QDate::currentDate());
    // One day before the earliest allowed date. The calendar must not take it over; the check
    // leaves open which allowed date it shows instead.
    picker->calendar()->setSelectedDate(QDate(2024, 12, 31));
    QVERIFY(picker->calendar()->selectedDate() >= QDate(2025, 1, 1));
    picker->calendar()->setSelectedDate(QDate(2025, 6, 30));
    picker->acceptDate();
    // The 31 seconds are dropped on purpose: 15:45:31 has to be stored as 15:45:00, because the
    // picker works in whole minutes.
    picker->timeEdit()->setTime(QTime(15, 45, 31));
    picker->acceptTime();
    QCOMPARE(c.inspectionDate.value(), QDateTime(QDate(2025, 6, 30), QTime(15, 45, 0)));
    // The column is looked up again and not reused, so the check does not depend on the dialog
    // keeping the same widget after a change.
    QTRY_COMPARE(dialog->findChild<InspectionDateColumn *>()->shownText(), QStringLiteral("30 Jun, 2025 - 03:45 PM"));

    // Cancelling the time step changes nothing.
    tap(dialog->findChild<InspectionDateColumn *>()->findChild<QWidget *>(QStringLiteral("infoCardChip")));
    picker = qobject_cast<InspectionDatePicker *>(openCard(QStringLiteral("inspectionDatePicker")));
    QVERIFY(picker);
    picker->calendar()->setSelectedDate(QDate(2025, 3, 1));
    picker->acceptDate();
    // The date step was already accepted when this is called. The stored value must still be 30
    // June, so nothing is written before the time is accepted too.
    picker->cancel();
    QCOMPARE(c.inspectionDate.value(), QDateTime(QDate(2025, 6, 30), QTime(15, 45, 0)));
}

// --- Resin ---------------------------------------------------------------------

void TestCheckDialogs::resinAlreadyCompletedSendsNoLeftovers()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kInspectionPath, savedReply());
    // Fills the controller with what an earlier inspection could leave behind. Only the crew may
    // reach the request; the condition, comment, seal number and picture must not.
    c.selectedEmployees = QStringList{"Ann Lee"};
    c.generalCondition = true;
    c.commentField.setText(QStringLiteral("left from before"));
    c.sealNumbersField.setText(QStringLiteral("AB12345"));
    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("left.jpg"))};
    resinInspection(QStringLiteral("eq-8"), QStringLiteral("HLXU8008008"));
    QWidget *dialog = openCard(QStringLiteral("resinInspectionDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("resinNoticeText"))->text(),
             QStringLiteral("This special inspection must be completed in Power Apps."));
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("alreadyCompletedButton"))),
             AnimatedButton::State::Success);
    QTRY_VERIFY(!openCard(QStringLiteral("resinInspectionDialog")));
    const auto body = bodyObject(m_app->backend().lastRequestTo(kInspectionPath).body);
    // There is no key for a picture or for seal numbers, although both were set above.
    QCOMPARE(keysOf(body), (QStringList{"equipmentId", "inspectionType", "comment", "inspectedBy", "inspectionDate",
                                        "generalCondition"}));
    // The resin dialog has no type of its own in the request; it is recorded as a loaded inbound
    // inspection.
    QCOMPARE(textOf(body, "inspectionType"), kLoaded);
    QCOMPARE(textOf(body, "comment"), QString());
    // Sent as false even though the controller held true, because this dialog does not ask for the
    // condition.
    QCOMPARE(body.at("generalCondition").as_bool(), false);
}

void TestCheckDialogs::resinWithoutCrewSendsNothing()
{
    // The server would accept the save, so a count of zero can only mean that the missing crew
    // stopped it.
    m_app->backend().on("POST", kInspectionPath, savedReply());
    resinInspection(QStringLiteral("eq-8"), QStringLiteral("HLXU8008008"));
    QWidget *dialog = openCard(QStringLiteral("resinInspectionDialog"));
    // The resin dialog says "Tap to select" where the crew card on its own says "Click to select";
    // the two texts are meant to differ here.
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("noEmployeePill"))->findChild<QLabel *>()->text(),
             QStringLiteral("No employee selected. Tap to select."));
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("alreadyCompletedButton"))),
             AnimatedButton::State::Error);
    QCOMPARE(errorPopupMessages(), QStringList{"No employee selected"});
    QCOMPARE(m_app->backend().count(kInspectionPath), 0);
    QVERIFY(openCard(QStringLiteral("resinInspectionDialog")));
}

// Only an https address with a host may be opened. Each refused row fails in its own way: another
// scheme, a local file, no address, and https without a host.
void TestCheckDialogs::resinOpensOnlyHttpsForms_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::addRow("https") << "https://forms.eastpier.example/resin-inspection" << true;
    QTest::addRow("plain http") << "http://forms.eastpier.example/resin-inspection" << false;
    QTest::addRow("a local file") << "file:///C:/Windows/System32/calc.exe" << false;
    QTest::addRow("not set") << "" << false;
    QTest::addRow("no host") << "https:///resin" << false;
}

void TestCheckDialogs::resinOpensOnlyHttpsForms()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    // The address comes from the environment and takes effect only when the settings are loaded
    // again, so the reload must follow before the dialog opens.
    qputenv("YARD_RESIN_FORM_URL", address.toUtf8());
    Settings::reload();
    UrlRecorder recorder;
    // Handlers are set for the refused schemes too, so if one of those addresses were let through
    // it would be recorded here instead of being opened on the machine that runs the tests.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    resinInspection(QStringLiteral("eq-8"), QStringLiteral("HLXU8008008"));
    QWidget *dialog = openCard(QStringLiteral("resinInspectionDialog"));
    const auto face = press(dialog->findChild<AnimatedButton *>(QStringLiteral("openFormButton")));
    // Called a second time without the button, because the button shows only a face and the error
    // text is needed as well. An accepted address is therefore opened twice.
    const std::optional<QString> error = launchSpecialInspectionForm();
    // Everything global is put back before the first comparison, since a failed comparison leaves
    // the function at once. The handlers would then point to a destroyed recorder, and the address
    // would stay set for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qunsetenv("YARD_RESIN_FORM_URL");
    Settings::reload();

    QCOMPARE(face, opened ? AnimatedButton::State::Success : AnimatedButton::State::Error);
    // Two openings for an accepted address, one from the button and one from the direct call, and
    // none for a refused one.
    QCOMPARE(recorder.opened.size(), opened ? 2 : 0);
    if (opened) {
        QCOMPARE(recorder.opened.first().toString(), address);
        QVERIFY(!error);
    } else {
        // If there were no error the empty text would fail the comparison, where reading the
        // missing value directly would not be allowed.
        QCOMPARE(error.value_or(QString()), QStringLiteral("Could not launch ") + address);
    }
    // The dialog stays open and nothing was recorded.
    QVERIFY(openCard(QStringLiteral("resinInspectionDialog")));
    QCOMPARE(m_app->backend().count(kInspectionPath), 0);
    // A form that cannot be opened is shown only by the button's face, without a popup.
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestCheckDialogs::resinSkip()
{
    int opened = 0;
    // The callback stands for opening the job. Counting its calls proves that a skip runs it once
    // and not repeatedly.
    resinInspection(QStringLiteral("eq-8"), QStringLiteral("HLXU8008008"), [&opened] { ++opened; });
    QWidget *dialog = openCard(QStringLiteral("resinInspectionDialog"));
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("skipButton"))), AnimatedButton::State::Success);
    QTRY_VERIFY(!openCard(QStringLiteral("resinInspectionDialog")));
    QCOMPARE(opened, 1);

    // From the yard, without a job to open, SKIP only closes.
    resinInspection(QStringLiteral("eq-8"), QStringLiteral("HLXU8008008"));
    dialog = openCard(QStringLiteral("resinInspectionDialog"));
    // The face is not compared this time; it is enough that the dialog closes without a callback
    // to run.
    press(dialog->findChild<AnimatedButton *>(QStringLiteral("skipButton")));
    QTRY_VERIFY(!openCard(QStringLiteral("resinInspectionDialog")));
    // Covers both skips at once: neither may record an inspection.
    QCOMPARE(m_app->backend().count(kInspectionPath), 0);
}

// --- Single photo ----------------------------------------------------------------

void TestCheckDialogs::singlePhotoStartsEmptyAndSaves()
{
    InspectionController &c = InspectionController::to();
    m_app->backend().on("POST", kInspectionPath, savedReply());
    // A picture left over from another dialog. It must be dropped on opening, or it would be saved
    // under the wrong equipment.
    c.pictureFiles = QStringList{writePicture(*m_dir, QStringLiteral("left-behind.jpg"))};
    c.selectedEmployees = QStringList{"Ann Lee"};
    uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("TGHU9999999"), QStringLiteral("SEALED DOOR"));
    QWidget *dialog = openCard(QStringLiteral("singlePhotoDialog"));
    QVERIFY(dialog);
    QVERIFY(c.pictureFiles.value().isEmpty());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("checkDialogTitle"))->toolTip(),
             QStringLiteral("Upload photo - SEALED DOOR"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("pictureTypeLabel"))->text(), QStringLiteral("SEALED DOOR"));
    // The crew is already selected, so the picture is the only thing missing and the popup has to
    // name it.
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("savePhotoButton"))), AnimatedButton::State::Error);
    QCOMPARE(errorPopupMessages(), QStringList{"No picture selected"});
    // Removes the popup along with the dialog, and the second round starts again from a newly
    // opened one.
    AppFixture::closeOverlays();

    uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("TGHU9999999"), QStringLiteral("SEALED DOOR"));
    dialog = openCard(QStringLiteral("singlePhotoDialog"));
    chooseFromGallery(writePicture(*m_dir, QStringLiteral("door.jpg")));
    QCOMPARE(press(dialog->findChild<AnimatedButton *>(QStringLiteral("savePhotoButton"))),
             AnimatedButton::State::Success);
    QTRY_VERIFY(!openCard(QStringLiteral("singlePhotoDialog")));
    const auto body = bodyObject(m_app->backend().lastRequestTo(kInspectionPath).body);
    // A photo upload sends fewer keys than an inspection: no comment, condition or seal numbers.
    QCOMPARE(keysOf(body), (QStringList{"equipmentId", "inspectedBy", "inspectionDate", "inspectionType", "picture"}));
    QCOMPARE(textOf(body.at("picture").as_object(), "pictureName"), QStringLiteral("TGHU9999999 SEALED DOOR.jpg"));
    QVERIFY(c.pictureFiles.value().isEmpty());
}

// The moc file that follows is needed for UrlRecorder as well as for the test class, as both use
// Q_OBJECT inside this source file.
QTEST_MAIN(TestCheckDialogs)
#include "tst_check_dialogs.moc"
