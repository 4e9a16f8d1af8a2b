// The memory the four longest lists hold, on a big day: the stand-in back end
// (a process of its own) at --day-scale 100 (YARD_DAY_SCALE sets another),
// signed in through the sign-in screen of the window the program builds, on
// the X display as the operator runs it (DISPLAY's, else a virtual one the
// benchmark starts; QT_QPA_PLATFORM set chooses another platform).
//
// Tours every screen of the shell's entries first (each opened, then at rest
// for a second), then opens Planning, Yard, the Task List and Schedule in
// turn through the shell's entries and scrolls each list to its end, as the
// operator does (the view's scroll bar to its bottom until the list has no
// page left).
// Prints, for each list, the rows it loaded and the heap they took a row
// (the heap in use after its end less after its first page, over the rows
// added); then the peak resident memory over the four (target under 100 MiB)
// and the resident memory once their sections were closed (the shell moved
// on to the Profile and at rest), with where it lies by kind of mapping and
// the rows each list kept (a section left keeps its list's first page).
// YARD_LIST_SECTIONS names some of the four (comma-separated) to scroll
// those only.
#include "bench_app.h"
#include "resident_memory.h"
#include "shell_session.h"
#include "stall_trace.h"
#include "standin_process.h"
#include "virtual_display.h"
#include "offscreen/offscreen_harness.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/yard/yard_controller.h"
#include "widgets/overlays/overlay_manager.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace yard;
using bench::click;
using bench::waitUntil;

// The targets: the peak while the four lists are scrolled to their ends, and
// the resident memory after their sections closed.
constexpr double kPeakMiB = 100;
constexpr double kAfterCloseMiB = 80;

struct Scrolled
{
    QString section;
    PagedListCore *list = nullptr;
    int firstRows = 0;
    int keptRows = -1;
    int rows = 0;
    double bytesPerRow = -1;
    double residentMiB = -1;
    // The peak from the tap on its entry to its end (the change of screen
    // from the section before included).
    double peakMiB = -1;
};

struct Session
{
    std::unique_ptr<MyApp> window;
    QString failure;
    std::vector<Scrolled> lists;
    double peakMiB = -1;
    double afterCloseMiB = -1;
};

Session *g_session = nullptr;

double residentMiB()
{
    const std::optional<qint64> bytes = yard::bench::residentBytes();
    return bytes ? double(*bytes) / (1024.0 * 1024.0) : -1;
}

// The shown screen's scroll areas that scroll down (the list's own).
QList<QAbstractScrollArea *> scrollingAreas(QWidget *screen)
{
    QList<QAbstractScrollArea *> areas;
    const auto all = screen->findChildren<QAbstractScrollArea *>();
    for (QAbstractScrollArea *area : all)
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
            areas.append(area);
    return areas;
}

// What a screen of the tour left on screen (a dialog, a notice) closed.
void closeTourOverlays()
{
    auto &overlays = OverlayManager::instance();
    for (const auto &dialog : overlays.openDialogs())
        overlays.closeDialog(dialog);
    for (int i = 0; i < 20 && overlays.currentSnackbar(); ++i)
        overlays.closeSnackbar(overlays.currentSnackbar());
}

// Opens the section of the shell's entry `label`, waits for `list`'s first
// page, then scrolls to the end until the list has no page left.
QString scrollToEnd(Session &session, CalvoroSidebar *home, const QString &label, PagedListCore &list)
{
    const int entry = bench::shellEntry(home, label);
    if (entry < 0)
        return QStringLiteral("no %1 entry").arg(label);
    const double peakBefore = double(yard::bench::peakKiB()) / 1024.0;
    yard::bench::resetPeak();
    click(home->sidebar()->entryRow(entry), QPoint(20, 20));
    waitUntil([home] { return home->body()->isSettled(); }, 10000);
    session.peakMiB = std::max(session.peakMiB, peakBefore);
    if (!waitUntil([&list] { return !list.isBusy() && list.rowCount() > 0; }, 60000))
        return QStringLiteral("%1 showed no rows").arg(label);
    waitUntil([] { return false; }, 500);
    Scrolled scrolled;
    scrolled.section = label;
    scrolled.list = &list;
    scrolled.firstRows = list.rowCount();
    const double heapBefore = yard::bench::heapInUseBytes();
    int still = 0;
    while (still < 3) {
        const int before = list.rowCount();
        for (QAbstractScrollArea *area : scrollingAreas(home->shownScreen()))
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        waitUntil([&list] { return list.isBusy(); }, 200);
        if (!waitUntil([&list] { return !list.isBusy(); }, 60000))
            return QStringLiteral("%1 did not load its next page").arg(label);
        session.peakMiB = std::max(session.peakMiB, residentMiB());
        still = list.rowCount() == before && list.atEnd() ? still + 1 : 0;
    }
    scrolled.rows = list.rowCount();
    const double heapAfter = yard::bench::heapInUseBytes();
    if (heapBefore >= 0 && scrolled.rows > scrolled.firstRows)
        scrolled.bytesPerRow = (heapAfter - heapBefore) / double(scrolled.rows - scrolled.firstRows);
    scrolled.residentMiB = residentMiB();
    if (const long peak = yard::bench::peakKiB(); peak > 0)
        scrolled.peakMiB = double(peak) / 1024.0;
    session.lists.push_back(scrolled);
    std::printf("%s: %d rows (%d on the first page), %.0f bytes of heap a row added, resident %.1f MiB "
                "(peak %.1f MiB since its entry was tapped)\n",
                qPrintable(label), scrolled.rows, scrolled.firstRows, scrolled.bytesPerRow, scrolled.residentMiB,
                scrolled.peakMiB);
    std::fflush(stdout);
    return {};
}

QString scrollLists(Session &session, const QString &password)
{
    CalvoroSidebar *home = nullptr;
    if (QString failure = bench::signInAtRest(session.window, password, &home); !failure.isEmpty())
        return failure;
    // A tour of every screen of the shell first, as the operator's day
    // has one before the lists are scrolled: what the screens leave behind
    // counts in the peak.
    // The shell opens on the first entry: the tour starts from the last.
    std::vector<QString> tour;
    for (const CollapsibleItem &item : home->items())
        tour.push_back(item.label);
    if (!tour.empty())
        tour.insert(tour.begin(), tour.back());
    for (const QString &label : tour) {
        const int entry = bench::shellEntry(home, label);
        QPointer<QWidget> before = home->shownScreen();
        click(home->sidebar()->entryRow(entry), QPoint(20, 20));
        if (!waitUntil([home, before] {
                QWidget *now = home->shownScreen();
                return now && now != before.data() && now->isVisible();
            }, 20000))
            return QStringLiteral("%1 did not show on the tour").arg(label);
        waitUntil([home] { return home->body()->isSettled(); }, 10000);
        waitUntil([] { return false; }, 1000);
        closeTourOverlays();
    }
    std::printf("resident memory after a tour of every screen: %.1f MiB\n", residentMiB());
    yard::bench::resetPeak();
    session.peakMiB = residentMiB();

    for (const bench::LongList &section : bench::chosenLongLists()) {
        if (QString failure = scrollToEnd(session, home, section.label, *section.list); !failure.isEmpty())
            return failure;
    }
    if (const long peak = yard::bench::peakKiB(); peak > 0)
        session.peakMiB = std::max(session.peakMiB, double(peak) / 1024.0);

    // Their sections closed: the shell moves on to a screen of no list and
    // comes to rest (the memory a change of screen frees is given back a
    // moment after it).
    const int profile = bench::shellEntry(home, QStringLiteral("Profile"));
    if (profile < 0)
        return QStringLiteral("no Profile entry");
    click(home->sidebar()->entryRow(profile), QPoint(20, 20));
    waitUntil([home] { return home->body()->isSettled(); }, 10000);
    waitUntil([] { return false; }, 4000);
    session.afterCloseMiB = residentMiB();
    for (Scrolled &s : session.lists)
        s.keptRows = s.list->rowCount();
    return {};
}

void BM_ScrolledListsMemory(benchmark::State &state)
{
    Session &session = *g_session;
    if (!session.failure.isEmpty()) {
        state.SkipWithError(qPrintable(session.failure));
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(1);
        for (const Scrolled &s : session.lists) {
            state.counters[(s.section + QStringLiteral(" rows")).toStdString()] = s.rows;
            state.counters[(s.section + QStringLiteral(" B/row")).toStdString()] = s.bytesPerRow;
        }
        state.counters["peak_MiB"] = session.peakMiB;
        state.counters["after_close_MiB"] = session.afterCloseMiB;
        std::printf("peak resident memory, the four lists scrolled to their ends: %.1f MiB (target under %.0f MiB) "
                    "%s\n",
                    session.peakMiB, kPeakMiB, session.peakMiB < kPeakMiB ? "OK" : "OVER");
        std::printf("resident memory once their sections closed: %.1f MiB (target at most %.0f MiB) %s\n",
                    session.afterCloseMiB, kAfterCloseMiB, session.afterCloseMiB <= kAfterCloseMiB ? "OK" : "OVER");
        for (const Scrolled &s : session.lists)
            std::printf("%s keeps %d rows once closed\n", qPrintable(s.section), s.keptRows);
        std::printf("where it lies:\n");
        yard::bench::printResidentByMapping();
        yard::bench::target("peak resident memory, four lists scrolled to their ends", session.peakMiB, kPeakMiB,
                            "MiB");
        yard::bench::target("resident memory, their sections closed", session.afterCloseMiB, kAfterCloseMiB, "MiB");
    }
}

} // namespace

BENCHMARK(BM_ScrolledListsMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    Session session;
    g_session = &session;
    return bench::runOnBigDay(
        argc, argv, "list-memory", [&session](const QString &password) { return scrollLists(session, password); },
        &session.failure, [&session] { session.window.reset(); }, bench::BigDayWindow::OnDisplay);
}
