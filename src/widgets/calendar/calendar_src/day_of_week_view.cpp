/*
 * Builds a row of weekday names, one label for each date passed in, written in the style's locale.
 * The dates alone decide the order and number of the names.
 */
#include "widgets/calendar/calendar_src/day_of_week_view.h"

#include "widgets/calendar/calendar_src/date_functions.h"
#include "widgets/theme.h"

#include <QHBoxLayout>

namespace yard {

namespace {
bool isWeekend(const QDateTime &date)
{
    const int day = date.date().dayOfWeek();
    return day == Qt::Saturday || day == Qt::Sunday;
}
} // namespace

DayOfWeekCell::DayOfWeekCell(const QDateTime &date, const CalendarStyle &style, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("dayOfWeekCell"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setFont(theme::font(theme::TextStyle::detailStrong));
    const QColor color = isWeekend(date) ? style.weekendWeekdayNameColor : style.weekdayNameColor;
    // Going through rgb() drops the alpha, so the name is opaque even when the style's colour is
    // not.
    theme::setTextColor(this, QColor(color.rgb()));
    setText(toStringWithFormat(date, QStringLiteral("E"), style.locale));
}

DayOfWeekView::DayOfWeekView(const QList<QDateTime> &dates, const CalendarStyle &style, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dayOfWeekView"));
    setFixedHeight(15);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const QDateTime &date : dates) {
        auto *cell = new DayOfWeekCell(date, style, this);
        m_cells.append(cell);
        // Equal stretch factors share the width evenly between the names, to match WeekPage, which
        // gives each day a seventh of its own width.
        row->addWidget(cell, 1);
    }
}

QStringList DayOfWeekView::names() const
{
    QStringList names;
    for (const DayOfWeekCell *cell : m_cells)
        names.append(cell->text());
    return names;
}

} // namespace yard
