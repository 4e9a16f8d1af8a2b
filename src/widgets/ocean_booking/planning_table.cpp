/*
 * Describes table columns as plain values. The pill, badge and link builders start from the text
 * column with a heavier weight and then change its kind, so a change to text() reaches them too.
 * The two modifiers take a column by value and return the altered copy, so they can be nested, as
 * in identifying(link(title, 2)).
 */
#include "widgets/ocean_booking/planning_table.h"

#include <utility>

namespace yard::planning_tables {

TableColumn text(QString title, int flex, int weight, QColor ink)
{
    TableColumn column;
    column.title = std::move(title);
    column.flex = flex;
    column.weight = weight;
    column.ink = ink;
    return column;
}

TableColumn pill(QString title, int flex)
{
    TableColumn column = text(std::move(title), flex, 600);
    column.kind = TableColumn::Kind::Pill;
    return column;
}

TableColumn badge(QString title, int flex)
{
    TableColumn column = text(std::move(title), flex, 600);
    column.kind = TableColumn::Kind::Badge;
    return column;
}

TableColumn link(QString title, int flex)
{
    TableColumn column = text(std::move(title), flex, 700);
    column.kind = TableColumn::Kind::Link;
    return column;
}

TableColumn identifying(TableColumn column)
{
    column.identifies = true;
    return column;
}

TableColumn capped(TableColumn column, int width)
{
    column.maxWidth = width;
    return column;
}

} // namespace yard::planning_tables
