/*
 * Tests the camera service and its preview dialog end to end on top of a fake camera platform,
 * which lets a test script the cameras, the failures and a stalled start. A typical test starts a
 * capture without waiting, polls until the preview is open, clicks its named buttons, and then
 * checks the outcome, the service's static state and the fake's ordered event log. The service and
 * the overlay manager are shared by all tests, so a capture has to end before the next test
 * begins, and cleanup() sees to that when a test stopped halfway.
 */
#include "camera_support.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "services/camera/camera_service.h"
#include "utils/launch.h"
#include "widgets/camera/camera_preview_dialog.h"
#include "widgets/camera/camera_selector_sheet.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

// QFETCH and addColumn keep these types in a QVariant, which needs the declaration. It has to
// stand at global scope and before the first use as a test data column.
Q_DECLARE_METATYPE(yard::test::FakeCameraPlatform::Step)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace yard;
using namespace yard::test;

namespace {

// The outcome of one takePicture started without waiting.
struct CaptureOutcome
{
    // Needed beside the path, because the path is also empty after a cancelled capture: only this
    // flag tells "cancelled" from "still running".
    bool done = false;
    std::optional<QString> path;
};

// The outcome is taken by value, so the coroutine shares its ownership. A test that leaves early
// on a failed check drops its own pointer, and the coroutine can still write to the object.
QCoro::Task<void> capture(std::shared_ptr<CaptureOutcome> outcome)
{
    auto taking = CameraService::takePicture();
    outcome->path = co_await taking;
    outcome->done = true;
}

// Returns while the capture is still going on, so callers poll with QTRY_VERIFY for the preview
// and later for the done flag.
std::shared_ptr<CaptureOutcome> startCapture()
{
    auto outcome = std::make_shared<CaptureOutcome>();
    launch(capture(outcome), QStringLiteral("test capture"));
    return outcome;
}

// Searches from the newest dialog to the oldest and passes over those already closing. A preview
// therefore counts as gone as soon as its closing begins, even if its widget still exists.
CameraPreviewDialog *openPreview()
{
    const auto dialogs = OverlayManager::instance().openDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (*it && !(*it)->isClosing()) {
            if (auto *preview = qobject_cast<CameraPreviewDialog *>((*it)->card()))
                return preview;
        }
    }
    return nullptr;
}

// Finds a descendant by its object name. A null root gives null, so the result of a search that
// found nothing can be passed on as the next root.
template <typename T = QWidget>
T *part(QWidget *root, const char *name)
{
    return root ? root->findChild<T *>(QLatin1String(name)) : nullptr;
}

// Whether the widget would be seen, were its dialog on screen.
bool shows(QWidget *widget, QWidget *root)
{
    // isVisibleTo() leaves out whether the root itself is shown. A null widget counts as not
    // shown, so a negated check holds for a hidden part and for an absent one alike.
    return widget && widget->isVisibleTo(root);
}

QString labelText(QWidget *root, const char *name)
{
    // The marker text makes a failed comparison name the missing label, where an empty string
    // would look like a label without text.
    auto *label = part<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

QString chipText(CameraPreviewDialog *preview)
{
    auto *chip = part<CameraControlButton>(preview, "cameraChip");
    return chip ? chip->label() : QString();
}

} // namespace

// Holds one test per slot, with fresh fixtures for each test and each data row. Slots ending in
// _data fill the table for the slot of the same name.
class TestCamera : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Naming and choosing cameras.
    void displayNameAndIcon_data();
    void displayNameAndIcon();
    void firstCamera_data();
    void firstCamera();

    // The live preview with one, two and three cameras.
    void twoCamerasOpenRearFirstAndFlip();
    void oneCameraShowsNoSwitching();
    void threeCamerasChooseInTheSelector();
    void frontCameraWithoutRear();
    void previewFillsTheWindowAndIsMirrored();
    void previewIsNotDismissedOutside();

    // Ending a capture.
    void cancelClosesTheCameraAndAgainReopens();
    void captureFailureKeepsThePreviewOpen();
    void closingFailureKeepsThePicture();
    void secondCaptureWhileOneIsOpen();

    // Starting fails.
    void noCamerasOpensNothing();
    void startFailures_data();
    void startFailures();

    // Switching while a camera starts.
    void switchShowsInitializing();
    void cancelDuringSwitchClosesTheNewCamera();
    void switchToCameraIgnoresOutOfRange();

    // The file dialog.
    void pickImage_data();
    void pickImage();

private:
    // Rebuilt by init() each time, so camera ids in the event log start from 0 in each test.
    std::unique_ptr<WidgetHost> m_host;
    std::unique_ptr<FakeCameraPlatform> m_camera;
    std::unique_ptr<PictureFile> m_picture;
};

// The fake hands out the path of the picture file as the result of a capture, which is why the
// tests compare the outcome with m_picture->path().
void TestCamera::init()
{
    m_host = std::make_unique<WidgetHost>();
    m_camera = std::make_unique<FakeCameraPlatform>();
    m_camera->install();
    m_picture = std::make_unique<PictureFile>();
    m_camera->setCaptureFile(m_picture->path());
}

void TestCamera::cleanup()
{
    // A preview a failed test left open ends before its camera goes.
    if (CameraPreviewDialog *preview = openPreview()) {
        // Failures and the hold are lifted before the cancel click. A camera whose start is still
        // held would keep the capture from ending, and a failing dispose would leave the camera
        // open.
        m_camera->clearFailures();
        m_camera->holdInitialization(false);
        m_camera->releaseInitialization();
        if (auto *cancel = part<QAbstractButton>(preview, "cameraCancelButton"))
            cancel->click();
    }
    // The fixtures are still in use while a capture runs, so this wait comes before they are
    // destroyed.
    QTRY_VERIFY(!CameraService::isCapturing());
    m_host.reset();
    m_camera.reset();
    m_picture.reset();
}

// --- naming and choosing -----------------------------------------------------------

void TestCamera::displayNameAndIcon_data()
{
    // The index counts from 0 and shows only when the name says nothing about the kind of camera:
    // index 1 then gives "Camera 2".
    QTest::addColumn<QString>("systemName");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("icon");

    QTest::newRow("front") << "Front HD Camera" << 0 << "Front Camera" << "camera_front";
    QTest::newRow("selfie") << "Selfie Lens" << 2 << "Front Camera" << "camera_front";
    // The front words are tested before the rear ones, so a name with both is a front camera.
    QTest::newRow("front wins over rear") << "Front and Rear Module" << 0 << "Front Camera" << "camera_front";
    QTest::newRow("upper case") << "FRONT CAMERA" << 0 << "Front Camera" << "camera_front";
    // With "rear" or "back" in the name, a wide or ultra lens is called "Wide Camera". The same
    // lens word without them gives "Ultra Wide", as in the "wide alone" row.
    QTest::newRow("rear wide") << "Rear Wide Lens" << 0 << "Wide Camera" << "camera_outdoor";
    QTest::newRow("back ultra") << "Back Ultra Camera" << 0 << "Wide Camera" << "camera_outdoor";
    QTest::newRow("back tele") << "Back Telephoto" << 0 << "Telephoto Camera" << "zoom_in";
    QTest::newRow("rear zoom") << "Rear Zoom Lens" << 1 << "Telephoto Camera" << "zoom_in";
    QTest::newRow("rear") << "USB Rear Camera" << 1 << "Main Camera" << "camera_alt";
    QTest::newRow("back") << "Back Camera" << 0 << "Main Camera" << "camera_alt";
    QTest::newRow("wide alone") << "Wide Angle Cam" << 0 << "Ultra Wide" << "camera_outdoor";
    // The word is found inside a longer one: "Telecam" contains "tele".
    QTest::newRow("tele alone") << "Telecam" << 0 << "Telephoto" << "zoom_in";
    QTest::newRow("zoom alone") << "Zoom Cam" << 0 << "Telephoto" << "zoom_in";
    // "ultra" alone names no kind of camera, but picks the wide icon.
    QTest::newRow("ultra alone") << "Ultra HD Webcam" << 2 << "Camera 3" << "camera_outdoor";
    QTest::newRow("plain first") << "Integrated Webcam" << 0 << "Camera 1" << "camera_alt";
    QTest::newRow("plain second") << "USB Video Device" << 1 << "Camera 2" << "camera_alt";
    QTest::newRow("empty") << "" << 3 << "Camera 4" << "camera_alt";
}

void TestCamera::displayNameAndIcon()
{
    QFETCH(QString, systemName);
    QFETCH(int, index);
    QFETCH(QString, displayName);
    QFETCH(QString, icon);
    // The icon follows from the name alone, so no index is passed for it.
    QCOMPARE(CameraService::displayName(systemName, index), displayName);
    QCOMPARE(CameraService::iconName(systemName), icon);
}

void TestCamera::firstCamera_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("first");

    // Expects the first camera with "Rear" in its name, or index 0 when there is none.
    QTest::newRow("rear second") << QStringList{"Integrated Webcam", "USB Rear Camera"} << 1;
    QTest::newRow("no rear") << QStringList{"Front HD Camera", "Integrated Webcam"} << 0;
    QTest::newRow("first of two rear") << QStringList{"Webcam", "Rear A", "REAR B"} << 1;
    // "Back" makes a camera a main camera in displayName(), but does not count when the starting
    // camera is chosen, so the webcam at index 0 opens.
    QTest::newRow("back is not rear") << QStringList{"Webcam", "Back Camera"} << 0;
}

void TestCamera::firstCamera()
{
    QFETCH(QStringList, names);
    QFETCH(int, first);
    m_camera->setCameras(names);

    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    QCOMPARE(CameraService::selectedCameraIndex(), first);
    // The camera id is given out by the platform and is not the list index. Looking up its name
    // proves that the camera actually opened is the selected one.
    QCOMPARE(m_camera->nameOf(CameraService::cameraId()), names.at(first));
    part<QAbstractButton>(openPreview(), "cameraCancelButton")->click();
    QTRY_VERIFY(outcome->done);
}

// --- the live preview --------------------------------------------------------------

void TestCamera::twoCamerasOpenRearFirstAndFlip()
{
    m_camera->setCameras({"Integrated Webcam", "USB Rear Camera"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    CameraPreviewDialog *preview = openPreview();

    // The number in an event counts the cameras created so far and is not the position in the
    // list: the rear camera stands at position 1, yet is created as 0.
    QCOMPARE(m_camera->events(), (QStringList{"list", "create 0 USB Rear Camera", "initialize 0"}));
    const auto settings = m_camera->lastSettings();
    QVERIFY(settings);
    QCOMPARE(settings->preset, ResolutionPreset::high);
    QCOMPARE(settings->framesPerSecond, 30);
    QVERIFY(!settings->enableAudio);

    // With exactly two cameras the button flips directly, so it has the flip glyph and no count.
    // From three on it opens the selector instead.
    auto *switchButton = part<CameraControlButton>(preview, "cameraSwitchButton");
    QVERIFY(shows(switchButton, preview));
    QCOMPARE(switchButton->glyph(), QStringLiteral("flip_camera_ios"));
    QCOMPARE(switchButton->label(), QString());
    QVERIFY(shows(part(preview, "cameraLabel"), preview));
    QCOMPARE(labelText(preview, "cameraLabelText"), QStringLiteral("Main Camera"));
    QCOMPARE(chipText(preview), QStringLiteral("Main Camera"));
    QVERIFY(!shows(part(preview, "cameraChipSpacer"), preview));
    QVERIFY(!shows(part(preview, "cameraInitializing"), preview));

    // The flip closes the camera in use before it opens the next.
    m_camera->clearEvents();
    switchButton->click();
    QTRY_COMPARE(CameraService::selectedCameraIndex(), 0);
    // The new index alone does not say that the camera has started, so the log is compared only
    // after this second wait.
    QTRY_VERIFY(CameraService::isCameraReady());
    QCOMPARE(m_camera->events(), (QStringList{"dispose 0", "create 1 Integrated Webcam", "initialize 1"}));
    QCOMPARE(m_camera->openCameraIds(), QList<int>{1});
    QCOMPARE(labelText(preview, "cameraLabelText"), QStringLiteral("Camera 1"));
    QCOMPARE(chipText(preview), QStringLiteral("Camera 1"));
    QCOMPARE(part<GlyphLabel>(preview, "cameraLabelIcon")->glyph(), QStringLiteral("camera_alt"));

    // After the last camera comes the first again.
    switchButton->click();
    QTRY_COMPARE(CameraService::selectedCameraIndex(), 1);
    // A capture click is ignored while a camera starts, so the test waits for the new label before
    // it goes on to the capture.
    QTRY_COMPARE(labelText(preview, "cameraLabelText"), QStringLiteral("Main Camera"));

    m_camera->clearEvents();
    part<QAbstractButton>(preview, "cameraCaptureButton")->click();
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->path, m_picture->path());
    // The two flips created cameras 1 and 2, so the picture is taken with, and the closing applies
    // to, id 2.
    QCOMPARE(m_camera->events(), (QStringList{"capture 2", "dispose 2"}));
    // An id of -1 means that the service has no camera open.
    QCOMPARE(CameraService::cameraId(), -1);
    QVERIFY(m_camera->openCameraIds().isEmpty());
    QTRY_VERIFY(!openPreview());
}

void TestCamera::oneCameraShowsNoSwitching()
{
    m_camera->setCameras({"Integrated Webcam"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    CameraPreviewDialog *preview = openPreview();

    QVERIFY(!CameraService::hasMultipleCameras());
    QVERIFY(!shows(part(preview, "cameraSwitchButton"), preview));
    QVERIFY(!shows(part(preview, "cameraLabel"), preview));
    QVERIFY(!shows(part(preview, "cameraChip"), preview));
    // The spacer is shown exactly when the chip is hidden: here with one camera, and not in the
    // test with two.
    QWidget *spacer = part(preview, "cameraChipSpacer");
    QVERIFY(shows(spacer, preview));
    QCOMPARE(spacer->size(), QSize(80, 40));
    QCOMPARE(labelText(preview, "cameraPreviewTitle"), QStringLiteral("Camera Preview"));
    QCOMPARE(part<CameraControlButton>(preview, "cameraCancelButton")->label(), QStringLiteral("Cancel"));
    // Nothing opens a selector for a single camera.
    preview->openSelector();
    QVERIFY(!preview->selectorSheet());

    part<QAbstractButton>(preview, "cameraCaptureButton")->click();
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->path, m_picture->path());
}

void TestCamera::threeCamerasChooseInTheSelector()
{
    // The rear camera comes last, so the starting index of 2 can only come from the name and not
    // from the fallback to 0.
    m_camera->setCameras({"Integrated Webcam", "Front HD Camera", "Rear Wide Lens"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    CameraPreviewDialog *preview = openPreview();
    QCOMPARE(CameraService::selectedCameraIndex(), 2);

    auto *switchButton = part<CameraControlButton>(preview, "cameraSwitchButton");
    QVERIFY(shows(switchButton, preview));
    QCOMPARE(switchButton->glyph(), QStringLiteral("camera_alt"));
    QCOMPARE(switchButton->label(), QStringLiteral("3"));

    // Emptied so that the checks below prove that opening the selector, and choosing the current
    // camera, leave the camera alone.
    m_camera->clearEvents();
    switchButton->click();
    // The sheet is deleted once it has closed. The QPointer then turns null, which is what the
    // later waits for !sheet look for.
    QPointer<CameraSelectorSheet> sheet = preview->selectorSheet();
    QVERIFY(sheet);
    QVERIFY(m_camera->events().isEmpty());
    QCOMPARE(labelText(sheet, "cameraSelectorTitle"), QStringLiteral("Select Camera"));
    QCOMPARE(labelText(sheet, "cameraSelectorCount"), QStringLiteral("3 cameras"));
    // These rows go away with this sheet. After the selector is opened again they must be fetched
    // from the new sheet.
    const QList<CameraSelectorRow *> rows = sheet->rows();
    QCOMPARE(rows.size(), 3);
    const QStringList titles{"Camera 1", "Front Camera", "Wide Camera"};
    const QStringList subtitles{"Integrated Webcam", "Front HD Camera", "Rear Wide Lens"};
    const QStringList icons{"camera_alt", "camera_front", "camera_outdoor"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(labelText(rows.at(i), "cameraSelectorRowTitle"), titles.at(i));
        QCOMPARE(labelText(rows.at(i), "cameraSelectorRowSubtitle"), subtitles.at(i));
        QCOMPARE(part<GlyphLabel>(rows.at(i), "cameraSelectorRowIcon")->glyph(), icons.at(i));
        QCOMPARE(rows.at(i)->isSelected(), i == 2);
        QCOMPARE(shows(part(rows.at(i), "cameraSelectorRowCheck"), rows.at(i)), i == 2);
    }
    // The sheet stays within 60 % of the preview's height.
    QTRY_VERIFY(sheet->shown() == 1.0);
    QVERIFY(part(sheet, "cameraSelectorPanel")->height() <= preview->height() * 0.6);

    // The camera in use: the sheet only closes.
    rows.at(2)->click();
    QTRY_VERIFY(!sheet);
    QVERIFY(m_camera->events().isEmpty());
    QVERIFY(!preview->selectorSheet());

    // The chip opens the selector too; another camera opens before it closes.
    part<QAbstractButton>(preview, "cameraChip")->click();
    sheet = preview->selectorSheet();
    QVERIFY(sheet);
    // Holding the start keeps the switch in its middle, which makes it possible to see that the
    // sheet stays open until the new camera runs.
    m_camera->holdInitialization(true);
    sheet->rows().at(1)->click();
    QTRY_COMPARE(m_camera->heldInitializations(), 1);
    QVERIFY(sheet && !sheet->isClosing());
    m_camera->releaseInitialization();
    QTRY_VERIFY(!sheet);
    // The log was last emptied before the first sheet, so it also shows that only one switch took
    // place in both visits to the selector.
    QCOMPARE(m_camera->events(), (QStringList{"dispose 0", "create 1 Front HD Camera", "initialize 1"}));
    QCOMPARE(CameraService::selectedCameraIndex(), 1);
    QCOMPARE(chipText(preview), QStringLiteral("Front Camera"));
    QCOMPARE(labelText(preview, "cameraLabelText"), QStringLiteral("Front Camera"));

    part<QAbstractButton>(preview, "cameraCancelButton")->click();
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->path, std::nullopt);
}

void TestCamera::frontCameraWithoutRear()
{
    // No name contains "Rear", so index 0 opens, and the label and the chip both have to take the
    // front glyph.
    m_camera->setCameras({"Front HD Camera", "Integrated Webcam"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    CameraPreviewDialog *preview = openPreview();
    QCOMPARE(CameraService::selectedCameraIndex(), 0);
    QCOMPARE(m_camera->nameOf(CameraService::cameraId()), QStringLiteral("Front HD Camera"));
    QCOMPARE(labelText(preview, "cameraLabelText"), QStringLiteral("Front Camera"));
    QCOMPARE(part<GlyphLabel>(preview, "cameraLabelIcon")->glyph(), QStringLiteral("camera_front"));
    QCOMPARE(part<CameraControlButton>(preview, "cameraChip")->glyph(), QStringLiteral("camera_front"));
    part<QAbstractButton>(preview, "cameraCancelButton")->click();
    QTRY_VERIFY(outcome->done);
}

void TestCamera::previewFillsTheWindowAndIsMirrored()
{
    m_camera->setCameras({"Integrated Webcam"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    CameraPreviewDialog *preview = openPreview();
    // Equality with the window's rect means that the preview starts at 0, 0 and has the window's
    // full size.
    QTRY_COMPARE(preview->geometry(), m_host->window().rect());

    // The camera's frame is coloured on its left half: mirrored, the colour
    // shows on the right.
    auto *picture = part<CameraPictureView>(preview, "cameraPicture");
    QVERIFY(picture->source());
    const QImage shot = picture->grab().toImage();
    const QColor colour = FakeCameraPlatform::frameColour(0);
    // The samples lie in the centre of each half, away from the border between them: in a picture
    // 400 wide, x = 300 must have the colour and x = 100 must be white. name() compares the
    // colours without their alpha.
    const int middle = shot.height() / 2;
    QCOMPARE(shot.pixelColor(shot.width() * 3 / 4, middle).name(), colour.name());
    QCOMPARE(shot.pixelColor(shot.width() / 4, middle).name(), QColor(Qt::white).name());

    part<QAbstractButton>(preview, "cameraCancelButton")->click();
    QTRY_VERIFY(outcome->done);
}

void TestCamera::previewIsNotDismissedOutside()
{
    m_camera->setCameras({"Integrated Webcam"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    OverlayDialog *dialog = OverlayDialog::containing(openPreview());
    QVERIFY(dialog);
    QVERIFY(!dialog->barrierDismissible());
    // Both events go to the overlay dialog around the preview, with the click close to its corner.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    // No wait is needed: a dialog that had begun to close would already be passed over by
    // openPreview().
    QVERIFY(openPreview());
    QVERIFY(!outcome->done);
    part<QAbstractButton>(openPreview(), "cameraCancelButton")->click();
    QTRY_VERIFY(outcome->done);
}

// --- ending a capture --------------------------------------------------------------

void TestCamera::cancelClosesTheCameraAndAgainReopens()
{
    m_camera->setCameras({"Integrated Webcam"});
    // The fake lives through both rounds, so its ids go on counting: round 0 creates camera 0 and
    // round 1 creates camera 1. The cameras are listed anew each time.
    for (int round = 0; round < 2; ++round) {
        m_camera->clearEvents();
        auto outcome = startCapture();
        QTRY_VERIFY(openPreview());
        QCOMPARE(m_camera->openCameraIds().size(), 1);
        part<QAbstractButton>(openPreview(), "cameraCancelButton")->click();
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->path, std::nullopt);
        QCOMPARE(CameraService::cameraId(), -1);
        QVERIFY(m_camera->openCameraIds().isEmpty());
        QCOMPARE(m_camera->events(), (QStringList{"list", QStringLiteral("create %1 Integrated Webcam").arg(round),
                                                  QStringLiteral("initialize %1").arg(round),
                                                  QStringLiteral("dispose %1").arg(round)}));
        // The old preview must be closing before the next round, or openPreview() could return it
        // in place of the new one.
        QTRY_VERIFY(!openPreview());
    }
}

void TestCamera::captureFailureKeepsThePreviewOpen()
{
    m_camera->setCameras({"Integrated Webcam"});
    m_camera->failWithCameraError(FakeCameraPlatform::Step::capture, "captureFailed", "The disk is full");
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    CameraPreviewDialog *preview = openPreview();

    // Has to be set before the click that causes the warning. The test also fails if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, "Error capturing image: captureFailed - The disk is full");
    part<QAbstractButton>(preview, "cameraCaptureButton")->click();
    QTRY_VERIFY(m_camera->events().contains(QStringLiteral("capture 0")));
    // The event is logged before the failure has necessarily been handled. Running the pending
    // events gives the service the chance to close the preview, which it must not do.
    QCoreApplication::processEvents();
    QCOMPARE(openPreview(), preview);
    QVERIFY(!outcome->done);
    QCOMPARE(m_camera->openCameraIds(), QList<int>{0});

    // The next try works.
    m_camera->clearFailures();
    // The scripted failure stays in force until it is cleared, so the same button on the same
    // preview can succeed only now.
    part<QAbstractButton>(preview, "cameraCaptureButton")->click();
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->path, m_picture->path());
}

void TestCamera::closingFailureKeepsThePicture()
{
    m_camera->setCameras({"Integrated Webcam"});
    // Only the closing step fails. The picture is taken before it, so its path must reach the
    // caller despite the warning.
    m_camera->failWithCameraError(FakeCameraPlatform::Step::dispose, "busy", "The device is busy");
    QTest::ignoreMessage(QtWarningMsg, "Camera error: busy - The device is busy");
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    part<QAbstractButton>(openPreview(), "cameraCaptureButton")->click();
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->path, m_picture->path());
    // Still open; the next capture closes it before it opens a camera.
    QCOMPARE(CameraService::cameraId(), 0);

    // While the failure is set, neither the leftover camera nor the one opened next could be
    // closed.
    m_camera->clearFailures();
    m_camera->clearEvents();
    auto again = startCapture();
    QTRY_VERIFY(openPreview());
    QCOMPARE(m_camera->events(), (QStringList{"list", "dispose 0", "create 1 Integrated Webcam", "initialize 1"}));
    part<QAbstractButton>(openPreview(), "cameraCancelButton")->click();
    QTRY_VERIFY(again->done);
    QVERIFY(m_camera->openCameraIds().isEmpty());
}

void TestCamera::secondCaptureWhileOneIsOpen()
{
    m_camera->setCameras({"Integrated Webcam", "USB Rear Camera"});
    auto first = startCapture();
    QTRY_VERIFY(openPreview());
    // Kept to prove that the refused call neither replaces nor closes the camera of the first
    // capture.
    const int cameraId = CameraService::cameraId();

    QTest::ignoreMessage(QtWarningMsg, "Error initializing camera: a capture is already in progress");
    // This call can be waited for directly, as it is refused at once and opens no preview that
    // would need a click.
    const std::optional<QString> second = runTask(CameraService::takePicture());
    QCOMPARE(second, std::nullopt);
    QCOMPARE(OverlayManager::instance().openDialogs().size(), 1);
    QCOMPARE(CameraService::cameraId(), cameraId);
    QCOMPARE(m_camera->openCameraIds(), QList<int>{cameraId});

    part<QAbstractButton>(openPreview(), "cameraCaptureButton")->click();
    QTRY_VERIFY(first->done);
    QCOMPARE(first->path, m_picture->path());
}

// --- starting fails ----------------------------------------------------------------

void TestCamera::noCamerasOpensNothing()
{
    // The spy counts a dialog even if it opened and closed again during the call, which a look at
    // openPreview() afterwards would miss.
    QSignalSpy opened(&OverlayManager::instance(), &OverlayManager::dialogOpened);
    QTest::ignoreMessage(QtWarningMsg, "Error initializing camera: No cameras available");
    const std::optional<QString> path = runTask(CameraService::takePicture());
    QCOMPARE(path, std::nullopt);
    QCOMPARE(opened.count(), 0);
    // No cameras were set, so the capture stops after listing them and creates nothing.
    QCOMPARE(m_camera->events(), QStringList{"list"});
    QCOMPARE(CameraService::cameraId(), -1);
}

void TestCamera::startFailures_data()
{
    QTest::addColumn<FakeCameraPlatform::Step>("step");
    QTest::addColumn<bool>("cameraError");
    QTest::addColumn<QString>("message");

    // The message column serves twice: it is the warning to expect, and startFailures() cuts the
    // scripted error out of it.
    QTest::newRow("listing, camera error")
        << FakeCameraPlatform::Step::list << true << "Camera error: listFailed - The cameras cannot be read";
    QTest::newRow("opening, camera error")
        << FakeCameraPlatform::Step::create << true << "Camera error: createFailed - The camera cannot be opened";
    QTest::newRow("starting, camera error")
        << FakeCameraPlatform::Step::initialize << true << "Camera error: startFailed - Access denied";
    // A failure that is not a camera error has no code and is reported with another prefix.
    QTest::newRow("starting, other failure")
        << FakeCameraPlatform::Step::initialize << false << "Error initializing camera: driver crashed";
}

void TestCamera::startFailures()
{
    QFETCH(FakeCameraPlatform::Step, step);
    QFETCH(bool, cameraError);
    QFETCH(QString, message);

    m_camera->setCameras({"Integrated Webcam"});
    // For "Camera error: createFailed - The camera cannot be opened", the text is what follows " -
    // ", and the code is "createFailed", the piece between ": " and " - ".
    const QString text = message.section(QStringLiteral(" - "), 1);
    const QString code = message.section(QStringLiteral(": "), 1).section(QStringLiteral(" - "), 0, 0);
    // For the other failure only the part after the prefix is scripted, here "driver crashed".
    if (cameraError)
        m_camera->failWithCameraError(step, code, text);
    else
        m_camera->failWithError(step, message.section(QStringLiteral(": "), 1));

    QSignalSpy opened(&OverlayManager::instance(), &OverlayManager::dialogOpened);
    QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
    const std::optional<QString> path = runTask(CameraService::takePicture());
    QCOMPARE(path, std::nullopt);
    QCOMPARE(opened.count(), 0);
    // A camera that was created but did not start is not left open.
    QVERIFY(m_camera->openCameraIds().isEmpty());
    QCOMPARE(CameraService::cameraId(), -1);
    // A capture still marked as running would make the service refuse the next takePicture().
    QVERIFY(!CameraService::isCapturing());
}

// --- switching while a camera starts -----------------------------------------------

void TestCamera::switchShowsInitializing()
{
    m_camera->setCameras({"Integrated Webcam", "USB Rear Camera"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    CameraPreviewDialog *preview = openPreview();
    auto *picture = part<CameraPictureView>(preview, "cameraPicture");
    QVERIFY(picture->source());

    // Set only after the preview is open, so that the first camera starts normally and just the
    // switch is held.
    m_camera->holdInitialization(true);
    part<QAbstractButton>(preview, "cameraSwitchButton")->click();
    QTRY_COMPARE(m_camera->heldInitializations(), 1);
    QVERIFY(shows(part(preview, "cameraInitializing"), preview));
    QCOMPARE(labelText(preview, "cameraInitializingText"), QStringLiteral("Initializing camera..."));
    // The old camera is closed by now and the new one has not started, so the view has no frames
    // to show.
    QVERIFY(!picture->source());

    // Neither a capture nor another switch starts while the camera starts.
    m_camera->clearEvents();
    part<QAbstractButton>(preview, "cameraCaptureButton")->click();
    part<QAbstractButton>(preview, "cameraSwitchButton")->click();
    // Lets work queued by the two clicks run, so that an empty log means they were ignored and not
    // merely delayed.
    QCoreApplication::processEvents();
    QVERIFY(m_camera->events().isEmpty());
    QCOMPARE(openPreview(), preview);

    m_camera->releaseInitialization();
    QTRY_VERIFY(!shows(part(preview, "cameraInitializing"), preview));
    QVERIFY(picture->source());
    // The switch went from index 1 to 0. Had the second click been remembered, the label would
    // have gone back to "Main Camera".
    QCOMPARE(labelText(preview, "cameraLabelText"), QStringLiteral("Camera 1"));

    part<QAbstractButton>(preview, "cameraCaptureButton")->click();
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->path, m_picture->path());
}

void TestCamera::cancelDuringSwitchClosesTheNewCamera()
{
    m_camera->setCameras({"Integrated Webcam", "USB Rear Camera"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    m_camera->holdInitialization(true);
    part<QAbstractButton>(openPreview(), "cameraSwitchButton")->click();
    QTRY_COMPARE(m_camera->heldInitializations(), 1);

    part<QAbstractButton>(openPreview(), "cameraCancelButton")->click();
    // The preview goes at once, although the capture behind it is still waiting for the held
    // camera.
    QTRY_VERIFY(!openPreview());
    // The capture ends once the camera being opened can be closed.
    QVERIFY(!outcome->done);
    m_camera->releaseInitialization();
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->path, std::nullopt);
    QVERIFY(m_camera->openCameraIds().isEmpty());
    QCOMPARE(CameraService::cameraId(), -1);
}

void TestCamera::switchToCameraIgnoresOutOfRange()
{
    m_camera->setCameras({"Integrated Webcam", "USB Rear Camera"});
    auto outcome = startCapture();
    QTRY_VERIFY(openPreview());
    m_camera->clearEvents();
    // With two cameras, -1 and 2 lie just outside the range, and 1 is the rear camera already in
    // use. None of them may touch the camera.
    for (int index : {-1, 2, 1}) {
        runTask(CameraService::switchToCamera(index));
        // The message names the index that failed, which the loop would otherwise hide.
        QVERIFY2(m_camera->events().isEmpty(), qPrintable(QString::number(index)));
    }
    // A valid other index still switches, so the empty logs above do not come from a call that
    // does nothing at all.
    runTask(CameraService::switchToCamera(0));
    QCOMPARE(m_camera->events(), (QStringList{"dispose 0", "create 1 Integrated Webcam", "initialize 1"}));
    part<QAbstractButton>(openPreview(), "cameraCancelButton")->click();
    QTRY_VERIFY(outcome->done);
}

// --- the file dialog ---------------------------------------------------------------

void TestCamera::pickImage_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    // An empty optional stands for a dialog closed without a choice.
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("chosen") << std::optional<QString>(QStringLiteral("C:/Pictures/seal 1.png"));
}

void TestCamera::pickImage()
{
    QFETCH(std::optional<QString>, answer);
    FakePicturePicker picker;
    picker.install();
    // The answer has to be queued before the call, since pickImage() asks the picker while
    // runTask() waits for it.
    picker.queueAnswer(answer);

    // The picker's answer must come back unchanged, both the empty one and the path with a space
    // in it.
    QCOMPARE(runTask(CameraService::pickImage()), answer);
    // Also guards constFirst() below, which needs a list with at least one entry.
    QCOMPARE(picker.asked().size(), 1);
    const FileTypeGroup group = picker.asked().constFirst();
    QCOMPARE(group.label, QStringLiteral("Images"));
    QCOMPARE(group.extensions, (QStringList{"jpg", "jpeg", "png", "bmp", "webp", "gif", "tif", "tiff", "apng"}));
    // Each extension becomes a "*." pattern, joined by spaces in the same order, so reordering the
    // list changes this text too.
    QCOMPARE(group.nameFilter(), QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"));
}

// TestCamera has Q_OBJECT but is defined in a source file, so its generated meta-object code is
// included here, after the class.
QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
