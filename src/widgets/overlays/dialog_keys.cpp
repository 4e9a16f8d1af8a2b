/*
 * Picks which widget of a dialog card a key should press, and presses it. The mark is kept as a
 * dynamic property on the button itself, so a lookup holds no list and walks the card's
 * descendants afresh, counting those that are pressable, shown and enabled. The press is deferred,
 * because its handler may destroy the button or the dialog around it.
 */
#include "widgets/overlays/dialog_keys.h"

#include "widgets/chrome/tappable_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace yard {

namespace {

constexpr char kDialogKey[] = "dialogKey";

bool isPressable(const QWidget *widget)
{
    if (qobject_cast<const QPushButton *>(widget))
        return true;
    const auto *box = qobject_cast<const TappableBox *>(widget);
    return box && box->isTappable();
}

bool isShown(const QWidget *widget, const QWidget *card)
{
    // Asked relative to the card, so the answer also holds while the card itself is not on screen
    // yet.
    return widget->isVisibleTo(card) && widget->isEnabled();
}

} // namespace

void setDialogKey(QWidget *button, DialogKey key)
{
    button->setProperty(kDialogKey, int(key));
}

void clearDialogKey(QWidget *button)
{
    // Setting an invalid QVariant removes a dynamic property.
    button->setProperty(kDialogKey, QVariant());
}

QWidget *dialogKeyButton(QWidget *card, DialogKey key)
{
    if (!card)
        return nullptr;
    QWidget *marked = nullptr;
    int markedCount = 0;
    QWidget *only = nullptr;
    int pressable = 0;
    for (QWidget *widget : card->findChildren<QWidget *>()) {
        if (!isPressable(widget) || !isShown(widget, card))
            continue;
        ++pressable;
        only = widget;
        const QVariant mark = widget->property(kDialogKey);
        // Accept is 0, which is also what toInt() gives for a missing property, so validity is
        // tested first.
        if (mark.isValid() && mark.toInt() == int(key)) {
            marked = widget;
            ++markedCount;
        }
    }
    // Two marked buttons give null, without falling back to the lone button below.
    if (markedCount > 0)
        return markedCount == 1 ? marked : nullptr;
    if (key == DialogKey::Accept && pressable == 1)
        return only;
    return nullptr;
}

void pressDialogButton(QWidget *button)
{
    if (auto *push = qobject_cast<QAbstractButton *>(button)) {
        push->animateClick();
        return;
    }
    // A tappable box answers a tap: pressed and let go at its centre.
    QPointer<QWidget> target(button);
    // With the button as context, the timer's call is dropped if the button is destroyed first.
    QTimer::singleShot(0, button, [target] {
        if (!target || !target->isEnabled() || !target->isVisible())
            return;
        const QPointF centre = QRectF(target->rect()).center();
        const QPointF global = target->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // The press may have deleted the box, so the pointer is checked again before the release.
        if (!target)
            return;
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    });
}

} // namespace yard
