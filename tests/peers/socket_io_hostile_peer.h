#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace yard::test {

// The hostile socket.io server of tests/peers (socketio_hostile.cjs) run by
// Node on a loopback port: it ends sessions, refuses them, sends binary
// packets, announces day-long pings or oversized events (see the script for
// its options and commands). What it printed is kept line by line.
class SocketIoHostilePeer : public QObject
{
    Q_OBJECT
public:
    explicit SocketIoHostilePeer(QObject *parent = nullptr);
    ~SocketIoHostilePeer() override;

    // Why the peer cannot run here, or empty when it can.
    static QString missing();

    // Starts the server with the script's options on a free loopback port;
    // the port is known once `port()` is not 0.
    bool start(QStringList options = {});
    void kill();
    int port() const { return m_port; }
    QUrl url() const;

    void send(const QJsonObject &command);
    // Every line printed so far whose "type" is the type.
    QList<QJsonObject> of(const QString &type) const;
    QList<QJsonObject> lines;

private:
    void readLines();

    QProcess m_process;
    QByteArray m_partial;
    int m_port = 0;
};

} // namespace yard::test
