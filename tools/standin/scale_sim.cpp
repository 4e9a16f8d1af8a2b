/*
 * Simulates a truck scale whose weight is computed from the time since the last container rolled
 * on, with no timer events driving it. Commands change the container id, tare and print count, and
 * the next reading is built from them. The indicator puts two servers in front of that one
 * simulation: an HTTP page that reads it and a TCP port that sends it commands. Both servers are
 * wired up in the constructor but take connections only after `listen`.
 */
#include "scale_sim.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <cmath>

namespace yard::standin {

// The clock must run before the first `gross()`, as the elapsed time of a timer never started is
// undefined.
ScaleSimulation::ScaleSimulation()
{
    m_since.start();
}

qint64 ScaleSimulation::gross() const
{
    // Settles over some ten seconds, to the nearest 10 kg.
    const double t = double(m_since.elapsed()) / 1000.0;
    // After 3 seconds about 63% of the load shows: 32450 gives 20512, rounded to 20510. The full
    // 32450 is reached after some 26 seconds.
    const double weight = double(m_loaded) * (1.0 - std::exp(-t / 3.0));
    return qint64(std::llround(weight / 10.0)) * 10;
}

// The tare marker %2 stands twice, so one `arg` fills fields 6 and 12. Net is negative while the
// tare is above the gross.
QString ScaleSimulation::statusValue(const QString &scaleName) const
{
    const qint64 g = gross();
    return QStringLiteral("0|0|0|0|%1|%2|%3|kg|Net|%4|%5|%2|%6")
        .arg(g)
        .arg(m_tare)
        .arg(g - m_tare)
        .arg(scaleName, m_containerId)
        .arg(m_prints);
}

QString ScaleSimulation::apply(const QString &command)
{
    if (command.startsWith(QLatin1String("CONTAINERID:"))) {
        const QString id = command.mid(12);
        if (id != m_containerId) {
            // Another container rolls on: its weight settles again.
            m_containerId = id;
            // The old tare belonged to the previous container. Sending the same id again skips
            // this and keeps both tare and settled weight.
            m_tare = 0;
            m_since.restart();
        }
        return QStringLiteral("OK ID ") + id;
    }
    if (command == QLatin1String("TARE")) {
        // Takes the reading of this moment, even while it settles: a TARE at 20510 leaves a net
        // that climbs to 11940.
        m_tare = gross();
        return QStringLiteral("OK TARE ") + QString::number(m_tare);
    }
    if (command.startsWith(QLatin1String("SETTARE:")) || command.startsWith(QLatin1String("TARE_PRESET "))) {
        // Takes what follows the first colon or blank, so "SETTARE:1500" and "TARE_PRESET 1500"
        // both give 1500. Text that is no number gives 0.
        m_tare = command.section(QRegularExpression(QStringLiteral("[: ]")), 1).toLongLong();
        return QStringLiteral("OK TARE ") + QString::number(m_tare);
    }
    if (command == QLatin1String("ZERO")) {
        m_tare = 0;
        return QStringLiteral("OK ZERO");
    }
    if (command == QLatin1String("PRINT")) {
        ++m_prints;
        return QStringLiteral("OK PRINT ") + QString::number(m_prints);
    }
    // The gateway sends a container number without a prefix.
    return apply(QStringLiteral("CONTAINERID:") + command);
}

ScaleSimulation &scaleSimulation()
{
    // Made on the first call, so the weight starts to settle then and not at process start.
    static ScaleSimulation simulation;
    return simulation;
}

SimulatedIndicator::SimulatedIndicator()
{
    m_page = std::make_unique<LoopbackHttpServer>([this](LoopbackHttpServer::ExchangeId exchange,
                                                         const ServedRequest &request) {
        ServedReply reply;
        if (request.path != QLatin1String("/get_var.cgi")) {
            reply.status = 404;
            reply.body = R"({"error":"not found"})";
        } else {
            boost::json::object o;
            o["value"] = scaleSimulation().statusValue(QStringLiteral("Stand-in")).toStdString();
            reply.body = QByteArray::fromStdString(boost::json::serialize(o));
        }
        m_page->respond(exchange, reply);
    });
    QObject::connect(&m_commands, &QTcpServer::newConnection, &m_commands, [this] {
        // One signal may stand for several waiting connections, so the loop takes them all.
        while (QTcpSocket *socket = m_commands.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // A line may arrive in pieces; nothing is read until its line end is there, and
                // `readyRead` fires again for the rest.
                if (!socket->canReadLine())
                    return;
                const QString line = QString::fromLatin1(socket->readLine()).trimmed();
                socket->write(scaleSimulation().apply(line).toLatin1() + "\r\n");
                // Qt sends the bytes still waiting before it closes, so the reply is not cut off.
                socket->disconnectFromHost();
            });
        }
    });
}

SimulatedIndicator::~SimulatedIndicator() = default;

// On failure `m_error` keeps the message of the server that could not listen, the page being tried
// first.
bool SimulatedIndicator::listen(const QHostAddress &address, quint16 httpPort, quint16 commandPort)
{
    if (!m_page->listenOn(address, httpPort)) {
        m_error = m_page->errorString();
        return false;
    }
    if (!m_commands.listen(address, commandPort)) {
        m_error = m_commands.errorString();
        return false;
    }
    return true;
}

quint16 SimulatedIndicator::httpPort() const
{
    return m_page->port();
}

quint16 SimulatedIndicator::commandPort() const
{
    // With port 0 asked for, the port picked is known only after `listen` succeeded.
    return m_commands.serverPort();
}

} // namespace yard::standin
