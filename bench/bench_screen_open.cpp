// Opening every screen of the shell on a big day: the stand-in back end (a
// process of its own) at --day-scale 100 (YARD_DAY_SCALE sets another),
// signed in through the sign-in screen of the window the program builds.
// Each round taps every entry of the sidebar in its order, and from the
// section they open from, the deeper screens: the Yard's details of its
// first card, its In Transit list and its Street Turn list, the Task List's
// loading instruction (a task card's tap) and transload screen, bag and bulk
// transactions, pallet-tag print preview and bulkhead print, a temporary-
// storage card's Transload Options dialog and the two transfer screens it
// opens, Planning's Distribution Plans, Schedule's switch delivery and
// respotting editors, the Dashboard's report; each deeper screen is left
// again (the back arrow's pop, or the dialog closed) before the next.
// YARD_OPEN_ROUNDS sets the rounds (3).
//
// For each opening, the 2 s from the tap: the loop's longest pause on the
// wall clock (target: 16 ms, one frame) with the UI thread's processor time
// inside it, and the UI thread's longest turn in processor time (a busy
// machine does not count there), which tells the program's work from the
// machine's load. Per screen the first opening, and the median and the worst
// of the rounds, are printed, with the load average. With YARD_STALL_TRACE
// set, it also lists what took the UI thread 3 ms or more (and each widget's
// paint of 1 ms or more) in those spans; YARD_OPEN_ONLY=<name>[,<name>...]
// measures only the screens named (the others are still opened, unwatched,
// so that each screen opens from where it always does).
#include "shell_session.h"
#include "ui_turns.h"

#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/yard/yard_controller.h"
#include "view/print/printing_preview.h"
#include "view/street_turn/street_turn_request_screen.h"
#include "view/task_list/inbound/transload_screen.h"
#include "utils/launch.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/temporary_storage/temporary_storage_to_outbound.h"
#include "view/task_list/temporary_storage/temporary_storage_to_permanent.h"
#include "view/task_list/temporary_storage/transload_options_dialog.h"
#include "view/transload/transaction_screen_for.h"
#include "view/yard/in_transit_view.h"
#include "view/yard/yard_details.h"
#include "view/yard/yard_view.h"
#include "widgets/dashboard/report.h"
#include "widgets/lists/list_panel.h"
#include "widgets/ocean_booking/inbound_distribution_dialog.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/print/print_bulkhead.h"
#include "widgets/yard/yard_grid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace yard;
using bench::click;
using bench::waitUntil;

constexpr int kWatchMs = 2000;

// What one opening cost the UI thread.
struct Opening
{
    double longestPauseMs = -1; // the loop's longest pause on the wall clock
    double longestPauseCpuMs = -1; // the processor time inside it
    double longestTurnMs = -1; // the UI thread's longest turn in processor time
    qint64 shownAfterMs = -1;
};

struct Session
{
    std::unique_ptr<MyApp> window;
    QString failure;
    // The screens in the order first opened, and each one's openings.
    std::vector<QString> order;
    std::map<QString, std::vector<Opening>> openings;
    QString load;
};

Session *g_session = nullptr;

int rounds()
{
    const int asked = qEnvironmentVariableIntValue("YARD_OPEN_ROUNDS");
    return asked > 0 ? asked : 3;
}

bool measured(const QString &screen)
{
    const QString only = qEnvironmentVariable("YARD_OPEN_ONLY");
    return only.isEmpty() || only.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(screen, Qt::CaseInsensitive);
}

// Watches from the tap for 2 s, once `shown` holds (or the 2 s pass).
Opening watchOpening(const QString &what, const std::function<void()> &tap, const std::function<bool()> &shown)
{
    auto *app = static_cast<bench::TracingApplication *>(qApp);
    const bool tracing = qEnvironmentVariableIsSet("YARD_STALL_TRACE");
    if (tracing)
        std::printf("  stall trace: opening %s\n", qPrintable(what));
    app->tracing = tracing;
    QElapsedTimer since;
    bench::UiLoopWatch pause;
    bench::UiTurnCost turns;
    since.start();
    pause.start();
    turns.start();
    tap();
    Opening o;
    if (waitUntil(shown, kWatchMs))
        o.shownAfterMs = since.elapsed();
    waitUntil([] { return false; }, int(std::max<qint64>(0, kWatchMs - since.elapsed())));
    turns.stop();
    pause.stop();
    app->tracing = false;
    o.longestPauseMs = pause.longestPauseMs();
    o.longestPauseCpuMs = pause.longestPauseCpuMs();
    o.longestTurnMs = turns.longestMs();
    return o;
}

template <typename Screen>
Screen *shownAs(CalvoroSidebar *home)
{
    auto *screen = qobject_cast<Screen *>(home->shownScreen());
    return screen && screen->isVisible() ? screen : nullptr;
}

void closeOverlays()
{
    auto &overlays = OverlayManager::instance();
    for (const auto &dialog : overlays.openDialogs())
        overlays.closeDialog(dialog);
    for (int i = 0; i < 20 && overlays.currentSnackbar(); ++i)
        overlays.closeSnackbar(overlays.currentSnackbar());
}

InboundDistributionDialog *shownPlans()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = top->findChild<InboundDistributionDialog *>(); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The dialog whose card is named `name`, once it shows.
QWidget *shownDialogCard(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *card = top->findChild<QWidget *>(name); card && card->isVisible())
            return card;
    return nullptr;
}

// Drives the shell through every screen, round after round.
class Tour
{
public:
    Tour(Session &session, CalvoroSidebar *home)
        : m_session(session)
        , m_home(home)
    {
    }

    // Opens `screen` with `tap`; it counts as shown once `shown` holds.
    // A failure text when it never did.
    QString open(const QString &screen, const std::function<void()> &tap, const std::function<bool()> &shown,
                 bool watched = true)
    {
        if (!watched || !measured(screen)) {
            tap();
            if (!waitUntil(shown, 20000))
                return screen + QStringLiteral(" did not show");
            settle();
            return {};
        }
        if (!m_session.openings.count(screen))
            m_session.order.push_back(screen);
        m_session.openings[screen].push_back(watchOpening(screen, tap, shown));
        if (m_session.openings[screen].back().shownAfterMs < 0)
            return screen + QStringLiteral(" did not show");
        settle();
        return {};
    }

    // A sidebar entry, tapped from the section shown now.
    QString openSection(const QString &label, bool watched = true)
    {
        const int entry = bench::shellEntry(m_home, label);
        if (entry < 0)
            return QStringLiteral("no %1 entry").arg(label);
        QPointer<QWidget> before = m_home->shownScreen();
        CalvoroSidebar *home = m_home;
        return open(label, [home, entry] { click(home->sidebar()->entryRow(entry), QPoint(20, 20)); },
                    [home, before] {
                        QWidget *now = home->shownScreen();
                        return now && now != before.data() && now->isVisible();
                    },
                    watched);
    }

    // A screen pushed over the section shown now, then left again.
    QString openPushed(const QString &screen, const std::function<void()> &tap)
    {
        // The screen under it goes as it is covered, and is built afresh as
        // it shows again.
        QPointer<QWidget> under = m_home->shownScreen();
        const QByteArray kind(under ? under->metaObject()->className() : "");
        CalvoroSidebar *home = m_home;
        QString failure = open(screen, tap, [home, under] {
            QWidget *now = home->shownScreen();
            return now && now != under.data() && now->isVisible();
        });
        if (!failure.isEmpty())
            return failure;
        SidebarController::to().popScreen();
        if (!waitUntil([home, kind] {
                QWidget *now = home->shownScreen();
                return now && now->isVisible() && kind == now->metaObject()->className();
            }, 10000))
            return QStringLiteral("the way back from %1 did not come (%2 shown, not %3)")
                .arg(screen,
                     QString::fromLatin1(home->shownScreen() ? home->shownScreen()->metaObject()->className() : "none"),
                     QString::fromLatin1(kind));
        settle();
        return {};
    }

    // The shell at rest, and what the opening left on screen closed.
    void settle()
    {
        CalvoroSidebar *home = m_home;
        waitUntil([home] { return home->body()->isSettled(); }, 10000);
        waitUntil([] { return false; }, 300);
        closeOverlays();
        waitUntil([] { return false; }, 200);
    }

private:
    Session &m_session;
    CalvoroSidebar *m_home;
};

QString yardDeeper(Tour &tour, CalvoroSidebar *home)
{
    YardView *yard = nullptr;
    if (!waitUntil([home, &yard] {
            yard = shownAs<YardView>(home);
            return yard && yard->grid() && yard->grid()->panel()->state() == QLatin1String("cards")
                && !YardController::to().yardEquipment.isBusy();
        }, 30000))
        return QStringLiteral("the Yard did not show its cards");
    tour.settle();
    // A record's details, as a tap on its card opens them (the panel tells
    // its grid which card was tapped): the first card whose record opens
    // its details (some types are not interactive).
    YardGrid *grid = yard->grid();
    if (QString failure = tour.openPushed(QStringLiteral("Yard details"), [grid] {
            const auto before = SidebarController::to().topScreenId();
            for (int card = 0; card < 21 && SidebarController::to().topScreenId() == before; ++card)
                Q_EMIT grid->panel()->tapped(card, QString());
        });
        !failure.isEmpty())
        return failure;
    if (QString failure = tour.openPushed(QStringLiteral("In Transit"), [] {
            SidebarController::to().pushScreen([](QWidget *parent) { return new InTransitView(parent); });
        });
        !failure.isEmpty())
        return failure;
    return tour.openPushed(QStringLiteral("Street Turn list"), [] {
        SidebarController::to().pushScreen([](QWidget *parent) { return new StreetTurnRequestScreen(parent); });
    });
}

// A temporary-storage card's tap: its Transload Options dialog, then each of
// the two transfer screens the dialog's choices open.
QString temporaryStorageDeeper(Tour &tour)
{
    auto &rows = TaskListController::to().temporaryStorage;
    if (rows.rows().empty() && !rows.isBusy())
        launch(rows.loadFirst(), QStringLiteral("temporary storage for the bench"));
    if (!waitUntil([&rows] { return !rows.rows().empty(); }, 30000))
        return QStringLiteral("no temporary-storage row to open");
    tour.settle();
    const temporary_storage::Datum row = rows.rows().front();
    if (QString failure = tour.open(QStringLiteral("Transload Options"), [row] { showTransloadOptions(row); },
                                    [] { return shownDialogCard(QStringLiteral("transloadOptionsDialog")) != nullptr; });
        !failure.isEmpty())
        return failure;
    if (QString failure = tour.openPushed(QStringLiteral("To outbound"), [row] {
            SidebarController::to().pushScreen([row](QWidget *parent) { return new TemporaryStorageToOutbound(row, parent); });
        });
        !failure.isEmpty())
        return failure;
    return tour.openPushed(QStringLiteral("To permanent storage"), [row] {
        SidebarController::to().pushScreen([row](QWidget *parent) { return new TemporaryStorageToPermanent(row, parent); });
    });
}

QString taskListDeeper(Tour &tour)
{
    if (!waitUntil([] { return !TaskListController::to().inbound.rows().empty(); }, 30000))
        return QStringLiteral("no inbound task to open");
    const InboundDatum unit = TaskListController::to().inbound.rows().front().record();
    // The loading instruction, as a tap on a task card opens it.
    if (QString failure = tour.openPushed(QStringLiteral("Loading Instruction"), [unit] { openLoadingInstruction(unit); });
        !failure.isEmpty())
        return failure;
    TaskListController::to().selectedInboundDatum = unit;
    if (QString failure = tour.openPushed(QStringLiteral("Transload"), [unit] {
            SidebarController::to().pushScreen([unit](QWidget *parent) { return new TransloadScreen(LoadingTaskRecord(unit), parent); });
        });
        !failure.isEmpty())
        return failure;
    for (const char *type : {"BAG", "BLK"}) {
        const QString kind = QString::fromLatin1(type);
        if (QString failure = tour.openPushed(QStringLiteral("%1 transaction").arg(kind), [kind] {
                SidebarController::to().pushScreen([kind](QWidget *parent) { return transactionScreenFor(kind, parent); });
            });
            !failure.isEmpty())
            return failure;
    }
    if (QString failure = tour.openPushed(QStringLiteral("Pallet tag preview"), [unit] {
            SidebarController::to().pushScreen([unit](QWidget *parent) {
                return new PrintingPreview({unit, QStringLiteral("LOT-1"), QStringLiteral("inbound"), false, QString()},
                                           parent);
            });
        });
        !failure.isEmpty())
        return failure;
    if (QString failure = tour.openPushed(QStringLiteral("Bulkhead print"), [] {
            TransloadOrderCard order;
            order.transloadOrderId = QStringLiteral("to-1");
            order.transloadOrderNumber = QStringLiteral("TO-1");
            SidebarController::to().pushScreen([order](QWidget *parent) { return new PrintBulkhead(order, parent); });
        });
        !failure.isEmpty())
        return failure;
    return temporaryStorageDeeper(tour);
}

QString planningDeeper(Tour &tour, CalvoroSidebar *home)
{
    QWidget *screen = home->shownScreen();
    auto *button = screen ? screen->findChild<QWidget *>(QStringLiteral("distributionPlansButton")) : nullptr;
    if (!button)
        return QStringLiteral("no Distribution Plans button");
    return tour.open(QStringLiteral("Distribution Plans"), [button] { click(button, button->rect().center()); }, [] {
        InboundDistributionDialog *dialog = shownPlans();
        return dialog && dialog->state() == QLatin1String("table");
    });
}

QString scheduleDeeper(Tour &tour, CalvoroSidebar *home)
{
    for (const char *name : {"switchDeliveryButton", "respottingButton"}) {
        QWidget *screen = home->shownScreen();
        auto *button = screen ? screen->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
        if (!button || !button->isVisible())
            return QStringLiteral("no %1 shown at this yard").arg(QString::fromLatin1(name));
        const QString title = name[0] == 's' ? QStringLiteral("Switch delivery") : QStringLiteral("Respotting");
        if (QString failure = tour.openPushed(title, [button] { click(button, QPoint(10, 10)); }); !failure.isEmpty())
            return failure;
    }
    return {};
}

QString dashboardDeeper(Tour &tour)
{
    return tour.openPushed(QStringLiteral("Dashboard report"), [] {
        SidebarController::to().pushScreen([](QWidget *parent) { return new DashboardReport(parent); });
    });
}

QString openScreens(Session &session, const QString &password)
{
    CalvoroSidebar *home = nullptr;
    if (QString failure = bench::signInAtRest(session.window, password, &home); !failure.isEmpty())
        return failure;

    Tour tour(session, home);
    std::vector<QString> labels;
    for (const CollapsibleItem &item : home->items())
        labels.push_back(item.label);
    // The shell opens on the first entry: each round starts from the last.
    if (QString failure = tour.openSection(labels.back(), false); !failure.isEmpty())
        return failure;
    for (int round = 0; round < rounds(); ++round) {
        for (const QString &label : labels) {
            if (QString failure = tour.openSection(label); !failure.isEmpty())
                return failure;
            QString failure;
            if (label == QLatin1String("Yard"))
                failure = yardDeeper(tour, home);
            else if (label == QLatin1String("Task List"))
                failure = taskListDeeper(tour);
            else if (label == QLatin1String("Planning"))
                failure = planningDeeper(tour, home);
            else if (label == QLatin1String("Schedule"))
                failure = scheduleDeeper(tour, home);
            else if (label == QLatin1String("Dashboard"))
                failure = dashboardDeeper(tour);
            if (!failure.isEmpty())
                return failure;
        }
    }
    session.load = bench::loadAverage();
    return {};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One screen's openings, figure by figure.
struct Figures
{
    std::vector<double> pauses, pauseCpu, turns;
};

Figures figuresOf(const std::vector<Opening> &openings)
{
    Figures f;
    for (const Opening &o : openings) {
        f.pauses.push_back(o.longestPauseMs);
        f.pauseCpu.push_back(o.longestPauseCpuMs);
        f.turns.push_back(o.longestTurnMs);
    }
    return f;
}

void report(const QString &screen, const std::vector<Opening> &openings, const QString &load)
{
    const auto [pauses, pauseCpu, turns] = figuresOf(openings);
    const double limit = yard::bench::kScreenOpenLongestPauseMs;
    const Opening &first = openings.front();
    std::printf("opening %s, %d times (load average %s):\n"
                "  the UI thread's longest turn: median %.2f ms, worst %.2f ms, first %.2f ms of processor time "
                "(target at most %.0f ms) %s\n"
                "  the loop's longest pause: median %.2f ms, worst %.2f ms, first %.2f ms on the wall clock "
                "(target at most %.0f ms) %s, median %.2f ms of it working\n",
                qPrintable(screen), int(openings.size()), qPrintable(load), median(turns),
                *std::max_element(turns.begin(), turns.end()), first.longestTurnMs, limit,
                median(turns) <= limit ? "OK" : "OVER", median(pauses), *std::max_element(pauses.begin(), pauses.end()),
                first.longestPauseMs, limit, median(pauses) <= limit ? "OK" : "OVER", median(pauseCpu));
    std::fflush(stdout);
    const QByteArray figure = "opening " + screen.toUtf8();
    yard::bench::target((figure + ": longest UI turn (processor time, median)").constData(), median(turns), limit, "ms");
    yard::bench::target((figure + ": longest UI pause (wall clock, median)").constData(), median(pauses), limit, "ms");
}

// One line per screen, for the eye: wall clock and processor time, first
// opening and median.
void table(const Session &session)
{
    std::printf("\n%-22s %10s %10s %10s %10s %10s\n", "screen (load average", "pause med", "pause cpu", "turn med",
                "turn first", "pause 1st");
    std::printf("%-22s\n", qPrintable(session.load + QStringLiteral(")")));
    for (const QString &screen : session.order) {
        const std::vector<Opening> &openings = session.openings.at(screen);
        const auto [pauses, pauseCpu, turns] = figuresOf(openings);
        const double limit = yard::bench::kScreenOpenLongestPauseMs;
        std::printf("%-22s %10.1f %10.1f %10.1f %10.1f %10.1f  %s\n", qPrintable(screen), median(pauses),
                    median(pauseCpu), median(turns), openings.front().longestTurnMs, openings.front().longestPauseMs,
                    median(turns) <= limit && median(pauses) <= limit ? "OK" : "OVER");
    }
    std::fflush(stdout);
}

void BM_OpenEveryScreen(benchmark::State &state)
{
    Session &session = *g_session;
    if (session.order.empty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    // A tour that stopped half-way still tells what it measured.
    if (!session.failure.isEmpty())
        std::printf("the tour stopped: %s\n", qPrintable(session.failure));
    if (session.load.isEmpty())
        session.load = bench::loadAverage();
    for (auto _ : state) {
        state.SetIterationTime(0.001);
        for (const QString &screen : session.order)
            report(screen, session.openings.at(screen), session.load);
        table(session);
    }
    if (!session.failure.isEmpty())
        state.SkipWithError(qPrintable(session.failure));
}

} // namespace

BENCHMARK(BM_OpenEveryScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    Session session;
    g_session = &session;
    return bench::runOnBigDay(
        argc, argv, "screen-open", [&session](const QString &password) { return openScreens(session, password); },
        &session.failure, [&session] { session.window.reset(); });
}
