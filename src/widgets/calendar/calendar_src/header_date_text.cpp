/*
 * Shows a date in a label, either as month and year or as the full date with its weekday in
 * brackets. Each label keeps its own copy of the style, because setDate needs the locale again for
 * every new date.
 */
#include "widgets/calendar/calendar_src/header_date_text.h"

#include "widgets/calendar/calendar_src/date_functions.h"
#include "widgets/theme.h"

namespace yard {

HeaderDateText::HeaderDateText(const QDateTime &date, const CalendarStyle &style, QWidget *parent)
    : QLabel(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("calendarHeaderDate"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFont(theme::font(theme::TextStyle::leadStrong));
    theme::setTextColor(this, QColor(style.headerColor.rgb()));
    // The first text comes from setDate too, so it can't differ in format from later ones.
    setDate(date);
}

void HeaderDateText::setDate(const QDateTime &date)
{
    setText(toStringWithFormat(date, QStringLiteral("yMMMM"), m_style.locale));
}

FooterDateText::FooterDateText(const QDateTime &date, const CalendarStyle &style, QWidget *parent)
    : QLabel(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("calendarFooterDate"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFont(theme::font(theme::TextStyle::detail));
    theme::setTextColor(this, QColor(style.headerColor.rgb()));
    setDate(date);
}

void FooterDateText::setDate(const QDateTime &date)
{
    // Two texts are joined because no single skeleton gives both the date and the weekday.
    setText(toStringWithFormat(date, QStringLiteral("yMMMMd"), m_style.locale) + QStringLiteral(" (")
            + toStringWithFormat(date, QStringLiteral("EEEE"), m_style.locale) + QLatin1Char(')'));
}

} // namespace yard
