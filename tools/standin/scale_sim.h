#pragma once

#include "loopback_http_server.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

#include <memory>

namespace yard::standin {

// One simulated truck scale: a container rolls on and its weight settles
// slowly towards the loaded weight; the tare register, the container id and
// the print count follow the commands it is sent. Shared by the simulated
// weight indicator and the simulated PLC gateway.
class ScaleSimulation
{
public:
    ScaleSimulation();

    qint64 gross() const;
    qint64 tare() const { return m_tare; }
    qint64 net() const { return gross() - m_tare; }
    const QString &containerId() const { return m_containerId; }
    // The indicator's status-page text: 13 fields separated by "|".
    QString statusValue(const QString &scaleName) const;
    // Applies one command line (without CR LF) and gives the reply text.
    QString apply(const QString &command);

private:
    QElapsedTimer m_since; // since the container rolled on
    qint64 m_loaded = 32450;
    qint64 m_tare = 0;
    QString m_containerId;
    int m_prints = 0;
};

// The process's one simulation.
ScaleSimulation &scaleSimulation();

// The simulated weight indicator on loopback: the status page
// "/get_var.cgi?index=99" over HTTP and the command port, which reads one
// line, answers and closes.
class SimulatedIndicator
{
public:
    SimulatedIndicator();
    ~SimulatedIndicator();
    // Port 0 picks a free port. False when a port cannot be taken.
    bool listen(const QHostAddress &address, quint16 httpPort, quint16 commandPort);
    quint16 httpPort() const;
    quint16 commandPort() const;
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<LoopbackHttpServer> m_page;
    QTcpServer m_commands;
    QString m_error;
};

} // namespace yard::standin
