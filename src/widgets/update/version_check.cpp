#include "widgets/update/version_check.h"

#include "config/api.h"
#include "config/http_client.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "platform/installer.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/update/download_progress_dialog.h"
#include "widgets/update/simple_update_dialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

namespace yard {

namespace {

// Development aid: the update check reports on standard output only.
void console(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
}

QString clipped(const QString &text, int limit = 1000)
{
    return text.size() <= limit ? text : text.left(limit) + QStringLiteral("…");
}

// Addresses in texts lose their query and user name: a file-store address
// may carry an access signature there.
QString withoutQueries(const QString &text)
{
    static const QRegularExpression query(QStringLiteral("(\\b[a-zA-Z][a-zA-Z0-9+.-]*://)([^\\s\"/@]*@)?([^\\s\"?#]*)([?#][^\\s\"]*)?"));
    QString out = text;
    out.replace(query, QStringLiteral("\\1\\3"));
    return out;
}

QString whatOf(const std::exception &e)
{
    return withoutQueries(QString::fromUtf8(e.what()));
}

// Process-wide state of the update check and its dialogs.
struct UpdateState
{
    QPointer<QTimer> periodic;
    std::optional<QString> latestDownloadUrl;
    int started = 0;
    int finished = 0;

    // The offer on screen and the dialog that shows it.
    VersionCheckResult offer;
    QPointer<OverlayDialog> updateDialog;
    QPointer<SimpleUpdateDialog> updateCard;

    // The download and its dialog.
    bool downloading = false;
    bool opening = false;
    QPointer<OverlayDialog> downloadDialog;
    QPointer<DownloadProgressDialog> downloadCard;
};

UpdateState &state()
{
    static UpdateState s;
    return s;
}

bool isOpen(const QPointer<OverlayDialog> &dialog)
{
    return dialog && !dialog->isClosing();
}

// The bars of the update flow, in one place.
enum class UpdateNotice { DownloadError, DownloadFailed, Installing, InstallationError };

void showNotice(UpdateNotice notice, const QString &message)
{
    // The shared bars come in success and warning faces; the failures of the
    // download and of the opening use the warning face.
    Snackbar::Kind kind = Snackbar::Kind::Warning;
    QString title;
    switch (notice) {
    case UpdateNotice::DownloadError:
        title = QStringLiteral("Download Error");
        break;
    case UpdateNotice::DownloadFailed:
        title = QStringLiteral("Download Failed");
        break;
    case UpdateNotice::Installing:
        title = QStringLiteral("Installing Update");
        kind = Snackbar::Kind::Success;
        break;
    case UpdateNotice::InstallationError:
        title = QStringLiteral("Installation Error");
        break;
    }
    auto *bar = new Snackbar(kind, title, message);
    if (notice == UpdateNotice::Installing)
        bar->setStayMs(3000);
    OverlayManager::instance().enqueueSnackbar(bar);
}

QCoro::Task<void> defaultWait(int ms)
{
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await std::move(sleeping);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// One manifest attempt as its runner left it. `ended` fires (queued) when
// the call is over, so the waiting side can give up after its deadline. The
// waiting side resumes inside that signal and may drop the last reference,
// so the timer goes later, never inside its own emission.
// Says that an attempt has ended, answered or failed.
class AttemptEnd : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ended();
};

struct AttemptOutcome
{
    AttemptOutcome()
        : end(new AttemptEnd)
    {
    }
    ~AttemptOutcome() { end->deleteLater(); }
    AttemptOutcome(const AttemptOutcome &) = delete;
    AttemptOutcome &operator=(const AttemptOutcome &) = delete;

    std::optional<HttpReply> reply;
    std::optional<QString> error;
    AttemptEnd *end;
};

QCoro::Task<void> runAttempt(std::shared_ptr<HttpClient> client, HttpRequest request,
                             std::shared_ptr<AttemptOutcome> outcome)
{
    try {
        auto sending = client->send(request);
        outcome->reply = co_await std::move(sending);
    } catch (const std::exception &e) {
        outcome->error = whatOf(e);
    }
    // Said on the next turn of the event loop: an attempt that fails at once
    // still ends after its caller has started to wait.
    QMetaObject::invokeMethod(outcome->end, &AttemptEnd::ended, Qt::QueuedConnection);
}

QCoro::Task<void> rememberDismissal(QString version)
{
    try {
        SimpleVersionService service;
        auto dismissing = service.dismissUpdateForSession(version);
        co_await std::move(dismissing);
    } catch (const std::exception &e) {
        console(QStringLiteral("Dismiss failed safely: ") + whatOf(e));
    }
}

} // namespace

UpdateTiming &updateTiming()
{
    static UpdateTiming timing = [] {
        UpdateTiming t;
        t.wait = defaultWait;
        return t;
    }();
    return timing;
}

// --- Manifest ------------------------------------------------------------------

ServerVersionInfo ServerVersionInfo::fromJson(const boost::json::value &value)
{
    const json::object &o = json::asObject(value, QStringLiteral("version manifest"));
    // Read for its type only.
    (void)json::optBool(o, "success");
    const auto textOf = [&o](std::string_view key) -> std::optional<QString> {
        const boost::json::value *v = o.if_contains(key);
        if (!v || v->is_null())
            return std::nullopt;
        return json::displayText(*v);
    };
    ServerVersionInfo info;
    if (auto version = textOf("version"))
        info.version = *version;
    if (auto message = textOf("message"))
        info.message = *message;
    info.windowsUrl = textOf("windows_url");
    return info;
}

ServerVersionInfo ServerVersionInfo::readSafely(const boost::json::value &value)
{
    try {
        return fromJson(value);
    } catch (const std::exception &e) {
        console(QStringLiteral("JSON parsing failed safely: ") + whatOf(e));
        ServerVersionInfo info;
        info.version = QStringLiteral("0.0.0");
        info.message = QStringLiteral("Version check unavailable");
        info.windowsUrl.reset();
        return info;
    }
}

// --- SimpleVersionService --------------------------------------------------------

SimpleVersionService::SimpleVersionService()
    : _client(monitoredHttpClient())
{
    _client->setTimeouts(updateTiming().sendTimeoutMs, updateTiming().receiveTimeoutMs);
}

SimpleVersionService::~SimpleVersionService() = default;

QUrl SimpleVersionService::manifestUrl()
{
    QUrl url = Settings::instance().fileStoreUrl;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/$web/version.json"));
    return url;
}

QString SimpleVersionService::installedVersion()
{
    return QCoreApplication::applicationVersion();
}

bool SimpleVersionService::isNewerVersion(const QString &latest, const QString &installed)
{
    const auto pieces = [](const QString &text) {
        QList<qint64> numbers;
        for (const QString &piece : text.split(QLatin1Char('.'))) {
            bool ok = false;
            const qint64 n = piece.toLongLong(&ok, 10);
            numbers << (ok ? n : 0);
        }
        return numbers;
    };
    QList<qint64> a = pieces(latest);
    QList<qint64> b = pieces(installed);
    while (a.size() < b.size())
        a << 0;
    while (b.size() < a.size())
        b << 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i] > b[i];
    }
    return false;
}

bool SimpleVersionService::isUpdateDismissedForSession(const QString &version) const
{
    const auto stored = LocalStorage::text(LocalStorage::kDismissedVersion);
    return stored && *stored == version;
}

QCoro::Task<void> SimpleVersionService::dismissUpdateForSession(QString version)
{
    auto storing = LocalStorage::setText(LocalStorage::kDismissedVersion, version);
    co_await std::move(storing);
}

QCoro::Task<void> SimpleVersionService::clearSessionDismissal()
{
    auto removing = LocalStorage::remove(LocalStorage::kDismissedVersion);
    co_await std::move(removing);
}

QCoro::Task<VersionCheckResult> SimpleVersionService::checkVersion()
{
    const UpdateTiming &timing = updateTiming();
    console(QStringLiteral("Starting safe background version check..."));
    const QUrl address = manifestUrl();
    const auto client = _client;
    if (address.host().isEmpty()) {
        VersionCheckResult unconfigured;
        unconfigured.error = QStringLiteral("No file store is configured");
        co_return unconfigured;
    }

    for (int attempt = 1; attempt <= timing.attempts; ++attempt) {
        console(QStringLiteral("Version check attempt %1/%2").arg(attempt).arg(timing.attempts));
        QString failure;
        try {
            HttpRequest request;
            request.method = "GET";
            request.path = address.toString();
            request.query.addQueryItem(QStringLiteral("t"), QString::number(QDateTime::currentMSecsSinceEpoch()));
            request.setHeader("Cache-Control", "no-cache, no-store, must-revalidate");
            request.setHeader("Pragma", "no-cache");

            auto outcome = std::make_shared<AttemptOutcome>();
            launch(runAttempt(client, request, outcome), QStringLiteral("version manifest request"));
            auto ending = qCoro(outcome->end, &AttemptEnd::ended, std::chrono::milliseconds(timing.attemptTimeoutMs));
            const auto ended = co_await ending;
            if (!ended)
                throw std::runtime_error("The attempt took too long.");
            if (outcome->error)
                throw std::runtime_error(outcome->error->toStdString());

            const HttpReply &reply = *outcome->reply;
            console(QStringLiteral("Version check raw response: ")
                    + clipped(withoutQueries(QString::fromUtf8(reply.body))));
            if (reply.status != 200 || reply.body.isEmpty())
                throw std::runtime_error("Invalid server response");
            const auto document = json::tryParse(reply.body);
            if (!document || !document->is_object())
                throw std::runtime_error("The manifest is not a JSON object.");
            const ServerVersionInfo info = ServerVersionInfo::readSafely(*document);

            VersionCheckResult result;
            const QString installed = installedVersion();
            console(QStringLiteral("Version comparison: local=") + installed + QStringLiteral(", server=")
                    + info.version);
            result.dismissed = isUpdateDismissedForSession(info.version);
            console(QStringLiteral("User dismissed this version: ")
                    + (result.dismissed ? QStringLiteral("true") : QStringLiteral("false")));
            result.updateAvailable = isNewerVersion(info.version, installed);
            if (result.updateAvailable)
                console(QStringLiteral("Update is available: ") + info.version + QStringLiteral(" > ") + installed);
            else
                console(QStringLiteral("No update needed: ") + info.version + QStringLiteral(" is not greater than ")
                        + installed);
            if (!installed.isEmpty())
                result.currentVersion = installed;
            result.latestVersion = info.version;
            result.message = info.message;
            result.downloadUrl = info.windowsUrl;
            console(QStringLiteral("Download URL for platform: ")
                    + withoutQueries(info.windowsUrl.value_or(QStringLiteral("none"))));
            co_return result;
        } catch (const std::exception &e) {
            failure = whatOf(e);
        }
        console(QStringLiteral("Version check attempt %1 failed (safe): %2").arg(attempt).arg(failure));
        if (attempt < timing.attempts)
        {
            auto waiting = timing.wait(attempt * timing.retryWaitUnitMs);
            co_await std::move(waiting);
        }
    }

    VersionCheckResult unavailable;
    unavailable.error = QStringLiteral("Network unavailable");
    co_return unavailable;
}

// --- Installer address and name ------------------------------------------------

std::optional<QString> installerAddressProblem(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return QStringLiteral("The installer address is not valid.");
    if (!url.userInfo().isEmpty())
        return QStringLiteral("The installer address must not carry a user name or password.");
    const QUrl store = Settings::instance().fileStoreUrl;
    if (store.host().isEmpty())
        return QStringLiteral("No file store is configured.");
    if (url.host().compare(store.host(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("The installer is not on the file store (%1).").arg(url.host());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    // The stand-in file store answers plain http on this computer only.
    const bool localStore = isLoopbackHost(store.host()) && store.scheme().toLower() == QLatin1String("http");
    if (scheme == QLatin1String("http") && localStore && url.port(80) == store.port(80))
        return std::nullopt;
    return QStringLiteral("The installer address must use https.");
}

std::optional<QString> installerFileName(const QUrl &url)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList segments = url.path(QUrl::FullyDecoded).split(separators, Qt::SkipEmptyParts);
    const QString last = segments.isEmpty() ? QString() : segments.last();

    QString name;
    for (const QChar c : last) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.'
                             || u == '_' || u == '-';
        if (allowed)
            name += c;
    }
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char('-')))
        name.remove(0, 1);
    if (name.isEmpty())
        return QStringLiteral("update.exe");

    const QString lower = name.toLower();
    QString extension;
    if (lower.endsWith(QLatin1String(".exe")))
        extension = QStringLiteral(".exe");
    else if (lower.endsWith(QLatin1String(".msi")))
        extension = QStringLiteral(".msi");
    else
        return std::nullopt;
    const QString stem = name.left(name.size() - 4);
    // Names Windows reserves for devices, and overly long ones, fall back.
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (stem.isEmpty() || name.size() > 100 || reserved.match(stem).hasMatch())
        return QStringLiteral("update") + extension;
    return name;
}

// --- InstallerDownload -----------------------------------------------------------

InstallerDownload::InstallerDownload(QUrl url, QString fileName, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_fileName(std::move(fileName))
{
}

InstallerDownload::~InstallerDownload()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void InstallerDownload::fail(const QString &reason)
{
    if (!m_failure)
        m_failure = reason;
    if (m_reply)
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void InstallerDownload::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QCoro::Task<QString> InstallerDownload::run()
{
    QPointer<InstallerDownload> self(this);

    QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("yard-update-XXXXXX")));
    if (!dir.isValid())
        throw DownloadFailure(QStringLiteral("No temporary folder could be made: ") + dir.errorString());
    dir.setAutoRemove(false);
    const QString folder = dir.path();
    const auto discard = [folder] { QDir(folder).removeRecursively(); };

    auto file = std::make_shared<QFile>(QDir(folder).filePath(m_fileName));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        discard();
        throw DownloadFailure(QStringLiteral("The installer could not be saved: ") + file->errorString());
    }

    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The length check compares the bytes on the wire with the header.
    request.setRawHeader("Accept-Encoding", "identity");

    QNetworkReply *reply = Api::instance().network()->get(request);
    m_reply = reply;

    qint64 written = 0;
    qint64 total = -1;
    const int inactivityMs = updateTiming().downloadInactivityMs;
    QTimer inactivity;
    inactivity.setSingleShot(true);
    inactivity.setInterval(inactivityMs);
    QObject::connect(&inactivity, &QTimer::timeout, this, [this, inactivityMs] {
        fail(QStringLiteral("Nothing arrived for %1 s.").arg(inactivityMs / 1000.0));
    });
    const auto statusOf = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [&, reply] {
        inactivity.start();
        if (statusOf() != 200)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) {
            total = length.toLongLong();
            if (total > kMaxBytes)
                fail(QStringLiteral("The installer is too large (%1 bytes).").arg(total));
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, this, [&, reply] {
        inactivity.start();
        const QByteArray chunk = reply->readAll();
        if (statusOf() != 200 || m_failure || m_cancelled)
            return;
        if (written + chunk.size() > kMaxBytes) {
            fail(QStringLiteral("The installer is too large."));
            return;
        }
        if (file->write(chunk) != chunk.size()) {
            fail(QStringLiteral("The installer could not be saved: ") + file->errorString());
            return;
        }
        written += chunk.size();
        if (total > 0)
            Q_EMIT progressChanged(double(written) / double(total));
    });
    QObject::connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (const auto problem = installerAddressProblem(target))
            fail(QStringLiteral("Redirected away from the file store: ") + *problem);
        else
            Q_EMIT reply->redirectAllowed();
    });
    inactivity.start();

    co_await reply;
    inactivity.stop();
    reply->deleteLater();
    file->close();

    const auto abandon = [&](auto &&error) {
        file->remove();
        discard();
        throw error;
    };
    if (!self)
        abandon(DownloadCancelled());
    QObject::disconnect(reply, nullptr, this, nullptr);
    m_reply = nullptr;
    if (m_cancelled)
        abandon(DownloadCancelled());
    if (m_failure)
        abandon(DownloadFailure(*m_failure));
    const int status = statusOf();
    if (status == 0)
        abandon(DownloadFailure(reply->errorString()));
    if (status != 200)
        abandon(DownloadFailure(QStringLiteral("The server answered with status %1.").arg(status)));
    if (reply->error() != QNetworkReply::NoError)
        abandon(DownloadFailure(reply->errorString()));
    if (total >= 0 && written != total)
        abandon(DownloadFailure(QStringLiteral("The download ended early (%1 of %2 bytes).").arg(written).arg(total)));
    if (written == 0)
        abandon(DownloadFailure(QStringLiteral("The installer is empty.")));
    co_return file->fileName();
}

// --- The check and its dialogs --------------------------------------------------

QProperty<bool> &updateSkipped()
{
    static QProperty<bool> skipped{false};
    return skipped;
}

QCoro::Task<void> checkVersion()
{
    UpdateState &s = state();
    ++s.started;
    // Counted however the check ends.
    const auto finished = qScopeGuard([&s] { ++s.finished; });
    try {
        SimpleVersionService service;
        auto checking = service.checkVersion();
        const VersionCheckResult result = co_await std::move(checking);
        if (result.error) {
            console(QStringLiteral("Version check completed safely (no server): ") + *result.error);
        } else {
            s.latestDownloadUrl = result.downloadUrl;
            if (result.updateAvailable && !result.dismissed) {
                console(QStringLiteral("Update available: ") + result.latestVersion.value_or(QString()));
                try {
                    _showUpdateDialog(result);
                } catch (const std::exception &e) {
                    console(QStringLiteral("Dialog failed safely: ") + whatOf(e));
                }
            } else {
                console(QStringLiteral("App is up to date or user previously dismissed this version"));
            }
        }
    } catch (const std::exception &e) {
        console(QStringLiteral("Version check failed safely: ") + whatOf(e));
    }
}

void startPeriodicVersionCheck()
{
    UpdateState &s = state();
    delete s.periodic.data();
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(updateTiming().periodMs);
    QObject::connect(timer, &QTimer::timeout, [] { launch(checkVersion(), QStringLiteral("update check")); });
    timer->start();
    s.periodic = timer;
}

void stopPeriodicVersionCheck()
{
    delete state().periodic.data();
}

int periodicVersionCheckIntervalMs()
{
    const auto &timer = state().periodic;
    return timer && timer->isActive() ? timer->interval() : -1;
}

int versionChecksStarted()
{
    return state().started;
}

int versionChecksFinished()
{
    return state().finished;
}

std::optional<QString> latestDownloadUrl()
{
    return state().latestDownloadUrl;
}

QPointer<OverlayDialog> updateDialogHandle()
{
    const auto &dialog = state().updateDialog;
    return isOpen(dialog) ? dialog : QPointer<OverlayDialog>();
}

QPointer<OverlayDialog> downloadDialogHandle()
{
    const auto &dialog = state().downloadDialog;
    return isOpen(dialog) ? dialog : QPointer<OverlayDialog>();
}

void _showUpdateDialog(VersionCheckResult result)
{
    UpdateState &s = state();
    if (!OverlayManager::instance().host())
        return;
    // The download belongs to the same offer: no second dialog over it.
    if (s.downloading || isOpen(s.downloadDialog)) {
        console(QStringLiteral("Update offer held back: the installer download is open"));
        return;
    }
    s.offer = result;
    const QString current = result.currentVersion.value_or(QString());
    const QString latest = result.latestVersion.value_or(QString());
    const QString message = result.message.value_or(QString());
    if (isOpen(s.updateDialog) && s.updateCard) {
        s.updateCard->setOffer(current, latest, message);
        return;
    }

    auto onDownload = [] {
        UpdateState &st = state();
        const VersionCheckResult offer = st.offer;
        OverlayManager::instance().closeDialog(st.updateDialog);
        if (offer.updateAvailable && offer.downloadUrl)
            launch(_handleDownload(offer.downloadUrl), QStringLiteral("installer download"));
    };
    auto onRemindLater = [] {
        UpdateState &st = state();
        const QString version = st.offer.latestVersion.value_or(QString());
        launch(rememberDismissal(version), QStringLiteral("postpone update"));
        updateSkipped() = true;
        OverlayManager::instance().closeDialog(st.updateDialog);
    };
    auto *card = new SimpleUpdateDialog(current, latest, message, onDownload, onRemindLater);
    s.updateCard = card;
    s.updateDialog = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    if (s.updateDialog)
        s.updateDialog->setPopIn(0.8, 300);
}

QCoro::Task<void> _handleDownload(std::optional<QString> url)
{
    UpdateState &s = state();
    if (!OverlayManager::instance().host())
        co_return;
    if (!url || url->isEmpty()) {
        console(QStringLiteral("No download URL available"));
        showNotice(UpdateNotice::DownloadError, QStringLiteral("No download URL available for this platform."));
        co_return;
    }
    if (s.downloading)
        co_return;

    const QUrl address(*url, QUrl::StrictMode);
    std::optional<QString> problem = installerAddressProblem(address);
    std::optional<QString> fileName;
    if (!problem) {
        fileName = installerFileName(address);
        if (!fileName)
            problem = QStringLiteral("The update is not a Windows installer (.exe or .msi).");
    }
    if (problem) {
        console(QStringLiteral("Download failed with error: ") + *problem);
        showNotice(UpdateNotice::DownloadFailed, QStringLiteral("Error: ") + *problem);
        co_return;
    }

    s.downloading = true;
    // Reset however the download ends; the normal end resets it below, before
    // the dialogs change.
    const auto downloadDone = qScopeGuard([&s] { s.downloading = false; });
    auto download = std::make_unique<InstallerDownload>(address, *fileName);
    QPointer<InstallerDownload> running = download.get();
    auto *card = new DownloadProgressDialog(
        *fileName, [running] {
            if (running)
                running->cancel();
        },
        [] { OverlayManager::instance().closeDialog(state().downloadDialog); });
    s.downloadCard = card;
    s.downloadDialog = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    if (s.downloadDialog)
        s.downloadDialog->setPopIn(0.8, 300);
    QObject::connect(download.get(), &InstallerDownload::progressChanged, card,
                     [card](double fraction) { card->setProgress(fraction); });

    QString path;
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        auto downloading = download->run();
        path = co_await std::move(downloading);
    } catch (const DownloadCancelled &) {
        cancelled = true;
    } catch (const std::exception &e) {
        failure = whatOf(e);
    }
    s.downloading = false;

    if (cancelled || failure) {
        OverlayManager::instance().closeDialog(s.downloadDialog);
        if (cancelled) {
            console(QStringLiteral("Download cancelled"));
        } else {
            console(QStringLiteral("Download failed with error: ") + *failure);
            showNotice(UpdateNotice::DownloadFailed, QStringLiteral("Error: ") + *failure);
        }
        co_return;
    }

    console(QStringLiteral("Download complete: ") + path);
    if (s.downloadCard) {
        s.downloadCard->setProgress(1.0);
        s.downloadCard->setCompleted([path] { launch(_installApk(path), QStringLiteral("open installer")); });
    }
}

QCoro::Task<void> _installApk(QString path)
{
    UpdateState &s = state();
    if (s.opening)
        co_return;
    s.opening = true;
    // Reset however the attempt ends; the normal end resets it below, before
    // the dialogs change.
    const auto openingDone = qScopeGuard([&s] { s.opening = false; });
    QPointer<DownloadProgressDialog> card = s.downloadCard;
    if (card)
        card->setOpening(true);

    bool opened = false;
    try {
        auto opening = installer::verifyAndOpen(path);
        opened = co_await std::move(opening);
    } catch (const std::exception &e) {
        console(QStringLiteral("Failed to open file: ") + whatOf(e));
    }
    s.opening = false;
    if (card)
        card->setOpening(false);

    if (opened) {
        OverlayManager::instance().closeDialog(s.downloadDialog);
        showNotice(UpdateNotice::Installing,
                   QStringLiteral("Please follow the prompts to install the update. The app will close."));
        co_return;
    }
    console(QStringLiteral("Failed to open file: ") + path);
    showNotice(UpdateNotice::InstallationError,
               QStringLiteral("Failed to open installer. Please install manually from: ")
                   + QDir::toNativeSeparators(path));
}

} // namespace yard

#include "version_check.moc"
