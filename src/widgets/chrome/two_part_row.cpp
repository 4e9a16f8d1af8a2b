/*
 * Places two child widgets by hand, side by side or stacked, according to whether their size hints
 * and the gap fit the width. fits() makes that choice for heightForWidth() as well as place(), so
 * the height reported to a parent layout agrees with the arrangement used. Placement runs again on
 * a resize and on a layout request.
 */
#include "widgets/chrome/two_part_row.h"

#include <QEvent>

#include <algorithm>

namespace yard {

TwoPartRow::TwoPartRow(QWidget *first, QWidget *second, int gap, bool firstTakesTheRest, QWidget *parent)
    : QWidget(parent)
    , m_first(first)
    , m_second(second)
    , m_gap(gap)
    , m_firstTakesTheRest(firstTakesTheRest)
{
    m_first->setParent(this);
    m_second->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize TwoPartRow::sizeHint() const
{
    const QSize a = m_first->sizeHint();
    const QSize b = m_second->sizeHint();
    return {a.width() + m_gap + b.width(), std::max(a.height(), b.height())};
}

QSize TwoPartRow::minimumSizeHint() const
{
    const QSize a = m_first->sizeHint();
    const QSize b = m_second->sizeHint();
    // When the first widget takes the rest it may be squeezed, so the second alone sets the
    // minimum. Otherwise the wider of the two does, which is enough for the stacked form.
    const int width = m_firstTakesTheRest ? b.width() : std::max(a.width(), b.width());
    return {width, std::max(a.height(), b.height())};
}

int TwoPartRow::heightForWidth(int width) const
{
    const QSize a = m_first->sizeHint();
    const QSize b = m_second->sizeHint();
    // With hints of 120x20 and 80x30 and a gap of 8, a width of 208 gives one line of height 30;
    // at 207 the widgets stack and need 20 + 8 + 30 = 58.
    return fits(width) ? std::max(a.height(), b.height()) : a.height() + m_gap + b.height();
}

bool TwoPartRow::event(QEvent *event)
{
    // There is no QLayout here to react when a child's size hint changes, so the row passes the
    // news to its parent and places the children itself.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void TwoPartRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool TwoPartRow::fits(int width) const
{
    return m_first->sizeHint().width() + m_gap + m_second->sizeHint().width() <= width;
}

void TwoPartRow::place()
{
    const QSize a = m_first->sizeHint();
    const QSize b = m_second->sizeHint();
    if (fits(width())) {
        const int line = std::max(a.height(), b.height());
        const int firstWidth = m_firstTakesTheRest ? width() - m_gap - b.width() : a.width();
        m_first->setGeometry(0, (line - a.height()) / 2, firstWidth, a.height());
        m_second->setGeometry(width() - b.width(), (line - b.height()) / 2, b.width(), b.height());
    } else {
        m_first->setGeometry(0, 0, m_firstTakesTheRest ? width() : a.width(), a.height());
        m_second->setGeometry(0, a.height() + m_gap, std::min(b.width(), width()), b.height());
    }
}

} // namespace yard
