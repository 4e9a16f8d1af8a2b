// Recording one API call for crash reports must not grow with the reply past
// the summary limits: a 5 MB reply costs less than 10x a 5 KB reply.

#include "targets.h"

#include "net/recent_api_calls.h"
#include "platform/process_setup.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QByteArray replyOf(qsizetype size)
{
    QByteArray body = R"({"success":true,"accessToken":"secret","data":[)";
    while (body.size() < size)
        body += R"({"id":12,"equipmentNumber":"MSKU1234567","shippingLine":"MSK","note":"Bearer abc"},)";
    body += "{}]}";
    return body;
}

void record(benchmark::State &state, qsizetype size)
{
    const QByteArray reply = replyOf(size);
    yard::HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("https://api.example.com/Equipment/123/Save");
    request.body = QByteArray(R"({"password":"p","equipmentId":123})");
    for (auto _ : state)
        yard::RecentApiCalls::record(42, request, reply, 200);
    state.SetLabel(QStringLiteral("%1 bytes").arg(reply.size()).toStdString());
}

void BM_RecordSmallReply(benchmark::State &state) { record(state, 5 * 1024); }
void BM_RecordLargeReply(benchmark::State &state) { record(state, 5 * 1024 * 1024); }

BENCHMARK(BM_RecordSmallReply);
BENCHMARK(BM_RecordLargeReply);

// Prints each case's time per call, then the ratio of the 5 MB case to the 5 KB one.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto &run : runs) {
            const double ns = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("Small") != std::string::npos)
                small = ns;
            else if (run.benchmark_name().find("Large") != std::string::npos)
                large = ns;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (small > 0 && large > 0)
            std::printf("record 5 KB reply: %.0f ns, record 5 MB reply: %.0f ns, ratio %.2f (limit 10)\n", small,
                        large, large / small);
        if (small > 0 && large > 0)
            yard::bench::target("record 5 MB reply / 5 KB reply", large / small, 10, "x");
    }
    double small = 0;
    double large = 0;
};

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
