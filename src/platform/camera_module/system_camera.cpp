// The PC's cameras through Qt Multimedia: the module the program loads on the
// first use of a camera (platform/camera_driver.h). A PC without cameras (or
// a headless test machine) lists none.
#include "platform/camera_driver.h"
#include "platform/program_module.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

namespace yard {

namespace {

// The picture size each preset asks for; the camera's format nearest to it
// is used.
QSize presetSize(ResolutionPreset preset)
{
    // Each size here is a target rather than a demand, since chooseFormat measures the camera's
    // own formats against it. For max the switch falls through to the end.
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
    // A default QSize is invalid, and chooseFormat takes that as the sign to look for the largest
    // format instead of the nearest.
    return {};
}

// The format whose size is nearest to the preset's (the largest for max),
// among those that reach the frame rate when any does.
QCameraFormat chooseFormat(const QCameraDevice &device, const CameraSettings &settings)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<QCameraFormat> candidates;
    for (const QCameraFormat &format : formats) {
        // The half frame of tolerance admits rates just under the one asked for: with 30 asked,
        // 29.97 + 0.5 = 30.47 passes, while 25 + 0.5 = 25.5 does not.
        if (format.maxFrameRate() + 0.5f >= float(settings.framesPerSecond))
            candidates.append(format);
    }
    // When no format is fast enough, size alone decides among all of them, so a slow camera still
    // opens.
    if (candidates.isEmpty())
        candidates = formats;
    const QSize target = presetSize(settings.preset);
    QCameraFormat best;
    // A negative score means that nothing has been chosen yet, so the first candidate is taken
    // whatever its score.
    qint64 bestScore = -1;
    for (const QCameraFormat &format : std::as_const(candidates)) {
        const QSize size = format.resolution();
        // Only the pixel count is compared, not the shape. For medium (640x480, 307200 pixels),
        // 640x360 scores 76800 and 800x600 scores 172800, so 640x360 wins. For max, more pixels
        // leave a smaller remainder and so a better score. The 64-bit type keeps the product from
        // overflowing.
        const qint64 pixels = qint64(size.width()) * size.height();
        // Smaller is better: the distance in pixels to the target, or for
        // max the negated size.
        const qint64 score = target.isValid() ? std::llabs(pixels - qint64(target.width()) * target.height())
                                              : std::numeric_limits<qint32>::max() - pixels;
        // The comparison is strict, so of two formats with equal scores the one the device lists
        // first stays.
        if (bestScore < 0 || score < bestScore) {
            best = format;
            bestScore = score;
        }
    }
    // This is still a null format when the device lists none; create then leaves the camera's own
    // format alone.
    return best;
}

// Gives the name of an enum value for use as an error code. A value without a name becomes its
// number, so the code is not empty and CameraDriverError::failed() holds.
template <typename Enum>
QString enumKey(Enum value)
{
    const char *key = QMetaEnum::fromType<Enum>().valueToKey(int(value));
    return key ? QString::fromLatin1(key) : QString::number(int(value));
}

// Calls a callback once, whichever of several signals comes first, and then
// drops the connections made for it (they are children of its context).
template <typename... Args>
class Once
{
public:
    explicit Once(std::function<void(Args...)> callback)
        : m_context(new QObject)
        , m_callback(std::make_shared<std::function<void(Args...)>>(std::move(callback)))
    {
    }

    QObject *context() const { return m_context; }

    // A callable that ends the wait with its arguments (when it has not
    // ended yet).
    auto finisher() const
    {
        // Every copy of this callable shares one callback through the shared pointer, so the first
        // to run empties it for the rest. The callback is moved out before it is called: if it
        // sets off another of the watched signals, that call finds nothing left to do.
        return [context = QPointer<QObject>(m_context), callback = m_callback](Args... args) {
            if (!*callback)
                return;
            auto call = std::move(*callback);
            *callback = nullptr;
            // Deleted later, because this can run inside a slot connected with that very context.
            if (context)
                context->deleteLater();
            call(args...);
        };
    }

private:
    // Not deleted by Once, which is a local variable gone long before the signals arrive. The
    // finisher frees it, so each wait needs some path that ends in a finisher call.
    QObject *m_context;
    std::shared_ptr<std::function<void(Args...)>> m_callback;
};

// One open camera with what it needs: the session, the still capture, the
// sink its live picture arrives in. All children of one holder, so closing
// the camera drops them together.
struct OpenCamera
{
    // These pointers turn null when the objects are destroyed, which is why start and capture test
    // them even after finding the id.
    QPointer<QObject> holder;
    QPointer<QCamera> camera;
    QPointer<QImageCapture> capture;
    // Kept from the settings given to create, because start receives only the id.
    int startTimeoutMs = 0;
};

// Keeps the open cameras by id and turns Qt's signals into the single callbacks the interface
// promises. A camera goes through create, start, any captures and dispose; the callbacks may run
// before start or capture returns, when the outcome is known at once.
class SystemCameraDriver final : public CameraDriver
{
public:
    QList<CameraDescription> cameras() override
    {
        QList<CameraDescription> cameras;
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        for (const QCameraDevice &device : devices)
            cameras.append({device.description(), device.id()});
        return cameras;
    }

    int create(const CameraDescription &description, const CameraSettings &settings,
               std::function<void(const QImage &)> onFrame, CameraDriverError *error) override
    {
        QCameraDevice device;
        // The devices are listed afresh, so a camera unplugged since cameras() was called is found
        // missing here. The caller must pass a valid error pointer, as it is written without a
        // test.
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        for (const QCameraDevice &candidate : devices) {
            if (candidate.id() == description.deviceId)
                device = candidate;
        }
        if (device.isNull()) {
            *error = {QStringLiteral("CameraNotFound"),
                      QStringLiteral("The camera \"%1\" is no longer connected").arg(description.name)};
            return -1;
        }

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
        // With the holder as context, the connection and the onFrame it stores end when the holder
        // is destroyed.
        QObject::connect(sink, &QVideoSink::videoFrameChanged, holder,
                         [onFrame = std::move(onFrame)](const QVideoFrame &frame) {
                             if (frame.isValid())
                                 onFrame(frame.toImage());
                         });

        // Ids only count up and are not reused, so an id kept after dispose finds no camera rather
        // than a newer one.
        const int id = m_nextId++;
        m_cameras[id] = OpenCamera{holder, camera, capture, settings.startTimeoutMs};
        return id;
    }

    void start(int cameraId, std::function<void(const CameraDriverError &)> done) override
    {
        const auto it = m_cameras.find(cameraId);
        if (it == m_cameras.end() || !it->second.camera) {
            done(notFound(cameraId));
            return;
        }
        QCamera *camera = it->second.camera;
        if (camera->isActive()) {
            done({});
            return;
        }
        // Four outcomes compete from here: active, error, destroyed and timeout. The first one
        // reports, and deleting the context also cancels the timer.
        Once<const CameraDriverError &> once(std::move(done));
        const auto finish = once.finisher();
        // Turning inactive is not an outcome; a camera stopped by dispose during its start is
        // reported through destroyed below.
        QObject::connect(camera, &QCamera::activeChanged, once.context(), [finish](bool active) {
            if (active)
                finish({});
        });
        QObject::connect(camera, &QCamera::errorOccurred, once.context(),
                         [finish](QCamera::Error error, const QString &text) {
                             finish({enumKey(error), text});
                         });
        QObject::connect(camera, &QObject::destroyed, once.context(), [finish] {
            finish({QStringLiteral("CameraClosed"), QStringLiteral("The camera was closed while it started")});
        });
        QTimer::singleShot(it->second.startTimeoutMs, once.context(), [finish] {
            finish({QStringLiteral("CameraTimeout"), QStringLiteral("The camera did not start")});
        });
        camera->start();
        // Covers a camera that is active as soon as start() returns. If activeChanged has already
        // reported it, this call does nothing.
        if (camera->isActive())
            finish({});
    }

    void capture(int cameraId, const QString &path,
                 std::function<void(const CameraDriverError &, const QString &)> done) override
    {
        const auto it = m_cameras.find(cameraId);
        if (it == m_cameras.end() || !it->second.camera || !it->second.capture) {
            done(notFound(cameraId), QString());
            return;
        }
        QImageCapture *capture = it->second.capture;
        if (!capture->isReadyForCapture()) {
            done({enumKey(QImageCapture::NotReadyError), QStringLiteral("The camera is not ready")}, QString());
            return;
        }
        Once<const CameraDriverError &, const QString &> once(std::move(done));
        const auto finish = once.finisher();
        // The handlers are connected before captureToFile returns the id, so they share this
        // variable and read it when they run. Until then it holds -1.
        auto requestId = std::make_shared<int>(-1);
        QObject::connect(capture, &QImageCapture::imageSaved, once.context(),
                         [finish, requestId](int id, const QString &fileName) {
                             // Other captures on the same camera emit this signal too; only the
                             // one whose id matches ends this wait.
                             if (id == *requestId)
                                 finish({}, fileName);
                         });
        QObject::connect(capture, &QImageCapture::errorOccurred, once.context(),
                         [finish, requestId](int id, QImageCapture::Error error, const QString &text) {
                             // An id of -1 belongs to no particular request, so such an error also
                             // ends this wait.
                             if (id == *requestId || id == -1)
                                 finish({enumKey(error), text}, QString());
                         });
        QObject::connect(capture, &QObject::destroyed, once.context(), [finish] {
            finish({QStringLiteral("CameraClosed"), QStringLiteral("The camera was closed during the capture")},
                   QString());
        });
        *requestId = capture->captureToFile(path);
        // No capture was begun, so no saved image will follow. If errorOccurred has already ended
        // the wait, this does nothing.
        if (*requestId == -1)
            finish({enumKey(capture->error()), capture->errorString()}, QString());
    }

    void dispose(int cameraId) override
    {
        const auto it = m_cameras.find(cameraId);
        if (it == m_cameras.end())
            return;
        // The entry is copied and erased before the camera stops, so a call made from one of the
        // stop's signals no longer finds this id.
        OpenCamera open = it->second;
        m_cameras.erase(it);
        if (open.camera)
            open.camera->stop();
        // Later: this may run inside one of the camera's own signals.
        if (open.holder)
            open.holder->deleteLater();
    }

private:
    static CameraDriverError notFound(int cameraId)
    {
        return {QStringLiteral("CameraNotFound"), QStringLiteral("No open camera %1").arg(cameraId)};
    }

    std::map<int, OpenCamera> m_cameras;
    int m_nextId = 0;
};

} // namespace

} // namespace yard

// C linkage keeps the exported name unmangled; it must stay equal to kCameraDriverEntry, and the
// signature to CameraDriverEntry.
extern "C" Q_DECL_EXPORT yard::CameraDriver *yard_camera_driver(int version)
{
    return yard::moduleDriver<yard::SystemCameraDriver>(version, yard::kCameraDriverVersion);
}
