/*
 * Makes one page of a stack current, then removes the others from last to first, so a removal
 * never shifts an index still to be visited.
 */
#include "widgets/fields/picker_steps.h"

#include <QStackedLayout>
#include <QWidget>

namespace yard {

void stepToPage(QStackedLayout *pages, QWidget *next)
{
    if (pages->indexOf(next) < 0)
        return;
    pages->setCurrentWidget(next);
    for (int i = pages->count() - 1; i >= 0; --i) {
        QWidget *page = pages->widget(i);
        if (page && page != next) {
            pages->removeWidget(page);
            page->hide();
        }
    }
}

} // namespace yard
