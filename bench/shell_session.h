#pragma once

// Signing in through the sign-in screen of the window the application builds
// (its root view, route decision, sign-in screen and shell), and tapping
// through the shell, for the benchmarks that measure the program as an
// operator drives it.

#include "bench_app.h"
#include "stall_trace.h"
#include "standin_process.h"
#include "virtual_display.h"
#include "offscreen/offscreen_harness.h"

#include "app/calvoro_sidebar.h"
#include "app/global_init.h"
#include "app/ui_hooks.h"
#include "config/settings.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/yard/yard_controller.h"
#include "utils/timings.h"
#include "widgets/theme.h"
#include "view/app/my_app.h"
#include "view/auth/login_screen.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace yard::bench {

// Starts the program as the application does, pointed at `standin` as ./run
// points it (pointProgramAt(): https, its CA file trusted): a throw-away
// store in `dir` and a credential-store entry of its own (`keychainService`),
// the settings read, the theme, the UI hooks and the main configuration;
// nobody signed in, and no wait before a sign-in.
inline void startAgainst(QApplication &app, const StandinProcess &standin, const QTemporaryDir &dir,
                         const char *keychainService)
{
    qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
    pointProgramAt(standin);
    qputenv("YARD_KEYCHAIN_SERVICE", keychainService);
    qputenv("YARD_CRASH_REPORT_ADDRESS", "");
    Settings::reload();
    theme::apply(app);
    installUiHooks();
    offscreen::awaitTask(GlobalInit::initMainConfig());
    Timings::forTests().signInDelayMs = 0;
}

// The program's names and locale, as its main() sets them.
inline void nameApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Rivodave"));
    QApplication::setApplicationName(QStringLiteral("Calvoro"));
    QApplication::setApplicationVersion(QStringLiteral(YARD_APP_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// How many times bigger the stand-in's day is: YARD_DAY_SCALE, else
// `fallback` (empty: the stand-in's own day).
inline QByteArray dayScale(const QByteArray &fallback)
{
    const QByteArray scale = qgetenv("YARD_DAY_SCALE");
    return scale.isEmpty() ? fallback : scale;
}

// A big day: the stand-in at a day YARD_DAY_SCALE times the sample's (else
// `fallback` times) in a process of its own, and the program started
// against it (startAgainst()) with a throw-away store and a credential-store
// entry of its own; nobody signed in.
struct StandinDay
{
    StandinDay(QApplication &app, const QString &password, const QByteArray &fallback, const char *keychainService)
        : scale(dayScale(fallback))
        , standin(password, {QStringLiteral("--day-scale"), QString::fromLatin1(scale)})
    {
        startAgainst(app, standin, dir, keychainService);
        std::printf("stand-in at --day-scale %s\n", scale.constData());
    }
    // The program's controllers go before the application does, as the
    // program's main() lets them go: the live channels' threads end while
    // there is an application to end them.
    ~StandinDay() { Registry::instance().clear(); }
    StandinDay(const StandinDay &) = delete;
    StandinDay &operator=(const StandinDay &) = delete;

    // Whether the stand-in came up.
    bool listening() const { return !standin.baseUrl().isEmpty(); }

    QByteArray scale;
    StandinProcess standin;
    QTemporaryDir dir;
};

// Runs the event loop until `done` holds (checked every 10 ms) or `ms` pass.
inline bool waitUntil(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A press and a release at `at`, as a tap.
inline void click(QWidget *widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Signs the demo operator in through the sign-in screen of `root` (shown)
// and waits for the shell to be placed; a failure text when a step did not
// come, else empty and `*shell` set.
inline QString signInToShell(MyApp *root, const QString &password, CalvoroSidebar **shell)
{
    if (!waitUntil([root] { return root->findChild<LoginScreen *>() != nullptr; }, 10000))
        return QStringLiteral("no sign-in screen");
    auto *login = root->findChild<LoginScreen *>();
    auto *user = login->findChild<QLineEdit *>(QStringLiteral("userNameField"));
    auto *secret = login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    auto *signIn = login->findChild<AnimatedButton *>(QStringLiteral("signInButton"));
    if (!user || !secret || !signIn)
        return QStringLiteral("no sign-in form");
    // As typed: the form hands what is edited to the sign-in.
    user->setText(QStringLiteral("operator@eastpier.yard"));
    Q_EMIT user->textEdited(user->text());
    secret->setText(password);
    Q_EMIT secret->textEdited(secret->text());
    signIn->click();
    if (!waitUntil([root] { return root->findChild<CalvoroSidebar *>() != nullptr; }, 20000))
        return QStringLiteral("no shell after signing in");
    auto *home = root->findChild<CalvoroSidebar *>();
    // The shell may still slide in (the route's transition moves the whole
    // window's contents, repainting all of it on every step) and its panel
    // may still open; the entries take taps once both are placed.
    waitUntil([root, home] {
        const auto moves = root->findChildren<QAbstractAnimation *>();
        const bool moving = std::any_of(moves.cbegin(), moves.cend(), [](const QAbstractAnimation *move) {
            return move->state() == QAbstractAnimation::Running;
        });
        return !moving && !home->sidebar()->isAnimating();
    }, 5000);
    *shell = home;
    return {};
}

// Shows a window of its own in `window` (1280 x 800), signs in through it
// (signInToShell()) and waits until what the sign-in loads is in and the
// shell is at rest: the task lists read, the body settled, no notice shown
// or queued, and a second more. A failure text when the lists did not
// load, else empty and `*shell` set.
inline QString signInAtRest(std::unique_ptr<MyApp> &window, const QString &password, CalvoroSidebar **shell)
{
    window = std::make_unique<MyApp>();
    window->resize(1280, 800);
    window->show();
    CalvoroSidebar *home = nullptr;
    if (QString failure = signInToShell(window.get(), password, &home); !failure.isEmpty())
        return failure;
    if (!waitUntil([] {
            auto *tasks = Registry::instance().find<TaskListController>();
            return tasks && !tasks->anyBusy();
        }, 60000))
        return QStringLiteral("the task lists did not load after signing in");
    waitUntil([home] { return home->body()->isSettled(); }, 10000);
    waitUntil([] {
        return !OverlayManager::instance().currentSnackbar() && OverlayManager::instance().queuedSnackbars() == 0;
    }, 20000);
    waitUntil([] { return false; }, 1000);
    *shell = home;
    return {};
}

// The shell's entry labelled `label`; -1 when there is none.
inline int shellEntry(const CalvoroSidebar *home, const QString &label)
{
    for (int i = 0; i < int(home->items().size()); ++i)
        if (home->items().at(std::size_t(i)).label == label)
            return i;
    return -1;
}

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg
// tells it ("n/a" where there is none), printed beside wall-clock figures.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("n/a");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The main() of a benchmark that drives the program on a big day: the
// stand-in back end (a process of its own) at --day-scale 100
// (YARD_DAY_SCALE sets another), the program started against it with a
// throw-away store and a credential-store entry named after `name`
// ("yard-bench-<name>", password "<name>-pw"), nobody signed in. `drive`
// runs with the password and answers a failure text (empty when all went
// well), which lands in `*failure` before the registered benchmarks run;
// `end` runs after them, while the application still stands.
// The four long lists an operator scrolls (Planning's bookings, the Yard,
// the Task List's inbound tasks, Schedule), each with its sidebar label;
// YARD_LIST_SECTIONS names some of them (comma-separated) to take those only.
struct LongList
{
    QString label;
    PagedListCore *list;
};
inline std::vector<LongList> chosenLongLists()
{
    const LongList all[] = {
        {QStringLiteral("Planning"), &OceanBookingController::to().oceanBookingList},
        {QStringLiteral("Yard"), &YardController::to().yardEquipment},
        {QStringLiteral("Task List"), &TaskListController::to().inbound},
        {QStringLiteral("Schedule"), &YardController::to().scheduleEq},
    };
    const QStringList chosen = qEnvironmentVariable("YARD_LIST_SECTIONS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<LongList> lists;
    for (const LongList &list : all) {
        if (chosen.isEmpty() || chosen.contains(list.label))
            lists.push_back(list);
    }
    return lists;
}

// Where a big-day benchmark draws: offscreen, or on the display as the
// operator sees it (DISPLAY's, else an Xvfb of the benchmark's own).
enum class BigDayWindow { Offscreen, OnDisplay };

inline int runOnBigDay(int argc, char **argv, const char *name, const std::function<QString(const QString &password)> &drive,
                       QString *failure, const std::function<void()> &end,
                       BigDayWindow window = BigDayWindow::Offscreen)
{
    std::optional<VirtualDisplay> display;
    if (window == BigDayWindow::OnDisplay) {
        yard::prepareProcess(); // as the application does at start
        display.emplace();
    } else {
        prepareOffscreen();
    }
    TracingApplication app(argc, argv);
    nameApplication();
    if (window == BigDayWindow::OnDisplay)
        std::printf("window system: %s\n", qPrintable(QGuiApplication::platformName()));

    const QString password = QString::fromLatin1(name) + QStringLiteral("-pw");
    const StandinDay day(app, password, "100", (QByteArray("yard-bench-") + name).constData());
    *failure = day.listening() ? drive(password) : QStringLiteral("the stand-in back end did not start");

    const int status = runBenchmarks(argc, argv);
    end();
    return status;
}

} // namespace yard::bench
