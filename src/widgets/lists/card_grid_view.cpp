/*
 * Shows a model's rows as cards in lines and columns, without scroll bars of its own: the view is
 * as high as its cards and a scroll area around it does the moving. A change of model, delegate,
 * column mode or width leads to a new layout, which asks the delegate for card heights and stores
 * one rect per row; painting, hit tests and scrolling to a card read those rects. Mouse events
 * become taps, long presses and tooltips by asking the delegate what lies under the pointer. While
 * the view moves, the delegate is told to keep cards and to prepare the next screenful.
 */
#include "widgets/lists/card_grid_view.h"

#include "widgets/chrome/elided_label.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>

namespace yard {

namespace {
// The side margin counts on both sides of a column's share of the width, which is where the 12
// taken off in the card width sums comes from.
constexpr int kSideMargin = 6;
constexpr int kTopMargin = 8;
constexpr int kGap = 8;
// How long the cards ahead are readied in one turn of the event loop, and
// how long after its last move the view counts as at rest.
constexpr qint64 kAheadTurnNs = 3'000'000;
// Each paint at a new scroll position starts this wait again, so it runs out only once the
// movement has paused for a full second.
constexpr int kScrollRestMs = 1000;
} // namespace


// The limits belong to the wider layout: 399 gives one column, 400 and 599 give two, 600 gives
// three.
int cardGridColumns(int available)
{
    return available < 400 ? 1 : (available < 600 ? 2 : 3);
}

// The result can be zero or negative for a very small width (0 gives -12), so a caller has to set
// a lower limit, as CardGridView::cardWidth does.
int cardGridCardWidth(int available)
{
    return available / cardGridColumns(available) - 12;
}

// Places cards in row order and returns one rect per height. A `columns` of zero or less picks the
// count from the width. With width 400 and heights 50, 80 and 30 there are two columns of 188: the
// first two cards start at y 8, the third at 8 + 80 + 8 = 96, and the total height is 134.
QVector<QRect> arrangeCardGrid(int width, const QList<int> &heights, int *height, int columns)
{
    QVector<QRect> rects;
    rects.reserve(heights.size());
    if (columns <= 0)
        columns = cardGridColumns(width);
    const int cardWidth = qMax(1, width / columns - 12);
    int y = kTopMargin;
    for (qsizetype first = 0; first < heights.size(); first += columns) {
        int lineHeight = 0;
        for (int c = 0; c < columns && first + c < heights.size(); ++c) {
            const int h = heights.at(first + c);
            lineHeight = qMax(lineHeight, h);
            rects.append(QRect(kSideMargin + c * (cardWidth + kGap), y, cardWidth, h));
        }
        // The tallest card sets where the next line starts; shorter ones keep their own height and
        // leave space beneath them.
        y += lineHeight + kGap;
    }
    // The loop adds a gap after the last line too, and the bottom margin takes its place. Without
    // cards no gap was added, so the height is just the two margins, 16.
    if (!heights.isEmpty())
        y -= kGap;
    if (height)
        *height = y + kTopMargin;
    return rects;
}

// Fits as many columns as the minimum width allows and shares the rest among them, with no outer
// margins. An empty list has height 0.
QVector<QRect> arrangeCardColumns(int width, int minimumCardWidth, int gap, const QList<int> &heights, int *height)
{
    QVector<QRect> rects;
    rects.reserve(heights.size());
    // n cards need n minimum widths and n - 1 gaps, so one gap is added to the width before
    // dividing. With width 620, minimum 200 and gap 10, 630 / 210 gives 3 columns of 200; at 619
    // only 2 fit, each 304 wide.
    const int columns = qMax(1, (width + gap) / qMax(1, minimumCardWidth + gap));
    const int cardWidth = qMax(1, (width - (columns - 1) * gap) / columns);
    int y = 0;
    for (qsizetype first = 0; first < heights.size(); first += columns) {
        int lineHeight = 0;
        for (int c = 0; c < columns && first + c < heights.size(); ++c) {
            const int h = heights.at(first + c);
            lineHeight = qMax(lineHeight, h);
            rects.append(QRect(c * (cardWidth + gap), y, cardWidth, h));
        }
        y += lineHeight + gap;
    }
    if (!heights.isEmpty())
        y -= gap;
    if (height)
        *height = y;
    return rects;
}

// --- CardDelegate ------------------------------------------------------------

QString CardDelegate::partAt(const QRect &card, const QModelIndex &, const QPoint &pos) const
{
    // An empty part means that a release there is not reported as a tap.
    return card.contains(pos) ? QStringLiteral("card") : QString();
}

// An empty text means there is nothing more to tell: no tooltip is shown, and a long press leaves
// the tap as it was.
QString CardDelegate::wholeTextAt(const QRect &, const QModelIndex &, const QPoint &) const
{
    return {};
}

void CardDelegate::paintShimmer(QPainter *painter, const QRect &rect, qreal phase)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 10, 10);
    const qreal w = rect.width();
    // Phase 0 puts the highlight's centre 0.3 of a width left of the card and phase 1 puts it 0.3
    // past the right edge: for a card 100 wide at x 0, from -30 to 130.
    const qreal centre = rect.x() - 0.3 * w + phase * 1.6 * w;
    QLinearGradient gradient(centre - 0.3 * w, rect.y(), centre + 0.3 * w, rect.y() + rect.height() * 0.3);
    gradient.setColorAt(0, theme::shimmerBase);
    gradient.setColorAt(0.5, theme::shimmerHighlight);
    gradient.setColorAt(1, theme::shimmerBase);
    painter->fillPath(path, gradient);
    painter->restore();
}

// --- CardGridView ------------------------------------------------------------

CardGridView::CardGridView(QWidget *parent)
    : QAbstractItemView(parent)
{
    setObjectName(QStringLiteral("cardGridView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The hand over a card that takes taps.
    setMouseTracking(true);
    // Neither the view nor its viewport fills a background, so what lies behind shows between the
    // cards.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);

    m_longPress.setSingleShot(true);
    // The pressed row may have gone while the timer ran, hence the check of the index. The press
    // counts as long only if there is a text to show; otherwise the release can still be a tap.
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        if (!m_pressed.isValid() || !m_delegate)
            return;
        const QString whole = m_delegate->wholeTextAt(visualRect(m_pressed), m_pressed, m_pressPos);
        if (whole.isEmpty())
            return;
        m_longPressed = true;
        QToolTip::showText(m_pressGlobal, whole, viewport());
    });

    // A zero interval fires once per turn of the event loop, so the cards ahead are prepared in
    // between input and paint events.
    m_ahead.setInterval(0);
    connect(&m_ahead, &QTimer::timeout, this, &CardGridView::readyAhead);
    m_rest.setSingleShot(true);
    m_rest.setInterval(kScrollRestMs);
    connect(&m_rest, &QTimer::timeout, this, &CardGridView::stopKeeping);

    m_sweep = new QVariantAnimation(this);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    // Loops until updateShimmer stops it.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_delegate)
            m_delegate->setShimmerPhase(value.toReal());
        viewport()->update();
    });
}

void CardGridView::setCardDelegate(CardDelegate *delegate)
{
    // Must come before the change of delegate, so that the old one is the one told to stop
    // keeping.
    stopKeeping();
    m_delegate = delegate;
    setItemDelegate(delegate);
    // A card measured again (built later than the grid first measured it)
    // moves the ones under it.
    connect(delegate, &QAbstractItemDelegate::sizeHintChanged, this, [this, delegate] {
        // Connections to earlier delegates stay in place, so a signal from one that has been
        // replaced is ignored here.
        if (m_delegate == delegate)
            relayout();
    });
    relayout();
}

// The column modes exclude each other, so each setter clears what would select another. A minimum
// of 0 falls back to the column count chosen by width.
void CardGridView::setMinimumCardWidth(int minimumCardWidth, int gap)
{
    m_minimumCardWidth = qMax(0, minimumCardWidth);
    m_gap = qMax(0, gap);
    m_columnRule = nullptr;
    m_singleColumn = false;
    relayout();
}

// The gap is left alone because this mode uses the fixed margins and gap of arrangeCardGrid. An
// empty function falls back to the column count chosen by width.
void CardGridView::setColumnRule(std::function<int(int width)> rule)
{
    m_columnRule = std::move(rule);
    m_minimumCardWidth = 0;
    m_singleColumn = false;
    relayout();
}

void CardGridView::setSingleColumn()
{
    m_columnRule = nullptr;
    m_minimumCardWidth = 0;
    m_gap = 0;
    m_singleColumn = true;
    relayout();
}

// Has to give the same width as arrange does in each mode, in the same order of checks: cards are
// measured at this width and then placed at that one, and a difference would leave heights that
// don't fit their rects.
int CardGridView::cardWidth(int width) const
{
    if (m_singleColumn)
        return qMax(1, width);
    if (m_columnRule)
        return qMax(1, width / qMax(1, m_columnRule(width)) - 12);
    if (m_minimumCardWidth <= 0)
        return qMax(1, cardGridCardWidth(width));
    const int columns = qMax(1, (width + m_gap) / (m_minimumCardWidth + m_gap));
    return qMax(1, (width - (columns - 1) * m_gap) / columns);
}

QVector<QRect> CardGridView::arrange(int width, const QList<int> &heights, int *height) const
{
    // With the whole width as the minimum and no gap, the column sum comes to exactly one.
    if (m_singleColumn)
        return arrangeCardColumns(width, qMax(1, width), 0, heights, height);
    if (m_columnRule)
        return arrangeCardGrid(width, heights, height, qMax(1, m_columnRule(width)));
    if (m_minimumCardWidth <= 0)
        return arrangeCardGrid(width, heights, height);
    return arrangeCardColumns(width, m_minimumCardWidth, m_gap, heights, height);
}

bool CardGridView::isShimmering() const
{
    return m_sweep->state() == QAbstractAnimation::Running;
}

QStyleOptionViewItem CardGridView::cardOption(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.state = QStyle::State_Enabled;
    // A press that has already shown its text as a long press is not painted as held down.
    if (m_pressed.isValid() && m_pressed == index && !m_longPressed)
        option.state |= QStyle::State_Sunken;
    return option;
}

// Measures every row again and replaces all rects, whose position in the vector is the row number.
// Without a model or delegate it lays out no cards.
void CardGridView::relayout()
{
    m_laidOutWidth = viewport()->width() > 0 ? viewport()->width() : width();
    QList<int> heights;
    QAbstractItemModel *source = model();
    const int rows = source && m_delegate ? source->rowCount(rootIndex()) : 0;
    heights.reserve(rows);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Only the width is given to the delegate; the height is what it is asked for.
    option.rect = QRect(0, 0, cardWidth(m_laidOutWidth), 0);
    for (int row = 0; row < rows; ++row)
        heights.append(m_delegate->sizeHint(option, source->index(row, 0, rootIndex())).height());
    m_rects = arrange(m_laidOutWidth, heights, &m_contentHeight);
    layoutChanged();
}

void CardGridView::layoutChanged()
{
    // The size hint follows the content height, so the surrounding layout has to ask for it again.
    updateGeometry();
    viewport()->update();
    updateShimmer();
}

// The width already laid out is answered from the stored height; any other width measures all
// cards on each call and leaves the stored rects untouched.
int CardGridView::heightForWidth(int width) const
{
    if (width == m_laidOutWidth)
        return m_contentHeight;
    QList<int> heights;
    QAbstractItemModel *source = model();
    const int rows = source && m_delegate ? source->rowCount(rootIndex()) : 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, cardWidth(width), 0);
    for (int row = 0; row < rows; ++row)
        heights.append(m_delegate->sizeHint(option, source->index(row, 0, rootIndex())).height());
    int height = 0;
    arrange(width, heights, &height);
    return height;
}

QSize CardGridView::sizeHint() const
{
    return QSize(width(), m_contentHeight);
}

QSize CardGridView::minimumSizeHint() const
{
    return QSize(m_minimumCardWidth, 0);
}

// Returns a half-open range of rows found by binary search. For cards 50 high in one column at y
// 8, 66 and 124, the band 70 to 110 gives {1, 2}. The gap added to each bottom lets in cards that
// end just above the band, so indexAt and paintEvent test each rect again.
std::pair<int, int> CardGridView::rowsBetween(int top, int bottom) const
{
    // The rects go down line by line: the first card that ends below `top`
    // starts the band, the first that starts below `bottom` ends it.
    const auto first = std::partition_point(m_rects.begin(), m_rects.end(),
                                            [top](const QRect &r) { return r.y() + r.height() + kGap < top; });
    const auto last = std::partition_point(first, m_rects.end(), [bottom](const QRect &r) { return r.y() <= bottom; });
    return {int(first - m_rects.begin()), int(last - m_rects.begin())};
}

QRect CardGridView::visualRect(const QModelIndex &index) const
{
    // The rects can lag behind the model until the next layout, so a row without one gets an empty
    // rect.
    if (!index.isValid() || index.row() >= m_rects.size())
        return {};
    return m_rects.at(index.row());
}

QModelIndex CardGridView::indexAt(const QPoint &point) const
{
    if (!model())
        return {};
    const auto [first, last] = rowsBetween(point.y(), point.y());
    for (int row = first; row < last; ++row)
        if (m_rects.at(row).contains(point))
            return model()->index(row, 0, rootIndex());
    return {};
}

void CardGridView::scrollTo(const QModelIndex &index, ScrollHint)
{
    // The view is as high as its cards: the list around it scrolls.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            const QRect rect = visualRect(index);
            const QPoint centre = viewport()->mapTo(area->widget(), rect.center());
            // Half the card's size as margin around its centre brings the whole card into sight,
            // not just its middle.
            area->ensureVisible(centre.x(), centre.y(), rect.width() / 2, rect.height() / 2);
            return;
        }
    }
}

QModelIndex CardGridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}

void CardGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex() || !m_delegate)
        return;
    // Rows put in before the end, or rects out of step with the model, call for a full layout.
    // With 5 cards laid out and rows 5 to 7 added, only the three new ones are measured.
    if (start != m_rects.size()) {
        relayout();
        return;
    }
    // Rows added at the end: the cards already laid out keep their place.
    QList<int> heights;
    heights.reserve(m_rects.size() + (end - start + 1));
    for (const QRect &rect : std::as_const(m_rects))
        heights.append(rect.height());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, cardWidth(m_laidOutWidth), 0);
    for (int row = start; row <= end; ++row)
        heights.append(m_delegate->sizeHint(option, model()->index(row, 0, rootIndex())).height());
    m_rects = arrange(m_laidOutWidth, heights, &m_contentHeight);
    layoutChanged();
}

void CardGridView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // At this point the rows are still in the model, so a layout made right here would count them.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // Laid out again once they are gone.
    QMetaObject::invokeMethod(this, &CardGridView::relayout, Qt::QueuedConnection);
}

void CardGridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // New data can change a card's height and so move those below it.
    relayout();
}

void CardGridView::reset()
{
    QAbstractItemView::reset();
    stopKeeping();
    // With the press forgotten, a release that comes after the reset is not taken as a tap on a
    // new row.
    m_pressed = QPersistentModelIndex();
    m_longPress.stop();
    relayout();
}

void CardGridView::updateGeometries()
{
    // No scroll bars of its own to set up.
}

// The first row alone decides whether the model shows placeholders. The animation is stopped while
// the view is hidden, and its duration is read afresh at each start.
void CardGridView::updateShimmer()
{
    QAbstractItemModel *source = model();
    const bool placeholders = source && source->rowCount(rootIndex()) > 0
                              && source->index(0, 0, rootIndex()).data(card_roles::Placeholder).toBool();
    const bool run = placeholders && isVisible();
    if (run && m_sweep->state() != QAbstractAnimation::Running) {
        m_sweep->setDuration(qMax(1, Timings::current().cardShimmerSweepMs));
        m_sweep->start();
    } else if (!run && m_sweep->state() != QAbstractAnimation::Stopped) {
        m_sweep->stop();
    }
}

QRect CardGridView::shownArea() const
{
    // The visible region is clipped by the parent widgets and given in viewport coordinates, so
    // scrolling the list around the view shows up as a change of its top edge.
    return viewport()->visibleRegion().boundingRect();
}

void CardGridView::paintEvent(QPaintEvent *event)
{
    if (!model() || !m_delegate)
        return;
    // A view moved under its list since the last paint is scrolling: its
    // cards are kept as pictures while it moves, and the screenful ahead is
    // readied in the turns after this one, so that the next frames copy
    // pictures instead of laying out and drawing every card anew.
    const QRect shown = shownArea();
    // An empty last area means a first paint, and a changed width means a resize; neither counts
    // as scrolling. A top going from 0 to 40 at the same width counts as moving down.
    if (!m_lastShown.isEmpty() && !shown.isEmpty() && shown.width() == m_lastShown.width()
        && shown.top() != m_lastShown.top()) {
        m_movingDown = shown.top() > m_lastShown.top();
        if (!m_keeping) {
            m_keeping = true;
            m_delegate->setKeeping(true);
        }
        m_rest.start();
        m_ahead.start();
    }
    m_lastShown = shown;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const auto [first, last] = rowsBetween(area.top(), area.bottom());
    for (int row = first; row < last; ++row) {
        if (!m_rects.at(row).intersects(area))
            continue;
        const QModelIndex index = model()->index(row, 0, rootIndex());
        m_delegate->paint(&painter, cardOption(index), index);
        ++m_paintedCards;
    }
}

void CardGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // A change of height alone leaves the cards where they are, which also keeps the view's own
    // growth after a layout from starting another.
    if (viewport()->width() != m_laidOutWidth)
        relayout();
}

void CardGridView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    updateShimmer();
}

void CardGridView::hideEvent(QHideEvent *event)
{
    QAbstractItemView::hideEvent(event);
    updateShimmer();
    stopKeeping();
    // Otherwise the first paint after showing the view again at another position would be taken
    // for scrolling.
    m_lastShown = QRect();
}

// Prepares the screenful next in the direction of movement, a few milliseconds at a time. The
// timer calls it again each turn until the band is done, or until keeping has ended or nothing is
// shown.
void CardGridView::readyAhead()
{
    QAbstractItemModel *source = model();
    const QRect shown = shownArea();
    if (!m_keeping || !m_delegate || !source || shown.isEmpty() || !isVisible()) {
        m_ahead.stop();
        return;
    }
    // With 100 to 399 shown, the band is 400 to 699 when moving down and -200 to 99 when moving
    // up.
    const int top = m_movingDown ? shown.bottom() + 1 : shown.top() - shown.height();
    const auto [first, last] = rowsBetween(top, top + shown.height() - 1);
    const qreal dpr = viewport()->devicePixelRatioF();
    QElapsedTimer turn;
    turn.start();
    // Nearest first: down the band when moving down, up it when moving up.
    for (int i = 0; i < last - first; ++i) {
        const int row = m_movingDown ? first + i : last - 1 - i;
        const QModelIndex index = source->index(row, 0, rootIndex());
        // The clock is checked after a card has been handled, so one slow card can overrun the 3
        // ms but each turn gets through at least one. The next turn starts from the nearest card
        // again.
        if (m_delegate->prepare(cardOption(index), index, dpr) && turn.nsecsElapsed() >= kAheadTurnNs)
            return; // the rest in the next turn
    }
    // The whole band is done; the next paint at a new position starts the timer again.
    m_ahead.stop();
}

// Can be called at any time: the delegate is told only if it had been told to keep.
void CardGridView::stopKeeping()
{
    m_ahead.stop();
    m_rest.stop();
    if (m_keeping && m_delegate)
        m_delegate->setKeeping(false);
    m_keeping = false;
}

void CardGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid() || index.data(card_roles::Placeholder).toBool()) {
        // An ignored press goes on to the parent widgets, so one in a gap or on a placeholder is
        // theirs to handle.
        event->ignore();
        return;
    }
    m_pressed = index;
    m_pressPos = event->position().toPoint();
    m_pressGlobal = event->globalPosition().toPoint();
    m_longPressed = false;
    m_longPress.start(Timings::current().tipLongPressMs);
    viewport()->update(visualRect(index));
    event->accept();
}

void CardGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex over = indexAt(event->position().toPoint());
    const bool tappable = over.isValid() && !over.data(card_roles::Placeholder).toBool();
    const Qt::CursorShape shape = tappable ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
    // Measured in global coordinates, because the view itself may move under the pointer while the
    // list scrolls. Only the long press is given up here; the card stays pressed until the
    // release.
    if (m_longPress.isActive()
        && (event->globalPosition().toPoint() - m_pressGlobal).manhattanLength() > QApplication::startDragDistance())
        m_longPress.stop();
    event->ignore();
}

void CardGridView::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.stop();
    if (!m_pressed.isValid()) {
        event->ignore();
        return;
    }
    // The press is copied and cleared before anything is emitted, so a slot that resets the model
    // or starts a new press finds no old state.
    const QPersistentModelIndex pressed = m_pressed;
    const bool longPressed = m_longPressed;
    m_pressed = QPersistentModelIndex();
    m_longPressed = false;
    viewport()->update(visualRect(pressed));
    event->accept();
    if (event->button() != Qt::LeftButton || longPressed)
        return;
    const QPoint at = event->position().toPoint();
    // A tap has to end on the card where it began; sliding off it cancels the tap.
    if (indexAt(at) != pressed || !m_delegate)
        return;
    const QString part = m_delegate->partAt(visualRect(pressed), pressed, at);
    if (!part.isEmpty())
        Q_EMIT tapped(pressed, part); // the tap may reset the model
}

// Qt sends this event in place of the second press, so without it the second release would find no
// pressed card.
void CardGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second quick tap is a tap of its own.
    mousePressEvent(event);
}

bool CardGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString whole =
            index.isValid() && m_delegate ? m_delegate->wholeTextAt(visualRect(index), index, help->pos()) : QString();
        // Moving to a spot without further text takes down a tip that is still showing.
        if (whole.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), whole, viewport(), visualRect(index));
        // Handled here in both cases, so the base class does not go on to show a tooltip from the
        // model.
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

} // namespace yard
