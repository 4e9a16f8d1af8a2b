#include "net/tls_trust.h"

#include <QDebug>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>

#include <atomic>

namespace yard::tls_trust {

int trustCaFile(const QString &caFile)
{
    // Without a file there is nothing to add, and until one was added nothing
    // to undo: the TLS back end (and the system's certificate authorities)
    // is left to load when a first https connection needs it, not at start.
    static bool changed = false;
    if (caFile.isEmpty() && !changed)
        return 0;
    changed = true;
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
        for (const QSslCertificate &certificate : QSslConfiguration::systemCaCertificates() + added) {
            if (!trusted.contains(certificate))
                trusted << certificate;
        }
        config.setCaCertificates(trusted);
    }
    QSslConfiguration::setDefaultConfiguration(config);
    return int(added.size());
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
