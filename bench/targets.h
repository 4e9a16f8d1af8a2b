#pragma once

// The figures that have a target. Each benchmark prints its own lines for
// people, and beside them one line per figure with a target in a fixed form
// that scripts/bench.sh gathers into one table over all benchmarks and runs:
//
//     @target<TAB>figure<TAB>value<TAB>limit<TAB>unit
//
// The figure meets its target when value <= limit (every target here is an
// upper bound: a time, a size, a count or a ratio).

#include <cstdio>

namespace yard::bench {

// bench_yard_placement_open: opening Yard Placement the first time, its
// channel towards a wss address; the UI loop pauses at most a frame on the
// wall clock.
inline constexpr double kYardPlacementOpenLongestPauseMs = 16;

// bench_yard_map_live: 1,000 placement upserts in one burst over the live
// channel; the UI loop pauses at most a frame, and the screen's map is drawn
// again far less often than once per upsert.
inline constexpr double kLiveBurstLongestPauseMs = 16;
inline constexpr double kLiveBurstRedrawsPerUpsert = 0.1;
// bench_yard_map_live: a 6,000-placement snapshot read and shown, and 10,000
// upserts streamed over one second onto it: the UI loop pauses at most a
// frame, and every upsert is applied.
inline constexpr double kLiveSnapshotLongestPauseMs = 16;
inline constexpr double kLiveStreamLongestPauseMs = 16;
// bench_yard_map_live: the Find Placements pane built over that yard, and a
// flood of 10,000 upserts a second: the UI loop pauses at most a frame.
inline constexpr double kLiveFindPaneLongestPauseMs = 16;
inline constexpr double kLiveFloodLongestPauseMs = 16;
// bench_yard_map_live: five reconnections of that yard, each with its new
// snapshot, grow the resident memory by at most this over the first
// snapshot (a snapshot read in place of the last one takes the memory the
// last one gave back; what is left is the allocator's rounding); and
// Yard Placement left gives back what it took, within this of before.
inline constexpr double kLiveReconnectGrowthMiB = 2;
inline constexpr double kLiveLeftScreenMiB = 4;

// bench_yard_map: a key typed into a Find Placements filter over a yard of
// 6,000 placements: matched and sorted again within half a frame.
inline constexpr double kFindPlacementsKeyMs = 8;
// bench_yard_map: the same keys typed into the real screen (Yard Placement's
// Find Placements pane over that yard): from the key until the screen has
// painted its answer, on the wall clock, within a frame.
inline constexpr double kFindPlacementsScreenKeyMs = 16;

// bench_planning_open: opening Planning, then its Distribution Plans, at the
// stand-in's --day-scale 100; the UI loop's longest pause on the wall clock
// at most a frame, from the tap until the list is shown, and in the 3 s
// after a change of screen (bench_at_rest too).
inline constexpr double kPlanningOpenLongestPauseMs = 16;
inline constexpr double kDistributionPlansOpenLongestPauseMs = 16;
inline constexpr double kAfterScreenChangeLongestPauseMs = 16;

// bench_screen_open: opening the Dashboard from the shell's entry, and a
// record's Yard details from its card, at the stand-in's --day-scale 100:
// the UI loop's longest pause in the 2 s after the tap at most a frame.
inline constexpr double kScreenOpenLongestPauseMs = 16;

// bench_list_scroll: Planning's bookings, the Yard, the Task List and
// Schedule at the stand-in's --day-scale 100, each scrolled a page a frame
// to its end (its pages loading as it goes): the UI loop's longest pause on
// the wall clock at most a frame.
inline constexpr double kListScrollLongestPauseMs = 16;

// bench_track_grid: a drag-and-drop move between two full tracks (5 tracks of
// 20 railcars) dropped and painted again within one frame.
inline constexpr double kTrackGridDropMs = 16;

// bench_bay_preview: a placement upsert over the live channel with 6,000
// placements loaded, until the preview of a full bay has painted it again.
inline constexpr double kBayPreviewUpsertMs = 8;

// bench_hostile_hub, bench_hostile_scales, bench_hostile_pictures: a hostile
// hub, scale or picture host holds the UI loop at most 100 ms a case.
inline constexpr double kHostileLongestPauseMs = 100;

// `unit` is "ms", "MiB", "x", "%", ... (empty for a count).

// Prints the figure against its target for people (OK when it meets it,
// OVER when not) and its table line for scripts/bench.sh.
inline void target(const char *figure, double value, double limit, const char *unit)
{
    const char *gap = *unit ? " " : "";
    std::printf("target: %s: %.3f%s%s (at most %g%s%s) %s\n", figure, value, gap, unit, limit, gap, unit,
                value <= limit ? "OK" : "OVER");
    std::printf("@target\t%s\t%.3f\t%.3f\t%s\n", figure, value, limit, unit);
    std::fflush(stdout);
}

} // namespace yard::bench
