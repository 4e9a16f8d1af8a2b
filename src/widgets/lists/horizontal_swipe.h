#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QMouseEvent;

namespace yard {

// What the gestures watched on the way to an area's children share.
namespace gesture {

// Whether `object` is the shown `area` or a widget inside it.
bool inShownArea(const QWidget *area, QObject *object);

// Ends the press that `pressed` took with a release far outside it, so that
// it taps nothing; `forwarding` is set while the release travels, for the
// filter that sends it to let it pass.
void releaseElsewhere(QWidget *pressed, const QMouseEvent &mouse, bool &forwarding);

} // namespace gesture

// Recognises a horizontal swipe (a press, a mostly sideways drag of at least
// `distance`, a release) anywhere on a widget, its children included. A
// swipe is no tap: the press it began with ends without one on whatever was
// under the finger. Other presses pass untouched.
class HorizontalSwipe : public QObject
{
    Q_OBJECT
public:
    explicit HorizontalSwipe(QWidget *area);
    ~HorizontalSwipe() override;

Q_SIGNALS:
    // +1 for a swipe to the left (on to the next page), -1 to the right.
    void swiped(int step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_pressed;
    QPoint m_start;
    bool m_tracking = false;
    bool m_swiping = false;
    bool m_forwarding = false;
};

} // namespace yard
