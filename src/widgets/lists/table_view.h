#pragma once

#include "widgets/lists/table_columns.h"
#include "widgets/theme.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTableView>

namespace yard {

class TableModel;

// How a table looks: its header row, its rows and its text.
struct TableStyle
{
    int headerPadding = 12; // above and below the titles
    int rowPadding = 14;    // above and below a row's text
    int headerHeight = 0;   // set: the header row is this high, whatever its padding
    int rowHeight = 0;      // set: every row is this high, whatever its padding
    int cellPadding = 3;    // left and right of a cell's content
    // The cells' text; a detail line, a badge, a link and an outlined value
    // are set from its size.
    theme::TextStyle text = theme::TextStyle::detail;
    // The titles, at `headerWeight` when it is set (a title heavier than its
    // style).
    theme::TextStyle header = theme::TextStyle::detailStrong;
    int headerWeight = 0;
    Qt::Alignment headerAlign = Qt::AlignCenter;
    QColor headerFill;    // none: the theme's grid header
    QColor headerInk;     // none: white
    QColor ink;           // none: the theme's near-black
    QColor detailInk;     // the detail line; none: the theme's secondary text
    QColor rowFill;       // none: white
    QColor alternateFill; // every second row; none: the theme's grid shade
    bool alternate = true;
    QColor hoverFill;     // the row under the pointer; none: not marked
    QColor selectedFill;  // a selected row (framed green 2 wide); none: the theme's light green
    QColor divider;       // a line under each row; none: no line
    // As high as its rows, for a table in a screen that scrolls; otherwise
    // the table scrolls its rows itself.
    bool fitsRows = true;
};

// A table of a TableModel's rows, painted by one delegate (no widget per
// row or cell): a header row over the rows, every second row shaded,
// columns as wide as their content needs (see TableColumn). When the window
// is too narrow for the columns the table scrolls sideways and its first
// column stays in place over the others. A cut cell shows its whole text
// on hover, and a part of a custom cell its tip. A selected row is tinted
// and framed green. A tap on a row (never on a placeholder) is told with the
// part of the cell it hit.
class TableView : public QTableView
{
    Q_OBJECT
public:
    explicit TableView(TableModel *model, TableStyle style = {}, QWidget *parent = nullptr);

    TableModel *tableModel() const { return m_model; }
    const TableStyle &tableStyle() const { return m_style; }
    int rowHeight() const { return m_rowHeight; }
    // Every row this high from now on.
    void setRowHeight(int height);
    // How taps select rows (none unless set), in the kept first column too.
    void setRowSelection(QAbstractItemView::SelectionMode mode);

    // Where the middle of a cell is, in the viewport (tests tap there).
    QPoint cellCentre(int row, int column) const;
    // The width the content of a cell needs, padding included.
    int contentWidth(int row, int column) const;
    // Whether a cell shows less than its whole content.
    bool isCut(int row, int column) const;
    // What a hover over the cell shows: the whole text of a cut cell, else
    // nothing.
    QString hoverText(int row, int column) const;
    // What a hover at `pos` (in the viewport) over the cell at `cell` shows:
    // the tip of the part under it, else hoverText().
    QString hoverTextAt(const QModelIndex &index, const QPoint &pos, const QRect &cell) const;
    // Whether the first column stays in place while the rest scroll
    // sideways (the columns do not fit).
    bool isFirstColumnFrozen() const;
    // The view that keeps the first column in place; none until the
    // columns first did not fit.
    QTableView *frozenColumn() const { return m_frozen; }
    int hoverRow() const { return m_hoverRow; }
    // The width the columns need together.
    int neededWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A tap on row `row`: on `part` of a cell ("link" for a link, a custom
    // cell's part), or on no part ("").
    void tapped(int row, const QString &part);
    void linkTapped(int row, int column);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updateGeometries() override;

private:
    void remeasure();
    void measureRows(int first, int last);
    void measureSoon(int first, int last);
    void measureLater(int first, int last, quint64 measuring);
    void applyWidths();
    void fitHeight();
    void placeFrozen();
    void dress(QTableView *view);
    void makeFrozen();
    void setHoverRow(int row);
    QString partAt(const QModelIndex &index, const QPoint &pos, const QRect &cell) const;
    int cellNeed(int row, int column) const;
    int columnNeed(int column) const;
    int headerNeed(int column) const;

    TableModel *m_model;
    TableStyle m_style;
    int m_rowHeight = 0;
    int m_headerHeight = 0;
    QTableView *m_frozen = nullptr;
    bool m_built = false;
    // What each column's title and its cells need, measured once per content.
    QList<int> m_needs;
    QList<int> m_cellNeeds;
    // Bumped as the table is measured anew; what was left to measure of an
    // earlier measuring is dropped.
    quint64 m_measuring = 0;
    // Widths measured, by column and text (rows repeat most texts).
    mutable QList<QHash<QString, int>> m_measured;
    int m_hoverRow = -1;
    QPoint m_pressAt;
    QModelIndex m_pressed;
    bool m_applying = false;
};

} // namespace yard
