#pragma once

#include "services/camera/camera_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace yard {

// The screens' way to the cameras: which exist and which is selected
// (`events()` tells of every change), switching between them, and the
// capture files the screens hold until they are saved or dropped.
class CameraController
{
public:
    static const QList<CameraDescription> &availableCameras() { return CameraService::availableCameras(); }
    static bool hasMultipleCameras() { return CameraService::hasMultipleCameras(); }
    static int selectedCameraIndex() { return CameraService::selectedCameraIndex(); }
    static int cameraId() { return CameraService::cameraId(); }
    static bool isCameraReady() { return CameraService::isCameraReady(); }
    static CameraServiceEvents &events() { return CameraService::events(); }

    // A readable name and the icon of a camera of the system.
    static QString displayName(const QString &systemName, int index)
    {
        return CameraService::displayName(systemName, index);
    }
    static QString iconName(const QString &systemName) { return CameraService::iconName(systemName); }

    // The next camera of the list, or the one at `index`.
    static QCoro::Task<void> switchCamera() { return CameraService::switchCamera(); }
    static QCoro::Task<void> switchToCamera(int index) { return CameraService::switchToCamera(index); }

    // Moves the holds of `held` to `files`: holds what is new, releases what
    // is gone, and keeps `files` as what is held now.
    static void holdExactly(QStringList &held, const QStringList &files) { CameraService::holdExactly(held, files); }
    // Deletes a capture that nobody holds: a photo whose screen went away
    // before it could keep it.
    static void discardCapture(const QString &path) { CameraService::discardCapture(path); }
};

} // namespace yard
