// The window at rest does nothing: after a sign-in at the stand-in, with the
// Task List shown and its cards loaded, a stretch with nothing changing
// delivers no paint event and wakes no timer, beyond a focused field's
// blinking caret and Qt's own font cache trimming itself. The window is the
// application's own root view, with its route changes, screen cross-fade and
// sidebar animations as they run. What did wake is named in the failure: a
// timer by its owners and where its timeout goes, a paint by the part of the
// window it painted.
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
#include "utils/timings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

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
        // Qt's font cache trims itself on a timer of its own, 10 s after
        // fonts were loaded and then every few minutes: on a loaded machine
        // that first trim may fall into the stretch at rest.
        if (event->type() == QEvent::Timer && typeName(watched) == QLatin1String("QFontCache"))
            return false;
        const QWidget *focus = QApplication::focusWidget();
        if (qobject_cast<const QLineEdit *>(focus) && (watched == focus || watched->parent() == focus))
            return false;
        // A timer is named after what owns it, and then the chain of its
        // owners, so that an unnamed owner is still found.
        const auto *timer = qobject_cast<const QTimer *>(watched);
        const QObject *who = timer && watched->parent() ? watched->parent() : watched;
        QString key = QStringLiteral("%1 %2").arg(QLatin1String(kind), name(who));
        if (event->type() == QEvent::Timer) {
            if (timer)
                key += QStringLiteral(" (QTimer %1 ms%2, to %3)")
                           .arg(timer->interval())
                           .arg(timer->isSingleShot() ? QStringLiteral(", single shot") : QString(),
                                receiversOf(timer));
            for (const QObject *up = who->parent(); up; up = up->parent())
                key += QStringLiteral(" < ") + name(up);
        } else {
            // What was painted, in the window's terms.
            const QRect painted = static_cast<QPaintEvent *>(event)->rect();
            const auto *widget = qobject_cast<const QWidget *>(watched);
            const QPoint at = widget ? widget->mapTo(widget->window(), painted.topLeft()) : painted.topLeft();
            key += QStringLiteral(" [%1,%2 %3x%4]").arg(at.x()).arg(at.y()).arg(painted.width()).arg(painted.height());
        }
        m_seen[key] += 1;
        return false;
    }

private:
    // Where an object's signals go, as dumpObjectInfo() tells it: the
    // receivers' class and name (a timer's owner is the context of its
    // timeout's connection).
    static QString receiversOf(const QObject *object)
    {
        static QStringList *lines = nullptr;
        QStringList dumped;
        lines = &dumped;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) {
                if (lines)
                    lines->append(text);
            });
        object->dumpObjectInfo();
        qInstallMessageHandler(previous);
        lines = nullptr;
        QStringList receivers;
        for (const QString &line : std::as_const(dumped))
            for (const QString &part : line.split(QLatin1Char('\n')))
                if (part.contains(QLatin1String("-->")))
                    receivers << part.trimmed().mid(4);
        return receivers.isEmpty() ? QStringLiteral("nobody") : receivers.join(QStringLiteral(", "));
    }

    // "Class#objectName"; a class without a meta-object of its own is named
    // by its C++ type.
    static QString name(const QObject *object)
    {
        QString type = QLatin1String(object->metaObject()->className());
        if (type == QLatin1String("QObject"))
            type = typeName(object);
        return QStringLiteral("%1#%2").arg(type, object->objectName());
    }
    static QString typeName(const QObject *object)
    {
        int status = 0;
        char *demangled = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
        const QString type = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(*object).name());
        std::free(demangled);
        return type;
    }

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
    Timings::forTests().taskSearchDelayMs = 0;
    // The body gives freed memory back once a change has come to rest: at
    // once here, so that it falls before the stretch at rest.
    Timings::forTests().shellRestMs = 0;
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
    const int fadeMs = Timings::current().shellFadeMs;
    Timings::forTests().shellFadeMs = 60;
    auto restoreFade = qScopeGuard([fadeMs] { Timings::forTests().shellFadeMs = fadeMs; });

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
