// The respotting editor's track grid offscreen at full tracks: five tracks
// of EASTPIER with 20 railcars each (the highest sequence any track takes).
// One figure: a drag-and-drop move dropped on a slot of another track (a
// swap of two railcars) until the grid has painted it again, as the UI
// thread spends it. Target: under one frame (16 ms).
#include "bench_app.h"

#include "controller/registry.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "utils/json.h"
#include "widgets/rail_spotting/track_grid.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollBar>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace yard;

RailSpotting fullTracks()
{
    boost::json::array rows;
    int serial = 0;
    for (const sites::TrackConfig &track : sites::trackConfigFor(QStringLiteral("EASTPIER")).tracks) {
        for (int sequence = 1; sequence <= RailSpottingController::kMaxSequence; ++sequence) {
            ++serial;
            rows.push_back(boost::json::object{
                {"id", "rc-" + std::to_string(serial)},
                {"equipmentNumber", "TTGX" + std::to_string(880000 + serial)},
                {"commodityNames", "HDPE PELLETS"},
                {"transloadServices", serial % 2 ? "BAG" : "BULK"},
                {"equipmentStatus", "LOADED"},
                {"equipmentTracking", boost::json::object{{"releaseDate", serial % 3 ? nullptr : boost::json::value("2026-03-01T10:00:00Z")}}},
                {"track", track.trackCode.toStdString()},
                {"sequence", sequence},
                {"isOnHold", serial % 7 == 0}});
        }
    }
    return RailSpotting::fromJson(boost::json::object{{"success", true}, {"data", rows}});
}

// Drops the railcar of `from` on slot `sequence` of `to` and paints the grid.
double dropAndPaint(TrackGrid &grid, TrackSlotList *from, int fromSequence, TrackSlotList *to, int sequence)
{
    RailSpottingController &c = RailSpottingController::to();
    const rail_spotting::Datum *railcar =
        c.trackSlots().find(SlotMap::keyOf(from->track().trackCode, fromSequence));
    QMimeData mime;
    mime.setData(QString::fromLatin1(TrackSlotList::kMimeType), TrackSlotList::encode(*railcar));
    to->verticalScrollBar()->setValue(0);
    const QPoint at = to->slotRect(sequence).center();
    QElapsedTimer timer;
    timer.start();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &drop);
    grid.repaint();
    for (TrackSlotList *list : grid.slotLists())
        list->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    bench::prepareOffscreen();
    QApplication app(argc, argv);
    bench::styleLikeTheApplication(app);
    // No yard fixed by an editor: the grid shows EASTPIER's five tracks.
    Registry::instance().put(std::make_unique<RailSpottingController>(), true);
    RailSpottingController &c = RailSpottingController::to();
    c.applySpotting(fullTracks());

    TrackGridOptions options;
    options.showActions = true;
    options.enableDragDrop = true;
    TrackGrid grid(options);
    grid.resize(1280, 720);
    grid.show();
    QApplication::processEvents();
    const QList<TrackSlotList *> lists = grid.slotLists();
    if (lists.size() != 5 || c.trackSlots().size() != 100) {
        std::fprintf(stderr, "the grid does not show five full tracks\n");
        return 1;
    }

    std::vector<double> runs;
    for (int i = 0; i < 60; ++i) {
        TrackSlotList *from = lists[i % 5];
        TrackSlotList *to = lists[(i + 1) % 5];
        runs.push_back(dropAndPaint(grid, from, 1 + i % 3, to, 1 + (i + 1) % 3));
        QApplication::processEvents();
    }
    std::sort(runs.begin(), runs.end());
    const double median = runs[runs.size() / 2];
    const double worst = runs.back();
    std::printf("drop and repaint at 5 x 20 railcars: median %.2f ms, worst %.2f ms (%zu drops)\n", median, worst,
                runs.size());
    bench::target("track grid drop and repaint (median)", median, bench::kTrackGridDropMs, "ms");
    return 0;
}
