/*
 * Looks for a newer version of the program, on request or by timer, and brings its installer to
 * the user. checkVersion keeps the download address and emits updateOffered unless the version was
 * dismissed; postpone stores such a dismissal and checkAgainAfterPostponement removes it. For the
 * install, installerTarget turns an address into the target that downloadInstaller needs, and
 * openInstaller verifies and opens a file. The coroutines that use members after a suspension hold
 * a QPointer to the controller and test it first.
 */
#include "controller/update/update_controller.h"

#include "config/local_storage.h"
#include "platform/installer.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace yard {

namespace {

using update_log::console;

// Takes the version by value because the task outlives the call that launched it. A failure is
// only logged, as postpone does not wait for the result.
QCoro::Task<void> rememberDismissal(QString version)
{
    try {
        SimpleVersionService service;
        auto dismissing = service.dismissUpdateForSession(version);
        co_await std::move(dismissing);
    } catch (const std::exception &e) {
        console(QStringLiteral("Dismiss failed safely: ") + update_log::describe(e));
    }
}

} // namespace

UpdateController &UpdateController::instance()
{
    static UpdateController controller;
    return controller;
}

QCoro::Task<void> UpdateController::checkVersion()
{
    QPointer<UpdateController> self(this);
    // Paired with the guard below: the difference between the two counters is the number of checks
    // still running.
    ++m_started;
    // Counted however the check ends.
    const auto finished = qScopeGuard([self] {
        if (self)
            ++self->m_finished;
    });
    try {
        SimpleVersionService service;
        auto checking = service.checkVersion();
        const VersionCheckResult result = co_await std::move(checking);
        if (!self)
            co_return;
        if (result.error) {
            console(QStringLiteral("Version check completed safely (no server): ") + *result.error);
        } else {
            // Stored even when nothing is offered, so a dismissed version's address is known too.
            // A result with an error leaves the earlier address in place.
            m_latestDownloadUrl = result.downloadUrl;
            if (result.updateAvailable && !result.dismissed) {
                console(QStringLiteral("Update available: ") + result.latestVersion.value_or(QString()));
                // A directly connected receiver can throw into this emit; the inner handler logs
                // that as a dialog failure, apart from a failed check.
                try {
                    Q_EMIT updateOffered(result);
                } catch (const std::exception &e) {
                    console(QStringLiteral("Dialog failed safely: ") + update_log::describe(e));
                }
            } else {
                console(QStringLiteral("App is up to date or user previously dismissed this version"));
            }
        }
    } catch (const std::exception &e) {
        console(QStringLiteral("Version check failed safely: ") + update_log::describe(e));
    }
}

void UpdateController::startPeriodicVersionCheck()
{
    // Removing the old timer first keeps a repeated start from running two, and the new one takes
    // the current period. The first check comes one full period after the start, not at once.
    delete m_periodic.data();
    // The timer goes with the application object.
    auto *timer = new ClockTimer(QCoreApplication::instance());
    timer->setInterval(Timings::current().updateCheckPeriodMs);
    connect(timer, &ClockTimer::timeout, this, [this] { launch(checkVersion(), QStringLiteral("update check")); });
    timer->start();
    m_periodic = timer;
}

void UpdateController::stopPeriodicVersionCheck()
{
    delete m_periodic.data();
}

// Gives -1 when no timer is running, which no real interval can be.
int UpdateController::periodicVersionCheckIntervalMs() const
{
    return m_periodic && m_periodic->isActive() ? m_periodic->interval() : -1;
}

// The flag is set without waiting for the dismissal to be stored, so it holds even if storing
// fails.
void UpdateController::postpone(QString version)
{
    launch(rememberDismissal(std::move(version)), QStringLiteral("postpone update"));
    updateSkipped = true;
}

QCoro::Task<void> UpdateController::checkAgainAfterPostponement()
{
    QPointer<UpdateController> self(this);
    updateSkipped = false;
    auto removing = LocalStorage::remove(LocalStorage::kDismissedVersion);
    // The removal is awaited before the check starts, since a dismissal still stored could hold
    // back the offer.
    co_await std::move(removing);
    if (!self)
        co_return;
    auto checking = checkVersion();
    co_await std::move(checking);
}

// Holds either a target ready for download or, as a text, the reason for refusing the address.
// Strict parsing makes a malformed address invalid instead of silently correcting it.
std::variant<UpdateController::InstallerTarget, QString> UpdateController::installerTarget(const QString &url)
{
    const QUrl address(url, QUrl::StrictMode);
    if (const auto problem = installerAddressProblem(address))
        return *problem;
    const auto fileName = installerFileName(address);
    if (!fileName)
        return QStringLiteral("The update is not a Windows installer (.exe or .msi).");
    return InstallerTarget{address, *fileName};
}

QCoro::Task<QString> UpdateController::downloadInstaller(InstallerTarget target)
{
    QPointer<UpdateController> self(this);
    m_downloading = true;
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_downloading = false;
    });
    // The download belongs to this coroutine's frame; m_download only refers to it, so that
    // cancelDownload can reach it while it runs.
    auto download = std::make_unique<InstallerDownload>(target.address, target.fileName);
    m_download = download.get();
    connect(download.get(), &InstallerDownload::progressChanged, this, &UpdateController::downloadProgress);
    auto running = download->run();
    co_return co_await std::move(running);
}

void UpdateController::cancelDownload()
{
    if (m_download)
        m_download->cancel();
}

QCoro::Task<bool> UpdateController::openInstaller(QString path)
{
    QPointer<UpdateController> self(this);
    m_opening = true;
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_opening = false;
    });
    try {
        auto opening = installer::verifyAndOpen(path);
        // Awaited inside the try, so a failure during verification or opening is caught here and
        // becomes false.
        co_return co_await std::move(opening);
    } catch (const std::exception &e) {
        console(QStringLiteral("Failed to open file: ") + update_log::describe(e));
    }
    co_return false;
}

} // namespace yard
