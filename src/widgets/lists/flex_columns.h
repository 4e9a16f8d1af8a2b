#pragma once

#include <QList>

class QTableView;

namespace yard {

// Shares the table's viewport width among its columns by the flex weights;
// the last column takes what the rounding left.
void applyFlexColumnWidths(QTableView *table, const QList<int> &flexes);

} // namespace yard
