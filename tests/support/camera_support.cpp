/*
 * Stands in for the camera hardware, the file dialog and the operator's answer to the live
 * preview, so that picture-taking screens can be tested without any of them. The camera fake keeps
 * a map of open cameras by id: creating adds an entry, initialising gives it a frame source with
 * one painted frame, and disposing erases it. Failures set per step are thrown from inside the
 * coroutines and so reach whoever awaits them. The two fakes install themselves in shared places
 * and withdraw on destruction only if they are still the installed one.
 */
#include "camera_support.h"

#include "config/ui_services.h"
#include "widgets/overlays/overlay_manager.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QUuid>

#include <qcoro/qcorosignal.h>

namespace yard::test {

// --- FakeCameraPlatform --------------------------------------------------------

FakeCameraPlatform::FakeCameraPlatform(QStringList names)
{
    setCameras(names);
}

FakeCameraPlatform::~FakeCameraPlatform()
{
    // If another platform was installed after this one, it stays in place.
    if (CameraPlatform::isReplaced() && &CameraPlatform::instance() == this)
        CameraPlatform::setInstance(nullptr);
}

void FakeCameraPlatform::install()
{
    CameraPlatform::setInstance(this);
}

void FakeCameraPlatform::setCameras(const QStringList &names)
{
    m_cameras.clear();
    // The name also serves as the device id, so two cameras with the same name cannot be told
    // apart by createCamera.
    for (const QString &name : names)
        m_cameras.append({name, name.toUtf8()});
}

void FakeCameraPlatform::failWithCameraError(Step step, const QString &code, const QString &description)
{
    // A step holds one failure: a later call for the same step, of either kind, replaces the
    // earlier one.
    m_failures.insert(int(step), Failure{true, code, description});
}

void FakeCameraPlatform::failWithError(Step step, const QString &text)
{
    m_failures.insert(int(step), Failure{false, {}, text});
}

void FakeCameraPlatform::failIfAsked(Step step)
{
    const auto it = m_failures.constFind(int(step));
    if (it == m_failures.constEnd())
        return;
    if (it->cameraError)
        throw CameraException(it->code, it->text);
    throw std::runtime_error(it->text.toStdString());
}

QList<int> FakeCameraPlatform::openCameraIds() const
{
    QList<int> ids;
    for (const auto &[id, open] : m_open)
        ids.append(id);
    return ids;
}

QString FakeCameraPlatform::nameOf(int cameraId) const
{
    const auto it = m_open.find(cameraId);
    return it == m_open.end() ? QString() : it->second.name;
}

QColor FakeCameraPlatform::frameColour(int index)
{
    static const QColor colours[] = {QColor(0x1E, 0x88, 0xE5), QColor(0x43, 0xA0, 0x47), QColor(0xFB, 0x8C, 0x00),
                                     QColor(0x8E, 0x24, 0xAA)};
    // Colours repeat after four cameras: index 5 gives 5 % 4 = 1, the same as the second camera.
    // The index must not be negative.
    return colours[index % 4];
}

QCoro::Task<QList<CameraDescription>> FakeCameraPlatform::availableCameras()
{
    m_events.append(QStringLiteral("list"));
    failIfAsked(Step::list);
    // A copy: GCC 12 moves a member named by co_return.
    QList<CameraDescription> cameras = m_cameras;
    co_return cameras;
}

QCoro::Task<int> FakeCameraPlatform::createCamera(CameraDescription camera, CameraSettings settings)
{
    // Checked before anything changes, so a failed creation uses up no id, leaves the last
    // settings alone and writes no event. The other steps write their event first and then fail.
    failIfAsked(Step::create);
    const int id = m_nextId++;
    m_lastSettings = settings;
    Open open;
    open.name = camera.name;
    // A device that is not in the list gets the first camera's colour.
    open.index = 0;
    for (qsizetype i = 0; i < m_cameras.size(); ++i) {
        if (m_cameras.at(i).deviceId == camera.deviceId)
            open.index = int(i);
    }
    m_open.emplace(id, std::move(open));
    m_events.append(QStringLiteral("create %1 %2").arg(id).arg(camera.name));
    co_return id;
}

QCoro::Task<void> FakeCameraPlatform::initializeCamera(int cameraId)
{
    m_events.append(QStringLiteral("initialize %1").arg(cameraId));
    failIfAsked(Step::initialize);
    // The failure check has already passed here, so a failure set during the wait does not affect
    // this call. Turning the hold off wakes nobody; only the release signal does, and it resumes
    // every waiting call.
    if (m_holdInitialization) {
        ++m_heldInitializations;
        co_await qCoro(this, &FakeCameraPlatform::initializationReleased);
        --m_heldInitializations;
    }
    // Looked up after the wait, since the camera may have been disposed of while initialisation
    // was held.
    auto it = m_open.find(cameraId);
    if (it == m_open.end())
        throw CameraException(QStringLiteral("CameraNotFound"), QStringLiteral("no camera %1").arg(cameraId));
    // A frame whose left half is the camera's colour and right half white,
    // so a mirrored picture can be told from one that is not.
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(Qt::white);
    {
        // The block ends the painter before the frame is published.
        QPainter painter(&frame);
        painter.fillRect(QRect(0, 0, 160, 240), frameColour(it->second.index));
    }
    // Initialising again replaces the source, so a pointer obtained earlier from frameSource() is
    // no longer valid.
    it->second.frames = std::make_unique<CameraFrameSource>();
    it->second.frames->publish(frame);
}

CameraFrameSource *FakeCameraPlatform::frameSource(int cameraId)
{
    const auto it = m_open.find(cameraId);
    // Null for an unknown id and also for a camera that was created but not yet initialised.
    return it == m_open.end() ? nullptr : it->second.frames.get();
}

QCoro::Task<QString> FakeCameraPlatform::takePicture(int cameraId)
{
    m_events.append(QStringLiteral("capture %1").arg(cameraId));
    failIfAsked(Step::capture);
    QString file = m_captureFile;
    co_return file;
}

QCoro::Task<void> FakeCameraPlatform::disposeCamera(int cameraId)
{
    m_events.append(QStringLiteral("dispose %1").arg(cameraId));
    // A failing disposal leaves the camera in the map, so openCameraIds() still reports it.
    failIfAsked(Step::dispose);
    m_open.erase(cameraId);
    co_return;
}

// --- FakePicturePicker -----------------------------------------------------------

FakePicturePicker::~FakePicturePicker()
{
    if (uiServices().pictures.picker != this)
        return;
    UiServices ui = uiServices();
    ui.pictures.picker = m_replaced;
    installUiServices(std::move(ui));
}

void FakePicturePicker::install()
{
    UiServices ui = uiServices();
    // Without this check a second install would record the picker as its own predecessor, and the
    // destructor would put back a dying object.
    if (ui.pictures.picker == this)
        return;
    m_replaced = ui.pictures.picker;
    ui.pictures.picker = this;
    installUiServices(std::move(ui));
}

QCoro::Task<std::optional<QString>> FakePicturePicker::pickFile(FileTypeGroup group)
{
    m_asked.append(group);
    if (m_answers.empty())
        co_return std::nullopt;
    // Copied out before pop() destroys the queue's element. A queued empty answer and an empty
    // queue both read as cancelled.
    std::optional<QString> answer = m_answers.front();
    m_answers.pop();
    co_return answer;
}

// --- answering the live preview --------------------------------------------------

QMetaObject::Connection answerNextPreview(PreviewAnswer answer)
{
    // The handler must disconnect itself, but its connection is known only once connect() has
    // returned. The shared holder is captured first and filled afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        &OverlayManager::instance(), &OverlayManager::dialogOpened, &OverlayManager::instance(),
        [connection, answer](OverlayDialog *dialog) {
            QWidget *card = dialog->card();
            if (!card || card->objectName() != QLatin1String("cameraPreviewDialog"))
                return;
            // Other dialogs leave the answer waiting; the first preview uses it up, even if the
            // button is not found.
            QObject::disconnect(*connection);
            const QString buttonName = answer == PreviewAnswer::capture ? QStringLiteral("cameraCaptureButton")
                                                                        : QStringLiteral("cameraCancelButton");
            QPointer<QAbstractButton> button = card->findChild<QAbstractButton *>(buttonName);
            // Clicked once the opening has finished, as an operator would.
            QTimer::singleShot(0, card, [button] {
                if (button)
                    button->click();
            });
        });
    return *connection;
}

// --- PictureFile -----------------------------------------------------------------

PictureFile::PictureFile(QColor colour, QSize size)
    : m_path(QDir::temp().filePath(QStringLiteral("yard-test-picture-%1.jpg")
                                       .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))))
{
    // The path holds a fresh UUID, so pictures that exist at the same time do not overwrite each
    // other.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(m_path, "JPG");
}

PictureFile::~PictureFile()
{
    QFile::remove(m_path);
}

} // namespace yard::test
