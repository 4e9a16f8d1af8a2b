#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace yard {

class DataGrid;

// One data row of the grid: its cells side by side, filled by its index and
// selection, answering a tap and a long press.
class DataGridRow : public QWidget
{
    Q_OBJECT
public:
    DataGridRow(DataGrid *grid, int index);
    int index() const { return m_index; }
    bool isSelected() const;
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DataGrid *m_grid;
    int m_index;
    QTimer m_longPress;
    bool m_pressed = false;
    bool m_longPressed = false;
};

// The application's table of records: a header row over rows of ready-made
// cells, laid out by column weights, with an optional "Actions" column and an
// optional row selection. It takes the full height of its rows; the screen
// around it scrolls.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    using Row = QList<QWidget *>;
    using ActionBuilder = std::function<QWidget *(int row)>;

    struct Options
    {
        QStringList headers;
        QList<int> columnFlexes;
        qreal headerVerticalPadding = 20;
        qreal rowVerticalPadding = 20;
        QColor headerColor;
        QColor rowColor;
        QColor alternateRowColor;
        std::function<void()> onLongPress;
        QList<ActionBuilder> actionBuilders;
        // Told after every change of the selection, with the selected rows in
        // the order they were selected.
        std::function<void(const QList<int> &)> onSelectionChanged;
        bool multiSelect = false;
    };

    // Takes ownership of the cells.
    DataGrid(Options options, QList<Row> rows, QWidget *parent = nullptr);

    // New rows. Any selection is cleared (and reported, when there was one):
    // an index never outlives the rows it was taken from.
    void setRows(QList<Row> rows);
    int rowCount() const { return m_rows.size(); }
    const QList<int> &selectedRows() const { return m_selectedRows; }
    const Options &options() const { return m_options; }

    // The widgets of the header row and of data row `index`.
    QWidget *headerRow() const { return m_header; }
    DataGridRow *rowWidget(int index) const;

    static int longPressMs;

private:
    friend class DataGridRow;
    void toggleSelection(int row);
    void longPressed();
    void rebuildRows(QList<Row> rows);

    Options m_options;
    QList<Row> m_rows;
    QList<int> m_selectedRows;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QList<QPointer<DataGridRow>> m_rowWidgets;
};

} // namespace yard
