#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

class QPainter;

namespace yard {

// One cell of a table as its model hands it to the painter: the text, and
// the colour that stands out (the ink of text and links, the fill of pills,
// badges and outlined boxes; none: the column's).
struct TableCell
{
    TableCell() = default;
    TableCell(QString text, QColor color = {}, QString detail = {})
        : text(std::move(text))
        , color(std::move(color))
        , detail(std::move(detail))
    {
    }

    QString text;
    QColor color;
    // A second, smaller line under the text (Text cells).
    QString detail;
    // The weight of this cell's text (0: the column's).
    int weight = 0;
};

// A named part of a cell a tap can hit (a button), where it is painted, and
// what a hover over it says (none: nothing).
struct TablePart
{
    QString name;
    QRect rect;
    QString tip = {};
};

// One column of a table: its title, how wide it is, how its cells are laid
// out and painted.
//
// Width: a column takes the width its content needs (the title and every
// cell, at least `minWidth`, at most `maxWidth` when one is set); room left
// over is shared by `flex` (a column of flex 0 keeps its content's width),
// and no column is ever narrower than its share would make it when every
// column fits in it. A window too narrow for the content scrolls the table
// sideways, with its first column kept in place. Only a column with a
// `maxWidth` cuts its cells (with an ellipsis); a cut cell shows its whole
// text on hover. The column that tells the rows apart is `identifies`: its
// cells are never cut.
struct TableColumn
{
    enum class Kind {
        Text,     // the text (and its detail line)
        Pill,     // the text white on a round pill (a row's number)
        Badge,    // the text white on a rounded badge
        Link,     // the text in bold with a copy icon; a tap on it is the part "link"
        Outlined, // the text in a tinted box outlined in the cell's colour
        Custom,   // painted by `paint`, measured by `measure`, tapped by `parts`
    };

    QString title;
    // The header's tooltip (a title said in full).
    QString tip;
    Kind kind = Kind::Text;
    Qt::Alignment align = Qt::AlignCenter;
    int flex = 1;
    int minWidth = 0;
    int maxWidth = 0;
    bool identifies = false;
    // The text's weight and colour where the cell names none.
    int weight = 400;
    QColor ink;

    // Custom cells: paints the content of row `row` in `cell` (its fill is
    // painted already); the width that content needs; and where its parts
    // are in a cell at `cell`.
    std::function<void(QPainter &painter, const QRect &cell, int row)> paint;
    std::function<int(int row)> measure;
    std::function<QList<TablePart>(int row, const QRect &cell)> parts;
};

} // namespace yard

Q_DECLARE_METATYPE(yard::TableCell)
