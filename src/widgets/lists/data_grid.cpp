/*
 * Builds a table from plain widgets: a header panel above one row widget per record, each row
 * inside a holder that gives it its margin. The constructor makes the header once and the rows
 * through rebuildRows(), which setRows() runs again for new data. Selection lives in the grid's
 * list alone: a row looks itself up there when it paints, and passes taps and long presses back to
 * the grid, which updates the list and calls the callbacks in the options.
 */
#include "widgets/lists/data_grid.h"

#include "widgets/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace yard {

// Shared by all grids and read at each press, so a new value counts from the next press on.
int DataGrid::longPressMs = 500;

namespace {

constexpr int kActionsWidth = 100;
constexpr int kActionsGap = 8;
constexpr qreal kRadius = 8;

void addShadow(QWidget *widget, qreal offsetY, qreal blur)
{
    // The widget owns its effect and holds only one, so a second call for the same widget would
    // replace the first shadow.
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(theme::softShadow);
    shadow->setOffset(0, offsetY);
    shadow->setBlurRadius(blur);
    widget->setGraphicsEffect(shadow);
}

// A rounded panel of one fill: the header row.
class HeaderRow : public QWidget
{
public:
    HeaderRow(const QColor &fill, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        painter.fillPath(path, m_fill);
    }

private:
    QColor m_fill;
};

QLabel *headerTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dataGridHeaderTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(theme::font(16, 700));
    // With its own width ignored, a title gets its width from the column weight alone, however
    // long its text.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    theme::setTextColor(label, theme::white);
    return label;
}

int flexAt(const QList<int> &flexes, qsizetype i)
{
    // Missing weights count as 1, and zero or negative ones are raised to 1. Weights {3, 0} over
    // three columns give 3, 1, 1.
    return i < flexes.size() ? qMax(1, flexes.at(i)) : 1;
}

} // namespace

// --- DataGridRow ---------------------------------------------------------------

DataGridRow::DataGridRow(DataGrid *grid, int index)
    : QWidget(nullptr)
    , m_grid(grid)
    , m_index(index)
{
    setObjectName(QStringLiteral("dataGridRow%1").arg(index));
    setCursor(grid->options().multiSelect ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_longPress.setSingleShot(true);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        if (!m_pressed)
            return;
        // Set before the callback runs, so a release arriving while the callback is still busy
        // already counts as the end of a long press and selects nothing.
        m_longPressed = true;
        m_grid->longPressed();
    });
}

bool DataGridRow::isSelected() const
{
    return m_grid->m_selectedRows.contains(m_index);
}

QColor DataGridRow::fill() const
{
    const DataGrid::Options &options = m_grid->options();
    // Selection wins over both row colours. Otherwise row 0 takes the even colour, row 1 the odd
    // one, and an unset option falls back to the theme.
    if (isSelected())
        return theme::selectedRowFill;
    const QColor even = options.rowColor.isValid() ? options.rowColor : theme::white;
    const QColor odd = options.alternateRowColor.isValid() ? options.alternateRowColor : theme::gridAlternateRow;
    return m_index % 2 == 1 ? odd : even;
}

void DataGridRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isSelected();
    // The border pen is 2 wide and centred on the path, so the path moves in by 1. In a row 200
    // wide it runs from 1 to 199 and the stroke fills 0 to 200; without the inset its outer half
    // would be cut off.
    const qreal inset = selected ? 1.0 : 0.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    // The selection tint is see-through; it lies over white.
    if (selected)
        painter.fillPath(path, theme::white);
    painter.fillPath(path, fill());
    if (selected) {
        painter.setPen(QPen(theme::selectedRowBorder, 2));
        painter.drawPath(path);
    }
}

void DataGridRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // The release leaves this flag as it was, so each press has to clear it, or the tap after a
    // long press would be ignored.
    m_longPressed = false;
    m_longPress.start(qMax(1, DataGrid::longPressMs));
    event->accept();
}

void DataGridRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    m_longPress.stop();
    event->accept();
    // A release outside the row selects nothing; this covers the far-off release that a horizontal
    // swipe sends to the widget it pressed.
    if (!m_longPressed && rect().contains(event->position().toPoint()))
        m_grid->toggleSelection(m_index);
}

// --- DataGrid ------------------------------------------------------------------

DataGrid::DataGrid(Options options, QList<Row> rows, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("dataGrid"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The default is written back into the options, whereas unset row colours stay unset and are
    // resolved in fill() at each paint.
    if (!m_options.headerColor.isValid())
        m_options.headerColor = theme::blueGrey;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header row: 4 of margin on every side.
    auto *headerHolder = new QWidget(this);
    auto *headerMargin = new QVBoxLayout(headerHolder);
    headerMargin->setContentsMargins(4, 4, 4, 4);
    m_header = new HeaderRow(m_options.headerColor, headerHolder);
    m_header->setObjectName(QStringLiteral("dataGridHeader"));
    addShadow(m_header, 2, 6);
    auto *headerLayout = new QHBoxLayout(m_header);
    const int headerPad = qRound(m_options.headerVerticalPadding);
    headerLayout->setContentsMargins(15, headerPad, 15, headerPad);
    headerLayout->setSpacing(0);
    for (qsizetype i = 0; i < m_options.headers.size(); ++i)
        headerLayout->addWidget(headerTitle(m_options.headers.at(i), m_header), flexAt(m_options.columnFlexes, i));
    if (!m_options.actionBuilders.isEmpty()) {
        headerLayout->addSpacing(kActionsGap);
        auto *actions = headerTitle(QStringLiteral("Actions"), m_header);
        actions->setObjectName(QStringLiteral("dataGridActionsTitle"));
        // Fixed, so the weights share only what is left. In a grid 600 wide the panel is 592; less
        // 30 of padding, the gap of 8 and these 100, 454 remain, about 303 and 151 for weights 2
        // and 1.
        actions->setFixedWidth(kActionsWidth);
        headerLayout->addWidget(actions);
    }
    headerMargin->addWidget(m_header);
    column->addWidget(headerHolder);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("dataGridBody"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    column->addWidget(m_body);

    rebuildRows(std::move(rows));
}

DataGridRow *DataGrid::rowWidget(int index) const
{
    return index >= 0 && index < m_rowWidgets.size() ? m_rowWidgets.at(index).data() : nullptr;
}

void DataGrid::setRows(QList<Row> rows)
{
    // Noted before the list is cleared. The callback comes last, so it finds the new rows in place
    // and an empty selection.
    const bool hadSelection = !m_selectedRows.isEmpty();
    m_selectedRows.clear();
    rebuildRows(std::move(rows));
    if (hadSelection && m_options.onSelectionChanged)
        m_options.onSelectionChanged(m_selectedRows);
}

void DataGrid::rebuildRows(QList<Row> rows)
{
    for (const QPointer<DataGridRow> &row : std::as_const(m_rowWidgets)) {
        // Deleting the holder destroys the row, its cells and its action buttons at once, so cells
        // of the old rows must not be passed in again.
        if (row)
            delete row->parentWidget();
    }
    m_rowWidgets.clear();
    m_rows = std::move(rows);

    const int rowPad = qRound(m_options.rowVerticalPadding);
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        auto *holder = new QWidget(m_body);
        auto *margin = new QVBoxLayout(holder);
        margin->setContentsMargins(8, 4, 8, 4);
        auto *row = new DataGridRow(this, int(r));
        row->setParent(holder);
        addShadow(row, 1, 4);
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(15, rowPad, 15, rowPad);
        cells->setSpacing(0);
        const Row &cellWidgets = m_rows.at(r);
        for (qsizetype i = 0; i < cellWidgets.size(); ++i) {
            QWidget *cell = cellWidgets.at(i);
            // An empty widget stands in for a null cell, so the cells after it stay in their
            // columns.
            if (!cell)
                cell = new QWidget;
            // The slot takes the weighted width, as the header titles do, while the cell keeps its
            // own size centred inside it.
            auto *slot = new QWidget(row);
            auto *slotLayout = new QHBoxLayout(slot);
            slotLayout->setContentsMargins(0, 0, 0, 0);
            slotLayout->addWidget(cell, 0, Qt::AlignCenter);
            slot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cells->addWidget(slot, flexAt(m_options.columnFlexes, i));
        }
        if (!m_options.actionBuilders.isEmpty()) {
            cells->addSpacing(kActionsGap);
            auto *actions = new QWidget(row);
            actions->setObjectName(QStringLiteral("dataGridActions"));
            auto *actionsLayout = new QHBoxLayout(actions);
            actionsLayout->setContentsMargins(0, 0, 0, 0);
            actionsLayout->setSpacing(6);
            for (const ActionBuilder &build : std::as_const(m_options.actionBuilders)) {
                // An empty builder is skipped, since calling it would throw, and one that returns
                // null adds no button.
                if (QWidget *button = build ? build(int(r)) : nullptr)
                    actionsLayout->addWidget(button);
            }
            cells->addWidget(actions);
        }
        margin->addWidget(row);
        m_bodyLayout->addWidget(holder);
        m_rowWidgets.append(row);
    }
    m_body->setVisible(!m_rows.isEmpty());
    updateGeometry();
}

void DataGrid::toggleSelection(int row)
{
    if (!m_options.multiSelect)
        return;
    // A row is added only when absent, so it is never listed twice. Taps on 3, 1, 3 leave {1}; a
    // further tap on 3 gives {1, 3}.
    if (m_selectedRows.contains(row))
        m_selectedRows.removeOne(row);
    else
        m_selectedRows.append(row);
    if (DataGridRow *widget = rowWidget(row))
        widget->update();
    if (m_options.onSelectionChanged)
        m_options.onSelectionChanged(m_selectedRows);
}

void DataGrid::longPressed()
{
    if (m_options.onLongPress)
        m_options.onLongPress();
}

} // namespace yard
