// The week strip of the Task List: the days it shows (also across both
// changes of daylight-saving time in New York), where it starts, what a tap
// and a swipe hand to the task lists.
#include "app_fixture.h"
#include "time_zone.h"

#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/date_time_utils.h"
#include "widgets/calendar/calendar_src/date_functions.h"
#include "widgets/calendar/calendar_src/day_of_week_view.h"
#include "widgets/calendar/calendar_src/header_date_text.h"
#include "widgets/calendar/calendar_src/week_page.h"
#include "widgets/calendar/calendar_src/weekly_calendar.h"
#include "widgets/calendar/weekview_calendar.h"
#include "utils/timings.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <boost/json.hpp>

#include <ctime>
#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

const QString kInbound = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
const QString kStorage = QStringLiteral("/CargoInventory/GetAllCargoInventoryAssigned");
const QString kTemporary = QStringLiteral("/TemporaryTransaction/GetAllTemporaryTransaction");

// Builds the time in the zone set for the process, so the same arguments can mean a different
// instant under another zone.
QDateTime local(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

QStringList dayNumbers(const WeekPage *page)
{
    QStringList numbers;
    for (const DayCell *cell : page->currentWeek()->cells())
        numbers.append(cell->text());
    return numbers;
}

// Day numbers that wrap at the end of a month: numbers(16, 7, 31) gives 16 to 22, and a start of
// 30 with the same length gives 30, 31, 1, 2, 3, 4, 5.
QStringList numbers(int first, int count, int monthLength)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::number((first - 1 + i) % monthLength + 1));
    return out;
}

// The index must be 0 to 6, since at() accepts nothing outside the seven cells.
DayCell *cellOf(const WeekPage *page, int weekday) // 0 = Sunday
{
    return page->currentWeek()->cells().at(weekday);
}

// The click is sent to the page and not to the cell, so the cell's geometry is used as a position
// in the page's coordinates.
void tapDay(WeekPage *page, int weekday)
{
    const QRect cell = cellOf(page, weekday)->geometry();
    QTest::mouseClick(page, Qt::LeftButton, {}, cell.center());
}

// Drags from the middle of the page by dx pixels; a negative dx goes left. The page gets a press,
// a series of small moves and a release, as from a finger or a mouse.
void drag(WeekPage *page, int dx)
{
    const QPoint start(page->width() / 2, page->height() / 2);
    auto send = [page](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        // Follows Qt's convention for mouse events: a move names no button of its own but lists
        // the held one in `buttons`, while a release names the left button and lists none as held.
        QMouseEvent event(type, QPointF(pos), QPointF(page->mapToGlobal(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(page, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    int moved = 0;
    while (moved != dx) {
        // Steps of at most 10 pixels, with the remainder last: -45 becomes four steps of -10 and
        // one of -5. The clamp never overshoots, so the loop ends exactly on dx, and a dx of 0
        // sends no move.
        const int step = std::clamp(dx - moved, -10, 10);
        moved += step;
        send(QEvent::MouseMove, start + QPoint(moved, 0), Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, start + QPoint(moved, 0), Qt::NoButton);
}

// The angle is in eighths of a degree, so 120 is one notch of a common mouse wheel. The pixel
// delta is left empty and there is no scroll phase, unlike the events of a touchpad.
void wheel(WeekPage *page, QPoint angle)
{
    const QPointF at(page->width() / 2.0, page->height() / 2.0);
    QWheelEvent event(at, page->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(page, &event);
}

// Gives a null string when the value is not an object, the key is absent or its value is not a
// string, so a malformed request shows up as a failed comparison.
QString jsonText(const boost::json::value &value, const char *key)
{
    const auto *object = value.if_object();
    const auto *found = object ? object->if_contains(key) : nullptr;
    if (!found || !found->is_string())
        return QString();
    // The length is passed along with the data, so the text is read in full as UTF-8 without
    // relying on a terminator.
    return QString::fromUtf8(found->as_string().data(), qsizetype(found->as_string().size()));
}

// Reads the day from the latest inbound request. The tests wait until that request has been
// counted before they call this.
QString sentTaskDate(FakeBackend &backend)
{
    const RecordedRequest request = backend.lastRequestTo(kInbound);
    return jsonText(boost::json::parse(std::string(request.body.constData(), std::size_t(request.body.size()))),
                    "taskDate");
}

} // namespace

class TestWeekStrip : public QObject
{
    Q_OBJECT

private:
    // Made anew in init() and destroyed in cleanup(), so that no window, request count or canned
    // reply passes from one row to the next.
    std::unique_ptr<AppFixture> m_app;

    // The Task List's lists registered as after sign-in, answering empty
    // lists, with their day set to `day`; the start-up loads have ended.
    TaskListController &startLists(const QDateTime &day)
    {
        FakeBackend &backend = m_app->backend();
        for (const QString &path : {kInbound, kStorage, kTemporary})
            backend.on("POST", path, CannedReply::json(200, R"({"success":true,"data":[]})"));
        auto &tasks = Registry::instance().put(std::make_unique<TaskListController>(), true);
        tasks.selectedDay = day;
        // The start-up loads (the inbound print jobs share the inbound path).
        [&] { QTRY_COMPARE(backend.count(kInbound), 2); }();
        // The waits sit in lambdas because the test macros leave with a plain `return`, which does
        // not compile in a function that returns a reference. A failure therefore ends only the
        // lambda, and startLists still goes on.
        [&] { QVERIFY(waitIdle()); }();
        // The tests count requests from zero, so those of the start-up are dropped once they have
        // ended.
        backend.clearRequests();
        return tasks;
    }

    // Call startLists first: the strip shows the week of the lists' selected day. The window is
    // the parent and deletes the strip, so callers hold a plain pointer that is valid while the
    // fixture lives.
    WeekviewCalendar *showStrip()
    {
        auto *strip = new WeekviewCalendar(&m_app->window());
        strip->setGeometry(10, 10, 360, 120);
        strip->show();
        return strip;
    }

    // Every list load has ended (none is left to answer a torn-down client).
    static bool waitIdle()
    {
        // Tests that build only a calendar register no lists; there is then nothing to wait for
        // and the result is true. Otherwise the wait gives up after ten seconds and returns false.
        auto *tasks = Registry::instance().find<TaskListController>();
        return !tasks || QTest::qWaitFor([tasks] {
            return !tasks->anyBusy();
        }, 10000);
    }

private Q_SLOTS:
    void init()
    {
        // With no slide and no fade, the tests can check the week and the cells straight after a
        // click, without waiting for an animation.
        Timings::forTests().weekSlideMs = 0;
        Timings::forTests().dayCellFadeMs = 0;
        m_app = std::make_unique<AppFixture>();
        m_app->window().show();
    }
    void cleanup()
    {
        // Must come before the reset, while the backend can still answer. The result is not
        // checked, so after a timeout the fixture is taken down all the same.
        waitIdle();
        m_app.reset();
    }

    void calendarArithmetic_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("firstDay");
        QTest::addRow("a Sunday is its own first day") << local(2025, 3, 30, 10, 0) << local(2025, 3, 30, 10, 0);
        QTest::addRow("a Saturday belongs to the Sunday six days earlier")
            << local(2025, 4, 5, 10, 0) << local(2025, 3, 30, 10, 0);
        // The clocks go forward on 9 March 2025, a day of 23 hours. Going back three times 24
        // hours from 12 March 00:30 would land on 8 March 23:30, in the wrong week, so the step
        // has to count calendar days.
        QTest::addRow("spring forward, just after midnight")
            << local(2025, 3, 12, 0, 30) << local(2025, 3, 9, 0, 30);
        QTest::addRow("spring forward, just before midnight")
            << local(2025, 3, 15, 23, 30) << local(2025, 3, 9, 23, 30);
        // The clocks go back on 2 November 2025, a day of 25 hours. Going back 72 hours from 5
        // November 00:30 would give 01:30 on that Sunday, the right date at the wrong time.
        QTest::addRow("fall back, just after midnight") << local(2025, 11, 5, 0, 30) << local(2025, 11, 2, 0, 30);
        QTest::addRow("fall back, just before midnight")
            << local(2025, 11, 8, 23, 30) << local(2025, 11, 2, 23, 30);
    }
    void calendarArithmetic()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, firstDay);
        // The first day keeps the time of day of the date passed in; it is not set to midnight.
        QCOMPARE(firstDayOfWeek(date), firstDay);
        const QList<QDateTime> week = getWeekdays(date, 0);
        QCOMPARE(week.size(), 7);
        for (int i = 0; i < 7; ++i) {
            // All seven days are compared by date and by time, so a day skipped, repeated or
            // shifted by an hour at a clock change is noticed.
            QCOMPARE(week[i].date(), firstDay.date().addDays(i));
            QCOMPARE(week[i].time(), date.time());
        }
        // The second argument counts weeks from the week of the date: 1 starts seven days after
        // its Sunday and -2 starts fourteen days before it.
        QCOMPARE(getWeekdays(date, 1).first().date(), firstDay.date().addDays(7));
        QCOMPARE(getWeekdays(date, -2).first().date(), firstDay.date().addDays(-14));
    }

    void showsTheWeekOfTheListsDay_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("header");
        QTest::addRow("spring forward week, 00:30") << local(2025, 3, 12, 0, 30) << numbers(9, 7, 31)
                                                    << QStringLiteral("March 2025");
        QTest::addRow("spring forward week, 23:30") << local(2025, 3, 14, 23, 30) << numbers(9, 7, 31)
                                                    << QStringLiteral("March 2025");
        QTest::addRow("fall back week from its Sunday, 00:30")
            << local(2025, 11, 2, 0, 30) << numbers(2, 7, 30) << QStringLiteral("November 2025");
        QTest::addRow("fall back week from its Saturday, 23:30")
            << local(2025, 11, 8, 23, 30) << numbers(2, 7, 30) << QStringLiteral("November 2025");
        // 31 March 2025 is a Monday, so its week runs from 30 March to 5 April. Five of the seven
        // days are in April, yet the header follows the selected day.
        QTest::addRow("a week across two months keeps the day's month")
            << local(2025, 3, 31, 9, 0) << QStringList{"30", "31", "1", "2", "3", "4", "5"}
            << QStringLiteral("March 2025");
    }
    void showsTheWeekOfTheListsDay()
    {
        QFETCH(QDateTime, day);
        QFETCH(QStringList, days);
        QFETCH(QString, header);
        startLists(day);
        WeekviewCalendar *strip = showStrip();
        WeeklyCalendar *calendar = strip->calendar();
        QCOMPARE(dayNumbers(calendar->weekPage()), days);
        QCOMPARE(calendar->header()->text(), header);
        QCOMPARE(calendar->dayOfWeekView()->names(),
                 (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
        // Qt counts Monday as 1 and Sunday as 7, while the strip starts at Sunday with 0. The
        // remainder turns 7 into 0 and leaves the others alone: Wednesday 12 March stays 3.
        const int weekday = day.date().dayOfWeek() % 7;
        for (int i = 0; i < 7; ++i) {
            const DayCell *cell = cellOf(calendar->weekPage(), i);
            QCOMPARE(cell->isSelected(), i == weekday);
            // Every cell carries the time of the selected day, so a later tap changes the date and
            // keeps the time.
            QCOMPARE(cell->date().time(), day.time());
        }
        // Opening the strip asks for nothing.
        QCOMPARE(m_app->backend().requests().size(), 0);
    }

    void tapSendsTheShownDayToTheLists_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QDateTime>("expected");
        // This Sunday has 25 hours: 24 hours after 00:30 it is 23:30 on the same day. A cell
        // computed in hours would send Sunday again instead of Monday.
        QTest::addRow("Monday after the fall-back Sunday, 00:30")
            << local(2025, 11, 2, 0, 30) << 1 << local(2025, 11, 3, 0, 30);
        QTest::addRow("Sunday of the spring-forward week from its Wednesday, 00:30")
            << local(2025, 3, 12, 0, 30) << 0 << local(2025, 3, 9, 0, 30);
        QTest::addRow("Saturday, 23:30 across spring forward")
            << local(2025, 3, 9, 23, 30) << 6 << local(2025, 3, 15, 23, 30);
        // 21 May 2025 is a Wednesday, index 3. Tapping the day that is already selected still has
        // to reload the lists, since the checks expect one request for each.
        QTest::addRow("the selected day again") << local(2025, 5, 21, 14, 0) << 3 << local(2025, 5, 21, 14, 0);
    }
    void tapSendsTheShownDayToTheLists()
    {
        QFETCH(QDateTime, day);
        QFETCH(int, tapped);
        QFETCH(QDateTime, expected);
        TaskListController &tasks = startLists(day);
        WeekviewCalendar *strip = showStrip();
        WeekPage *page = strip->calendar()->weekPage();
        // Makes sure that the cell about to be tapped shows the expected day, so a wrong layout is
        // told apart from a wrong tap.
        QCOMPARE(cellOf(page, tapped)->text(), QString::number(expected.date().day()));

        tapDay(page, tapped);

        // Compared without waiting: the tap has to set the lists' day and the strip's own
        // selection at once, and only the requests come later.
        QCOMPARE(tasks.selectedDay.value(), expected);
        QCOMPARE(strip->calendar()->selectedDate(), expected);
        QVERIFY(cellOf(page, tapped)->isSelected());
        // The three task lists reload for that day; the day travels in UTC.
        QTRY_COMPARE(m_app->backend().count(kInbound), 1);
        QTRY_COMPARE(m_app->backend().count(kStorage), 1);
        QTRY_COMPARE(m_app->backend().count(kTemporary), 1);
        QCOMPARE(sentTaskDate(m_app->backend()), DateTimeUtils::toUtcString(expected));
        // The UTC text may name another date than the strip: 15 March 23:30 in New York is 03:30
        // on 16 March in UTC. Converted back, it must give the tapped day again.
        QCOMPARE(DateTimeUtils::fromUtcString(sentTaskDate(m_app->backend()))->date(), expected.date());
    }

    void swipesMoveTheWeekAndTheDay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("direction"); // +1 next, -1 previous
        QTest::addRow("next button") << "button" << 1;
        QTest::addRow("previous button") << "button" << -1;
        QTest::addRow("drag left") << "drag" << 1;
        QTest::addRow("drag right") << "drag" << -1;
        QTest::addRow("wheel down") << "wheel" << 1;
        QTest::addRow("wheel up") << "wheel" << -1;
        QTest::addRow("horizontal wheel") << "hwheel" << 1;
    }
    void swipesMoveTheWeekAndTheDay()
    {
        QFETCH(QString, how);
        QFETCH(int, direction);
        const QDateTime wednesday = local(2025, 3, 26, 8, 15);
        TaskListController &tasks = startLists(wednesday);
        WeekviewCalendar *strip = showStrip();
        WeeklyCalendar *calendar = strip->calendar();
        WeekPage *page = calendar->weekPage();

        // Drags and wheel turns have the opposite sign to the direction, because the content moves
        // against the way the weeks advance: for the next week the page is dragged left by half
        // its width, or the wheel gives -120.
        if (how == QLatin1String("button"))
            QTest::mouseClick(direction > 0 ? calendar->nextButton() : calendar->previousButton(), Qt::LeftButton);
        else if (how == QLatin1String("drag"))
            drag(page, -direction * page->width() / 2);
        else if (how == QLatin1String("wheel"))
            wheel(page, QPoint(0, -direction * 120));
        else
            wheel(page, QPoint(-direction * 120, 0));

        const QDateTime expected = wednesday.addDays(7 * direction);
        QCOMPARE(tasks.selectedDay.value(), expected);
        // Pages are counted from kStartPage and not from 0, which leaves room to page into the
        // past.
        QCOMPARE(page->currentPage(), WeekPage::kStartPage + direction);
        // The weekday stays selected across the swipe: from Wednesday 26 March the selection moves
        // to 2 April or 19 March, both at index 3.
        QVERIFY(cellOf(page, 3)->isSelected());
        QCOMPARE(cellOf(page, 3)->date(), expected);
        if (direction > 0) {
            // 30 March to 5 April: its Tuesday names the month.
            QCOMPARE(dayNumbers(page), (QStringList{"30", "31", "1", "2", "3", "4", "5"}));
            QCOMPARE(calendar->header()->text(), QStringLiteral("April 2025"));
        } else {
            QCOMPARE(dayNumbers(page), numbers(16, 7, 31));
            QCOMPARE(calendar->header()->text(), QStringLiteral("March 2025"));
        }
        // One request to each path: a swipe that reported its new day twice would reload the lists
        // twice.
        QTRY_COMPARE(m_app->backend().count(kInbound), 1);
        QTRY_COMPARE(m_app->backend().count(kStorage), 1);
        QTRY_COMPARE(m_app->backend().count(kTemporary), 1);
    }

    void shortDragStaysOnTheWeek()
    {
        TaskListController &tasks = startLists(local(2025, 3, 26, 8, 15));
        WeekPage *page = showStrip()->calendar()->weekPage();
        // An eighth of the width is too short to turn the page, whereas the swipe test turns it
        // with half. The page must fall back without touching the selected day or the server.
        drag(page, -page->width() / 8);
        QCOMPARE(page->currentPage(), WeekPage::kStartPage);
        QCOMPARE(tasks.selectedDay.value(), local(2025, 3, 26, 8, 15));
        QCOMPARE(m_app->backend().requests().size(), 0);
    }

    void threeSwipesForwardAndBackReturn()
    {
        // The way forward crosses the 25-hour Sunday. Three weeks counted in hours from 29 October
        // 00:30 would end on 18 November 23:30, a day short of the 19 November expected below.
        const QDateTime start = local(2025, 10, 29, 0, 30); // the week before the fall-back
        TaskListController &tasks = startLists(start);
        WeeklyCalendar *calendar = showStrip()->calendar();
        const QStringList firstWeek = dayNumbers(calendar->weekPage());
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
            seen.append(dayNumbers(calendar->weekPage()).first());
        }
        QCOMPARE(seen, (QStringList{"2", "9", "16"}));
        QCOMPARE(tasks.selectedDay.value(), local(2025, 11, 19, 0, 30));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
        // Coming back has to restore the same days, the same instant and the same page number, so
        // no shift may build up along the way.
        QCOMPARE(dayNumbers(calendar->weekPage()), firstWeek);
        QCOMPARE(tasks.selectedDay.value(), start);
        QCOMPARE(calendar->weekPage()->currentPage(), WeekPage::kStartPage);
        QVERIFY(cellOf(calendar->weekPage(), 3)->isSelected());
    }

    void followsADayChosenElsewhere()
    {
        TaskListController &tasks = startLists(local(2025, 3, 26, 8, 15));
        WeeklyCalendar *calendar = showStrip()->calendar();
        // Sets the day on the controller, as another part of the application would. 5 June 2025 is
        // a Thursday, so the strip must jump to the week of 1 June and select index 4.
        tasks.selectedDay = local(2025, 6, 5, 8, 15);
        QCOMPARE(dayNumbers(calendar->weekPage()), numbers(1, 7, 30));
        QCOMPARE(calendar->header()->text(), QStringLiteral("June 2025"));
        QVERIFY(cellOf(calendar->weekPage(), 4)->isSelected());
        // And pages on from there.
        QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
        // The next page counts from the day chosen elsewhere, 5 June, and not from the week the
        // strip was opened on.
        QCOMPARE(tasks.selectedDay.value(), local(2025, 6, 12, 8, 15));
        QCOMPARE(dayNumbers(calendar->weekPage()).first(), QStringLiteral("8"));
    }

    void dayCellLooks_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("bold");
        // Today is Tuesday 4 March 2025, the selected day Thursday 6 March.
        QTest::addRow("selected, not today") << 4 << theme::calendarInk << theme::white << true;
        QTest::addRow("today, not selected") << 2 << QColor(Qt::transparent) << theme::accentRed << false;
        QTest::addRow("weekend") << 6 << QColor(Qt::transparent) << theme::calendarInk << false;
        QTest::addRow("other day") << 3 << QColor(Qt::transparent) << theme::calendarInk << false;
    }
    void dayCellLooks()
    {
        QFETCH(int, weekday);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        QFETCH(bool, bold);
        WeeklyCalendar::Options options;
        options.today = local(2025, 3, 4, 9, 0);
        options.initialDate = local(2025, 3, 6, 9, 0);
        // The calendar is built on its own, with fixed dates in place of the clock and without the
        // task lists. The week shown is 2 to 8 March, so index 2 is today and index 4 is the
        // selected day.
        WeeklyCalendar calendar(std::move(options));
        const DayCell *cell = cellOf(calendar.weekPage(), weekday);
        QCOMPARE(cell->fillColor(), fill);
        QCOMPARE(cell->textColor(), text);
        QCOMPARE(cell->isBold(), bold);
    }

    void selectedTodayIsRed()
    {
        WeeklyCalendar::Options options;
        options.today = local(2025, 3, 4, 9, 0);
        options.initialDate = options.today;
        WeeklyCalendar calendar(std::move(options));
        const DayCell *cell = cellOf(calendar.weekPage(), 2);
        QVERIFY(cell->isToday() && cell->isSelected());
        // When today is also selected, red moves from the text to the fill and the text turns
        // white; red text on a red fill could not be read.
        QCOMPARE(cell->fillColor(), theme::accentRed);
        QCOMPARE(cell->textColor(), theme::white);
    }

    void todayStaysTheDayOfCreation()
    {
        // A strip created late on 4 March still marks 4 March as today when
        // it is paged after midnight.
        WeeklyCalendar::Options options;
        // Only `today` is given, no initial date. The days reported below show that the selection
        // then starts on today.
        options.today = local(2025, 3, 4, 23, 59);
        // Declared before the calendar, so that it outlives it: the callback holds a reference to
        // this list.
        QList<QDateTime> reported;
        options.onChangedSelectedDate = [&reported](const QDateTime &d) { reported.append(d); };
        WeeklyCalendar calendar(std::move(options));
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QTest::mouseClick(calendar.nextButton(), Qt::LeftButton);
        QTest::mouseClick(calendar.previousButton(), Qt::LeftButton);
        QVERIFY(cellOf(calendar.weekPage(), 2)->isToday());
        // The exact list also shows that creating and showing the calendar reports nothing; only
        // the two clicks do, one week on and one week back.
        QCOMPARE(reported, (QList<QDateTime>{local(2025, 3, 11, 23, 59), local(2025, 3, 4, 23, 59)}));
    }
};

namespace {

// The strip counts local days: run it where the clocks change.
void runWhereTheClocksChange()
{
    // The expected values in the tables count on this zone, whose clocks change on 9 March and 2
    // November 2025. In a zone without those changes the rows would pass even with days counted as
    // 24 hours.
    setZone("America/New_York");
}

} // namespace

// The zone is handed over as a setup step, so that it applies to the test program as a whole and
// not just to single rows.
YARD_TEST_MAIN_WITH_SETUP(TestWeekStrip, &runWhereTheClocksChange)

#include "tst_week_strip.moc"
