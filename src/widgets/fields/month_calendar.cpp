/*
 * Builds a month calendar for narrow cards: days outside the minimum and maximum dates are painted
 * here, the rest by the toolkit, and the header's minimum column width is lowered. Both parts
 * reach for the toolkit's inner day table and do without it when the lookup finds none.
 */
#include "widgets/fields/month_calendar.h"

#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QTableView>

namespace yard {

namespace {

// The toolkit's month, whose days outside the range offered look like the
// others though a tap on them does nothing: these are drawn faint instead.
class MonthCalendar : public QCalendarWidget
{
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override
    {
        if (offers(date)) {
            QCalendarWidget::paintCell(painter, rect, date);
            return;
        }
        const QTableView *days = findChild<QTableView *>();
        painter->save();
        // The table's own palette and font are used, so a faint day differs from its neighbours in
        // the colour of its number alone.
        painter->fillRect(rect, (days ? days : static_cast<const QWidget *>(this))->palette().brush(QPalette::Base));
        painter->setFont(days ? days->font() : font());
        painter->setPen(theme::unavailableDay);
        painter->drawText(rect, Qt::AlignCenter, locale().toString(date.day()));
        painter->restore();
    }

private:
    bool offers(QDate date) const { return date >= minimumDate() && date <= maximumDate(); }
};

} // namespace

QCalendarWidget *monthCalendar(QWidget *parent)
{
    auto *calendar = new MonthCalendar(parent);
    if (auto *days = calendar->findChild<QTableView *>()) {
        int widest = 0;
        const QFontMetrics metrics = days->fontMetrics();
        for (int day = 1; day <= 7; ++day)
            widest = qMax(widest, metrics.horizontalAdvance(calendar->locale().dayName(day, QLocale::ShortFormat)));
        // A widest day name of 26 pixels gives a minimum of 34.
        days->horizontalHeader()->setMinimumSectionSize(widest + 8);
    }
    return calendar;
}

} // namespace yard
