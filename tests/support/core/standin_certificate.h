#pragma once

#include <QDir>
#include <QProcess>
#include <QString>

namespace yard::test {

// The certificate step of ./run (scripts/standin-certificate.sh) into `dir`:
// ca.pem, server.pem and server.key. Empty when it worked, else why not.
inline QString makeStandinCertificate(const QString &dir)
{
    const QString script = QDir::cleanPath(qEnvironmentVariable("YARD_TEST_DATA")
                                           + QStringLiteral("/../../scripts/standin-certificate.sh"));
    QProcess make;
    make.start(QStringLiteral("bash"), {script, dir});
    if (!make.waitForFinished(60000))
        return QStringLiteral("the certificate step did not finish");
    if (make.exitCode() != 0)
        return QString::fromLocal8Bit(make.readAllStandardError());
    return {};
}

} // namespace yard::test
