#include "widgets/scan_in_out/hidden_input_widget.h"

#include "controller/scan_in_out/scan_in_out_controller.h"
#include "widgets/chrome/pointer_hold.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "utils/timings.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace yard {

HiddenInputWidget::HiddenInputWidget(ScanInOutController &controller, QWidget *parent)
    : QLineEdit(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("hiddenScanInput"));
    setFrame(false);
    setFixedSize(1, 1);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setText(controller.scanField.value());
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.onScanDataChanged(text); });
    m_fieldNotifier = controller.scanField.addNotifier([this] {
        if (text() != m_controller.scanField.value())
            setText(m_controller.scanField.value());
    });
    connect(&controller, &ScanInOutController::focusRequested, this, [this] {
        // Never from a control that is being pressed: the focus comes once
        // the press has ended.
        PointerHold::instance().afterPress(this, [this] {
            // Never from under an open dialog: its keys are its own.
            if (isVisible() && isEnabled() && OverlayManager::instance().openDialogs().isEmpty())
                setFocus(Qt::OtherFocusReason);
        });
    });
    connect(&controller, &ScanInOutController::focusReleaseRequested, this, [this] {
        if (hasFocus())
            clearFocus();
    });
}

void HiddenInputWidget::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_controller.onFocusChange(true);
}

void HiddenInputWidget::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_controller.onFocusChange(false);
}


namespace {

// A widget that takes typed text for itself.
bool takesText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

} // namespace

ScannerFocusGuard::ScannerFocusGuard(QWidget *screen, HiddenInputWidget *field)
    : QObject(screen)
    , m_screen(screen)
    , m_field(field)
{
    m_burst.setSingleShot(true);
    connect(&m_burst, &QTimer::timeout, this, &ScannerFocusGuard::lostBurstEnded);
    connect(&OverlayManager::instance(), &OverlayManager::dialogClosed, this, [this] { refocusLater(); });
    // Follows the presses from now on, before the guard moves any focus.
    PointerHold::instance();
    qApp->installEventFilter(this);
}

bool ScannerFocusGuard::isActive() const
{
    return m_screen && m_field && m_screen->isVisible() && m_field->isVisible() && m_field->isEnabled();
}

bool ScannerFocusGuard::dialogOpen() const
{
    return !OverlayManager::instance().openDialogs().isEmpty() || QApplication::activePopupWidget()
           || QApplication::activeModalWidget();
}

void ScannerFocusGuard::refocusLater()
{
    // A control that took the focus keeps it while it is pressed, dragged or
    // long-pressed (a button that loses it drops the press): the field takes
    // it back once the press has ended.
    PointerHold::instance().afterPress(this, [this] {
        if (!isActive() || dialogOpen() || m_field->hasFocus())
            return;
        const QWidget *focused = QApplication::focusWidget();
        if (focused && focused->window() == m_field->window() && takesText(focused))
            return;
        m_field->setFocus(Qt::OtherFocusReason);
    });
}

bool ScannerFocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::FocusIn) || !watched->isWidgetType() || !isActive())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget == m_field)
        return false;
    const bool inWindow = widget->window() == m_field->window();

    if (type == QEvent::FocusIn) {
        if (inWindow && !takesText(widget))
            refocusLater();
        return false;
    }

    auto *key = static_cast<QKeyEvent *>(event);
    if (key->text().isEmpty() || takesText(widget))
        return false;
    // Each key once, where it lands first: the focus widget, or the window
    // when nothing has the focus (a key a widget ignores goes on to its
    // parents).
    const QWidget *focused = QApplication::focusWidget();
    if (focused ? widget != focused : !widget->isWindow())
        return false;
    if (dialogOpen()) {
        // A dialog or a drop-down list has the keys: a scan that arrives now
        // is not read, and the operator hears so.
        m_lost += key->text();
        m_burst.start(Timings::current().scannerBurstMs);
        return false;
    }
    if (!inWindow)
        return false;
    // Anywhere else in the window the keys belong to the scanner. A control
    // being pressed keeps the focus meanwhile; the field has the keys all
    // the same, and the focus once the press has ended.
    if (PointerHold::instance().isHeld())
        refocusLater();
    else
        m_field->setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(m_field, event);
    return true;
}

void ScannerFocusGuard::lostBurstEnded()
{
    const QString lost = std::exchange(m_lost, QString()).trimmed();
    // A key or two (a blank on a button, Enter) is the operator's, not a scan.
    if (lost.size() < 3)
        return;
    showWarningSnackBar(QString::fromLatin1(kNotReadText));
}

} // namespace yard
