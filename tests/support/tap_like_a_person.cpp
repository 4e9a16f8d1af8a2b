/*
 * Acts out a finger on widgets, windows, list rows and drop-downs: press, rest for kTapHeldMs
 * while events are handled, then release. The row and drop-down helpers turn an index into a point
 * and tap there. A failed QVERIFY leaves only the helper it stands in, so a caller that goes on to
 * use the result must ask QTest::currentTestFailed.
 */
#include "tap_like_a_person.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace yard::test {

void tapLikeAPerson(QWidget *widget, QPoint pos)
{
    QVERIFY2(widget, "nothing to tap");
    // A person taps what is on the screen, once it shows.
    QPointer<QWidget> shown(widget);
    QVERIFY2(QTest::qWaitFor([shown] { return !shown || shown->isVisible(); }, 10000) && shown,
             qPrintable(widget->objectName() + QStringLiteral(" is not shown")));
    // A position of (0, 0) counts as none given and becomes the centre: (49, 19) in a widget of
    // 100 by 40.
    if (pos.isNull())
        pos = widget->rect().center();
    // Events run during the rest, and a handler may delete the widget; the guarded pointer
    // notices, so the release is not sent to a dead object.
    QPointer<QWidget> held(widget);
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::qWait(kTapHeldMs);
    QVERIFY2(held, "the tapped widget went away while it was held");
    QTest::mouseRelease(held, Qt::LeftButton, {}, pos);
}

void tapLikeAPerson(QWindow *window, QPoint pos)
{
    QVERIFY2(window, "no window to tap");
    QPointer<QWindow> held(window);
    // Unlike the widget form, this does not wait for the window to show, and it takes (0, 0)
    // literally.
    QTest::mousePress(window, Qt::LeftButton, {}, pos);
    QTest::qWait(kTapHeldMs);
    QVERIFY2(held, "the tapped window went away while it was held");
    QTest::mouseRelease(held, Qt::LeftButton, {}, pos);
}

void tapRowLikeAPerson(QAbstractItemView *view, int row, int column)
{
    QVERIFY2(view && view->model(), "no list to tap");
    // visualRect answers in viewport coordinates, which is why the tap goes to the viewport and
    // not to the view. An index outside the model gives an invalid rectangle.
    const QRect rect = view->visualRect(view->model()->index(row, column));
    QVERIFY2(rect.isValid(), qPrintable(QStringLiteral("no row %1").arg(row)));
    tapLikeAPerson(view->viewport(), rect.center());
}

void chooseLikeAPerson(QComboBox *box, int index)
{
    QVERIFY2(box && index >= 0 && index < box->count(), "no such entry");
    QPointer<QComboBox> opened(box);
    tapLikeAPerson(box);
    // The tap may have failed inside its own function, and waiting for a list that never opens
    // would only add a second failure.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(opened, "the drop-down went away");
    QVERIFY(QTest::qWaitFor([box] { return box->view()->isVisible(); }, 10000));
    QAbstractItemView *list = box->view();
    // The column is the one the box shows, as its model may have several.
    const QRect rect = list->visualRect(list->model()->index(index, box->modelColumn()));
    QVERIFY2(rect.isValid(), qPrintable(QStringLiteral("entry %1 is not in the list").arg(index)));
    // The finger touches down on the entry (the list ignores a lift that
    // still belongs to the tap that opened it, unless the finger has moved
    // since), rests, and lifts.
    QPointer<QWidget> held(list->viewport());
    QTest::mousePress(held, Qt::LeftButton, {}, rect.center());
    QTest::mouseMove(held, rect.center());
    QTest::qWait(kTapHeldMs);
    QVERIFY2(held, "the list went away while it was held");
    QTest::mouseRelease(held, Qt::LeftButton, {}, rect.center());
}

} // namespace yard::test
