/*
 * Looks up a JSON manifest on the file store, decides whether it names a higher version than the
 * installed one, and downloads an installer into a temporary folder. checkVersion() starts each
 * request with runAttempt() and waits on a shared AttemptOutcome, so a deadline can end the wait
 * while the request is still running. The manifest then becomes a ServerVersionInfo, which is
 * compared with the installed version and with the dismissed version kept in LocalStorage.
 * InstallerDownload::run() uses its address and file name as given and applies
 * installerAddressProblem() to redirects, so the first address and the name have to be settled
 * before it is constructed.
 */
#include "services/update/simple_version_service.h"

#include "net/api.h"
#include "net/http_client.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "platform/tls_trust.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "utils/timings.h"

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
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <chrono>
#include <cstdio>

namespace yard {

namespace {

// A text of exactly `limit` units passes whole; a longer one becomes `limit` units plus the
// ellipsis, so 1001 at the default.
QString clipped(const QString &text, int limit = 1000)
{
    return text.size() <= limit ? text : text.left(limit) + QStringLiteral("…");
}

// Addresses in texts lose their query and user name: a file-store address
// may carry an access signature there.
QString withoutQueries(const QString &text)
{
    // Group 1 is the scheme, 2 the user part up to "@", 3 the host and path, 4 the query or
    // fragment. Only 1 and 3 are put back, so after the scheme "u:p@host/a.exe?x=1" is left as
    // "host/a.exe".
    static const QRegularExpression query(QStringLiteral("(\\b[a-zA-Z][a-zA-Z0-9+.-]*://)([^\\s\"/@]*@)?([^\\s\"?#]*)([?#][^\\s\"]*)?"));
    QString out = text;
    out.replace(query, QStringLiteral("\\1\\3"));
    return out;
}

QString whatOf(const std::exception &e)
{
    return update_log::describe(e);
}

using update_log::console;

QCoro::Task<void> defaultWait(int ms)
{
    auto sleeping = Clock::pause(ms);
    co_await std::move(sleeping);
}

bool isLoopbackHost(const QString &host)
{
    // No name lookup takes place: apart from "localhost", only a literal loopback IP address
    // counts. A host name that merely resolves to one gives a null QHostAddress and therefore
    // false.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// One manifest attempt as its runner left it. `ended` fires once, when the
// call is over or its deadline has passed, whichever comes first: the waiting
// side resumes inside that signal and may drop the last reference, and a
// second emission would reach a waiter that is gone.
class AttemptEnd : public QObject
{
    Q_OBJECT
public:
    // Both the runner and the deadline timer call this. The first call decides timedOut(), and the
    // later one returns without a signal.
    void finish(bool timedOut)
    {
        if (m_finished)
            return;
        // Both fields are set before the signal because the waiter resumes inside it and reads
        // timedOut() straight away.
        m_finished = true;
        m_timedOut = timedOut;
        Q_EMIT ended();
    }
    bool timedOut() const { return m_timedOut; }

Q_SIGNALS:
    void ended();

private:
    bool m_finished = false;
    bool m_timedOut = false;
};

// Shared by the waiting check and by runAttempt(), so a request that outlasts its deadline still
// has somewhere to write. When the runner finishes, either `reply` or `error` is set; after a
// time-out both may still be empty.
struct AttemptOutcome
{
    AttemptOutcome()
        : end(new AttemptEnd)
    {
    }
    // The last reference can be dropped while `ended` is still being emitted, so the sender must
    // not be deleted on the spot.
    ~AttemptOutcome() { end->deleteLater(); }
    AttemptOutcome(const AttemptOutcome &) = delete;
    AttemptOutcome &operator=(const AttemptOutcome &) = delete;

    std::optional<HttpReply> reply;
    std::optional<QString> error;
    AttemptEnd *end;
};

// The parameters are taken by value because the coroutine may outlive its caller's wait; its frame
// then keeps the client and the outcome alive.
QCoro::Task<void> runAttempt(std::shared_ptr<HttpClient> client, HttpRequest request,
                             std::shared_ptr<AttemptOutcome> outcome)
{
    try {
        auto sending = client->send(request);
        outcome->reply = co_await std::move(sending);
    } catch (const std::exception &e) {
        // The failure is stored as text, since nobody awaits this launched coroutine.
        // checkVersion() throws it again on its own side.
        outcome->error = whatOf(e);
    }
    // Said on the next turn of the event loop: an attempt that fails at once
    // still ends after its caller has started to wait.
    AttemptEnd *end = outcome->end;
    // With `end` as the context object, the queued call is dropped if `end` is destroyed first.
    // After a time-out the call finds m_finished set and does nothing.
    QMetaObject::invokeMethod(end, [end] { end->finish(false); }, Qt::QueuedConnection);
}

} // namespace

void update_log::console(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
}

QString update_log::describe(const std::exception &e)
{
    return withoutQueries(QString::fromUtf8(e.what()));
}

UpdateRetries &updateRetries()
{
    // One instance for the process, built on first use. It is handed out by reference, so a
    // replaced `wait` or attempt count holds for later checks too.
    static UpdateRetries retries = [] {
        UpdateRetries r;
        r.wait = defaultWait;
        return r;
    }();
    return retries;
}

// --- Manifest ------------------------------------------------------------------

ServerVersionInfo ServerVersionInfo::fromJson(const boost::json::value &value)
{
    const json::object &o = json::asObject(value, QStringLiteral("version manifest"));
    // Read for its type only.
    (void)json::optBool(o, "success");
    // An absent key and a JSON null are treated alike, and the struct's default then stands: a
    // null version stays "0.0.0" and a null windows_url leaves no address.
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
    // These limits cover sending and receiving separately; checkVersion() puts its own deadline
    // over the whole attempt.
    _client->setTimeouts(Timings::current().updateManifestSendTimeoutMs, Timings::current().updateManifestReceiveTimeoutMs);
}

SimpleVersionService::~SimpleVersionService() = default;

QUrl SimpleVersionService::manifestUrl()
{
    QUrl url = Settings::instance().fileStoreUrl;
    QString path = url.path();
    // Trailing slashes go first so that the join has exactly one: "/store//" gives
    // "/store/$web/version.json", and an empty path gives "/$web/version.json".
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
    // Pieces compare as numbers, not as text, so 1.10.0 is above 1.9.5 because 10 exceeds 9. A
    // piece with other characters counts as 0: "v2.1" reads as 0.1.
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
    // The first differing piece decides and later ones are ignored. Equal lists, such as 1.2 and
    // 1.2.0 after padding, are not newer.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i] > b[i];
    }
    return false;
}

bool SimpleVersionService::isUpdateDismissedForSession(const QString &version) const
{
    // The match is on the exact text, so dismissing "1.2" does not cover "1.2.0". One key holds
    // one version, and a later dismissal replaces the earlier one.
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
    const UpdateRetries &retries = updateRetries();
    const Timings &timings = Timings::current();
    console(QStringLiteral("Starting safe background version check..."));
    const QUrl address = manifestUrl();
    const auto client = _client;
    // Without a host no attempt can succeed, so the check ends at once, with no retries and with
    // an error text of its own.
    if (address.host().isEmpty()) {
        VersionCheckResult unconfigured;
        unconfigured.error = QStringLiteral("No file store is configured");
        co_return unconfigured;
    }

    // Counting starts at 1 because the attempt number also scales the wait after a failure.
    for (int attempt = 1; attempt <= retries.attempts; ++attempt) {
        console(QStringLiteral("Version check attempt %1/%2").arg(attempt).arg(retries.attempts));
        // Carried out of the handler because C++ does not allow co_await inside a catch block, and
        // the wait between attempts needs one.
        QString failure;
        try {
            HttpRequest request;
            request.method = "GET";
            request.path = address.toString();
            // The time makes each request's address different, so a cache keyed by address cannot
            // answer with an old manifest.
            request.query.addQueryItem(QStringLiteral("t"), QString::number(Clock::msecsSinceEpoch()));
            request.setHeader("Cache-Control", "no-cache, no-store, must-revalidate");
            request.setHeader("Pragma", "no-cache");

            // Each attempt has its own outcome, so a late reply to a timed-out attempt cannot be
            // mistaken for the current one.
            auto outcome = std::make_shared<AttemptOutcome>();
            // Launched rather than awaited, because awaiting the request itself would tie this
            // coroutine to it beyond the deadline.
            launch(runAttempt(client, request, outcome), QStringLiteral("version manifest request"));
            AttemptEnd *end = outcome->end;
            // The timer is bound to `end`, so it lapses with the outcome; if it fires after the
            // reply, finish() ignores it.
            QTimer::singleShot(timings.updateAttemptTimeoutMs, end, [end] { end->finish(true); });
            auto ending = qCoro(end, &AttemptEnd::ended);
            co_await ending;
            // The time-out is tested first, since neither `error` nor `reply` need be set in that
            // case.
            if (end->timedOut())
                throw std::runtime_error("The attempt took too long.");
            if (outcome->error)
                throw std::runtime_error(outcome->error->toStdString());

            // The runner reports its end only after storing a reply or an error, so with the
            // time-out and the error ruled out the reply is present.
            const HttpReply &reply = *outcome->reply;
            // Addresses are stripped before the text is clipped. A cut inside a user name would
            // lose the "@" by which the pattern recognises it.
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
            // The dismissal is reported beside updateAvailable and does not switch it off; the
            // caller has to weigh both.
            result.dismissed = isUpdateDismissedForSession(info.version);
            console(QStringLiteral("User dismissed this version: ")
                    + (result.dismissed ? QStringLiteral("true") : QStringLiteral("false")));
            result.updateAvailable = isNewerVersion(info.version, installed);
            if (result.updateAvailable)
                console(QStringLiteral("Update is available: ") + info.version + QStringLiteral(" > ") + installed);
            else
                console(QStringLiteral("No update needed: ") + info.version + QStringLiteral(" is not greater than ")
                        + installed);
            // An application without a version leaves currentVersion unset, although the
            // comparison above has read the empty text as 0.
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
        if (attempt < retries.attempts)
        {
            // The wait grows with the attempt: with three attempts it is one unit, then two, and
            // none after the last.
            auto waiting = retries.wait(attempt * timings.updateRetryWaitUnitMs);
            co_await std::move(waiting);
        }
    }

    // The result carries one fixed text whatever went wrong; the actual reasons appear only in the
    // console lines.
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
    // Whole host names are compared without regard to case, so a subdomain of the store counts as
    // another host.
    if (url.host().compare(store.host(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("The installer is not on the file store (%1).").arg(url.host());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    // The stand-in file store answers plain http on this computer only.
    const bool localStore = isLoopbackHost(store.host()) && store.scheme().toLower() == QLatin1String("http");
    // port(80) fills in the default, so an address without a port matches one that spells out 80.
    if (scheme == QLatin1String("http") && localStore && url.port(80) == store.port(80))
        return std::nullopt;
    return QStringLiteral("The installer address must use https.");
}

std::optional<QString> installerFileName(const QUrl &url)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // The path is decoded before it is split, so an encoded slash separates as well: "a%2Fb.exe"
    // yields "b.exe". Backslashes separate too, as they do in Windows paths.
    const QStringList segments = url.path(QUrl::FullyDecoded).split(separators, Qt::SkipEmptyParts);
    const QString last = segments.isEmpty() ? QString() : segments.last();

    QString name;
    for (const QChar c : last) {
        const char16_t u = c.unicode();
        // Characters outside the set are dropped, not replaced: "My Setup (1).exe" becomes
        // "MySetup1.exe".
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.'
                             || u == '_' || u == '-';
        if (allowed)
            name += c;
    }
    // Repeated because one pass can leave a new pair: "a...b" first becomes "a..b" and only then
    // "a.b".
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    // A leading dash could be read as an option and a leading dot hides the file on some systems.
    // ".exe" shrinks to "exe" here and is then refused for lack of an extension.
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
    // Both accepted extensions are four characters long, dot included.
    const QString stem = name.left(name.size() - 4);
    // Names Windows reserves for devices, and overly long ones, fall back.
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The stem is matched up to its first dot: "con.exe" becomes "update.exe" and "nul.tar.msi"
    // becomes "update.msi", while "console.exe" is kept. The limit of 100 includes the extension.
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
    // Set before the abort, because abort() can finish the reply at once and resume run() while
    // `self` is not yet null; run() then ends as cancelled.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void InstallerDownload::fail(const QString &reason)
{
    // The first reason is kept, since the abort that follows makes the reply report an error of
    // its own.
    if (!m_failure)
        m_failure = reason;
    // Queued because fail() is called from the reply's own signal handlers. An immediate abort
    // could resume run() in the middle of the handler that is using its locals.
    if (m_reply)
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void InstallerDownload::cancel()
{
    if (m_cancelled)
        return;
    // Without a reply there is nothing to abort yet; run() finds the flag after one of its waits.
    m_cancelled = true;
    if (m_reply)
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QCoro::Task<QString> InstallerDownload::run()
{
    // The object may be destroyed during a wait while this coroutine's frame lives on, so `self`
    // is tested after each wait before a member is touched.
    QPointer<InstallerDownload> self(this);

    QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("yard-update-XXXXXX")));
    if (!dir.isValid())
        throw DownloadFailure(QStringLiteral("No temporary folder could be made: ") + dir.errorString());
    // The folder must outlive this function, because the returned path lies in it. Every failure
    // below therefore removes it explicitly, and after a success it is left to the caller.
    dir.setAutoRemove(false);
    const QString folder = dir.path();
    const auto discard = [folder] { QDir(folder).removeRecursively(); };

    auto file = std::make_shared<QFile>(QDir(folder).filePath(m_fileName));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        discard();
        throw DownloadFailure(QStringLiteral("The installer could not be saved: ") + file->errorString());
    }

    QNetworkRequest request(m_url);
    // Under this policy a redirect is followed only after redirectAllowed() is emitted, which the
    // handler below does for acceptable targets.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The length check compares the bytes on the wire with the header.
    request.setRawHeader("Accept-Encoding", "identity");

    // The installer's host trusts what the tls/caFile setting names.
    if (!tls_trust::isTrusted()) {
        auto trusting = tls_trust::trusted();
        co_await std::move(trusting);
        // `self` comes first: once the object is gone, m_cancelled can no longer be read.
        if (!self || m_cancelled) {
            file->remove();
            discard();
            throw DownloadCancelled();
        }
    }
    QNetworkReply *reply = Api::instance().network()->get(request);
    m_reply = reply;

    qint64 written = 0;
    // -1 means that no length was announced, which keeps it apart from an announced length of 0.
    qint64 total = -1;
    const int inactivityMs = Timings::current().installerDownloadInactivityMs;
    // Restarted by the headers and by each chunk, so it limits silence and not the length of the
    // whole download.
    QTimer inactivity;
    inactivity.setSingleShot(true);
    inactivity.setInterval(inactivityMs);
    QObject::connect(&inactivity, &QTimer::timeout, this, [this, inactivityMs] {
        fail(QStringLiteral("Nothing arrived for %1 s.").arg(inactivityMs / 1000.0));
    });
    const auto statusOf = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // The handlers use run()'s locals by reference. That holds because the suspended frame keeps
    // them alive, and the disconnect after the wait ends the handlers' access.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [&, reply] {
        inactivity.start();
        // The length of a redirect or an error page says nothing about the installer.
        if (statusOf() != 200)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) {
            total = length.toLongLong();
            // An announced size over the limit is refused before the body is stored; exactly
            // kMaxBytes still passes.
            if (total > kMaxBytes)
                fail(QStringLiteral("The installer is too large (%1 bytes).").arg(total));
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, this, [&, reply] {
        inactivity.start();
        // Read before the test, so the body of a refused or failed reply is drained instead of
        // piling up in the buffer.
        const QByteArray chunk = reply->readAll();
        if (statusOf() != 200 || m_failure || m_cancelled)
            return;
        // Counts what really arrived, which covers replies that announced no length.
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
        // On a refusal redirectAllowed() is not emitted, so the new address is not requested while
        // the queued abort is pending.
        if (const auto problem = installerAddressProblem(target))
            fail(QStringLiteral("Redirected away from the file store: ") + *problem);
        else
            Q_EMIT reply->redirectAllowed();
    });
    // Started before the first signal, so a server that never answers is ended as well.
    inactivity.start();

    co_await reply;
    inactivity.stop();
    // Deletion waits for the event loop, and no wait follows below, so `reply` can still be read
    // down to the return.
    reply->deleteLater();
    // Closed before a possible removal, since Windows does not normally delete an open file.
    file->close();

    // Does not return: it clears the file and folder, then throws the error with its own type.
    // Each check below can thus rely on the earlier ones having passed.
    const auto abandon = [&](auto &&error) {
        file->remove();
        discard();
        throw error;
    };
    if (!self)
        abandon(DownloadCancelled());
    QObject::disconnect(reply, nullptr, this, nullptr);
    m_reply = nullptr;
    // Cancellation goes before failure, and a recorded failure before the reply's error, because
    // an abort would otherwise hide the real cause.
    if (m_cancelled)
        abandon(DownloadCancelled());
    if (m_failure)
        abandon(DownloadFailure(*m_failure));
    const int status = statusOf();
    // Status 0 means that no HTTP answer came, for instance when the connection failed, so only
    // the reply's own text can explain it.
    if (status == 0)
        abandon(DownloadFailure(reply->errorString()));
    if (status != 200)
        abandon(DownloadFailure(QStringLiteral("The server answered with status %1.").arg(status)));
    if (reply->error() != QNetworkReply::NoError)
        abandon(DownloadFailure(reply->errorString()));
    // Catches a body cut short, such as 900 of 1000 bytes; without an announced length there is
    // nothing to compare.
    if (total >= 0 && written != total)
        abandon(DownloadFailure(QStringLiteral("The download ended early (%1 of %2 bytes).").arg(written).arg(total)));
    if (written == 0)
        abandon(DownloadFailure(QStringLiteral("The installer is empty.")));
    co_return file->fileName();
}

} // namespace yard

#include "simple_version_service.moc"
