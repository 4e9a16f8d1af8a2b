// How picked pictures live: their previews decode on a worker (the inspection
// dialogs' picture box and the load-out's picture tiles), a save's reset
// belongs to that save only, and camera captures are deleted once nothing
// holds them any more. Against the fake back end, with the test camera and
// file picker.

#include "app_fixture.h"
#include "camera_support.h"
#include "equipment_check_support.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "platform/camera.h"
#include "services/camera/camera_service.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/equipment_check/single_check_dialog.h"
#include "widgets/equipment_check/single_photo_dialog.h"
#include "widgets/fields/picture_picker_widget.h"
#include "utils/timings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUuid>
#include <QEventLoop>
#include <QTimer>

using namespace yard;
using namespace yard::test;

namespace {

// Drives the inspection and single photo dialogs and the load-out's picture panel by taps, then
// checks what the widgets show, what the controller holds and which files are left on disk. The
// state the dialog tests share is the pictureFiles value of InspectionController: a test or a pick
// sets it, the open picture box follows it, and a save or a closed dialog empties it. The helpers
// pick and capture arm the fake camera or file picker first and only then start the action that
// asks for an answer. Checks that something did not happen come after settleWorkers, so that late
// worker results have had their chance to arrive. Each test gets its own window, fakes and picture
// folder from init, and cleanup lets requests and decodes run out before it takes them down.
const QString kLifetimeInspectionPath = QStringLiteral("/Equipment/AddEquipmentInspectionBase64");
const QString kInboundJobsPath = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
const QString kLifetimeLoaded = QStringLiteral("LOADED INBOUND EQUIPMENT");


// Gives null both when the dialog is not open and when its card has no picture box, so callers
// check the result before they use it.
PictureBox *pictureBoxOf(const QString &dialog)
{
    QWidget *card = openCard(dialog);
    return card ? card->findChild<PictureBox *>() : nullptr;
}

// Runs a real event loop until `done` holds or `timeoutMs` passed; gives
// whether it holds. The camera's live preview finishes its capture only
// under a running loop, as in the program.
template <typename Predicate>
bool waitInLoop(Predicate done, int timeoutMs = 5000)
{
    QEventLoop loop;
    QTimer poll;
    // The condition is asked again every 5 ms, and twice more outside the loop, so `done` must be
    // cheap and must not change anything.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    // The loop is the context object of this timer. When the condition holds early and the
    // function returns, the pending timeout dies with the loop and cannot reach a destroyed
    // object.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A condition that holds already skips the loop; otherwise the call would still sit out the
    // first poll.
    if (!done())
        loop.exec();
    // Asked afresh rather than remembered from the timer, so a condition that comes true right at
    // the timeout still counts.
    return done();
}

// Every worker job has ended and what it handed back has been delivered.
void settleWorkers()
{
    // waitForDone blocks this thread, so results that workers queue for it are still undelivered
    // when it returns; the event passes after it deliver them. The second pass takes what handling
    // the first left behind. A job started by one of those deliveries is not waited for.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestPictureLifetimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pictureBoxDecodesOnAWorker_data();
    void pictureBoxDecodesOnAWorker();
    void pictureBoxShowsTheNewestPicture();
    void pictureBoxGoneBeforeItsPreview();
    void tilesDecodeOnAWorkerOncePerFile();

    void saveResetKeepsTheNextDialogsPicture_data();
    void saveResetKeepsTheNextDialogsPicture();

    void capturesGoWithTheirDialog_data();
    void capturesGoWithTheirDialog();
    void replacedCaptureIsDeleted();
    void captureOfAClosedChooserIsDeleted();
    void onlyUnheldCapturesAreDiscarded();
    void slotCapturesGoWithTheirSlotOrPanel();
    void sweepRemovesOldCapturesOnly();

private:
    // Picks `path` for the open dialog's picture box, from the camera or the
    // gallery.
    void pick(PictureBox *box, const QString &path, bool camera);
    // A photo taken with the test camera, which hands back `path`.
    QString capture(const QString &path);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePicturePicker> m_picker;
    std::unique_ptr<FakeCameraPlatform> m_camera;
};

void TestPictureLifetimes::initTestCase()
{
    // Runs once, ahead of all tests. The save tests tap animated buttons and then poll for the
    // outcome, so the button timings are kept far below the five seconds a QTRY check waits by
    // default.
    Timings::forTests().buttonResultHoldMs = 20;
    Timings::forTests().buttonFaceChangeMs = 0;
}

void TestPictureLifetimes::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    m_dir = std::make_unique<QTemporaryDir>();
    m_picker = std::make_unique<FakePicturePicker>();
    m_picker->install();
    m_camera = std::make_unique<FakeCameraPlatform>(QStringList{QStringLiteral("USB Rear Camera")});
    m_camera->install();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    m_app->backend().on("POST", QStringLiteral("/TimeSheet/GetCurrentCrewList"),
                        crewReply({crewMember(11, "u-11", "Ann Lee", {})}));
    // The same name as in the crew reply above, so the selected employee is one the back end also
    // lists.
    InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Ann Lee")};
}

void TestPictureLifetimes::cleanup()
{
    // Replies still under way would land in objects that the resets below destroy, so both counts
    // must reach zero first.
    QTRY_COMPARE(InspectionController::to().runningCrewFetches(), 0);
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
    // Overlays close while the window and the fakes still exist. Decodes their pictures started
    // are then drained, before anything they could report to is gone.
    AppFixture::closeOverlays();
    settleWorkers();
    m_camera.reset();
    m_picker.reset();
    m_app.reset();
    // The folder goes last: until then a widget or a worker may still have one of its pictures
    // open.
    m_dir.reset();
}

QString TestPictureLifetimes::capture(const QString &path)
{
    // Goes straight to the service without a dialog, so nothing holds the photo afterwards. The
    // file and the answer must be in place before runTask, which returns only when the task has
    // ended.
    m_camera->setCaptureFile(path);
    const QMetaObject::Connection answer = answerNextPreview(PreviewAnswer::capture);
    const std::optional<QString> taken = runTask(CameraService::takePicture());
    QObject::disconnect(answer);
    // No photo comes back as an empty path, which a caller's file checks then fail on.
    return taken.value_or(QString());
}

void TestPictureLifetimes::pick(PictureBox *box, const QString &path, bool camera)
{
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but the lines after
    // the call still run.
    QVERIFY(box);
    QMetaObject::Connection answer;
    if (camera) {
        m_camera->setCaptureFile(path);
        // Armed before the tap, because the preview opens while waitInLoop runs and there is no
        // later moment to hook in.
        answer = answerNextPreview(PreviewAnswer::capture);
    } else {
        m_picker->queueAnswer(path);
    }
    tap(box);
    QWidget *chooser = openCard(QStringLiteral("photoSourceDialog"));
    QVERIFY(chooser);
    tap(chooser->findChild<QWidget *>(camera ? QStringLiteral("cameraSourceButton")
                                             : QStringLiteral("gallerySourceButton")));
    // Waits for both halves: the box can have the new path while the chooser is still open, and
    // the caller's next tap needs the chooser gone. The real loop is needed for the camera's
    // capture.
    QVERIFY(waitInLoop([&] { return box->shownPath() == path && !openCard(QStringLiteral("photoSourceDialog")); }));
    // An answer left connected could reply to the preview of a later pick. For a gallery pick the
    // connection is empty, and disconnecting it does nothing.
    QObject::disconnect(answer);
}

// --- Previews ------------------------------------------------------------------

void TestPictureLifetimes::pictureBoxDecodesOnAWorker_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("preview");
    // The longer side is brought down to 1600 and the other follows: 4000 x 3000 is scaled by 0.4
    // to 1600 x 1200.
    QTest::addRow("large PNG") << "large.png" << QSize(4000, 3000) << QSize(1600, 1200);
    // Here the height is the longer side: 1600 / 3600 of 1200 is 533.3, which gives 533 x 1600.
    // The last row is already below 1600 on both sides and is not enlarged.
    QTest::addRow("tall TIFF") << "tall.tif" << QSize(1200, 3600) << QSize(533, 1600);
    QTest::addRow("small JPEG kept as it is") << "small.jpg" << QSize(640, 480) << QSize(640, 480);
}

void TestPictureLifetimes::pictureBoxDecodesOnAWorker()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, preview);
    // The test writes its own TIFF, so it is the writer that has to know the format. Only this row
    // is skipped.
    if (name.endsWith(QLatin1String(".tif")) && !QImageWriter::supportedImageFormats().contains("tiff"))
        QSKIP("This Qt has no TIFF support");
    const QString path = writePicture(*m_dir, name, size);
    yard::uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("TGHU9999999"), QStringLiteral("SEALED DOOR"));
    PictureBox *box = pictureBoxOf(QStringLiteral("singlePhotoDialog"));
    QVERIFY(box);
    // Attached before the path is set, so that the count covers every decode of this picture.
    QSignalSpy decoded(box, &PictureBox::previewDecoded);

    InspectionController::to().pictureFiles = QStringList{path};
    // The change returns before the picture is decoded: the screen's thread
    // never waits for it.
    QCOMPARE(box->shownPath(), path);
    QVERIFY(box->preview().isNull());
    QCOMPARE(decoded.size(), 0);

    QTRY_COMPARE(decoded.size(), 1);
    QCOMPARE(box->preview().size(), preview);
    // isVisibleTo asks whether the icon would show if the box did, so the answer does not depend
    // on the window's own state.
    QVERIFY(!box->findChild<QWidget *>(QStringLiteral("pictureBoxIcon"))->isVisibleTo(box));
}

void TestPictureLifetimes::pictureBoxShowsTheNewestPicture()
{
    // The larger picture goes first, so its decode is likely to end after the small one's. Without
    // a check for the newest path, it would then replace the right preview.
    const QString large = writePicture(*m_dir, QStringLiteral("first.png"), {3000, 2000}, Qt::red);
    const QString small = writePicture(*m_dir, QStringLiteral("second.png"), {300, 200}, Qt::blue);
    yard::uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("TGHU9999999"), QStringLiteral("SEALED DOOR"));
    PictureBox *box = pictureBoxOf(QStringLiteral("singlePhotoDialog"));
    QVERIFY(box);

    InspectionController::to().pictureFiles = QStringList{large};
    // Set with no event handling in between, so the first result cannot have been delivered yet.
    InspectionController::to().pictureFiles = QStringList{small};
    settleWorkers();

    // The first picture's decode ended too, and was dropped.
    QCOMPARE(box->shownPath(), small);
    QCOMPARE(box->preview().size(), QSize(300, 200));
    // PNG keeps colours exactly, so the pixel can be compared for equality. It is blue only if the
    // second file was decoded.
    QCOMPARE(box->preview().toImage().pixelColor(250, 10), QColor(Qt::blue));

    InspectionController::to().pictureFiles = QStringList();
    // Emptying the list takes effect at once: there is nothing to decode and so nothing to wait
    // for.
    QVERIFY(box->preview().isNull());
    QVERIFY(box->findChild<QWidget *>(QStringLiteral("pictureBoxIcon"))->isVisibleTo(box));
}

void TestPictureLifetimes::pictureBoxGoneBeforeItsPreview()
{
    const QString large = writePicture(*m_dir, QStringLiteral("large.png"), {3000, 2000});
    // Built directly on the window, without a dialog, so that the test alone decides when the box
    // ends.
    QPointer<PictureBox> box = new PictureBox(160, &m_app->window());
    InspectionController::to().pictureFiles = QStringList{large};
    // Deleted before any event is handled, so whatever the worker hands back finds its receiver
    // gone. The real check is that settling the workers does not crash.
    delete box;
    settleWorkers(); // the decode ends after its box: nothing is touched
    QVERIFY(!box);
}

void TestPictureLifetimes::tilesDecodeOnAWorkerOncePerFile()
{
    const QString door = writePicture(*m_dir, QStringLiteral("door.png"), {2400, 1200}, Qt::darkGreen);
    // The callback is left empty because this test changes the slots itself through setSlots.
    PicturePickerWidget panel({PictureModel{QStringLiteral("A"), std::nullopt}}, {});
    QSignalSpy decoded(&panel, &PicturePickerWidget::tilePictureDecoded);
    // Looked up anew on each call: a label pointer kept across setSlots would belong to a tile
    // that has been replaced.
    const auto image = [&panel](int index) {
        return panel.tiles().at(index)->findChild<QLabel *>(QStringLiteral("pictureSlotImage"));
    };

    panel.setSlots({PictureModel{QStringLiteral("A"), door}});
    QVERIFY(image(0));
    QVERIFY(image(0)->pixmap().isNull());
    QTRY_COMPARE(decoded.size(), 1);
    QCOMPARE(image(0)->pixmap().size(), QSize(80, 80));
    // Shows that the picture fills the square. Fitted whole, 2400 x 1200 would be 80 x 40 in the
    // middle of the tile, covering rows 20 to 59, and row 75 would not be green.
    QCOMPARE(image(0)->pixmap().toImage().pixelColor(5, 75), QColor(Qt::darkGreen));

    // Every change rebuilds the tiles; a picture already decoded is not
    // decoded again.
    panel.setSlots({PictureModel{QStringLiteral("A"), door}, PictureModel{QStringLiteral("B"), std::nullopt}});
    // Checked with no wait: the rebuilt tile has its picture as soon as setSlots returns.
    QCOMPARE(image(0)->pixmap().size(), QSize(80, 80));
    settleWorkers();
    // A needless second decode would have been reported by now, since the workers were settled
    // first.
    QCOMPARE(decoded.size(), 1);
}

// --- The reset after a save ------------------------------------------------------

void TestPictureLifetimes::saveResetKeepsTheNextDialogsPicture_data()
{
    QTest::addColumn<bool>("inspection"); // else the single photo
    QTest::addRow("inspection") << true;
    QTest::addRow("single photo") << false;
}

void TestPictureLifetimes::saveResetKeepsTheNextDialogsPicture()
{
    QFETCH(bool, inspection);
    InspectionController &c = InspectionController::to();
    // The registry is shared by the whole process, so the controller may be there already and is
    // added only when missing.
    if (!Registry::instance().has<TaskListController>())
        Registry::instance().put(std::make_unique<TaskListController>(), true);
    m_app->backend().on("POST", kLifetimeInspectionPath, savedReply());
    // The reload after a save is slow: the next dialog opens meanwhile.
    CannedReply slowJobs = CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})");
    // Long enough for the second dialog to open and take its picture while the reload is under
    // way, and short enough to end within the five seconds QTRY_COMPARE waits below.
    slowJobs.delayMs = 1500;
    m_app->backend().on("*", kInboundJobsPath, slowJobs);
    // Requests from the set-up must end before the record is cleared, so that the count of saves
    // below starts from nothing.
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
    m_app->backend().clearRequests();

    QString dialogName;
    QString buttonName;
    if (inspection) {
        doInspectionSingle(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), kLifetimeLoaded);
        dialogName = QStringLiteral("singleInspectionDialog");
        buttonName = QStringLiteral("saveInspectionButton");
    } else {
        yard::uploadSinglePhoto(QStringLiteral("eq-5"), QStringLiteral("TGHU1234567"), QStringLiteral("SEALED DOOR"));
        dialogName = QStringLiteral("singlePhotoDialog");
        buttonName = QStringLiteral("savePhotoButton");
    }
    pick(pictureBoxOf(dialogName), writePicture(*m_dir, QStringLiteral("first.jpg")), false);
    tap(openCard(dialogName)->findChild<AnimatedButton *>(buttonName));
    QTRY_VERIFY(!openCard(dialogName));
    // The save has reached the back end exactly once. From here on its reset and reload run
    // against the second dialog.
    QTRY_COMPARE(m_app->backend().count(kLifetimeInspectionPath), 1);

    yard::uploadSinglePhoto(QStringLiteral("eq-6"), QStringLiteral("MSCU7654321"), QStringLiteral("SEALED DOOR"));
    PictureBox *next = pictureBoxOf(QStringLiteral("singlePhotoDialog"));
    const QString second = writePicture(*m_dir, QStringLiteral("second.jpg"));
    pick(next, second, false);
    // Only the inspection was opened with kLifetimeLoaded, and only its row expects a reload to be
    // pending here. It proves that the second picture was picked before the first save had
    // finished.
    if (inspection)
        QVERIFY(m_app->backend().pendingCount() > 0); // the reload is still on its way

    // The first save's reloads end; the second dialog keeps its picture.
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
    settleWorkers();
    // Controller and box are checked separately: a late reset could empty the list, or leave the
    // list alone and clear only the box.
    QCOMPARE(c.pictureFiles.value(), QStringList{second});
    QCOMPARE(next->shownPath(), second);
}

// --- Camera captures ---------------------------------------------------------------

void TestPictureLifetimes::capturesGoWithTheirDialog_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<QString>("end"); // "close", "saved", "refused"
    QTest::addColumn<bool>("fileStays");
    QTest::addRow("capture, closed unsaved") << true << "close" << false;
    QTest::addRow("capture, saved") << true << "saved" << false;
    // A refused save ends the photo's life just as a successful one does: the list is emptied and
    // the file deleted, so it cannot be sent again from here.
    QTest::addRow("capture, refused save") << true << "refused" << false;
    // A file the operator chose is theirs: never deleted.
    QTest::addRow("gallery, closed unsaved") << false << "close" << true;
    QTest::addRow("gallery, saved") << false << "saved" << true;
}

void TestPictureLifetimes::capturesGoWithTheirDialog()
{
    QFETCH(bool, camera);
    QFETCH(QString, end);
    QFETCH(bool, fileStays);
    m_app->backend().on("POST", kLifetimeInspectionPath,
                        end == QLatin1String("refused") ? refusedReply(QStringLiteral("No")) : savedReply());
    const QString file = writePicture(*m_dir, QStringLiteral("shot.jpg"));
    yard::uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("TGHU9999999"), QStringLiteral("SEALED DOOR"));
    pick(pictureBoxOf(QStringLiteral("singlePhotoDialog")), file, camera);
    // Only a photo from the camera is known to the service as a capture. This mark is what
    // separates files that may be deleted from files the operator chose.
    QCOMPARE(CameraService::isCapture(file), camera);

    QWidget *dialog = openCard(QStringLiteral("singlePhotoDialog"));
    if (end == QLatin1String("close")) {
        tap(dialog->findChild<QWidget *>(QStringLiteral("checkCloseButton")));
        QTRY_VERIFY(!openCard(QStringLiteral("singlePhotoDialog")));
    } else {
        tap(dialog->findChild<AnimatedButton *>(QStringLiteral("savePhotoButton")));
        QTRY_COMPARE(m_app->backend().count(kLifetimeInspectionPath), 1);
    }
    // The deletion depends on nothing holding the picture any more, so the list is awaited first
    // and the file after it.
    QTRY_VERIFY(InspectionController::to().pictureFiles.value().isEmpty());
    QTRY_COMPARE(QFileInfo::exists(file), fileStays);
    // Holds for the gallery rows as well, where it was never a capture. For the camera rows it
    // shows that the service has forgotten the path along with the file.
    QVERIFY(!CameraService::isCapture(file));
}

void TestPictureLifetimes::replacedCaptureIsDeleted()
{
    const QString first = writePicture(*m_dir, QStringLiteral("first.jpg"));
    const QString second = writePicture(*m_dir, QStringLiteral("second.jpg"));
    yard::uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("TGHU9999999"), QStringLiteral("SEALED DOOR"));
    PictureBox *box = pictureBoxOf(QStringLiteral("singlePhotoDialog"));
    pick(box, first, true);
    pick(box, second, true);
    // Not polled: the replaced file must be gone by the time pick returns, which is when the box
    // shows the new path.
    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
    QCOMPARE(InspectionController::to().pictureFiles.value(), QStringList{second});
}

void TestPictureLifetimes::captureOfAClosedChooserIsDeleted()
{
    const QString file = writePicture(*m_dir, QStringLiteral("late.jpg"));
    m_camera->setCaptureFile(file);
    // Stops the camera in the middle of its start, which gives the test a fixed point at which to
    // close the chooser.
    m_camera->holdInitialization(true);
    yard::uploadSinglePhoto(QStringLiteral("eq-9"), QStringLiteral("TGHU9999999"), QStringLiteral("SEALED DOOR"));
    tap(pictureBoxOf(QStringLiteral("singlePhotoDialog")));
    QPointer<QWidget> chooser = openCard(QStringLiteral("photoSourceDialog"));
    QVERIFY(chooser);
    tap(chooser->findChild<QWidget *>(QStringLiteral("cameraSourceButton")));
    QVERIFY(waitInLoop([&] { return m_camera->heldInitializations() == 1; }));
    // The operator leaves the dialog while the camera starts; the photo
    // taken anyway has nowhere to go.
    AppFixture::closeOverlays();
    // Waits until the chooser is destroyed, not merely hidden, so that the photo really comes back
    // to nobody.
    QVERIFY(waitInLoop([&] { return !chooser; }));
    const QMetaObject::Connection answer = answerNextPreview(PreviewAnswer::capture);
    // Holding is switched off before the waiting start is released, so a further start would not
    // get stuck. The answer is armed ahead of both, as the preview can follow at once.
    m_camera->holdInitialization(false);
    m_camera->releaseInitialization();
    // The capture has to end and its file has to go. Either alone could be true too early or for
    // the wrong reason.
    QVERIFY(waitInLoop([&] { return !CameraService::isCapturing() && !QFileInfo::exists(file); }));
    QObject::disconnect(answer);
    QVERIFY(InspectionController::to().pictureFiles.value().isEmpty());
}

void TestPictureLifetimes::onlyUnheldCapturesAreDiscarded()
{
    const QString lost = capture(writePicture(*m_dir, QStringLiteral("lost.jpg")));
    const QString kept = capture(writePicture(*m_dir, QStringLiteral("kept.jpg")));
    const QString chosen = writePicture(*m_dir, QStringLiteral("chosen.jpg"));
    // Being in this list is what counts as held; nothing else refers to the kept photo.
    InspectionController::to().pictureFiles = QStringList{kept};
    for (const QString &path : {lost, kept, chosen})
        CameraService::discardCapture(path);
    // The same call has three outcomes: an unheld capture is deleted, a held one is left alone,
    // and a file the service did not take is ignored.
    QVERIFY(!QFileInfo::exists(lost));
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(QFileInfo::exists(chosen));
    // The next operator does not inherit the picture, nor its file.
    InspectionController::to().resetForSignOut();
    // The refused discard above did not make the service forget the photo: once sign-out empties
    // the list, its file goes too.
    QVERIFY(!QFileInfo::exists(kept));
}

void TestPictureLifetimes::slotCapturesGoWithTheirSlotOrPanel()
{
    const QString first = writePicture(*m_dir, QStringLiteral("first.jpg"));
    const QString second = writePicture(*m_dir, QStringLiteral("second.jpg"));
    const QString chosen = writePicture(*m_dir, QStringLiteral("chosen.jpg"));
    // The panel's owner keeps each picked file in its slot, as the load-out
    // screen does.
    std::unique_ptr<PicturePickerWidget> panel;
    // The callback refers to the variable, not to the object, so it may be written before the
    // panel exists. It runs only after a pick, when the variable is set.
    panel = std::make_unique<PicturePickerWidget>(
        QList<PictureModel>{{QStringLiteral("A"), std::nullopt}, {QStringLiteral("B"), std::nullopt}},
        [&panel](int index, const QString &, const QString &file) {
            // The slots are copied, changed and set back as a whole, since setSlots is how the
            // panel learns which files are still held.
            QList<PictureModel> slots = panel->pictureSlots();
            slots[index].pictureFile = file;
            panel->setSlots(slots);
        });
    // The panel's counterpart of pick. openPicker only hands over the dialog, so the helper shows
    // it before tapping, and success is read from the slot instead of a picture box.
    const auto takeInto = [&](int index, const QString &file, bool camera) {
        QMetaObject::Connection answer;
        if (camera) {
            m_camera->setCaptureFile(file);
            answer = answerNextPreview(PreviewAnswer::capture);
        } else {
            m_picker->queueAnswer(file);
        }
        QPointer<OverlayDialog> dialog = panel->openPicker(index);
        QVERIFY(dialog);
        dialog->show();
        tap(dialog->card()->findChild<TappableBox *>(camera ? QStringLiteral("takePictureButton")
                                                            : QStringLiteral("pickFromGalleryButton")));
        QVERIFY(waitInLoop([&] { return panel->pictureSlots().at(index).pictureFile == file; }));
        QObject::disconnect(answer);
    };
    takeInto(0, first, true);
    takeInto(1, chosen, false);
    // Picking for the other slot leaves this capture alone, as its own slot still holds it.
    QVERIFY(QFileInfo::exists(first));

    // A new photo for the same slot: the one it replaces goes.
    takeInto(0, second, true);
    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));

    // The panel goes (its screen closed, saved or not): so do its captures,
    // never the chosen file.
    panel.reset();
    // Checked without waiting: the panel deletes its captures as part of its own destruction.
    QVERIFY(!QFileInfo::exists(second));
    QVERIFY(QFileInfo::exists(chosen));
}

void TestPictureLifetimes::sweepRemovesOldCapturesOnly()
{
    // A folder of its own, so that the number of removed files depends only on the four written
    // here.
    QTemporaryDir folder;
    const auto write = [&folder](const QString &name, int daysOld) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return path;
        file.write("x");
        // The data must reach the file before its time is set. Written later, on closing, it would
        // move the modification time back to now.
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFileDevice::FileModificationTime);
        return path;
    };
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Each file differs in one respect from what is swept: this one has a capture name and is two
    // days old, the next has such a name but is new, and the last two are old, one with a foreign
    // name and one with the prefix but no UUID after it.
    const QString old = write(QStringLiteral("yard-capture-%1.jpg").arg(uuid), 2);
    const QString fresh = write(QStringLiteral("yard-capture-%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)), 0);
    const QString oldOther = write(QStringLiteral("holiday.jpg"), 5);
    const QString oldLookalike = write(QStringLiteral("yard-capture-mine.jpg"), 5);
    QVERIFY(captures::isCaptureName(QFileInfo(old).fileName()));
    // New captures are placed directly in the capture folder, not in a subfolder.
    QVERIFY(QFileInfo(captures::newPath()).absolutePath() == QFileInfo(captures::folder()).absoluteFilePath());

    // The limit is one day ago, so of the two files with proper names only the two-day-old one
    // lies before it and the result is 1.
    const int removed = runTask(CameraService::sweepCaptures(folder.path(), QDateTime::currentDateTime().addDays(-1)));
    QCOMPARE(removed, 1);
    QVERIFY(!QFileInfo::exists(old));
    QVERIFY(QFileInfo::exists(fresh));
    QVERIFY(QFileInfo::exists(oldOther));
    QVERIFY(QFileInfo::exists(oldLookalike));
}

// The class has Q_OBJECT inside a source file, so the moc output must be included below it, where
// the class is already defined.
QTEST_MAIN(TestPictureLifetimes)
#include "tst_picture_lifetimes.moc"
