/*
 * Shows the cameras in a panel that slides up over the parent widget, and switches to the one that
 * is clicked. The slide animation writes m_shown, from 0 to 1, through setShown(), and both the
 * panel's position and the scrim's opacity follow from it. A click on a row starts choose(), which
 * waits for the controller's switch and then calls closeSheet(). When the closing slide ends, the
 * sheet hides, emits closed() and schedules its own deletion. m_choosing and m_closing keep a
 * second choice from starting in the meantime.
 */
#include "widgets/camera/camera_selector_sheet.h"

#include "controller/camera/camera_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace yard {

namespace {

// The time for a full slide; closeSheet() uses a shorter one when the sheet is only partly shown.
constexpr int kSlideMs = 220;
constexpr qreal kMaxHeightShare = 0.6;
constexpr int kMaxPanelWidth = 640;
constexpr int kTopRadius = 20;

// The sheet's surface: dark, with rounded top corners.
class SheetPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Only the top corners are curved; the bottom ones stay square because they rest on the
    // sheet's lower edge once it is fully shown.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + kTopRadius);
        // The square corner is the control point, so the curve leaves the left edge 20 below the
        // corner and meets the top edge 20 to its right.
        path.quadTo(r.topLeft(), QPointF(r.left() + kTopRadius, r.top()));
        path.lineTo(r.right() - kTopRadius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + kTopRadius));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        painter.fillPath(path, theme::cameraSheetFill);
        // The drag handle.
        const QRectF handle(r.center().x() - 20, 10, 40, 4);
        // fillPath() above ignores the pen, but drawRoundedRect() would outline the handle with
        // it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::cameraSheetHandle);
        painter.drawRoundedRect(handle, 2, 2);
    }
};

// Returns a label without a parent; the layout it is added to puts it under its widget. Plain text
// keeps a camera name that contains markup from being rendered as rich text.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    theme::setTextColor(label, colour);
    // Presses on the text go to the widget beneath, so a click on a row's title counts as a click
    // on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// --- CameraSelectorRow -----------------------------------------------------------

CameraSelectorRow::CameraSelectorRow(int index, QWidget *parent)
    : QAbstractButton(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("cameraSelectorRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // value() gives a default-made description for an index outside the list, so the row is still
    // built, with that description's name.
    const CameraDescription camera = CameraController::availableCameras().value(index);

    m_icon = new GlyphLabel(CameraController::iconName(camera.name), theme::white, 24);
    m_icon->setObjectName(QStringLiteral("cameraSelectorRowIcon"));
    m_title = plainLabel(CameraController::displayName(camera.name, index), theme::font(theme::TextStyle::subtitle), theme::white,
                         QStringLiteral("cameraSelectorRowTitle"));
    m_subtitle = plainLabel(camera.name, theme::font(theme::TextStyle::detail), theme::cameraSheetSubtext,
                            QStringLiteral("cameraSelectorRowSubtitle"));
    m_check = new GlyphLabel(QStringLiteral("check_circle"), theme::cameraSelectedBlue, 24);
    m_check->setObjectName(QStringLiteral("cameraSelectorRowCheck"));

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(m_icon);
    layout->addLayout(text, 1);
    layout->addWidget(m_check);
    // Brings the check mark and colours in line with m_selected from the start; the sheet marks
    // the camera in use afterwards through updateSelection().
    setSelected(false);
}

// The icon, title and check mark are child widgets and change here; the fill and outline are
// painted by the row itself, hence the update().
void CameraSelectorRow::setSelected(bool selected)
{
    m_selected = selected;
    m_check->setVisible(selected);
    m_icon->setColor(selected ? theme::cameraSelectedBlue : theme::white);
    theme::setTextColor(m_title, selected ? theme::cameraSelectedBlue : theme::white);
    update();
}

// The order of the tests sets the precedence: a selected row keeps its fill while pressed or
// hovered, and a pressed one does not fall back to the hover fill.
void CameraSelectorRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Qt::transparent;
    if (m_selected)
        fill = theme::cameraSelectedFill;
    else if (isDown())
        fill = theme::cameraControlPressed;
    else if (underMouse())
        fill = theme::cameraControlFill;
    // An idle row has a fill of alpha 0 and paints nothing, so the panel shows through.
    if (fill.alpha() > 0) {
        painter.setPen(m_selected ? QPen(theme::cameraSelectedBlue, 1.5) : Qt::NoPen);
        painter.setBrush(fill);
        // The outline is 1.5 wide and reaches 0.75 beyond its path, so an inset of 1 keeps it
        // inside the row.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
}

// --- CameraSelectorSheet ---------------------------------------------------------

CameraSelectorSheet::CameraSelectorSheet(QWidget *parent)
    : QWidget(parent)
    , m_panel(new SheetPanel(this))
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("cameraSelectorSheet"));
    // Keeps mouse events on the sheet from travelling on to the parent it covers.
    setAttribute(Qt::WA_NoMousePropagation);
    m_panel->setObjectName(QStringLiteral("cameraSelectorPanel"));
    // Lets eventFilter() see the panel's layout requests; no layout manages the panel's own
    // geometry, so placePanel() has to be called for them.
    m_panel->installEventFilter(this);

    const QList<CameraDescription> &cameras = CameraController::availableCameras();
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(8, 0, 8, 0);
    heading->addWidget(plainLabel(QStringLiteral("Select Camera"), theme::font(theme::TextStyle::title), theme::white,
                                  QStringLiteral("cameraSelectorTitle")));
    heading->addStretch(1);
    heading->addWidget(plainLabel(QStringLiteral("%1 cameras").arg(cameras.size()), theme::font(theme::TextStyle::body),
                                  theme::cameraSheetSubtext, QStringLiteral("cameraSelectorCount")));

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (int i = 0; i < cameras.size(); ++i) {
        auto *row = new CameraSelectorRow(i);
        // The index is captured by value, so each row passes its own position in the camera list
        // to choose().
        connect(row, &QAbstractButton::clicked, this, [this, i] { launch(choose(i), QStringLiteral("camera choice")); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    auto *scroll = new FitScrollArea(list);
    scroll->setObjectName(QStringLiteral("cameraSelectorList"));

    auto *layout = new QVBoxLayout(m_panel);
    // The top margin of 30 clears the drag handle, which is painted from 10 to 14.
    layout->setContentsMargins(16, 30, 16, 20);
    layout->setSpacing(14);
    layout->addLayout(heading);
    layout->addWidget(scroll, 1);

    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { setShown(value.toReal()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // The animation finishes after opening too; only a finish while closing takes the sheet
        // away.
        if (m_closing) {
            hide();
            Q_EMIT closed();
            // Deferred, because this runs inside a signal of m_slide, which is a child of the
            // sheet.
            deleteLater();
        }
    });
    // The highlight also follows camera changes that did not start in this sheet.
    connect(&CameraController::events(), &CameraServiceEvents::cameraChanged, this,
            &CameraSelectorSheet::updateSelection);
    updateSelection();
    // No layout sizes the sheet, so it takes the parent's rectangle now and follows later resizes
    // through the event filter.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

// The slide starts from the present m_shown rather than from 0, so a call in the middle of a slide
// does not make the panel jump.
void CameraSelectorSheet::open()
{
    show();
    raise();
    m_slide->stop();
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(kSlideMs);
    m_slide->start();
    // Focus goes to the camera in use, so the keyboard starts there; an index outside the list
    // falls back to the first row.
    if (!m_rows.isEmpty())
        m_rows.value(CameraController::selectedCameraIndex(), m_rows.constFirst())->setFocus();
}

// m_closing is set before the slide starts, since the finished handler reads it to tell closing
// from opening.
void CameraSelectorSheet::closeSheet()
{
    if (m_closing)
        return;
    m_closing = true;
    m_slide->stop();
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(0.0);
    // The time shrinks with the distance left: half shown gives 220 * 0.5 = 110 ms. The floor of 1
    // keeps the duration above zero when nothing is shown yet.
    m_slide->setDuration(qMax(1, int(kSlideMs * m_shown)));
    m_slide->start();
}

// Every row is set, not just the new one, so the former selection is cleared; if no index matches,
// no row is highlighted.
void CameraSelectorSheet::updateSelection()
{
    for (CameraSelectorRow *row : std::as_const(m_rows))
        row->setSelected(row->index() == CameraController::selectedCameraIndex());
}

// Moving the panel does not repaint the whole scrim, whose opacity also depends on this value, so
// the sheet asks for its own repaint.
void CameraSelectorSheet::setShown(qreal shown)
{
    m_shown = shown;
    placePanel();
    update();
}

// Runs as a coroutine from a row's click. If the switch throws, the steps after the wait are
// skipped: the sheet stays open, and the guard clears m_choosing so another camera can be tried.
QCoro::Task<void> CameraSelectorSheet::choose(int index)
{
    // One choice at a time; the sheet closes once the camera is open.
    if (m_choosing || m_closing)
        co_return;
    // The sheet can be destroyed while the switch is awaited; this pointer turns null then,
    // whereas `this` would dangle.
    QPointer<CameraSelectorSheet> self(this);
    m_choosing = true;
    // Reset however the switch ends; the normal end resets it below, before
    // the sheet closes.
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_choosing = false;
    });
    auto switching = CameraController::switchToCamera(index);
    co_await switching;
    if (!self)
        co_return;
    m_choosing = false;
    updateSelection();
    closeSheet();
}

// In a sheet 900 wide and 1000 high, a panel that wants 400 is 640 wide at x 130. Its top is at
// 1000 when m_shown is 0, at 800 when it is 0.5 and at 600 when it is 1. A panel that wants 800 is
// held to 600.
void CameraSelectorSheet::placePanel()
{
    const int maxHeight = int(height() * kMaxHeightShare);
    const int width = qMin(this->width(), kMaxPanelWidth);
    const int wanted = m_panel->layout() ? m_panel->layout()->sizeHint().height() : m_panel->sizeHint().height();
    const int panelHeight = qMin(wanted, maxHeight);
    const int top = height() - int(panelHeight * m_shown);
    m_panel->setGeometry((this->width() - width) / 2, top, width, panelHeight);
}

void CameraSelectorSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor scrim = theme::cameraSheetScrim;
    // The theme's own alpha is the full strength, reached when m_shown is 1, so the scrim fades in
    // step with the slide.
    scrim.setAlphaF(scrim.alphaF() * m_shown);
    painter.fillRect(rect(), scrim);
}

void CameraSelectorSheet::resizeEvent(QResizeEvent *)
{
    placePanel();
}

// The panel does not handle presses itself, so those on its bare surface arrive here as well; the
// position tells them from presses on the scrim.
void CameraSelectorSheet::mousePressEvent(QMouseEvent *event)
{
    m_pressedOnScrim = !m_panel->geometry().contains(event->position().toPoint());
    event->accept();
}

void CameraSelectorSheet::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool outside = !m_panel->geometry().contains(event->position().toPoint());
    // Press and release must both fall outside the panel, so a drag that starts on the panel and
    // ends beside it closes nothing. While a camera switch is running the tap is ignored.
    if (m_pressedOnScrim && outside && event->button() == Qt::LeftButton && !m_choosing)
        closeSheet();
    m_pressedOnScrim = false;
}

// Resizing the sheet leads to resizeEvent() and so to placePanel(). A layout request means the
// panel's content may want another height. Both events still go on to their widgets.
bool CameraSelectorSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        placePanel();
    return QWidget::eventFilter(watched, event);
}

} // namespace yard
