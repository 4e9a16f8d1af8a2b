#pragma once

#include "platform/camera.h"

#include <QColor>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <queue>

namespace yard::test {

// A camera facility with the cameras a test names. Each camera shows a frame
// of its own colour; a capture hands back the file the test gave (or fails as
// the test asks). Every step is written to events(), e.g. "create 1 USB Rear
// Camera", "initialize 1", "capture 1", "dispose 1".
//
// install() makes it the shared instance; the destructor puts the system's
// back when it is still installed.
class FakeCameraPlatform : public QObject, public CameraPlatform
{
    Q_OBJECT
public:
    enum class Step { list, create, initialize, capture, dispose };

    explicit FakeCameraPlatform(QStringList names = {});
    ~FakeCameraPlatform() override;

    void install();

    void setCameras(const QStringList &names);
    // The file every capture hands back.
    void setCaptureFile(const QString &path) { m_captureFile = path; }
    // Makes `step` throw a CameraException (code and description) every time,
    // until clearFailures().
    void failWithCameraError(Step step, const QString &code, const QString &description);
    // Makes `step` throw a std::runtime_error with `text` every time.
    void failWithError(Step step, const QString &text);
    void clearFailures() { m_failures.clear(); }
    // While held, initializeCamera waits until releaseInitialization().
    void holdInitialization(bool hold) { m_holdInitialization = hold; }
    void releaseInitialization() { Q_EMIT initializationReleased(); }
    // Initialisations that wait for releaseInitialization().
    int heldInitializations() const { return m_heldInitializations; }

    QStringList events() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    // Ids of the cameras created and not yet disposed.
    QList<int> openCameraIds() const;
    // The system name of an open camera's device, or empty.
    QString nameOf(int cameraId) const;
    // The colour of the frames the camera at `index` shows.
    static QColor frameColour(int index);

    QCoro::Task<QList<CameraDescription>> availableCameras() override;
    QCoro::Task<int> createCamera(CameraDescription camera, CameraSettings settings) override;
    QCoro::Task<void> initializeCamera(int cameraId) override;
    CameraFrameSource *frameSource(int cameraId) override;
    QCoro::Task<QString> takePicture(int cameraId) override;
    QCoro::Task<void> disposeCamera(int cameraId) override;

    // The settings of the last camera created.
    std::optional<CameraSettings> lastSettings() const { return m_lastSettings; }

Q_SIGNALS:
    void initializationReleased();

private:
    struct Failure
    {
        bool cameraError = false;
        QString code;
        QString text;
    };
    struct Open
    {
        QString name;
        int index = 0;
        std::unique_ptr<CameraFrameSource> frames;
    };

    void failIfAsked(Step step);

    QList<CameraDescription> m_cameras;
    QString m_captureFile;
    QHash<int, Failure> m_failures;
    std::map<int, Open> m_open;
    QStringList m_events;
    std::optional<CameraSettings> m_lastSettings;
    int m_nextId = 0;
    bool m_holdInitialization = false;
    int m_heldInitializations = 0;
};

// A file-open dialog that hands back what the test queued: a path, or nothing
// (cancelled). With nothing queued it answers as cancelled.
class FakePicturePicker : public PicturePicker
{
public:
    FakePicturePicker() = default;
    ~FakePicturePicker() override;

    // The file dialog of the UI services until this picker goes (then the
    // one it replaced).
    void install();
    void queueAnswer(std::optional<QString> path) { m_answers.push(std::move(path)); }
    // The file-type groups the dialog was asked for, in order.
    QList<FileTypeGroup> asked() const { return m_asked; }

    QCoro::Task<std::optional<QString>> pickFile(FileTypeGroup group) override;

private:
    std::queue<std::optional<QString>> m_answers;
    QList<FileTypeGroup> m_asked;
    PicturePicker *m_replaced = nullptr;
};

// What to do in the live preview once it opens.
enum class PreviewAnswer { capture, cancel };

// The next live preview that opens is answered with `answer` (its capture or
// Cancel button is clicked) as soon as it shows. For tests of screens that
// take pictures. The returned connection is one-shot; disconnect it to drop
// the answer.
QMetaObject::Connection answerNextPreview(PreviewAnswer answer);

// A JPEG file of one colour in the temporary directory, for captures and
// picked files; removed with the returned object.
class PictureFile
{
public:
    explicit PictureFile(QColor colour = Qt::darkCyan, QSize size = {64, 48});
    ~PictureFile();
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace yard::test
