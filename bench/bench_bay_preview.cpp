// The bay preview of New Placement offscreen beside a live map of 6,000
// placements (50 bays of 30 rows and 4 tiers, every cell filled). One
// figure: a placement upsert over the live channel until the preview of a
// full bay has painted it again, as the UI thread spends it (the map's
// slot index built again included). Target: under 8 ms.
#include "bench_app.h"
#include "store_support.h"
#include "task_runner.h"

#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "net/api.h"
#include "services/yard_map/yard_map_realtime.h"
#include "widgets/yard_map/bay_preview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace yard;

// Fills a yard map controller by calling the handlers of its realtime channel directly, shows a
// preview panel bound to that controller, then pushes 60 changed placements through the same
// channel and times each one up to the finished repaint. The setup runs in order: environment,
// settings and API, local storage, the location controller with its yard selected, and then the
// map controller. If the map or the preview is not in the expected state, the program returns 1
// before it measures anything.
constexpr int kBays = 50;
constexpr int kRows = 30;
constexpr int kTiers = 4;

// The serial alone decides size and state, so each run gets the same mix: serial 0 is a 40 and
// EMPTY, serial 1 a 20 and LOADED, serial 3 a 40 and LOADED.
Placement placed(int serial, int bay, int row, int tier)
{
    Placement p;
    p.id = QStringLiteral("P%1").arg(serial);
    p.containerNumber = QStringLiteral("BNCH%1").arg(serial, 7, 10, QLatin1Char('0'));
    p.yard = QStringLiteral("EASTPIER");
    p.bayNumber = bay;
    p.position = PlacementPosition{bay, row, tier};
    p.containerSize = serial % 3 ? 20 : 40;
    p.stateDuringPlacement = serial % 2 ? QStringLiteral("LOADED") : QStringLiteral("EMPTY");
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    bench::prepareOffscreen();
    QApplication app(argc, argv);
    bench::styleLikeTheApplication(app);
    QTemporaryDir dir;
    qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
    qputenv("YARD_API_BASE_URL", "http://127.0.0.1:9");
    qputenv("YARD_KEYCHAIN_SERVICE", "yard-bench-bay-preview");
    // Comes after the variables above are set, so that the settings are read with the throw-away
    // store and service name in place.
    Settings::reload();
    Api::rebuild();
    yard::test::clearCredentialStore();
    yard::test::runTask(LocalStorage::open());
    Registry::instance().clear();
    Registry::instance().put(std::make_unique<LocationController>());
    // The same yard that every spot and placement below carries.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    Registry::instance().put(std::make_unique<YardMapController>());
    YardMapController &c = YardMapController::to();

    QList<Spot> spots;
    for (int bay = 1; bay <= kBays; ++bay) {
        Spot spot;
        spot.id = QStringLiteral("b%1").arg(bay);
        spot.yard = QStringLiteral("EASTPIER");
        spot.bayNumber = bay;
        spot.numberOfRows = kRows;
        // Both limits equal the number of tiers filled, so a container that switches between EMPTY
        // and LOADED stays within its limit.
        spot.tierLimitEmpty = kTiers;
        spot.tierLimitLoaded = kTiers;
        spots << spot;
    }
    QList<Placement> placements;
    int serial = 0;
    // This nesting fixes the index the measuring loop relies on: (bay - 1) * 120 + (row - 1) * 4 +
    // (tier - 1).
    for (int bay = 1; bay <= kBays; ++bay)
        for (int row = 1; row <= kRows; ++row)
            for (int tier = 1; tier <= kTiers; ++tier)
                placements << placed(serial++, bay, row, tier);
    YardMapRealtime &channel = c.realtime();
    channel.onSpotsSnapshot(spots);
    channel.onPlacementsSnapshot(placements);
    channel.onConnectionChanged(true);
    QApplication::processEvents();
    // 50 * 30 * 4 = 6,000. A map holding fewer, or not marked as connected, would give a figure
    // for a different load.
    if (c.placements.value().size() != kBays * kRows * kTiers || !c.realtimeConnected.value()) {
        std::fprintf(stderr, "the map does not hold 6,000 placements live\n");
        return 1;
    }

    const int shownBay = 25;
    SpotPreviewPanel preview(&c);
    preview.resize(900, 640);
    preview.setInputs(shownBay, 3, 2, std::nullopt);
    preview.show();
    QApplication::processEvents();
    if (preview.shownBay() != shownBay) {
        std::fprintf(stderr, "the preview does not show bay %d\n", shownBay);
        return 1;
    }

    std::vector<double> runs;
    for (int i = 0; i < 60; ++i) {
        // A container of the shown bay changes its state in place.
        Placement p = placements[(shownBay - 1) * kRows * kTiers + (i * 7) % (kRows * kTiers)];
        // Each upsert is a real change. Bay 25 starts at index 24 * 120 = 2880, and since 7 and
        // 120 share no factor, the 60 steps reach 60 different cells. The index is odd exactly
        // when i is, and odd serials began as LOADED, so i = 1 turns P2887 from LOADED to EMPTY.
        p.stateDuringPlacement = i % 2 ? QStringLiteral("EMPTY") : QStringLiteral("LOADED");
        QElapsedTimer timer;
        timer.start();
        channel.onPlacementUpserted(p);
        QApplication::processEvents();
        // Both repaints are forced and synchronous, so the drawing falls inside the timed span
        // even if the upsert only scheduled it.
        preview.repaint();
        preview.grid()->repaint();
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    // With 60 runs this is index 30, the upper of the two middle values.
    const double median = runs[runs.size() / 2];
    std::printf("upsert and preview repaint at 6,000 placements (bay of %d cells): median %.2f ms, worst %.2f ms\n",
                kRows * kTiers, median, runs.back());
    bench::target("bay preview repaint after an upsert (median)", median, bench::kBayPreviewUpsertMs, "ms");
    return 0;
}
