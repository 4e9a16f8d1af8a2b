/*
 * Shows a TableModel with columns sized to their content, one delegate that paints the cell kinds,
 * and a first column that stays put when the table has to scroll sideways. Model signals lead to
 * measuring, measuring to column widths, and widths to the fitted height and the place of the
 * frozen column. That column is a second view over the same model, sharing delegate code,
 * selection and vertical scrolling with the main one. Measuring and painting use the same fonts
 * and spacing constants, so a cell that measures as fitting can be drawn uncut. Mouse events of
 * both viewports pass through one filter, which turns them into hover, cursor and tap signals.
 */
#include "widgets/lists/table_view.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/table_model.h"
#include "widgets/theme.h"
#include "utils/turn_queue.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace yard {

namespace {

// These sizes are used both by the delegate's paint() and by cellNeed(). A change to only one of
// the two would cut texts that were measured as fitting, or leave stray room.
constexpr int kBadgeHeight = 24;
constexpr int kBadgePadding = 16; // left and right of a pill's or badge's text, together
constexpr int kBadgeMargin = 8;   // around a pill or a badge, together
constexpr int kCopyIcon = 14;
constexpr int kLinkGap = 4;
// Left and right together: paint() takes half of it off each side.
constexpr int kLinkMargin = 12;
constexpr int kOutlinePadding = 20;
constexpr int kOutlineHeight = 28;

using Kind = TableColumn::Kind;

QColor colourOr(const QColor &color, const QColor &fallback)
{
    // Calls are nested to make a chain of precedence, for example the cell's colour, then the
    // column's, then the style's, then the theme's.
    return color.isValid() ? color : fallback;
}

int textSize(const TableStyle &style)
{
    return theme::pixelSize(style.text);
}

QFont headerFont(const TableStyle &style)
{
    // headerNeed() measures with this font as well, so titles are given the width they are painted
    // in.
    return style.headerWeight > 0 ? theme::font(theme::pixelSize(style.header), style.headerWeight)
                                  : theme::font(style.header);
}

QFont textFont(const TableStyle &style, const TableColumn &column, const TableCell &cell)
{
    return theme::font(textSize(style), cell.weight > 0 ? cell.weight : column.weight);
}

QFont detailFont(const TableStyle &style)
{
    // Two pixels under the text size but at least 8: a text of 14 gives 12, a text of 9 gives 8.
    return theme::font(std::max(8, textSize(style) - 2));
}

QFont badgeFont(const TableStyle &style)
{
    return theme::font(std::max(8, textSize(style) - 1), 600);
}

QFont linkFont(const TableStyle &style)
{
    return theme::font(textSize(style), 700);
}

QFont outlineFont(const TableStyle &style)
{
    return theme::font(textSize(style), 600);
}

// The width `text` takes in `font`, rounded up (a text given its rounded
// advance can be a fraction too wide, and cut).
int textWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Where a box `width` wide sits in `rect` by the column's alignment.
int boxLeft(const QRect &rect, int width, Qt::Alignment align)
{
    if (align & Qt::AlignLeft)
        return rect.left();
    // QRect::right() is the last pixel inside, hence the 1: a box of 40 in a rect from 0 to 99
    // starts at 60 and ends on 99.
    if (align & Qt::AlignRight)
        return rect.right() + 1 - width;
    // The centre of a rect from 0 to 99 is 49 in whole numbers, so a box of 40 starts at 30 and
    // leaves 30 on either side.
    return rect.center().x() - width / 2 + 1;
}

// The header row: the style's fill, its titles in bold.
class TableHeader : public QHeaderView
{
public:
    TableHeader(const TableStyle &style, int height, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
        , m_style(style)
        , m_height(height)
    {
        // Users cannot drag the sections; their widths come from TableView::applyWidths().
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(8);
        setHighlightSections(false);
        setSectionsClickable(false);
        setFont(headerFont(style));
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(m_height);
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // The base painting is not called, so the section shows nothing but this fill and title.
        painter->save();
        painter->fillRect(rect, colourOr(m_style.headerFill, theme::blueGrey));
        painter->setPen(colourOr(m_style.headerInk, theme::white));
        painter->setFont(font());
        const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        const QRect inner = rect.adjusted(m_style.cellPadding, 0, -m_style.cellPadding, 0);
        painter->drawText(inner, int(m_style.headerAlign | Qt::AlignVCenter),
                          QFontMetrics(font()).elidedText(title, Qt::ElideRight, inner.width()));
        painter->restore();
    }

private:
    TableStyle m_style;
    int m_height;
};

// The green border 2 wide around a selected row, drawn a cell at a time:
// its top and bottom edges in every cell, its left edge in the first
// column and its right edge in the last.
void paintSelectedEdges(QPainter *painter, const QRect &cell, int column, int columns)
{
    constexpr int kEdge = 2;
    const QColor edge = theme::selectedRowBorder;
    painter->fillRect(QRect(cell.left(), cell.top(), cell.width(), kEdge), edge);
    // With a top of 0 and a height of 40, bottom() is 39, so the edge fills the pixel rows 38 and
    // 39.
    painter->fillRect(QRect(cell.left(), cell.bottom() + 1 - kEdge, cell.width(), kEdge), edge);
    if (column == 0)
        painter->fillRect(QRect(cell.left(), cell.top(), kEdge, cell.height()), edge);
    if (column == columns - 1)
        painter->fillRect(QRect(cell.right() + 1 - kEdge, cell.top(), kEdge, cell.height()), edge);
}

// The one painter of every table's cells.
class TableDelegate : public QStyledItemDelegate
{
public:
    // Each view gets its own delegate, but both ask the same TableView for style, model and hover
    // row, so the frozen column matches the rest of its row.
    TableDelegate(TableView *table, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_table(table)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TableStyle &style = m_table->tableStyle();
        const TableModel *model = m_table->tableModel();
        const QRect rect = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const int row = index.row();
        // Later choices override earlier ones: the plain row fill, then the alternate fill on odd
        // rows (the second, fourth and so on), then hover, then selection.
        QColor fill = colourOr(style.rowFill, theme::white);
        if (style.alternate && row % 2)
            fill = colourOr(style.alternateFill, theme::gridAlternateRow);
        if (style.hoverFill.isValid() && row == m_table->hoverRow())
            fill = style.hoverFill;
        if (option.state & QStyle::State_Selected)
            fill = colourOr(style.selectedFill, theme::selectedRowFill);
        painter->fillRect(rect, fill);
        // The divider is drawn before the selection edges, so that the lower edge of a selected
        // row covers it.
        if (style.divider.isValid()) {
            painter->setPen(style.divider);
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        }
        if (option.state & QStyle::State_Selected)
            paintSelectedEdges(painter, rect, index.column(), model->columnCount());
        if (index.data(card_roles::Placeholder).toBool()) {
            // The bar is 12 high and centred: in a row of 40, 14 come off the top and 14 off the
            // bottom.
            const QRect bar = rect.adjusted(8, rect.height() / 2 - 6, -8, -(rect.height() / 2 - 6));
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme::shimmerBase);
            painter->drawRoundedRect(bar, 4, 4);
            painter->restore();
            // Placeholder rows have no record behind them, so painting stops before a cell is
            // read.
            return;
        }
        const TableColumn &column = model->columns().at(index.column());
        const TableCell cell = model->cell(row, index.column());
        const QRect inner = rect.adjusted(style.cellPadding, 0, -style.cellPadding, 0);
        switch (column.kind) {
        case Kind::Text: {
            const QColor ink = colourOr(cell.color, colourOr(column.ink, colourOr(style.ink, theme::textNearBlack)));
            const QFont font = textFont(style, column, cell);
            painter->setFont(font);
            painter->setPen(ink);
            const QFontMetrics metrics(font);
            if (cell.detail.isEmpty()) {
                // A text that fits, as the table measured it, is drawn on
                // its baseline: no eliding and no paragraph layout.
                if (const int need = m_table->contentWidth(row, index.column()); need > 0 && need <= rect.width()) {
                    // The measured need includes the padding on both sides. A text of 50 with a
                    // padding of 8 needs 66, and taking 16 off again gives the text's own width
                    // for the alignment.
                    const int width = need - 2 * style.cellPadding;
                    const int left = boxLeft(inner, width, column.align);
                    // The baseline lies one ascent below the top of the centred line: in a row of
                    // 40 with a font 16 high and an ascent of 12, it is 12 + 12 = 24 below the
                    // row's top.
                    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
                    painter->drawText(QPoint(left, baseline), cell.text);
                    break;
                }
                // Reached when the text is wider than its column, or when contentWidth() gave 0.
                painter->drawText(inner, int(column.align | Qt::AlignVCenter),
                                  metrics.elidedText(cell.text, Qt::ElideRight, inner.width()));
                break;
            }
            const QFont small = detailFont(style);
            const QFontMetrics smallMetrics(small);
            // Both lines are centred as one block: with heights of 16 and 14, it starts 15 above
            // the middle.
            const int top = rect.center().y() - (metrics.height() + smallMetrics.height()) / 2;
            painter->drawText(QRect(inner.left(), top, inner.width(), metrics.height()),
                              int(column.align | Qt::AlignVCenter),
                              metrics.elidedText(cell.text, Qt::ElideRight, inner.width()));
            painter->setFont(small);
            painter->setPen(colourOr(style.detailInk, theme::textSecondary));
            painter->drawText(QRect(inner.left(), top + metrics.height(), inner.width(), smallMetrics.height()),
                              int(column.align | Qt::AlignVCenter),
                              smallMetrics.elidedText(cell.detail, Qt::ElideRight, inner.width()));
            break;
        }
        case Kind::Pill:
        case Kind::Badge: {
            const QFont font = badgeFont(style);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            // The text gets what margin and padding leave: in a column of 60 the box may be 52
            // wide and its text 36. The floor of 0 covers columns narrower than those allowances.
            const int room = rect.width() - kBadgeMargin;
            const QString text = metrics.elidedText(cell.text, Qt::ElideRight, std::max(0, room - kBadgePadding));
            const int width = std::min(room, metrics.horizontalAdvance(text) + kBadgePadding);
            const QRect box(boxLeft(rect.adjusted(kBadgeMargin / 2, 0, -kBadgeMargin / 2, 0), width, column.align),
                            rect.center().y() - kBadgeHeight / 2 + 1, width, kBadgeHeight);
            // Half the height as radius turns the short ends into half circles.
            const int radius = column.kind == Kind::Pill ? kBadgeHeight / 2 : 6;
            painter->setPen(Qt::NoPen);
            painter->setBrush(colourOr(cell.color, colourOr(column.ink, theme::blueGrey)));
            painter->drawRoundedRect(box, radius, radius);
            painter->setPen(theme::white);
            painter->drawText(box, Qt::AlignCenter, text);
            break;
        }
        case Kind::Link: {
            const QColor ink = colourOr(cell.color, colourOr(column.ink, theme::textNearBlack));
            const QFont font = linkFont(style);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            // Room for the icon is set aside before the text is cut, so a long text loses letters
            // and not its icon: a column of 120 leaves 90 for the text.
            const int room = rect.width() - kLinkMargin - kCopyIcon - kLinkGap;
            const QString text = metrics.elidedText(cell.text, Qt::ElideRight, std::max(0, room));
            const int width = metrics.horizontalAdvance(text) + kLinkGap + kCopyIcon;
            const int left = boxLeft(rect.adjusted(kLinkMargin / 2, 0, -kLinkMargin / 2, 0), width, column.align);
            painter->setPen(ink);
            painter->drawText(QRect(left, rect.top(), width - kCopyIcon - kLinkGap, rect.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, text);
            // The icon is requested at the device's pixel ratio to stay sharp on high-density
            // screens.
            const QPixmap icon = glyphPixmap(QStringLiteral("content_copy"), ink, kCopyIcon,
                                             painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
            painter->drawPixmap(QPoint(left + width - kCopyIcon, rect.center().y() - kCopyIcon / 2), icon);
            break;
        }
        case Kind::Outlined: {
            const QColor ink = colourOr(cell.color, colourOr(column.ink, theme::success));
            const QFont font = outlineFont(style);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            const int width = std::min(inner.width(), metrics.horizontalAdvance(cell.text) + kOutlinePadding);
            const QRect box(boxLeft(inner, width, column.align), rect.center().y() - kOutlineHeight / 2, width,
                            kOutlineHeight);
            // The box is filled with a faint version of its outline colour, at an alpha of 20 out
            // of 255.
            QColor tint = ink;
            tint.setAlpha(20);
            painter->setBrush(tint);
            painter->setPen(QPen(ink, 1));
            // The half-pixel inset centres the 1 wide pen within whole pixels; on the bare edges,
            // antialiasing would smear the line over two.
            painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            painter->setPen(ink);
            painter->drawText(box, Qt::AlignCenter, metrics.elidedText(cell.text, Qt::ElideRight, box.width() - 8));
            break;
        }
        case Kind::Custom:
            // The callback receives the full cell rect without padding, and may change pen, brush
            // or font freely, since the painter's state is restored afterwards.
            if (column.paint)
                column.paint(*painter, rect, row);
            break;
        }
        painter->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (!event || event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tip = m_table->hoverTextAt(index, event->pos(), option.rect);
        if (tip.isEmpty()) {
            // A tip left over from a neighbouring cell is taken down. Returning true marks the
            // request as handled, so the default tooltip does not follow.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The cell's rect bounds the tip: Qt hides it once the mouse leaves that area.
        QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
        return true;
    }

private:
    TableView *m_table;
};

} // namespace

TableView::TableView(TableModel *model, TableStyle style, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_style(style)
{
    setObjectName(QStringLiteral("table"));
    // A model that already has a parent stays with it; one without is deleted together with the
    // table.
    if (!model->parent())
        model->setParent(this);
    const int textHeight = QFontMetrics(theme::font(m_style.text)).height();
    // A height set in the style wins. Otherwise it follows from the font: a text height of 16 and
    // a padding of 10 make 36.
    m_rowHeight = m_style.rowHeight > 0 ? m_style.rowHeight : textHeight + 2 * m_style.rowPadding;
    m_headerHeight =
        m_style.headerHeight > 0
            ? m_style.headerHeight
            : QFontMetrics(headerFont(m_style)).height() + 2 * m_style.headerPadding;

    dress(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A table that fits its rows is made as tall as all of them, so it has nothing to scroll
    // vertically.
    setVerticalScrollBarPolicy(m_style.fitsRows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, m_style.fitsRows ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // The view that keeps the first column in place is made the first time
    // the columns do not fit (placeFrozen()).

    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { remeasure(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Only the new rows are measured. The needs of the older ones stay valid, as an insertion
        // can widen a column but not narrow it.
        measureSoon(first, last);
        applyWidths();
        fitHeight();
    });
    // A changed cell may have been the widest of its column, so the needs are worked out from the
    // start.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { remeasure(); });
    // Until here applyWidths() and placeFrozen() return early, because the setup above can reach
    // them through updateGeometries() before the measurements exist.
    m_built = true;
    remeasure();
}

// Applied to the main view and to the frozen one alike; header height, row height and scroll modes
// have to match for their rows to stay level.
void TableView::dress(QTableView *view)
{
    view->setHorizontalHeader(new TableHeader(m_style, m_headerHeight, view));
    view->horizontalHeader()->setFixedHeight(m_headerHeight);
    view->setModel(m_model);
    view->setItemDelegate(new TableDelegate(this, view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows cannot be selected until setRowSelection() allows it; makeFrozen() then copies the mode
    // in force.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    // The table filters the viewport of either view, which is how taps on the frozen column reach
    // the same handling.
    view->viewport()->installEventFilter(this);
}

void TableView::makeFrozen()
{
    // The first column, kept in place over the others while they scroll
    // sideways.
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("tableFrozenColumn"));
    dress(m_frozen);
    m_frozen->setSelectionMode(selectionMode());
    // One selection for both views.
    QItemSelectionModel *own = m_frozen->selectionModel();
    m_frozen->setSelectionModel(selectionModel());
    // setSelectionModel() does not delete the model it replaces, so the one created by setModel()
    // is removed here.
    delete own;
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->hide();
    // Both are children of the table, and the frozen view has to lie above the viewport to cover
    // the columns scrolling beneath it.
    viewport()->stackUnder(m_frozen);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        m_frozen->horizontalHeader()->resizeSection(column, columnWidth(column));
        // The frozen view holds the full model and hides the columns after the first, so its
        // indexes agree with those of the main view.
        m_frozen->setColumnHidden(column, column != 0);
    }
    // The frozen view may be made after the table was scrolled, so it takes over the present
    // position before the two bars are linked.
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    // The link runs both ways, so a wheel turned over the frozen column moves the table too. It
    // does not loop, as setValue() emits nothing for an unchanged value.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
}

void TableView::setRowHeight(int height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    verticalHeader()->setDefaultSectionSize(height);
    // Both views need the new height, or their rows would drift apart.
    if (m_frozen)
        m_frozen->verticalHeader()->setDefaultSectionSize(height);
    fitHeight();
}

void TableView::setRowSelection(QAbstractItemView::SelectionMode mode)
{
    setSelectionMode(mode);
    if (m_frozen)
        m_frozen->setSelectionMode(mode);
}

QPoint TableView::cellCentre(int row, int column) const
{
    // While the first column is frozen, its visible cell belongs to the other view, and the point
    // returned is in that view's viewport coordinates.
    if (column == 0 && isFirstColumnFrozen() && m_frozen)
        return m_frozen->visualRect(m_model->index(row, 0)).center();
    return visualRect(m_model->index(row, column)).center();
}

int TableView::headerNeed(int column) const
{
    // The 2 is spare room beyond title and padding: a title of 60 with a padding of 8 needs 78.
    return textWidth(headerFont(m_style), m_model->columns().at(column).title)
           + 2 * m_style.cellPadding + 2;
}

int TableView::cellNeed(int row, int column) const
{
    const TableColumn &def = m_model->columns().at(column);
    // Custom cells skip the cache and are measured at each call. Without a measure callback they
    // need 0 and so never count as cut.
    if (def.kind == Kind::Custom)
        return def.measure ? def.measure(row) : 0;
    const TableCell cell = m_model->cell(row, column);
    if (m_measured.size() != m_model->columns().size())
        m_measured.resize(m_model->columns().size());
    // Texts of another weight are measured apart.
    const QString key = cell.weight > 0 ? QString::number(cell.weight) + QLatin1Char('|') + cell.text : cell.text;
    // The cache holds one table per column, from text to bare text width, so a value repeated over
    // many rows is measured once. Kind and column weight need no place in the key, because they
    // are the same for the whole column.
    QHash<QString, int> &seen = m_measured[column];
    int text = 0;
    const auto found = seen.constFind(key);
    if (found != seen.constEnd()) {
        text = *found;
    } else {
        switch (def.kind) {
        case Kind::Text:
            text = textWidth(textFont(m_style, def, cell), cell.text);
            break;
        case Kind::Pill:
        case Kind::Badge:
            text = textWidth(badgeFont(m_style), cell.text);
            break;
        case Kind::Link:
            text = textWidth(linkFont(m_style), cell.text);
            break;
        case Kind::Outlined:
            text = textWidth(outlineFont(m_style), cell.text);
            break;
        case Kind::Custom:
            break;
        }
        seen.insert(key, text);
    }
    // Spacing is added outside the cache and mirrors paint(). A text of 40 needs 64 as a badge (16
    // padding, 8 margin) and 70 as a link (4 gap, 14 icon, 12 margin).
    switch (def.kind) {
    case Kind::Text: {
        int width = text;
        // The wider of the two lines decides; the detail line is measured afresh each time.
        if (!cell.detail.isEmpty())
            width = std::max(width, textWidth(detailFont(m_style), cell.detail));
        return width + 2 * m_style.cellPadding;
    }
    case Kind::Pill:
    case Kind::Badge:
        return text + kBadgePadding + kBadgeMargin;
    case Kind::Link:
        return text + kLinkGap + kCopyIcon + kLinkMargin;
    case Kind::Outlined:
        return text + kOutlinePadding + 2 * m_style.cellPadding;
    case Kind::Custom:
        break;
    }
    return 0;
}

int TableView::contentWidth(int row, int column) const
{
    // 0 stands for no known width; paint() then takes its eliding path.
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount()
        || m_model->showsPlaceholders())
        return 0;
    return cellNeed(row, column);
}

bool TableView::isCut(int row, int column) const
{
    if (m_model->showsPlaceholders() || row < 0 || row >= m_model->rowCount() || column < 0
        || column >= m_model->columnCount())
        return false;
    // The comparison is with the column's present width, so the answer can change with a resize or
    // with later measuring.
    return cellNeed(row, column) > columnWidth(column);
}

QString TableView::hoverText(int row, int column) const
{
    // Text that can be read in full gets no tooltip.
    if (!isCut(row, column))
        return {};
    const TableCell cell = m_model->cell(row, column);
    return cell.detail.isEmpty() ? cell.text : cell.text + QLatin1Char('\n') + cell.detail;
}

QString TableView::hoverTextAt(const QModelIndex &index, const QPoint &pos, const QRect &cell) const
{
    if (!index.isValid() || m_model->showsPlaceholders())
        return {};
    const TableColumn &column = m_model->columns().at(index.column());
    if (column.kind == Kind::Custom && column.parts) {
        // A part's own tip comes before the text of the cell. A part without one falls through to
        // the cut-text tip below.
        for (const TablePart &part : column.parts(index.row(), cell)) {
            if (part.rect.contains(pos) && !part.tip.isEmpty())
                return part.tip;
        }
    }
    return hoverText(index.row(), index.column());
}

void TableView::remeasure()
{
    // The cached widths go as well, since columns and fonts may differ after a reset.
    m_measured.clear();
    m_needs.clear();
    m_cellNeeds.clear();
    const auto &columns = m_model->columns();
    for (int column = 0; column < columns.size(); ++column) {
        m_needs << headerNeed(column);
        m_cellNeeds << 0;
    }
    // The new number makes batches still waiting from an earlier measuring stop when their turn
    // comes.
    ++m_measuring;
    if (!m_model->showsPlaceholders() && m_model->rowCount() > 0)
        measureSoon(0, m_model->rowCount() - 1);
    // During placeholders the cell needs are still 0, so titles and minimum widths alone shape the
    // columns.
    applyWidths();
    fitHeight();
}

void TableView::measureSoon(int first, int last)
{
    // A long list's first rows are measured now and the rest a few hundred
    // a turn, so that a table of thousands of rows opens within a frame;
    // the columns widen, should a later row need it, as they are measured.
    constexpr int kRowsAtOnce = 200;
    // For 1000 rows, 0 to 199 are measured at once, 200 to 699 in the next batch and 700 to 999 in
    // the last.
    const int now = std::min(last, first + kRowsAtOnce - 1);
    measureRows(first, now);
    if (now < last)
        measureLater(now + 1, last, m_measuring);
}

void TableView::measureLater(int first, int last, quint64 measuring)
{
    constexpr int kRowsATurn = 500;
    nextTurn(this, [this, first, last, measuring] {
        // A table measured anew since (a new model, changed rows) has
        // measured these rows already.
        if (measuring != m_measuring || last >= m_model->rowCount())
            return;
        const int upTo = std::min(last, first + kRowsATurn - 1);
        // The needs are compared before and after, so a batch that widens nothing causes no new
        // layout.
        const QList<int> before = m_cellNeeds;
        measureRows(first, upTo);
        if (m_cellNeeds != before)
            applyWidths();
        // The number received is passed on, not the current one, so that a new measuring ends the
        // whole chain.
        if (upTo < last)
            measureLater(upTo + 1, last, measuring);
    });
}

void TableView::measureRows(int first, int last)
{
    if (m_model->showsPlaceholders())
        return;
    const auto &columns = m_model->columns();
    // The needs belong to another set of columns, so a partial update has no meaning and
    // everything is measured again.
    if (m_needs.size() != columns.size())
        return remeasure();
    for (int column = 0; column < columns.size(); ++column) {
        // The maximum starts from the need found so far: batches add up, and a need can only grow
        // until the next remeasure().
        int need = m_cellNeeds[column];
        for (int row = first; row <= last; ++row)
            need = std::max(need, cellNeed(row, column));
        m_cellNeeds[column] = need;
    }
}

int TableView::columnNeed(int column) const
{
    const TableColumn &def = m_model->columns().at(column);
    int cells = m_cellNeeds.value(column);
    // A capped column claims no more for its cells (they are cut, whole on
    // hover); its title and the identifying column's values are never cut.
    if (def.maxWidth > 0 && !def.identifies)
        cells = std::min(cells, def.maxWidth);
    // Cells of 300 under a maxWidth of 200 claim 200, or the full 300 if the column identifies the
    // rows. A title or minWidth above the cap still prevails.
    return std::max({m_needs.value(column), cells, def.minWidth});
}

int TableView::neededWidth() const
{
    int sum = 0;
    // The model may have new columns already while the needs are from before the reset; the second
    // condition keeps the sum to those measured.
    for (int column = 0; column < m_model->columnCount() && column < m_needs.size(); ++column)
        sum += columnNeed(column);
    return sum;
}

void TableView::applyWidths()
{
    const auto &columns = m_model->columns();
    const int count = int(columns.size());
    // m_applying stops a nested run, since resizing sections can lead back here through the view's
    // own layout.
    if (count == 0 || m_needs.size() != count || m_applying || !m_built)
        return;
    m_applying = true;
    QList<int> widths;
    for (int column = 0; column < count; ++column)
        widths << columnNeed(column);
    int available = contentsRect().width();
    // The scroll bar takes its width from the columns, except in a table that fits its rows, where
    // it is off.
    if (!m_style.fitsRows && verticalScrollBar()->isVisible())
        available -= verticalScrollBar()->width();
    int sum = 0;
    for (int width : std::as_const(widths))
        sum += width;
    // Without room to spare each column keeps its need, and the table scrolls sideways if their
    // sum exceeds the width.
    if (sum < available) {
        // The room is shared by flex; a column whose share is less than its
        // content needs keeps what it needs, and the others share the rest.
        QList<bool> sharing(count, false);
        int room = available;
        for (int column = 0; column < count; ++column) {
            sharing[column] = columns[column].flex > 0;
            if (!sharing[column])
                room -= widths[column];
        }
        bool settled = false;
        // Three columns of flex 1 need 300, 100 and 100 within 600. A share of 200 is too little
        // for the first, which keeps 300 and drops out; the next pass gives the others 150 each.
        // Every further pass has lost at least one column, so the loop ends.
        while (!settled) {
            settled = true;
            int flexes = 0;
            for (int column = 0; column < count; ++column)
                flexes += sharing[column] ? columns[column].flex : 0;
            if (flexes == 0)
                break;
            for (int column = 0; column < count; ++column) {
                if (sharing[column] && room * columns[column].flex / flexes < widths[column]) {
                    sharing[column] = false;
                    room -= widths[column];
                    settled = false;
                }
            }
            if (settled) {
                int flexesLeft = flexes;
                for (int column = 0; column < count; ++column) {
                    if (!sharing[column])
                        continue;
                    // Dividing what is left by the flex that is left spreads the rounding: 100
                    // over three equal columns gives 33, 33 and 34.
                    const int share = room * columns[column].flex / flexesLeft;
                    flexesLeft -= columns[column].flex;
                    widths[column] = share;
                    room -= share;
                }
            }
        }
        // What no column shares (rounding, or no flex at all) goes to the last.
        int used = 0;
        for (int width : std::as_const(widths))
            used += width;
        widths[count - 1] += std::max(0, available - used);
    }
    for (int column = 0; column < count; ++column) {
        horizontalHeader()->resizeSection(column, widths[column]);
        if (m_frozen) {
            m_frozen->horizontalHeader()->resizeSection(column, widths[column]);
            m_frozen->setColumnHidden(column, column != 0);
        }
    }
    m_applying = false;
    // The frozen view covers exactly the first column, so it follows once the widths stand.
    placeFrozen();
}

bool TableView::isFirstColumnFrozen() const
{
    // A table with a single column never freezes it, as nothing would scroll beneath.
    return m_model->columnCount() > 1 && neededWidth() > contentsRect().width();
}

void TableView::placeFrozen()
{
    // Made once the table shows, at the width it has then: before, a table
    // is as narrow as a new widget is, and would seem to need one.
    if (!m_built || !isVisible())
        return;
    if (!isFirstColumnFrozen()) {
        // The frozen view is hidden and kept, ready for the next time the table becomes too
        // narrow.
        if (m_frozen)
            m_frozen->hide();
        return;
    }
    if (!m_frozen)
        makeFrozen();
    // It spans header and rows but ends above the horizontal scroll bar, which stays reachable.
    m_frozen->setGeometry(frameWidth(), frameWidth(), columnWidth(0),
                          viewport()->height() + horizontalHeader()->height());
    m_frozen->show();
    m_frozen->raise();
}

void TableView::fitHeight()
{
    if (!m_style.fitsRows) {
        placeFrozen();
        return;
    }
    int height = horizontalHeader()->height() + m_model->rowCount() * m_rowHeight + 2 * frameWidth();
    // Columns that do not fit bring up the horizontal scroll bar, which would otherwise cover part
    // of the last row.
    if (isFirstColumnFrozen())
        height += horizontalScrollBar()->sizeHint().height();
    // Setting the height causes a resize event, which calls this method again; the comparison ends
    // that round trip.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
        updateGeometry();
    }
    placeFrozen();
}

QSize TableView::sizeHint() const
{
    int height = horizontalHeader()->height() + m_model->rowCount() * m_rowHeight + 2 * frameWidth();
    // A scrolling table asks for 400 at most, however many rows it has, and leaves the rest to the
    // layout.
    if (!m_style.fitsRows)
        height = std::min(height, 400);
    return {400, height};
}

QSize TableView::minimumSizeHint() const
{
    // A scrolling table can shrink to its header and one row; one that fits its rows cannot shrink
    // below all of them.
    return {200, m_style.fitsRows ? sizeHint().height() : horizontalHeader()->height() + m_rowHeight};
}

void TableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    // The first chance to place the frozen column, since placeFrozen() does nothing while the
    // table is invisible.
    placeFrozen();
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyWidths();
    fitHeight();
}

void TableView::updateGeometries()
{
    QTableView::updateGeometries();
    // Qt calls this when scroll bars come or go, which changes the height of the viewport that the
    // frozen column has to match.
    placeFrozen();
}

void TableView::setHoverRow(int row)
{
    if (row == m_hoverRow)
        return;
    m_hoverRow = row;
    // Without a hover fill the row is only remembered, and moving the mouse costs no repaint.
    if (m_style.hoverFill.isValid()) {
        viewport()->update();
        if (m_frozen)
            m_frozen->viewport()->update();
    }
}

QString TableView::partAt(const QModelIndex &index, const QPoint &pos, const QRect &cell) const
{
    const TableColumn &column = m_model->columns().at(index.column());
    // The whole cell counts as the link, not just its text and icon.
    if (column.kind == Kind::Link)
        return QStringLiteral("link");
    if (column.kind == Kind::Custom && column.parts) {
        // `cell` has to be the rect the cell is painted in, because the parts are laid out from
        // it. Where parts overlap, the first one listed wins.
        for (const TablePart &part : column.parts(index.row(), cell)) {
            if (part.rect.contains(pos))
                return part.name;
        }
    }
    return {};
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    // Positions and indexes below are relative to whichever of the two views received the event.
    QTableView *view = watched == viewport()                     ? this
                       : m_frozen && watched == m_frozen->viewport() ? m_frozen
                                                                     : nullptr;
    if (!view)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = view->indexAt(pos);
        setHoverRow(index.isValid() ? index.row() : -1);
        // Placeholder rows are left out because the parts callback would be asked about a record
        // that is not there.
        const bool onPart = index.isValid() && !m_model->showsPlaceholders()
                            && !partAt(index, pos, view->visualRect(index)).isEmpty();
        view->viewport()->setCursor(onPart ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    }
    case QEvent::Leave:
        setHoverRow(-1);
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressAt = mouse->position().toPoint();
            // The pressed cell is remembered so that the release can tell a tap from a drag that
            // ends on another cell.
            m_pressed = view->indexAt(m_pressAt);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = view->indexAt(pos);
        const QPersistentModelIndex pressed = m_pressed;
        // Cleared before any signal goes out, so one press yields no more than one tap.
        m_pressed = {};
        if (mouse->button() != Qt::LeftButton || !index.isValid() || index != pressed
            || index.data(card_roles::Placeholder).toBool())
            break;
        const QString part = partAt(index, pos, view->visualRect(index));
        const int row = index.row();
        const int column = index.column();
        // A tap may reset the model or take the table away.
        QPointer<TableView> self(this);
        // A tap on a link sends both signals: linkTapped first, then tapped with the part "link".
        if (part == QLatin1String("link"))
            Q_EMIT linkTapped(row, column);
        if (self)
            Q_EMIT tapped(row, part);
        // The table is gone, so no member may be touched any more, and true keeps the event from
        // travelling on.
        if (!self)
            return true;
        break;
    }
    default:
        break;
    }
    // The events are observed and then handed on, so the views' own handling, such as selecting
    // rows, still takes place.
    return QTableView::eventFilter(watched, event);
}

} // namespace yard
