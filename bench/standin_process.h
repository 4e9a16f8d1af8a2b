#pragma once

// The stand-in back end as a process of its own (so that its memory is not
// counted), on free loopback ports for everything it serves: its address is
// read from what it prints, so another stand-in running on this machine is
// no obstacle.
//
// It is reached as ./run sets the program up: https, and wss for the live
// placement channel, with a certificate made for it (as ./run makes one,
// scripts/standin-certificate.sh) whose CA file the program is told to trust
// (YARD_TLS_CA_FILE, set by pointProgramAt()). YARD_BENCH_PLAIN_HTTP=1 runs
// it over plain http instead, for comparison.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace yard::bench {

class StandinProcess
{
public:
    // Starts YARD_STANDIN_EXECUTABLE with the demo password and `arguments`
    // (e.g. "--day-scale", "20"), over https unless YARD_BENCH_PLAIN_HTTP=1;
    // baseUrl() is empty when it did not come up within 60 s (a big day
    // takes a busy machine more than 10 s to build) or its certificate could
    // not be made.
    StandinProcess(const QString &password, const QStringList &arguments = {})
    {
        QStringList tlsArguments;
        if (qgetenv("YARD_BENCH_PLAIN_HTTP") != "1") {
            if (!makeCertificate()) {
                std::fprintf(stderr, "the stand-in's certificate could not be made (openssl)\n");
                return;
            }
            tlsArguments << QStringLiteral("--tls-cert") << m_tls->filePath(QStringLiteral("server.pem"))
                         << QStringLiteral("--tls-key") << m_tls->filePath(QStringLiteral("server.key"));
        }
        // The live placement channel on a free port (the stand-in's own
        // default may be another stand-in's).
        if (!arguments.contains(QStringLiteral("--placement-channel-port"))) {
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, 0)) {
                m_channelPort = probe.serverPort();
                probe.close();
                tlsArguments << QStringLiteral("--placement-channel-port") << QString::number(m_channelPort);
            }
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STANDIN_DEMO_PASSWORD"), password);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(YARD_STANDIN_EXECUTABLE),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scale-http-port"),
                                    QStringLiteral("0"), QStringLiteral("--scale-command-port"), QStringLiteral("0")}
                            + tlsArguments + arguments);
        const QByteArray marker = "Stand-in back end on ";
        const QDeadlineTimer deadline(60000);
        QByteArray out;
        while (!deadline.hasExpired() && m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            out += m_process.readAllStandardOutput();
            const qsizetype at = out.indexOf(marker);
            const qsizetype end = at >= 0 ? out.indexOf('\n', at) : -1;
            if (end > at) {
                m_baseUrl = QUrl(QString::fromUtf8(out.mid(at + marker.size(), end - at - marker.size()).trimmed()));
                break;
            }
        }
        // What it logs later (a line per call) is dropped as it comes.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_process.readAllStandardError(); });
    }
    ~StandinProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    StandinProcess(const StandinProcess &) = delete;
    StandinProcess &operator=(const StandinProcess &) = delete;

    QUrl baseUrl() const { return m_baseUrl; }
    // The CA file that signed its certificate; empty over plain http.
    QString caFile() const { return m_tls ? m_tls->filePath(QStringLiteral("ca.pem")) : QString(); }
    // The address of its live placement channel (https: the channel speaks
    // wss); empty when it was given a port of the caller's.
    QUrl placementChannelUrl() const
    {
        if (m_channelPort == 0)
            return {};
        return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_channelPort));
    }

private:
    // A CA and a certificate for 127.0.0.1 signed by it, made as ./run makes
    // them, in a directory of this process's own.
    bool makeCertificate()
    {
        m_tls = std::make_unique<QTemporaryDir>();
        if (!m_tls->isValid())
            return false;
        QProcess make;
        make.start(QStringLiteral("bash"),
                   {QStringLiteral(YARD_SOURCE_DIR "/scripts/standin-certificate.sh"), m_tls->path()});
        return make.waitForFinished(60000) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0;
    }

    std::unique_ptr<QTemporaryDir> m_tls;
    quint16 m_channelPort = 0;
    QProcess m_process;
    QUrl m_baseUrl;
};

// Points the program, through the environment its settings read, at
// `standin` as ./run does: the API and the file store at its address, its
// CA file trusted, the placement channel at its channel.
inline void pointProgramAt(const StandinProcess &standin)
{
    const QByteArray base = standin.baseUrl().toString(QUrl::StripTrailingSlash).toUtf8();
    qputenv("YARD_API_BASE_URL", base);
    qputenv("YARD_FILE_STORE_URL", base);
    qputenv("YARD_TLS_CA_FILE", standin.caFile().toUtf8());
    if (const QUrl channel = standin.placementChannelUrl(); !channel.isEmpty())
        qputenv("YARD_YARD_MAPPING_URL", channel.toString().toUtf8());
}

} // namespace yard::bench
