// Renders every built screen, popup and dialog to PNG, offscreen, so that a
// change to a screen can be looked at without a display.
//
//   yard_screenshots <output dir> [name filter] [--area AREA] [--size WxH]...
//
// Each shot is written as <name>.png at 1280x800, as <name>@1024x700.png,
// the smallest screen the operators have, and as <name>@WxH.png for every
// further --size given. Every button, switch and field that lies outside
// what the window shows or can scroll to, every snackbar that covers the
// info bar or a dialog's title row, every snackbar that leaves the
// window, and every control whose text, hint or icon is not drawn, is
// listed, and fails the run.
#include "shots.h"

#include "layout_check.h"

#include "offscreen/offscreen_harness.h"

#include "app/calvoro_sidebar.h"
#include "app/global_init.h"
#include "app/ui_hooks.h"
#include "net/api.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "widgets/overlays/api_error_dialog.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/theme.h"
#include "controller/update/update_controller.h"
#include "utils/timings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLocale>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>

namespace yard::screenshots {

namespace {

QWidget *g_window = nullptr;

// Nothing here has a server, so every REST call fails and the application
// opens its "server could not be reached" dialog, which no shot is about
// (the one shot of that dialog opens it itself). This link comes last in the
// chain: it closes the dialog the failure has just opened, and counts the
// calls on their way so that a settle lasts until the calls a shot started
// have ended. Without it, failures landing late on a loaded machine covered
// later shots.
class CallsInFlight : public Interceptor
{
public:
    static int &count()
    {
        static int n = 0;
        return n;
    }
    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override
    {
        ++count();
        co_return request;
    }
    QCoro::Task<void> onReply(HttpRequest, HttpReply) override
    {
        --count();
        co_return;
    }
    QCoro::Task<ServiceError> onFailure(ServiceError failure) override
    {
        --count();
        auto &overlays = OverlayManager::instance();
        const auto dialogs = overlays.openDialogs();
        for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
            if (*it && !(*it)->isClosing() && qobject_cast<ApiErrorDialog *>((*it)->card())) {
                overlays.closeDialog(*it);
                break;
            }
        }
        co_return failure;
    }
};

// Every call fails here for want of a server, and each failure is logged on
// its way ("Connection refused"). Those lines say nothing about the shots;
// they are counted and summed up once at the end. Anything else is printed.
QtMessageHandler g_defaultHandler = nullptr;
int g_refusedLines = 0;

void quietRefusals(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("Connection refused"))) {
        ++g_refusedLines;
        return;
    }
    if (g_defaultHandler)
        g_defaultHandler(type, context, message);
}

} // namespace

std::vector<Shot> &allShots()
{
    static std::vector<Shot> shots;
    return shots;
}

RegisterShots::RegisterShots(std::vector<Shot> shots, std::source_location from)
{
    // shots_<area>.cpp
    QString area = QFileInfo(QString::fromUtf8(from.file_name())).completeBaseName();
    area.remove(0, area.indexOf(QLatin1Char('_')) + 1);
    for (auto &shot : shots) {
        shot.area = area;
        allShots().push_back(std::move(shot));
    }
}

void settle(int ms)
{
    offscreen::settle(ms);
    // A call refused by the server's side can still be reported late on a
    // loaded machine; a call that never ends does not hold the tool up.
    if (CallsInFlight::count() == 0)
        return;
    QElapsedTimer waited;
    waited.start();
    while (CallsInFlight::count() > 0 && waited.elapsed() < 5000)
        offscreen::settle(20);
    offscreen::settle(300); // a dialog closed meanwhile fades out
}

void awaitTask(QCoro::Task<void> task)
{
    offscreen::awaitTask(std::move(task));
}

void showRoute(const char *name)
{
    Navigator::instance().offAllNamed(QString::fromLatin1(name));
}

QWidget &window()
{
    return *g_window;
}

void closeOverlays()
{
    auto &overlays = OverlayManager::instance();
    for (const auto &d : overlays.openDialogs())
        overlays.closeDialog(d);
    for (int i = 0; i < 20 && overlays.currentSnackbar(); ++i)
        overlays.closeSnackbar(overlays.currentSnackbar());
}

void tap(QWidget *widget)
{
    if (widget) {
        const QPointF at(20, 20);
        const QPointF global = widget->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    settle(100);
}

User sampleOperator()
{
    User user;
    user.username = QStringLiteral("dana.reyes");
    user.firstName = QStringLiteral("Dana");
    user.lastName = QStringLiteral("Reyes");
    user.email = QStringLiteral("dana.reyes@eastpier.yard.example");
    user.phoneNumber = QStringLiteral("+1 (555) 010-4471");
    user.pid = JsonNumber::whole(10482);
    user.role = QStringLiteral("Supervisor");
    user.jobTitle = QStringLiteral("Yard Supervisor");
    user.department = QStringLiteral("Operations");
    user.company = QStringLiteral("East Pier Terminal");
    user.companyCode = QStringLiteral("EPT");
    user.siteLocation = QStringLiteral("Gate 3, North Yard");
    user.driverCode = QStringLiteral("DR-2201");
    user.portPass = QStringLiteral("PP-4471");
    return user;
}

CalvoroSidebar *openShell()
{
    Timings::forTests().sidebarAnimationMs = 0;
    Timings::forTests().shellFadeMs = 0;
    awaitTask(LocalStorage::saveUserInfo(sampleOperator()));
    showRoute("/home");
    // Nothing answers here: the start-up loads end in failures.
    settle(100);
    closeOverlays();
    return qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen());
}

void showTaskListSection(CalvoroSidebar *shell)
{
    constexpr int kTaskListIndex = 1;
    if (shell)
        tap(shell->sidebar()->entryRow(kTaskListIndex));
    settle(100);
}

namespace {

// Closes every dialog and snackbar, including those that were waiting for
// the one before to close (an error of the previous shot's loads), so no
// shot shows what the one before left behind.
void closeAll()
{
    // A screen a shot pushed would come back with the next shell.
    if (auto *sidebar = Registry::instance().find<SidebarController>())
        sidebar->resetStack();
    // Only the shot about it shows "UPDATE PENDING".
    UpdateController::instance().updateSkipped = false;
    auto &overlays = OverlayManager::instance();
    for (int round = 0; round < 10; ++round) {
        closeOverlays();
        settle(300);
        bool open = overlays.currentSnackbar() != nullptr;
        for (const auto &d : overlays.openDialogs())
            open = open || (d && !d->isClosing());
        if (!open)
            break;
    }
    // The shots run before the application's event loop, so what the last
    // shot let go of with deleteLater() (its shell, screens and rebuilt
    // rows) is deleted here; left alive, it would keep answering changes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace yard::screenshots

using namespace yard;
using namespace yard::screenshots;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_defaultHandler = qInstallMessageHandler(quietRefusals);
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(YARD_APP_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QString outDir = QStringLiteral("screenshots");
    QString filter;
    QString area;
    QList<QSize> extraSizes;
    const QStringList args = app.arguments().mid(1);
    int positional = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            std::printf("Usage: yard_screenshots [output dir] [name filter] [--area AREA] [--size WxH]...\n"
                        "\n"
                        "Renders every built screen, popup and dialog offscreen to PNG files,\n"
                        "at 1280x800 as <name>.png and at 1024x700 as <name>@1024x700.png,\n"
                        "and lists every button, switch or field that lies outside what the\n"
                        "window shows or can scroll to, and every control that does not draw\n"
                        "its text, hint or icon; the exit status is 1 when there is one.\n"
                        "  output dir    where the PNG files go (default: screenshots)\n"
                        "  name filter   only the shots whose name contains this text\n"
                        "  --area AREA   only the shots of tools/screenshots/shots_AREA.cpp\n"
                        "  --size WxH    also render each shot at WxH, as <name>@WxH.png\n");
            return 0;
        }
        if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            if (wh.size() == 2)
                extraSizes << QSize(wh[0].toInt(), wh[1].toInt());
        } else if (args[i] == QLatin1String("--area") && i + 1 < args.size()) {
            area = args[++i];
        } else if (positional++ == 0) {
            outDir = args[i];
        } else {
            filter = args[i];
        }
    }
    QDir().mkpath(outDir);

    // A throw-away store; nothing here needs a real server.
    QTemporaryDir dir;
    qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
    if (qEnvironmentVariableIsEmpty("YARD_API_BASE_URL"))
        qputenv("YARD_API_BASE_URL", "http://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("YARD_KEYCHAIN_SERVICE"))
        qputenv("YARD_KEYCHAIN_SERVICE", "yard-screenshots");
    qputenv("YARD_SUPPORT_PHONE", "+1 (555) 010-2040");
    qputenv("YARD_SUPPORT_EMAIL", "support@eastpier.yard.example");
    qputenv("YARD_SUPPORT_ADDRESS", "1 Pier Road, East Pier Terminal");
    Settings::reload();
    Api::rebuild();
    Api::instance().client().addInterceptor(std::make_shared<CallsInFlight>());
    theme::apply(app);
    installUiHooks();
    awaitTask(GlobalInit::initMainConfig());

    QWidget root;
    g_window = &root;
    root.setWindowTitle(QStringLiteral("Rivodave App - Calvoro"));
    root.resize(1280, 800);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QStackedWidget(&root);
    layout->addWidget(body);
    OverlayManager::instance().setHost(&root);
    OverlayManager::instance().setSnackbarDurationMs(60000);
    Navigator::instance().setHost(body);
    Navigator::instance().setAnimationsEnabled(false);
    root.show();

    // The operators' screens are at least 1024x700; most are 1280x800.
    QList<QSize> sizes{QSize(1280, 800), QSize(1024, 700)};
    for (const QSize &size : extraSizes) {
        if (!sizes.contains(size))
            sizes << size;
    }
    int written = 0;
    int misfits = 0;
    for (const auto &shot : allShots()) {
        if (!filter.isEmpty() && !shot.name.contains(filter))
            continue;
        if (!area.isEmpty() && shot.area != area)
            continue;
        for (const QSize &size : sizes) {
            // A shot of a size of its own is taken once.
            if (shot.size.isValid() && size != sizes.first())
                break;
            closeAll();
            const QSize asked = shot.size.isValid() ? shot.size : size;
            root.resize(asked);
            shot.stage();
            // Once more with the shot's own content: what the last shot
            // showed may have held the window wider.
            root.resize(asked);
            settle(700);
            const QString suffix = size == sizes.first() ? QString()
                                                         : QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
            const QString name = shot.name + suffix;
            if (root.size() != asked) {
                std::fprintf(stderr, "%s: the window is %dx%d, not the %dx%d asked; its content does not fit\n",
                             qPrintable(name), root.width(), root.height(), asked.width(), asked.height());
                ++misfits;
            }
            // The operators' screens are at least 1024x700: a shot of a
            // narrower view (a compact layout) is looked at, not held to it.
            const bool operatorSize = asked.width() >= 1024 && asked.height() >= 700;
            for (const CutWidget &cut : operatorSize ? findCutWidgets(&root) : QList<CutWidget>{}) {
                std::fprintf(stderr, "%s: cut: %s\n", qPrintable(name), qPrintable(describe(cut)));
                ++misfits;
            }
            for (const CoveringBar &covering : findCoveringBars(&root)) {
                std::fprintf(stderr, "%s: covered: %s\n", qPrintable(name), qPrintable(describe(covering)));
                ++misfits;
            }
            for (const CutTableValue &cut : findCutTableValues(&root)) {
                std::fprintf(stderr, "%s: cut value: %s\n", qPrintable(name), qPrintable(describe(cut)));
                ++misfits;
            }
            for (const BarOutsideWindow &outside : findBarsOutsideWindow(&root)) {
                std::fprintf(stderr, "%s: out of sight: %s\n", qPrintable(name), qPrintable(describe(outside)));
                ++misfits;
            }
            const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
            if (!root.grab().save(file)) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                return 1;
            }
            std::printf("%s\n", qPrintable(file));
            ++written;
            // After the picture is saved: each control is emptied in turn
            // and put back.
            for (const BlankControl &blank : findBlankControls(&root)) {
                std::fprintf(stderr, "%s: blank: %s\n", qPrintable(name), qPrintable(describe(blank)));
                ++misfits;
            }
        }
    }
    closeAll();
    Registry::instance().clear();
    std::printf("%d screenshots\n", written);
    if (g_refusedLines > 0)
        std::printf("%d log lines of calls refused for want of a server left out\n", g_refusedLines);
    if (misfits > 0)
        std::printf("%d controls cut or blank, table values cut, bars covering or windows too small\n", misfits);
    return misfits == 0 ? 0 : 1;
}
