#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace yard::test {

// The npm socket.io server of tests/peers (socketio_server.cjs) run by Node
// on a loopback port: what it printed is kept line by line, and commands go
// to it as JSON lines (see the script for both).
class SocketIoPeer : public QObject
{
    Q_OBJECT
public:
    explicit SocketIoPeer(QObject *parent = nullptr);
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

    QProcess m_process;
    QByteArray m_partial;
    int m_port = 0;
};

} // namespace yard::test
