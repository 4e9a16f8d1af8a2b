/*
 * Exercises the application's shell with real widgets and a fake back end: signing in and out, the
 * collapsible sidebar, the stack of pushed screens, and the fade from one screen to the next.
 * Apart from the sign-in, the tests of the whole shell start with openShell(), act by mouse events
 * or through SidebarController, and read the outcome from the shell, the controllers and the
 * requests received. The painting tests use a panel or a ShellBody alone and compare images.
 * Timings are shared by the whole process: initTestCase() shortens them, and tests that need
 * others change them for a while.
 */
#include "app_fixture.h"
#include "planning_support.h"
#include "task_list_support.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "app/calvoro_sidebar.h"
#include "config/local_storage.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/auth/auth_service.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "services/task_list/task_list_service.h"
#include "services/yard/yard_service.h"
#include "view/auth/login_screen.h"
#include "view/dashboard/dashboard_screen.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_container.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "controller/update/update_controller.h"
#include "platform/process_setup.h"
#include "utils/timings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

using namespace yard;
using namespace yard::test;

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

// Under AddressSanitizer freed memory goes to its own allocator.
#if defined(__SANITIZE_ADDRESS__)
#define YARD_SANITIZED_ALLOCATOR
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YARD_SANITIZED_ALLOCATOR
#endif
#endif

namespace {

// This process's resident memory in bytes, or -1 where /proc is not there.
[[maybe_unused]] qint64 residentBytes()
{
#ifdef Q_OS_LINUX
    // The first two numbers of statm are the total and the resident size, both in pages, hence the
    // multiplication by the page size.
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (statm >> size >> resident)
        return resident * sysconf(_SC_PAGESIZE);
#endif
    // Also reached when the file cannot be read, so a caller has to check for a value above 0
    // before it computes with it.
    return -1;
}

// A pushed screen that counts how often it was built.
struct Counted
{
    QString name;
    int built = 0;
    // The factory keeps a pointer to this object and runs again each time the stack has to show
    // the screen anew. The object must therefore stay where it is for as long as its screen can be
    // built.
    SidebarController::ScreenFactory factory()
    {
        return [this](QWidget *parent) {
            ++built;
            // The parent passed in owns the label. The object name is what tests compare to tell
            // which screen is shown.
            auto *w = new QLabel(name, parent);
            w->setObjectName(name);
            return w;
        };
    }
};

// The shell on the home route, as after a sign-in.
CalvoroSidebar *openShell(AppFixture &app)
{
    // The tokens are stored before the change of route, because the Dashboard starts its loads as
    // soon as the shell opens.
    app.storeTokens(makeJwt(3600), QStringLiteral("ref"));
    app.window().show();
    Navigator::instance().offAllNamed(QStringLiteral("/home"));
    // Null when the home route shows something else. Null is also returned when the window is not
    // exposed in time, so callers check the result before using it.
    auto *shell = qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen());
    if (shell && !QTest::qWaitForWindowExposed(shell))
        return nullptr;
    return shell;
}

// The long list of the section titled `section`, its endpoint, and a full
// page of its rows (each row numbered from `first`).
struct SectionList
{
    // Borrowed from the section's controller, which keeps it beyond the life of the section's
    // screen.
    PagedListCore *list = nullptr;
    QString path;
    // The same bytes answer each request, whichever page is asked for.
    QByteArray page;
};

// Needs the section's controller to be registered, so it is called once the shell is open. A title
// that is none of the three named ones is taken as the Schedule.
SectionList sectionList(const QString &section)
{
    // Every %n in the row's pattern becomes the row's number, so for the second row "ob-%n" turns
    // into "ob-2". A total of 500 on full pages tells the list that more pages follow.
    auto page = [](const char *row, int count) {
        QByteArrayList rows;
        for (int n = 1; n <= count; ++n)
            rows << QByteArray(row).replace("%n", QByteArray::number(n));
        return "{\"success\":true,\"totalCount\":500,\"data\":[" + rows.join(',') + "]}";
    };
    if (section == QLatin1String("Task List")) {
        auto &list = TaskListController::to().inbound;
        return {&list, QString::fromLatin1(TaskListService::kInboundPath),
                pageJson(&inboundRowJson, 1, list.options().perPage)};
    }
    if (section == QLatin1String("Planning")) {
        auto &list = OceanBookingController::to().oceanBookingList;
        return {&list, QString::fromLatin1(OceanBookingService::kListPath),
                page(R"({"id":"ob-%n","bookingNumber":"OB-%n","customer":"ACME"})", list.options().perPage)};
    }
    if (section == QLatin1String("Yard")) {
        auto &list = YardController::to().yardEquipment;
        return {&list, QString::fromLatin1(YardService::kInventoryPath),
                page(R"({"id":"eq-%n","equipmentNumber":"MSCU%n","equipmentType":"CONTAINER"})",
                     list.options().perPage)};
    }
    auto &list = YardController::to().scheduleEq;
    return {&list, QString::fromLatin1(YardService::kSchedulePath),
            page(R"({"id":"s%n","equipmentNumber":"TTGX%n","equipmentType":"RAILCAR"})", list.options().perPage)};
}

// Clicks near the top-left corner of a sidebar row, where its icon is.
void tapRow(QWidget *row)
{
    // The point is inside the icon, so it hits the row in the collapsed strip of 70 px as well as
    // in the open sidebar.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
}

// A horizontal drag on the panel: press, moves of at most 10 px, release.
void drag(CollapsibleSidebar *sidebar, int dx)
{
    // The events go straight to the panel. The start at x = 30 is within it at both widths.
    QWidget *panel = sidebar->panel();
    const QPoint start(30, 300);
    // Sent synchronously: the panel has handled each event before the next is made.
    auto send = [panel](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(panel->mapToGlobal(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    int moved = 0;
    // The last step is cut to what remains, so the drag ends exactly at dx. For 51 the steps are
    // five of 10 and one of 1; for -49 they are four of -10 and one of -9. The threshold tests
    // depend on this.
    while (moved != dx) {
        const int step = std::clamp(dx - moved, -10, 10);
        moved += step;
        send(QEvent::MouseMove, start + QPoint(moved, 0), Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, start + QPoint(moved, 0), Qt::NoButton);
}



// A screen with what a band-by-band picture could get wrong: antialiased
// shapes and text across many rows, a child, and transparent parts.
class PaintedScreen : public QWidget
{
public:
    PaintedScreen()
    {
        // A child widget, so that a picture that leaves out children would differ from the grab.
        auto *label = new QLabel(QStringLiteral("Third Party Inspections"), this);
        label->setGeometry(40, 90, 220, 30);
    }

    // Counts each run of paintEvent(), those of a grab included, so tests compare it with an
    // earlier value and not with 0.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(25, 29, 49), 3));
        // Half transparent on purpose: a band painted twice over the same pixels would come out
        // darker.
        p.setBrush(QColor(210, 35, 42, 120));
        p.drawEllipse(QRectF(20.5, 10.25, width() - 41.0, height() - 20.5));
        p.drawLine(QPointF(0, 0), QPointF(width(), height()));
        p.setFont(QFont(p.font().family(), 18));
        p.drawText(QRect(0, 0, width(), height()), Qt::AlignCenter, QStringLiteral("Dashboard"));
    }
};

} // namespace

// There is no init() or cleanup() here: each test makes its own AppFixture or bare widget. What
// passes from one test to the next is the shared Timings and the singletons.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        // Short but not zero, so the animations still run and can be caught midway, while the
        // waits for their end stay brief. The long press is cut for the same reason.
        Timings::forTests().sidebarAnimationMs = 60;
        Timings::forTests().shellFadeMs = 30;
        Timings::forTests().sidebarLongPressMs = 30;
    }
    void signInOpensTheShellOnTheDashboard();
    void entriesSwitchSectionsAndEmptyTheStack_data();
    void entriesSwitchSectionsAndEmptyTheStack();
    void tapOnTheSelectedEntryChangesNothing();
    void pushedScreensAreBuiltAfresh();
    void aGuardedScreenIsLeftOnlyOnceItAgrees();
    void toggleExpandsAndNarrowsTheBody();
    void dragSnapsByThresholds_data();
    void dragSnapsByThresholds();
    void longPressShowsTheEntryText_data();
    void longPressShowsTheEntryText();
    void printEntryClearsTheInboundPrintSearch();
    void updatePendingButtonRunsTheCheck();
    void titleOfTheNewEntryStaysReadableWhileTheHighlightSlides();
    void signOutFromTheDashboardTellsOnlyTheFarewell();
    void panelRepaintedInPartsLooksAsPaintedWhole_data();
    void panelRepaintedInPartsLooksAsPaintedWhole();
    void resizedPanelLooksAsANewPanelOfItsSize();
    void panelLooksAsItsOutlineDrawnWhole_data();
    void panelLooksAsItsOutlineDrawnWhole();
    void changeOfSectionRepaintsOnlyTheRowsTheHighlightCrosses();
    void oldScreenStaysUntilItsPictureIsTakenThenFadesOut_data();
    void oldScreenStaysUntilItsPictureIsTakenThenFadesOut();
    void theNewScreenIsPicturedOnceNotPaintedOnEveryFrameOfTheFade();
    void memoryFreedBeforeAChangeOfScreenGoesBackAtRest();
    void aSectionLeftKeepsTheFirstPageOfItsList_data();
    void aSectionLeftKeepsTheFirstPageOfItsList();
};

// The only test here that takes the way through the sign-in form; the others enter by openShell().
// It also fixes the measures of the freshly opened shell.
void TestShell::signInOpensTheShellOnTheDashboard()
{
    AppFixture app;
    // The adjoining raw strings form a single JSON text, with the user's data and both tokens in
    // `data`.
    app.backend().on("POST", "/Auth/Login",
                     CannedReply::json(200, R"({"success":true,"data":{"userData":{"firstName":"Dana"},)"
                                            R"("accessToken":"acc-1","refreshToken":"ref-1"}})"));
    app.window().show();
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    auto *login = Navigator::instance().currentScreen();
    QTest::keyClicks(login->findChild<QLineEdit *>("userNameField"), QStringLiteral("dana@eastpier.yard"));
    QTest::keyClicks(login->findChild<QLineEdit *>("passwordField"), QStringLiteral("hunter22"));
    QTest::mouseClick(login->findChild<AnimatedButton *>("signInButton"), Qt::LeftButton);
    // Waits longer than usual, as the request, the storing of the session and the change of route
    // all lie between the click and the new route.
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/home"), 5000);

    auto *shell = qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen());
    QVERIFY(shell);
    QVERIFY(QTest::qWaitForWindowExposed(shell));
    QCOMPARE(shell->width(), 1280);
    QVERIFY(Registry::instance().has<DashboardController>());
    QVERIFY(qobject_cast<DashboardScreen *>(shell->shownScreen()));
    QVERIFY(shell->isCollapsed());
    // The strip's width collapsed; open it is 270.
    QCOMPARE(shell->sidebar()->currentWidth(), 70.0);
    QCOMPARE(shell->sidebar()->panel()->width(), 70);
    QCOMPARE(shell->sidebar()->selectedItemIndex(), 0);
    QVERIFY(shell->items().at(0).isSelected);
    QVERIFY(shell->sidebar()->entryRow(0)->isSelected());
    QVERIFY(!shell->sidebar()->showsLogo());
    QCOMPARE(shell->sidebar()->selection()->targetOffset(), 0);
    QVERIFY(SidebarController::to().screenStack.isEmpty());
    // Collapsed: the body takes the whole width beside the strip.
    const int W = shell->width();
    // 7 px remain between the strip of 70 and the body: in a window of 1280 the screen is 1203
    // wide.
    QCOMPARE(shell->shownScreen()->width(), W - 77);
    // Left edge plus width gives the shell's width, so the screen reaches the right edge with
    // neither gap nor overhang.
    QCOMPARE(shell->shownScreen()->mapTo(shell, QPoint(0, 0)).x() + shell->shownScreen()->width(), W);
}

void TestShell::entriesSwitchSectionsAndEmptyTheStack_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("screenClass");
    // The order must be that of the sidebar, because a row's index is its place in this list. The
    // class names carry the namespace, as className() returns them so.
    const QList<std::pair<QString, QString>> entries = {
        {"Dashboard", "yard::DashboardScreen"},        {"Task List", "yard::TaskList"},
        {"Yard", "yard::YardView"},                    {"Yard Placement", "yard::YardPlacementView"},
        {"Planning", "yard::OceanBookingList"},        {"Scan In/Out", "yard::ScanInOut"},
        {"Print & Label", "yard::PrintHome"},          {"Terminal Operations", "yard::TerminalScreen"},
        {"Schedule", "yard::ScheduleView"},            {"Inventory", "yard::InventoryScreen"},
        {"Profile", "yard::ProfileScreen"},
    };
    for (int i = 0; i < entries.size(); ++i)
        QTest::addRow("%s", qPrintable(entries[i].first)) << i << entries[i].first << entries[i].second;
}

void TestShell::entriesSwitchSectionsAndEmptyTheStack()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, screenClass);
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    QVERIFY(shell);
    // A new sidebar entry changes this count, the loops over 11 rows and the table above.
    QCOMPARE(int(shell->items().size()), 11);
    QCOMPARE(shell->items().at(index).label, title);

    // Start from another section so that the entry is not the selected one.
    const int other = index == 1 ? 2 : 1;
    // The Task List is the starting point, or the Yard when the Task List itself is being tested.
    // Without this step the Dashboard's row would tap the entry that is already selected, which
    // does nothing.
    tapRow(shell->sidebar()->entryRow(other));
    Counted a{QStringLiteral("pushedA")}, b{QStringLiteral("pushedB")};
    SidebarController::to().pushScreen(a.factory());
    SidebarController::to().pushScreen(b.factory());
    QCOMPARE(shell->shownScreen()->objectName(), QStringLiteral("pushedB"));

    // One tap drops both pushed screens and shows the section itself.
    tapRow(shell->sidebar()->entryRow(index));
    QCOMPARE(QString::fromLatin1(shell->shownScreen()->metaObject()->className()), screenClass);
    QVERIFY(SidebarController::to().screenStack.isEmpty());
    QCOMPARE(shell->sidebar()->selectedItemIndex(), index);
    // Exactly one entry is marked as selected: the old one must have lost its mark.
    for (int i = 0; i < 11; ++i)
        QCOMPARE(shell->items().at(i).isSelected, i == index);
    // Rows are 49 px apart, so entry 3 has the highlight at 147. The target is set at once, while
    // the current offset slides there and has to be waited for.
    QCOMPARE(shell->sidebar()->selection()->targetOffset(), index * 49);
    QTRY_COMPARE(shell->sidebar()->selection()->currentOffset(), index * 49);
    // A later pop has nothing to pop.
    QPointer<QWidget> section = shell->shownScreen();
    // The stack is empty, so the section must stay the very same widget and not be built again.
    SidebarController::to().popScreen();
    QCOMPARE(shell->shownScreen(), section.data());
    QCOMPARE(b.built, 1);
}

void TestShell::tapOnTheSelectedEntryChangesNothing()
{
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    // From the Dashboard to the Task List, so that entry 1 is the selected one when it is tapped
    // again.
    tapRow(shell->sidebar()->entryRow(1));
    QPointer<QWidget> section = shell->shownScreen();
    Counted pushed{QStringLiteral("loadingInstruction")};
    SidebarController::to().pushScreen(pushed.factory());
    // Kept as a QPointer, so a screen that was replaced would show as null or as another address.
    QPointer<QWidget> top = shell->shownScreen();
    QCOMPARE(top->objectName(), QStringLiteral("loadingInstruction"));

    // A tap on another entry would empty the stack. On the selected entry it must leave the pushed
    // screen in place, with whatever the operator had begun there.
    tapRow(shell->sidebar()->entryRow(1));
    QCOMPARE(shell->shownScreen(), top.data());
    QCOMPARE(SidebarController::to().screenStack.size(), 1);
    QCOMPARE(pushed.built, 1);
}

// The guard receives a continuation and decides when to run it, or whether to run it at all. Until
// then neither the section, nor the highlight, nor the controller's index may move.
void TestShell::aGuardedScreenIsLeftOnlyOnceItAgrees()
{
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    QVERIFY(shell);
    tapRow(shell->sidebar()->entryRow(1));
    SidebarController &nav = SidebarController::to();
    Counted editor{QStringLiteral("editor")};
    nav.pushScreen(editor.factory());
    int asked = 0;
    // Holds the continuation of the latest request to leave, so the test can play the operator's
    // answer later.
    std::function<void()> agreed;
    // The guard belongs to the screen now on top. It refers to the test's local variables, so it
    // may only be called while this test runs.
    nav.guardLeaving(nav.topScreenId(), [&](std::function<void()> leave) {
        ++asked;
        agreed = std::move(leave);
    });

    // Asked, and nothing moves until it agrees.
    tapRow(shell->sidebar()->entryRow(3));
    // Besides the shown screen, the three places that hold the selection are checked: the sidebar,
    // the entries and the controller.
    QCOMPARE(asked, 1);
    QCOMPARE(shell->shownScreen()->objectName(), QStringLiteral("editor"));
    QCOMPARE(shell->sidebar()->selectedItemIndex(), 1);
    QVERIFY(shell->items().at(1).isSelected);
    QVERIFY(!shell->items().at(3).isSelected);
    QCOMPARE(nav.selectedIndex.value(), 1);

    // Staying drops the continuation; asking again asks again.
    agreed = nullptr;
    // A first request that came to nothing does not block the next one: the guard is asked again
    // and hands over a new continuation.
    tapRow(shell->sidebar()->entryRow(3));
    QCOMPARE(asked, 2);
    QVERIFY(agreed);
    // Running the continuation makes the change at once and does not go through the guard a second
    // time, so `asked` stays at 2.
    agreed();
    QCOMPARE(asked, 2);
    QCOMPARE(shell->sidebar()->selectedItemIndex(), 3);
    QCOMPARE(nav.selectedIndex.value(), 3);
    QVERIFY(nav.screenStack.isEmpty());
    QVERIFY(shell->shownScreen()->objectName() != QStringLiteral("editor"));

    // The guard ended with its screen: the next change goes at once.
    nav.pushScreen(editor.factory());
    // The same factory built this screen, but no guard was set for it, so no question is asked.
    tapRow(shell->sidebar()->entryRow(1));
    QCOMPARE(asked, 2);
    QCOMPARE(shell->sidebar()->selectedItemIndex(), 1);
}

// The stack keeps factories, not widgets: a covered screen is deleted, and a pop builds it again.
// A screen must therefore keep elsewhere whatever should outlast being covered.
void TestShell::pushedScreensAreBuiltAfresh()
{
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    // QPointers become null when their widget is deleted, which is how the test sees that the
    // covered screens are gone.
    QPointer<QWidget> dashboard = shell->shownScreen();
    Counted a{QStringLiteral("screenA")}, b{QStringLiteral("screenB")};
    SidebarController &nav = SidebarController::to();

    nav.pushScreen(a.factory());
    QPointer<QWidget> firstA = shell->shownScreen();
    nav.pushScreen(b.factory());
    QCOMPARE(shell->shownScreen()->objectName(), QStringLiteral("screenB"));
    // Only the shown screen stays alive.
    QTRY_VERIFY(!firstA);
    // Waited for, since an old screen is discarded only after it has faded out.
    QTRY_VERIFY(!dashboard);

    nav.popScreen();
    QCOMPARE(shell->shownScreen()->objectName(), QStringLiteral("screenA"));
    // Once for the push and once for the return from screenB.
    QCOMPARE(a.built, 2);
    // With the last pushed screen gone, the section itself is built again, here the Dashboard.
    nav.popScreen();
    QVERIFY(qobject_cast<DashboardScreen *>(shell->shownScreen()));
    QPointer<QWidget> dashboardAgain = shell->shownScreen();
    QVERIFY(dashboardAgain);
    nav.popScreen(); // empty: nothing happens
    QCOMPARE(shell->shownScreen(), dashboardAgain.data());
    QCOMPARE(a.built, 2);
    // A popped screen is not built again.
    QCOMPARE(b.built, 1);
}

// The state and the body's width change at the start of the animation, and only the panel's own
// width moves step by step. The screen is thus laid out once for a toggle and not on every frame.
void TestShell::toggleExpandsAndNarrowsTheBody()
{
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    CollapsibleSidebar *sidebar = shell->sidebar();
    const int W = shell->width();

    tapRow(sidebar->toggleRow());
    // Reported at once, before the panel has moved.
    QVERIFY(!shell->isCollapsed());
    QVERIFY(sidebar->isAnimating());
    // Still short of the open width of 270, so the checks around this line do look at the start of
    // the movement.
    QVERIFY(sidebar->currentWidth() < 260);
    // The open panel takes 270 px and 10 more stay free beside it, so a shell of 1280 leaves 1000
    // for the screen.
    QCOMPARE(shell->shownScreen()->width(), W - 280);
    QCOMPARE(shell->shownScreen()->mapTo(shell, QPoint(0, 0)).x() + shell->shownScreen()->width(), W);
    QTRY_COMPARE(sidebar->currentWidth(), 270.0);
    QCOMPARE(sidebar->panel()->width(), 270);
    QVERIFY(sidebar->showsLogo());
    QVERIFY(sidebar->findChild<QLabel *>("sidebarLogo")->isVisible());

    tapRow(sidebar->toggleRow());
    QVERIFY(shell->isCollapsed());
    // The logo goes as soon as the collapse begins; the small icon is checked when the panel has
    // come to rest.
    QVERIFY(!sidebar->showsLogo());
    QCOMPARE(shell->shownScreen()->width(), W - 77);
    QTRY_COMPARE(sidebar->currentWidth(), 70.0);
    QVERIFY(sidebar->findChild<QLabel *>("sidebarIcon")->isVisible());
}

void TestShell::dragSnapsByThresholds_data()
{
    QTest::addColumn<bool>("startExpanded");
    QTest::addColumn<int>("dx");
    QTest::addColumn<qreal>("restWidth");
    QTest::addColumn<bool>("collapsed");
    // Open, a drag has to pass 120 px: 70 + 51 = 121 expands, 70 + 50 = 120 falls back. Closing,
    // it has to reach 220: 270 - 49 = 221 stays open, 270 - 50 = 220 collapses.
    QTest::addRow("open by 51 expands") << false << 51 << 270.0 << false;
    QTest::addRow("open by 50 falls back") << false << 50 << 70.0 << true;
    QTest::addRow("close to 221 stays expanded") << true << -49 << 270.0 << false;
    QTest::addRow("close to 220 collapses") << true << -50 << 70.0 << true;
    // The last two rows pull far past the ends; the width stops at 270 and at 70.
    QTest::addRow("beyond the open bound") << false << 400 << 270.0 << false;
    QTest::addRow("beyond the closed bound") << true << -400 << 70.0 << true;
}

void TestShell::dragSnapsByThresholds()
{
    QFETCH(bool, startExpanded);
    QFETCH(int, dx);
    QFETCH(qreal, restWidth);
    QFETCH(bool, collapsed);
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    CollapsibleSidebar *sidebar = shell->sidebar();
    if (startExpanded) {
        tapRow(sidebar->toggleRow());
        // The drag must start from the open width at rest, or the thresholds would be counted from
        // somewhere in between.
        QTRY_COMPARE(sidebar->currentWidth(), 270.0);
    }
    drag(sidebar, dx);
    // The two widths are 200 px apart, so a drag at least that long ends at a bound. The table's
    // rows of about 50 px stop midway and need an animation to finish.
    const bool atBound = std::abs(dx) >= 200;
    if (atBound) {
        // Let go at a bound: reported at once, no animation.
        QVERIFY(!sidebar->isAnimating());
        QCOMPARE(sidebar->currentWidth(), restWidth);
    }
    // Covers both cases: a drag let go midway first has to slide to the nearer rest width.
    QTRY_COMPARE(sidebar->currentWidth(), restWidth);
    QTRY_COMPARE(shell->isCollapsed(), collapsed);
    QCOMPARE(sidebar->isCollapsed(), collapsed);
    // 77 and 280 are the room the sidebar takes from the body, collapsed and open.
    QCOMPARE(shell->shownScreen()->width(), collapsed ? shell->width() - 77 : shell->width() - 280);
    // The press did not turn into a tap on an entry.
    QCOMPARE(sidebar->selectedItemIndex(), 0);
}

void TestShell::longPressShowsTheEntryText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // The text is given by the entry and need not be its label: Profile answers with "Logout", and
    // Inventory in small letters.
    QTest::addRow("Profile") << 10 << "Logout";
    QTest::addRow("Inventory") << 9 << "inventory";
    QTest::addRow("Print & Label") << 6 << "Print & Label";
    QTest::addRow("Dashboard") << 0 << "Dashboard";
    // A null string marks an entry without a text for a long press.
    QTest::addRow("Scan In/Out: nothing") << 5 << QString();
}

void TestShell::longPressShowsTheEntryText()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    auto *row = shell->sidebar()->entryRow(index);
    // Both are looked up by object name within the shell, so renaming them there breaks this test.
    auto *snack = shell->findChild<QLabel *>("shellSnackbar");
    auto *timer = shell->findChild<QTimer *>("shellSnackbarTimer");
    QVERIFY(snack && timer);

    // isNull() and not isEmpty(), as only the null string has this meaning in the table.
    if (text.isNull()) {
        QVERIFY(!shell->items().at(index).onLongPress);
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!snack->isVisible());
        return;
    }
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(20, 20));
    // The button is held down while the wait runs the event loop, which lets the long press come
    // due. Releasing it earlier would make this a tap.
    QTRY_VERIFY(snack->isVisible());
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(snack->text(), text);
    QCOMPARE(timer->interval(), 4000);
    QVERIFY(timer->isActive());
    // Nothing else changes: the section stays.
    QCOMPARE(shell->sidebar()->selectedItemIndex(), 0);
    // The release after a long press does not count as a tap, or the entry's section would be open
    // now.
    QVERIFY(qobject_cast<DashboardScreen *>(shell->shownScreen()));
}

void TestShell::printEntryClearsTheInboundPrintSearch()
{
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    // A search left in the list for printing; opening the Print & Label section has to start
    // without it.
    TaskListController::to().inboundPrint.search = QStringLiteral("EMCU");
    tapRow(shell->sidebar()->entryRow(6));
    QCOMPARE(TaskListController::to().inboundPrint.search.value(), QString());
    QCOMPARE(QString::fromLatin1(shell->shownScreen()->metaObject()->className()), QStringLiteral("yard::PrintHome"));
}

void TestShell::updatePendingButtonRunsTheCheck()
{
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    auto *button = shell->findChild<QPushButton *>("updatePendingButton");
    QVERIFY(button);
    // The controller is a singleton, so its flag may come from an earlier test; it is set to a
    // known state first.
    UpdateController::instance().updateSkipped = false;
    QVERIFY(!button->isVisible());

    // A dismissed version is stored so that the test can see the click remove it.
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("2.0.0")), 2000);
    // The button follows this value directly, without a turn of the event loop.
    UpdateController::instance().updateSkipped = true;
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("UPDATE PENDING"));
    QCOMPARE(button->toolTip(), QStringLiteral("Update Available"));
    QCOMPARE(button->height(), 40);
    // One pixel of play, because halving whole-number widths rounds.
    QVERIFY(qAbs(button->geometry().center().x() - shell->width() / 2) <= 1);
    // It covers nothing of the screen: the screen ends above it.
    QWidget *screen = shell->shownScreen();
    // The screen lies deeper in the widget tree, so its rectangle is first mapped to the shell's
    // coordinates, those the button's geometry is compared in.
    const QRect screenArea(screen->mapTo(shell, QPoint(0, 0)), screen->size());
    QVERIFY2(!screenArea.intersects(button->geometry()),
             qPrintable(QStringLiteral("screen bottom %1, button top %2").arg(screenArea.bottom()).arg(button->y())));
    QVERIFY(button->geometry().bottom() < shell->height());

    // The counter runs on through the whole process, so only its growth says anything.
    const int checks = UpdateController::instance().versionChecksStarted();
    QTest::mouseClick(button, Qt::LeftButton);
    // The flag and the button change within the click; the check itself starts a little later and
    // is waited for.
    QVERIFY(!UpdateController::instance().updateSkipped.value());
    QVERIFY(!button->isVisible());
    // Without the button the screen has the whole height again.
    QCOMPARE(shell->shownScreen()->height(), shell->body()->height());
    QTRY_VERIFY(UpdateController::instance().versionChecksStarted() > checks);
    // Taking up the update again removes the stored dismissal.
    QVERIFY(!LocalStorage::text(LocalStorage::kDismissedVersion));
    // The check may have opened a popup, which must not stay over into the next test.
    AppFixture::closeOverlays();
}

// The highlight takes its time to reach a newly chosen entry; until it is
// there, the entry's title is drawn as on the panel, not white on white.
void TestShell::titleOfTheNewEntryStaysReadableWhileTheHighlightSlides()
{
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    QVERIFY(shell);
    tapRow(shell->sidebar()->toggleRow()); // expanded: titles show
    // The opening of the panel has to be over, as it uses the same duration that is about to be
    // set to a minute.
    QTRY_VERIFY(!shell->sidebar()->isAnimating());
    const int savedMs = Timings::current().sidebarAnimationMs;
    Timings::forTests().sidebarAnimationMs = 60000; // the slide stays at its start
    // Entry 8 is far from the Dashboard's, and with a slide of a minute the highlight is still
    // near the top when the picture is taken.
    tapRow(shell->sidebar()->entryRow(8));
    CollapsibleItemWidget *row = shell->sidebar()->entryRow(8);
    QVERIFY(row->isSelected());
    QVERIFY(shell->sidebar()->selection()->isSliding());

    QImage picture(row->size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // Only the row's own drawing and its children are rendered onto white, without a background. A
    // title drawn in white would leave no trace in the picture.
    row->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    int inked = 0;
    // Starts to the right of the icon, so that the icon's pixels are not taken for text.
    for (int x = CollapsibleItemWidget::kIconSize + 20; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qGray(picture.pixel(x, y)) < 235)
                ++inked;
    Timings::forTests().sidebarAnimationMs = savedMs;
    // White has a gray value of 255 and does not count below 235. Over 30 darker pixels can only
    // come from a title in a readable colour.
    QVERIFY2(inked > 30, qPrintable(QString::number(inked)));
}

namespace {
// Every list of the Dashboard answers with no rows.
void answerDashboardEmpty(FakeBackend &backend)
{
    // One body serves all four lists: a success without rows, so the Dashboard settles with
    // neither cards nor errors.
    const QByteArray empty = R"({"success":true,"totalCount":0,"data":[]})";
    backend.on("GET", "/Schedule/GetCalledButNotAssignedList", CannedReply::json(200, empty));
    backend.on("POST", "/ThirdPartyInspectionRequest/GetAllThirdPartyInspectionRequestList", CannedReply::json(200, empty));
    backend.on("POST", "/Equipment/GetScheduleEquipmentDashboard", CannedReply::json(200, empty));
    backend.on("POST", "/Packaging/GetPackagingInventoryAlerts", CannedReply::json(200, empty));
}
} // namespace

// Signing out while the Dashboard shows: the shell starts again on a new
// Dashboard while the farewell shows, and that screen loads nothing; the
// operator sees "We hope to see you soon!" and no refused call.
void TestShell::signOutFromTheDashboardTellsOnlyTheFarewell()
{
    AppFixture app;
    FakeBackend &backend = app.backend();
    answerDashboardEmpty(backend);
    backend.on("GET", "/Auth/Logout", CannedReply::json(200, R"({"success":true})"));
    answerTaskListsEmpty(backend);
    answerPlanningListsEmpty(backend);
    CalvoroSidebar *shell = openShell(app);
    QVERIFY(shell);
    QVERIFY(qobject_cast<DashboardScreen *>(shell->shownScreen()));
    DashboardController &dashboard = DashboardController::to();
    // The Dashboard has loaded once. The checks after the sign-out are about the second Dashboard,
    // built when the shell starts again.
    QTRY_COMPARE(backend.count(QStringLiteral("/Equipment/GetScheduleEquipmentDashboard")), 1);
    // No request of the first Dashboard may still be under way, since its failure would be
    // mistaken for one caused by the sign-out.
    QTRY_VERIFY(!dashboard.scheduleEquipment.isBusy() && !dashboard.calledNotAssigned.isBusy());

    // The farewell stays a moment before the sign-in screen, as in the
    // application.
    const int navigateDelay = Timings::current().signOutFarewellMs;
    // The farewell has to last long enough for the new Dashboard to be built while it shows; that
    // is the moment this test is about.
    Timings::forTests().signOutFarewellMs = 300;
    // A scope guard and not a last line, because a failing QVERIFY returns from the function
    // early.
    const auto restore = qScopeGuard([navigateDelay] { Timings::forTests().signOutFarewellMs = navigateDelay; });
    // No error was there before the sign-out, so one found afterwards comes from it.
    QCOMPARE(errorPopupMessages(), QStringList());
    SnackbarLog snackbars;
    runTask(AuthService::logout());
    QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/login"));

    QCOMPARE(errorPopupMessages().join(QStringLiteral(" | ")), QString());
    QTRY_VERIFY(snackbars.shown.contains(QStringLiteral("Success: We hope to see you soon!")));
    for (const QString &shown : snackbars.shown)
        QVERIFY2(!shown.contains(QStringLiteral("Not signed in")), qPrintable(shown));
    // The lists hold different kinds of rows, so they are brought to their common base to go
    // through one loop.
    for (const LoadState *list : {static_cast<const LoadState *>(&dashboard.packagingAlerts),
                                  static_cast<const LoadState *>(&dashboard.scheduleEquipment),
                                  static_cast<const LoadState *>(&dashboard.thirdPartyInspections),
                                  static_cast<const LoadState *>(&dashboard.calledNotAssigned)}) {
        // A load that was started and refused would show here even without a message, as a failure
        // text in its list.
        QVERIFY(!list->isBusy());
        QCOMPARE(list->failure(), QString());
    }
}

void TestShell::panelRepaintedInPartsLooksAsPaintedWhole_data()
{
    QTest::addColumn<QRect>("part");
    // In the plain middle (behind a sliding highlight), touching its
    // edges, and parts that reach into the soft edge or a rounded corner.
    QTest::newRow("middle") << QRect(10, 120, 50, 49);
    // In a strip of 70 x 792 the plain middle runs from x = 4 to 65 and from y = 16 to 775. The
    // next two rows reach two pixels past it, sideways and then up and down, where a shortcut for
    // the middle would paint wrongly.
    QTest::newRow("plain middle's corners") << QRect(4, 16, 62, 760);
    QTest::newRow("two pixels into the soft edge") << QRect(2, 120, 66, 49);
    QTest::newRow("two rows into the corners") << QRect(4, 14, 62, 764);
    QTest::newRow("left edge") << QRect(0, 120, 20, 49);
    QTest::newRow("right edge") << QRect(55, 120, 15, 49);
    QTest::newRow("top corner") << QRect(0, 0, 70, 30);
    QTest::newRow("bottom corner") << QRect(40, 770, 30, 22);
}

void TestShell::panelRepaintedInPartsLooksAsPaintedWhole()
{
    QFETCH(QRect, part);
    CollapsibleContainer panel;
    panel.resize(70, 792);
    // Renders into an image of the panel's full size, so a pixel has the same coordinates whether
    // a part or the whole was painted. The empty flags leave out the window's background and the
    // children.
    auto paint = [&panel](const QRegion &area) {
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // What is rendered from the region lands at the offset given.
        panel.render(&image, area.boundingRect().topLeft(), area, {});
        return image;
    };
    const QImage whole = paint(QRegion(panel.rect()));
    // The clip is what makes the panel take its way of painting a part; the picture stays
    // transparent outside it.
    const QImage inPart = paint(QRegion(part));
    // Only the pixels of the part are compared, and exactly: a difference of one step would show
    // as a seam on the screen.
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            QVERIFY2(inPart.pixel(x, y) == whole.pixel(x, y),
                     qPrintable(QStringLiteral("pixel %1,%2: %3 against %4")
                                    .arg(x).arg(y).arg(inPart.pixel(x, y), 8, 16).arg(whole.pixel(x, y), 8, 16)));
}

namespace {
// Collects where a widget is painted.
class PaintedArea : public QObject
{
public:
    // Works as an event filter on the widget, so the widget's class needs no change. It has to be
    // created after the paints that should not count.
    explicit PaintedArea(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    // The union of all regions painted since the filter was installed; an empty area means that
    // the widget was not painted.
    QRegion area;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            area += static_cast<QPaintEvent *>(event)->region();

        // The event goes on to the widget, which still paints itself.
        return false;
    }

private:
    // Borrowed; the sidebar owns the row.
    QWidget *m_widget;
};
} // namespace

// The highlight sliding from the Dashboard to the Task List repaints the two
// rows it crosses, not every entry of the sidebar on each step.
void TestShell::changeOfSectionRepaintsOnlyTheRowsTheHighlightCrosses()
{
    AppFixture app;
    FakeBackend &backend = app.backend();
    answerDashboardEmpty(backend);
    answerTaskListsEmpty(backend);
    answerPlanningListsEmpty(backend);
    CalvoroSidebar *shell = openShell(app);
    QVERIFY(shell);
    CollapsibleSidebar *sidebar = shell->sidebar();
    // Three movements can cause paints: the fade of the body, the panel's change of width and the
    // sliding highlight. All must be over before paints can be put down to the tap.
    auto settled = [&] {
        return shell->body()->isSettled() && !sidebar->isAnimating() && !sidebar->selection()->isSliding();
    };
    QTRY_VERIFY(settled());
    // Held by pointer, as a QObject cannot be copied or moved and the filter is known by its
    // address.
    std::vector<std::unique_ptr<PaintedArea>> rows;
    for (int i = 0; i < 11; ++i)
        rows.push_back(std::make_unique<PaintedArea>(sidebar->entryRow(i)));

    tapRow(sidebar->entryRow(1));
    // Waiting for a paint of row 1 as well makes sure the highlight has really arrived; a settled
    // state alone might be read before the first step was painted.
    QTRY_VERIFY(settled() && !rows[1]->area.isEmpty());
    // Delivers the paints still in the queue, so a late one for another row is not missed.
    QCoreApplication::processEvents();
    QCOMPARE(errorPopupMessages(), QStringList());

    // The Dashboard's row is left by the highlight and the Task List's entered by it. Rows 2 to 10
    // are not touched.
    QVERIFY(!rows[0]->area.isEmpty());
    for (int i = 2; i < 11; ++i)
        QVERIFY2(rows[i]->area.isEmpty(), qPrintable(QStringLiteral("entry %1 was repainted").arg(i)));
}

void TestShell::resizedPanelLooksAsANewPanelOfItsSize()
{
    // The kept outline follows the size: a panel painted at one size and
    // then another looks as a panel painted only at the second.
    auto paint = [](CollapsibleContainer &panel) {
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        panel.render(&image, QPoint(), QRegion(panel.rect()), {});
        return image;
    };
    CollapsibleContainer resized;
    resized.resize(70, 792);
    // This first painting is what makes the panel keep an outline for 70 x 792; without it the
    // test would compare two fresh panels.
    const QImage before = paint(resized);
    resized.resize(270, 600);
    const QImage after = paint(resized);
    CollapsibleContainer fresh;
    fresh.resize(270, 600);
    // Compares every pixel. An outline kept from the old size would show in the edges and corners.
    QCOMPARE(after, paint(fresh));
    // Shows that the two paintings were really of different sizes.
    QVERIFY(after.size() != before.size());
}

void TestShell::panelLooksAsItsOutlineDrawnWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("collapsed") << QSize(70, 792);
    QTest::newRow("open") << QSize(270, 792);
    // An odd width and height leave no even halves, where a stretched middle could be a pixel off.
    // The last two sizes are too small for two full corners side by side or one above the other.
    QTest::newRow("odd sizes") << QSize(131, 357);
    QTest::newRow("narrower than its two corners") << QSize(30, 400);
    QTest::newRow("lower than its two corners") << QSize(300, 36);
}

// The panel's outline is kept small and stretched: every pixel of the panel
// is the one its outline drawn whole at the panel's size has.
void TestShell::panelLooksAsItsOutlineDrawnWhole()
{
    QFETCH(QSize, size);
    CollapsibleContainer panel;
    panel.resize(size);
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    panel.render(&shown, QPoint(), QRegion(panel.rect()), {});
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so that it has ended before the image is read.
        QPainter p(&whole);
        // Draws the outline directly at the full size, without the kept picture, and so serves as
        // the reference.
        CollapsibleContainer::paintOutline(p, QSizeF(size));
    }
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QVERIFY2(shown.pixel(x, y) == whole.pixel(x, y),
                     qPrintable(QStringLiteral("pixel %1,%2: %3 against %4")
                                    .arg(x).arg(y).arg(shown.pixel(x, y), 8, 16).arg(whole.pixel(x, y), 8, 16)));
}

void TestShell::oldScreenStaysUntilItsPictureIsTakenThenFadesOut_data()
{
    QTest::addColumn<bool>("changedAgain");
    QTest::newRow("one change") << false;
    QTest::newRow("a second change while the picture is taken") << true;
}

// Follows one change of screen through its stages: the new screen is built but hidden, the old one
// is pictured in bands, then they swap and the picture fades. With `changedAgain`, a third screen
// arrives during the picturing.
void TestShell::oldScreenStaysUntilItsPictureIsTakenThenFadesOut()
{
    QFETCH(bool, changedAgain);
    const int sliceMs = Timings::current().shellPictureSliceMs;
    const int fadeMs = Timings::current().shellFadeMs;
    // A band a turn, and a fade long enough to look at its picture.
    Timings::forTests().shellPictureSliceMs = 0;
    Timings::forTests().shellFadeMs = 60000;
    // Takes the old values by copy and restores them on every way out, a failed check included.
    const auto restore = qScopeGuard([sliceMs, fadeMs] {
        Timings::forTests().shellPictureSliceMs = sliceMs;
        Timings::forTests().shellFadeMs = fadeMs;
    });
    ShellBody body;
    body.resize(400, 300);
    body.setShellGeometry(400, false);
    // ShellBody has its own show() for a screen, which hides the one inherited from QWidget; the
    // window therefore needs the qualified name.
    body.QWidget::show(); // the window, not a screen in it
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QPointer<QWidget> old = new PaintedScreen;
    // With no screen before it there is nothing to fade, so the first one is visible at once.
    body.show(old);
    QVERIFY(old->isVisible());
    // The reference is taken while the old screen is still shown, and in the same format as the
    // later picture so that the channels can be compared.
    const QImage expected = old->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QPointer<QWidget> next = new QLabel(QStringLiteral("Task List"));
    body.show(next);
    // Built and placed at once, shown once the old screen's picture is
    // complete: the old screen stays until then.
    QCOMPARE(body.screen(), next.data());
    // It already has the body's full size, although it is hidden, so it does not have to be laid
    // out again when it appears.
    QCOMPARE(next->geometry(), QRect(0, 0, 400, 300));
    QVERIFY(body.isTakingPicture());
    QVERIFY(!body.isSettled());
    QVERIFY(old->isVisible());
    QVERIFY(!next->isVisible());
    if (changedAgain) {
        // The screen that waited is never shown; the latest takes its place.
        QPointer<QWidget> waited = next;
        // The old screen is still the one on view, so its picture goes on; only the screen that
        // comes after it is exchanged.
        next = new QLabel(QStringLiteral("Yard"));
        body.show(next);
        QCOMPARE(body.screen(), next.data());
        QVERIFY(old->isVisible());
        // The QPointer turning null shows that the screen in between was deleted and does not pile
        // up behind the fade.
        QTRY_VERIFY_WITH_TIMEOUT(!waited, 10000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!body.isTakingPicture(), 10000);
    QVERIFY(next->isVisible());
    // Hidden under its picture, discarded when the fade ends.
    QVERIFY(old);
    // Still alive but hidden: with a fade of a minute the end, at which it is discarded, is not
    // reached here.
    QVERIFY(!old->isVisible());
    QCOMPARE(body.screen(), next.data());
    QVERIFY(body.isFading());
    // The picture fading out is the old screen's, as a grab of it whole.
    const QImage picture = body.fadingPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(picture.size(), expected.size());
    // Drawn a band at a time, an antialiased edge may come out a few steps
    // of a channel (of 255) away from the edge drawn whole, never more.
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // Keeps the largest difference of any channel at any pixel, so a single bad pixel is
            // not averaged away.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    // A red of 210 may come out as 206 but not as 205. A missing band or a lost child would differ
    // by far more.
    QVERIFY2(worst <= 4, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
}

// The counterpart for the arriving screen: once it has been pictured, the fade blends two
// pictures, and an expensive screen costs nothing more per frame.
void TestShell::theNewScreenIsPicturedOnceNotPaintedOnEveryFrameOfTheFade()
{
    const int sliceMs = Timings::current().shellPictureSliceMs;
    const int fadeMs = Timings::current().shellFadeMs;
    // A band a turn, and a fade long enough to watch many of its frames.
    Timings::forTests().shellPictureSliceMs = 0;
    Timings::forTests().shellFadeMs = 60000;
    const auto restore = qScopeGuard([sliceMs, fadeMs] {
        Timings::forTests().shellPictureSliceMs = sliceMs;
        Timings::forTests().shellFadeMs = fadeMs;
    });
    ShellBody body;
    body.resize(400, 300);
    body.setShellGeometry(400, false);
    body.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    body.show(new QLabel(QStringLiteral("Task List")));
    QPointer<PaintedScreen> next = new PaintedScreen;
    // Given the body's size before the grab, so the reference has the layout the screen will have
    // in the body.
    next->resize(400, 300);
    // The grab paints the screen too, which is why the count of paints is read only later.
    const QImage expected = next->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    body.show(next);

    // Shown under the old screen's picture, then pictured itself, a band a
    // turn; the fade runs over that picture.
    QTRY_VERIFY_WITH_TIMEOUT(!body.arrivingPicture().isNull(), 10000);
    // The arriving screen is really shown during the fade, with the pictures on top of it.
    QVERIFY(next->isVisible());
    QVERIFY(body.isFading());
    // Compared by the same measure as the old screen's picture, with up to 4 steps of play for
    // edges drawn band by band.
    const QImage arriving = body.arrivingPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(arriving.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < arriving.height(); ++y)
        for (int x = 0; x < arriving.width(); ++x) {
            const QRgb a = arriving.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    QVERIFY2(worst <= 4, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));

    // Frames of the fade paint the two pictures, never the screen under them.
    auto *fade = body.findChild<QWidget *>(QStringLiteral("shellBodyFade"));
    QVERIFY(fade);
    PaintCounter fadePaints(fade);
    // Read once the arriving picture is complete; the paints that made it are part of this number.
    const int screenPaints = next->paints;
    // At least five frames have to pass, otherwise an unchanged count would say little.
    QTRY_VERIFY_WITH_TIMEOUT(fadePaints.paints >= 5, 10000);
    QCOMPARE(next->paints, screenPaints);
}

void TestShell::memoryFreedBeforeAChangeOfScreenGoesBackAtRest()
{
#if !defined(__GLIBC__) || defined(YARD_SANITIZED_ALLOCATOR)
    QSKIP("Freed memory is kept for reuse only by the GNU C library's own allocator");
#else
    TimingsOverride timings;
    // The memory is given back only when the shell has been at rest for this long; 10 ms keeps the
    // wait short.
    Timings::forTests().shellRestMs = 10;
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    QVERIFY(shell);

    // A burst of 40 MB in blocks small enough to come from the heap, touched
    // and freed again under a block still held, as reading a large reply
    // leaves it: the heap keeps the freed room for reuse.
    constexpr qint64 kBurst = 40 * 1024 * 1024;
    // 64 KiB is below the size from which the GNU C library maps a block on its own and returns it
    // as soon as it is freed. The 40 MiB make 640 such blocks.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<void *> blocks;
    for (qint64 taken = 0; taken < kBurst; taken += qint64(kBlock)) {
        void *block = std::malloc(kBlock);
        QVERIFY(block);
        // Memory that was never written to takes no room; writing to each block makes its pages
        // resident.
        std::memset(block, 0x5a, kBlock);
        blocks.push_back(block);
    }
    // Allocated last, so it lies beyond the burst and keeps the heap's end in use. Without it the
    // library could shrink the heap by itself on free(), and the test would show nothing.
    void *fence = std::malloc(kBlock);
    QVERIFY(fence);
    const qint64 peak = residentBytes();
    // Fails here when the size cannot be read, rather than computing with -1.
    QVERIFY(peak > 0);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    const qint64 held = residentBytes();
    // Less than 10 MiB may have gone back by now; otherwise there would be nothing left for the
    // shell to release.
    QVERIFY2(peak - held < kBurst / 4, "the freed burst should still be resident, kept for reuse");

    // The change of section starts it: once the fade is over and the shell is at rest, the freed
    // room is returned.
    tapRow(shell->sidebar()->entryRow(2));
    // More than 30 MiB of the 40 have to go back. The rest is left as play for what the new
    // section itself allocates.
    QTRY_VERIFY2_WITH_TIMEOUT(held - residentBytes() > kBurst * 3 / 4,
                              qPrintable(QStringLiteral("given back: %1 MiB").arg((held - residentBytes()) / (1024 * 1024))),
                              30000);
    // Held until the measuring is over, so that freeing it cannot be the cause of the drop.
    std::free(fence);
#endif
}

void TestShell::aSectionLeftKeepsTheFirstPageOfItsList_data()
{
    QTest::addColumn<QString>("section");
    for (const char *section : {"Task List", "Planning", "Yard", "Schedule"})
        QTest::addRow("%s", section) << QString::fromLatin1(section);
}

// The long list of a section read to page 3 stays whole under a screen
// opened over the section, and keeps its first page once the operator has
// left the section: its next page is page 2 again.
void TestShell::aSectionLeftKeepsTheFirstPageOfItsList()
{
    QFETCH(QString, section);
    AppFixture app;
    CalvoroSidebar *shell = openShell(app);
    QVERIFY(shell);
    // Only after openShell(), as this reaches into the controllers of the sections.
    const SectionList shown = sectionList(section);
    PagedListCore &list = *shown.list;
    const int perPage = list.options().perPage;
    // Any method and any page get the same full page, so three loads give three times perPage
    // rows.
    app.backend().on("*", shown.path, CannedReply::json(200, shown.page));
    // Found by its label, so the test does not depend on the order of the sidebar.
    const int entry = int(std::find_if(shell->items().begin(), shell->items().end(),
                                       [&](const CollapsibleItem &item) { return item.label == section; })
                          - shell->items().begin());
    tapRow(shell->sidebar()->entryRow(entry));
    // Starts over from page 1 whatever the section loaded when it opened, so the two further loads
    // end on page 3.
    runTask(list.loadFirst());
    runTask(list.loadMore());
    runTask(list.loadMore());
    QCOMPARE(list.page(), 3);
    QCOMPARE(list.rowCount(), 3 * perPage);

    // A screen opened over the section: the section is still there.
    Counted details{QStringLiteral("details")};
    SidebarController::to().pushScreen(details.factory());
    QTRY_VERIFY(shell->body()->isSettled());
    // Carries out the deletions that are still posted. The section's widget is then gone, and the
    // list has to be whole even so: covering a section is not leaving it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(list.rowCount(), 3 * perPage);
    QCOMPARE(list.page(), 3);

    // The last entry is the Profile, which is none of the four sections tested.
    tapRow(shell->sidebar()->entryRow(int(shell->items().size()) - 1));
    // Waited for, as the cut to one page need not happen within the tap.
    QTRY_COMPARE(list.rowCount(), perPage);
    QCOMPARE(list.page(), 1);
    // The list must know that more rows follow, or it would not load on when the operator comes
    // back.
    QVERIFY(!list.atEnd());
    runTask(list.loadMore());
    // Page 2 and not page 4: the page counter was cut together with the rows. Had only the rows
    // gone, pages 2 and 3 would be missing from the list.
    QCOMPARE(list.page(), 2);
    QCOMPARE(list.rowCount(), 2 * perPage);
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
