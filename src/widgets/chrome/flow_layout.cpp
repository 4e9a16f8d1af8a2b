/*
 * Lays items out from left to right at their size hints and starts a new line when the next one
 * does not fit. arrange() does this both for measuring, from heightForWidth(), and for placing,
 * from setGeometry(), so the height reported matches the lines drawn.
 */
#include "widgets/chrome/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace yard {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontal(horizontalSpacing)
    , m_vertical(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items only; the widgets they hold belong to their parent widget.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Null for an index outside the list, which is what ends the loops in the destructor and in
// clear().
QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// Wide enough for the widest single item, as the layout can wrap down to one item per line.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Unlike the destructor, this deletes the widgets too. Each item is taken out of the list first,
// so the layout no longer refers to it when its widget goes.
void FlowLayout::clear()
{
    while (QLayoutItem *item = takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    invalidate();
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        // Items that report themselves empty, such as those of hidden widgets, take neither room
        // nor spacing.
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // QRect's right() is one less than the true edge, hence the + 1. In a width of 100 with
        // spacing 10, two items of 45 fit exactly, as 55 + 45 = 100; a third wraps. The first item
        // of a line is placed even if it is too wide, so no line stays empty.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_vertical;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_horizontal;
        lineHeight = std::max(lineHeight, size.height());
    }
    // y began below the top margin, so the result covers both margins; without items it is the
    // margins alone.
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace yard
