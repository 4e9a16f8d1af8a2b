/*
 * Names the files of captured pictures and reaches the PC's cameras through a driver module loaded
 * at run time. createCamera yields the id that the other camera calls take, and m_frames ties that
 * id to the source its frames are published on until disposeCamera. Starting and capturing report
 * through callbacks, which a Waiter turns into something a coroutine can await. Callers get the
 * platform from CameraPlatform::instance(), which prefers a replacement when one is set.
 */
#include "platform/camera.h"

#include "platform/camera_driver.h"
#include "platform/program_module.h"

#include <QDir>
#include <QLibrary>
#include <QPointer>
#include <QUuid>

#include <qcoro/qcorosignal.h>

#include <map>
#include <memory>

namespace yard {

namespace captures {

namespace {
// newPath() builds names from these two and isCaptureName() takes them apart, so both follow a
// change here; files named the old way are then no longer recognised.
const QLatin1String kPrefix("yard-capture-");
const QLatin1String kSuffix(".jpg");
} // namespace

QString folder()
{
    return QDir::tempPath();
}

// Only makes up a path; no file is created. The fresh UUID keeps captures from overwriting each
// other.
QString newPath()
{
    return QDir(folder()).filePath(kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix);
}

bool isCaptureName(const QString &fileName)
{
    if (!fileName.startsWith(kPrefix) || !fileName.endsWith(kSuffix))
        return false;
    // The prefix has 13 characters and the suffix 4, so a 53-character name leaves the 36 of the
    // UUID. Text that is no UUID parses to a null one and is turned down.
    const QString id = fileName.mid(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    return !QUuid::fromString(id).isNull();
}

} // namespace captures

// A label "Images" with the extensions jpg and png gives "Images (*.jpg *.png)".
QString FileTypeGroup::nameFilter() const
{
    QStringList patterns;
    patterns.reserve(extensions.size());
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

namespace {

// Ends one wait for the camera module (start or capture).
class Waiter : public QObject
{
    Q_OBJECT
public:
    // Tells a caller that the callback has already run; a done() emitted before anyone awaits it
    // would be missed.
    bool finished = false;
    CameraDriverError error;
    QString fileName;

    void finish(const CameraDriverError &failure, const QString &file = {})
    {
        // The result is stored before the signal, because done() wakes the coroutine that reads
        // it.
        finished = true;
        error = failure;
        fileName = file;
        Q_EMIT done();
    }

Q_SIGNALS:
    void done();
};

// The cameras of the PC, opened by the camera module, which is loaded on the
// first call (and tried again on the next while it cannot be).
class SystemCameraPlatform final : public CameraPlatform
{
public:
    QCoro::Task<QList<CameraDescription>> availableCameras() override
    {
        co_return driver().cameras();
    }

    QCoro::Task<int> createCamera(CameraDescription description, CameraSettings settings) override
    {
        CameraDriver &cameras = driver();
        // The frame callback holds a guarded pointer, so a frame that comes after the source was
        // deleted is dropped.
        QPointer<CameraFrameSource> frames = new CameraFrameSource;
        CameraDriverError error;
        const int id = cameras.create(
            description, settings,
            [frames](const QImage &frame) {
                if (frames)
                    frames->publish(frame);
            },
            &error);
        // A negative id means failure. The source was never handed out, so it can be deleted at
        // once.
        if (id < 0) {
            delete frames;
            throw CameraException(error.code, error.description);
        }
        m_frames[id] = frames;
        co_return id;
    }

    QCoro::Task<void> initializeCamera(int cameraId) override
    {
        CameraDriver &cameras = driver();
        auto waiter = std::make_unique<Waiter>();
        // The guarded pointer lets a late callback do nothing once the waiter is gone with its
        // coroutine.
        cameras.start(cameraId, [w = QPointer<Waiter>(waiter.get())](const CameraDriverError &failure) {
            if (w)
                w->finish(failure);
        });
        // The driver may call back within start(); awaiting then would wait for a signal that has
        // already passed.
        if (!waiter->finished)
            co_await qCoro(waiter.get(), &Waiter::done);
        if (waiter->error.failed())
            throw CameraException(waiter->error.code, waiter->error.description);
    }

    CameraFrameSource *frameSource(int cameraId) override
    {
        // Null for an id that was never created or is already disposed, and also when the source
        // itself has been deleted.
        const auto it = m_frames.find(cameraId);
        return it == m_frames.end() ? nullptr : it->second.data();
    }

    QCoro::Task<QString> takePicture(int cameraId) override
    {
        CameraDriver &cameras = driver();
        auto waiter = std::make_unique<Waiter>();
        cameras.capture(cameraId, captures::newPath(),
                        [w = QPointer<Waiter>(waiter.get())](const CameraDriverError &failure, const QString &file) {
                            if (w)
                                w->finish(failure, file);
                        });
        if (!waiter->finished)
            co_await qCoro(waiter.get(), &Waiter::done);
        if (waiter->error.failed())
            throw CameraException(waiter->error.code, waiter->error.description);
        // Returns the file the driver reported, which need not be the path it was asked to use.
        co_return waiter->fileName;
    }

    QCoro::Task<void> disposeCamera(int cameraId) override
    {
        // An unknown id, or a second disposal, ends here without touching the driver.
        const auto it = m_frames.find(cameraId);
        if (it == m_frames.end())
            co_return;
        QPointer<CameraFrameSource> frames = it->second;
        // Forgotten before the driver disposes of the camera, so frameSource() no longer hands it
        // out.
        m_frames.erase(it);
        driver().dispose(cameraId);
        // Later: the preview may still hold it within this turn.
        if (frames)
            frames->deleteLater();
    }

private:
    // The module's driver; a CameraException "CameraUnavailable" when the
    // module cannot be loaded.
    CameraDriver &driver()
    {
        if (m_driver)
            return *m_driver;
        QString reasons;
        // On failure m_driver stays null, which is what makes the next call try again; the reasons
        // go into the exception text.
        m_driver = loadProgramModule<CameraDriver>(
            programModuleCandidates(ProgramModule::Camera), kCameraDriverEntry, kCameraDriverVersion, m_library, &reasons);
        if (!m_driver)
            throw CameraException(QStringLiteral("CameraUnavailable"),
                                  QStringLiteral("Cameras cannot be used: the camera module is missing or broken (%1)")
                                      .arg(reasons));
        return *m_driver;
    }

    std::unique_ptr<QLibrary> m_library;
    CameraDriver *m_driver = nullptr;
    std::map<int, QPointer<CameraFrameSource>> m_frames;
};

// Not owned: whoever sets it keeps it alive while it is in use.
CameraPlatform *g_cameraReplacement = nullptr;

} // namespace

CameraPlatform &CameraPlatform::instance()
{
    if (g_cameraReplacement)
        return *g_cameraReplacement;
    // Built on the first call that finds no replacement; the module itself still waits for a
    // camera call.
    static SystemCameraPlatform system;
    return system;
}

void CameraPlatform::setInstance(CameraPlatform *replacement)
{
    // Null brings the system's cameras back. References taken from instance() earlier keep
    // pointing at the former platform.
    g_cameraReplacement = replacement;
}

bool CameraPlatform::isReplaced()
{
    return g_cameraReplacement != nullptr;
}

} // namespace yard

#include "camera.moc"
