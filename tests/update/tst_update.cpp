/*
 * Drives the update flow from the manifest request to the saved installer, with local HTTP peers
 * in place of the file store. A check fetches the manifest, compares it with application version
 * 1.2.5 and opens an offer; the offer's button starts a download that ends in a saved file or in a
 * snackbar. The tests observe this through the open dialogs, the snackbar log, the peers' request
 * counts and the download folders in the temp directory. The controller, the overlay manager and
 * the retry settings are shared by the whole process, so init() resets what a test may have
 * changed and cleanup() waits for running checks before the short timings are dropped.
 */
#include "app_fixture.h"
#include "task_runner.h"
#include "update_manifest.h"
#include "update_support.h"

#include "app/global_init.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/update/download_progress_dialog.h"
#include "widgets/update/simple_update_dialog.h"
#include "widgets/update/version_check.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "utils/launch.h"

#include <qcoro/qcorotimer.h>

// Makes the reply usable as a data column in downloadFailures(). The macro specialises a Qt
// template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(yard::test::FileStorePeer::Reply)
using namespace yard;
using namespace yard::test;

namespace {

// The waits in milliseconds that the retry logic asked for, in order. The replacement wait set in
// init() appends to it, and init() empties it for each test.
QList<int> g_waits;

// Goes through the open dialogs from the end of the list and skips those already closing, so a
// dialog on its way out does not hide the one that counts. Null when none is left.
QWidget *topCard()
{
    const auto dialogs = OverlayManager::instance().openDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if (*it && !(*it)->isClosing())
            return (*it)->card();
    return nullptr;
}

// Null when no dialog is open or the card has no such button. Callers that click the result
// directly must have made sure of the dialog first.
QPushButton *topButton(const char *name)
{
    QWidget *card = topCard();
    return card ? card->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

// A missing card or label gives an empty string and not a crash, so a retrying compare can poll
// this before the dialog exists, as cancelLeavesNothing() does.
QString cardText(QWidget *card, const char *name)
{
    auto *label = card ? card->findChild<QLabel *>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

int countOf(const QStringList &names, const QString &name)
{
    return int(names.count(name));
}

// Tests take one snapshot before and one after an action and compare them as lists. That works
// because QDir sorts by name by default, so the same folders come in the same order.
QStringList updateFolders()
{
    return QDir::temp().entryList({QStringLiteral("yard-update-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// 4000 bytes running from A to Z and starting over: byte 25 is Z, byte 26 is A again. Because the
// content changes with the position, a comparison with the saved file notices more than a wrong
// size.
QByteArray installerBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 4000; ++i)
        bytes += char('A' + i % 26);
    return bytes;
}

// The bars of the update flow among everything the log saw (the current
// yard's start-up may show its own warning).
QStringList updateBars(const SnackbarLog &log)
{
    QStringList bars;
    for (const QString &line : log.shown) {
        // The space after "Download" belongs to the match: "Download Failed:" and "Download
        // Error:" pass, while a line starting with "Downloading" would not. "Install" covers
        // "Installation Error:".
        if (line.startsWith(QLatin1String("Download ")) || line.startsWith(QLatin1String("Install")))
            bars << line;
    }
    return bars;
}

// The path of the saved file follows directly after this text. downloadSavesUnderASafeName() cuts
// the prefix off to find the file on disk.
const QString kInstallationPrefix =
    QStringLiteral("Installation Error: Failed to open installer. Please install manually from: ");

} // namespace

// Qt Test calls init() and cleanup() around every data row, not just around every function, so
// each row starts with its own timings and an empty list of waits.
class TestUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void manifestFailuresEndQuietly_data();
    void manifestFailuresEndQuietly();
    void startsOncePerRunAndRepeats();
    void manifestAddressCarriesTheClocksTime();

    void offerDialog();
    void remindMeLater();
    void oneDialogAtATime();
    void offerWaitsWhileTheOperatorTypes_data();
    void offerWaitsWhileTheOperatorTypes();
    void offerWithoutInstaller_data();
    void offerWithoutInstaller();

    void refusedAddresses_data();
    void refusedAddresses();
    void downloadSavesUnderASafeName_data();
    void downloadSavesUnderASafeName();
    void progressWhileRunning_data();
    void progressWhileRunning();
    void downloadFailures_data();
    void downloadFailures();
    void cancelLeavesNothing();

private:
    // Optional so that the override can begin in init() and end in cleanup(), rather than last as
    // long as the test object.
    std::optional<TimingsOverride> m_timings;
};

void TestUpdate::initTestCase()
{
    // A temporary folder of this test's own: the checks on the download
    // folders must not see those of other tests running beside it.
    static QTemporaryDir tempRoot;
    QVERIFY(tempRoot.isValid());
    // The folder object is static, so the directory exists until the program ends and TMPDIR names
    // a real folder for every test. This has to happen before the first download asks for the temp
    // path.
    qputenv("TMPDIR", QFile::encodeName(tempRoot.path()));
    // The version the manifests are measured against: 1.3.0 leads to an offer, 1.0.0 does not.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.5"));
    // The real schedule before any test shortens it.
    QCOMPARE(Timings::current().versionCheckFirstDelayMs, 2000);
    // A newly built object shows the default values themselves, whatever override might be active.
    // init() has not run yet at this point.
    const Timings defaults;
    QCOMPARE(defaults.updateCheckPeriodMs, 300'000);
    QCOMPARE(UpdateRetries().attempts, 3);
    QCOMPARE(defaults.updateRetryWaitUnitMs, 1'000);
    QCOMPARE(defaults.updateManifestSendTimeoutMs, 5'000);
    QCOMPARE(defaults.updateManifestReceiveTimeoutMs, 5'000);
    QCOMPARE(defaults.updateAttemptTimeoutMs, 10'000);
}

void TestUpdate::init()
{
    // The override has to exist before the fields below are set through it. The limit for a whole
    // attempt, 4000 ms, stays above the 3000 ms for sending and receiving, as in the defaults with
    // 10000 over 5000.
    m_timings.emplace();
    (*m_timings)->updateManifestSendTimeoutMs = 3000;
    (*m_timings)->updateManifestReceiveTimeoutMs = 3000;
    (*m_timings)->updateAttemptTimeoutMs = 4000;
    (*m_timings)->installerDownloadInactivityMs = 3000;
    // A reference to the settings the program uses, so the assignment below takes effect
    // everywhere. The reset comes before the new wait function is put in, since it would otherwise
    // wipe it out.
    UpdateRetries &retries = updateRetries();
    retries = UpdateRetries();
    g_waits.clear();
    // Waits are recorded, not slept.
    retries.wait = [](int ms) -> QCoro::Task<void> {
        // The requested time goes into the list before the coroutine suspends. The sleep of 1 ms
        // keeps a real suspension point, so the retry still passes through the event loop.
        g_waits << ms;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    };
    // The flag lives in the controller and outlasts a test, so each test starts with it down.
    UpdateController::instance().updateSkipped = false;
}

void TestUpdate::cleanup()
{
    // The timer stops first. Otherwise it would go on starting checks, and the number finished
    // might never catch up with the number started.
    UpdateController::instance().stopPeriodicVersionCheck();
    // Checks still under way end here, not in the next test.
    QTRY_COMPARE_WITH_TIMEOUT(UpdateController::instance().versionChecksFinished(), UpdateController::instance().versionChecksStarted(), 10000);
    AppFixture::closeOverlays();
    // Dropped last, so that checks still running above keep the short limits until they have
    // ended.
    m_timings.reset();
}

// --- Versions and the manifest ------------------------------------------------

void TestUpdate::manifestFailuresEndQuietly_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addRow("HTTP 404") << CannedReply::json(404, R"({"success":false})");
    QTest::addRow("empty body") << CannedReply::text(200, QByteArray());
    QTest::addRow("not JSON") << CannedReply::text(200, "<html>maintenance</html>", "text/html");
    QTest::addRow("JSON but no object") << CannedReply::json(200, "[1,2,3]");
    // Only a time limit ends this row. With 150 ms for each of three attempts it takes about half
    // a second.
    QTest::addRow("never answers") << CannedReply::neverAnswer();
}

void TestUpdate::manifestFailuresEndQuietly()
{
    QFETCH(CannedReply, reply);
    AppFixture app;
    SnackbarLog snackbars;
    // The manifest is requested from the file store address, so this has to point at the peer
    // before the first check.
    pointFileStoreAt(app.backend().baseUrl().toString());
    app.backend().on("GET", kManifestPath, reply);
    Timings::forTests().updateAttemptTimeoutMs = 150; // the whole attempt, whatever the client waits for

    SimpleVersionService service;
    const VersionCheckResult result = runTask(service.checkVersion());
    // The different causes end in the same text: a 404, an HTML page and a silent server cannot be
    // told apart in the result.
    QCOMPARE(result.error.value_or(QString()), QStringLiteral("Network unavailable"));
    QVERIFY(!result.updateAvailable);
    // A failed check leaves even the current version unset, so a caller has to look at the error
    // before reading the versions.
    QVERIFY(!result.latestVersion && !result.downloadUrl && !result.currentVersion);
    QCOMPARE(app.backend().count(kManifestPath), 3);
    // The wait grows with the attempt: 1 x 1000 ms after the first failure, 2 x 1000 ms after the
    // second. Nothing is waited after the third, so three requests give two entries.
    QCOMPARE(g_waits, (QList<int>{1000, 2000}));

    // The whole check: no message to the operator, no offer.
    const int finished = UpdateController::instance().versionChecksFinished();
    // Started without waiting for it. The end is seen from the counter, which is compared with its
    // earlier value because it keeps running across tests.
    launch(UpdateController::instance().checkVersion(), QStringLiteral("test check"));
    QTRY_COMPARE(UpdateController::instance().versionChecksFinished(), finished + 1);
    QVERIFY(openDialogNames().isEmpty());
    QVERIFY(updateBars(snackbars).isEmpty());
}

void TestUpdate::startsOncePerRunAndRepeats()
{
    AppFixture app;
    pointFileStoreAt(app.backend().baseUrl().toString());
    app.backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));
    // The stored version equals the offered one, so the offer would stay away if the start did not
    // clear the postponement.
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("1.3.0")));
    // Has to be set before the start below, which takes the timer's interval from it.
    Timings::forTests().updateCheckPeriodMs = 40;

    const int started = UpdateController::instance().versionChecksStarted();
    // The flag belongs to the process and not to the fixture. This test therefore relies on no
    // earlier test having started the check.
    QVERIFY(!GlobalInit::versionCheckStarted());
    GlobalInit::_initVersionCheckOnce();
    QVERIFY(GlobalInit::versionCheckStarted());
    // A postponement lasts until the next start.
    QTRY_VERIFY(!LocalStorage::text(LocalStorage::kDismissedVersion));
    QTRY_COMPARE(UpdateController::instance().periodicVersionCheckIntervalMs(), 40);
    // Four more checks than before show that the timer repeats, since the first check accounts for
    // only one of them. The wait is for "at least", because at 40 ms several may pass between two
    // looks.
    QTRY_VERIFY_WITH_TIMEOUT(UpdateController::instance().versionChecksStarted() >= started + 4, 5000);
    // Unanswered offers do not pile up: every check refreshes the one dialog.
    QCOMPARE(countOf(openDialogNames(), QStringLiteral("simpleUpdateDialog")), 1);

    // A second start does nothing (no second first check, same timer).
    GlobalInit::_initVersionCheckOnce();
    QCOMPARE(UpdateController::instance().periodicVersionCheckIntervalMs(), 40);
}

void TestUpdate::manifestAddressCarriesTheClocksTime()
{
    AppFixture app;
    pointFileStoreAt(app.backend().baseUrl().toString());
    app.backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.2.5")));
    // A date far from the day of the run: a stamp taken from the system clock could not match it
    // by chance.
    const QDateTime at(QDate(2031, 4, 5), QTime(6, 7, 8), Qt::UTC);
    // The override ends with this scope, so the check has to run inside it.
    ClockOverride clock(at);

    SimpleVersionService service;
    const VersionCheckResult result = runTask(service.checkVersion());
    QVERIFY(!result.error);
    // The cache-defeating stamp is the program's clock, not the system's.
    QCOMPARE(app.backend().lastRequestTo(kManifestPath).query.queryItemValue(QStringLiteral("t")),
             QString::number(at.toMSecsSinceEpoch()));
}

// --- The offer ------------------------------------------------------------------

void TestUpdate::offerDialog()
{
    AppFixture app;
    pointFileStoreAt(app.backend().baseUrl().toString());
    app.backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));

    // runTask() returns when the check has ended, so the dialog can be compared at once without
    // retrying.
    runTask(UpdateController::instance().checkVersion());
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("simpleUpdateDialog")});
    QWidget *card = topCard();
    QCOMPARE(cardText(card, "updateTitle"), QStringLiteral("New Version Available"));
    QCOMPARE(cardText(card, "updateVersionLine"), QStringLiteral("Version 1.3.0"));
    QCOMPARE(cardText(card, "updateCurrentVersion"), QStringLiteral("v1.2.5"));
    QCOMPARE(cardText(card, "updateLatestVersion"), QStringLiteral("v1.3.0"));
    QCOMPARE(cardText(card, "updateMessage"), QStringLiteral("Faster pallet scans."));
    QCOMPARE(cardText(card, "updateNoticeText"), QStringLiteral("Download and install the new version to continue"));
    QCOMPARE(topButton("updateDownloadButton")->text(), QStringLiteral("Download Update"));
    QCOMPARE(topButton("updateRemindLaterButton")->text(), QStringLiteral("Remind me later"));
    // Modal: tapping outside and Escape leave it open.
    QVERIFY(!updateDialogHandle()->barrierDismissible());
    // The key goes straight to the overlay, so the result does not depend on which widget has the
    // focus.
    QTest::keyClick(updateDialogHandle(), Qt::Key_Escape);
    QVERIFY(updateDialogHandle());
}

void TestUpdate::remindMeLater()
{
    AppFixture app;
    pointFileStoreAt(app.backend().baseUrl().toString());
    app.backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));

    runTask(UpdateController::instance().checkVersion());
    QVERIFY(updateDialogHandle());
    topButton("updateRemindLaterButton")->click();
    // The flag is up as soon as the click returns, while closing the dialog and storing the
    // version take a few more turns of the event loop. Only those two are polled.
    QVERIFY(UpdateController::instance().updateSkipped.value());
    QTRY_VERIFY(openDialogNames().isEmpty());
    QTRY_COMPARE(LocalStorage::text(LocalStorage::kDismissedVersion).value_or(QString()), QStringLiteral("1.3.0"));

    // The same version stays quiet for the rest of the run.
    runTask(UpdateController::instance().checkVersion());
    // The manifest still says 1.3.0, the same as the stored version, so the check ends without a
    // dialog.
    QVERIFY(openDialogNames().isEmpty());
    QVERIFY(UpdateController::instance().updateSkipped.value());

    // A different version is offered again; the flag stays as it is.
    app.backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.1")));
    // Quietness hangs on the stored version and not on the flag: 1.3.1 differs from 1.3.0, so the
    // offer opens although updateSkipped is still true.
    runTask(UpdateController::instance().checkVersion());
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("simpleUpdateDialog")});
    QCOMPARE(cardText(topCard(), "updateLatestVersion"), QStringLiteral("v1.3.1"));
    QVERIFY(UpdateController::instance().updateSkipped.value());
    // The offer is closed from outside and not with its button, which would store 1.3.1 as
    // postponed. The next step also needs to start with no dialog open.
    AppFixture::closeOverlays();

    // The shell's button: flag down, postponement cleared, offered at once.
    app.backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));
    UpdateController::instance().updateSkipped = false;
    // Lowering the flag alone would not be enough, since 1.3.0 is still stored as postponed.
    // Running this to its end lets the check below find the cleared state.
    runTask(SimpleVersionService().clearSessionDismissal());
    runTask(UpdateController::instance().checkVersion());
    QTRY_COMPARE(openDialogNames(), QStringList{QStringLiteral("simpleUpdateDialog")});
}

void TestUpdate::oneDialogAtATime()
{
    AppFixture app;
    // The peer is used here instead of the fixture's backend because it can hold a reply half way,
    // which keeps the download running while more checks come in.
    FileStorePeer store;
    pointFileStoreAt(store.baseUrl().toString());
    const QString first = store.url(QStringLiteral("/$web/builds/setup-1.3.0.exe")).toString();
    const QString second = store.url(QStringLiteral("/$web/builds/setup-1.4.0.exe")).toString();
    const QString later = store.url(QStringLiteral("/$web/builds/setup-1.0.0.exe")).toString();
    FileStorePeer::Reply installer;
    installer.body = installerBytes();
    // The peer stops after 100 of the 4000 bytes, so the download can neither finish nor fail
    // before the test cancels it.
    installer.holdAfter = 100;
    store.on(QStringLiteral("/$web/builds/setup-1.4.0.exe"), installer);

    store.on(kManifestPath, FileStorePeer::Reply::json(manifest("1.3.0", first)));
    runTask(UpdateController::instance().checkVersion());
    store.on(kManifestPath, FileStorePeer::Reply::json(manifest("1.4.0", second, QStringLiteral("Newer still."))));
    runTask(UpdateController::instance().checkVersion());
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("simpleUpdateDialog")});
    // The second check changed the text of the open dialog: its name appears once, but with the
    // new version and message.
    QCOMPARE(cardText(topCard(), "updateLatestVersion"), QStringLiteral("v1.4.0"));
    QCOMPARE(cardText(topCard(), "updateMessage"), QStringLiteral("Newer still."));

    // A later check without an update changes the latest address, not the offer.
    store.on(kManifestPath, FileStorePeer::Reply::json(manifest("1.0.0", later)));
    runTask(UpdateController::instance().checkVersion());
    // From here the controller's latest address and the address of the open offer differ. The
    // request counts after the click show which of the two is downloaded.
    QCOMPARE(UpdateController::instance().latestDownloadUrl().value_or(QString()), later);
    QCOMPARE(cardText(topCard(), "updateLatestVersion"), QStringLiteral("v1.4.0"));

    topButton("updateDownloadButton")->click();
    QTRY_COMPARE(openDialogNames(), QStringList{QStringLiteral("downloadProgressDialog")});
    // A held reply proves that the request has reached the peer, so the counts below are final for
    // this click.
    QTRY_COMPARE(store.heldCount(), 1);
    QCOMPARE(store.count(QStringLiteral("/$web/builds/setup-1.4.0.exe")), 1);
    // The button fetches what its dialog shows, 1.4.0, although the controller's latest address by
    // now names 1.0.0.
    QCOMPARE(store.count(QStringLiteral("/$web/builds/setup-1.0.0.exe")), 0);

    // No offer opens over a running download.
    store.on(kManifestPath, FileStorePeer::Reply::json(manifest("1.5.0", first)));
    runTask(UpdateController::instance().checkVersion());
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("downloadProgressDialog")});

    topButton("downloadCancelButton")->click();
    QTRY_VERIFY(openDialogNames().isEmpty());
}

// An offer that comes while the operator types into a field waits until the
// keys stop: the next keys still land in the field, and the dialog opens
// once the typing has stopped. Without typing, or with keys going to no
// field, it opens at once.
void TestUpdate::offerWaitsWhileTheOperatorTypes_data()
{
    // The offer waits only when both conditions hold, a text field with the focus and recent keys.
    // The first two rows each leave one of them out.
    QTest::addColumn<bool>("fieldFocused");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("waits");
    // The last row types: the keys it types count for the rows after it.
    QTest::addRow("field focused, nothing typed") << true << false << false;
    QTest::addRow("keys on a button") << false << true << false;
    QTest::addRow("typing into a field") << true << true << true;
}

void TestUpdate::offerWaitsWhileTheOperatorTypes()
{
    QFETCH(bool, fieldFocused);
    QFETCH(bool, typed);
    QFETCH(bool, waits);
    // Longer than any check takes on a loaded machine.
    Timings::forTests().updateOfferQuietMs = 120'000;
    AppFixture app;
    pointFileStoreAt(app.backend().baseUrl().toString());
    app.backend().on("GET", kManifestPath, CannedReply::json(200, manifest("1.3.0")));
    auto *field = new QLineEdit(&app.window());
    field->setObjectName(QStringLiteral("typingField"));
    auto *other = new QPushButton(QStringLiteral("Other"), &app.window());
    // Moved below the field so that the two do not lie on top of each other in the window's
    // corner.
    other->move(0, 60);
    app.window().show();
    app.window().activateWindow();
    // A widget has the focus only in an active window, so without this the check on hasFocus()
    // below could not succeed.
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    // The cast gives both branches a common type, as QLineEdit and QPushButton pointers do not
    // convert to each other.
    QWidget *target = fieldFocused ? static_cast<QWidget *>(field) : other;
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    if (typed)
        QTest::keyClicks(target, QStringLiteral("MA"));

    runTask(UpdateController::instance().checkVersion());
    // The handle is null as long as no offer is open, so it has to be null exactly in the row that
    // waits.
    QCOMPARE(updateDialogHandle().isNull(), waits);
    if (!waits)
        return;
    // The operator goes on typing: every key reaches the field.
    QTest::keyClicks(field, QStringLiteral("Q"));
    // "MA" was typed before the check and "Q" after it. All three letters in the field show that
    // the offer did not take the keys.
    QCOMPARE(field->text(), QStringLiteral("MAQ"));
    QVERIFY(field->hasFocus());
    QVERIFY(openDialogNames().isEmpty());

    // The next check (every 300 s) finds the operator stopped: one dialog.
    Timings::forTests().updateOfferQuietMs = 200;
    // The quiet time has gone from 120 s to 200 ms. Part of it may still be left when the check
    // starts, so the dialog is polled for.
    runTask(UpdateController::instance().checkVersion());
    QTRY_COMPARE_WITH_TIMEOUT(openDialogNames(), QStringList{QStringLiteral("simpleUpdateDialog")}, 30000);
    QCOMPARE(field->text(), QStringLiteral("MAQ"));
}

void TestUpdate::offerWithoutInstaller_data()
{
    // An absent address and an empty one are different cases: the first closes the offer silently,
    // the second also tells the operator.
    QTest::addColumn<bool>("withEmptyUrl");
    QTest::addColumn<QStringList>("snackbars");
    QTest::addRow("no windows_url: the button only closes") << false << QStringList();
    QTest::addRow("empty windows_url") << true
                                       << QStringList{QStringLiteral(
                                              "Download Error: No download URL available for this platform.")};
}

void TestUpdate::offerWithoutInstaller()
{
    QFETCH(bool, withEmptyUrl);
    QFETCH(QStringList, snackbars);
    AppFixture app;
    SnackbarLog log;
    pointFileStoreAt(app.backend().baseUrl().toString());
    // nullopt leaves the address out of the manifest, while an empty QString puts it in without a
    // value.
    app.backend().on("GET", kManifestPath,
                     CannedReply::json(200, manifest("1.3.0", withEmptyUrl ? std::optional<QString>(QString())
                                                                           : std::nullopt)));
    runTask(UpdateController::instance().checkVersion());
    // Created after the offer has opened, so it counts only what the click opens. Zero means that
    // no progress dialog appeared, not even for a moment.
    QSignalSpy opened(&OverlayManager::instance(), &OverlayManager::dialogOpened);
    topButton("updateDownloadButton")->click();
    QTRY_VERIFY(openDialogNames().isEmpty());
    QTRY_COMPARE(updateBars(log), snackbars);
    QCOMPARE(opened.size(), 0);
}

// --- The installer ----------------------------------------------------------------

void TestUpdate::refusedAddresses_data()
{
    QTest::addColumn<QString>("fileStore"); // "peer" for the loopback peer
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("reason");
    QTest::addRow("http address") << "https://files.yard.example" << "http://files.yard.example/$web/builds/setup.exe"
                                  << "The installer address must use https.";
    QTest::addRow("foreign host") << "https://files.yard.example" << "https://downloads.other.example/setup.exe"
                                  << "The installer is not on the file store (downloads.other.example).";
    // The foreign host starts with the store's full name. Comparing only the beginning of the host
    // would let it through, so the whole name has to match.
    QTest::addRow("look-alike host") << "https://files.yard.example"
                                     << "https://files.yard.example.other.example/setup.exe"
                                     << "The installer is not on the file store (files.yard.example.other.example).";
    // Scheme and host are right here; the part before the @ alone leads to the refusal.
    QTest::addRow("credentials") << "https://files.yard.example" << "https://u:p@files.yard.example/setup.exe"
                                 << "The installer address must not carry a user name or password.";
    // The peer itself is reached over plain http on the loopback address. That exception does not
    // extend to another port, so port 1 gets the ordinary https message.
    QTest::addRow("loopback, another port") << "peer" << "http://127.0.0.1:1/setup.exe"
                                            << "The installer address must use https.";
    QTest::addRow("not an installer") << "https://files.yard.example" << "https://files.yard.example/b/setup.bat"
                                      << "The update is not a Windows installer (.exe or .msi).";
    // The text cannot be parsed as an address, so it is turned down with a message of its own.
    QTest::addRow("not an address") << "https://files.yard.example" << "::::" << "The installer address is not valid.";
}

void TestUpdate::refusedAddresses()
{
    QFETCH(QString, fileStore);
    QFETCH(QString, url);
    QFETCH(QString, reason);
    AppFixture app;
    FileStorePeer store;
    SnackbarLog log;
    pointFileStoreAt(fileStore == QLatin1String("peer") ? store.baseUrl().toString() : fileStore);
    // Both the spy and the folder snapshot below come before the call, so the test can show that a
    // refusal happens before a dialog or a folder is made.
    QSignalSpy opened(&OverlayManager::instance(), &OverlayManager::dialogOpened);
    const QStringList before = updateFolders();

    // Called directly, without a manifest or an offer, so only the handling of the address is
    // tested.
    runTask(_handleDownload(url));
    QTRY_COMPARE(updateBars(log), QStringList{QStringLiteral("Download Failed: Error: ") + reason});
    QCOMPARE(opened.size(), 0);
    QCOMPARE(updateFolders(), before);
}

void TestUpdate::downloadSavesUnderASafeName_data()
{
    QTest::addColumn<QString>("served");   // the decoded path the store serves
    QTest::addColumn<QString>("address");  // the path in windows_url
    QTest::addColumn<QString>("fileName");
    QTest::addRow("plain") << "/$web/builds/setup-1.3.0.exe" << "/$web/builds/setup-1.3.0.exe" << "setup-1.3.0.exe";
    // %2F becomes a slash when decoded, so the last segment reads "../../evil.exe". Only the part
    // after the last slash may become the file name, or the file would land outside its folder.
    QTest::addRow("a name with ..") << "/$web/builds/../../evil.exe" << "/$web/builds/..%2F..%2Fevil.exe"
                                    << "evil.exe";
    // The address has no last segment to take a name from, so the fixed name is used.
    QTest::addRow("no segment") << "/" << "/" << "update.exe";
}

void TestUpdate::downloadSavesUnderASafeName()
{
    QFETCH(QString, served);
    QFETCH(QString, address);
    QFETCH(QString, fileName);
    AppFixture app;
    SnackbarLog log;
    FileStorePeer store;
    pointFileStoreAt(store.baseUrl().toString());
    FileStorePeer::Reply installer;
    installer.body = installerBytes();
    store.on(served, installer);
    // The address is joined as text, so the percent signs in the second row reach the manifest as
    // written.
    store.on(kManifestPath, FileStorePeer::Reply::json(manifest("1.3.0", store.baseUrl().toString() + address)));

    runTask(UpdateController::instance().checkVersion());
    topButton("updateDownloadButton")->click();
    QTRY_COMPARE(openDialogNames(), QStringList{QStringLiteral("downloadProgressDialog")});
    // progress() belongs to the dialog class, so the card is cast. The result is null if some
    // other dialog is on top.
    auto *card = qobject_cast<DownloadProgressDialog *>(topCard());
    QVERIFY(card);
    QCOMPARE(cardText(card, "downloadFileName"), fileName);
    QTRY_COMPARE(cardText(card, "downloadTitle"), QStringLiteral("Download Complete"));
    QCOMPARE(card->progress(), 1.0);
    QCOMPARE(cardText(card, "downloadNoticeText"), QStringLiteral("Click \"Open\" to install the update"));
    QCOMPARE(store.count(served), 1);

    // This system never runs an installer it cannot verify: "Open" ends in
    // the error with the path, and the dialog stays.
    topButton("downloadOpenButton")->click();
    QTRY_COMPARE(updateBars(log).size(), 1);
    const QString bar = updateBars(log).first();
    QVERIFY2(bar.startsWith(kInstallationPrefix), qPrintable(bar));
    // The message is the only place where the test learns the path. It is shown with native
    // separators, which are turned back to slashes for QFileInfo.
    const QString path = QDir::fromNativeSeparators(bar.mid(kInstallationPrefix.size()));
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("downloadProgressDialog")});

    const QFileInfo saved(path);
    QCOMPARE(saved.fileName(), fileName);
    QVERIFY(saved.dir().dirName().startsWith(QStringLiteral("yard-update-")));
    // Going up one level from the folder has to give the temp directory itself. cleanPath()
    // resolves the ".." and brings both sides to the same form.
    QCOMPARE(QDir::cleanPath(saved.dir().absolutePath() + QStringLiteral("/..")), QDir::cleanPath(QDir::tempPath()));
#ifndef Q_OS_WIN
    // A private folder: nobody else may read or swap the file.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // Only the bits for the group and for others are kept, and all of them have to be zero: mode
    // 0700 passes, 0750 does not.
    QCOMPARE(QFileInfo(saved.dir().absolutePath()).permissions() & others, QFile::Permissions());
#endif
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read only after the dialog reported completion, and has to match the served
    // bytes from first to last.
    QCOMPARE(file.readAll(), installerBytes());

    // Close leaves the file in place.
    topButton("downloadCloseButton")->click();
    QTRY_VERIFY(openDialogNames().isEmpty());
    QVERIFY(QFile::exists(path));
    // Closing keeps the file, so the test has to remove the folder itself.
    QDir(saved.dir().absolutePath()).removeRecursively();
}

void TestUpdate::progressWhileRunning_data()
{
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("percent");
    QTest::addRow("known length: half") << true << 0.5 << "50%";
    // Without an announced length there is no total to divide by, so the bar stays at 0 however
    // much has arrived.
    QTest::newRow("no length: nothing until the end") << false << 0.0 << "0%";
}

void TestUpdate::progressWhileRunning()
{
    QFETCH(bool, withLength);
    QFETCH(double, fraction);
    QFETCH(QString, percent);
    AppFixture app;
    FileStorePeer store;
    pointFileStoreAt(store.baseUrl().toString());
    FileStorePeer::Reply installer;
    installer.body = installerBytes();
    installer.omitLength = !withLength;
    // Half of 4000 is 2000 bytes, and 2000 / 4000 is exactly 0.5, so the fraction can be compared
    // without a tolerance.
    installer.holdAfter = installer.body.size() / 2;
    store.on(QStringLiteral("/b/setup.exe"), installer);

    // Started in the background: waiting for its end here would never return, as the reply is held
    // until release() further down.
    launch(_handleDownload(store.url(QStringLiteral("/b/setup.exe")).toString()), QStringLiteral("test download"));
    // That the peer has sent its half does not mean that the dialog has counted it. The row with a
    // length therefore polls the percentage next.
    QTRY_COMPARE(store.heldCount(), 1);
    auto *card = qobject_cast<DownloadProgressDialog *>(topCard());
    QVERIFY(card);
    QCOMPARE(cardText(card, "downloadTitle"), QStringLiteral("Downloading Update"));
    QVERIFY(card->isDownloading());
    // While the download runs nothing closes the dialog from outside.
    QTest::keyClick(downloadDialogHandle(), Qt::Key_Escape);
    QVERIFY(downloadDialogHandle());
    if (withLength)
        QTRY_COMPARE(cardText(card, "downloadPercent"), percent);
    else
        QTest::qWait(20); // let the first half arrive; nothing may move the bar
    QCOMPARE(card->progress(), fraction);
    QCOMPARE(cardText(card, "downloadPercent"), percent);

    store.release();
    QTRY_COMPARE(cardText(card, "downloadTitle"), QStringLiteral("Download Complete"));
    // Completion sets the bar to full even in the row without a length, where it stood at 0 until
    // then.
    QCOMPARE(card->progress(), 1.0);
    const auto folders = updateFolders();
    topButton("downloadCloseButton")->click();
    // Everything with the update prefix is removed. The temp directory belongs to this program
    // alone, so no other test's folder is hit.
    for (const QString &folder : folders)
        QDir(QDir::temp().filePath(folder)).removeRecursively();
}

void TestUpdate::downloadFailures_data()
{
    QTest::addColumn<FileStorePeer::Reply>("reply");
    QTest::addColumn<QString>("reason");
    // The reply the rows are built from, a complete installer with default settings. Each row
    // copies it and changes only what makes it fail.
    FileStorePeer::Reply reply;
    reply.body = installerBytes();

    FileStorePeer::Reply notFound = reply;
    notFound.status = 404;
    QTest::addRow("status 404") << notFound << "The server answered with status 404.";

    FileStorePeer::Reply partial = reply;
    // A success code by its number, but it stands for part of a file, so it is turned down like
    // the 404.
    partial.status = 206;
    QTest::addRow("status 206") << partial << "The server answered with status 206.";

    FileStorePeer::Reply truncated = reply;
    // The peer announces 8000 bytes and sends 4000. An empty reason in a row means that only the
    // start of the message is checked.
    truncated.announcedLength = reply.body.size() * 2;
    QTest::addRow("truncated") << truncated << "";

    FileStorePeer::Reply cutShort = reply;
    cutShort.holdAfter = 1000;
    // The peer closes the connection after 1000 bytes, so the download fails at once and does not
    // have to wait for the inactivity limit.
    cutShort.closeAfterHold = true;
    QTest::addRow("connection closed half way") << cutShort << "";

    FileStorePeer::Reply stalled = reply;
    // The connection stays open but silent after 1000 bytes. The 0.2 s in the message are the 200
    // ms the test sets as inactivity limit.
    stalled.holdAfter = 1000;
    QTest::addRow("stalled") << stalled << "Nothing arrived for 0.2 s.";

    FileStorePeer::Reply huge = reply;
    // One byte over the limit: the number in the message, 1073741825, is 1024 x 1024 x 1024 + 1.
    // The announced length alone decides, since the peer sends only 10 bytes.
    huge.announcedLength = InstallerDownload::kMaxBytes + 1;
    huge.holdAfter = 10;
    QTest::addRow("too large") << huge << "The installer is too large (1073741825 bytes).";

    FileStorePeer::Reply away = reply;
    away.status = 302;
    away.body.clear();
    // The host check applies to the target of a redirect as well, not just to the first address.
    away.headers = {{"Location", "https://downloads.other.example/setup.exe"}};
    QTest::addRow("redirect off the file store")
        << away << "Redirected away from the file store: The installer is not on the file store (downloads.other.example).";

    FileStorePeer::Reply empty = reply;
    // The status is fine and the transfer ends normally, so only a check on the size can catch
    // this row.
    empty.body.clear();
    QTest::addRow("empty") << empty << "The installer is empty.";
}

void TestUpdate::downloadFailures()
{
    QFETCH(FileStorePeer::Reply, reply);
    QFETCH(QString, reason);
    AppFixture app;
    SnackbarLog log;
    FileStorePeer store;
    pointFileStoreAt(store.baseUrl().toString());
    // Replaces the 3000 ms from init() before the download starts, so the stalled row ends
    // quickly.
    Timings::forTests().installerDownloadInactivityMs = 200;
    store.on(QStringLiteral("/b/setup.exe"), reply);
    const QStringList before = updateFolders();

    QSignalSpy opened(&OverlayManager::instance(), &OverlayManager::dialogOpened);
    runTask(_handleDownload(store.url(QStringLiteral("/b/setup.exe")).toString()));
    QTRY_COMPARE(updateBars(log).size(), 1);
    const QString bar = updateBars(log).first();
    QVERIFY2(bar.startsWith(QStringLiteral("Download Failed: Error: ")), qPrintable(bar));
    // Rows without a reason fail in the connection itself, and the test leaves the wording of that
    // message open.
    if (!reason.isEmpty())
        QCOMPARE(bar, QStringLiteral("Download Failed: Error: ") + reason);
    // Unlike a refused address, these failures come after the progress dialog has opened. It opens
    // once and then has to close by itself.
    QCOMPARE(opened.size(), 1);
    QTRY_VERIFY(openDialogNames().isEmpty());
    // No partial file is left behind.
    QCOMPARE(updateFolders(), before);
    // Rows that hold their reply, such as the stalled one, may leave a connection waiting in the
    // peer.
    store.dropHeld();
}

void TestUpdate::cancelLeavesNothing()
{
    AppFixture app;
    SnackbarLog log;
    FileStorePeer store;
    pointFileStoreAt(store.baseUrl().toString());
    FileStorePeer::Reply installer;
    installer.body = installerBytes();
    installer.holdAfter = 1000;
    store.on(QStringLiteral("/b/setup.exe"), installer);
    const QStringList before = updateFolders();

    launch(_handleDownload(store.url(QStringLiteral("/b/setup.exe")).toString()), QStringLiteral("test download"));
    QTRY_COMPARE(store.heldCount(), 1);
    // The folder has to be there before the cancel, or the later comparison would pass without
    // anything having been removed.
    QTRY_COMPARE(updateFolders().size(), before.size() + 1);
    topButton("downloadCancelButton")->click();
    QTRY_VERIFY(openDialogNames().isEmpty());
    QTRY_COMPARE(updateFolders(), before);
    // Cancelling is the operator's own choice and not a failure, so no message appears.
    QVERIFY(updateBars(log).isEmpty());

    // A new download can start afterwards.
    store.dropHeld();
    // A negative value switches the hold off. The reply is registered again so that the path
    // serves the whole body this time.
    installer.holdAfter = -1;
    store.on(QStringLiteral("/b/setup.exe"), installer);
    launch(_handleDownload(store.url(QStringLiteral("/b/setup.exe")).toString()), QStringLiteral("test download"));
    // The dialog may not be open yet on the first tries; cardText() then returns an empty string
    // and the compare goes on polling.
    QTRY_COMPARE(cardText(topCard(), "downloadTitle"), QStringLiteral("Download Complete"));
    const QStringList after = updateFolders();
    topButton("downloadCloseButton")->click();
    // Only folders that were not there at the start are removed, which here is the one from the
    // second download.
    for (const QString &folder : after)
        if (!before.contains(folder))
            QDir(QDir::temp().filePath(folder)).removeRecursively();
}

// Provides main() with an application object. The .moc file included after it is needed because
// the class with Q_OBJECT is declared in a .cpp and not in a header.
QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
