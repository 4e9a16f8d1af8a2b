#include "app_fixture.h"
#include "task_runner.h"

#include "app/global_init.h"
#include "app/startup_trace.h"
#include "app/system_fonts_ahead.h"
#include "app/ui_hooks.h"
#include "net/crash_report_config.h"
#include "config/local_storage.h"
#include "net/notices.h"
#include "controller/auth/auth_controller.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/device/device_controller.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/registry.h"
#include "controller/scale/scale_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/street_turn/street_turn_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/profile/user_controller.h"
#include "controller/yard/yard_controller.h"
#include "controller/yard_map/yard_map_controller.h"
#include "utils/first_frame.h"
#include "view/app/my_app.h"
#include "view/auth/login_screen.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "controller/update/update_controller.h"

#include "mapped_libraries.h"
#include "test_child.h"
#include "platform/camera.h"
#include "platform/keychain.h"
#include "platform/late_library.h"
#include "platform/tricks.h"
#include "widgets/print/print_qr_code.h"
#include "utils/jpeg_encoder.h"

#include <QImage>
#include "config/settings.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

using namespace yard;
using namespace yard::test;

namespace {

// Starts a zero timer for `work` at the first paint of `widget`.
class PaintTimer : public QObject
{
public:
    PaintTimer(QWidget *widget, std::function<void()> work)
        : m_widget(widget)
        , m_work(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint && m_work) {
            QTimer::singleShot(0, this, std::exchange(m_work, {}));
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_work;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersTheThirteenInOrder();
    void controllersSeeTheStoredYard();
    void storeOpenedAheadGivesTheSavedSignIn();
    void credentialStoreInAFreshProcess_data();
    void credentialStoreInAFreshProcess();
    void childStartsWithoutSavedSignIn();
    void childReadsWithoutTheModule();
    void childMakesAQrCodeOnFirstUse();
    void childEncodesAPictureOnFirstUse();
    void childReadsTheSystemFontsAhead();
    void firstFrameIsReportedAheadOfQueuedWork();
    void childReportsTheFirstFrame();
    void lateLibraryTellsWhatIsMissing_data();
    void lateLibraryTellsWhatIsMissing();
    void afterLoginRegistersOnceAndRereadsTheUser();
    void unreadableStoredUserCountsAsNone();
    void rootViewShowsTheSignInScreen();
    void startUpNoticesShowAfterTheFirstFrame();
    void captureSweepWaitsForTheFirstFrame();
};

void TestStartup::registersTheThirteenInOrder()
{
    AppFixture app;
    const std::vector<std::type_index> expected{
        typeid(AuthController), typeid(InspectionController), typeid(LocationController),
        typeid(SidebarController), typeid(LoadingInstructionController), typeid(InboundTransloadController),
        typeid(YardController), typeid(YardMapController), typeid(ScaleController),
        typeid(TerminalController), typeid(StreetTurnController), typeid(DeviceController),
        typeid(ScanInOutController)};
    QVERIFY(Registry::instance().order() == expected);
    QVERIFY(!Registry::instance().isPermanent<AuthController>());
    QVERIFY(!Registry::instance().has<UserController>());
    QCOMPARE(DeviceController::to().networkStatus.value(), QStringLiteral("Checking..."));
    QVERIFY(LoadingInstructionController::to().selectionType.value()
            == LoadingInstructionController::InsSelectionType::storage);
    QCOMPARE(ScaleController::to().commandPort.value(), 4002);
    // The yard map takes the current yard when it has a map of it.
    QCOMPARE(YardMapController::to().selectedYard.value(), LocationController::to().currentLocation.value());
    QCOMPARE(YardMapController::to().selectedYard.value(), QStringLiteral("EASTPIER"));
}

void TestStartup::controllersSeeTheStoredYard()
{
    AppFixture app(false);
    runTask(LocalStorage::setLastLocation(QStringLiteral("BAYSIDE")));
    runTask(GlobalInit::initMainConfig());
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("BAYSIDE"));
    QCOMPARE(YardController::to().selectedYardLocation.value(), QStringLiteral("BAYSIDE"));
    QCOMPARE(YardMapController::to().selectedYard.value(), QStringLiteral("BAYSIDE"));
}

void TestStartup::storeOpenedAheadGivesTheSavedSignIn()
{
    AppFixture app(false);
    app.storeTokens(QStringLiteral("ahead-access"), QStringLiteral("ahead-refresh"));
    runTask(LocalStorage::setLastLocation(QStringLiteral("BAYSIDE")));
    // Begun before anything runs the event loop, as at start; the credential
    // store answers on its own thread meanwhile.
    GlobalInit::startOpeningStore();
    GlobalInit::startOpeningStore();
    runTask(GlobalInit::initMainConfig());
    // The first screen is decided from the tokens that opening read.
    QCOMPARE(LocalStorage::getAccessToken(), std::optional<QString>(QStringLiteral("ahead-access")));
    QCOMPARE(LocalStorage::getRefreshToken(), std::optional<QString>(QStringLiteral("ahead-refresh")));
    QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("BAYSIDE"));

    // A later start opens the store again rather than reusing the first.
    app.storeTokens(QStringLiteral("later-access"), QStringLiteral("later-refresh"));
    runTask(GlobalInit::initMainConfig());
    QCOMPARE(LocalStorage::getAccessToken(), std::optional<QString>(QStringLiteral("later-access")));
}

// Each row runs one child function of this executable in a process of its
// own, which has not touched the credential store before: a start with no
// saved sign-in maps neither the credential-store module nor the libraries
// under it, and a store whose module cannot be loaded says so when used.
void TestStartup::credentialStoreInAFreshProcess_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("tricksOff");
    QTest::addRow("a start with no saved sign-in") << QStringLiteral("childStartsWithoutSavedSignIn") << QString()
                                                   << QString();
    QTest::addRow("a missing module") << QStringLiteral("childReadsWithoutTheModule")
                                      << QStringLiteral("/nonexistent/yard_keychain") << QString();
    QTest::addRow("the QR library at the first code") << QStringLiteral("childMakesAQrCodeOnFirstUse") << QString()
                                                      << QString();
    QTest::addRow("the JPEG library at the first picture") << QStringLiteral("childEncodesAPictureOnFirstUse")
                                                           << QString() << QString();
    QTest::addRow("the system fonts read ahead") << QStringLiteral("childReadsTheSystemFontsAhead") << QString()
                                                 << QString();
    QTest::addRow("the system fonts, the reader switched off") << QStringLiteral("childReadsTheSystemFontsAhead")
                                                               << QString() << QStringLiteral("time-zone,fonts-ahead");
}

void TestStartup::credentialStoreInAFreshProcess()
{
    QFETCH(QString, child);
    QFETCH(QString, module);
    QFETCH(QString, tricksOff);
    if (!canListMappedFiles())
        QSKIP("the system does not list what a process has loaded");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess process;
    // An empty module name leaves the module where the build put it.
    test::startTestChild(process, QStringLiteral("tst_startup"), child,
                         {{QStringLiteral("YARD_STARTUP_CHILD"), child},
                          {QStringLiteral("YARD_STORE_FILE"), dir.filePath(QStringLiteral("store.json"))},
                          {QStringLiteral("YARD_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9")},
                          {QStringLiteral("YARD_KEYCHAIN_MODULE"), module},
                          {QStringLiteral("YARD_TRICKS_OFF"), tricksOff}});
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

// Children of credentialStoreInAFreshProcess; skipped otherwise.
void TestStartup::childStartsWithoutSavedSignIn()
{
    if (qEnvironmentVariable("YARD_STARTUP_CHILD") != QLatin1String(QTest::currentTestFunction()))
        QSKIP("runs only as a child of credentialStoreInAFreshProcess");
    Settings::reload();
    GlobalInit::startOpeningStore();
    runTask(GlobalInit::initMainConfig());
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!LocalStorage::getRefreshToken());
    QCOMPARE(mappedLibraries(QStringLiteral("keychain")), QStringList());
    QCOMPARE(mappedLibraries(QStringLiteral("libsecret")), QStringList());
}

void TestStartup::childReadsWithoutTheModule()
{
    if (qEnvironmentVariable("YARD_STARTUP_CHILD") != QLatin1String(QTest::currentTestFunction()))
        QSKIP("runs only as a child of credentialStoreInAFreshProcess");
    Settings::reload();
    try {
        runTask(keychain::read(Settings::instance().keychainService, QLatin1String(LocalStorage::kAccessToken)));
        QFAIL("the credential store was read without its module");
    } catch (const KeychainError &e) {
        const QString said = QString::fromUtf8(e.what());
        QVERIFY2(said.contains(QStringLiteral("credential-store module is missing")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("/nonexistent/yard_keychain")), qPrintable(said));
    }
}

// The QR library is not mapped until a code is made, and then it is.
void TestStartup::childMakesAQrCodeOnFirstUse()
{
    if (qEnvironmentVariable("YARD_STARTUP_CHILD") != QLatin1String(QTest::currentTestFunction()))
        QSKIP("runs only as a child of credentialStoreInAFreshProcess");
    QCOMPARE(mappedLibraries(QStringLiteral("libzint")), QStringList());
    const PrintQrCode code = PrintQrCode::encode(QStringLiteral("TAG-0042"));
    QVERIFY(!code.isEmpty());
    QVERIFY(code.width() > 0);
    QCOMPARE(mappedLibraries(QStringLiteral("libzint")).size(), 1);
}

// libjpeg is not mapped until a picture is encoded, and then it is.
void TestStartup::childEncodesAPictureOnFirstUse()
{
    if (qEnvironmentVariable("YARD_STARTUP_CHILD") != QLatin1String(QTest::currentTestFunction()))
        QSKIP("runs only as a child of credentialStoreInAFreshProcess");
    QCOMPARE(mappedLibraries(QStringLiteral("libjpeg")), QStringList());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QString error;
    const std::optional<QByteArray> jpeg = encodeJpeg444(picture, 90, {}, &error);
    QVERIFY2(jpeg.has_value(), qPrintable(error));
    QVERIFY(jpeg->startsWith("\xff\xd8"));
    QCOMPARE(QImage::fromData(*jpeg, "JPEG").size(), picture.size());
    QCOMPARE(mappedLibraries(QStringLiteral("libjpeg")).size(), 1);
}

// The system's font configuration is read, and its font lists mapped, by the
// reader the program starts first thing, before anything asks for a font.
// With the reader switched off (YARD_TRICKS_OFF), the work handed over runs
// as wait() is called, on its caller's thread.
void TestStartup::childReadsTheSystemFontsAhead()
{
    if (qEnvironmentVariable("YARD_STARTUP_CHILD") != QLatin1String(QTest::currentTestFunction()))
        QSKIP("runs only as a child of credentialStoreInAFreshProcess");
    const auto fontLists = [] {
        QStringList lists = mappedLibraries(QStringLiteral("fontconfig"));
        lists.removeIf([](const QString &path) { return path.contains(QStringLiteral("libfontconfig")); });
        return lists;
    };
    QCOMPARE(fontLists(), QStringList());
    SystemFontsAhead fonts;
    // Work handed over runs on the reader's thread, once the configuration
    // is read, and is done when wait() returns.
    QThread *ranOn = nullptr;
    bool afterTheRead = false;
    fonts.then([&] {
        ranOn = QThread::currentThread();
        afterTheRead = !fontLists().isEmpty();
    });
    if (!tricks::isOn(tricks::Trick::FontsAhead)) {
        QCOMPARE(ranOn, nullptr);
        fonts.wait();
        QCOMPARE(ranOn, QThread::currentThread());
        return;
    }
    fonts.wait();
    QVERIFY(!fontLists().isEmpty());
    QVERIFY(ranOn != nullptr);
    QVERIFY(ranOn != QThread::currentThread());
    QVERIFY(afterTheRead);
}

// The start-up trace reports the sign-in screen's first frame once it is
// flushed, ahead of what waits in the event queue by then: work the frame's
// paint queued (a zero timer started by the window's paint, before the
// sign-in screen's) and the work held for the first frame. Their cost is no
// part of the time to the first frame. The child runs as the program does
// with YARD_STARTUP_TRACE=exit; the trace and the work write on standard
// output, in the order they ran.
void TestStartup::firstFrameIsReportedAheadOfQueuedWork()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess process;
    const QString child = QStringLiteral("childReportsTheFirstFrame");
    test::startTestChild(process, QStringLiteral("tst_startup"), child,
                         {{QStringLiteral("YARD_STARTUP_CHILD"), child},
                          {QStringLiteral("YARD_STARTUP_TRACE"), QStringLiteral("exit")},
                          {QStringLiteral("YARD_STORE_FILE"), dir.filePath(QStringLiteral("store.json"))},
                          {QStringLiteral("YARD_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9")}},
                         QProcess::SeparateChannels);
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForFinished(120000));
    const QByteArray said = process.readAllStandardOutput();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             (said + process.readAllStandardError()).constData());
    const qsizetype frame = said.indexOf("first frame ");
    QVERIFY2(frame >= 0, said.constData());
    for (const char *work : {"work queued by the paint ran", "held work ran"}) {
        const qsizetype ran = said.indexOf(work);
        QVERIFY2(ran >= 0, said.constData());
        QVERIFY2(frame < ran, said.constData());
    }
}

// The child of firstFrameIsReportedAheadOfQueuedWork; skipped otherwise.
void TestStartup::childReportsTheFirstFrame()
{
    if (qEnvironmentVariable("YARD_STARTUP_CHILD") != QLatin1String(QTest::currentTestFunction()))
        QSKIP("runs only as a child of firstFrameIsReportedAheadOfQueuedWork");
    startup_trace::begin();
    AppFixture app;
    app.clearTokens();
    const auto say = [](const char *what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    };
    holdUntilFirstFrame();
    bool heldRan = false;
    afterFirstFrame([&heldRan, say] {
        say("held work ran");
        heldRan = true;
    });
    startup_trace::watchFirstFrame();
    MyApp root;
    root.resize(1280, 800);
    // The window paints first, its sign-in screen inside it after.
    bool queuedRan = false;
    const auto queueAtPaint = std::make_unique<PaintTimer>(&root, [&queuedRan, say] {
        say("work queued by the paint ran");
        queuedRan = true;
    });
    root.show();
    // The trace ends the event loop once it has reported the frame.
    QEventLoop loop;
    loop.exec();
    QTRY_VERIFY_WITH_TIMEOUT(heldRan && queuedRan, 30000);
}

void TestStartup::lateLibraryTellsWhatIsMissing_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("said");
    QTest::addRow("no such library") << QStringLiteral("yard_no_such_library") << QStringLiteral("ZBarcode_Create")
                                     << QStringList{QStringLiteral("yard_no_such_library"), QStringLiteral("could not be loaded")};
    QTest::addRow("no such function") << QStringLiteral("zint") << QStringLiteral("yard_no_such_function")
                                      << QStringList{QStringLiteral("zint"), QStringLiteral("has no function yard_no_such_function")};
}

void TestStartup::lateLibraryTellsWhatIsMissing()
{
    QFETCH(QString, library);
    QFETCH(QString, function);
    QFETCH(QStringList, said);
    LateLibrary &late = LateLibrary::named(library.toLatin1().constData());
    const QByteArray name = function.toLatin1();
    QVERIFY(late.function<void()>(name.constData()) == nullptr);
    for (const QString &part : said)
        QVERIFY2(late.error().contains(part), qPrintable(late.error()));
    // A function that exists is still found once the library is open.
    if (library == QLatin1String("zint"))
        QVERIFY(late.function<void()>("ZBarcode_Create") != nullptr);
}

void TestStartup::afterLoginRegistersOnceAndRereadsTheUser()
{
    AppFixture app;
    User first;
    first.id = QStringLiteral("u-1");
    first.firstName = QStringLiteral("Dana");
    runTask(LocalStorage::saveUserInfo(first));
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("2.0.0")));

    GlobalInit::initAfterLogin();
    const auto order = Registry::instance().order();
    const std::vector<std::type_index> after(order.end() - 5, order.end());
    QVERIFY(after == (std::vector<std::type_index>{typeid(TaskListController), typeid(OceanBookingController),
                                                   typeid(UserController), typeid(DashboardController),
                                                   typeid(RailSpottingController)}));
    QVERIFY(Registry::instance().isPermanent<TaskListController>());
    QVERIFY(Registry::instance().isPermanent<UserController>());
    QCOMPARE(UserController::to().user.value().firstName, QStringLiteral("Dana"));
    QCOMPARE(CrashReportConfig::currentUser()->id, QStringLiteral("u-1"));
    QVERIFY(GlobalInit::versionCheckStarted());
    // The postponed update is forgotten once per run.
    QTRY_VERIFY(!LocalStorage::text(LocalStorage::kDismissedVersion));
    QTRY_COMPARE(UpdateController::instance().versionChecksStarted(), 1);

    auto *tasks = &TaskListController::to();
    auto *users = &UserController::to();
    User second;
    second.firstName = QStringLiteral("Lee");
    runTask(LocalStorage::saveUserInfo(second));
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("2.0.0")));
    GlobalInit::initAfterLogin();
    QCOMPARE(Registry::instance().order().size(), order.size());
    QCOMPARE(&TaskListController::to(), tasks);
    QCOMPARE(&UserController::to(), users);
    QCOMPARE(users->user.value().firstName, QStringLiteral("Lee"));
    // Without an id, user name or e-mail, the crash-report user is not replaced.
    QCOMPARE(CrashReportConfig::currentUser()->id, QStringLiteral("u-1"));
    // The second call leaves the postponed version alone.
    QTest::qWait(20);
    QCOMPARE(LocalStorage::text(LocalStorage::kDismissedVersion), QStringLiteral("2.0.0"));
    QCOMPARE(UpdateController::instance().versionChecksStarted(), 1);
}

void TestStartup::unreadableStoredUserCountsAsNone()
{
    AppFixture app;
    runTask(LocalStorage::setText(LocalStorage::kUserData, QStringLiteral("{broken")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stored user unreadable")));
    GlobalInit::initAfterLogin();
    QVERIFY(UserController::to().user.value().isEmpty());
}

void TestStartup::rootViewShowsTheSignInScreen()
{
    AppFixture app;
    app.clearTokens();
    MyApp root;
    QCOMPARE(root.windowTitle(), QStringLiteral("Rivodave App - Calvoro"));
    root.show();
    QTRY_VERIFY(root.findChild<LoginScreen *>());
    QVERIFY(app.backend().requests().isEmpty());
}

// What the core reports while the program starts (the yard's position) is
// shown once the first screen has painted, not built during its first frame;
// after that, notices show at once again.
void TestStartup::startUpNoticesShowAfterTheFirstFrame()
{
    AppFixture app;
    app.clearTokens();
    OverlayManager &overlays = OverlayManager::instance();
    holdUntilFirstFrame();
    notices::warning(QStringLiteral("Location services are disabled."));
    QVERIFY(!overlays.currentSnackbar());
    QCOMPARE(overlays.queuedSnackbars(), 0);

    MyApp root;
    root.show();
    QTRY_VERIFY(overlays.currentSnackbar());
    QCOMPARE(overlays.currentSnackbar()->message(), QStringLiteral("Location services are disabled."));

    // A notice now is queued behind the current one in the next turn, with
    // no frame to wait for.
    const int queued = overlays.queuedSnackbars();
    notices::success(QStringLiteral("Saved."));
    showToldNotices();
    QCOMPARE(overlays.queuedSnackbars(), queued + 1);
}

// The sweep of old camera captures is no part of the first screen: started
// while work waits for the first frame, it runs once that frame is up.
void TestStartup::captureSweepWaitsForTheFirstFrame()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restore = qScopeGuard([&tmpBefore] {
        if (tmpBefore.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpBefore);
    });
    const QString old = captures::newPath();
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    QCOMPARE(QFileInfo(old).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());

    AppFixture app(false);
    holdUntilFirstFrame();
    runTask(GlobalInit::initMainConfig());
    QVERIFY(QFileInfo::exists(old));

    MyApp root;
    root.show();
    QTRY_VERIFY(!QFileInfo::exists(old));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
