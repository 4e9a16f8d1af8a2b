#pragma once

#include "platform/camera.h"
#include "widgets/camera/camera_selector_sheet.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace yard {

class GlyphLabel;

// The live picture of the open camera, mirrored left to right and fitted
// into the widget on black.
class CameraPictureView : public QWidget
{
    Q_OBJECT
public:
    explicit CameraPictureView(QWidget *parent = nullptr);
    void setSource(CameraFrameSource *source);
    CameraFrameSource *source() const { return m_source; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CameraFrameSource> m_source;
    QMetaObject::Connection m_connection;
};

// A white indeterminate spinner for the dark preview.
class CameraSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit CameraSpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};

// A translucent pill on the preview: a leading icon, an optional text and an
// optional trailing icon.
class CameraControlButton : public QAbstractButton
{
    Q_OBJECT
public:
    CameraControlButton(const QString &glyph, QWidget *parent = nullptr);

    void setGlyph(const QString &glyph);
    void setLabel(const QString &text);
    void setTrailingGlyph(const QString &glyph);
    QString glyph() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlyphLabel *m_icon;
    QLabel *m_text;
    GlyphLabel *m_trailing;
};

// The large round capture button: white, with a red centre and a camera icon.
class CameraCaptureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CameraCaptureButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {84, 84}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The full-screen live preview of the open camera: the picture, a top bar
// with the title and the switch button, a bottom bar with Cancel, the capture
// button and the camera chip. Shown through showCameraPreview().
class CameraPreviewDialog : public QWidget
{
    Q_OBJECT
public:
    // `result` receives the captured file's path before the dialog closes.
    explicit CameraPreviewDialog(std::shared_ptr<std::optional<QString>> result, QWidget *parent = nullptr);

    // Redraws from the camera service's state.
    void refresh();
    // The open camera selector, or null.
    CameraSelectorSheet *selectorSheet() const { return m_sheet; }
    void openSelector();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> capture();
    QCoro::Task<void> flip();
    void onSwitchClicked();
    void finish(std::optional<QString> result);
    void placeLayers();

    std::shared_ptr<std::optional<QString>> m_result;
    CameraPictureView *m_picture;
    QWidget *m_initializing;
    QWidget *m_cameraLabel;
    GlyphLabel *m_cameraLabelIcon;
    QLabel *m_cameraLabelText;
    QWidget *m_topBar;
    CameraControlButton *m_switch;
    QWidget *m_bottomBar;
    CameraControlButton *m_cancel;
    CameraCaptureButton *m_capture;
    CameraControlButton *m_chip;
    QWidget *m_chipSpacer;
    QPointer<CameraSelectorSheet> m_sheet;
    bool m_capturing = false;
    bool m_finished = false;
};

// Opens the live preview over the whole window and completes when it closes:
// with the captured file's path, or nothing.
QCoro::Task<std::optional<QString>> showCameraPreview();

} // namespace yard
