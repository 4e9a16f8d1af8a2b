// Time from process start to the sign-in screen's first frame, beside a bare
// Qt window measured in the same run (target: at most 5x the bare window).
//
// Each iteration starts a process and times it from the start until it
// reports its first frame on standard output:
// - the bare window is this program started again with --bare: a
//   QApplication and an empty QWidget, reporting after its first paint;
// - the application is the real program, started with
//   YARD_STARTUP_TRACE=exit so that it reports the sign-in screen's first
//   frame and quits (a throw-away store, no saved sign-in, an API address
//   nobody answers).
// Both run on the platform QT_QPA_PLATFORM names (offscreen when unset).
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

// The bare window: reports its first paint once that frame is flushed.
class BareWindow : public QWidget
{
public:
    explicit BareWindow(const QElapsedTimer &sinceMain)
        : m_sinceMain(sinceMain)
    {
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("first frame %lld\n", static_cast<long long>(m_sinceMain.elapsed()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QWidget::event(e);
    }

private:
    const QElapsedTimer &m_sinceMain;
    bool m_painted = false;
};

int runBareWindow(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    BareWindow window(sinceMain);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}

QString g_self;
QTemporaryDir *g_dir = nullptr;
qint64 g_lastChildMs = -1;

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("YARD_STORE_FILE"), g_dir->filePath(QStringLiteral("store.json")));
    env.insert(QStringLiteral("YARD_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("YARD_KEYCHAIN_SERVICE"), QStringLiteral("yard-bench-startup"));
    env.insert(QStringLiteral("YARD_CRASH_REPORT_ADDRESS"), QString());
    env.insert(QStringLiteral("YARD_STARTUP_TRACE"), QStringLiteral("exit"));
    return env;
}

// Starts `program` and returns the seconds until it printed "first frame",
// or a negative number when it did not within 30 s.
double timeToFirstFrame(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment());
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    child.start(program, arguments);
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    double seconds = -1;
    while (!deadline.hasExpired()) {
        if (!child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("first frame ");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            seconds = double(t.nsecsElapsed()) / 1e9;
            const QByteArray line = out.mid(at + 12, out.indexOf('\n', at) - at - 12);
            g_lastChildMs = line.trimmed().toLongLong();
            break;
        }
    }
    if (!child.waitForFinished(30000))
        child.kill();
    return seconds;
}

void runStarts(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    for (auto _ : state) {
        const double seconds = timeToFirstFrame(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("the process reported no first frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["in_process_ms"] = double(g_lastChildMs);
}

void BM_BareQtWindow(benchmark::State &state)
{
    runStarts(state, g_self, {QStringLiteral("--bare")});
}

void BM_StartupToSignIn(benchmark::State &state)
{
    runStarts(state, QStringLiteral(YARD_APP_EXECUTABLE), {});
}

} // namespace

BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupToSignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return runBareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("process start to the sign-in screen", "BM_StartupToSignIn/iterations:10/manual_time",
                        "BM_BareQtWindow/iterations:10/manual_time", 5.0, "a bare Qt window");
    benchmark::Shutdown();
    return 0;
}
