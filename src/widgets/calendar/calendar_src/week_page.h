#pragma once

#include "widgets/calendar/calendar_src/calendar_style.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QVariantAnimation;

namespace yard {

// One day number in its circle: filled red when it is the selected day and
// today, black when only selected; today's number red otherwise.
class DayCell : public QWidget
{
    Q_OBJECT
public:
    DayCell(const QDateTime &date, const QDateTime &selectedDate, const QDateTime &today, const CalendarStyle &style,
            QWidget *parent = nullptr);

    void setDay(const QDateTime &date, const QDateTime &selectedDate, const QDateTime &today);
    QDateTime date() const { return m_date; }
    QString text() const;
    bool isSelected() const { return m_selected; }
    bool isToday() const { return m_today; }
    // What the circle and the number show now (the end of a running fade).
    QColor fillColor() const { return m_targetFill; }
    QColor textColor() const;
    bool isBold() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CalendarStyle m_style;
    QDateTime m_date;
    bool m_selected = false;
    bool m_today = false;
    QColor m_fill;       // as drawn
    QColor m_targetFill; // where a fade ends
    QVariantAnimation *m_fade = nullptr;
};

// One week of seven day cells, Sunday to Saturday.
class DayTableView : public QWidget
{
    Q_OBJECT
public:
    DayTableView(const QList<QDateTime> &dates, const QDateTime &selectedDate, const QDateTime &today,
                 const CalendarStyle &style, QWidget *parent = nullptr);

    void setDays(const QList<QDateTime> &dates, const QDateTime &selectedDate, const QDateTime &today);
    const QList<DayCell *> &cells() const { return m_cells; }
    // The cell under `pos` (in this view's coordinates), or null.
    DayCell *cellAt(const QPoint &pos) const;

private:
    QList<DayCell *> m_cells;
};

// The horizontally paged row of weeks. Page 999 shows the week of the
// strip's origin, page p the week p - 999 weeks from it; a drag, the wheel or
// the arrows move one week at a time, and a tap on a day selects it.
class WeekPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStartPage = 999;

    struct Options
    {
        QDateTime origin;       // the week of page 999
        QDateTime today;
        QDateTime selectedDate;
        CalendarStyle style;
        std::function<void(const QDateTime &)> onChangedSelectedDate;
        std::function<void(const QDateTime &, PageState)> onChangedPage;
    };

    explicit WeekPage(Options options, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    QList<QDateTime> shownDays() const;
    DayTableView *currentWeek() const { return m_views[1]; }
    QDateTime currentPageDate() const { return _currentPageDate; }

    // Redraws the cells for a new selected day (the owner stores it first).
    void setSelectedDate(const QDateTime &date);
    // Shows the week of `date` with it selected, without reporting anything.
    void jumpTo(const QDateTime &date);

    void nextPage();
    void previousPage();
    bool isSliding() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QList<QDateTime> weekOfPage(int page) const;
    void refreshViews();
    void placeViews();
    void slideTo(int page);
    void settleOn(int page);

    Options m_options;
    std::array<int, 3> _pageValues{0, 1, 2};
    int _currentPageValue = 1;
    QDateTime _currentPageDate;
    int m_page = kStartPage;

    std::array<DayTableView *, 3> m_views{}; // previous, current, next
    int m_offset = 0;                         // horizontal shift of the three weeks while dragged or sliding
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    int m_wheel = 0;
    int m_slideTarget = -1;
    QVariantAnimation *m_slide = nullptr;
};

} // namespace yard
