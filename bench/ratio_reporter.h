#pragma once

#include "targets.h"

#include <QByteArray>

#include <boost/json/parse.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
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

// A reading benchmark: "BM_BareParse" parses `reply` with Boost.JSON alone,
// `measured` reads it into the application's records with `read` (which
// hands its result to benchmark::DoNotOptimize); both print, then the ratio
// of the two under `what` (target at most 1.5x). Returns main's exit status.
inline int runParseRatio(int argc, char **argv, const QByteArray &reply, const char *measured, const char *what,
                         std::function<void(const QByteArray &)> read)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_BareParse", [&reply](benchmark::State &state) {
        for (auto _ : state) {
            boost::system::error_code ec;
            auto v = boost::json::parse(boost::json::string_view(reply.constData(), std::size_t(reply.size())), ec);
            benchmark::DoNotOptimize(v);
        }
        state.SetBytesProcessed(state.iterations() * reply.size());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(measured, [&reply, &read](benchmark::State &state) {
        for (auto _ : state)
            read(reply);
        state.SetBytesProcessed(state.iterations() * reply.size());
    })->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(what, measured, "BM_BareParse", kRecordsPerParse);
    benchmark::Shutdown();
    return 0;
}
