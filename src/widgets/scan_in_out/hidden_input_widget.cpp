#include "widgets/scan_in_out/hidden_input_widget.h"

#include "controller/scan_in_out_controller.h"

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
        if (isVisible() && isEnabled())
            setFocus(Qt::OtherFocusReason);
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

} // namespace yard
