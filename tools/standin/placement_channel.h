#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <boost/json/object.hpp>

#include <functional>

namespace yard::standin {

class YardMapStore;

// The yard-mapping service's live placement channel, for two copies of the
// application to see each other's placements: the npm socket.io server of
// tests/peers (socketio_server.cjs) run by Node on a loopback port, seeded
// with the stand-in's bays and placements, and told of every placement the
// stand-in's REST calls create or move. A channel that ends is started
// again after `restartDelayMs`, seeded with the yard map as it stands then.
// Without Node.js (or the npm packages) the channel stays off and says so;
// the application then loads its yard map over REST. Given the stand-in's
// certificate and key (PEM files), it speaks https and wss only, as the
// stand-in's REST API does.
class PlacementChannel : public QObject
{
    Q_OBJECT
public:
    PlacementChannel(YardMapStore &store, QString peersDir, std::function<void(const QString &)> log,
                     QObject *parent = nullptr);
    ~PlacementChannel() override;

    // Why the channel cannot run here, or empty.
    QString missing() const;
    // Starts the server on 127.0.0.1:port (0: a free one, known once it
    // listens); false (logged) when it cannot.
    bool start(quint16 port);
    void stop();
    quint16 port() const { return m_port; }
    // Whether the server listens now.
    bool isListening() const { return m_listening; }
    int restartDelayMs = 10000;
    // The certificate and key files for TLS; both empty: plain http.
    QString tlsCertFile;
    QString tlsKeyFile;
    // "https" when it speaks TLS, else "http".
    QString scheme() const;

Q_SIGNALS:
    void listening(quint16 port);

private:
    void launch();
    void seed();
    void readLines();
    void send(const boost::json::object &command);
    void placementChanged(const boost::json::object &placement);

    YardMapStore &m_store;
    QString m_peersDir;
    std::function<void(const QString &)> m_log;
    QProcess m_process;
    QByteArray m_partial;
    QTimer m_restart;
    quint16 m_port = 0;
    bool m_listening = false;
    bool m_stopping = false;
};

} // namespace yard::standin
