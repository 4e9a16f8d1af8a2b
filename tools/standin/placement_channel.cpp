/*
 * Runs a Node.js socket.io server as a child process and talks to it in lines of JSON: commands go
 * to its standard input, events come back on its standard output. Each launch first sends one
 * "state" command per yard of the map store, and later placement changes follow as "upsert"
 * commands. When the process ends, a single-shot timer launches it again unless stop() was called.
 * The TLS files and the restart delay are plain fields read at launch and at exit, so the TLS
 * files have to be set before start().
 */
#include "placement_channel.h"

#include "yard_map_data.h"

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QFileInfo>
#include <QStandardPaths>

namespace yard::standin {

namespace {

// The size is passed along, so the text is not cut at an embedded null character.
boost::json::string jsonText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(utf8.constData(), std::size_t(utf8.size()));
}

} // namespace

PlacementChannel::PlacementChannel(YardMapStore &store, QString peersDir, std::function<void(const QString &)> log,
                                   QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_peersDir(std::move(peersDir))
    , m_log(std::move(log))
{
    m_process.setWorkingDirectory(m_peersDir);
    // The server's error output goes straight to this process's own, which keeps standard output
    // for the event lines that readLines() parses.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &PlacementChannel::readLines);
    // Runs at every end of the process, wanted or not; `m_stopping` tells the two apart.
    connect(&m_process, &QProcess::finished, this, [this] {
        m_listening = false;
        if (m_stopping)
            return;
        m_log(QStringLiteral("Placement channel: the Node.js server ended; it starts again in %1 s")
                  .arg(restartDelayMs / 1000.0));
        m_restart.start(restartDelayMs);
    });
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, &PlacementChannel::launch);
    connect(&store, &YardMapStore::placementChanged, this, &PlacementChannel::placementChanged);
}

PlacementChannel::~PlacementChannel()
{
    // Ends the process while the members its handlers use still exist.
    stop();
}

QString PlacementChannel::missing() const
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("Node.js is not installed");
    // The package file of socket.io stands as the sign that the npm install was done.
    if (!QFileInfo::exists(m_peersDir + QStringLiteral("/node_modules/socket.io/package.json")))
        return QStringLiteral("the npm packages of %1 are not installed (npm ci there)").arg(m_peersDir);
    return {};
}

// True means the process was launched, not that it listens yet; the listening() signal tells that.
bool PlacementChannel::start(quint16 port)
{
    const QString why = missing();
    if (!why.isEmpty()) {
        m_log(QStringLiteral("Placement channel off: %1. The Yard Placement screen loads its map over REST "
                             "and shows no live chip.")
                  .arg(why));
        return false;
    }
    m_port = port;
    // Clears the mark of an earlier stop(), which would otherwise suppress restarts.
    m_stopping = false;
    launch();
    return true;
}

void PlacementChannel::stop()
{
    // Set before the kill, because the finished handler can run inside waitForFinished() and would
    // otherwise schedule a restart.
    m_stopping = true;
    // A restart already waiting would bring the server back after the stop.
    m_restart.stop();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    m_listening = false;
}

QString PlacementChannel::scheme() const
{
    // TLS needs both files; with one of them missing the channel speaks plain http.
    return tlsCertFile.isEmpty() || tlsKeyFile.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
}

void PlacementChannel::launch()
{
    // Half a line left by the previous process would otherwise be joined to the first line of the
    // new one.
    m_partial.clear();
    QStringList arguments{m_peersDir + QStringLiteral("/socketio_server.cjs"), QStringLiteral("--port"),
                          QString::number(m_port)};
    if (scheme() == QLatin1String("https"))
        arguments << QStringLiteral("--tls-cert") << tlsCertFile << QStringLiteral("--tls-key") << tlsKeyFile;
    // Returns before the process runs; QProcess holds what seed() writes until then.
    m_process.start(QStandardPaths::findExecutable(QStringLiteral("node")), arguments);
    // The yard map as it stands: the server reads its input in order, so
    // the state is there before anyone can subscribe.
    seed();
}

void PlacementChannel::seed()
{
    for (auto it = m_store.spots.cbegin(); it != m_store.spots.cend(); ++it) {
        boost::json::array spots;
        for (const boost::json::object &bay : it.value())
            spots.push_back(bay);
        boost::json::array placements;
        for (const boost::json::object &p : m_store.placements) {
            const auto *yard = p.if_contains("yard");
            const auto *inPosition = p.if_contains("isInPosition");
            // A placement is left out only when isInPosition is the boolean false; a missing value
            // counts as in position.
            if (yard && yard->is_string() && yard->as_string() == jsonText(it.key())
                && !(inPosition && inPosition->is_bool() && !inPosition->as_bool()))
                placements.push_back(p);
        }
        send(boost::json::object{{"cmd", "state"},
                                 {"yard", jsonText(it.key())},
                                 {"spots", std::move(spots)},
                                 {"placements", std::move(placements)}});
    }
}

void PlacementChannel::placementChanged(const boost::json::object &placement)
{
    // A change made while the server is down is dropped here, since the next launch sends the
    // whole state from the store.
    if (m_process.state() == QProcess::NotRunning)
        return;
    send(boost::json::object{{"cmd", "upsert"}, {"placement", placement}});
}

void PlacementChannel::send(const boost::json::object &command)
{
    // The newline ends the command. Line breaks inside strings are escaped by serialize(), so one
    // command is one line.
    const std::string line = boost::json::serialize(command) + '\n';
    m_process.write(line.data(), qint64(line.size()));
}

void PlacementChannel::readLines()
{
    // Output arrives in arbitrary pieces: `{"type":"conn` waits here until `ected"}` and its
    // newline come.
    m_partial += m_process.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        boost::system::error_code error;
        // With an error code given, parse() does not throw, and a line that is not JSON is
        // skipped.
        const boost::json::value parsed = boost::json::parse(std::string_view(line.constData(), std::size_t(line.size())), error);
        if (error || !parsed.is_object())
            continue;
        const boost::json::object &o = parsed.as_object();
        const auto *type = o.if_contains("type");
        if (!type || !type->is_string())
            continue;
        if (type->as_string() == "listening") {
            m_listening = true;
            // Asked for port 0, the server tells the one it took; a restart
            // keeps it.
            if (const auto *port = o.if_contains("port"); port && port->is_int64())
                m_port = quint16(port->as_int64());
            m_log(QStringLiteral("Placement channel (socket.io) on %1://127.0.0.1:%2").arg(scheme()).arg(m_port));
            // Emitted again after each restart, once the new process reports that it listens.
            Q_EMIT listening(m_port);
        } else if (type->as_string() == "connected") {
            m_log(QStringLiteral("Placement channel: a copy connected"));
        } else if (type->as_string() == "disconnected") {
            m_log(QStringLiteral("Placement channel: a copy disconnected"));
        } else if (type->as_string() == "failed") {
            m_log(QStringLiteral("Placement channel: a command failed"));
        }
    }
}

} // namespace yard::standin
