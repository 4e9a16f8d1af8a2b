/*
 * Takes items off the front until none is left, deleting each at once but its widget by
 * deleteLater().
 */
#include "widgets/chrome/layout_utils.h"

#include <QLayout>
#include <QWidget>

namespace yard {

void clearLayoutLater(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
}

} // namespace yard
