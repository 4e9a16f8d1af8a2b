/*
 * Builds a windowed application for one test, takes it down again, and gives tests helpers that
 * read and click what is on screen. The fixture works on shared singletons (registry, overlay
 * manager, navigator, timings), so its constructor first clears what an earlier test left, then
 * attaches its own window, and only then starts the application or opens the store. The destructor
 * ends running calls before it closes overlays and detaches the window. The helpers that read
 * dialogs deliver pending notices first.
 */
#include "app_fixture.h"

#include "location_support.h"
#include "task_runner.h"

#include "app/global_init.h"
#include "net/api.h"
#include "net/notices.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/auth/auth_controller.h"
#include "controller/registry.h"
#include "services/auth/auth_service.h"
#include "view/auth/login_screen.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/navigation/navigator.h"
#include "utils/timings.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QEvent>

namespace yard::test {

// Delivers only the queued calls posted to the application object. The event loop does not turn,
// so timers and calls queued for other objects stay pending.
void showToldNotices()
{
    if (auto *app = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}

AppFixture::AppFixture(bool start)
    : m_backend(std::make_unique<FakeBackend>())
{
    useTestSettings(m_dir, *m_backend);

    Registry::instance().clear();
    closeOverlays();
    // No outage of an earlier test keeps this one's notices back.
    notices::serverAnswered();
    // Snackbars an earlier test queued show one after another; they end
    // here, so that none of them shows during this test.
    auto &overlays = OverlayManager::instance();
    const QDeadlineTimer deadline(5000);
    // Each wait turns the event loop, so a closing snackbar can finish and a queued one can take
    // its place. After 5 seconds the constructor goes on regardless.
    while ((overlays.currentSnackbar() || overlays.queuedSnackbars() > 0) && !deadline.hasExpired()) {
        overlays.closeSnackbar(overlays.currentSnackbar());
        QTest::qWait(5);
    }
    // A clean credential store for this test.
    clearCredentialStore();

    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 800);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QStackedWidget(m_window.get());
    layout->addWidget(body);
    OverlayManager::instance().setHost(m_window.get());
    OverlayManager::instance().setSnackbarDurationMs(50);
    Navigator::instance().setHost(body);
    Navigator::instance().setAnimationsEnabled(false);

    Timings::forTests().signInDelayMs = 0;
    Timings::forTests().homeDelayMs = 0;
    Timings::forTests().signOutFarewellMs = 0;
    Timings::forTests().tokenCheckTimeoutMs = 2000;
    Timings::forTests().logoutTimeoutMs = 2000;
    Timings::forTests().buttonResultHoldMs = 50;
    Timings::forTests().versionCheckFirstDelayMs = 10;

    installQuietGeolocation();
    if (start) {
        // Signed in before the start reads the store, as after an earlier run.
        writeCredentials(QLatin1String(kAccessToken), QLatin1String(kRefreshToken));
        runTask(GlobalInit::initMainConfig());
    } else {
        runTask(LocalStorage::open());
    }
}

// The body runs before the members are destroyed, so the back end still exists while calls are
// aborted, and both hosts are detached before the window is deleted.
AppFixture::~AppFixture()
{
    // A call this test started and did not wait for (the shell's loads after
    // a sign-in) ends here, not against the next test's back end, where its
    // failure would open a dialog over that test's screen.
    if (QNetworkAccessManager *network = Api::instance().network()) {
        // abort() emits finished() at once, so handlers may raise notices here. That is why the
        // overlays are closed after this loop and not before it.
        for (QNetworkReply *reply : network->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                reply->abort();
    }
    closeOverlays();
    Registry::instance().clear();
    Navigator::instance().setHost(nullptr);
    OverlayManager::instance().setHost(nullptr);
}

QString AppFixture::storeFile() const
{
    return Settings::instance().storeFile;
}

void AppFixture::storeTokens(const QString &access, const QString &refresh)
{
    // The namespace is needed: an unqualified call would find this member and recurse without end.
    test::storeTokens(access, refresh);
}

void AppFixture::clearTokens()
{
    test::clearTokens();
}

void AppFixture::closeOverlays()
{
    showToldNotices();
    auto &overlays = OverlayManager::instance();
    // Holds its own copy of the list, so closing a dialog cannot disturb the iteration.
    const auto dialogs = overlays.openDialogs();
    for (const auto &d : dialogs)
        overlays.closeDialog(d);
    // Closing one snackbar may bring up the next, hence the loop; the limit of 100 stops it if one
    // stays current.
    for (int i = 0; i < 100 && overlays.currentSnackbar(); ++i)
        overlays.closeSnackbar(overlays.currentSnackbar());
}

std::optional<QString> AppFixture::keychainValue(const QString &key)
{
    return test::keychainValue(key);
}

QStringList errorPopupMessages()
{
    showToldNotices();
    QStringList messages;
    for (const auto &dialog : OverlayManager::instance().openDialogs()) {
        // A dialog can still be listed while it closes, so closing ones are passed over along with
        // those that have no card.
        if (!dialog || dialog->isClosing() || !dialog->card() || dialog->card()->objectName() != QLatin1String("errorPopup"))
            continue;
        if (auto *label = dialog->card()->findChild<QLabel *>(QStringLiteral("errorPopupMessage")))
            messages << label->text();
    }
    return messages;
}

QWidget *openCard(const QString &name)
{
    showToldNotices();
    const auto dialogs = OverlayManager::instance().openDialogs();
    // The list runs bottom to top, so walking it backwards finds the uppermost match first.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (*it && !(*it)->isClosing() && (*it)->card() && (*it)->card()->objectName() == name)
            return (*it)->card();
    }
    return nullptr;
}

void tap(QWidget *widget)
{
    // A failed QVERIFY returns from this helper only; the calling test function carries on.
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QStringList cardTitles(const CardGridView *view)
{
    QStringList titles;
    // isHidden() concerns the view itself: a view that is merely inside a hidden parent still
    // gives its titles.
    if (!view || !view->model() || view->isHidden())
        return titles;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->index(row, 0).data().toString());
    return titles;
}

QPoint cardCentre(const CardGridView *view, int row)
{
    if (!view || !view->model())
        return {};
    return view->visualRect(view->model()->index(row, 0)).center();
}

void tapCard(CardGridView *view, int row)
{
    QVERIFY(view && view->model());
    // visualRect() is in viewport coordinates, so the click below goes to the viewport and not to
    // the view.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QVERIFY2(rect.isValid(), qPrintable(QStringLiteral("no card %1").arg(row)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList openDialogNames()
{
    showToldNotices();
    QStringList names;
    for (const auto &d : OverlayManager::instance().openDialogs())
        if (d && d->card() && !d->isClosing())
            names << d->card()->objectName();
    return names;
}

QString topDialogText(const QString &name)
{
    showToldNotices();
    const auto dialogs = OverlayManager::instance().openDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (!*it || (*it)->isClosing())
            continue;
        if (auto *label = (*it)->findChild<QLabel *>(name))
            return label->text();
        // The uppermost dialog that is not closing decides. If it lacks the label the result is
        // null, even when a dialog beneath has one.
        return QString();
    }
    return QString();
}

SnackbarLog::SnackbarLog()
{
    // With this object as context, the connection ends when the log is destroyed. A snackbar
    // titled "Saved" with message "Done" is recorded as "Saved: Done".
    connect(&OverlayManager::instance(), &OverlayManager::snackbarShown, this,
            [this](Snackbar *bar) { shown << bar->title() + QStringLiteral(": ") + bar->message(); });
}

} // namespace yard::test
