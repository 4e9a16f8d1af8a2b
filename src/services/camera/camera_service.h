#pragma once

#include "platform/camera.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace yard {

// Tells the live preview that the camera in use changed (switch started or
// finished, camera opened or closed).
class CameraServiceEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void cameraChanged();
    void switchFinished();
};

// Two ways to obtain a picture file: a photo from one of the PC's cameras in
// a full-screen live preview, or a picture file chosen in the system's file
// dialog. Both complete with the file's path, or nothing when the operator
// cancels or no camera can be used. Failures are logged, never shown. The
// preview and the file dialog are the UI's (UiServices::pictures).
//
// All state is shared by the whole application; at most one camera is open.
class CameraService
{
public:
    // Opens the live preview over the current screen; the captured file's
    // path, or nothing.
    static QCoro::Task<std::optional<QString>> takePicture();
    // The system's file-open dialog for pictures; the chosen file's path, or
    // nothing.
    static QCoro::Task<std::optional<QString>> pickImage();
    // The body of takePicture. `context` is the screen that asks; when it
    // closes before the camera is ready, no preview opens.
    static QCoro::Task<std::optional<QString>> startCameraWithLivePreview(QPointer<QObject> context);

    // The next camera of the list (after the last, the first); nothing with
    // fewer than two cameras or while a switch is under way.
    static QCoro::Task<void> switchCamera();
    // The camera at `index`; nothing when it is outside the list, already in
    // use, or while a switch is under way.
    static QCoro::Task<void> switchToCamera(int index);

    static bool hasMultipleCameras() { return availableCameras().size() > 1; }
    static const QList<CameraDescription> &availableCameras();
    static int selectedCameraIndex() { return _selectedCameraIndex; }
    static int cameraId() { return _cameraId; }
    // A camera is open and delivers its picture.
    static bool isCameraReady() { return _cameraId >= 0 && _cameraReady; }
    static bool isSwitching() { return _switching; }
    static bool isCapturing() { return _capturing; }
    static CameraServiceEvents &events();

    // The name a camera is shown with, from its system name and its position
    // in the list (from 0).
    static QString displayName(const QString &systemName, int index);
    // The icon-font ligature of a camera's icon, from its system name.
    static QString iconName(const QString &systemName);
    // The position of the camera a capture starts with: the first whose name
    // holds "rear", else the first.
    static int preferredCameraIndex(const QList<CameraDescription> &cameras);
    // What pickImage lets the operator choose.
    static FileTypeGroup imageFileTypes();
    // How every camera is opened.
    static CameraSettings cameraSettings();

    // --- Captures -------------------------------------------------------------
    // A photo that takePicture hands out is a file of ours in the temporary
    // folder. Whoever keeps its path (the picked picture of a dialog, a
    // picture slot, a save that sends it) holds it; when the last holder lets
    // go, the file is deleted. Every other path (a file the operator chose)
    // is left alone by all of these.
    static bool isCapture(const QString &path);
    static void holdCapture(const QString &path);
    static void releaseCapture(const QString &path);
    // Moves the holds of `held` to `files`: holds what is new, releases what
    // is gone, and keeps `files` as what is held now.
    static void holdExactly(QStringList &held, const QStringList &files);
    // Deletes a capture that nobody holds: a photo whose screen went away
    // before it could keep it.
    static void discardCapture(const QString &path);
    // Deletes the captures in `folder` last written before `olderThan`
    // (left over from runs that ended without cleaning up), on a worker;
    // gives how many went.
    static QCoro::Task<int> sweepCaptures(QString folder, QDateTime olderThan);

private:
    // Closes the open camera, if any, and opens the selected one.
    static QCoro::Task<void> _initializeCamera();
    static QCoro::Task<void> switchTo(int index);
    static QCoro::Task<void> closeCamera();
    static void logFailure(const std::exception &error);
    static void changed();

    // The cameras the last listing found.
    static QList<CameraDescription> &cameras();
    static inline int _selectedCameraIndex = 0;
    static inline int _cameraId = -1;
    static inline bool _cameraReady = false;
    static inline bool _switching = false;
    static inline bool _capturing = false;
    // The captures of this run that still exist, with how many hold each.
    static QHash<QString, int> &captures();
};

// Holds captures for as long as it lives (a save that sends them).
class CaptureHold
{
public:
    explicit CaptureHold(QStringList paths);
    ~CaptureHold();
    CaptureHold(const CaptureHold &) = delete;
    CaptureHold &operator=(const CaptureHold &) = delete;

private:
    QStringList m_paths;
};

} // namespace yard
