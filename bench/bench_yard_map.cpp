// The yard map's slot rules over a yard of 6,000 placements: building the
// index of filled cells, and answering 10,000 slot questions (occupied,
// resting on a container, lowest free tier) over cells spread across the
// yard. Targets in Release: the index under 20 ms, a question under 1 µs.
// And Find Placements over the same yard: one key typed into a filter field
// matches and sorts every placement again (bench/targets.h).
#include "controller/row_window.h"
#include "controller/yard_map/placement_finder.h"
#include "controller/yard_map/slot_rules.h"

#include "platform/process_setup.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include "targets.h"

#include <algorithm>

#include <cstdio>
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

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess();
    std::printf("%lld placements in %d bays, %d questions\n", qlonglong(sampleYard().placements.size()), kBays, kQueries);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    const double slowest = slowestFindKeyMs();
    std::printf("Find Placements, the slowest key over %lld placements: %.2f ms (target %.0f ms)\n",
                qlonglong(shuffledPlacements().size()), slowest, yard::bench::kFindPlacementsKeyMs);
    yard::bench::target("find_placements_key_ms", slowest, yard::bench::kFindPlacementsKeyMs, "ms");
    return 0;
}
