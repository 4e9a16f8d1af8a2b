// Renders every built screen, popup and dialog to PNG, offscreen, so that a
// change to a screen can be looked at without a yard server.
//
//   yard_screenshots <output dir> [name filter]
#include "config/api_error.h"
#include "config/global_init.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "config/theme.h"
#include "controller/auth_controller.h"
#include "controller/registry.h"
#include "controller/user_controller.h"
#include "routes/navigator.h"
#include "view/app/route_decision_view.h"
#include "view/auth/login_failure_alert.h"
#include "widgets/common/overlay_manager.h"
#include "widgets/common/popups.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <functional>

using namespace yard;

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename T>
void await(QCoro::Task<T> task)
{
    bool done = false;
    auto watcher = [](QCoro::Task<T> t, bool *flag) -> QCoro::Task<void> {
        co_await std::move(t);
        *flag = true;
    }(std::move(task), &done);
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void closeAll()
{
    auto &overlays = OverlayManager::instance();
    for (const auto &d : overlays.openDialogs())
        overlays.closeDialog(d);
    for (int i = 0; i < 20 && overlays.currentSnackbar(); ++i)
        overlays.closeSnackbar(overlays.currentSnackbar());
}

struct Shot
{
    QString name;
    std::function<void()> stage;
};

ApiError sampleApiError()
{
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
    HttpReply reply;
    reply.status = 500;
    reply.body = R"({"errors":["The pallet list could not be read."],"traceId":"0HN7QK2J1B4R9"})";
    return ApiError::fromResponse(request, reply);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(YARD_APP_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(outDir);

    // A throw-away store and no server: nothing here talks to the network.
    QTemporaryDir dir;
    qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
    qputenv("YARD_API_BASE_URL", "http://127.0.0.1:9");
    qputenv("YARD_KEYCHAIN_SERVICE", "yard-screenshots");
    qputenv("YARD_SUPPORT_PHONE", "+1 (555) 010-2040");
    qputenv("YARD_SUPPORT_EMAIL", "support@eastpier.yard.example");
    qputenv("YARD_SUPPORT_ADDRESS", "1 Pier Road, East Pier Terminal");
    Settings::reload();
    theme::apply(app);
    await(GlobalInit::initMainConfig());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Rivodave App - Calvoro"));
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QStackedWidget(&window);
    layout->addWidget(body);
    OverlayManager::instance().setHost(&window);
    OverlayManager::instance().setSnackbarDurationMs(60000);
    Navigator::instance().setHost(body);
    Navigator::instance().setAnimationsEnabled(false);
    window.show();

    auto route = [](const char *name) { Navigator::instance().offAllNamed(QString::fromLatin1(name)); };

    const std::vector<Shot> shots{
        {"route_decision", [] { Navigator::instance().setHome(new RouteDecisionView()); }},
        {"login", [&] { route("/login"); }},
        {"login_filled", [&] {
             route("/login");
             auto *screen = Navigator::instance().currentScreen();
             screen->findChild<QLineEdit *>("userNameField")->setText(QStringLiteral("dana.reyes@eastpier.yard"));
             screen->findChild<QLineEdit *>("passwordField")->setText(QStringLiteral("password"));
         }},
        {"login_invalid", [&] {
             route("/login");
             Navigator::instance().currentScreen()->findChild<QPushButton *>("signInButton")->click();
         }},
        {"login_failure_alert", [&] {
             route("/login");
             showLoginFailureAlert(QStringLiteral("Login Failed"), QStringLiteral("Invalid login credentials."),
                                   {QStringLiteral("[Step 1] Sending request to https://api.eastpier.yard.example/Auth/Login"),
                                    QStringLiteral("[Step 2] Normalizing response..."),
                                    QString::fromUtf8("[Step 3b] ❌ Backend returned success=false: Invalid login credentials.")});
         }},
        {"forget_password", [&] { route("/reset_password"); }},
        {"home_placeholder", [&] {
             User user;
             user.firstName = QStringLiteral("Dana");
             user.lastName = QStringLiteral("Reyes");
             await(LocalStorage::saveUserInfo(user));
             route("/home");
         }},
        {"error_popup", [&] {
             route("/login");
             showErrorSnackBar(QStringLiteral("Unauthorized! Please login again."));
         }},
        {"snackbar_success", [&] {
             route("/login");
             showSuccessSnackbar(QStringLiteral("We hope to see you soon!"));
         }},
        {"snackbar_warning", [&] {
             route("/login");
             showWarningSnackBar(QStringLiteral("Select a booking first."));
         }},
        {"snackbar_loading", [&] {
             route("/login");
             showLoadingSnackbar();
         }},
        {"api_error_dialog", [&] {
             route("/login");
             showApiErrorDialog(sampleApiError());
         }},
    };

    int written = 0;
    for (const auto &shot : shots) {
        if (!filter.isEmpty() && !shot.name.contains(filter))
            continue;
        closeAll();
        shot.stage();
        settle(700);
        const QString file = QDir(outDir).filePath(shot.name + QStringLiteral(".png"));
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
        ++written;
    }
    closeAll();
    Registry::instance().clear();
    std::printf("%d screenshots\n", written);
    return 0;
}
