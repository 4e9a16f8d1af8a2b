// The camera's live preview: one camera, three cameras with the selector
// open, and a camera that is still starting. The screenshot machine has no
// camera, so a small stand-in facility shows a yard scene drawn here.
#include "shots.h"

#include "platform/camera.h"
#include "services/camera/camera_service.h"
#include "utils/launch.h"
#include "widgets/camera/camera_preview_dialog.h"
#include "widgets/camera/camera_selector_sheet.h"
#include "widgets/overlays/overlay_manager.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <qcoro/qcorosignal.h>

#include <map>
#include <memory>

namespace yard::screenshots {

namespace {

// A stacked row of containers on a quay under an evening sky.
QImage yardScene(QSize size, int variant)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At the 1280 by 720 size used below, the horizon falls at 720 * 55 / 100 = 396. The sky fills
    // the rows above it and the ground the other 324, so the two fills together overwrite the
    // memory that QImage leaves uninitialised.
    const int horizon = size.height() * 55 / 100;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(0x4A, 0x6F, 0x9C));
    sky.setColorAt(1, QColor(0xC9, 0xD8, 0xE6));
    p.fillRect(0, 0, size.width(), horizon, sky);
    QLinearGradient ground(0, horizon, 0, size.height());
    ground.setColorAt(0, QColor(0x6E, 0x6E, 0x68));
    ground.setColorAt(1, QColor(0x3E, 0x3E, 0x3A));
    p.fillRect(0, horizon, size.width(), size.height() - horizon, ground);

    // A crane in the distance.
    p.setPen(QPen(QColor(0x3B, 0x4A, 0x5C), 6));
    // The first scene has its crane at x = 896, the others at x = 320. The jib offsets are fixed
    // pixels: the mast top lies 300 above the horizon, at y = 96, so a much smaller picture would
    // cut it off.
    const int craneX = size.width() * (variant == 0 ? 70 : 25) / 100;
    p.drawLine(craneX, horizon, craneX, horizon - 260);
    p.drawLine(craneX - 180, horizon - 250, craneX + 220, horizon - 250);
    p.drawLine(craneX, horizon - 300, craneX + 220, horizon - 250);

    const QColor colours[] = {QColor(0xB7, 0x3A, 0x2E), QColor(0x1F, 0x5F, 0x8B), QColor(0x2F, 0x7D, 0x4F),
                              QColor(0xC8, 0x8A, 0x1E), QColor(0x6B, 0x6F, 0x78)};
    const int boxWidth = size.width() / 5;
    const int boxHeight = size.height() / 7;
    for (int stack = 0; stack < 6; ++stack) {
        // Across the six stacks the heights run 1, 2, 3, 1, 2, 3; for stack 2 in the first scene,
        // 1 + 14 % 3 = 3.
        const int height = 1 + (stack * 7 + variant * 3) % 3;
        for (int level = 0; level < height; ++level) {
            // Boxes are 256 by 102 before the gaps. The first stack starts at x = -85 and the last
            // at 1195, so both run out of the picture. Levels stand at y = 600, 498 and 396, each
            // shifted 6 pixels to the right.
            const QRect box(stack * boxWidth - boxWidth / 3 + level * 6, horizon + boxHeight * 2 - level * boxHeight,
                            boxWidth - 10, boxHeight - 4);
            // Going up one level moves one colour on, so touching boxes in a stack differ. In the
            // second scene, stack 1 at level 1 takes (2 + 1 + 1) % 5 = 4.
            const QColor fill = colours[(stack * 2 + level + variant) % 5];
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRect(box);
            p.setPen(QPen(fill.darker(130), 2));
            for (int x = box.left() + 12; x < box.right(); x += 14)
                p.drawLine(x, box.top() + 4, x, box.bottom() - 4);
        }
    }
    // The yard's painted lane.
    p.setPen(QPen(QColor(0xE8, 0xD4, 0x4D), 10, Qt::DashLine));
    // Drawn after the boxes because the lane, from y = 630 to 660, crosses the bottom row.
    p.drawLine(0, size.height() - 90, size.width(), size.height() - 60);
    return image;
}

// Cameras by name, each with a scene of its own; starting can be held to
// show the preview while a camera starts.
class ShotCameras final : public QObject, public CameraPlatform
{
    Q_OBJECT
public:
    // A camera's position in this list picks its scene, so the list has to be filled before a
    // capture creates cameras.
    QList<CameraDescription> cameras;
    // Read once, when a camera starts. Clearing it does not wake a start that is already waiting;
    // that takes release().
    bool hold = false;

    void release() { Q_EMIT released(); }

    QCoro::Task<QList<CameraDescription>> availableCameras() override
    {
        // A copy: GCC 12 moves a member named by co_return.
        QList<CameraDescription> list = cameras;
        co_return list;
    }

    QCoro::Task<int> createCamera(CameraDescription camera, CameraSettings) override
    {
        const int id = m_nextId++;
        m_open[id] = std::make_unique<CameraFrameSource>();
        // The source is still empty here; initializeCamera() publishes the picture, using this
        // number.
        m_variant[id] = int(cameras.indexOf(camera));
        co_return id;
    }

    QCoro::Task<void> initializeCamera(int cameraId) override
    {
        if (hold) {
            auto released = qCoro(this, &ShotCameras::released);
            co_await released;
        }
        // Looked up after the wait, since the camera may have been disposed of while its start was
        // held; then nothing is published.
        if (auto it = m_open.find(cameraId); it != m_open.end())
            it->second->publish(yardScene({1280, 720}, m_variant[cameraId]));
    }

    CameraFrameSource *frameSource(int cameraId) override
    {
        // The map keeps ownership, so the pointer is good until disposeCamera() erases the entry.
        const auto it = m_open.find(cameraId);
        return it == m_open.end() ? nullptr : it->second.get();
    }

    QCoro::Task<QString> takePicture(int) override { co_return QString(); }

    QCoro::Task<void> disposeCamera(int cameraId) override
    {
        // The scene number stays behind in m_variant, but ids only count up, so no later camera
        // picks it up.
        m_open.erase(cameraId);
        co_return;
    }

Q_SIGNALS:
    void released();

private:
    std::map<int, std::unique_ptr<CameraFrameSource>> m_open;
    std::map<int, int> m_variant;
    int m_nextId = 0;
};

// One instance serves all the camera shots, so a hold or a waiting start carries over from one
// shot to the next until openPreview() clears it.
ShotCameras &shotCameras()
{
    static ShotCameras cameras;
    return cameras;
}

QCoro::Task<void> capture()
{
    auto taking = CameraService::takePicture();
    co_await taking;
}

// Opens the preview with `names`, after a capture left by an earlier shot
// has ended.
CameraPreviewDialog *openPreview(const QStringList &names)
{
    ShotCameras &cameras = shotCameras();
    CameraPlatform::setInstance(&cameras);
    // The hold goes first, so that a start resumed by the release ends and a new one does not
    // wait.
    cameras.hold = false;
    cameras.release();
    settle(50);
    cameras.cameras.clear();
    for (const QString &name : names)
        cameras.cameras.append({name, name.toUtf8()});
    // Launched, not awaited: the search below has to run while the capture still has its dialog
    // open.
    launch(capture(), QStringLiteral("camera shot"));
    settle(200);
    // Gives null when no preview came up within the wait, so callers test the result before using
    // it.
    for (const auto &dialog : OverlayManager::instance().openDialogs()) {
        if (auto *preview = dialog ? qobject_cast<CameraPreviewDialog *>(dialog->card()) : nullptr)
            return preview;
    }
    return nullptr;
}

} // namespace

static const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("camera_preview_one_camera"), [] { openPreview({QStringLiteral("Integrated Webcam")}); }},
    {QStringLiteral("camera_preview_two_cameras"),
     [] { openPreview({QStringLiteral("Integrated Webcam"), QStringLiteral("USB Rear Camera")}); }},
    {QStringLiteral("camera_selector_three_cameras"),
     [] {
         CameraPreviewDialog *preview = openPreview({QStringLiteral("Integrated Webcam"),
                                                     QStringLiteral("Front HD Camera"),
                                                     QStringLiteral("USB Rear Camera")});
         if (preview)
             preview->openSelector();
     }},
    {QStringLiteral("camera_preview_initializing"),
     [] {
         CameraPreviewDialog *preview =
             openPreview({QStringLiteral("Integrated Webcam"), QStringLiteral("USB Rear Camera")});
         // Set only after openPreview(), which clears it, and after the first camera has had its
         // time to start. The click then creates a camera whose start waits, and the next
         // openPreview() lets it go.
         shotCameras().hold = true;
         if (auto *flip = preview ? preview->findChild<QAbstractButton *>(QStringLiteral("cameraSwitchButton")) : nullptr)
             flip->click();
     }},
});

} // namespace yard::screenshots

#include "shots_camera.moc"
