// Time from process start to the sign-in screen shown (offscreen).
// Each iteration starts this program again as a child that exits as soon as
// the sign-in screen is visible; the child also reports the time it measured
// from its own main(). Target here: under 300 ms.
#include "app/global_init.h"
#include "platform/process_setup.h"
#include "utils/launch.h"
#include "view/app/my_app.h"
#include "view/app/route_decision_view.h"
#include "view/auth/login_screen.h"
#include "widgets/navigation/navigator.h"
#include "widgets/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

int runChild(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(YARD_APP_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    yard::theme::apply(app);
    std::unique_ptr<yard::MyApp> window;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window)
            return;
        auto *login = window->findChild<yard::LoginScreen *>();
        if (login && login->isVisible()) {
            std::printf("child: sign-in screen shown %lld ms after main()\n", qint64(sinceMain.elapsed()));
            std::fflush(stdout);
            app.quit();
        }
    });
    poll.start(1);
    yard::launch([](std::unique_ptr<yard::MyApp> *w) -> QCoro::Task<void> {
        co_await yard::GlobalInit::initMainConfig();
        *w = std::make_unique<yard::MyApp>();
        (*w)->resize(1280, 800);
        (*w)->show();
    }(&window), QStringLiteral("start-up"));
    return app.exec();
}

std::string g_self;

void BM_StartupToSignIn(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("YARD_STORE_FILE"), dir.filePath(QStringLiteral("store.json")));
        env.insert(QStringLiteral("YARD_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QStringLiteral("YARD_KEYCHAIN_SERVICE"), QStringLiteral("yard-bench"));
        child.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        child.start(QString::fromStdString(g_self), {QStringLiteral("--child")});
        child.waitForFinished(30000);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (state.iterations() == 0)
            std::printf("%s", child.readAllStandardOutput().constData());
    }
}

} // namespace

BENCHMARK(BM_StartupToSignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("target: process start to sign-in screen under 300 ms\n");
    return 0;
}
