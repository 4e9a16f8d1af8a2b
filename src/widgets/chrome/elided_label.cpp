/*
 * Draws text cut to the width at hand and offers the whole of it as a tooltip. A change of width
 * or font makes ElidedLabel compare its text with its box and set or clear the tooltip.
 * LongPressTip is an event filter that reads the tooltip when a press has lasted long enough, so
 * it serves other widgets as well.
 */
#include "widgets/chrome/elided_label.h"
#include "utils/timings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QToolTip>

namespace yard {

namespace {

// Watches one widget for a long press and shows its tooltip then.
class LongPressTip : public QObject
{
public:
    // The watcher is a child of the widget it watches, so it is deleted with it and needs no other
    // owner.
    explicit LongPressTip(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Checked again here, because the tooltip may have been cleared while the press was
            // held.
            if (!m_widget || m_widget->toolTip().isEmpty())
                return;
            // Tells the release handler that this press has been used up.
            m_shown = true;
            QToolTip::showText(m_pressGlobal, m_widget->toolTip(), m_widget);
        });
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The release sent from below passes through this filter again; m_forwarding lets it go
        // straight to the widget.
        if (watched != m_widget || m_forwarding)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_shown = false;
            // A widget without a tooltip, or another button, starts no timer, and the press stays
            // an ordinary one.
            if (mouse->button() == Qt::LeftButton && !m_widget->toolTip().isEmpty()) {
                m_pressGlobal = mouse->globalPosition().toPoint();
                m_timer.start(Timings::current().tipLongPressMs);
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Moving further than the drag distance makes the press a drag or scroll. The distance
            // is the sum of both axes: with a limit of 10, a move of 6 across and 5 down cancels
            // the tip.
            if (m_timer.isActive()
                && (mouse->globalPosition().toPoint() - m_pressGlobal).manhattanLength()
                    > QApplication::startDragDistance())
                m_timer.stop();
            break;
        }
        case QEvent::MouseButtonRelease: {
            // A release before the timeout stops the timer and passes on unchanged, as a normal
            // tap.
            m_timer.stop();
            if (!m_shown)
                break;
            m_shown = false;
            // The press showed the whole text; it is no tap. The release goes
            // on far outside, so what holds the widget ends its press there.
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPointF away(-100000, -100000);
            QMouseEvent elsewhere(QEvent::MouseButtonRelease, away, away, mouse->button(), mouse->buttons(),
                                  mouse->modifiers());
            m_forwarding = true;
            QApplication::sendEvent(m_widget, &elsewhere);
            m_forwarding = false;
            // Swallows the real release; the widget has already received the one sent in its
            // place.
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    QTimer m_timer;
    QPoint m_pressGlobal;
    bool m_shown = false;
    bool m_forwarding = false;
};

} // namespace

void setWholeTextTip(QWidget *widget, bool cut, const QString &whole)
{
    const QString tip = cut ? whole : QString();
    // Skips an unchanged tooltip, so repeated resizes do not send the widget a tooltip change each
    // time.
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

// A property on the widget records that it is watched, so a second call adds no second watcher.
void showTipOnLongPress(QWidget *widget)
{
    static const char kWatched[] = "yardLongPressTip";
    if (widget->property(kWatched).toBool())
        return;
    widget->setProperty(kWatched, true);
    new LongPressTip(widget);
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // With the width ignored, a layout may make the label narrower than its text, which is what
    // lets the text be cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    showTipOnLongPress(this);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

// Text exactly as wide as the box is not cut: 120 in 120 fits, 121 does not.
bool ElidedLabel::isCut() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// The text is shortened for drawing only, so isCut() and the tooltip keep working from the whole
// text.
void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect box = contentsRect();
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    painter.drawText(box, int(alignment()) | Qt::TextSingleLine, shown);
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateTip();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateTip();
}

void ElidedLabel::updateTip()
{
    setWholeTextTip(this, isCut(), text());
}

} // namespace yard
