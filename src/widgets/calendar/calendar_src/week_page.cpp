/*
 * Shows a week of day cells that slides to the neighbouring weeks by drag, wheel or call, and
 * reports selected days and page changes through callbacks. Three tables hold the previous, shown
 * and next page; m_offset shifts them together, and after a slide they are refilled and put back
 * in place. Their weeks come from _pageValues, a ring of three values that must be rewritten
 * around a new page before refreshViews reads it. slideTo starts a move and settleOn completes it,
 * while jumpTo sets a page directly and runs no callback.
 */
#include "widgets/calendar/calendar_src/week_page.h"

#include "widgets/calendar/calendar_src/date_functions.h"
#include "utils/timings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace yard {


namespace {

constexpr theme::TextStyle kNumberStyle = theme::TextStyle::lead;
constexpr theme::TextStyle kSelectedNumberStyle = theme::TextStyle::leadStrong;
constexpr int kInnerSpace = 8;
constexpr int kDragStart = 8;      // pixels a press moves before it counts as a drag
constexpr int kWheelStep = 120;    // one notch of a common wheel

bool isWeekendDay(const QDateTime &date)
{
    const int day = date.date().dayOfWeek();
    return day == Qt::Saturday || day == Qt::Sunday;
}

} // namespace

// --- DayCell -----------------------------------------------------------------

DayCell::DayCell(const QDateTime &date, const QDateTime &selectedDate, const QDateTime &today,
                 const CalendarStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("dayCell"));
    // The week row handles the mouse, so a drag may start on any day.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // setDay stops and starts this animation, so it has to exist before the first call below.
    m_fade = new QVariantAnimation(this);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.value<QColor>();
        update();
    });
    setDay(date, selectedDate, today);
    // setDay leaves m_fill alone when the target equals the initial m_targetFill, so the first
    // fill is set here in either case.
    m_fill = m_targetFill;
}

void DayCell::setDay(const QDateTime &date, const QDateTime &selectedDate, const QDateTime &today)
{
    // Only a cell that keeps its date may fade. One that gets another date in a page change takes
    // its fill at once, or circles would fade in and out over the new week.
    const bool sameCell = m_date.isValid() && isSameDay(m_date, date);
    m_date = date;
    m_selected = isSameDay(date, selectedDate);
    m_today = isSameDay(date, today);
    QColor target = Qt::transparent;
    if (m_selected)
        target = m_today ? m_style.todaySelectedColor : m_style.selectedColor;
    if (target != m_targetFill) {
        m_targetFill = target;
        m_fade->stop();
        if (sameCell && Timings::current().dayCellFadeMs > 0 && isVisible()) {
            // A transparent end fades the circle's own colour out.
            QColor from = m_fill.alpha() ? m_fill : QColor(target.red(), target.green(), target.blue(), 0);
            // With both ends in the same colour, a fade in or out changes only the opacity.
            // Qt::transparent itself is black with alpha 0 and would darken the steps in between.
            QColor to = target.alpha() ? target : QColor(from.red(), from.green(), from.blue(), 0);
            m_fade->setDuration(Timings::current().dayCellFadeMs);
            m_fade->setStartValue(from);
            m_fade->setEndValue(to);
            m_fade->start();
        } else {
            m_fill = target;
        }
    }
    setToolTip(toStringWithFormat(date, QStringLiteral("yMMMMd"), m_style.locale));
    update();
}

QString DayCell::text() const
{
    return toStringWithFormat(m_date, QStringLiteral("d"), m_style.locale);
}

// The order matters: a selected day uses the selected colour even when it is today, and today
// keeps its colour on a weekend.
QColor DayCell::textColor() const
{
    if (m_selected)
        return m_style.selectedTextColor;
    if (m_today)
        return m_style.todayTextColor;
    if (isWeekendDay(m_date))
        return m_style.weekendDayTextColor;
    return m_style.dayTextColor;
}

void DayCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle leaves room around the number but never fills the cell's height: in the 45-pixel
    // row it is at most 43 pixels wide.
    const int diameter = qMin(height() - 2, theme::pixelSize(kNumberStyle) + 2 * kInnerSpace + 4);
    const QRectF circle(QPointF((width() - diameter) / 2.0, (height() - diameter) / 2.0), QSizeF(diameter, diameter));
    if (m_fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(circle);
    }
    painter.setPen(textColor());
    painter.setFont(theme::font(m_selected ? kSelectedNumberStyle : kNumberStyle));
    painter.drawText(circle, Qt::AlignCenter, text());
}

// --- DayTableView ------------------------------------------------------------

DayTableView::DayTableView(const QList<QDateTime> &dates, const QDateTime &selectedDate, const QDateTime &today,
                           const CalendarStyle &style, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dayTableView"));
    // Like its cells, the table lets the mouse through to WeekPage, which looks up the day with
    // cellAt.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (const QDateTime &date : dates)
        m_cells.append(new DayCell(date, selectedDate, today, style, this));
}

// Refills the existing cells instead of making new ones, so a cell whose date stays can fade to
// its new fill.
void DayTableView::setDays(const QList<QDateTime> &dates, const QDateTime &selectedDate, const QDateTime &today)
{
    for (int i = 0; i < m_cells.size() && i < dates.size(); ++i)
        m_cells[i]->setDay(dates[i], selectedDate, today);
}

DayCell *DayTableView::cellAt(const QPoint &pos) const
{
    for (DayCell *cell : m_cells) {
        if (cell->geometry().contains(pos))
            return cell;
    }
    return nullptr;
}

// --- WeekPage ----------------------------------------------------------------

WeekPage::WeekPage(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("weekPage"));
    setFixedHeight(45);
    setCursor(Qt::PointingHandCursor);
    _currentPageDate = m_options.selectedDate;
    for (int i = 0; i < 3; ++i) {
        m_views[std::size_t(i)] = new DayTableView(weekOfPage(m_page - 1 + i), m_options.selectedDate,
                                                   m_options.today, m_options.style, this);
    }
    m_slide = new QVariantAnimation(this);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toInt();
        placeViews();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // The target is cleared before settleOn runs, so isSliding is already false when the
        // callbacks are called from there. A drag that slid back has the shown page as its target
        // and needs only placing.
        const int target = m_slideTarget;
        m_slideTarget = -1;
        m_offset = 0;
        if (target >= 0 && target != m_page)
            settleOn(target);
        else
            placeViews();
    });
}

// Valid only for the shown page and its two neighbours, since the ring holds no others. Page 4
// reads slot 2 and page 5 reads slot 0.
QList<QDateTime> WeekPage::weekOfPage(int page) const
{
    // The ring holds consecutive values around the shown page, so the page
    // and both neighbours read their weeks from it.
    const int value = _pageValues[std::size_t(((page + 1) % 3 + 3) % 3)];
    // Value 1 is the week of the origin, 2 the week after it and 0 the week before.
    return getWeekdays(m_options.origin, value - 1);
}

QList<QDateTime> WeekPage::shownDays() const
{
    return weekOfPage(m_page);
}

void WeekPage::refreshViews()
{
    for (int i = 0; i < 3; ++i)
        m_views[std::size_t(i)]->setDays(weekOfPage(m_page - 1 + i), m_options.selectedDate, m_options.today);
}

// Lays the three tables side by side, shifted by m_offset: at width 350 and offset -100 they start
// at -450, -100 and 250.
void WeekPage::placeViews()
{
    const int w = width();
    for (int i = 0; i < 3; ++i) {
        DayTableView *view = m_views[std::size_t(i)];
        view->setGeometry((i - 1) * w + m_offset, 0, w, height());
        const auto &cells = view->cells();
        for (int c = 0; c < cells.size(); ++c) {
            // Both edges come from the same rounding, so neighbours meet without a gap and the
            // last cell ends at the full width: at width 100 the edges are 0, 14, 28, 42, 57, 71,
            // 85 and 100.
            const int left = c * w / 7;
            const int right = (c + 1) * w / 7;
            cells[c]->setGeometry(left, 0, right - left, height());
        }
    }
}

void WeekPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeViews();
}

// Moves the mark only: the shown week stays and no callback runs.
void WeekPage::setSelectedDate(const QDateTime &date)
{
    m_options.selectedDate = date;
    refreshViews();
}

void WeekPage::jumpTo(const QDateTime &date)
{
    // stop() doesn't emit finished, so a slide cut off here is not settled; its target and offset
    // have to be reset by hand.
    m_slide->stop();
    m_slideTarget = -1;
    m_offset = 0;
    const qint64 days = firstDayOfWeek(m_options.origin).date().daysTo(firstDayOfWeek(date).date());
    // Both dates are Sundays, so the distance is a multiple of seven: 14 days give 2 weeks, and -7
    // give -((7 + 6) / 7) = -1.
    const int weeks = int(days >= 0 ? days / 7 : -((-days + 6) / 7));
    m_page = qMax(0, kStartPage + weeks);
    // kStartPage gets value 1, which weekOfPage reads as the week of the origin.
    const int value = m_page - kStartPage + 1;
    const int slot = (m_page + 1) % 3;
    _pageValues[std::size_t(slot)] = value;
    // In a ring of three, two steps on is one step back: for slot 0 the previous page lies in slot
    // 2 and the next in slot 1.
    _pageValues[std::size_t((slot + 2) % 3)] = value - 1;
    _pageValues[std::size_t((slot + 1) % 3)] = value + 1;
    _currentPageValue = value;
    _currentPageDate = date;
    m_options.selectedDate = date;
    refreshViews();
    placeViews();
}

// A call during a slide is dropped, not queued, because the ring reaches only one page ahead.
void WeekPage::nextPage()
{
    if (!isSliding())
        slideTo(m_page + 1);
}

void WeekPage::previousPage()
{
    if (!isSliding() && m_page > 0)
        slideTo(m_page - 1);
}

bool WeekPage::isSliding() const
{
    // The target is -1 while no slide runs, and page numbers start at 0.
    return m_slideTarget >= 0;
}

void WeekPage::slideTo(int page)
{
    // A later page comes in from the right, so the strip moves left by a full width. The shown
    // page as target brings a dragged strip back to 0.
    const int end = page == m_page ? 0 : (page > m_page ? -width() : width());
    // With no duration or while hidden there is nothing to animate, so the page settles at once,
    // callbacks included.
    if (Timings::current().weekSlideMs <= 0 || !isVisible()) {
        m_offset = 0;
        if (page != m_page)
            settleOn(page);
        else
            placeViews();
        return;
    }
    m_slideTarget = page;
    m_slide->stop();
    m_slide->setDuration(Timings::current().weekSlideMs);
    // Starting from the current offset lets the slide go on from where a drag let go.
    m_slide->setStartValue(m_offset);
    m_slide->setEndValue(end);
    m_slide->start();
}

// The page must be a direct neighbour of the shown one: the ring knows no other, and both dates
// move by exactly one week.
void WeekPage::settleOn(int page)
{
    const int slot = (page + 1) % 3;
    const int value = _pageValues[std::size_t(slot)];
    // The ring already holds the target's value, and comparing it with the value shown so far
    // gives the direction.
    const PageState state = _currentPageValue < value ? PageState::next : PageState::previous;
    m_page = page;

    // The selected day keeps its weekday in the new week.
    const QDateTime selected = state == PageState::next ? addDay(m_options.selectedDate, 7)
                                                        : subtractDay(m_options.selectedDate, 7);
    m_options.selectedDate = selected;

    // The header follows the Tuesday of the week now shown.
    const QDateTime tuesday = addDay(firstDayOfWeek(_currentPageDate), 2);
    // Any day of the old week leads to the same Tuesday: from March 6, 2025 it is March 4, and the
    // next page gives March 11.
    _currentPageDate = state == PageState::next ? addDay(tuesday, 7) : subtractDay(tuesday, 7);

    // The page's own slot is already right. Going on from 5 in a ring of 4, 5 and 6, the slot with
    // 4 becomes 7.
    _pageValues[std::size_t((slot + 2) % 3)] = value - 1;
    _pageValues[std::size_t((slot + 1) % 3)] = value + 1;
    _currentPageValue = value;

    refreshViews();
    placeViews();

    // The first callback may delete this page; the guard is then null and the second callback is
    // skipped without touching a member.
    QPointer<WeekPage> self(this);
    if (m_options.onChangedSelectedDate)
        m_options.onChangedSelectedDate(selected);
    if (self && m_options.onChangedPage)
        m_options.onChangedPage(_currentPageDate, state);
}

void WeekPage::mousePressEvent(QMouseEvent *event)
{
    // A press during a slide is not taken, or the drag and the animation would both set m_offset.
    if (event->button() != Qt::LeftButton || isSliding())
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position().toPoint();
    event->accept();
}

void WeekPage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const int dx = event->position().toPoint().x() - m_pressPos.x();
    // Once a press is a drag it stays one, even if the pointer comes back within 8 pixels, so it
    // can't end as a tap.
    if (!m_dragging && qAbs(dx) >= kDragStart)
        m_dragging = true;
    if (m_dragging) {
        // Nothing lies before page 0.
        m_offset = m_page == 0 ? qMin(dx, 0) : qBound(-width(), dx, width());
        placeViews();
    }
    event->accept();
}

void WeekPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    event->accept();
    // A quarter of the width turns the page: at width 360 an offset of -90 goes to the next week,
    // while -89 slides back.
    if (m_dragging) {
        m_dragging = false;
        if (m_offset <= -width() / 4)
            slideTo(m_page + 1);
        else if (m_offset >= width() / 4 && m_page > 0)
            slideTo(m_page - 1);
        else
            slideTo(m_page);
        return;
    }
    // At rest the middle table lies at (0, 0), so a position in the page is also one in the table.
    DayCell *cell = m_views[1]->cellAt(event->position().toPoint());
    if (!cell || !rect().contains(event->position().toPoint()))
        return;
    // The tapped day, as shown: it carries the time of day of the strip.
    const QDateTime day = cell->date();
    // The tapped day lies in the shown week, so the page stays and only the selection callback
    // runs.
    m_options.selectedDate = day;
    refreshViews();
    if (m_options.onChangedSelectedDate)
        m_options.onChangedSelectedDate(day);
}

void WeekPage::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Small steps add up to a notch: eight of -15 reach -120 and turn to the next week. The sum
    // then starts again at 0, so a single delta of -300 still turns only one page. A sideways
    // delta goes before a vertical one.
    m_wheel += delta.x() != 0 ? delta.x() : delta.y();
    if (m_wheel <= -kWheelStep) {
        m_wheel = 0;
        nextPage();
    } else if (m_wheel >= kWheelStep) {
        m_wheel = 0;
        previousPage();
    }
    event->accept();
}

} // namespace yard
