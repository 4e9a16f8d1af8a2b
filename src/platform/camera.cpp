#include "platform/camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QDebug>
#include <QDir>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QVideoFrame>
#include <QVideoSink>

#include <qcoro/qcorosignal.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace yard {

namespace captures {

namespace {
const QLatin1String kPrefix("yard-capture-");
const QLatin1String kSuffix(".jpg");
} // namespace

QString folder()
{
    return QDir::tempPath();
}

QString newPath()
{
    return QDir(folder()).filePath(kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix);
}

bool isCaptureName(const QString &fileName)
{
    if (!fileName.startsWith(kPrefix) || !fileName.endsWith(kSuffix))
        return false;
    const QString id = fileName.mid(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    return !QUuid::fromString(id).isNull();
}

} // namespace captures

QString FileTypeGroup::nameFilter() const
{
    QStringList patterns;
    patterns.reserve(extensions.size());
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

namespace {

// How long a camera may take to start before it counts as failed.
constexpr int kStartTimeoutMs = 10000;

// The picture size each preset asks for; the camera's format nearest to it
// is used.
QSize presetSize(ResolutionPreset preset)
{
    switch (preset) {
    case ResolutionPreset::low:
        return {352, 288};
    case ResolutionPreset::medium:
        return {640, 480};
    case ResolutionPreset::high:
        return {1280, 720};
    case ResolutionPreset::veryHigh:
        return {1920, 1080};
    case ResolutionPreset::ultraHigh:
        return {3840, 2160};
    case ResolutionPreset::max:
        break;
    }
    return {};
}

// The format whose size is nearest to the preset's (the largest for max),
// among those that reach the frame rate when any does.
QCameraFormat chooseFormat(const QCameraDevice &device, const CameraSettings &settings)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<QCameraFormat> candidates;
    for (const QCameraFormat &format : formats) {
        if (format.maxFrameRate() + 0.5f >= float(settings.framesPerSecond))
            candidates.append(format);
    }
    if (candidates.isEmpty())
        candidates = formats;
    const QSize target = presetSize(settings.preset);
    QCameraFormat best;
    qint64 bestScore = -1;
    for (const QCameraFormat &format : std::as_const(candidates)) {
        const QSize size = format.resolution();
        const qint64 pixels = qint64(size.width()) * size.height();
        // Smaller is better: the distance in pixels to the target, or for
        // max the negated size.
        const qint64 score = target.isValid() ? std::llabs(pixels - qint64(target.width()) * target.height())
                                              : std::numeric_limits<qint32>::max() - pixels;
        if (bestScore < 0 || score < bestScore) {
            best = format;
            bestScore = score;
        }
    }
    return best;
}

template <typename Enum>
QString enumKey(Enum value)
{
    const char *key = QMetaEnum::fromType<Enum>().valueToKey(int(value));
    return key ? QString::fromLatin1(key) : QString::number(int(value));
}

// Ends one wait for a camera (start or capture).
class Waiter : public QObject
{
    Q_OBJECT
public:
    bool failed = false;
    QString code;
    QString description;
    QString fileName;

    void succeed(const QString &file = {})
    {
        fileName = file;
        Q_EMIT done();
    }
    void fail(const QString &errorCode, const QString &errorDescription)
    {
        failed = true;
        code = errorCode;
        description = errorDescription;
        Q_EMIT done();
    }

Q_SIGNALS:
    void done();
};

// One open camera with what it needs: the session, the still capture, the
// sink its live picture arrives in. All children of one holder, so closing
// the camera drops them together.
struct OpenCamera
{
    QPointer<QObject> holder;
    QPointer<QCamera> camera;
    QPointer<QImageCapture> capture;
    QPointer<CameraFrameSource> frames;
};

// Qt Multimedia. A PC without cameras (or a headless test machine) lists none.
class SystemCameraPlatform final : public CameraPlatform
{
public:
    QCoro::Task<QList<CameraDescription>> availableCameras() override
    {
        QList<CameraDescription> cameras;
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        for (const QCameraDevice &device : devices)
            cameras.append({device.description(), device.id()});
        co_return cameras;
    }

    QCoro::Task<int> createCamera(CameraDescription description, CameraSettings settings) override
    {
        QCameraDevice device;
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        for (const QCameraDevice &candidate : devices) {
            if (candidate.id() == description.deviceId)
                device = candidate;
        }
        if (device.isNull())
            throw CameraException(QStringLiteral("CameraNotFound"),
                                  QStringLiteral("The camera \"%1\" is no longer connected").arg(description.name));

        auto *holder = new QObject;
        auto *camera = new QCamera(device, holder);
        if (const QCameraFormat format = chooseFormat(device, settings); !format.isNull())
            camera->setCameraFormat(format);
        // Only a camera and a still capture: the session records no sound.
        auto *session = new QMediaCaptureSession(holder);
        session->setCamera(camera);
        auto *capture = new QImageCapture(holder);
        capture->setFileFormat(QImageCapture::JPEG);
        capture->setQuality(QImageCapture::HighQuality);
        session->setImageCapture(capture);
        auto *sink = new QVideoSink(holder);
        session->setVideoSink(sink);
        auto *frames = new CameraFrameSource(holder);
        QObject::connect(sink, &QVideoSink::videoFrameChanged, frames, [frames](const QVideoFrame &frame) {
            if (frame.isValid())
                frames->publish(frame.toImage());
        });

        const int id = m_nextId++;
        m_cameras[id] = OpenCamera{holder, camera, capture, frames};
        co_return id;
    }

    QCoro::Task<void> initializeCamera(int cameraId) override
    {
        const OpenCamera open = find(cameraId);
        QPointer<QCamera> camera = open.camera;
        if (camera->isActive())
            co_return;
        auto waiter = std::make_unique<Waiter>();
        QObject::connect(camera, &QCamera::activeChanged, waiter.get(), [w = waiter.get()](bool active) {
            if (active)
                w->succeed();
        });
        QObject::connect(camera, &QCamera::errorOccurred, waiter.get(),
                         [w = waiter.get()](QCamera::Error error, const QString &text) {
                             w->fail(enumKey(error), text);
                         });
        QObject::connect(camera, &QObject::destroyed, waiter.get(), [w = waiter.get()] {
            w->fail(QStringLiteral("CameraClosed"), QStringLiteral("The camera was closed while it started"));
        });
        QTimer::singleShot(kStartTimeoutMs, waiter.get(), [w = waiter.get()] {
            w->fail(QStringLiteral("CameraTimeout"), QStringLiteral("The camera did not start"));
        });
        camera->start();
        if (!camera->isActive() && !waiter->failed)
            co_await qCoro(waiter.get(), &Waiter::done);
        if (waiter->failed)
            throw CameraException(waiter->code, waiter->description);
    }

    CameraFrameSource *frameSource(int cameraId) override
    {
        const auto it = m_cameras.find(cameraId);
        return it == m_cameras.end() ? nullptr : it->second.frames.data();
    }

    QCoro::Task<QString> takePicture(int cameraId) override
    {
        const OpenCamera open = find(cameraId);
        QPointer<QImageCapture> capture = open.capture;
        if (!capture->isReadyForCapture())
            throw CameraException(enumKey(QImageCapture::NotReadyError), QStringLiteral("The camera is not ready"));

        const QString path = captures::newPath();
        auto waiter = std::make_unique<Waiter>();
        auto requestId = std::make_shared<int>(-1);
        QObject::connect(capture, &QImageCapture::imageSaved, waiter.get(),
                         [w = waiter.get(), requestId](int id, const QString &fileName) {
                             if (id == *requestId)
                                 w->succeed(fileName);
                         });
        QObject::connect(capture, &QImageCapture::errorOccurred, waiter.get(),
                         [w = waiter.get(), requestId](int id, QImageCapture::Error error, const QString &text) {
                             if (id == *requestId || id == -1)
                                 w->fail(enumKey(error), text);
                         });
        QObject::connect(capture, &QObject::destroyed, waiter.get(), [w = waiter.get()] {
            w->fail(QStringLiteral("CameraClosed"), QStringLiteral("The camera was closed during the capture"));
        });
        *requestId = capture->captureToFile(path);
        if (*requestId == -1 && !waiter->failed)
            waiter->fail(enumKey(capture->error()), capture->errorString());
        if (!waiter->failed && waiter->fileName.isEmpty())
            co_await qCoro(waiter.get(), &Waiter::done);
        if (waiter->failed)
            throw CameraException(waiter->code, waiter->description);
        co_return waiter->fileName;
    }

    QCoro::Task<void> disposeCamera(int cameraId) override
    {
        const auto it = m_cameras.find(cameraId);
        if (it == m_cameras.end())
            co_return;
        OpenCamera open = it->second;
        m_cameras.erase(it);
        if (open.camera)
            open.camera->stop();
        // Later: this may run inside one of the camera's own signals.
        if (open.holder)
            open.holder->deleteLater();
    }

private:
    OpenCamera find(int cameraId) const
    {
        const auto it = m_cameras.find(cameraId);
        if (it == m_cameras.end() || !it->second.camera)
            throw CameraException(QStringLiteral("CameraNotFound"), QStringLiteral("No open camera %1").arg(cameraId));
        return it->second;
    }

    std::map<int, OpenCamera> m_cameras;
    int m_nextId = 0;
};

CameraPlatform *g_cameraReplacement = nullptr;

} // namespace

CameraPlatform &CameraPlatform::instance()
{
    if (g_cameraReplacement)
        return *g_cameraReplacement;
    static SystemCameraPlatform system;
    return system;
}

void CameraPlatform::setInstance(CameraPlatform *replacement)
{
    g_cameraReplacement = replacement;
}

bool CameraPlatform::isReplaced()
{
    return g_cameraReplacement != nullptr;
}

} // namespace yard

#include "camera.moc"
