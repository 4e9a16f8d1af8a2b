/*
 * Builds a card with a header row, the weekday names, the paged week and an optional footer, and
 * keeps the today, selected and header dates behind them. Taps and page turns in the week strip
 * come back through two callbacks, which store the new date, redraw the texts that depend on it
 * and then call the owner's callback. The arrows take the same path, since they just ask the strip
 * to turn a page. A date chosen elsewhere enters through showDate, which calls neither of the
 * owner's callbacks.
 */
#include "widgets/calendar/calendar_src/weekly_calendar.h"

#include "widgets/calendar/calendar_src/date_functions.h"
#include "widgets/calendar/calendar_src/day_of_week_view.h"
#include "widgets/calendar/calendar_src/header_date_text.h"
#include "widgets/calendar/calendar_src/week_page.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "utils/clock.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace yard {

namespace {

TappableBox *arrowButton(const QString &name, const QString &glyph, const QColor &color, QWidget *parent)
{
    auto *box = new TappableBox(parent);
    box->setObjectName(name);
    box->setFill(Qt::transparent);
    box->setRadius(12);
    box->setFixedSize(24, 24);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new GlyphLabel(glyph, color, 20, box);
    icon->setAlignment(Qt::AlignCenter);
    // The icon lies over the button, so clicks have to pass through it to reach the box and its
    // tap handler.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    return box;
}

} // namespace

WeeklyCalendar::WeeklyCalendar(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("weeklyCalendar"));
    const CalendarStyle &style = m_options.style;
    // Today is settled first because an invalid initial date falls back to it. With neither date
    // given, all three members hold the same Clock::now() value.
    _today = m_options.today.isValid() ? m_options.today : Clock::now();
    _selectedDate = m_options.initialDate.isValid() ? m_options.initialDate : _today;
    _headerDate = _selectedDate;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(style.margin);
    auto *card = new TappableBox(this);
    card->setObjectName(QStringLiteral("weeklyCalendarCard"));
    card->setFill(style.fill);
    card->setRadius(style.radius);
    card->setShadow(style.shadow, style.shadowOffsetY, style.shadowBlur);
    outer->addWidget(card);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(style.padding);
    column->setSpacing(0);

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    m_previous = arrowButton(QStringLiteral("calendarPreviousWeek"), QStringLiteral("chevron_left"), style.arrowColor, card);
    m_header = new HeaderDateText(_headerDate, style, card);
    m_next = arrowButton(QStringLiteral("calendarNextWeek"), QStringLiteral("chevron_right"), style.arrowColor, card);
    headerRow->addWidget(m_previous);
    headerRow->addWidget(m_header, 1);
    headerRow->addWidget(m_next);
    column->addLayout(headerRow);
    column->addSpacing(8);

    // Only the names matter here; any week gives them in order.
    m_dayOfWeek = new DayOfWeekView(getWeekdays(_today, 0), style, card);
    column->addWidget(m_dayOfWeek);

    WeekPage::Options page;
    page.origin = _selectedDate;
    page.today = _today;
    page.selectedDate = _selectedDate;
    page.style = style;
    page.onChangedSelectedDate = [this](const QDateTime &date) { selectedDateChanged(date); };
    page.onChangedPage = [this](const QDateTime &date, PageState state) { pageChanged(date, state); };
    m_weekPage = new WeekPage(std::move(page), card);
    column->addWidget(m_weekPage);

    // Without this flag m_footer stays null, so each later use tests it first.
    if (style.isShowFooterDateText) {
        m_footer = new FooterDateText(_selectedDate, style, card);
        column->addWidget(m_footer);
    }

    m_previous->setOnTap([this] { m_weekPage->previousPage(); });
    m_next->setOnTap([this] { m_weekPage->nextPage(); });
}

QWidget *WeeklyCalendar::previousButton() const
{
    return m_previous;
}

QWidget *WeeklyCalendar::nextButton() const
{
    return m_next;
}

void WeeklyCalendar::showDate(const QDateTime &date)
{
    if (!date.isValid())
        return;
    // An invalid date has returned above, leaving the dates and the strip as they were.
    _selectedDate = date;
    _headerDate = date;
    m_weekPage->jumpTo(date);
    m_header->setDate(_headerDate);
    if (m_footer)
        m_footer->setDate(_selectedDate);
}

void WeeklyCalendar::selectedDateChanged(const QDateTime &date)
{
    // Stored before the report: an owner that reads selectedDate() from its callback, or from
    // something the callback triggers, must see the new day.
    _selectedDate = date;
    m_weekPage->setSelectedDate(date);
    if (m_footer)
        m_footer->setDate(date);
    if (m_options.onChangedSelectedDate)
        m_options.onChangedSelectedDate(date);
}

void WeeklyCalendar::pageChanged(const QDateTime &date, PageState state)
{
    // Moves just the header; the selected day and the footer change through selectedDateChanged.
    _headerDate = date;
    m_header->setDate(date);
    if (m_options.onChangedPage)
        m_options.onChangedPage(date, state);
}

} // namespace yard
