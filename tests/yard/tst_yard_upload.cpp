// The multi-picture upload of one yard unit against the fake back end: the
// picture types of each direction, the slots and what a pick or its cancel
// does to them, the checks before an upload, and an upload's progress, its
// end and what it leaves behind.

#include "app_fixture.h"
#include "camera_support.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "controller/yard/yard_picture_upload.h"
#include "services/yard/yard_service.h"
#include "utils/json.h"
#include "utils/timings.h"
#include "view/yard/upload_multiple_pictures.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/yard/picture_type_card.h"
#include "widgets/yard/yard_upload_progress_dialog.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Written out here, so a changed path in the service makes the request counts below fail. The
// inventory path comes from the service's own constant and follows such a change.
const QString kUploadInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kUploadInventoryPath = QString::fromLatin1(YardService::kInventoryPath);

// One reading of the upload's progress. Equality and the toString() below let QCOMPARE compare
// whole lists of steps and print the first pair that differs.
struct UploadStep
{
    QString type;
    int number = 0;
    friend bool operator==(const UploadStep &, const UploadStep &) = default;
};

char *toString(const UploadStep &step)
{
    return QTest::toString(QStringLiteral("%1 #%2").arg(step.type).arg(step.number));
}

// Answers the n-th picture with a refusal when refused[n] is set.
FakeBackend::ReplyFunction uploadAnswers(QList<bool> refused)
{
    // The count is held by a shared pointer because the lambda's call is const and the function
    // may be copied: all copies go on counting together. With {false, true, false} the second
    // request gets index 1 and is answered "Picture 2 refused". Requests past the end of the list
    // are accepted, so an empty list accepts everything.
    auto next = std::make_shared<int>(0);
    return [refused, next](const RecordedRequest &) {
        const int index = (*next)++;
        if (index < refused.size() && refused.at(index))
            return refusedReply(QStringLiteral("Picture %1 refused").arg(index + 1));
        return savedReply();
    };
}

} // namespace

// Every test runs in a fresh app, directory and picker made by init(). A test opens the screen
// with openScreen(), fills slots through the user's own path with pickInto(), and then reads the
// widgets, the screen's work() and the requests the back end recorded.
class TestYardUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theTypesOfEachDirection_data();
    void theTypesOfEachDirection();
    void slotsAreAddedAndRemoved();
    void aCancelledPickKeepsThePicture();
    void saveChecksTheCrewFirst_data();
    void saveChecksTheCrewFirst();
    void anUploadShowsItsProgressAndKeepsWhatFailed_data();
    void anUploadShowsItsProgressAndKeepsWhatFailed();
    void aSecondSaveSendsNoPictureAgain();
    void aFileThatIsNoPictureIsRefused();
    void aUnitWithoutNumberNamesPicturesByType();
    void closeTakesTheSnackbarAndTheDialog();
    void opening_data();
    void opening();

private:
    FakeBackend &backend() { return m_app->backend(); }
    // The returned pointer is borrowed: m_screen owns the screen, and a second call destroys the
    // one before.
    UploadMultiplePictures *openScreen(bool isInbound, const QString &number = QStringLiteral("MSCU7"));
    // Picks `file` (or cancels, with none) from the gallery into a slot.
    void pickInto(int type, int slot, const std::optional<QString> &file);
    // The returned path is what the picker hands out. The ending of `name` matters, since the
    // uploaded picture's name takes it over.
    QString picture(const QString &name) { return writePicture(*m_dir, name, {64, 48}); }

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePicturePicker> m_picker;
    std::unique_ptr<UploadMultiplePictures> m_screen;
};

void TestYardUpload::initTestCase()
{
    // Set once for the whole run, since init() does not touch them. The tests wait for the button
    // to return to Idle, and a short hold keeps those waits short.
    Timings::forTests().buttonResultHoldMs = 20;
    Timings::forTests().buttonFaceChangeMs = 0;
}

void TestYardUpload::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    m_dir = std::make_unique<QTemporaryDir>();
    m_picker = std::make_unique<FakePicturePicker>();
    m_picker->install();
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    YardController &yard = YardController::to();
    yard.selectedYardLocation = QStringLiteral("EASTPIER");
    YardEqDatum unit;
    // The same id stands in the selected unit, in the inventory reply below and in openScreen(),
    // so the screen, the selection and the refresh after an upload all speak of one unit.
    unit.id = QStringLiteral("u-7");
    unit.equipmentNumber = QStringLiteral("MSCU7");
    yard.selectedYardEq = unit;
    backend().on("POST", kUploadInventoryPath,
                 CannedReply::json(200, R"({"success":true,"totalCount":1,"data":[{"id":"u-7","equipmentNumber":"MSCU7"}]})"));
    // By default every picture is taken. A test that needs refusals sets its own answer for this
    // path before it clicks Save.
    backend().on("POST", kUploadInspectionPath, savedReply());
}

void TestYardUpload::cleanup()
{
    // Requests still under way are let finish first, so that no reply arrives for a screen or an
    // app that is already gone.
    QTRY_COMPARE(backend().pendingCount(), 0);
    AppFixture::closeOverlays();
    m_screen.reset();
    // Tests that choose a crew do not clear it again. Left in place, it could reach the next test,
    // and the prompt for a missing crew or the refusal to save without one would then not appear.
    InspectionController::to().selectedEmployees = QStringList();
    m_picker.reset();
    m_app.reset();
    // The directory goes last because the screen's slots hold paths to files inside it.
    m_dir.reset();
}

UploadMultiplePictures *TestYardUpload::openScreen(bool isInbound, const QString &number)
{
    m_screen = std::make_unique<UploadMultiplePictures>(isInbound, QStringLiteral("u-7"), number);
    m_screen->resize(1024, 700);
    m_screen->show();
    return m_screen.get();
}

void TestYardUpload::pickInto(int type, int slot, const std::optional<QString> &file)
{
    // The answer has to be queued before the taps, because the tap on the gallery button is what
    // asks the picker for a file. Both `type` and `slot` are positions counted from 0, the type in
    // the order of the screen's cards, and openScreen() must have run before.
    m_picker->queueAnswer(file);
    PictureTypeCard *card = m_screen->typeCards().at(type);
    tap(card->tiles().at(slot));
    QWidget *chooser = openCard(QStringLiteral("addImageDialog"));
    QVERIFY(chooser);
    tap(chooser->findChild<QWidget *>(QStringLiteral("pickFromGalleryButton")));
    // Waiting until the chooser is closed lets callers read the badge, the slot and the button's
    // label straight after this call.
    QTRY_VERIFY(!openCard(QStringLiteral("addImageDialog")));
}

void TestYardUpload::theTypesOfEachDirection_data()
{
    // The order of the types is part of what is checked, and the other tests rely on it when they
    // pass a position to pickInto(). Inbound, 0 is LOADED INBOUND EQUIPMENT, 2 is CFIA SAMPLE and
    // 4 is RETAINED SAMPLE; outbound, 1 is BULK HEAD, 8 is SEAL NUMBER and 10 is CONTAINER DOOR. A
    // type inserted in the middle shifts them all.
    QTest::addColumn<bool>("isInbound");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("types");
    QTest::addRow("inbound") << true << "Inbound Pictures"
                             << QStringList{"LOADED INBOUND EQUIPMENT", "EMPTY INBOUND EQUIPMENT", "CFIA SAMPLE",
                                            "OTHER SUBMISSION SAMPLE", "RETAINED SAMPLE"};
    QTest::addRow("outbound") << false << "Outbound Pictures"
                              << QStringList{"EMPTY OUTBOUND EQUIPMENT", "BULK HEAD", "BULK HEAD LABEL",
                                             "PACKAGING BEFORE LOAD", "TAG AFTER LOAD", "PACKAGING AFTER LOAD",
                                             "PARTIAL OUTBOUND EQUIPMENT", "LOADED OUTBOUND EQUIPMENT", "SEAL NUMBER",
                                             "SEALED DOOR", "CONTAINER DOOR"};
}

void TestYardUpload::theTypesOfEachDirection()
{
    QFETCH(bool, isInbound);
    QFETCH(QString, title);
    QFETCH(QStringList, types);
    UploadMultiplePictures *screen = openScreen(isInbound);
    QCOMPARE(screen->findChild<CustomizedAppBar *>()->title(), title);
    QStringList shown;
    for (PictureTypeCard *card : screen->typeCards()) {
        shown << card->property("pictureType").toString();
        // The badge reads filled slots over all slots. A new card has one empty slot and no remove
        // button, as a type keeps at least one slot.
        QCOMPARE(card->badgeText(), QStringLiteral("0/1"));
        QCOMPARE(card->tiles().size(), 1);
        QCOMPARE(card->removeButtons().size(), 0);
    }
    QCOMPARE(shown, types);
    QCOMPARE(screen->saveButton()->label(), QStringLiteral("Select Picture to Save"));
    // No crew chosen: the prompt asks for one.
    QVERIFY(screen->crewCard()->findChild<QWidget *>(QStringLiteral("uploadNoCrew")));
}

void TestYardUpload::slotsAreAddedAndRemoved()
{
    UploadMultiplePictures *screen = openScreen(true);
    PictureTypeCard *card = screen->typeCards().at(1);
    tap(card->addMoreTile());
    // The tile that adds a slot is not counted among tiles(). With a second slot both get a remove
    // button, since either may now go.
    QCOMPARE(card->tiles().size(), 2);
    QCOMPARE(card->removeButtons().size(), 2);
    QCOMPARE(card->badgeText(), QStringLiteral("0/2"));

    const QString file = picture(QStringLiteral("empty.jpg"));
    pickInto(1, 0, file);
    QCOMPARE(card->badgeText(), QStringLiteral("1/2"));
    QCOMPARE(screen->saveButton()->label(), QStringLiteral("Save All Pictures (1)"));
    // The badge and the label change with the pick itself, while the image is waited for, as it
    // may be shown later.
    QTRY_VERIFY(card->findChild<QLabel *>(QStringLiteral("pictureSlotImage")));

    // Removing the filled slot drops its picture with it.
    tap(card->removeButtons().at(0));
    QCOMPARE(card->tiles().size(), 1);
    QCOMPARE(card->removeButtons().size(), 0);
    QCOMPARE(card->badgeText(), QStringLiteral("0/1"));
    QCOMPARE(screen->work().filledSlots.value(), 0);
    QCOMPARE(screen->saveButton()->label(), QStringLiteral("Select Picture to Save"));
    // The last slot cannot go.
    screen->work().removePictureAt(1, 0);
    QCOMPARE(card->tiles().size(), 1);
}

void TestYardUpload::aCancelledPickKeepsThePicture()
{
    UploadMultiplePictures *screen = openScreen(false);
    const QString file = picture(QStringLiteral("door.jpg"));
    pickInto(10, 0, file);
    QCOMPARE(screen->work().filledSlots.value(), 1);
    // An empty answer stands for a picker closed without a choice. The slot is already filled, so
    // a cancel that was stored like a pick would clear it and turn the badge to 0/1.
    pickInto(10, 0, std::nullopt);
    QCOMPARE(screen->work().pictureTypes[10].slots.value().at(0).pictureFile, std::optional<QString>(file));
    QCOMPARE(screen->typeCards().at(10)->badgeText(), QStringLiteral("1/1"));
    QCOMPARE(screen->saveButton()->label(), QStringLiteral("Save All Pictures (1)"));
}

void TestYardUpload::saveChecksTheCrewFirst_data()
{
    QTest::addColumn<QStringList>("crew");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QStringList>("popups");
    // With both missing, only the crew is named, which shows that it is checked first. A missing
    // picture alone gives no popup: the button's Error face is the whole answer.
    QTest::addRow("no crew, no picture") << QStringList() << false
                                         << QStringList{QString::fromLatin1(YardPictureUpload::kNoCrewText)};
    QTest::addRow("no crew, a picture") << QStringList() << true
                                        << QStringList{QString::fromLatin1(YardPictureUpload::kNoCrewText)};
    QTest::addRow("crew, no picture") << QStringList{"Ann Lee"} << false << QStringList();
}

void TestYardUpload::saveChecksTheCrewFirst()
{
    QFETCH(QStringList, crew);
    QFETCH(bool, withPicture);
    QFETCH(QStringList, popups);
    UploadMultiplePictures *screen = openScreen(true);
    InspectionController::to().selectedEmployees = crew;
    if (withPicture)
        pickInto(0, 0, picture(QStringLiteral("loaded.jpg")));
    // The spy is in place before the click so that it also records a change made while the click
    // is handled. Error has to be the second change, at index 1; the first is not checked.
    QSignalSpy faces(screen->saveButton(), &AnimatedButton::stateChanged);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(faces.size() >= 2);
    QCOMPARE(faces.at(1).first().value<AnimatedButton::State>(), AnimatedButton::State::Error);
    showToldNotices();
    QCOMPARE(errorPopupMessages(), popups);
    // Neither a dialog nor a request: the save stops before an upload starts.
    QVERIFY(!openCard(QStringLiteral("uploadProgressDialog")));
    QCOMPARE(backend().count(kUploadInspectionPath), 0);
}

void TestYardUpload::anUploadShowsItsProgressAndKeepsWhatFailed_data()
{
    // One flag for each picture in the order sent: a.jpg and b.png of the first type, then c.jpg
    // of the third. An empty list means all are taken.
    QTest::addColumn<QList<bool>>("refused");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QString>("firstBadge");
    QTest::addColumn<int>("kept"); // filled slots after the upload: the ones a second Save sends
    QTest::addRow("all taken") << QList<bool>{} << "Upload Complete!" << "All 3 pictures uploaded successfully!"
                               << QStringList() << "0/2" << 0;
    // Only b.png is refused. The first type keeps both its slots with one still filled, hence 1/2,
    // and one picture remains for the next save.
    QTest::addRow("the second refused")
        << QList<bool>{false, true, false} << "Upload Failed" << "Some pictures failed to upload. Please try again. "
        << QStringList{"Upload completed: 2 successful, 1 failed (LOADED INBOUND EQUIPMENT)"} << "1/2" << 1;
    // Three pictures fail but the message names two types, because a type with several failures is
    // listed once.
    QTest::addRow("two types refused")
        << QList<bool>{true, true, true} << "Upload Failed" << "Some pictures failed to upload. Please try again. "
        << QStringList{"Upload completed: 0 successful, 3 failed (LOADED INBOUND EQUIPMENT, CFIA SAMPLE)"} << "2/2"
        << 3;
}

void TestYardUpload::anUploadShowsItsProgressAndKeepsWhatFailed()
{
    QFETCH(QList<bool>, refused);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(QStringList, popups);
    QFETCH(QString, firstBadge);
    QFETCH(int, kept);
    // Replaces the answer from init(). Each row gets a new counter, so the flags line up with that
    // row's pictures from the first one on.
    backend().on("POST", kUploadInspectionPath, uploadAnswers(refused));
    UploadMultiplePictures *screen = openScreen(true);
    InspectionController::to().selectedEmployees = QStringList{"Ann Lee"};
    tap(screen->typeCards().at(0)->addMoreTile());
    pickInto(0, 0, picture(QStringLiteral("a.jpg")));
    pickInto(0, 1, picture(QStringLiteral("b.png")));
    pickInto(2, 0, picture(QStringLiteral("c.jpg")));
    QCOMPARE(screen->saveButton()->label(), QStringLiteral("Save All Pictures (3)"));

    QList<UploadStep> steps;
    YardUploadProgress &progress = screen->work().progress;
    // The notifier lives as long as `watch`, which therefore has to stay in scope during the
    // upload. It reads the text at the moment the number changes, so the steps come out right only
    // if the type is set before the number: set afterwards, the third step would still carry the
    // first type. A change to 0 is no picture and is left out.
    const QPropertyNotifier watch = progress.current.addNotifier([&steps, &progress] {
        if (progress.current.value() > 0)
            steps << UploadStep{progress.currentText.value(), progress.current.value()};
    });
    // Counted before the click, so that reads made earlier do not enter the difference checked
    // below.
    const int refreshesBefore = backend().count(kUploadInventoryPath);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<YardUploadProgressDialog *>(openCard(QStringLiteral("uploadProgressDialog")));
    QVERIFY(dialog);
    // While the upload runs, a tap beside the dialog must not close it.
    QVERIFY(!dialog->handle()->barrierDismissible());
    // The end title is the signal that the upload is over; the status, the counter and the icons
    // are then read without waiting.
    QTRY_COMPARE(dialog->title(), title);
    QCOMPARE(dialog->statusText(), status);
    // The counter tells the pictures tried, not those taken: it reads 3 / 3 even when all three
    // were refused.
    QCOMPARE(dialog->counterText(), QStringLiteral("3 / 3"));
    QVERIFY(dialog->closeButton()->isVisible());
    // The end's icon: a green check, or a red error mark.
    const bool taken = refused.isEmpty();
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("uploadDoneIcon"))->isVisible(), taken);
    QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("uploadFailedIcon"))->isVisible(), !taken);
    // The type of each picture is told before it goes; the number counts on.
    QCOMPARE(steps, (QList<UploadStep>{{"LOADED INBOUND EQUIPMENT", 1},
                                       {"LOADED INBOUND EQUIPMENT", 2},
                                       {"CFIA SAMPLE", 3}}));
    // One request per picture, named after the unit, the type and the file.
    const QList<RecordedRequest> sent = backend().requestsTo(kUploadInspectionPath);
    QCOMPARE(sent.size(), 3);
    QStringList names;
    for (const RecordedRequest &request : sent) {
        const boost::json::object body = bodyObject(request.body);
        // The list comparison also fixes the order of the fields. The date is checked for its
        // presence only, as its value depends on when the test runs.
        QCOMPARE(keysOf(body), (QStringList{"equipmentId", "inspectionType", "inspectedBy", "inspectionDate", "picture"}));
        QCOMPARE(textOf(body, "equipmentId"), QStringLiteral("u-7"));
        QCOMPARE(textOf(body, "inspectedBy"), QStringLiteral("Ann Lee"));
        names << textOf(body.at("picture").as_object(), "pictureName");
    }
    // The ending comes from the picked file, so b.png gives a .png name, while the rest of the
    // file's own name is dropped.
    QCOMPARE(names, (QStringList{"MSCU7 LOADED INBOUND EQUIPMENT.jpg", "MSCU7 LOADED INBOUND EQUIPMENT.png",
                                 "MSCU7 CFIA SAMPLE.jpg"}));
    // The unit is read again once, whatever the number of types.
    QTRY_COMPARE(backend().count(kUploadInventoryPath) - refreshesBefore, 1);

    // One notice tells the failures, naming their types; a refused picture
    // shows nothing of its own.
    showToldNotices();
    QCOMPARE(errorPopupMessages(), popups);

    tap(dialog->closeButton());
    QTRY_VERIFY(!openCard(QStringLiteral("uploadProgressDialog")));
    // Only the pictures not taken stay; a second Save sends those alone.
    QCOMPARE(screen->work().filledSlots.value(), kept);
    QCOMPARE(screen->typeCards().at(0)->badgeText(), firstBadge);
    QTRY_COMPARE(screen->saveButton()->label(), kept > 0 ? QStringLiteral("Save All Pictures (%1)").arg(kept)
                                                         : QStringLiteral("Select Picture to Save"));
    // The button has to be back at Idle before the second click below, so that the click starts a
    // new save.
    QTRY_COMPARE(screen->saveButton()->state(), AnimatedButton::State::Idle);
    AppFixture::closeOverlays();
    if (kept == 0)
        return;
    backend().on("POST", kUploadInspectionPath, savedReply());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    // The count includes the first round, so one picture kept makes 4 requests in all and three
    // make 6. A save that sent everything again would go past that.
    QTRY_COMPARE(backend().count(kUploadInspectionPath), 3 + kept);
    if (kept == 1)
        QCOMPARE(textOf(bodyObject(backend().lastRequestTo(kUploadInspectionPath).body).at("picture").as_object(),
                        "pictureName"),
                 QStringLiteral("MSCU7 LOADED INBOUND EQUIPMENT.png"));
    QTRY_COMPARE(qobject_cast<YardUploadProgressDialog *>(openCard(QStringLiteral("uploadProgressDialog")))->title(),
                 QStringLiteral("Upload Complete!"));
}

// Saved twice in a row after a full success: the pictures went once, and
// each save read the unit again once, however many types the screen has.
void TestYardUpload::aSecondSaveSendsNoPictureAgain()
{
    UploadMultiplePictures *screen = openScreen(false);
    InspectionController::to().selectedEmployees = QStringList{"Ann Lee"};
    // Two pictures of two types, so that a refresh for each type would show as two reads instead
    // of one.
    pickInto(1, 0, picture(QStringLiteral("bulkhead.jpg")));
    pickInto(10, 0, picture(QStringLiteral("door.jpg")));
    const int readsBefore = backend().count(kUploadInventoryPath);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<YardUploadProgressDialog *>(openCard(QStringLiteral("uploadProgressDialog")));
    QVERIFY(dialog);
    // The limit is 20 seconds here in place of Qt Test's usual five; a wait that succeeds earlier
    // ends at once.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->title(), QStringLiteral("Upload Complete!"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(backend().count(kUploadInventoryPath) - readsBefore, 1, 20000);
    QCOMPARE(backend().count(kUploadInspectionPath), 2);
    QCOMPARE(screen->work().filledSlots.value(), 0);
    QCOMPARE(screen->typeCards().at(1)->badgeText(), QStringLiteral("0/1"));
    QCOMPARE(screen->typeCards().at(10)->badgeText(), QStringLiteral("0/1"));
    tap(dialog->closeButton());
    QTRY_VERIFY(!openCard(QStringLiteral("uploadProgressDialog")));
    QTRY_COMPARE(screen->saveButton()->state(), AnimatedButton::State::Idle);
    AppFixture::closeOverlays();

    // Created only after the button is back at Idle, so it sees the changes of the second save
    // alone.
    QSignalSpy faces(screen->saveButton(), &AnimatedButton::stateChanged);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    // The second change shows that the save has come to its result. The checks below are about
    // things that must not happen, and made any earlier they would pass before the save had a
    // chance to do them.
    QTRY_VERIFY(faces.size() >= 2);
    QCOMPARE(backend().count(kUploadInspectionPath), 2);
    QVERIFY(!openCard(QStringLiteral("uploadProgressDialog")));
    // Nothing more is read either.
    QCOMPARE(backend().count(kUploadInventoryPath) - readsBefore, 1);
}

// A file that does not read as a picture is refused when picked and the
// slot keeps what it held.
void TestYardUpload::aFileThatIsNoPictureIsRefused()
{
    UploadMultiplePictures *screen = openScreen(false);
    // The name ends in .jpg although the content is plain text, so the refusal has to come from
    // reading the file and not from its ending.
    QFile text(m_dir->filePath(QStringLiteral("notes.jpg")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    pickInto(1, 0, text.fileName());
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Not a picture: notes.jpg")});
    QVERIFY(!screen->work().pictureTypes[1].slots.value().at(0).pictureFile);
    QCOMPARE(screen->work().filledSlots.value(), 0);
    // Takes away the first popup. The same message is expected again below as the only one in the
    // list, and one left over would be counted with it.
    AppFixture::closeOverlays();
    const QString door = picture(QStringLiteral("door.jpg"));
    pickInto(1, 0, door);
    pickInto(1, 0, text.fileName());
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Not a picture: notes.jpg")});
    // The slot still holds the full path of door.jpg: the refused file neither replaces nor clears
    // it.
    QCOMPARE(screen->work().pictureTypes[1].slots.value().at(0).pictureFile, std::optional<QString>(door));
    QCOMPARE(screen->typeCards().at(1)->badgeText(), QStringLiteral("1/1"));
}

void TestYardUpload::aUnitWithoutNumberNamesPicturesByType()
{
    UploadMultiplePictures *screen = openScreen(false, QString());
    InspectionController::to().selectedEmployees = QStringList{"Ann Lee"};
    pickInto(8, 0, picture(QStringLiteral("seal.jpg")));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(backend().count(kUploadInspectionPath), 1);
    const boost::json::object body = bodyObject(backend().lastRequestTo(kUploadInspectionPath).body);
    // Without a unit number the name starts with the type itself, with no blank left in front.
    QCOMPARE(textOf(body.at("picture").as_object(), "pictureName"), QStringLiteral("SEAL NUMBER.jpg"));
    // The request is counted before its end is shown; waiting for the title lets the upload finish
    // before the test does.
    QTRY_COMPARE(qobject_cast<YardUploadProgressDialog *>(openCard(QStringLiteral("uploadProgressDialog")))->title(),
                 QStringLiteral("Upload Complete!"));
}

void TestYardUpload::closeTakesTheSnackbarAndTheDialog()
{
    UploadMultiplePictures *screen = openScreen(true);
    InspectionController::to().selectedEmployees = QStringList{"Ann Lee"};
    pickInto(4, 0, picture(QStringLiteral("retained.jpg")));
    // The log starts before the click so that it catches the snackbar whenever it comes up;
    // exactly one may be shown for the whole upload.
    SnackbarLog snackbars;
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<YardUploadProgressDialog *>(openCard(QStringLiteral("uploadProgressDialog")));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->closeButton()->isVisible());
    QTRY_VERIFY(OverlayManager::instance().currentSnackbar());
    QCOMPARE(snackbars.shown.size(), 1);
    // Only the end of the text is compared, so anything put in front of it does not matter here.
    // The wording stays plural even for one picture.
    QVERIFY(snackbars.shown.first().endsWith(QStringLiteral("All 1 pictures uploaded successfully!")));
    tap(dialog->closeButton());
    QTRY_VERIFY(!openCard(QStringLiteral("uploadProgressDialog")));
    // Nothing but the dialog's close button was tapped, so closing the dialog has to take the
    // snackbar along.
    QTRY_VERIFY(!OverlayManager::instance().currentSnackbar());
    // The screen stays, its uploaded picture gone from the slot.
    QVERIFY(m_screen);
    QCOMPARE(screen->work().filledSlots.value(), 0);
}

void TestYardUpload::opening_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("pushed");
    QTest::addRow("a unit") << "u-7" << true;
    QTest::addRow("no id") << "" << false;
    // Two spaces count as no id, the same as an empty text.
    QTest::addRow("a blank id") << "  " << false;
}

void TestYardUpload::opening()
{
    QFETCH(QString, id);
    QFETCH(bool, pushed);
    SidebarController &shell = SidebarController::to();
    const qsizetype before = shell.screenStack.size();
    // The return value, the height of the screen stack and the popup have to agree: a refused id
    // leaves the stack as it was and tells why, an accepted one adds one entry and tells nothing.
    QCOMPARE(openUploadMultiplePictures(false, id, QStringLiteral("MSCU7")), pushed);
    QCOMPARE(shell.screenStack.size(), before + (pushed ? 1 : 0));
    showToldNotices();
    QCOMPARE(errorPopupMessages(),
             pushed ? QStringList() : QStringList{QString::fromLatin1(YardPictureUpload::kNoIdText)});
    if (pushed) {
        // The stack holds functions that build a screen for a given parent. Built here without a
        // parent, the widget belongs to the unique_ptr, which deletes it at the end of the block.
        std::unique_ptr<QWidget> screen(shell.screenStack.last()(nullptr));
        auto *upload = qobject_cast<UploadMultiplePictures *>(screen.get());
        QVERIFY(upload);
        QCOMPARE(upload->work().equipmentId(), id);
        // The outbound count, matching the `false` passed above, which shows that the direction
        // reaches the screen.
        QCOMPARE(upload->typeCards().size(), 11);
        shell.resetStack();
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included here, after the class.
QTEST_MAIN(TestYardUpload)
#include "tst_yard_upload.moc"
