#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QTableView>

namespace yard {

// One cell of a Planning table, as it is painted.
struct PlanningCell
{
    enum class Kind {
        Text,   // the text, cut with an ellipsis (the whole text as a tooltip)
        Number, // the row's number, white on a small pill of `color`
        Badge,  // the text, white on a rounded badge of `color`
        Link,   // the text in bold `color` with a copy icon; a tap reports it
    };
    QString text;
    Kind kind = Kind::Text;
    QColor color;   // the text's colour (Text, Link) or the fill (Number, Badge); none: the default ink
    int weight = 400;

    static PlanningCell plain(QString text, int weight = 400, QColor color = {});
    static PlanningCell number(int number, QColor color);
    static PlanningCell badge(QString text, QColor color);
    static PlanningCell link(QString text, QColor color);
};

// The rows of a Planning table: cells by row and column, with the headers
// and the columns' relative widths.
class PlanningTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int CellRole = Qt::UserRole + 1;

    PlanningTableModel(QStringList headers, QList<int> flexes, QObject *parent = nullptr);

    void setRows(QList<QList<PlanningCell>> rows);
    void appendRows(QList<QList<PlanningCell>> rows);
    const QList<int> &flexes() const { return m_flexes; }
    const PlanningCell &cell(int row, int column) const { return m_rows[row][column]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    QList<int> m_flexes;
    QList<QList<PlanningCell>> m_rows;
};

// The shared table of the Planning section: a blue-grey header row over
// rows painted by one delegate (no widget per cell), every second row
// shaded, columns by relative width. It is as high as its rows and does not
// scroll: the screen around it does. A tap on a link cell is reported.
class PlanningTable : public QTableView
{
    Q_OBJECT
public:
    PlanningTable(PlanningTableModel *model, int headerPadding, int rowPadding, QWidget *parent = nullptr);

    PlanningTableModel *tableModel() const { return m_model; }
    // Where the middle of a cell is, in the viewport (tests tap there).
    QPoint cellCentre(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkTapped(int row, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidths();
    void fitHeight();

    PlanningTableModel *m_model;
    int m_rowHeight;
};

} // namespace yard

Q_DECLARE_METATYPE(yard::PlanningCell)
