/*
 * Draws the pill that tells whether the scanner field holds the focus, and asks for that focus
 * back on a tap. The controller's isScannerFocused drives it: a change re-measures and repaints
 * the pill, and the text, size and colours are each read from the property afresh, so the widget
 * keeps no copy that could go stale. The blink timer flips m_blinkOn and runs between showEvent()
 * and hideEvent().
 */
#include "widgets/scan_in_out/scanner_status_widget.h"

#include "controller/scan_in_out/scan_in_out_controller.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace yard {


namespace {

constexpr QColor kActiveText{0x1B, 0x5E, 0x20};    // dark green
constexpr QColor kActiveFill{0xC8, 0xE6, 0xC9};    // light green
constexpr QColor kInactiveText{0xB7, 0x1C, 0x1C};  // dark red
constexpr QColor kInactiveFill{0xFF, 0xEB, 0xEE};  // light red
constexpr QColor kInactiveFrame{0xE5, 0x39, 0x35}; // red

} // namespace

ScannerStatusWidget::ScannerStatusWidget(ScanInOutController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("scannerStatus"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The two texts differ in width and the size policy is fixed, so a change of focus needs a new
    // layout pass as well as a repaint.
    m_focusNotifier = controller.isScannerFocused.addNotifier([this] {
        updateGeometry();
        update();
    });
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        if (isVisible())
            update();
    });
}

QString ScannerStatusWidget::text() const
{
    return m_controller.isScannerFocused.value() ? QStringLiteral("Scanner Active")
                                                 : QStringLiteral("Scanner Inactive (Click here to Activate)");
}

QSize ScannerStatusWidget::sizeHint() const
{
    const QFontMetrics metrics(theme::font(theme::TextStyle::bodyStrong));
    // The text starts at x 36 and its box ends 8 before the right edge: a text 100 wide asks for a
    // pill of 152, which leaves it a box of 108.
    return {metrics.horizontalAdvance(text()) + 52, 40};
}

void ScannerStatusWidget::paintEvent(QPaintEvent *)
{
    const bool focused = m_controller.isScannerFocused.value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor frame = focused ? theme::success : kInactiveFrame;
    // Only the focused fill follows the blink; unfocused, the timer goes on but the fill stays the
    // same.
    const QColor fill = focused ? (m_blinkOn ? kActiveFill : QColor(Qt::transparent)) : kInactiveFill;
    p.setPen(QPen(frame, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QRectF dot(16, height() / 2.0 - 6, 12, 12);
    p.setPen(QPen(frame, 2));
    p.setBrush(focused ? QBrush(frame) : Qt::NoBrush);
    p.drawEllipse(dot);
    p.setPen(focused ? kActiveText : kInactiveText);
    p.setFont(theme::font(theme::TextStyle::bodyStrong));
    p.drawText(QRectF(36, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void ScannerStatusWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the pill before the release does nothing.
    if (rect().contains(event->position().toPoint()))
        m_controller.resumeScan();
}

void ScannerStatusWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_blink.start(Timings::current().scannerBlinkMs);
}

void ScannerStatusWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_blink.stop();
}

} // namespace yard
