#pragma once

#include "widgets/calendar/calendar_src/calendar_style.h"

#include <QDateTime>
#include <QLabel>

namespace yard {

// The month-and-year line over the strip ("March 2025").
class HeaderDateText : public QLabel
{
    Q_OBJECT
public:
    HeaderDateText(const QDateTime &date, const CalendarStyle &style, QWidget *parent = nullptr);
    void setDate(const QDateTime &date);

private:
    CalendarStyle m_style;
};

// The full selected date under the strip ("March 4, 2025 (Tuesday)"), when
// the style asks for it.
class FooterDateText : public QLabel
{
    Q_OBJECT
public:
    FooterDateText(const QDateTime &date, const CalendarStyle &style, QWidget *parent = nullptr);
    void setDate(const QDateTime &date);

private:
    CalendarStyle m_style;
};

} // namespace yard
