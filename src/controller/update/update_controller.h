#pragma once

#include "services/update/simple_version_service.h"
#include "utils/clock.h"

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace yard {

// The application's own update check and the download of its installer. It
// exists once per process: the check starts on the first display of the shell
// and runs until the process ends, signed in or not. The UI observes it: it
// shows an announced offer and the download's progress.
class UpdateController : public QObject
{
    Q_OBJECT
public:
    static UpdateController &instance();

    // True after "Remind me later"; the shell's "UPDATE PENDING" button shows
    // while it is true.
    QProperty<bool> updateSkipped{false};

    // One complete check: an update that is available and not postponed is
    // announced through updateOffered.
    QCoro::Task<void> checkVersion();
    // Cancels the periodic timer if there is one and starts a new one whose
    // every tick runs a check.
    void startPeriodicVersionCheck();
    // Stops the periodic check. The application never does; tests do.
    void stopPeriodicVersionCheck();
    // The periodic timer's interval, or -1 when it is not running.
    int periodicVersionCheckIntervalMs() const;

    // How many checks have started / ended in this process.
    int versionChecksStarted() const { return m_started; }
    int versionChecksFinished() const { return m_finished; }
    // The installer address of the last check that read a manifest.
    std::optional<QString> latestDownloadUrl() const { return m_latestDownloadUrl; }

    // "Remind me later": the version stays silent for the rest of the run.
    void postpone(QString version);
    // The shell's "UPDATE PENDING" button: the postponement ends and the
    // check runs again at once.
    QCoro::Task<void> checkAgainAfterPostponement();

    // Where and under which name an installer address is saved.
    struct InstallerTarget
    {
        QUrl address;
        QString fileName;
    };
    // The target of an installer address, or the reason it is refused.
    static std::variant<InstallerTarget, QString> installerTarget(const QString &url);

    // Downloads the installer into a private temporary folder and returns the
    // file's path; throws DownloadFailure, or DownloadCancelled after
    // cancelDownload(). Progress goes out through downloadProgress.
    QCoro::Task<QString> downloadInstaller(InstallerTarget target);
    void cancelDownload();
    bool isDownloading() const { return m_downloading; }

    // Verifies and opens a downloaded installer; false when it was not opened.
    QCoro::Task<bool> openInstaller(QString path);
    bool isOpening() const { return m_opening; }

Q_SIGNALS:
    void updateOffered(yard::VersionCheckResult result);
    // A fraction from 0 to 1; only when the total size is known.
    void downloadProgress(double fraction);

private:
    UpdateController() = default;

    QPointer<ClockTimer> m_periodic;
    std::optional<QString> m_latestDownloadUrl;
    int m_started = 0;
    int m_finished = 0;
    bool m_downloading = false;
    bool m_opening = false;
    QPointer<InstallerDownload> m_download;
};

} // namespace yard
