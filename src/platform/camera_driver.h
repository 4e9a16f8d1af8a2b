#pragma once

// The cameras themselves live in a module of their own (yard_camera), which
// the program loads when a camera is first used: the multimedia libraries
// under it are then not mapped while the program starts. This is what the
// module and the program share. Only types defined here and in Qt cross the
// line: no exception, no object of the program's own, no coroutine.

#include "platform/camera_types.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

namespace yard {

// A failure of the camera: a short code and a description. An empty code is
// no failure.
struct CameraDriverError
{
    QString code;
    QString description;

    bool failed() const { return !code.isEmpty(); }
};

// The PC's cameras as the module opens them. Every call is made on the
// program's main thread, and every callback comes back on it.
class CameraDriver
{
public:
    virtual ~CameraDriver() = default;

    // The cameras in the platform's order; empty on a PC without cameras.
    virtual QList<CameraDescription> cameras() = 0;
    // Creates (does not start) a camera; its id, 0 or more, or -1 with
    // `error` set. Each new frame goes to `onFrame` until the camera is
    // disposed.
    virtual int create(const CameraDescription &camera, const CameraSettings &settings,
                       std::function<void(const QImage &)> onFrame, CameraDriverError *error) = 0;
    // Starts the camera; `done` is called once, when it delivers pictures or
    // has failed.
    virtual void start(int cameraId, std::function<void(const CameraDriverError &)> done) = 0;
    // Captures a still picture into the JPEG file `path`; `done` is called
    // once, with the file written or the failure.
    virtual void capture(int cameraId, const QString &path,
                         std::function<void(const CameraDriverError &, const QString &file)> done) = 0;
    // Stops and forgets the camera; nothing for an unknown id.
    virtual void dispose(int cameraId) = 0;
};

// The module's one entry point, a C function of this name:
//   yard::CameraDriver *yard_camera_driver(int version);
// It returns the module's driver (owned by the module, alive until the
// program ends), or nullptr when the module was built for another `version`.
inline constexpr char kCameraDriverEntry[] = "yard_camera_driver";
inline constexpr int kCameraDriverVersion = 1;
using CameraDriverEntry = CameraDriver *(*)(int version);

} // namespace yard
