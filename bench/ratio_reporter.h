#pragma once

#include "targets.h"

#include <QByteArray>
#include <QtGlobal>

#include <boost/json/parse.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Prints as usual and remembers each run's time per iteration, so a
// benchmark can print the ratio of two runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> perIteration;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto &run : runs)
            perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    // "<what> / <baselineName>: 1.23x (target at most 2.00x) OK", when both ran.
    void printRatio(const char *what, const std::string &measured, const std::string &baseline, double target,
                    const char *baselineName = "bare parse") const
    {
        const auto base = perIteration.find(baseline);
        const auto run = perIteration.find(measured);
        if (base == perIteration.end() || run == perIteration.end() || base->second <= 0)
            return;
        const double ratio = run->second / base->second;
        std::printf("%s / %s: %.2fx (target at most %.2fx) %s\n", what, baselineName, ratio, target,
                    ratio <= target ? "OK" : "OVER");
        yard::bench::target((std::string(what) + " / " + baselineName).c_str(), ratio, target, "x");
    }
};

// What reading a reply into records may cost beside the bare parse of it.
constexpr double kRecordsPerParse = 1.5;

// The processor time this thread has used, in seconds: unlike the time on
// the wall it does not grow while the machine runs something else.
inline double threadSeconds()
{
#ifdef Q_OS_LINUX
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
#else
    return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

// Work a reading leaves to a worker (compressing the text a page keeps):
// its processor time beside the bare parse of `reply`, each the median of 5
// runs, printed without a target, since the reading no longer waits for it.
inline void printWorkerShare(const char *what, const QByteArray &reply, const std::function<void()> &work)
{
    const auto median = [](const std::function<void()> &run) {
        std::vector<double> seconds;
        for (int i = 0; i < 5; ++i) {
            const double start = threadSeconds();
            run();
            seconds.push_back(threadSeconds() - start);
        }
        std::sort(seconds.begin(), seconds.end());
        return seconds[seconds.size() / 2];
    };
    const double bare = median([&reply] {
        boost::system::error_code ec;
        auto v = boost::json::parse(boost::json::string_view(reply.constData(), std::size_t(reply.size())), ec);
        benchmark::DoNotOptimize(v);
    });
    const double worker = median(work);
    std::printf("%s, on a worker after the reading: %.1f ms of processor time, %.2fx the bare parse (%.1f ms); "
                "no target\n",
                what, worker * 1e3, bare > 0 ? worker / bare : 0.0, bare * 1e3);
}

// A reading benchmark: "BM_BareParse" parses `reply` with Boost.JSON alone,
// `measured` reads it into the application's records with `read` (which
// hands its result to benchmark::DoNotOptimize); both print. Then the ratio
// of the two under `what` (target at most `limit`, 1.5x unless told), taken
// in pairs: each round
// times the bare parse and the reading one after the other (in turn first),
// in this thread's processor time, and the median of the rounds' ratios is
// the figure, so a busy machine moves both sides of each pair alike.
// Returns main's exit status.
inline int runParseRatio(int argc, char **argv, const QByteArray &reply, const char *measured, const char *what,
                         std::function<void(const QByteArray &)> read, double limit = kRecordsPerParse)
{
    const auto bareParse = [&reply] {
        boost::system::error_code ec;
        auto v = boost::json::parse(boost::json::string_view(reply.constData(), std::size_t(reply.size())), ec);
        benchmark::DoNotOptimize(v);
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_BareParse", [&bareParse, &reply](benchmark::State &state) {
        for (auto _ : state)
            bareParse();
        state.SetBytesProcessed(state.iterations() * reply.size());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(measured, [&reply, &read](benchmark::State &state) {
        for (auto _ : state)
            read(reply);
        state.SetBytesProcessed(state.iterations() * reply.size());
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int kRounds = 21;
    constexpr int kRepeats = 5;
    const auto timed = [](const std::function<void()> &run) {
        const double start = threadSeconds();
        for (int i = 0; i < kRepeats; ++i)
            run();
        return threadSeconds() - start;
    };
    const std::function<void()> readOnce = [&read, &reply] { read(reply); };
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        double bare = 0;
        double records = 0;
        if (round % 2) {
            bare = timed(bareParse);
            records = timed(readOnce);
        } else {
            records = timed(readOnce);
            bare = timed(bareParse);
        }
        if (bare > 0)
            ratios.push_back(records / bare);
    }
    if (ratios.empty())
        return 1;
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("%s / bare parse, %d paired rounds (processor time), min / median / max: %.2f / %.2f / %.2fx "
                "(target at most %.2fx) %s\n",
                what, kRounds, ratios.front(), median, ratios.back(), limit, median <= limit ? "OK" : "OVER");
    yard::bench::target((std::string(what) + " / bare parse").c_str(), median, limit, "x");
    return 0;
}
