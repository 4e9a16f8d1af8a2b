/*
 * Shows a live camera preview over the whole window and hands back the path of the captured
 * picture, or nothing. showCameraPreview opens the dialog and waits for it to close; both share a
 * result slot, which finish fills before it dismisses the dialog. The dialog keeps no camera state
 * of its own: each cameraChanged signal runs refresh, which chooses picture or spinner, updates
 * the buttons and lays out the layers again. Capturing and switching are coroutines, so each
 * checks after its wait that the dialog still exists.
 */
#include "widgets/camera/camera_preview_dialog.h"

#include "platform/camera.h"
#include "controller/camera/camera_controller.h"
#include "utils/launch.h"
#include "widgets/camera/camera_selector_sheet.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace yard {

namespace {

constexpr int kTopBarHeight = 88;
constexpr int kBottomBarHeight = 150;
constexpr int kLabelLeft = 20;
// Distance from the dialog's bottom edge to the label's. It is less than the bottom bar's 150, so
// the label overlaps the top 30 pixels of the bar and placeLayers has to raise it.
constexpr int kLabelBottom = 120;

// A bar whose dark shade fades out towards the picture.
class ShadeBar : public QWidget
{
public:
    ShadeBar(bool atTop, QWidget *parent)
        : QWidget(parent)
        , m_atTop(atTop)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        // The clear end is the same shade with zero alpha, so only the opacity changes along the
        // bar.
        QColor clear = theme::cameraBarShade;
        clear.setAlpha(0);
        gradient.setColorAt(0, m_atTop ? theme::cameraBarShade : clear);
        gradient.setColorAt(1, m_atTop ? clear : theme::cameraBarShade);
        painter.fillRect(rect(), gradient);
    }

private:
    bool m_atTop;
};

// The camera label's dark rounded surface.
class LabelChip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::cameraLabelFill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

QLabel *whiteLabel(const QString &text, const QFont &font, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    // Camera names are shown through this label, and plain text keeps a name with markup
    // characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    theme::setTextColor(label, theme::white);
    // Lets clicks on the text reach the button that holds it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Centres `widget` in a cell that takes an equal share of a row.
QWidget *centredCell(QWidget *widget)
{
    // Cell and widget start without an owner; the layouts they are added to give them their
    // parents.
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(widget);
    layout->addStretch(1);
    return cell;
}

} // namespace

// --- CameraPictureView -----------------------------------------------------------

CameraPictureView::CameraPictureView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraPicture"));
    // Promises Qt that each paint covers the whole widget, so paintEvent must fill its background
    // before any early return.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraPictureView::setSource(CameraFrameSource *source)
{
    if (source == m_source)
        return;
    // Drops the old source's signal first, or its frames would go on repainting this view. On the
    // first call the handle is empty and this does nothing.
    disconnect(m_connection);
    m_source = source;
    if (source)
        m_connection = connect(source, &CameraFrameSource::frameChanged, this, qOverload<>(&QWidget::update));
    // Repaints at once, so the old picture does not stay up until the new source delivers a frame,
    // or for good when the source is null.
    update();
}

void CameraPictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::cameraBackground);
    // The source is held by a QPointer, so a source that has been destroyed reads as null here and
    // leaves the plain background.
    if (!m_source)
        return;
    const QImage frame = m_source->lastFrame();
    if (frame.isNull())
        return;
    // Fits the frame without cropping. A 1280x720 frame in an 800x600 view becomes 800x450,
    // centred with 75 pixels of background above and below.
    QSizeF size = frame.size();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(QRectF(rect()).center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Mirrored left to right, as in a mirror.
    painter.translate(target.center());
    // Flipping around the target's centre keeps the picture in place: x becomes twice the centre
    // minus x, so with a centre at 400 the left edge at 0 lands on 800.
    painter.scale(-1, 1);
    painter.translate(-target.center());
    painter.drawImage(target, frame);
}

// --- CameraSpinner ---------------------------------------------------------------

CameraSpinner::CameraSpinner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraSpinner"));
    setFixedSize(48, 48);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Eight degrees per 16 ms tick makes a full turn in 45 ticks, about 720 ms; the modulo
        // keeps the angle below 360.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void CameraSpinner::showEvent(QShowEvent *)
{
    // The timer runs only between show and hide, so a hidden spinner causes no wakeups once the
    // camera is ready.
    m_timer.start();
}

void CameraSpinner::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void CameraSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The negated start
    // therefore turns the arc clockwise, and the span of 280 degrees leaves a gap that makes the
    // turning visible. The 6 pixel inset keeps the 4 pixel pen inside the widget.
    painter.drawArc(QRectF(rect()).adjusted(6, 6, -6, -6), -m_angle * 16, 280 * 16);
}

// --- CameraControlButton ---------------------------------------------------------

CameraControlButton::CameraControlButton(const QString &glyph, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(new GlyphLabel(glyph, theme::white, 24))
    , m_text(whiteLabel({}, theme::font(theme::TextStyle::subtitle), QStringLiteral("cameraControlText")))
    , m_trailing(new GlyphLabel({}, theme::white, 22))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_icon->setObjectName(QStringLiteral("cameraControlIcon"));
    m_trailing->setObjectName(QStringLiteral("cameraControlTrailing"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    layout->addWidget(m_trailing);
    // Both optional parts stay hidden until they get content, so they take no room or spacing in
    // the layout.
    m_text->hide();
    m_trailing->hide();
    setMinimumSize(48, 48);
}

void CameraControlButton::setGlyph(const QString &glyph)
{
    m_icon->setGlyph(glyph);
}

// An empty text hides the label and evens out the side margins; with a text they widen to 14 and
// 16.
void CameraControlButton::setLabel(const QString &text)
{
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
    // A lone icon sits in a circle.
    layout()->setContentsMargins(text.isEmpty() ? 11 : 14, 11, text.isEmpty() ? 11 : 16, 11);
}

void CameraControlButton::setTrailingGlyph(const QString &glyph)
{
    m_trailing->setGlyph(glyph);
    m_trailing->setVisible(!glyph.isEmpty());
}

QString CameraControlButton::glyph() const
{
    return m_icon->glyph();
}

QString CameraControlButton::label() const
{
    return m_text->text();
}

void CameraControlButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hasFocus() ? QPen(theme::white, 1.5) : Qt::NoPen);
    painter.setBrush(isDown() || underMouse() ? theme::cameraControlPressed : theme::cameraControlFill);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A radius of half the height gives a pill, and a circle when the button is square: at 48x48
    // the inset rectangle is 46 high and the radius 23.
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// --- CameraCaptureButton ---------------------------------------------------------

CameraCaptureButton::CameraCaptureButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("cameraCaptureButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed at the size hint of 84x84, which the ring and centre sizes in paintEvent build on.
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Capture"));
}

void CameraCaptureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::cameraCaptureRing);
    painter.drawEllipse(r);
    // The ring is 80 across, so the centre measures 62 at rest and 56 while pressed, which makes
    // it seem to sink in.
    const qreal inset = isDown() ? 12 : 9;
    painter.setBrush(isDown() ? theme::cameraCaptureCentre.darker(115) : theme::cameraCaptureCentre);
    painter.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
    if (hasFocus()) {
        painter.setPen(QPen(theme::cameraCaptureCentre, 2));
        painter.setBrush(Qt::NoBrush);
        // This circle is 72 across, so the focus line runs through the ring between its outer edge
        // and the centre.
        painter.drawEllipse(r.adjusted(4, 4, -4, -4));
    }
    painter.setPen(theme::white);
    painter.setFont(theme::iconFont(32));
    painter.drawText(r, Qt::AlignCenter, QStringLiteral("camera_alt"));
}

// --- CameraPreviewDialog ---------------------------------------------------------

CameraPreviewDialog::CameraPreviewDialog(std::shared_ptr<std::optional<QString>> result, QWidget *parent)
    : QWidget(parent)
    , m_result(std::move(result))
    , m_picture(new CameraPictureView(this))
    , m_initializing(new QWidget(this))
    , m_cameraLabel(new LabelChip(this))
    , m_cameraLabelIcon(new GlyphLabel({}, theme::white, 18))
    , m_cameraLabelText(whiteLabel({}, theme::font(theme::TextStyle::bodyMedium), QStringLiteral("cameraLabelText")))
    , m_topBar(new ShadeBar(true, this))
    , m_switch(new CameraControlButton(QStringLiteral("flip_camera_ios")))
    , m_bottomBar(new ShadeBar(false, this))
    , m_cancel(new CameraControlButton(QStringLiteral("close")))
    , m_capture(new CameraCaptureButton)
    , m_chip(new CameraControlButton(QStringLiteral("camera_alt")))
    , m_chipSpacer(new QWidget)
{
    // The layers made with this dialog as parent stack in the order of their creation, picture
    // lowest and bottom bar highest; placeLayers then adjusts that. The buttons have no parent
    // until the layouts below adopt them.
    setObjectName(QStringLiteral("cameraPreviewDialog"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Layer 1: the picture, or the spinner while no camera is ready, and
    // the current camera's label.
    m_initializing->setObjectName(QStringLiteral("cameraInitializing"));
    auto *initializing = new QVBoxLayout(m_initializing);
    initializing->setSpacing(16);
    initializing->addStretch(1);
    initializing->addWidget(new CameraSpinner, 0, Qt::AlignHCenter);
    auto *initializingText = whiteLabel(QStringLiteral("Initializing camera..."), theme::font(theme::TextStyle::subtitle),
                                        QStringLiteral("cameraInitializingText"));
    initializing->addWidget(initializingText, 0, Qt::AlignHCenter);
    initializing->addStretch(1);

    m_cameraLabel->setObjectName(QStringLiteral("cameraLabel"));
    m_cameraLabelIcon->setObjectName(QStringLiteral("cameraLabelIcon"));
    auto *label = new QHBoxLayout(m_cameraLabel);
    label->setContentsMargins(10, 6, 12, 6);
    label->setSpacing(6);
    label->addWidget(m_cameraLabelIcon);
    label->addWidget(m_cameraLabelText);

    // Layer 2: the title and the switch button.
    m_topBar->setObjectName(QStringLiteral("cameraTopBar"));
    m_switch->setObjectName(QStringLiteral("cameraSwitchButton"));
    auto *top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(24, 16, 24, 16);
    top->addWidget(whiteLabel(QStringLiteral("Camera Preview"), theme::font(theme::TextStyle::titleLarge),
                              QStringLiteral("cameraPreviewTitle")));
    top->addStretch(1);
    top->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &QAbstractButton::clicked, this, &CameraPreviewDialog::onSwitchClicked);

    // Layer 3: Cancel, the capture button, the camera chip.
    m_bottomBar->setObjectName(QStringLiteral("cameraBottomBar"));
    m_cancel->setObjectName(QStringLiteral("cameraCancelButton"));
    m_cancel->setLabel(QStringLiteral("Cancel"));
    m_chip->setObjectName(QStringLiteral("cameraChip"));
    m_chip->setTrailingGlyph(QStringLiteral("keyboard_arrow_up"));
    m_chipSpacer->setObjectName(QStringLiteral("cameraChipSpacer"));
    // Takes the chip's place when there is only one camera; refresh shows exactly one of the two.
    m_chipSpacer->setFixedSize(80, 40);
    auto *chipCell = new QWidget;
    auto *chipLayout = new QHBoxLayout(chipCell);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->addStretch(1);
    chipLayout->addWidget(m_chip);
    chipLayout->addWidget(m_chipSpacer);
    chipLayout->addStretch(1);
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(24, 40, 24, 28);
    // Equal stretch gives the three cells the same width where there is room, so the capture
    // button stays in the middle whatever the length of the camera's name.
    bottom->addWidget(centredCell(m_cancel), 1);
    bottom->addWidget(centredCell(m_capture), 1);
    bottom->addWidget(chipCell, 1);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { finish(std::nullopt); });
    connect(m_capture, &QAbstractButton::clicked, this,
            [this] { launch(capture(), QStringLiteral("camera capture")); });
    connect(m_chip, &QAbstractButton::clicked, this, &CameraPreviewDialog::openSelector);

    connect(&CameraController::events(), &CameraServiceEvents::cameraChanged, this, &CameraPreviewDialog::refresh);
    // Comes last, because refresh shows and hides buttons that need their parents by then: a
    // widget shown without a parent would open as its own window.
    refresh();
}

void CameraPreviewDialog::refresh()
{
    const bool ready = CameraController::isCameraReady();
    // The frame source is asked for only when the camera is ready; otherwise the view gets null
    // and the spinner layer is shown over its background.
    m_picture->setSource(ready ? CameraPlatform::instance().frameSource(CameraController::cameraId()) : nullptr);
    m_initializing->setVisible(!ready);

    const QList<CameraDescription> &cameras = CameraController::availableCameras();
    const bool several = CameraController::hasMultipleCameras();
    const int index = CameraController::selectedCameraIndex();
    // value() returns an empty description when the index is outside the list, so an empty list or
    // no selection does not break this.
    const QString name = cameras.value(index).name;
    const QString icon = CameraController::iconName(name);
    const QString displayName = CameraController::displayName(name, index);

    m_switch->setVisible(several);
    // With two cameras the button flips straight to the other one. With more it shows their
    // number, for example 3, and onSwitchClicked opens the selector. The same size test must stand
    // in both places.
    if (cameras.size() == 2) {
        m_switch->setGlyph(QStringLiteral("flip_camera_ios"));
        m_switch->setLabel({});
        m_switch->setToolTip(QStringLiteral("Switch camera"));
    } else {
        m_switch->setGlyph(QStringLiteral("camera_alt"));
        m_switch->setLabel(QString::number(cameras.size()));
        m_switch->setToolTip(QStringLiteral("Select camera"));
    }

    m_cameraLabel->setVisible(several);
    m_cameraLabelIcon->setGlyph(icon);
    m_cameraLabelText->setText(displayName);
    m_cameraLabel->adjustSize();

    m_chip->setVisible(several);
    m_chipSpacer->setVisible(!several);
    m_chip->setGlyph(icon);
    m_chip->setLabel(displayName);

    // The label's width follows the name just set, so its geometry has to be worked out again.
    placeLayers();
    update();
}

void CameraPreviewDialog::openSelector()
{
    // m_sheet is a QPointer and becomes null once the sheet is destroyed, so this refuses a second
    // sheet only while the first still exists.
    if (m_sheet || !CameraController::hasMultipleCameras())
        return;
    m_sheet = new CameraSelectorSheet(this);
    m_sheet->open();
}

void CameraPreviewDialog::onSwitchClicked()
{
    if (CameraController::availableCameras().size() == 2)
        launch(flip(), QStringLiteral("camera switch"));
    else
        openSelector();
}

QCoro::Task<void> CameraPreviewDialog::flip()
{
    // The dialog may be destroyed during the wait. Members may be touched afterwards only if this
    // pointer is still set.
    QPointer<CameraPreviewDialog> self(this);
    auto switching = CameraController::switchCamera();
    co_await switching;
    if (!self)
        co_return;
    refresh();
}

QCoro::Task<void> CameraPreviewDialog::capture()
{
    // Ignores a second click while a picture is being taken, and any click after the dialog has
    // its result.
    if (m_capturing || m_finished)
        co_return;
    // A negative id means there is no camera to wait for, so the dialog closes without a result,
    // unlike the case below, where it stays open.
    if (CameraController::cameraId() < 0) {
        finish(std::nullopt);
        co_return;
    }
    // A camera that is still starting cannot take a picture yet.
    if (!CameraController::isCameraReady())
        co_return;

    QPointer<CameraPreviewDialog> self(this);
    m_capturing = true;
    // Reset however the capture ends; the normal end resets it below, before
    // the dialog finishes.
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_capturing = false;
    });
    std::optional<QString> path;
    QString failure;
    try {
        auto taking = CameraPlatform::instance().takePicture(CameraController::cameraId());
        path = co_await taking;
    } catch (const std::exception &error) {
        // path stays empty after an exception, and that is what the code below tests; the message
        // serves only the log.
        failure = QString::fromStdString(error.what());
    }
    if (!self)
        co_return;
    m_capturing = false;
    if (!path) {
        qWarning().noquote() << QStringLiteral("Error capturing image: %1").arg(failure);
        // The dialog stays open after a failed capture, and since m_capturing is already reset the
        // user can try again.
        co_return;
    }
    finish(path);
}

void CameraPreviewDialog::finish(std::optional<QString> result)
{
    // The first result wins. If Cancel is clicked while a picture is being taken, a path that
    // arrives later is dropped here.
    if (m_finished)
        return;
    m_finished = true;
    *m_result = std::move(result);
    // The result is written before this, because dismissing leads to the closed signal on which
    // showCameraPreview reads it.
    if (OverlayDialog *dialog = OverlayDialog::containing(this))
        dialog->dismiss();
}

void CameraPreviewDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::cameraBackground);
}

void CameraPreviewDialog::resizeEvent(QResizeEvent *)
{
    placeLayers();
}

void CameraPreviewDialog::placeLayers()
{
    m_picture->setGeometry(rect());
    m_initializing->setGeometry(rect());
    m_topBar->setGeometry(0, 0, width(), kTopBarHeight);
    m_bottomBar->setGeometry(0, height() - kBottomBarHeight, width(), kBottomBarHeight);
    const QSize labelSize = m_cameraLabel->sizeHint();
    // In a dialog 800 high, the bottom bar starts at 650 and the label ends at 680, whatever the
    // label's own height.
    m_cameraLabel->setGeometry(kLabelLeft, height() - kLabelBottom - labelSize.height(), labelSize.width(),
                               labelSize.height());
    // The label stays above the bottom bar's shade.
    m_cameraLabel->raise();
    m_topBar->raise();
    // Raised last, so that an open selector covers the label and both bars even after a refresh or
    // a resize.
    if (m_sheet)
        m_sheet->raise();
}

QCoro::Task<std::optional<QString>> showCameraPreview()
{
    // Shared with the dialog, so the value can still be read here after the dialog has been
    // destroyed.
    auto result = std::make_shared<std::optional<QString>>();
    auto *card = new CameraPreviewDialog(result);
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, false);
    if (!dialog)
        co_return std::nullopt;
    dialog->setFillsHost(true);
    // Full-screen: no pop-in.
    dialog->setPopIn(1.0, 1);
    // Waits only if the dialog is not already on its way out; otherwise the result is read as it
    // stands.
    if (!dialog->isClosing()) {
        auto closing = qCoro(dialog.data(), &OverlayDialog::closed);
        co_await closing;
    }
    // Empty unless finish stored a path, so cancelling, having no camera and closing by other
    // means look the same to the caller.
    co_return *result;
}

} // namespace yard
