#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <boost/json/value.hpp>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkReply;

namespace yard {

class HttpClient;

// The update manifest, the version comparison and the installer download.

// What the application keeps of the update manifest.
struct ServerVersionInfo
{
    QString version = QStringLiteral("0.0.0");
    QString message = QStringLiteral("A new version is available.");
    std::optional<QString> windowsUrl;

    // Every value is taken in its text form; a `success` that is present and
    // not a boolean throws JsonParseError.
    static ServerVersionInfo fromJson(const boost::json::value &value);
    // fromJson, or version "0.0.0" and "Version check unavailable" when the
    // manifest cannot be read (which never offers an update).
    static ServerVersionInfo readSafely(const boost::json::value &value);
};

// The outcome of one check.
struct VersionCheckResult
{
    bool updateAvailable = false;
    std::optional<QString> currentVersion;
    std::optional<QString> latestVersion;
    std::optional<QString> message;
    std::optional<QString> error; // only when no manifest could be read
    bool dismissed = false;
    std::optional<QString> downloadUrl;
};

// How the update check retries its manifest; its spans are the Timings'
// update fields.
struct UpdateRetries
{
    int attempts = 3;
    // How the check waits between attempts (a timer unless a test replaces it).
    std::function<QCoro::Task<void>(int ms)> wait;
};
UpdateRetries &updateRetries();

// Reads the manifest from the file store and compares its version with the
// installed one. A new instance for each use.
class SimpleVersionService
{
public:
    SimpleVersionService();
    ~SimpleVersionService();

    // Up to three attempts; completes with a result, never with a failure.
    QCoro::Task<VersionCheckResult> checkVersion();

    QCoro::Task<void> dismissUpdateForSession(QString version);
    bool isUpdateDismissedForSession(const QString &version) const;
    QCoro::Task<void> clearSessionDismissal();

    // The file store's address followed by "/$web/version.json".
    static QUrl manifestUrl();
    // The application's own version, as the application information gives it.
    static QString installedVersion();
    // True when `latest` is a higher version than `installed`: pieces split at
    // ".", read as whole numbers (anything else counts as 0), the shorter list
    // padded with zeros.
    static bool isNewerVersion(const QString &latest, const QString &installed);

private:
    std::shared_ptr<HttpClient> _client;
};

// Where an installer may come from: https on the file store's host. When the
// file store itself is a loopback address (the stand-in back end), plain http
// to that host and port is accepted too. Returns the reason for a refusal, or
// none when the address is acceptable.
std::optional<QString> installerAddressProblem(const QUrl &url);
// The name the installer is saved under: the last segment of the address's
// path reduced to [A-Za-z0-9._-] without "..", "update.exe" when nothing is
// left. None when the name does not end in .exe or .msi.
std::optional<QString> installerFileName(const QUrl &url);

// A download failed; the text says why.
class DownloadFailure : public std::runtime_error
{
public:
    explicit DownloadFailure(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// Downloads one installer into a fresh private temporary directory: HTTP 200
// and the full announced length required, redirects only to acceptable
// addresses, ended by silence longer than the inactivity time-out or by
// cancel(). A failed or cancelled download leaves no file behind.
class InstallerDownload : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 1024LL * 1024 * 1024;

    InstallerDownload(QUrl url, QString fileName, QObject *parent = nullptr);
    ~InstallerDownload() override;

    // The saved file's path; throws DownloadFailure, or DownloadCancelled
    // after cancel().
    QCoro::Task<QString> run();
    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    // A fraction from 0 to 1; only when the total size is known.
    void progressChanged(double fraction);

private:
    void fail(const QString &reason);

    QUrl m_url;
    QString m_fileName;
    QPointer<QNetworkReply> m_reply;
    std::optional<QString> m_failure;
    bool m_cancelled = false;
};

class DownloadCancelled : public std::runtime_error
{
public:
    DownloadCancelled()
        : std::runtime_error("The download was cancelled.")
    {
    }
};

namespace update_log {
// Development aid: the update check reports on standard output only.
void console(const QString &line);
// The failure's text without the queries and user names of the addresses in it.
QString describe(const std::exception &e);
} // namespace update_log

} // namespace yard
