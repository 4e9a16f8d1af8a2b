// The yard details' actions against the fake back end: which buttons a
// record offers and what each opens, the dates dialog's saves (a railcar's
// arrival with its track and sequence, the refusals and failures, "Away")
// and the release that the server wants confirmed.

#include "app_fixture.h"
#include "camera_support.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/yard/yard_service.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/timings.h"
#include "view/yard/upload_multiple_pictures.h"
#include "view/yard/yard_action_buttons.h"
#include "view/yard/yard_details.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/yard/picture_type_card.h"
#include "widgets/yard/update_dates_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace yard;
using namespace yard::test;

namespace {

// The dates and track paths come from YardService's own constants, so a changed path moves the
// canned replies and the request counts with it. The lookup path is a literal and has to be kept
// in step by hand.
const QString kActionsDatesPath = QString::fromLatin1(YardService::kSetEquipmentDatesPath);
const QString kActionsTrackPath = QString::fromLatin1(YardService::kTrackSequencePath);
const QString kActionsLookupPath = QStringLiteral("/ConfigCache");

// Goes through YardEqDatum::fromJson, so a test that leaves out a field such as "id" or
// "equipmentStatus" also exercises how the record reads a missing key.
YardEqDatum actionsDatum(const QByteArray &json)
{
    return YardEqDatum::fromJson(json::parse(json));
}

// Keeps the order of `buttons`, so comparing the result with a list checks the order of the row as
// well as its contents.
QStringList actionsLabels(const QList<QWidget *> &buttons)
{
    QStringList labels;
    for (const QWidget *button : buttons)
        labels << button->accessibleName();
    return labels;
}

// The action button of the shown details labelled `label`.
QWidget *actionsButton(const QWidget &details, const QString &label)
{
    // The match is exact and heeds case: "Upload Photos" of an inbound record and "Upload photos"
    // of an outbound one are different labels. A label that is not offered gives null, which the
    // caller has to check before using the button.
    for (QWidget *button : details.findChildren<QWidget *>(QStringLiteral("yardActionButton")))
        if (button->accessibleName() == label)
            return button;
    return nullptr;
}

// The dates dialog that is still open, or null. The list is walked from its end, and entries that
// are gone or already closing are passed over, so a dialog on its way out is not mistaken for the
// live one.
UpdateDatesDialog *actionsDatesDialog()
{
    showToldNotices();
    const auto dialogs = OverlayManager::instance().openDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (*it && !(*it)->isClosing())
            if (auto *found = (*it)->findChild<UpdateDatesDialog *>())
                return found;
    return nullptr;
}

// The shown widgets named `name` under `root` (a redraw drops the old ones
// a turn later).
QList<QWidget *> actionsShown(const QWidget *root, const QString &name)
{
    // isVisibleTo(root) asks whether the widget would show if `root` did, so hidden leftovers are
    // dropped even when the root itself is not on screen.
    QList<QWidget *> shown;
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (w->isVisibleTo(root))
            shown << w;
    return shown;
}

// Throws when the body is not a JSON object, so a malformed request fails the test here instead of
// being compared as empty.
boost::json::object actionsBody(const RecordedRequest &request)
{
    return json::parse(request.body).as_object();
}

// at() throws for a missing key. A field that was never sent therefore fails the test and cannot
// pass as an empty text.
QString actionsText(const boost::json::object &o, const char *key)
{
    return json::displayText(o.at(key));
}

// Presses Save and waits for its face after the run (Success or Error), or
// for the dialog to close, which counts as Success. Loading: neither came.
AnimatedButton::State actionsSave(UpdateDatesDialog *dialog)
{
    // Taken before the click, because a successful save may destroy the dialog while the wait
    // below runs. From then on only this guarded pointer may be asked. A dialog without a handle
    // would count as closed at once.
    QPointer<OverlayDialog> handle = dialog->handle();
    QSignalSpy faces(dialog->saveButton(), &AnimatedButton::stateChanged);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // The first change of face is the start of the run and the second is its outcome, hence the
    // wait for two and the reading of at(1). Closing also ends the wait, since a closing dialog
    // may never show its second face.
    if (!QTest::qWaitFor([&faces, &handle] { return faces.size() >= 2 || !handle || handle->isClosing(); }, 10000))
        return AnimatedButton::State::Loading;
    if (faces.size() >= 2)
        return faces.at(1).first().value<AnimatedButton::State>();
    // Reached only when the dialog closed before a second face was recorded. Tests that must tell
    // a closed dialog from a shown Success have to look at the handle as well.
    return AnimatedButton::State::Success;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// runs on its own AppFixture and back end. A slot ending in _data fills the table that the slot of
// the same name reads with QFETCH. The controllers are reached through to(), outside the fixture,
// so state set on them is put back explicitly.
class TestYardActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void buttonsOfARecord_data();
    void buttonsOfARecord();
    void eachActionOpensItsDialog_data();
    void eachActionOpensItsDialog();
    void uploadsPushTheirDirectionsScreen_data();
    void uploadsPushTheirDirectionsScreen();
    void aSampleOpensThePictureOfItsType();
    void resinSkipOnlyCloses();
    void closingTheScaleReaderReadsNothingAgain();
    void aCancelledPickKeepsThePicture_data();
    void aCancelledPickKeepsThePicture();
    void theTracksOfTheCurrentYard_data();
    void theTracksOfTheCurrentYard();
    void aFailedTrackLookupOffersARetry();
    void railcarArrival_data();
    void railcarArrival();
    void aRefusedSequenceIsToldWithTheSavedDates_data();
    void aRefusedSequenceIsToldWithTheSavedDates();
    void anOutgateIsToldAndRereads_data();
    void anOutgateIsToldAndRereads();
    void theDatesDialogFollowsTheCurrentYard();
    void aRailcarArrivingAtQuavTakesNoTrack();
    void awaySendsNothing();
    void theChosenDateGoesInUtc();
    void releaseOutcomes_data();
    void releaseOutcomes();
    void aReleaseToConfirmResendsTheChoice_data();
    void aReleaseToConfirmResendsTheChoice();

private:
    // Valid only between init() and cleanup(), since the back end belongs to the fixture and m_app
    // is null outside that span.
    FakeBackend &backend() { return m_app->backend(); }
    // Opens the dates dialog at `yard` and waits for its tracks.
    UpdateDatesDialog *openDates(const QString &yard, const QString &action, const QString &type,
                                 const QString &status = QString());

    // Made anew in init() and released last in cleanup(), after the overlays are closed and the
    // selected record is cleared.
    std::unique_ptr<AppFixture> m_app;
};

void TestYardActions::init()
{
    // Cuts the time a button holds its result face to 50 ms, so that the tests which wait for a
    // dialog to close after Success do not sit through the normal hold.
    Timings::forTests().buttonResultHoldMs = 50;
    m_app = std::make_unique<AppFixture>();
    m_app->window().resize(1280, 800);
    m_app->window().show();
    // The starting yard is the one whose lookup below answers with tracks. openDates() replaces it
    // with the yard of the test.
    LocationController::to().currentLocation = QStringLiteral("BAYSIDE");
    // The standing answer for lookups, chosen by the "type" in the query. Only BaysideYardTrack
    // gets entries, T1 and T2, which is why tests at BAYSIDE wait for exactly two track chips.
    // Other types get an empty list, which is a valid answer and not a failure.
    backend().on("GET", kActionsLookupPath, [](const RecordedRequest &request) {
        const QString type = request.query.queryItemValue(QStringLiteral("type"));
        if (type == QLatin1String("BaysideYardTrack"))
            return CannedReply::json(200, R"([{"type":"BaysideYardTrack","id":"1","name":"T1"},
                                              {"type":"BaysideYardTrack","id":"2","name":"T2"}])");
        return CannedReply::json(200, "[]");
    });
}

void TestYardActions::cleanup()
{
    // Lets requests that are still under way finish first, so that no reply arrives while the
    // fixture is being taken down. The overlays then close while the window and the back end still
    // exist, and the fixture goes last.
    QTRY_VERIFY(backend().pendingCount() == 0);
    AppFixture::closeOverlays();
    // An empty record, so the next test does not start with the selection of this one.
    YardController::to().selectedYardEq = YardEqDatum{};
    m_app.reset();
}

// The unit is fixed as eq-1, TTGX880121, and the checks on request bodies and messages count on
// those two values. Null means that no dates dialog opened or that its tracks were still loading
// after ten seconds, so callers verify the pointer first.
UpdateDatesDialog *TestYardActions::openDates(const QString &yard, const QString &action, const QString &type,
                                              const QString &status)
{
    // Set before the dialog opens, so that the tracks it asks for are those of this yard and not
    // of the one from init().
    LocationController::to().currentLocation = yard;
    // An empty `status` is passed on as no status at all, which is what the tests that are not
    // about a release use.
    updateDates(action, QStringLiteral("eq-1"), QStringLiteral("TTGX880121"), type,
                status.isEmpty() ? std::nullopt : std::optional<QString>(status));
    UpdateDatesDialog *dialog = actionsDatesDialog();
    // Waits out the track lookup so that a test can count lookups or choose a track right away. At
    // a yard without a lookup the list is not busy and the wait ends at once.
    if (dialog && !QTest::qWaitFor([] { return !YardController::to().yardTrackList.isBusy(); }, 10000))
        return nullptr;
    return dialog;
}

// Each row gives a record and the labels it must offer, in order. Assignment picks the inbound or
// the outbound set, status adds or removes buttons within it, and the cargo type adds the bag or
// bulk pictures to the outbound set.
void TestYardActions::buttonsOfARecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("labels");
    const QStringList inbound{"Loaded Inspection", "Empty Picture", "Samples", "Hold", "Release", "Upload Photos", "Scale"};
    QTest::addRow("inbound and loaded: no outgate")
        << QByteArray(R"({"id":"a","currentAssignmentType":"INBOUND","equipmentStatus":"LOADED"})") << inbound;
    // AVAILABLE has no direction of its own: LOADED makes it inbound here, while EMPTY makes it
    // outbound two rows further down.
    QTest::addRow("available and loaded is inbound")
        << QByteArray(R"({"id":"a","currentAssignmentType":"AVAILABLE","equipmentStatus":"LOADED"})") << inbound;
    // The same list as `inbound` with Outgate put between Release and Upload Photos. A unit that
    // is still loaded is not offered it.
    QTest::addRow("inbound and empty: outgate after release")
        << QByteArray(R"({"id":"a","currentAssignmentType":"INBOUND","equipmentStatus":"EMPTY"})")
        << QStringList{"Loaded Inspection", "Empty Picture", "Samples", "Hold", "Release", "Outgate", "Upload Photos", "Scale"};
    QTest::addRow("available and empty is outbound")
        << QByteArray(R"({"id":"a","currentAssignmentType":"AVAILABLE","equipmentStatus":"EMPTY"})")
        << QStringList{"Modify Unit", "Empty Inspection", "Scale Ticket", "Upload photos", "Scale"};
    // Compare with the capital AVAILABLE and LOADED row, which is inbound. The assignment is
    // matched with its case, so small letters fall through to the outbound set, where LOADED
    // brings the two seal buttons.
    QTest::addRow("available in small letters is outbound")
        << QByteArray(R"({"id":"a","currentAssignmentType":"available","equipmentStatus":"LOADED"})")
        << QStringList{"Modify Unit", "Sealed Door", "Seal Number", "Scale Ticket", "Upload photos", "Scale"};
    QTest::addRow("outbound, partial, bagged")
        << QByteArray(R"({"id":"a","currentAssignmentType":"OUTBOUND","equipmentStatus":"PARTIAL",
                          "cargo":[{"cargoType":"BAG"}]})")
        << QStringList{"Modify Unit", "Scale Ticket", "Partial", "Tag Before", "Tag After", "Packaging Before",
                       "Packaging After", "Upload photos", "Scale"};
    QTest::addRow("outbound, loaded, bulk")
        << QByteArray(R"({"id":"a","currentAssignmentType":"OUTBOUND","equipmentStatus":"LOADED",
                          "cargo":[{"cargoType":"BLK"}]})")
        << QStringList{"Modify Unit", "Sealed Door", "Seal Number", "Scale Ticket", "Bulk Head", "Bulk Head Label",
                       "Upload photos", "Scale"};
    // "bag" yields the same five buttons as the row without cargo, whereas "BAG" above adds the
    // tag and packaging pictures.
    QTest::addRow("a cargo type in small letters matches nothing")
        << QByteArray(R"({"id":"a","currentAssignmentType":"OUTBOUND","equipmentStatus":"EMPTY",
                          "cargo":[{"cargoType":"bag"}]})")
        << QStringList{"Modify Unit", "Empty Inspection", "Scale Ticket", "Upload photos", "Scale"};
    // A status of two words still brings Empty Inspection, but not the Partial button that PARTIAL
    // with bagged cargo has above.
    QTest::addRow("no cargo")
        << QByteArray(R"({"id":"a","currentAssignmentType":"OUTBOUND","equipmentStatus":"EMPTY PARTIAL","cargo":[]})")
        << QStringList{"Modify Unit", "Empty Inspection", "Scale Ticket", "Upload photos", "Scale"};
    // Without an assignment the record counts as outbound. With no status, neither the seals nor
    // Empty Inspection appear, yet the BLK cargo still adds its two pictures.
    QTest::addRow("no status, no assignment")
        << QByteArray(R"({"id":"a","cargo":[{"cargoType":"BLK"}]})")
        << QStringList{"Modify Unit", "Scale Ticket", "Bulk Head", "Bulk Head Label", "Upload photos", "Scale"};
}

void TestYardActions::buttonsOfARecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, labels);
    // Built without a parent, so the test owns the buttons and deletes each one after checking its
    // size.
    const QList<QWidget *> buttons = buildActionButtons(nullptr, actionsDatum(record));
    QCOMPARE(actionsLabels(buttons), labels);
    for (QWidget *button : buttons) {
        QCOMPARE(button->size(), QSize(180, 50));
        delete button;
    }
}

void TestYardActions::eachActionOpensItsDialog_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("dialog"); // the card's name, or "" when none opens
    QTest::addColumn<QString>("told");   // the error popup or the warning, or ""

    // EMPTY makes Outgate available beside the other inbound actions, so one record serves most
    // rows. Its Steel cargo keeps Loaded Inspection on the ordinary inspection dialog.
    const QByteArray inbound = R"({"id":"a","equipmentNumber":"MSCU1","equipmentType":"CONTAINER",
        "currentAssignmentType":"INBOUND","equipmentStatus":"EMPTY","cargo":[{"cargoType":"BAG","commodityType":"Steel"}]})";
    // The odd capitals are deliberate: the commodity has to be recognised as resin whatever its
    // case for the resin dialog to open.
    const QByteArray resin = R"({"id":"a","equipmentNumber":"MSCU1","currentAssignmentType":"INBOUND",
        "equipmentStatus":"LOADED","cargo":[{"commodityType":"ReSiN"}]})";
    const QByteArray outbound = R"({"id":"a","equipmentNumber":"MSCU1","currentAssignmentType":"OUTBOUND",
        "equipmentStatus":"LOADED","cargo":[{"cargoType":"BLK"}]})";
    // Without an "id" the buttons are still offered. It is the tap that has to stop and say why,
    // instead of opening a dialog that could save nothing.
    const QByteArray noId = R"({"equipmentNumber":"MSCU1","currentAssignmentType":"INBOUND","equipmentStatus":"EMPTY"})";
    QTest::addRow("loaded inspection") << inbound << "Loaded Inspection" << "singleInspectionDialog" << "";
    QTest::addRow("loaded inspection of resin") << resin << "Loaded Inspection" << "resinInspectionDialog" << "";
    QTest::addRow("empty picture") << inbound << "Empty Picture" << "singlePhotoDialog" << "";
    QTest::addRow("samples") << inbound << "Samples" << "sampleChooserDialog" << "";
    QTest::addRow("release") << inbound << "Release" << "updateDatesDialog" << "";
    QTest::addRow("outgate") << inbound << "Outgate" << "updateDatesDialog" << "";
    QTest::addRow("hold") << inbound << "Hold" << "holdEquipmentDialog" << "";
    QTest::addRow("no id: hold opens nothing") << noId << "Hold" << "" << "This container has no equipment id";
    QTest::addRow("no id: upload opens nothing") << noId << "Upload Photos" << "" << "This container has no equipment id";
    QTest::addRow("modify unit") << outbound << "Modify Unit" << "modifyContainerDialog" << "";
    QTest::addRow("bulk head") << outbound << "Bulk Head" << "singlePhotoDialog" << "";
    QTest::addRow("scale ticket") << outbound << "Scale Ticket" << "singleInspectionDialog" << "";
    QTest::addRow("no id: release opens nothing") << noId << "Release" << "" << "This container has no equipment id";
    QTest::addRow("no id: samples open nothing") << noId << "Samples" << "" << "This container has no equipment id";
    // Scale words its refusal differently. The test compares whole messages or their endings, so
    // the general text, which is only the beginning of this one, would not pass for it.
    QTest::addRow("no id: scale says its own") << noId << "Scale" << ""
                                               << "This container has no equipment id to scale against";
}

void TestYardActions::eachActionOpensItsDialog()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, label);
    QFETCH(QString, dialog);
    QFETCH(QString, told);
    // Replaces the answer from init(): every lookup, Bayside's tracks included, now gives an empty
    // list, as these rows only care about which dialog appears.
    backend().on("GET", kActionsLookupPath, CannedReply::json(200, "[]"));
    SnackbarLog snackbars;
    // Selected before the details are built, so that the button looked up below belongs to this
    // record.
    YardController::to().selectedYardEq = actionsDatum(record);
    YardDetails details;
    details.resize(1100, 700);
    details.show();
    QWidget *button = actionsButton(details, label);
    QVERIFY2(button, qPrintable(label));
    tap(button);
    showToldNotices();
    if (dialog.isEmpty()) {
        // A refusal may itself be shown as an overlay, so only names containing "Dialog" are
        // counted. The error popup is allowed, an action's card is not.
        QCOMPARE(openDialogNames().filter(QStringLiteral("Dialog")), QStringList());
        // A refusal may come as an error popup with exactly this text or as a snackbar with
        // something in front of it, hence contains() for the one and endsWith() for the other.
        QTRY_VERIFY(errorPopupMessages().contains(told)
                    || std::any_of(snackbars.shown.begin(), snackbars.shown.end(),
                                   [&told](const QString &s) { return s.endsWith(told); }));
        QCOMPARE(backend().count(kActionsDatesPath), 0);
        return;
    }
    QVERIFY2(openDialogNames().contains(dialog), qPrintable(openDialogNames().join(QLatin1Char(','))));
    QCOMPARE(errorPopupMessages(), QStringList());
}

// The direction decides how many picture types the pushed screen lists: 5 for an inbound unit and
// 11 for an outbound one.
void TestYardActions::uploadsPushTheirDirectionsScreen_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("types");
    QTest::addRow("inbound") << QByteArray(R"({"id":"a","equipmentNumber":"MSCU1","currentAssignmentType":"INBOUND","equipmentStatus":"EMPTY"})")
                             << "Upload Photos" << 5;
    QTest::addRow("outbound") << QByteArray(R"({"id":"a","equipmentNumber":"MSCU1","currentAssignmentType":"OUTBOUND","equipmentStatus":"LOADED"})")
                              << "Upload photos" << 11;
}

void TestYardActions::uploadsPushTheirDirectionsScreen()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, label);
    QFETCH(int, types);
    SidebarController &sidebar = SidebarController::to();
    // Empties the stack first, so that the size of 1 below can only come from this tap.
    sidebar.resetStack();
    YardController::to().selectedYardEq = actionsDatum(record);
    YardDetails details;
    details.show();
    tap(actionsButton(details, label));
    QCOMPARE(int(sidebar.screenStack.size()), 1);
    // The stack holds functions that build a screen, not the screens themselves. Calling the last
    // one with no parent makes a screen that the test owns, and the unique_ptr frees it.
    std::unique_ptr<QWidget> screen(sidebar.screenStack.last()(nullptr));
    auto *upload = qobject_cast<UploadMultiplePictures *>(screen.get());
    QVERIFY(upload);
    QCOMPARE(int(upload->findChildren<PictureTypeCard *>().size()), types);
    // Takes the pushed screen off again, since the sidebar controller is shared with the tests
    // that follow.
    sidebar.resetStack();
}

void TestYardActions::aSampleOpensThePictureOfItsType()
{
    openSampleChooser(QStringLiteral("a"), QStringLiteral("MSCU1"));
    QWidget *chooser = openCard(QStringLiteral("sampleChooserDialog"));
    QVERIFY(chooser);
    QStringList rows;
    QWidget *retained = nullptr;
    for (QWidget *row : chooser->findChildren<QWidget *>(QStringLiteral("sampleTypeRow"))) {
        rows << row->accessibleName();
        if (row->accessibleName() == QLatin1String("RETAINED SAMPLE"))
            retained = row;
    }
    // Checks the rows against the list the application itself uses, in the same order, so a type
    // left out or drawn twice fails here.
    QCOMPARE(rows, yardSampleTypes());
    // Choosing a type swaps one dialog for another: the chooser goes, the single photo dialog
    // comes, and the type is carried over into its title.
    tap(retained);
    QTRY_VERIFY(!openDialogNames().contains(QStringLiteral("sampleChooserDialog")));
    QVERIFY(openDialogNames().contains(QStringLiteral("singlePhotoDialog")));
    QCOMPARE(topDialogText(QStringLiteral("checkDialogTitle")), QStringLiteral("Upload photo - RETAINED SAMPLE"));
}

void TestYardActions::resinSkipOnlyCloses()
{
    YardController::to().selectedYardEq = actionsDatum(R"({"id":"a","equipmentNumber":"MSCU1",
        "currentAssignmentType":"INBOUND","equipmentStatus":"LOADED","cargo":[{"commodityType":"resin"}]})");
    YardDetails details;
    details.show();
    // Remembered before the tap, so that the check below is about what the inspection adds and
    // does not depend on the stack being empty.
    const int stack = int(SidebarController::to().screenStack.size());
    tap(actionsButton(details, QStringLiteral("Loaded Inspection")));
    QWidget *card = openCard(QStringLiteral("resinInspectionDialog"));
    QVERIFY(card);
    // Cleared once the card is open, so that requests made by opening it do not count against the
    // skip.
    backend().clearRequests();
    QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("skipButton")), Qt::LeftButton);
    QTRY_VERIFY(!openCard(QStringLiteral("resinInspectionDialog")));
    // No job opens from a yard record, and nothing is recorded.
    QCOMPARE(int(SidebarController::to().screenStack.size()), stack);
    // Lets anything the skip may have started settle before the requests are counted.
    QTRY_COMPARE(backend().pendingCount(), 0);
    QCOMPARE(backend().requests().size(), 0);
}

// Opens the scale picker and closes it without a reading. Nothing about the unit has changed, so
// the inventory must not be fetched again.
void TestYardActions::closingTheScaleReaderReadsNothingAgain()
{
    const QString inventory = QString::fromLatin1(YardService::kInventoryPath);
    YardController::to().selectedYardEq = actionsDatum(R"({"id":"a","equipmentNumber":"MSCU1234567",
        "currentAssignmentType":"OUTBOUND","equipmentStatus":"EMPTY","tare":3800,"scaledTare":0})");
    YardDetails details;
    details.show();
    tap(actionsButton(details, QStringLiteral("Scale")));
    QTRY_VERIFY(openCard(QStringLiteral("scalePickerDialog")));
    auto *close = openCard(QStringLiteral("scalePickerDialog"))->findChild<QWidget *>(QStringLiteral("scaleCloseButton"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!openCard(QStringLiteral("scalePickerDialog")));
    QTRY_COMPARE(backend().pendingCount(), 0);
    // The request log was not cleared on the way, so the zero also covers opening the details and
    // the picker.
    QCOMPARE(backend().count(inventory), 0);
}

// A typed picture and an inspection are different dialogs, but both hold a PictureBox, so the same
// steps run on each.
void TestYardActions::aCancelledPickKeepsThePicture_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("dialog");
    QTest::addRow("a typed picture") << QByteArray(R"({"id":"a","equipmentNumber":"MSCU1","currentAssignmentType":"INBOUND"})")
                                     << "Empty Picture" << "singlePhotoDialog";
    QTest::addRow("an inspection") << QByteArray(R"({"id":"a","equipmentNumber":"MSCU1","currentAssignmentType":"OUTBOUND"})")
                                   << "Scale Ticket" << "singleInspectionDialog";
}

void TestYardActions::aCancelledPickKeepsThePicture()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, label);
    QFETCH(QString, dialog);
    QTemporaryDir dir;
    // Stands in for the system's file picker: it hands out the queued answers and records each
    // time it was asked.
    FakePicturePicker picker;
    picker.install();
    YardController::to().selectedYardEq = actionsDatum(record);
    YardDetails details;
    details.show();
    tap(actionsButton(details, label));
    QWidget *card = openCard(dialog);
    QVERIFY(card);
    auto *box = card->findChild<PictureBox *>();
    QVERIFY(box);
    const QString first = writePicture(dir, QStringLiteral("first.jpg"));
    int picks = 0;
    // Two rounds through the same box: the first picks first.jpg, the second gives no path, which
    // is a cancel. After both, the controller's list and the box must show first.jpg, so a cancel
    // neither clears the picture nor adds a second one.
    for (const std::optional<QString> &answer : {std::optional<QString>(first), std::optional<QString>()}) {
        // Queued before the taps, because the picker is asked as soon as the gallery button is
        // pressed.
        picker.queueAnswer(answer);
        ++picks;
        tap(box);
        QWidget *chooser = openCard(QStringLiteral("photoSourceDialog"));
        QVERIFY(chooser);
        tap(chooser->findChild<QWidget *>(QStringLiteral("gallerySourceButton")));
        if (answer) {
            QTRY_VERIFY(!openCard(QStringLiteral("photoSourceDialog")));
        } else {
            // The cancel leaves the chooser open and the picture where it was.
            QTRY_COMPARE(int(picker.asked().size()), picks);
            QVERIFY(openCard(QStringLiteral("photoSourceDialog")));
        }
        QTRY_COMPARE(InspectionController::to().pictureFiles.value(), QStringList{first});
        QTRY_COMPARE(box->shownPath(), first);
    }
    // Waits until no crew fetch is running, so that none started by these dialogs goes on after
    // the test has ended.
    QTRY_COMPARE(InspectionController::to().runningCrewFetches(), 0);
}

// The yard name picks the lookup type, and "quav" shows that its case does not matter. "Away" and
// an empty yard have no tracks, so no lookup may be sent for them.
void TestYardActions::theTracksOfTheCurrentYard_data()
{
    QTest::addColumn<QString>("yard");
    QTest::addColumn<QString>("type"); // the lookup asked for, or "" for none
    QTest::addRow("bayside") << "BAYSIDE" << "BaysideYardTrack";
    QTest::addRow("eastpier") << "EASTPIER" << "EastpierYardTrack";
    QTest::addRow("quav in small letters") << "quav" << "QuavYardTrack";
    QTest::addRow("away") << "Away" << "";
    QTest::addRow("none") << "" << "";
}

void TestYardActions::theTracksOfTheCurrentYard()
{
    QFETCH(QString, yard);
    QFETCH(QString, type);
    // A container's arrival asks for no track, yet the tracks load.
    UpdateDatesDialog *dialog = openDates(yard, QStringLiteral("ARRIVE"), QStringLiteral("CONTAINER"));
    QVERIFY(dialog);
    QVERIFY(!dialog->railcarArrival());
    QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("updateDatesSequence")));
    const auto asked = backend().requestsTo(kActionsLookupPath);
    if (type.isEmpty()) {
        QCOMPARE(asked.size(), 0);
        return;
    }
    // Exactly one lookup: opening the dialog must not ask for the same tracks twice.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.front().query.queryItemValue(QStringLiteral("type")), type);
}

void TestYardActions::aFailedTrackLookupOffersARetry()
{
    // The queued 404 is used up by the first lookup. The retry then gets the standing answer from
    // init() with its two tracks.
    backend().queue("GET", kActionsLookupPath, CannedReply::json(404, "{}"));
    UpdateDatesDialog *dialog = openDates(QStringLiteral("BAYSIDE"), QStringLiteral("ARRIVE"), QStringLiteral("RAILCAR"));
    QVERIFY(dialog);
    // Which list failed is said, once, and no chip stands for a track.
    QTRY_COMPARE(actionsShown(dialog, QStringLiteral("updateDatesTracksFailed")).size(), 1);
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to load the yard tracks")});
    QCOMPARE(actionsShown(dialog, QStringLiteral("updateDatesTrack")).size(), 0);
    const QList<QWidget *> retry = actionsShown(dialog, QStringLiteral("updateDatesTracksRetry"));
    QCOMPARE(retry.size(), 1);
    tap(retry.front());
    QTRY_COMPARE(actionsShown(dialog, QStringLiteral("updateDatesTrack")).size(), 2);
    // One failed lookup and one from the tap on Retry. A dialog that also repeated the lookup by
    // itself would make more.
    QCOMPARE(backend().count(kActionsLookupPath), 2);
}

// `trackCalls` is the number of track requests expected, and `face` is how Save must end. Three
// kinds of outcome are covered: input refused before anything is sent, a refusal by the server,
// and success.
void TestYardActions::railcarArrival_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<CannedReply>("datesReply");
    QTest::addColumn<int>("trackCalls");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<AnimatedButton::State>("face");

    const CannedReply taken = CannedReply::json(200, R"({"success":true,"messages":["TTGX880121 arrived"]})");
    QTest::addRow("no track") << "" << "3" << taken << 0
                              << QStringList{"Please select yard track and enter sequence"} << false
                              << AnimatedButton::State::Error;
    QTest::addRow("a sequence of blanks") << "T2" << "   " << taken << 0
                                          << QStringList{"Please select yard track and enter sequence"} << false
                                          << AnimatedButton::State::Error;
    // Only plain digits from 1 up are accepted. "+4" and "1e2" are here because common number
    // parsers would take them, and "12 3" because blanks are dropped only at the ends: the next
    // row passes " 7 " and sends "7".
    for (const char *sequence : {"0", "-3", "3.5", "7a", "+4", "1e2", "12 3"})
        QTest::addRow("sequence %s: not a whole number from 1", sequence)
            << "T2" << sequence << taken << 0 << QStringList{QString::fromLatin1(YardController::kSequenceText)}
            << false << AnimatedButton::State::Error;
    QTest::addRow("both: two calls") << "T2" << " 7 " << taken << 1 << QStringList{} << true
                                     << AnimatedButton::State::Success;
    // A refusal inside an HTTP 200 does not hold back the track, which is sent once all the same.
    // The dialog stays open with Error, and several errors are shown as one bracketed list.
    QTest::addRow("dates refused: the track still goes")
        << "T2" << "7" << CannedReply::json(200, R"({"success":false,"errors":["Date too early","Closed"]})") << 1
        << QStringList{"[Date too early, Closed]"} << false << AnimatedButton::State::Error;
    // Here the request itself failed, so the run stops before the track sequence, unlike the
    // refusal in the row above.
    QTest::addRow("HTTP 400: nothing more") << "T2" << "7" << CannedReply::json(400, R"({"title":"Bad"})") << 0
                                            << QStringList{"Failed to modify container data"} << false
                                            << AnimatedButton::State::Error;
}

void TestYardActions::railcarArrival()
{
    QFETCH(QString, track);
    QFETCH(QString, sequence);
    QFETCH(CannedReply, datesReply);
    QFETCH(int, trackCalls);
    QFETCH(QStringList, popups);
    QFETCH(bool, closes);
    QFETCH(AnimatedButton::State, face);
    backend().on("POST", kActionsDatesPath, datesReply);
    backend().on("POST", kActionsTrackPath, CannedReply::json(200, R"({"success":true,"messages":[]})"));
    // "RailCar" in mixed case must still count as a railcar, which railcarArrival() confirms
    // below.
    UpdateDatesDialog *dialog = openDates(QStringLiteral("BAYSIDE"), QStringLiteral("ARRIVE"), QStringLiteral("RailCar"));
    QVERIFY(dialog);
    QPointer<OverlayDialog> handle = dialog->handle();
    QVERIFY(dialog->railcarArrival());
    // The chips have to be there before a track is chosen. Two are expected, T1 and T2.
    QTRY_COMPARE(actionsShown(dialog, QStringLiteral("updateDatesTrack")).size(), 2);
    if (!track.isEmpty())
        dialog->chooseTrack(track);
    dialog->sequenceField()->setText(sequence);
    SnackbarLog snackbars;

    QCOMPARE(actionsSave(dialog), face);
    QCOMPARE(errorPopupMessages(), popups);
    // Input refused by the dialog never reaches the server, so those two texts mean 0 dates
    // requests. Every other row means 1: "Failed to modify container data", for example, is the
    // answer to a request that was sent.
    const int datesCalls = popups.contains(QStringLiteral("Please select yard track and enter sequence"))
                                   || popups.contains(QString::fromLatin1(YardController::kSequenceText))
                               ? 0
                               : 1;
    QCOMPARE(backend().count(kActionsDatesPath), datesCalls);
    // Waited for, because the track request follows the dates and may come after Save has settled.
    QTRY_COMPARE(backend().count(kActionsTrackPath), trackCalls);
    if (datesCalls) {
        const boost::json::object dates = actionsBody(backend().lastRequestTo(kActionsDatesPath));
        QCOMPARE(actionsText(dates, "action"), QStringLiteral("ARRIVE"));
        QCOMPARE(actionsText(dates, "yardLocation"), QStringLiteral("BAYSIDE"));
        // The ids go as a list even though the dialog is about a single unit.
        QCOMPARE(json::serialize(dates.at("equipmentIds")), QByteArray(R"(["eq-1"])"));
        QVERIFY(!dates.contains("ConfirmReleaseEmpty"));
    }
    if (trackCalls) {
        const QByteArray sent = backend().lastRequestTo(kActionsTrackPath).body;
        // The whole body is compared as bytes, so the order of the keys counts too. The sequence
        // is sent as text and without its outer blanks: " 7 " goes as "7".
        QCOMPARE(sent, QByteArray(R"({"trackSequenceList":[{"equipmentId":"eq-1","equipmentNumber":"TTGX880121",)"
                                  R"("servingType":"KVL Yard","track":"T2","sequence":")")
                           + sequence.trimmed().toUtf8() + "\"}]}");
        QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: Track sequence updated")));
    }
    // A dialog that closes may already be destroyed, so a null handle passes as well. One that
    // stays must still have a handle and must not be on its way out.
    if (closes)
        QTRY_VERIFY(!handle || handle->isClosing());
    else
        QVERIFY(handle && !handle->isClosing());
}

// The text is put together from both replies. The messages of the dates stand in brackets and
// disappear, brackets included, when there are none. The reason is taken from the errors, then
// from the messages, and with neither the sentence ends at "refused" without a colon.
void TestYardActions::aRefusedSequenceIsToldWithTheSavedDates_data()
{
    QTest::addColumn<QByteArray>("datesReply");
    QTest::addColumn<QByteArray>("trackReply");
    QTest::addColumn<QString>("told");
    const QByteArray taken = R"({"success":true,"messages":["TTGX880121 arrived"]})";
    QTest::addRow("the server's errors") << taken << QByteArray(R"({"success":false,"errors":["Track T2 is full"],"messages":[]})")
                                         << "The dates were saved (TTGX880121 arrived), but the track sequence was "
                                            "refused: Track T2 is full";
    QTest::addRow("no errors: the messages") << taken
                                             << QByteArray(R"({"success":false,"errors":[],"messages":["Closed"]})")
                                             << "The dates were saved (TTGX880121 arrived), but the track sequence "
                                                "was refused: Closed";
    QTest::addRow("empty lists: never []") << taken << QByteArray(R"({"success":false,"errors":[],"messages":[]})")
                                           << "The dates were saved (TTGX880121 arrived), but the track sequence "
                                              "was refused";
    QTest::addRow("dates without messages") << QByteArray(R"({"success":true,"messages":[]})")
                                            << QByteArray(R"({"success":false,"errors":["Full"]})")
                                            << "The dates were saved, but the track sequence was refused: Full";
}

// Dates taken and the sequence refused: one popup tells both, and no
// success of the dates shows apart from it.
void TestYardActions::aRefusedSequenceIsToldWithTheSavedDates()
{
    QFETCH(QByteArray, datesReply);
    QFETCH(QByteArray, trackReply);
    QFETCH(QString, told);
    backend().on("POST", kActionsDatesPath, CannedReply::json(200, datesReply));
    backend().on("POST", kActionsTrackPath, CannedReply::json(200, trackReply));
    UpdateDatesDialog *dialog = openDates(QStringLiteral("BAYSIDE"), QStringLiteral("ARRIVE"), QStringLiteral("RAILCAR"));
    QVERIFY(dialog);
    QTRY_COMPARE(actionsShown(dialog, QStringLiteral("updateDatesTrack")).size(), 2);
    dialog->chooseTrack(QStringLiteral("T2"));
    dialog->sequenceField()->setText(QStringLiteral("4"));
    SnackbarLog snackbars;
    QPointer<AnimatedButton> save = dialog->saveButton();
    QSignalSpy faces(save, &AnimatedButton::stateChanged);
    // actionsSave() answers Success as soon as the dialog closes, which would say nothing about
    // the refused sequence. The click is made directly and the faces are read further down.
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(backend().count(kActionsTrackPath), 1);
    // Compared as a whole list, so a second popup for either half of the save would fail the test.
    QTRY_COMPARE(errorPopupMessages(), QStringList{told});
    // The dates closed the dialog; had it stayed, its Save would show the failure.
    QTRY_VERIFY(!save || (faces.size() >= 2 && faces.at(1).first().value<AnimatedButton::State>() == AnimatedButton::State::Error));
    showToldNotices();
    QCOMPARE(snackbars.shown, QStringList());
}

// The server's messages are joined with commas. When it sends none, the text falls back to
// "Outgated".
void TestYardActions::anOutgateIsToldAndRereads_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("told");
    QTest::addRow("the server's messages") << QByteArray(R"({"success":true,"messages":["Out","Gone"]})")
                                           << "Success: Out, Gone";
    QTest::addRow("no messages") << QByteArray(R"({"success":true,"messages":[]})") << "Success: Outgated";
}

void TestYardActions::anOutgateIsToldAndRereads()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, told);
    const QString inventory = QString::fromLatin1(YardService::kInventoryPath);
    // The inventory needs an answer of its own, because a successful outgate reads the list again.
    backend().on("POST", inventory, CannedReply::json(200, R"({"success":true,"totalCount":1,"data":[
        {"id":"eq-1","equipmentNumber":"TTGX880121","equipmentType":"RAILCAR"}]})"));
    backend().on("POST", kActionsDatesPath, CannedReply::json(200, reply));
    YardController::to().selectedYardEq = actionsDatum(R"({"id":"eq-1","equipmentNumber":"TTGX880121"})");
    UpdateDatesDialog *dialog = openDates(QStringLiteral("EASTPIER"), QStringLiteral("OUTGATE"), QStringLiteral("RAILCAR"));
    QVERIFY(dialog);
    // Drops the requests made while opening, so the one inventory request counted at the end is
    // the reread caused by the save.
    backend().clearRequests();
    SnackbarLog snackbars;
    QCOMPARE(actionsSave(dialog), AnimatedButton::State::Success);
    QTRY_COMPARE(snackbars.shown, QStringList{told});
    QTRY_COMPARE(backend().count(inventory), 1);
}

void TestYardActions::theDatesDialogFollowsTheCurrentYard()
{
    UpdateDatesDialog *dialog = openDates(QStringLiteral("BAYSIDE"), QStringLiteral("OUTGATE"), QStringLiteral("CONTAINER"));
    QVERIFY(dialog);
    // Looks the labels up anew on each call, because a redraw may replace them and pointers kept
    // from before the change would then be stale.
    auto shown = [dialog] {
        QStringList values;
        for (const QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("infoCardValue")))
            values << label->text();
        return values;
    };
    QCOMPARE(shown(), (QStringList{"TTGX880121", "BAYSIDE"}));
    // Changes the yard while the dialog is open. The card must follow without being reopened, and
    // the unit number beside it must stay as it was.
    LocationController::to().currentLocation = QStringLiteral("QUAV");
    QTRY_COMPARE(shown(), (QStringList{"TTGX880121", "QUAV"}));
}

// The track and the sequence belong to a railcar's arrival, but not at Quav. The dialog then has
// no track part, and the save makes one dates request and no track request.
void TestYardActions::aRailcarArrivingAtQuavTakesNoTrack()
{
    backend().on("POST", kActionsDatesPath, CannedReply::json(200, R"({"success":true,"messages":[]})"));
    // "Quav" and "arrive" are written in unusual case on purpose: the yard has to be recognised
    // all the same, and the spelling of the action is checked in the request below.
    UpdateDatesDialog *dialog = openDates(QStringLiteral("Quav"), QStringLiteral("arrive"), QStringLiteral("RAILCAR"));
    QVERIFY(dialog);
    QVERIFY(!dialog->railcarArrival());
    QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("updateDatesTracks")));
    QCOMPARE(actionsSave(dialog), AnimatedButton::State::Success);
    QCOMPARE(backend().count(kActionsDatesPath), 1);
    QCOMPARE(backend().count(kActionsTrackPath), 0);
    // The action goes as it was opened.
    QCOMPARE(actionsText(actionsBody(backend().lastRequestTo(kActionsDatesPath)), "action"), QStringLiteral("arrive"));
}

void TestYardActions::awaySendsNothing()
{
    // The dialog opens even without a real yard. It is Save that refuses, before any request is
    // made, and the dialog stays open with the error.
    UpdateDatesDialog *dialog = openDates(QStringLiteral("Away"), QStringLiteral("OUTGATE"), QStringLiteral("CONTAINER"));
    QVERIFY(dialog);
    QCOMPARE(backend().count(kActionsLookupPath), 0);
    QCOMPARE(actionsSave(dialog), AnimatedButton::State::Error);
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("No yard location selected")});
    QCOMPARE(backend().count(kActionsDatesPath), 0);
    QVERIFY(dialog->handle());
}

void TestYardActions::theChosenDateGoesInUtc()
{
    backend().on("POST", kActionsDatesPath, CannedReply::json(200, R"({"success":true,"messages":["A","B"]})"));
    UpdateDatesDialog *dialog = openDates(QStringLiteral("EASTPIER"), QStringLiteral("OUTGATE"), QStringLiteral("CONTAINER"));
    QVERIFY(dialog);
    // Given in local time, as an operator would pick it. In a zone two hours ahead of UTC, 14:05
    // has to be sent as 12:05:00.000Z.
    const QDateTime chosen(QDate(2026, 3, 5), QTime(14, 5), Qt::LocalTime);
    dialog->setChosenDate(chosen);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("updateDatesDate"))->text(), dateFormatAMPM().format(chosen));
    SnackbarLog snackbars;
    QCOMPARE(actionsSave(dialog), AnimatedButton::State::Success);
    const QString sent = actionsText(actionsBody(backend().lastRequestTo(kActionsDatesPath)), "newDate");
    // Seconds and milliseconds are sent as zeros, and the Z marks the time as UTC.
    QVERIFY2(sent.endsWith(QLatin1String(":00.000Z")), qPrintable(sent));
    // Compares points in time and not their spelling, so the check holds in whatever time zone the
    // tests run.
    QCOMPARE(QDateTime::fromString(sent, Qt::ISODateWithMs), chosen.toUTC());
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: A, B")));
}

// The dialog closes only on acceptance. An HTTP failure names the unit, a refusal shows the
// server's errors joined with commas, and a refusal without errors falls back to a general text.
void TestYardActions::releaseOutcomes_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("told"); // the snackbar, or the error popup when the dialog stays
    QTest::addRow("accepted without messages") << CannedReply::json(200, R"({"success":true})") << true
                                               << "Success: Released";
    QTest::addRow("accepted with messages") << CannedReply::json(200, R"({"success":true,"messages":["Out","Gone"]})")
                                            << true << "Success: Out, Gone";
    QTest::addRow("HTTP 404") << CannedReply::json(404, R"({"success":false})") << false << "Failed to release TTGX880121";
    QTest::addRow("refused") << CannedReply::json(200, R"({"success":false,"errors":["On hold","Unpaid"]})") << false
                             << "On hold, Unpaid";
    QTest::addRow("refused naming nothing") << CannedReply::json(200, R"({"success":false,"errors":[]})") << false
                                            << "Failed to release equipment";
}

void TestYardActions::releaseOutcomes()
{
    QFETCH(CannedReply, reply);
    QFETCH(bool, closes);
    QFETCH(QString, told);
    backend().on("POST", kActionsDatesPath, reply);
    // The unit is EMPTY, so the release goes straight to the outcome under test. A server that
    // wants a confirmation is covered by aReleaseToConfirmResendsTheChoice().
    UpdateDatesDialog *dialog =
        openDates(QStringLiteral("EASTPIER"), QStringLiteral("RELEASE"), QStringLiteral("RAILCAR"), QStringLiteral("EMPTY"));
    QVERIFY(dialog);
    QPointer<OverlayDialog> handle = dialog->handle();
    SnackbarLog snackbars;
    QCOMPARE(actionsSave(dialog), closes ? AnimatedButton::State::Success : AnimatedButton::State::Error);
    const boost::json::object body = actionsBody(backend().lastRequestTo(kActionsDatesPath));
    QCOMPARE(actionsText(body, "action"), QStringLiteral("RELEASE"));
    // The first request must not carry this key. It is added only once the operator has chosen in
    // the confirmation.
    QVERIFY(!body.contains("ConfirmReleaseEmpty"));
    if (closes) {
        QTRY_VERIFY(!handle || handle->isClosing());
        QTRY_VERIFY(snackbars.shown.contains(told));
        QCOMPARE(errorPopupMessages(), QStringList());
    } else {
        QVERIFY(handle);
        QCOMPARE(errorPopupMessages(), QStringList{told});
    }
}

// `asEmpty` is the choice made in the confirmation and `released` says whether the second request
// succeeds. Both choices are tried with a success and with a failure.
void TestYardActions::aReleaseToConfirmResendsTheChoice_data()
{
    QTest::addColumn<bool>("asEmpty");
    QTest::addColumn<CannedReply>("resendReply");
    QTest::addColumn<bool>("released");
    QTest::addRow("partial, taken") << false << CannedReply::json(200, R"({"success":true,"messages":["Released as loaded"]})")
                                    << true;
    QTest::addRow("empty, taken without messages") << true << CannedReply::json(200, R"({"success":true})") << true;
    QTest::addRow("partial, refused") << false << CannedReply::json(200, R"({"success":false,"errors":["Still on hold"]})")
                                      << false;
    // A 500 leaves the outcome unknown, so it is told differently from a refusal, where the server
    // has clearly said no.
    QTest::addRow("empty, no reply") << true << CannedReply::json(500, R"({})") << false;
}

void TestYardActions::aReleaseToConfirmResendsTheChoice()
{
    QFETCH(bool, asEmpty);
    QFETCH(CannedReply, resendReply);
    QFETCH(bool, released);
    // The two queued replies are used in order: this one for the first release, `resendReply` for
    // the request after the choice. The odd capitals show that "confirm" in an error is found
    // whatever its case.
    backend().queue("POST", kActionsDatesPath,
                    CannedReply::json(200, R"({"success":false,"errors":["Not empty: please CoNfIrM the release"]})"));
    backend().queue("POST", kActionsDatesPath, resendReply);
    // Action and status are given in other than capitals. The confirmation has to show LOADED, and
    // the second request has to carry RELEASE.
    UpdateDatesDialog *dialog =
        openDates(QStringLiteral("EASTPIER"), QStringLiteral("Release"), QStringLiteral("RAILCAR"), QStringLiteral("loaded"));
    QVERIFY(dialog);
    QPointer<OverlayDialog> handle = dialog->handle();
    const QDateTime chosen(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime);
    dialog->setChosenDate(chosen);
    SnackbarLog snackbars;
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);

    // The dates dialog gives way to the confirmation of the one unit.
    QTRY_VERIFY(!handle || handle->isClosing());
    QTRY_VERIFY(openCard(QStringLiteral("releaseEmptyConfirmDialog")));
    QWidget *confirm = openCard(QStringLiteral("releaseEmptyConfirmDialog"));
    QCOMPARE(confirm->findChildren<QWidget *>(QStringLiteral("releaseConfirmItem")).size(), 1);
    QCOMPARE(topDialogText(QStringLiteral("releaseConfirmStatus")), QStringLiteral("LOADED"));
    QCOMPARE(errorPopupMessages(), QStringList());
    // Copied now, because after the choice the last request to this path is the second one.
    const QByteArray first = backend().lastRequestTo(kActionsDatesPath).body;

    tap(confirm->findChild<QWidget *>(asEmpty ? QStringLiteral("releaseAsEmpty") : QStringLiteral("releaseAsPartial")));
    QTRY_COMPARE(backend().count(kActionsDatesPath), 2);
    const boost::json::object resent = actionsBody(backend().lastRequestTo(kActionsDatesPath));
    // Has to be a JSON true or false and not a text, and false has to be sent as well: leaving the
    // key out would look like the first request again.
    const boost::json::value &choice = resent.at("ConfirmReleaseEmpty");
    QVERIFY(choice.is_bool() && choice.get_bool() == asEmpty);
    // The same date as the first request.
    QCOMPARE(actionsText(resent, "newDate"), actionsText(json::parse(first).as_object(), "newDate"));
    QCOMPARE(actionsText(resent, "action"), QStringLiteral("RELEASE"));
    if (released) {
        QTRY_VERIFY(!openCard(QStringLiteral("releaseEmptyConfirmDialog")));
        // Exactly one success, so neither the closed dates dialog nor the first request may have
        // told one of its own.
        QTRY_COMPARE(snackbars.shown.size(), 1);
        QCOMPARE(snackbars.shown.front(),
                 asEmpty ? QStringLiteral("Success: Released") : QStringLiteral("Success: Released as loaded"));
        return;
    }
    // Refused: told why, and the confirmation stays to choose again.
    QTRY_VERIFY(!errorPopupMessages().isEmpty());
    if (!asEmpty) {
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Still on hold")});
    } else {
        // No answer: the release may have gone through, and the operator
        // hears so rather than that it failed.
        QTRY_VERIFY(!errorPopupMessages().filter(QStringLiteral("The server did not answer: the release may have been saved")).isEmpty());
        QVERIFY(!errorPopupMessages().contains(QStringLiteral("Failed to release equipment")));
    }
    QVERIFY(openCard(QStringLiteral("releaseEmptyConfirmDialog")));
    // The buttons must come back to life after the failed run, otherwise the open confirmation
    // could not be used to choose again.
    QTRY_VERIFY(confirm->findChild<QWidget *>(QStringLiteral("releaseAsEmpty"))->isEnabled());
    QVERIFY(snackbars.shown.isEmpty());
}

// Supplies main() and runs the slots. The class with Q_OBJECT is declared in a source file and not
// in a header, so the generated moc file has to be included after it.
QTEST_MAIN(TestYardActions)
#include "tst_yard_actions.moc"
