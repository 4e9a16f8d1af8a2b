#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace yard::test {

// A server of tests/peers on the npm socket.io package, run by Node on a
// loopback port: the yard-mapping service's stand-in (socketio_server.cjs,
// the default) or a hostile one (socketio_hostile.cjs: it ends sessions,
// refuses them, sends binary packets, announces day-long pings or oversized
// events). What it printed is kept line by line, and commands go to it as
// JSON lines (see each script for both).
class SocketIoPeer : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kHostileScript = "socketio_hostile.cjs";

    explicit SocketIoPeer(QObject *parent = nullptr);
    // The server of another script of tests/peers.
    explicit SocketIoPeer(QString script, QObject *parent = nullptr);
    ~SocketIoPeer() override;

    // Why the peer cannot run here (no Node.js, the npm packages of
    // tests/peers not installed), or empty when it can.
    static QString missing();

    // Starts the server with the script's options; `port` 0 picks a free
    // one. The port is known once `port()` is not 0.
    bool start(QStringList options = {}, int port = 0);
    // Ends the server at once (connections are cut, not closed).
    void kill();
    int port() const { return m_port; }
    QUrl url() const;

    void send(const QJsonObject &command);
    // Every line printed so far whose "type" is the type.
    QList<QJsonObject> of(const QString &type) const;
    // The "args" of every "event" line of that name.
    QList<QJsonArray> events(const QString &name) const;
    QList<QJsonObject> lines;

private:
    void readLines();

    QString m_script;
    QProcess m_process;
    QByteArray m_partial;
    int m_port = 0;
};

} // namespace yard::test

// Skips the test where the npm socket.io server cannot run, and fails it on
// CI, which installs it.
#define YARD_REQUIRE_SOCKET_IO_PEER()                                                                            \
    do {                                                                                                         \
        const QString why = ::yard::test::SocketIoPeer::missing();                                               \
        if (!why.isEmpty()) {                                                                                    \
            if (qEnvironmentVariableIsSet("CI"))                                                                 \
                QFAIL(qPrintable(why));                                                                          \
            QSKIP(qPrintable(why));                                                                              \
        }                                                                                                        \
    } while (false)
