#include "platform/tls_trust.h"

#include "platform/tricks.h"

#include <QDebug>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace yard::tls_trust {

namespace {

// The system's certificate authorities. Where the system keeps them all in
// one bundle as well as a file each (Linux distributions), the bundle alone
// is read ("ca-bundle"): the store read file by file holds each authority
// twice, and every copy read is parsed, and its memory kept, before the
// copies are dropped.
QList<QSslCertificate> systemAuthorities()
{
#ifdef Q_OS_LINUX
    if (!tricks::isOn(tricks::Trick::CaBundle))
        return QSslConfiguration::systemCaCertificates();
    for (const char *bundle : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                               "/etc/ssl/ca-bundle.pem", "/etc/ssl/cert.pem"}) {
        QList<QSslCertificate> authorities = QSslCertificate::fromPath(QString::fromLatin1(bundle), QSsl::Pem);
        if (!authorities.isEmpty())
            return authorities;
    }
#endif
    return QSslConfiguration::systemCaCertificates();
}

// Sets the default configuration from the file. Runs on a worker: it loads
// the TLS back end and reads the system's certificate store.
void apply(const QString &caFile)
{
    static const QSslConfiguration atStart = QSslConfiguration::defaultConfiguration();
    QSslConfiguration config = atStart;
    QList<QSslCertificate> added;
    if (!caFile.isEmpty()) {
        added = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (added.isEmpty())
            qWarning().noquote() << "tls/caFile: no PEM certificate could be read from" << caFile;
    }
    if (!added.isEmpty()) {
        // Named in full: a configuration given its own list no longer looks
        // up the system's on demand.
        QList<QSslCertificate> trusted = atStart.caCertificates();
        for (const QSslCertificate &certificate : systemAuthorities() + added) {
            if (!trusted.contains(certificate))
                trusted << certificate;
        }
        config.setCaCertificates(trusted);
    }
    QSslConfiguration::setDefaultConfiguration(config);
}

QMutex g_mutex;
// The file asked for whose work has not started yet.
std::optional<QString> g_pending;
// The last work started; each waits for the one before.
QFuture<void> g_last;
quint64 g_started = 0;
std::atomic_bool g_inPlace = true;

// Starts the pending work, if any; the caller holds the lock.
void startLocked()
{
    if (!g_pending)
        return;
    const QString caFile = *std::exchange(g_pending, std::nullopt);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> previous = std::exchange(g_last, promise->future());
    const quint64 work = ++g_started;
    QThreadPool::globalInstance()->start([promise, previous, caFile, work]() mutable {
        previous.waitForFinished();
        apply(caFile);
        QMutexLocker locker(&g_mutex);
        // Later work may have been asked for meanwhile.
        g_inPlace = !g_pending && work == g_started;
        promise->finish();
    });
}

QFuture<void> startedWork()
{
    QMutexLocker locker(&g_mutex);
    startLocked();
    return g_last;
}

} // namespace

void trustCaFile(const QString &caFile)
{
    // Without a file there is nothing to add, and until one was added nothing
    // to undo: the TLS back end (and the system's certificate authorities)
    // is left to load when a first https connection needs it.
    static std::atomic_bool changed = false;
    if (caFile.isEmpty() && !changed)
        return;
    changed = true;
    QMutexLocker locker(&g_mutex);
    g_pending = caFile;
    g_inPlace = false;
}

void startTrusting()
{
    QMutexLocker locker(&g_mutex);
    startLocked();
}

bool isTrusted()
{
    return g_inPlace;
}

QCoro::Task<void> trusted()
{
    QFuture<void> work = startedWork();
    // Each later work waits for the ones before: the last one ends last.
    while (!work.isFinished()) {
        co_await work;
        work = startedWork();
    }
}

void waitUntilTrusted()
{
    QFuture<void> work = startedWork();
    while (!work.isFinished()) {
        work.waitForFinished();
        work = startedWork();
    }
}

void readyBackendAhead()
{
    static std::atomic_bool started = false;
    if (started.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        // The back end's plugin and the libraries it links, loaded and
        // started; then its ciphers, curves and the default configuration.
        if (!QSslSocket::supportsSsl())
            return;
        (void)QSslConfiguration::defaultConfiguration();
    });
}

} // namespace yard::tls_trust
