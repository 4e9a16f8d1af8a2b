#pragma once

#include "loopback_http_server.h"
#include "standin_data.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace yard::standin {

class AssignmentHub;

struct StandinOptions
{
    QString demoUser = QStringLiteral("operator@eastpier.yard");
    QString demoPassword; // required: without one nobody can sign in
    // A second operator, for a second copy of the application; none
    // without a password.
    QString secondUser = QStringLiteral("operator2@eastpier.yard");
    QString secondPassword;
    std::chrono::seconds tokenLifetime = std::chrono::hours(12);
    // The stand-in's own folder: its sessions are kept there
    // (sessions.json), so a restart keeps everyone signed in. Empty: the
    // sessions live in memory only.
    QString dataDir;
    // Whether the update manifest offers a newer version; without it the
    // manifest offers none.
    bool offerUpdate = false;
    // The size of the day: N times the inbound units, storage rows, schedule
    // rows, transactions, ocean bookings and distribution plans of the
    // sample yard (1: the sample itself).
    int dayScale = 1;
    // Receives the log: one line per call, and the crash reports received.
    // Standard output when empty.
    std::function<void(const QString &line)> log;
};

// One call as a route's handler sees it.
struct StandinCall
{
    const ServedRequest &request;
    QHash<QString, QString> params; // the route's {name} segments, decoded
    QByteArray bearer;              // the call's bearer token, empty when none
    std::optional<QString> subject; // the signed-in user, on routes that need one
    QString scheme = QStringLiteral("http"); // "https" when the stand-in speaks TLS
};

// The stand-in back end: answers the application's endpoints from seeded
// sample data so that the application can be tried without a yard server.
// Routes are method + path pattern; a route that needs a signed-in user
// answers 401 to a missing, unknown, expired or revoked bearer token, and a
// path without a route answers 404. Each call is logged as method, path and
// status; bodies and tokens are never logged.
class StandinServer : public QObject
{
    Q_OBJECT
public:
    enum class Access { Public, SignedIn };
    using Handler = std::function<ServedReply(const StandinCall &call, StandinData &data)>;

    explicit StandinServer(StandinOptions options, QObject *parent = nullptr);
    ~StandinServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    // The same over TLS (https and wss) with the certificate and key of `tls`.
    bool listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls);
    QString errorString() const;
    QUrl baseUrl() const;
    quint16 port() const;

    // pattern: a path whose segments may be placeholders, "/api/{project}/envelope/".
    // A later route for the same method and pattern replaces the earlier one.
    void addRoute(const QByteArray &method, const QString &pattern, Access access,
                  Handler handler);

    StandinData &data() { return m_data; }
    int dayScale() const { return m_options.dayScale; }
    const StandinOptions &options() const { return m_options; }
    // The live channel of container assignments.
    AssignmentHub &hub() { return *m_hub; }
    void log(const QString &line) const;

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        Access access;
        Handler handler;
    };

    void serve(LoopbackHttpServer::ExchangeId exchange, const ServedRequest &request);
    ServedReply dispatch(const ServedRequest &request);

    StandinOptions m_options;
    StandinData m_data;
    QList<Route> m_routes;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<AssignmentHub> m_hub; // before the server: closes its sockets first
};

// Helpers for handlers.
ServedReply jsonReply(int status, const boost::json::value &body);
// {"success":false,"errors":[text]}
ServedReply errorReply(int status, const QString &text);
std::optional<boost::json::object> parseObject(const QByteArray &body);
// The text under key, or none when absent or not a text.
std::optional<QString> textAt(const boost::json::object &object, std::string_view key);
boost::json::string toJsonString(const QString &text);
QByteArray bearerToken(const ServedRequest &request);

// Each area of the back end adds its endpoints in its own file.
void addAuthRoutes(StandinServer &server);
void addTaskListRoutes(StandinServer &server);
void addLoadingInstructionRoutes(StandinServer &server);
void addTransloadRoutes(StandinServer &server);
void addTransferRoutes(StandinServer &server);
void addEquipmentCheckRoutes(StandinServer &server);
void addUpdateRoutes(StandinServer &server);
void addCrashReportRoutes(StandinServer &server);
void addProfileRoutes(StandinServer &server);
void addScaleRoutes(StandinServer &server);
void addScanRoutes(StandinServer &server);
// Takes pallets booked out by a transaction off the scanned-in set.
void forgetScannedPallets(StandinServer &server, const QStringList &palletNumbers);
// Sample pallet-tag payloads (what each shows, the payload) for the data served.
QList<QPair<QString, QString>> samplePalletTags(StandinServer &server);
void addDashboardRoutes(StandinServer &server);
void addContainerAssignmentRoutes(StandinServer &server);
void addTransloadScreenRoutes(StandinServer &server);
void addBulkheadRoutes(StandinServer &server);
void addTransactionRoutes(StandinServer &server);
void addModifyContainerRoutes(StandinServer &server);
void addYardMapRoutes(StandinServer &server);
void addOceanBookingRoutes(StandinServer &server);
void addStreetTurnRoutes(StandinServer &server);
void addRailRoutes(StandinServer &server);
void addGateRoutes(StandinServer &server);

} // namespace yard::standin
