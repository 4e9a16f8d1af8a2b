#pragma once

#include "platform/camera_types.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class QWidget;

namespace yard {

// A failure the camera facility reports itself: a short code and a
// description. Every other failure of the facility is a std::runtime_error.
class CameraException : public std::runtime_error
{
public:
    CameraException(QString code, QString description)
        : std::runtime_error((code + QStringLiteral(" - ") + description).toStdString())
        , m_code(std::move(code))
        , m_description(std::move(description))
    {
    }

    const QString &code() const { return m_code; }
    const QString &description() const { return m_description; }

private:
    QString m_code;
    QString m_description;
};

// The live picture of one open camera: the newest frame, unmirrored, as the
// camera delivers it. Owned by the camera facility; gone when the camera is
// closed.
class CameraFrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QImage lastFrame() const { return m_lastFrame; }

    // Hands a new frame to whoever shows the picture.
    void publish(const QImage &frame)
    {
        m_lastFrame = frame;
        Q_EMIT frameChanged();
    }

Q_SIGNALS:
    void frameChanged();

private:
    QImage m_lastFrame;
};

// The PC's cameras. One shared instance; tests install their own through
// setInstance. Cameras are known by the numeric id that createCamera hands
// out. Failures throw CameraException (reported by the camera facility) or
// std::runtime_error.
class CameraPlatform
{
public:
    virtual ~CameraPlatform() = default;

    static CameraPlatform &instance();
    // Installs `replacement` (not owned); nullptr goes back to the system's.
    static void setInstance(CameraPlatform *replacement);
    static bool isReplaced();

    // The cameras in the platform's order; empty on a PC without cameras.
    virtual QCoro::Task<QList<CameraDescription>> availableCameras() = 0;
    // Creates (does not start) a camera for `camera`; returns its id, 0 or more.
    virtual QCoro::Task<int> createCamera(CameraDescription camera, CameraSettings settings) = 0;
    // Starts the camera and completes once it delivers pictures.
    virtual QCoro::Task<void> initializeCamera(int cameraId) = 0;
    // The live picture of an initialised camera; null for an unknown id.
    virtual CameraFrameSource *frameSource(int cameraId) = 0;
    // Captures a still picture into a new file and completes with its path.
    virtual QCoro::Task<QString> takePicture(int cameraId) = 0;
    // Stops and forgets the camera; nothing for an unknown id.
    virtual QCoro::Task<void> disposeCamera(int cameraId) = 0;
};

// Where the camera writes its captures and how it names them: JPEG files
// called "yard-capture-<uuid>.jpg" in the temporary folder.
namespace captures {

QString folder();
// A new, unused capture path in folder().
QString newPath();
// Whether a file name (without folder) has the form of a capture's.
bool isCaptureName(const QString &fileName);

} // namespace captures

// A named group of file types of the file-open dialog ("Images": jpg, png …).
struct FileTypeGroup
{
    QString label;
    QStringList extensions; // without the dot

    // "Images (*.jpg *.png)", the way file dialogs write a filter.
    QString nameFilter() const;
};

// The system's file-open dialog. The UI's is installed with the UI services
// (config/ui_services.h); tests install their own there.
class PicturePicker
{
public:
    virtual ~PicturePicker() = default;

    // Lets the operator choose one existing file of `group`; completes with
    // its path, or nothing when the operator cancels. Does not block.
    virtual QCoro::Task<std::optional<QString>> pickFile(FileTypeGroup group) = 0;
};

} // namespace yard
