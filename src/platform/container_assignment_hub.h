#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <boost/json/object.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QWebSocket;

namespace yard {

// The live channel of container assignments: a client of the back end's
// hub at "<api>/hubs/container-assignment", speaking the JSON hub protocol
// over a WebSocket (negotiate, handshake, messages ended by 0x1E,
// invocations with ids and completions, pings). It joins the group of one
// yard, passes every "ContainerAssignmentUpdated" event on, reconnects after
// a lost connection with fixed delays and joins again. Every step is recorded
// through `record`. Nothing fails to the owner: a channel that does not work
// leaves the owner with manual reloads.
//
// The access token travels only in the Authorization header (negotiate and
// upgrade), never in an address. Only https/wss; plain http/ws to a loopback
// address only when `allowPlainLoopback` is set (tests).
class ContainerAssignmentHub : public QObject
{
    Q_OBJECT
public:
    using Record = std::function<void(const QString &event, const boost::json::object &details, bool isError,
                                      std::optional<QDateTime> startedAt)>;
    using OnUpdated = std::function<void(QList<std::optional<QString>> arguments)>;

    static constexpr auto kHubPath = "/hubs/container-assignment";
    static constexpr auto kUpdatedEvent = "ContainerAssignmentUpdated";

    struct Settings
    {
        QUrl apiBaseUrl;
        // Asked each time a token is needed; empty when none is stored.
        std::function<QString()> accessToken;
        Record record;
        QList<int> reconnectDelaysMs{0, 2000, 10000, 30000};
        int requestTimeoutMs = 2000;
        // Silence from the server after which the connection counts as lost.
        int serverTimeoutMs = 30000;
        int keepAliveMs = 15000;
        bool allowPlainLoopback = false;
    };

    explicit ContainerAssignmentHub(Settings settings, QObject *parent = nullptr);
    ~ContainerAssignmentHub() override;

    // Starts the connection and joins the yard's group; completes when both
    // ended or connecting failed. Never fails.
    QCoro::Task<void> connect(OnUpdated onUpdated, QString yardLocation);
    // Invokes "JoinYardGroup" with the stored yard and records the outcome.
    QCoro::Task<void> joinYardGroup();
    // Stops the connection for good; later events are not passed on.
    QCoro::Task<void> dispose();

    bool isDisposed() const { return m_disposed; }
    bool isConnected() const;
    QString connectionId() const { return m_connectionId; }

    // Invokes a hub method and waits for its completion; throws the
    // server's error, or a failure of the connection.
    QCoro::Task<void> invoke(QString target, QList<QString> arguments);

Q_SIGNALS:
    // The connection came up (again) or went down.
    void connectionChanged(bool connected);

private:
    struct Pending;
    QCoro::Task<void> start();
    QCoro::Task<void> reconnect(QString error);
    void record(const QString &event, boost::json::object details, bool isError = false,
                std::optional<QDateTime> startedAt = std::nullopt);
    void onText(const QString &text);
    void handleMessage(const boost::json::object &message);
    void lost(const QString &error);
    void failPending(const QString &error);
    void send(const QByteArray &json);
    QUrl hubUrl(const QString &path) const;
    void dropSocket();

    Settings m_settings;
    OnUpdated m_onUpdated;
    std::optional<QString> m_yardLocation;
    bool m_disposed = false;
    bool m_stopping = false;
    bool m_reconnecting = false;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QWebSocket> m_socket;
    QString m_connectionId;
    QByteArray m_buffer;
    bool m_handshaken = false;
    quint64 m_nextInvocation = 0;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
    QTimer m_keepAlive;
    QTimer m_serverTimeout;
};

} // namespace yard
