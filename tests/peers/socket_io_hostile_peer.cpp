/*
 * Runs a Node script as a child process and exchanges JSON lines with it over its standard
 * streams. start() launches it, readLines() collects what it prints and takes the port from the
 * "listening" line, and url() and of() work from what was collected. Output is delivered while Qt
 * processes events, so a caller has to let the event loop run after start() before the port is
 * known.
 */
#include "socket_io_hostile_peer.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace yard::test {

namespace {

QString hostilePeersDir()
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/peers");
}

} // namespace

SocketIoHostilePeer::SocketIoHostilePeer(QObject *parent)
    : QObject(parent)
{
    m_process.setWorkingDirectory(hostilePeersDir());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SocketIoHostilePeer::readLines);
}

SocketIoHostilePeer::~SocketIoHostilePeer()
{
    kill();
}

QString SocketIoHostilePeer::missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("Node.js is not installed (scripts/install-deps.sh installs it)");
    if (!QFileInfo::exists(hostilePeersDir() + QStringLiteral("/node_modules/socket.io/package.json")))
        return QStringLiteral("The npm socket.io server is not installed: run npm ci in tests/peers");
    return {};
}

bool SocketIoHostilePeer::start(QStringList options)
{
    kill();
    // kill() returns early for a process that ended by itself, so the old port has to be cleared
    // here too.
    m_port = 0;
    m_partial.clear();
    lines.clear();
    QStringList arguments{hostilePeersDir() + QStringLiteral("/socketio_hostile.cjs")};
    arguments += options;
    m_process.start(QStandardPaths::findExecutable(QStringLiteral("node")), arguments);
    return m_process.waitForStarted();
}

void SocketIoHostilePeer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
    // Waiting for the end can still deliver output to readLines(), so the port is reset after it.
    m_port = 0;
}

QUrl SocketIoHostilePeer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void SocketIoHostilePeer::send(const QJsonObject &command)
{
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

QList<QJsonObject> SocketIoHostilePeer::of(const QString &type) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &line : lines) {
        if (line.value(QStringLiteral("type")).toString() == type)
            found << line;
    }
    return found;
}

void SocketIoHostilePeer::readLines()
{
    // A read can end inside a line: of {"type":"a"}, a line break and {"ty, the first object is
    // stored and {"ty waits in m_partial for the rest.
    m_partial += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("listening"))
            m_port = object.value(QStringLiteral("port")).toInt();
        // Text that does not parse as a JSON object still adds an entry, an empty object.
        lines << object;
    }
}

} // namespace yard::test
