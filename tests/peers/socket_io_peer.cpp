/*
 * Starts a chosen Node script as a child process, sends it commands as JSON lines and turns each
 * line it prints into an entry of `lines`. The constructor fixes the script, start() adds the port
 * and options, and readLines() fills `lines` and m_port as output comes in. of() filters that list
 * by type, and events() narrows the result of of() to one event name. All of them see only output
 * that the event loop has already delivered.
 */
#include "socket_io_peer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace yard::test {

namespace {

QString peersDir()
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/peers");
}

} // namespace

SocketIoPeer::SocketIoPeer(QObject *parent)
    : SocketIoPeer(QStringLiteral("socketio_server.cjs"), parent)
{
}

SocketIoPeer::SocketIoPeer(QString script, QObject *parent)
    : QObject(parent)
    , m_script(std::move(script))
{
    m_process.setWorkingDirectory(peersDir());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SocketIoPeer::readLines);
}

SocketIoPeer::~SocketIoPeer()
{
    kill();
}

QString SocketIoPeer::missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("Node.js is not installed (scripts/install-deps.sh installs it)");
    if (!QFileInfo::exists(peersDir() + QStringLiteral("/node_modules/socket.io/package.json")))
        return QStringLiteral("The npm socket.io server is not installed: run npm ci in tests/peers");
    return {};
}

bool SocketIoPeer::start(QStringList options, int port)
{
    kill();
    m_port = 0;
    // Only the unfinished line is dropped: `lines` keeps its entries over a restart, so of() and
    // events() also return those of earlier runs.
    m_partial.clear();
    QStringList arguments{peersDir() + QLatin1Char('/') + m_script, QStringLiteral("--port"),
                          QString::number(port)};
    arguments += options;
    m_process.start(QStandardPaths::findExecutable(QStringLiteral("node")), arguments);
    // True means that the process was launched, not that the server listens: port() stays 0 until
    // readLines() meets the "listening" line.
    return m_process.waitForStarted();
}

void SocketIoPeer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
    m_port = 0;
}

QUrl SocketIoPeer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void SocketIoPeer::send(const QJsonObject &command)
{
    // Compact JSON holds no line break, so the added one ends exactly one command.
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

QList<QJsonObject> SocketIoPeer::of(const QString &type) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &line : lines) {
        if (line.value(QStringLiteral("type")).toString() == type)
            found << line;
    }
    return found;
}

QList<QJsonArray> SocketIoPeer::events(const QString &name) const
{
    QList<QJsonArray> found;
    for (const QJsonObject &line : of(QStringLiteral("event"))) {
        // A line without "args" gives an empty array, so the event still counts in the size of the
        // result.
        if (line.value(QStringLiteral("name")).toString() == name)
            found << line.value(QStringLiteral("args")).toArray();
    }
    return found;
}

void SocketIoPeer::readLines()
{
    m_partial += m_process.readAllStandardOutput();
    qsizetype end;
    // One read may hold several lines or only part of one; what follows the last line break stays
    // in m_partial for the next call.
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("listening"))
            m_port = object.value(QStringLiteral("port")).toInt();
        lines << object;
    }
}

} // namespace yard::test
