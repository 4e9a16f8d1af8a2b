// The system's cameras come from a module loaded on their first use: nothing
// of Qt Multimedia is mapped before, a missing or broken module says that
// cameras cannot be used (and the capture opens nothing), and once the module
// is there the cameras are listed and its failures come back as the
// platform's camera errors.
#include "mapped_libraries.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "platform/camera.h"
#include "services/camera/camera_service.h"
#include "widgets/overlays/overlay_manager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)

using namespace yard;
using namespace yard::test;

namespace {

const QString kMultimedia = QStringLiteral("libQt6Multimedia");

// Runs `task` and returns the camera error it ends with; a failed check when
// it ends otherwise.
template <typename T>
std::optional<CameraException> cameraError(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const CameraException &error) {
        return error;
    } catch (const std::exception &error) {
        qWarning().noquote() << "not a camera error:" << error.what();
    }
    return std::nullopt;
}

} // namespace

class TestCameraModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    // In this order: the module is loaded by the last one and stays.
    void missingModule_data();
    void missingModule();
    void missingModuleOpensNoPreview();
    void moduleLoadsOnFirstUse();

private:
    QTemporaryDir m_dir;
};

void TestCameraModule::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(!CameraPlatform::isReplaced());
    if (!canListMappedFiles())
        QSKIP("the system does not list what a process has loaded");
    // Linking the program's libraries maps nothing of Qt Multimedia.
    QVERIFY(mappedLibraries(kMultimedia).isEmpty());
}

void TestCameraModule::cleanup()
{
    qunsetenv("YARD_CAMERA_MODULE");
}

void TestCameraModule::missingModule_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // none: no file at all
    QTest::addRow("no file") << QStringLiteral("absent/yard_camera.so") << QByteArray();
    QTest::addRow("not a library") << QStringLiteral("yard_camera.so") << QByteArray("left over from a copy\n");
}

void TestCameraModule::missingModule()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(fileName);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    qputenv("YARD_CAMERA_MODULE", path.toLocal8Bit());

    const std::optional<CameraException> error = cameraError(CameraPlatform::instance().availableCameras());
    QVERIFY(error);
    QCOMPARE(error->code(), QStringLiteral("CameraUnavailable"));
    QVERIFY2(error->description().startsWith(
                 QStringLiteral("Cameras cannot be used: the camera module is missing or broken (")),
             qPrintable(error->description()));
    // It names the file it tried.
    QVERIFY2(error->description().contains(path), qPrintable(error->description()));
    QVERIFY(mappedLibraries(kMultimedia).isEmpty());
}

void TestCameraModule::missingModuleOpensNoPreview()
{
    WidgetHost host;
    qputenv("YARD_CAMERA_MODULE", m_dir.filePath(QStringLiteral("absent/yard_camera.so")).toLocal8Bit());
    QSignalSpy opened(&OverlayManager::instance(), &OverlayManager::dialogOpened);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Camera error: CameraUnavailable - Cameras cannot be "
                                                           "used: the camera module is missing or broken \\(.+\\)$")));
    const std::optional<QString> path = runTask(CameraService::takePicture());
    QCOMPARE(path, std::nullopt);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(CameraService::cameraId(), -1);
    QVERIFY(!CameraService::isCapturing());
}

void TestCameraModule::moduleLoadsOnFirstUse()
{
    CameraPlatform &cameras = CameraPlatform::instance();
    QVERIFY(mappedLibraries(kMultimedia).isEmpty());

    // Found where the build put it. A machine without cameras lists none.
    const QList<CameraDescription> listed = runTask(cameras.availableCameras());
    QVERIFY(!mappedLibraries(kMultimedia).isEmpty());
    QVERIFY(!mappedLibraries(QStringLiteral("yard_camera")).isEmpty());

    // The module's failures come back as the platform's camera errors.
    const CameraDescription gone{QStringLiteral("USB Rear Camera"), QByteArrayLiteral("/dev/no-such-camera")};
    std::optional<CameraException> error = cameraError(cameras.createCamera(gone, CameraService::cameraSettings()));
    QVERIFY(error);
    QCOMPARE(error->code(), QStringLiteral("CameraNotFound"));
    QCOMPARE(error->description(), QStringLiteral("The camera \"USB Rear Camera\" is no longer connected"));
    error = cameraError(cameras.initializeCamera(41));
    QVERIFY(error);
    QCOMPARE(error->code(), QStringLiteral("CameraNotFound"));
    error = cameraError(cameras.takePicture(41));
    QVERIFY(error);
    QCOMPARE(error->code(), QStringLiteral("CameraNotFound"));
    QCOMPARE(cameras.frameSource(41), nullptr);
    runTask(cameras.disposeCamera(41));

    // A camera the machine has opens, starts and shows its picture.
    if (listed.isEmpty())
        return;
    const int id = runTask(cameras.createCamera(listed.first(), CameraService::cameraSettings()));
    QVERIFY(id >= 0);
    QVERIFY(cameras.frameSource(id));
    runTask(cameras.initializeCamera(id));
    QTRY_VERIFY_WITH_TIMEOUT(!cameras.frameSource(id)->lastFrame().isNull(), 10000);
    runTask(cameras.disposeCamera(id));
    QCOMPARE(cameras.frameSource(id), nullptr);
}

QTEST_MAIN(TestCameraModule)
#include "tst_camera_module.moc"
