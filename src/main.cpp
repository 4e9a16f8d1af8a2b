#include "app/global_init.h"
#include "app/late_parts.h"
#include "app/startup_trace.h"
#include "app/system_fonts_ahead.h"
#include "app/ui_hooks.h"
#include "controller/registry.h"
#include "net/crash_report_config.h"
#include "platform/process_setup.h"
#include "platform/quit_signal.h"
#include "platform/tricks.h"
#include "utils/first_frame.h"
#include "utils/launch.h"
#include "view/app/my_app.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDebug>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// `window` belongs to main() and outlives the event loop, so nothing here
// (nor a temporary of an await) owns the window.
QCoro::Task<void> start(std::unique_ptr<yard::MyApp> *window)
{
    try {
        co_await yard::GlobalInit::initMainConfig();
        yard::startup_trace::mark("controllers registered");
    } catch (const std::exception &e) {
        qCritical().noquote() << "Start-up failed:" << e.what();
        // Before any window: the operator would otherwise see nothing at all.
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromUtf8(e.what()));
        QCoreApplication::exit(1);
        co_return;
    }
    // Crash reporting starts before the root view, then shows it.
    co_await yard::CrashReportConfig::init([window] {
        *window = std::make_unique<yard::MyApp>(yard::MyApp::FirstWindow{QSize(1280, 800)});
        (*window)->show();
        yard::startup_trace::mark("window shown");
    });
}

} // namespace

int main(int argc, char *argv[])
{
    yard::startup_trace::begin();
    yard::prepareProcess();
    // The system's font configuration is read on a thread of its own while
    // the application object comes up, and the bundled faces registered there
    // while the style is applied; the theme's fonts wait for it. (After the
    // process set-up, which changes the environment the reader reads.)
    yard::SystemFontsAhead systemFonts;
    QApplication app(argc, argv);
    yard::startup_trace::mark("application object");
    if (qEnvironmentVariableIsSet("YARD_CHECK_LATE_PARTS")) {
        QStringList report;
        const bool all = yard::loadLateParts(&report);
        std::fputs(qPrintable(report.join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
        return all ? 0 : 1;
    }
    // Without the trick, what is loaded late is loaded before the first screen.
    if (!yard::tricks::isOn(yard::tricks::Trick::LateParts))
        yard::loadLateParts(nullptr);
    // Then, on the same thread, the bundled faces are registered and the
    // font database lists the system's.
    systemFonts.then(yard::theme::registerBundledFonts);
    // Decoded on a worker while the rest comes up; the sign-in screen, when
    // it is the first screen, paints it.
    if (yard::tricks::isOn(yard::tricks::Trick::PicturesAhead))
        yard::theme::prefetchSignInBackdrop();
    QApplication::setOrganizationName(QStringLiteral("Rivodave"));
    QApplication::setApplicationName(QStringLiteral("Calvoro"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(yard::MyApp::kTitle));
    QApplication::setApplicationVersion(QStringLiteral(YARD_APP_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The saved sign-in, which decides the first screen, is read by the
    // credential store's thread while the theme is applied here.
    yard::GlobalInit::startOpeningStore();
    yard::startup_trace::mark("store opening");
    // The style sheet is parsed while the system's fonts may still be read.
    yard::theme::applyStyle(app);
    yard::startup_trace::mark("style applied");
    systemFonts.wait();
    yard::startup_trace::mark("system fonts read");
    yard::theme::applyFonts();
    yard::startup_trace::mark("fonts applied");
    yard::installUiHooks();
    // What starts with the program but is no part of the first screen (the
    // position request, the network-status watch, their notices) waits for
    // that screen's first frame.
    yard::holdUntilFirstFrame();
    yard::startup_trace::watchFirstFrame();
    if (yard::startup_trace::enabled())
        yard::afterFirstFrame([] { yard::startup_trace::mark("held work released"); });

    yard::quitOnTerminationSignals();

    std::unique_ptr<yard::MyApp> window;
    QTimer::singleShot(0, &app, [&window] {
        yard::launch(start(&window), QStringLiteral("start-up"));
    });
    const int code = app.exec();
    window.reset();
    // Pictures and documents still being drawn on workers use the fonts and
    // image readers of the application: they finish before it goes, as long
    // as they end at all.
    const bool workersDone = yard::waitForPooledWork(yard::pooledWorkAtExitLimit());
    // The controllers close while the application still runs: the live
    // channels end their threads through its event loops, which are gone
    // once it is.
    yard::Registry::instance().clear();
    yard::theme::dropSignInBackdropPrefetch();
    // The application object's end would wait for the busy pool for ever.
    if (!workersDone)
        yard::leaveNow(code);
    return code;
}
