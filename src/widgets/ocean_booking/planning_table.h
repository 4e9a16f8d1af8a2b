#pragma once

#include "widgets/lists/table_columns.h"

#include <QList>

namespace yard::planning_tables {

// The columns of Planning's tables, by kind: centred text (of `weight`, in
// `ink`), a row's number on a pill, a status on a badge, a number that
// copies or jumps as a link.
TableColumn text(QString title, int flex, int weight = 400, QColor ink = {});
TableColumn pill(QString title, int flex);
TableColumn badge(QString title, int flex);
TableColumn link(QString title, int flex);
// The value that tells the rows apart: never cut.
TableColumn identifying(TableColumn column);
// A free text that claims at most `width` (longer ones are cut, whole on hover).
TableColumn capped(TableColumn column, int width);

} // namespace yard::planning_tables
