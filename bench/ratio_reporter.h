#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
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

    // "<what> / bare parse: 1.23x (target at most 2.00x) OK", when both ran.
    void printRatio(const char *what, const std::string &measured, const std::string &baseline, double target) const
    {
        const auto base = perIteration.find(baseline);
        const auto run = perIteration.find(measured);
        if (base == perIteration.end() || run == perIteration.end() || base->second <= 0)
            return;
        const double ratio = run->second / base->second;
        std::printf("%s / bare parse: %.2fx (target at most %.2fx) %s\n", what, ratio, target,
                    ratio <= target ? "OK" : "OVER");
    }
};
