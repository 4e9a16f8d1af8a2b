/*
 * Runs a photo capture from start to finish: lists the PC's cameras, opens one through
 * CameraPlatform, waits for the UI's live preview, then closes the camera even when a step failed.
 * The state is static and has no lock, so apart from the file sweep on its worker this code counts
 * on being called from one thread. Listeners are told of changes through events() and read the
 * state back from the class. A photo handed out is entered in a table with a hold count of zero,
 * and its file goes when the last hold is released or when it is discarded unheld.
 */
#include "services/camera/camera_service.h"

#include "config/ui_services.h"
#include "utils/timings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace yard {

namespace {

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// Clears a flag in every outcome.
class FlagGuard
{
public:
    // Sets the flag at once and keeps a reference to it, so the flag must outlive the guard. Kept
    // in a coroutine's frame, the guard clears the flag on a normal end, on an exception and when
    // the suspended coroutine is destroyed.
    explicit FlagGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    // A copy would clear the flag while the first guard still needs it set.
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

const UiServices::Pictures &pictureUi()
{
    return uiServices().pictures;
}

} // namespace

CameraServiceEvents &CameraService::events()
{
    // Lives as long as the application object.
    static QPointer<CameraServiceEvents> events;
    // The QPointer turns null when the application object deletes its children, so a later
    // application object in the same process gets a new sender instead of a dangling one.
    if (!events)
        events = new CameraServiceEvents(QCoreApplication::instance());
    return *events;
}

// Made at their first use, not before main.
QList<CameraDescription> &CameraService::cameras()
{
    static QList<CameraDescription> listed;
    return listed;
}

const QList<CameraDescription> &CameraService::availableCameras()
{
    return cameras();
}

QHash<QString, int> &CameraService::captures()
{
    static QHash<QString, int> held;
    return held;
}

void CameraService::changed()
{
    Q_EMIT events().cameraChanged();
}

// The first matching rule wins, so the narrower back-facing rules stand before the plain one.
// "Rear Wide Camera" gives "Wide Camera"; "USB Camera" at index 0 matches no rule and gives
// "Camera 1".
QString CameraService::displayName(const QString &systemName, int index)
{
    const QString name = systemName.toLower();
    const bool backFacing = containsAny(name, {"back", "rear"});
    if (containsAny(name, {"front", "selfie"}))
        return QStringLiteral("Front Camera");
    if (backFacing && containsAny(name, {"wide", "ultra"}))
        return QStringLiteral("Wide Camera");
    if (backFacing && containsAny(name, {"tele", "zoom"}))
        return QStringLiteral("Telephoto Camera");
    if (backFacing)
        return QStringLiteral("Main Camera");
    if (name.contains(QLatin1String("wide")))
        return QStringLiteral("Ultra Wide");
    if (containsAny(name, {"tele", "zoom"}))
        return QStringLiteral("Telephoto");
    return QStringLiteral("Camera %1").arg(index + 1);
}

QString CameraService::iconName(const QString &systemName)
{
    const QString name = systemName.toLower();
    if (containsAny(name, {"front", "selfie"}))
        return QStringLiteral("camera_front");
    if (containsAny(name, {"wide", "ultra"}))
        return QStringLiteral("camera_outdoor");
    if (containsAny(name, {"tele", "zoom"}))
        return QStringLiteral("zoom_in");
    return QStringLiteral("camera_alt");
}

// The list "Front", "REAR 1", "Rear 2" gives 1. An empty list gives 0 as well, so the caller has
// to rule that out before using the result as a position.
int CameraService::preferredCameraIndex(const QList<CameraDescription> &cameras)
{
    for (qsizetype i = 0; i < cameras.size(); ++i) {
        if (cameras.at(i).name.toLower().contains(QLatin1String("rear")))
            return int(i);
    }
    return 0;
}

FileTypeGroup CameraService::imageFileTypes()
{
    return {QStringLiteral("Images"),
            {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
             QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff"),
             QStringLiteral("apng")}};
}

CameraSettings CameraService::cameraSettings()
{
    return {ResolutionPreset::high, 30, false, Timings::current().cameraStartTimeoutMs};
}

void CameraService::logFailure(const std::exception &error)
{
    if (const auto *cameraError = dynamic_cast<const CameraException *>(&error)) {
        qWarning().noquote() << QStringLiteral("Camera error: %1 - %2")
                                    .arg(cameraError->code(), cameraError->description());
        return;
    }
    qWarning().noquote() << QStringLiteral("Error initializing camera: %1").arg(QString::fromStdString(error.what()));
}

QCoro::Task<std::optional<QString>> CameraService::takePicture()
{
    // Without a captureContext callback the pointer is empty, and the check for a closed screen is
    // then skipped.
    QPointer<QObject> context = pictureUi().captureContext ? pictureUi().captureContext() : QPointer<QObject>();
    auto capture = startCameraWithLivePreview(context);
    co_return co_await capture;
}

QCoro::Task<std::optional<QString>> CameraService::pickImage()
{
    // Without the UI's file dialog (a program without widgets) nothing can
    // be chosen.
    PicturePicker *picker = uiServices().pictures.picker;
    if (!picker) {
        qWarning().noquote() << "No file dialog in this program: no picture is chosen";
        co_return std::nullopt;
    }
    auto picking = picker->pickFile(imageFileTypes());
    co_return co_await picking;
}

QCoro::Task<std::optional<QString>> CameraService::startCameraWithLivePreview(QPointer<QObject> context)
{
    // One capture at a time: a second one would take over the camera of the
    // preview that is open.
    if (_capturing) {
        qWarning().noquote() << QStringLiteral("Error initializing camera: a capture is already in progress");
        co_return std::nullopt;
    }
    // Stays set until the coroutine ends, so a new capture is also turned away while the camera is
    // still being closed.
    FlagGuard capturing(_capturing);
    // Noted before the first wait: later, a null pointer alone could not tell a screen that has
    // closed from a call that never had one.
    const bool hadContext = !context.isNull();

    std::optional<QString> result;
    bool failed = false;
    try {
        auto listing = CameraPlatform::instance().availableCameras();
        cameras() = co_await listing;
        if (cameras().isEmpty())
            throw std::runtime_error("No cameras available");
        _selectedCameraIndex = preferredCameraIndex(cameras());
        changed();

        auto opening = _initializeCamera();
        co_await opening;
        if (hadContext && context.isNull())
            throw std::runtime_error("The screen that asked for the picture has closed");

        if (!pictureUi().livePreview)
            throw std::runtime_error("No camera preview in this program");
        auto preview = pictureUi().livePreview();
        result = co_await preview;
        // Entered with no holder yet. Whoever receives the path must hold it or discard it; a
        // release alone does nothing at a count of zero.
        if (result)
            captures().insert(*result, 0);
    } catch (const std::exception &error) {
        logFailure(error);
        // Only noted here, because C++ does not allow co_await inside a catch block and the camera
        // still has to be closed.
        failed = true;
    }

    // A switch the operator started just before closing the preview ends
    // first, so the camera it opens is the one closed here.
    while (_switching) {
        auto finished = qCoro(&events(), &CameraServiceEvents::switchFinished);
        co_await finished;
    }

    // Closed also after a failed start, so the device is not left busy; a
    // camera that will not close is tried again at the next start.
    try {
        auto closing = closeCamera();
        co_await closing;
    } catch (const std::exception &error) {
        logFailure(error);
    }
    if (failed)
        co_return std::nullopt;
    co_return result;
}

QCoro::Task<void> CameraService::closeCamera()
{
    if (_cameraId < 0)
        co_return;
    // Listeners hear that the camera is no longer ready before the device is disposed of.
    _cameraReady = false;
    changed();
    auto disposing = CameraPlatform::instance().disposeCamera(_cameraId);
    co_await disposing;
    // Reached only when disposing succeeded. If it throws, the id stays, so a later closeCamera
    // tries the same camera again.
    _cameraId = -1;
    changed();
}

QCoro::Task<void> CameraService::_initializeCamera()
{
    auto closing = closeCamera();
    co_await closing;

    if (_selectedCameraIndex < 0 || _selectedCameraIndex >= cameras().size())
        throw std::runtime_error("No camera selected");
    auto creating = CameraPlatform::instance().createCamera(cameras().at(_selectedCameraIndex),
                                                            cameraSettings());
    // Stored before initializing, so that a camera that was created but fails to initialize can
    // still be closed by closeCamera.
    _cameraId = co_await creating;
    _cameraReady = false;
    changed();

    auto initializing = CameraPlatform::instance().initializeCamera(_cameraId);
    co_await initializing;
    _cameraReady = true;
    changed();
}

QCoro::Task<void> CameraService::switchCamera()
{
    if (cameras().size() < 2 || _switching)
        co_return;
    // With three cameras, index 2 gives (2 + 1) % 3 = 0. The size check above also keeps the
    // divisor from being zero.
    auto switching = switchTo(int((_selectedCameraIndex + 1) % cameras().size()));
    co_await switching;
}

QCoro::Task<void> CameraService::switchToCamera(int index)
{
    if (index < 0 || index >= cameras().size() || index == _selectedCameraIndex || _switching)
        co_return;
    auto switching = switchTo(index);
    co_await switching;
}

// A std::exception while opening is logged, not passed on. The selected index stays on the camera
// that was asked for, so the next switchCamera counts on from there.
QCoro::Task<void> CameraService::switchTo(int index)
{
    {
        // The inner block ends this guard before the signals below, so listeners find
        // isSwitching() false and the wait in startCameraWithLivePreview can leave its loop.
        FlagGuard switching(_switching);
        _selectedCameraIndex = index;
        changed();
        try {
            auto opening = _initializeCamera();
            co_await opening;
        } catch (const std::exception &error) {
            logFailure(error);
        }
    }
    changed();
    Q_EMIT events().switchFinished();
}

bool CameraService::isCapture(const QString &path)
{
    return captures().contains(path);
}

void CameraService::holdCapture(const QString &path)
{
    const auto it = captures().find(path);
    if (it != captures().end())
        ++it.value();
}

// Two holds count down 2, 1, 0, and the file is deleted at 0. A release without a matching hold is
// ignored, so the count never goes negative.
void CameraService::releaseCapture(const QString &path)
{
    const auto it = captures().find(path);
    if (it == captures().end() || it.value() <= 0)
        return;
    if (--it.value() == 0)
        discardCapture(path);
}

void CameraService::holdExactly(QStringList &held, const QStringList &files)
{
    // Copied because `held` is overwritten next. With a and b held and b and c wanted, c gains a
    // hold, a loses one, and the count of b is not touched, so its file cannot be deleted in
    // between.
    const QStringList previous = held;
    held = files;
    for (const QString &file : files) {
        if (!previous.contains(file))
            holdCapture(file);
    }
    for (const QString &file : previous) {
        if (!files.contains(file))
            releaseCapture(file);
    }
}

void CameraService::discardCapture(const QString &path)
{
    const auto it = captures().constFind(path);
    if (it == captures().constEnd() || it.value() > 0)
        return;
    // The entry goes even if the deletion below fails; from then on isCapture() is false for this
    // path.
    captures().erase(it);
    // A file that is already gone is no failure; the warning is for one that is still there.
    if (!QFile::remove(path) && QFileInfo::exists(path))
        qWarning().noquote() << "Could not delete the camera capture" << QFileInfo(path).fileName();
}

// The parameters are taken by value and copied again into the worker's function, so neither
// depends on the caller's variables. The worker leaves the table of held captures alone, which has
// no lock.
QCoro::Task<int> CameraService::sweepCaptures(QString folder, QDateTime olderThan)
{
    auto sweeping = QtConcurrent::run([folder, olderThan] {
        int count = 0;
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("yard-capture-*.jpg")}, QDir::Files);
        for (const QFileInfo &file : files) {
            // The wildcard above only narrows the listing; isCaptureName decides. The name before
            // :: is looked up among namespaces and types, so it does not mean the member function
            // captures().
            if (captures::isCaptureName(file.fileName()) && file.lastModified() < olderThan
                && QFile::remove(file.absoluteFilePath()))
                ++count;
        }
        return count;
    });
    const int removed = co_await sweeping;
    if (removed > 0)
        qInfo().noquote() << "Deleted" << removed << "camera captures left from earlier runs";
    co_return removed;
}

// A path listed twice is held twice and released twice by the destructor, so the counts balance.
CaptureHold::CaptureHold(QStringList paths)
    : m_paths(std::move(paths))
{
    for (const QString &path : m_paths)
        CameraService::holdCapture(path);
}

CaptureHold::~CaptureHold()
{
    for (const QString &path : m_paths)
        CameraService::releaseCapture(path);
}

} // namespace yard
