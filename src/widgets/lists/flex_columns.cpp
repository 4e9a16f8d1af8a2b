/*
 * Turns integer weights into the column widths of a table view.
 */
#include "widgets/lists/flex_columns.h"

#include <QTableView>

namespace yard {

void applyFlexColumnWidths(QTableView *table, const QList<int> &flexes)
{
    int total = 0;
    for (int flex : flexes)
        total += flex;
    const int width = table->viewport()->width();
    int used = 0;
    for (int i = 0; i < flexes.size(); ++i) {
        // Weights 1, 1, 1 over 100 give 33 and 33, then 100 - 66 = 34.
        const int column = i + 1 == flexes.size() ? width - used : width * flexes.at(i) / total;
        table->setColumnWidth(i, column);
        used += column;
    }
}

} // namespace yard
