#pragma once

// The stand-in back end as a process of its own (so that its memory is not
// counted), on free loopback ports for everything it serves: its address is
// read from what it prints, so another stand-in running on this machine is
// no obstacle.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace yard::bench {

class StandinProcess
{
public:
    // Starts YARD_STANDIN_EXECUTABLE with the demo password and `arguments`
    // (e.g. "--day-scale", "20"); baseUrl() is empty when it did not come up
    // within 10 s.
    StandinProcess(const QString &password, const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STANDIN_DEMO_PASSWORD"), password);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(YARD_STANDIN_EXECUTABLE),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scale-http-port"),
                                    QStringLiteral("0"), QStringLiteral("--scale-command-port"), QStringLiteral("0")}
                            + arguments);
        const QByteArray marker = "Stand-in back end on ";
        const QDeadlineTimer deadline(10000);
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

private:
    QProcess m_process;
    QUrl m_baseUrl;
};

} // namespace yard::bench
