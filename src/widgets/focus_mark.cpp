#include "widgets/focus_mark.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace yard::focus_mark {

namespace {

// The ring's width and the rounding of its corners (a button's).
constexpr qreal kRingWidth = 2.5;
constexpr qreal kRingRadius = 10;

// The ring, drawn over its control as a child of it that lets every press
// through; it keeps to the control's size and goes with the focus.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *control)
        : QWidget(control)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        control->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = kRingWidth;
        const QRectF outer = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
        const qreal radius = qMin(kRingRadius, qMin(outer.width(), outer.height()) / 2);
        painter.setPen(QPen(palette().color(QPalette::WindowText), w));
        painter.drawRoundedRect(outer, radius, radius);
        const QRectF inner = outer.adjusted(w / 2 + 0.5, w / 2 + 0.5, -w / 2 - 0.5, -w / 2 - 0.5);
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
        painter.drawRoundedRect(inner, qMax<qreal>(0, radius - w / 2), qMax<qreal>(0, radius - w / 2));
    }
};

// Text fields show that they hold the focus with their own border.
bool isTextEntry(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

bool takesMark(const QWidget *widget)
{
    return !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) && !isTextEntry(widget)
           && !widget->property(kNoMark).toBool();
}

class FocusMarks : public QObject
{
public:
    explicit FocusMarks(QObject *parent)
        : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched->isWidgetType())
                focusIn(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            if (watched == m_control)
                dropRing();
            break;
        case QEvent::KeyPress:
            m_keysLead = true;
            return enterPresses(watched, static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            m_keysLead = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void focusIn(QWidget *widget, Qt::FocusReason reason)
    {
        dropRing();
        // Qt also passes the focus on "by Tab" when the control holding it
        // is hidden or goes (a screen left after a tap): a ring then would
        // mark a control nobody chose, so it shows only while keys lead.
        const bool byKeyboard = m_keysLead
                                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                    || reason == Qt::ShortcutFocusReason);
        if (!byKeyboard || !takesMark(widget))
            return;
        m_control = widget;
        m_ring = new FocusRing(widget);
    }

    void dropRing()
    {
        delete m_ring.data();
        m_control = nullptr;
    }

    // Enter on a focused button presses it (a push button that Qt already
    // presses on Enter, a dialog's default one, is left to Qt).
    static bool enterPresses(QObject *watched, QKeyEvent *event)
    {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || event->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // Check boxes and radio buttons keep Enter for the dialog's button.
        if (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button))
            return false;
        if (!button->hasFocus() || !button->isEnabled())
            return false;
        if (const auto *push = qobject_cast<QPushButton *>(button); push && (push->autoDefault() || push->isDefault()))
            return false;
        button->animateClick();
        return true;
    }

    QPointer<QWidget> m_control;
    QPointer<FocusRing> m_ring;
    // Whether the last input was a key rather than a press of a finger or
    // the mouse.
    bool m_keysLead = false;
};

} // namespace

void install(QApplication &app)
{
    static QPointer<FocusMarks> installed;
    if (installed)
        return;
    installed = new FocusMarks(&app);
    app.installEventFilter(installed);
}

} // namespace yard::focus_mark
