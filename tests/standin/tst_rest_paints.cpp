// The window at rest does nothing: after a sign-in at the stand-in, with the
// Task List shown and its cards loaded, a stretch with nothing changing
// delivers no paint event and wakes no timer, beyond a focused field's
// blinking caret. The window is the application's own root view, with its
// route changes, screen cross-fade and sidebar animations as they run.
#include "app_fixture.h"

#include "standin_fixture.h"
#include "standin_server.h"

#include "app/calvoro_sidebar.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "view/app/my_app.h"
#include "view/auth/login_screen.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_container.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

constexpr int kWaitMs = 10000;
// The stretch at rest that is counted.
constexpr int kRestMs = 1500;

// Counts the paint and timer events the application delivers, by receiver
// ("ClassName#objectName"), leaving out a focused field's caret.
class RestCounter : public QObject
{
public:
    RestCounter() { qApp->installEventFilter(this); }
    ~RestCounter() override { qApp->removeEventFilter(this); }

    int total() const
    {
        int sum = 0;
        for (int count : std::as_const(m_seen))
            sum += count;
        return sum;
    }
    QString report() const
    {
        QStringList lines;
        for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it)
            lines << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
        return lines.join(QStringLiteral("; "));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const char *kind = event->type() == QEvent::Paint ? "paint"
            : event->type() == QEvent::Timer             ? "timer"
                                                         : nullptr;
        if (!kind)
            return false;
        const QWidget *focus = QApplication::focusWidget();
        if (qobject_cast<const QLineEdit *>(focus) && (watched == focus || watched->parent() == focus))
            return false;
        // A timer is named after what owns it.
        const QObject *who = qobject_cast<QTimer *>(watched) && watched->parent() ? watched->parent() : watched;
        m_seen[QStringLiteral("%1 %2#%3")
                   .arg(QLatin1String(kind), QLatin1String(who->metaObject()->className()), who->objectName())] += 1;
        return false;
    }

private:
    QMap<QString, int> m_seen;
};

bool settled()
{
    auto *lists = Registry::instance().find<TaskListController>();
    return lists && !lists->anyBusy();
}

} // namespace

class TestRestPaints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void taskListAtRestDoesNothing_data();
    void taskListAtRestDoesNothing();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_standin;
};

void TestRestPaints::init()
{
    TaskListController::taskSearchDelayMs = 0;
    m_app = std::make_unique<AppFixture>();
    m_standin = startQuietStandin(QStringLiteral("rest-pw"));
    QVERIFY(m_standin);
    useStandin(*m_standin);
}

void TestRestPaints::cleanup()
{
    AppFixture::closeOverlays();
    const bool idle = QTest::qWaitFor([] { return settled(); }, kWaitMs);
    Navigator::instance().setAnimationsEnabled(false);
    m_app.reset();
    m_standin.reset();
    QVERIFY2(idle, "the stand-in still had work in flight at the end of the test");
}

void TestRestPaints::taskListAtRestDoesNothing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addRow("inbound") << 0;
    QTest::addRow("storage") << 1;
    QTest::addRow("temporary storage") << 2;
}

void TestRestPaints::taskListAtRestDoesNothing()
{
    QFETCH(int, tab);
    // The screen change's cross-fade runs, shortened.
    const int fadeMs = ShellBody::fadeMs;
    ShellBody::fadeMs = 60;
    auto restoreFade = qScopeGuard([fadeMs] { ShellBody::fadeMs = fadeMs; });

    // The root view decides on the sign-in screen; signed in through it.
    auto root = std::make_unique<MyApp>();
    root->resize(1280, 800);
    Navigator::instance().setAnimationsEnabled(true);
    root->show();
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    QTRY_VERIFY_WITH_TIMEOUT(root->findChild<LoginScreen *>(), kWaitMs);
    auto *login = root->findChild<LoginScreen *>();
    auto *user = login->findChild<QLineEdit *>(QStringLiteral("userNameField"));
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    auto *signIn = login->findChild<AnimatedButton *>(QStringLiteral("signInButton"));
    QVERIFY(user && password && signIn);
    QTest::keyClicks(user, QStringLiteral("operator@eastpier.yard"));
    QTest::keyClicks(password, QStringLiteral("rest-pw"));
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(root->findChild<CalvoroSidebar *>(), kWaitMs);
    auto *home = root->findChild<CalvoroSidebar *>();
    QVERIFY(QTest::qWaitForWindowExposed(home));

    // The Task List from the sidebar, on `tab`, its cards shown.
    int entry = -1;
    for (int i = 0; i < int(home->items().size()); ++i)
        if (home->items().at(std::size_t(i)).label == QLatin1String("Task List"))
            entry = i;
    QVERIFY(entry >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!home->sidebar()->isAnimating(), kWaitMs);
    QTest::mouseClick(home->sidebar()->entryRow(entry), Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TaskList *>(home->shownScreen()), kWaitMs);
    auto *tasks = qobject_cast<TaskList *>(home->shownScreen());
    tasks->tabView()->tabBar()->setCurrentIndex(tab);
    auto *page = qobject_cast<TaskGridPage *>(tasks->tabView()->pages()->widget(tab));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("cards"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->cardCount() > 0 && page->view()->isVisible(), kWaitMs);

    // What moves ends: the cross-fade and the body's return of freed
    // memory after it, the sidebar and its highlight, the sign-in's snackbar.
    auto *highlight = home->sidebar()->findChild<CollapsibleItemSelection *>();
    QVERIFY(highlight);
    auto &overlays = OverlayManager::instance();
    QTRY_VERIFY_WITH_TIMEOUT(home->body()->isSettled() && !home->sidebar()->isAnimating() && !highlight->isSliding()
                                 && !overlays.currentSnackbar() && overlays.queuedSnackbars() == 0,
                             kWaitMs);
    root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(root.get()));
    // What the last change asked for is painted before the count starts.
    QTest::qWait(100);

    // The stretch at rest: the time is the measurement itself.
    RestCounter counter;
    QTest::qWait(kRestMs);
    QVERIFY2(counter.total() == 0, qPrintable(QStringLiteral("at rest: ") + counter.report()));
}

QTEST_MAIN(TestRestPaints)
#include "tst_rest_paints.moc"
