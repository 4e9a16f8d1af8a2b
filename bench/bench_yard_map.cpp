// The yard map's slot rules over a yard of 6,000 placements: building the
// index of filled cells, and answering 10,000 slot questions (occupied,
// resting on a container, lowest free tier) over cells spread across the
// yard. Targets in Release: the index under 20 ms, a question under 1 µs.
// And Find Placements over the same yard: one key typed into a filter field
// matches and sorts every placement again (bench/targets.h); then the same
// keys typed into the real screen (Yard Placement's Find Placements pane,
// offscreen, the yard live on its controller), each timed on the wall clock
// from the key until the screen has painted its answer, with the UI
// thread's processor time beside it.
#include "bench_app.h"
#include "event_loop.h"
#include "thread_clock.h"

#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/row_window.h"
#include "controller/yard_map/placement_finder.h"
#include "controller/yard_map/slot_rules.h"
#include "controller/yard_map/yard_map_controller.h"
#include "view/yard_map/yard_placement_view.h"
#include "widgets/yard_map/find_placements_panel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QVBoxLayout>

#include "targets.h"

#include <algorithm>

#include <cstdio>
#include <memory>
#include <vector>

using namespace yard;

namespace {

constexpr int kPlacements = 6000;
constexpr int kQueries = 10000;
constexpr int kBays = 40;
constexpr int kRows = 60;

struct Yard
{
    QList<Spot> spots;
    QList<Placement> placements;
};

// 40 bays of 60 rows; stacks one to four high, every twentieth container
// 40 ft over the next bay.
const Yard &sampleYard()
{
    static const Yard built = [] {
        Yard y;
        for (int b = 1; b <= kBays; ++b) {
            Spot spot;
            spot.id = QStringLiteral("bay-%1").arg(b);
            spot.bayNumber = b;
            spot.numberOfRows = kRows;
            spot.tierLimitEmpty = 5;
            spot.tierLimitLoaded = 4;
            y.spots << spot;
        }
        int n = 0;
        for (int b = 1; b <= kBays && n < kPlacements; ++b) {
            for (int r = 1; r <= kRows && n < kPlacements; ++r) {
                const int height = 1 + (r * 7 + b * 3) % 4;
                for (int t = 1; t <= height && n < kPlacements; ++t, ++n) {
                    Placement p;
                    p.id = QStringLiteral("plc-%1").arg(n);
                    p.containerNumber = QStringLiteral("TGHU%1").arg(n, 7, 10, QLatin1Char('0'));
                    p.yard = QStringLiteral("EASTPIER");
                    p.bayNumber = b;
                    p.position = PlacementPosition{std::nullopt, r, t};
                    if (n % 20 == 0 && b < kBays)
                        p.additionalBays << PlacementPosition{b + 1, r, 0};
                    y.placements << p;
                }
            }
        }
        return y;
    }();
    return built;
}

struct Question
{
    int bay;
    int row;
    int tier;
    std::optional<QString> exclude;
};

std::vector<Question> questions()
{
    QRandomGenerator random(35);
    std::vector<Question> out;
    out.reserve(kQueries);
    for (int i = 0; i < kQueries; ++i) {
        Question q{int(random.bounded(1, kBays + 2)), int(random.bounded(1, kRows + 1)), int(random.bounded(1, 6)),
                   std::nullopt};
        if (i % 4 == 0)
            q.exclude = QStringLiteral("plc-%1").arg(random.bounded(kPlacements));
        out.push_back(q);
    }
    return out;
}

void BM_BuildSlotIndex(benchmark::State &state)
{
    const Yard &y = sampleYard();
    for (auto _ : state) {
        SlotIndex index(y.spots, y.placements);
        benchmark::DoNotOptimize(index.cellCount());
    }
    state.counters["placements"] = double(y.placements.size());
}
BENCHMARK(BM_BuildSlotIndex)->Unit(benchmark::kMillisecond);

// One pass asks each of the 10,000 questions three ways.
void BM_SlotQueries(benchmark::State &state)
{
    const Yard &y = sampleYard();
    const SlotIndex index(y.spots, y.placements);
    const std::vector<Question> asked = questions();
    const QString loaded = QStringLiteral("LOADED");
    for (auto _ : state) {
        int answers = 0;
        for (const Question &q : asked) {
            answers += index.isSlotOccupied(q.bay, q.row, q.tier, q.exclude);
            answers += index.isStackContiguous(q.bay, q.row, q.tier, q.exclude);
            answers += index.lowestFreeTier(q.bay, q.row, q.exclude, loaded).value_or(0);
        }
        benchmark::DoNotOptimize(answers);
    }
    state.counters["per_query"] = benchmark::Counter(3.0 * kQueries, benchmark::Counter::kIsIterationInvariantRate
                                                                          | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SlotQueries)->Unit(benchmark::kMillisecond);

// The yard's suggestion walks the bays from the lowest: the worst case is a
// size only the last bays take.
void BM_SuggestNearestSlot(benchmark::State &state)
{
    Yard y = sampleYard();
    for (int i = 0; i < kBays - 2; ++i)
        y.spots[i].containerSizes = {20};
    const SlotIndex index(y.spots, y.placements);
    for (auto _ : state) {
        auto slot = index.suggestNearestSlot(std::nullopt, 40, std::nullopt, QStringLiteral("EMPTY"));
        benchmark::DoNotOptimize(slot);
    }
}
BENCHMARK(BM_SuggestNearestSlot)->Unit(benchmark::kMicrosecond);

// The yard's placements in the order a yard map holds them (by bay), not by
// number: the sort of the matches has work to do.
const QList<Placement> &shuffledPlacements()
{
    static const QList<Placement> list = [] {
        QList<Placement> out = sampleYard().placements;
        QRandomGenerator random(12);
        std::shuffle(out.begin(), out.end(), random);
        return out;
    }();
    return list;
}

// The keys of a search typed in one field after the other: each matches
// and sorts the whole yard again.
const QStringList &findKeys()
{
    static const QStringList keys{QStringLiteral("T"),       QStringLiteral("TG"),      QStringLiteral("TGH"),
                                  QStringLiteral("TGHU"),    QStringLiteral("TGHU0"),   QStringLiteral("TGHU00"),
                                  QStringLiteral("TGHU003"), QStringLiteral("tghu003, 5"), QString()};
    return keys;
}

void findKey(PlacementFinder::Window &window, const QString &text)
{
    const PlacementFilter filter = PlacementFilter::fromFields(text, QString());
    if (filter.isEmpty())
        window.setFilter({});
    else
        window.setFilter([filter](const Placement &p) { return filter.matches(p); });
}

void BM_FindPlacementsKey(benchmark::State &state)
{
    const PlacementsByNumber sorted = PlacementsByNumber::of(shuffledPlacements());
    PlacementFinder::Window window([&sorted]() -> const PlacementsByNumber & { return sorted; });
    qsizetype i = 0;
    for (auto _ : state) {
        findKey(window, findKeys()[i++ % findKeys().size()]);
        benchmark::DoNotOptimize(window.matchCount());
    }
}
BENCHMARK(BM_FindPlacementsKey)->Unit(benchmark::kMillisecond);

// A change of the yard map's list: its placements put in order again.
void BM_FindPlacementsOrder(benchmark::State &state)
{
    for (auto _ : state) {
        PlacementsByNumber sorted = PlacementsByNumber::of(shuffledPlacements());
        benchmark::DoNotOptimize(sorted.order.data());
    }
}
BENCHMARK(BM_FindPlacementsOrder)->Unit(benchmark::kMillisecond);

// The slowest key of ten searches, for the target line.
double slowestFindKeyMs()
{
    const PlacementsByNumber sorted = PlacementsByNumber::of(shuffledPlacements());
    PlacementFinder::Window window([&sorted]() -> const PlacementsByNumber & { return sorted; });
    double slowest = 0;
    for (int round = 0; round < 10; ++round) {
        for (const QString &key : findKeys()) {
            QElapsedTimer timer;
            timer.start();
            findKey(window, key);
            slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
        }
    }
    return slowest;
}

// Counts the paints of the widgets inside one window.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            ++paints;
        return false;
    }

private:
    QWidget *m_window;
};

struct ScreenKeys
{
    int keys = 0;
    double slowestMs = 0;
    // The UI thread's processor time for the slowest key.
    double slowestCpuMs = 0;
    double medianMs = 0;
    QString failure;
};

// The keys typed into the screen's container field, one at a time: a
// number narrowed down, then taken back, then two searches at once.
QList<int> screenKeys()
{
    QList<int> keys;
    for (const QChar c : QStringLiteral("TGHU003"))
        keys << c.unicode();
    for (int i = 0; i < 7; ++i)
        keys << Qt::Key_Backspace;
    for (const QChar c : QStringLiteral("tghu003, 5"))
        keys << c.unicode();
    for (int i = 0; i < 10; ++i)
        keys << Qt::Key_Backspace;
    return keys;
}

ScreenKeys typeIntoFindPlacements()
{
    ScreenKeys out;
    Registry::instance().clear();
    Registry::instance().put(std::make_unique<LocationController>());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
    // The yard live, as its channel delivers it: nothing is asked over REST.
    YardMapRealtime &channel = YardMapController::to().realtime();
    channel.onSpotsSnapshot(sampleYard().spots);
    channel.onPlacementsSnapshot(shuffledPlacements());
    channel.onConnectionChanged(true);

    QWidget window;
    window.resize(1280, 800);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *view = new YardPlacementView(&window);
    column->addWidget(view);
    window.show();
    view->setTab(1);
    QElapsedTimer waited;
    waited.start();
    while (!(view->isBuilt() && view->findPanel() && view->findPanel()->isVisible()) && waited.elapsed() < 10000)
        yard::bench::runFor(10);
    if (!view->findPanel() || !view->findPanel()->isVisible()) {
        out.failure = QStringLiteral("the Find Placements pane did not show");
        return out;
    }
    // The screen at rest before the first key.
    yard::bench::runFor(500);
    QLineEdit *field = view->findPanel()->containerField();
    field->setFocus();
    PaintCounter counter(&window);
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        for (const int key : screenKeys()) {
            counter.paints = 0;
            QElapsedTimer wall;
            wall.start();
            const qint64 cpu = yard::bench::threadCpuNs();
            if (key == Qt::Key_Backspace)
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClick(field, char(key));
            // Until the answer is painted: the key's events, the list's
            // update and the paint it asked for.
            while (counter.paints == 0 && wall.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double ms = double(wall.nsecsElapsed()) / 1e6;
            const double cpuMs = double(yard::bench::threadCpuNs() - cpu) / 1e6;
            times.push_back(ms);
            if (ms > out.slowestMs) {
                out.slowestMs = ms;
                out.slowestCpuMs = cpuMs;
            }
            // The operator's next key comes a moment later.
            yard::bench::runFor(30);
        }
    }
    std::sort(times.begin(), times.end());
    out.keys = int(times.size());
    out.medianMs = times.empty() ? 0 : times[times.size() / 2];
    delete view;
    Registry::instance().clear();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    std::printf("%lld placements in %d bays, %d questions\n", qlonglong(sampleYard().placements.size()), kBays, kQueries);
    yard::bench::runBenchmarks(argc, argv);
    const double slowest = slowestFindKeyMs();
    std::printf("Find Placements, the slowest key over %lld placements, matching alone: %.2f ms (target %.0f ms) %s\n",
                qlonglong(shuffledPlacements().size()), slowest, yard::bench::kFindPlacementsKeyMs,
                slowest <= yard::bench::kFindPlacementsKeyMs ? "OK" : "OVER");
    yard::bench::target("find_placements_key_ms", slowest, yard::bench::kFindPlacementsKeyMs, "ms");

    const ScreenKeys screen = typeIntoFindPlacements();
    if (!screen.failure.isEmpty()) {
        std::printf("Find Placements screen: %s\n", qPrintable(screen.failure));
        return 1;
    }
    std::printf("Find Placements screen, %d keys typed into the container field over %lld placements, from the key "
                "until the screen painted its answer: slowest %.2f ms on the wall clock (%.2f ms of the UI thread's "
                "processor time), median %.2f ms (target at most %.0f ms) %s\n",
                screen.keys, qlonglong(shuffledPlacements().size()), screen.slowestMs, screen.slowestCpuMs,
                screen.medianMs, yard::bench::kFindPlacementsScreenKeyMs,
                screen.slowestMs <= yard::bench::kFindPlacementsScreenKeyMs ? "OK" : "OVER");
    yard::bench::target("Find Placements screen: a key until painted (wall clock), slowest", screen.slowestMs,
                        yard::bench::kFindPlacementsScreenKeyMs, "ms");
    return 0;
}
