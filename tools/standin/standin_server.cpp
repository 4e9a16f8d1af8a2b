/*
 * Routes HTTP calls to handlers and turns what they return into replies. The constructor seeds the
 * data, registers the routes of each area and sets up the hub for web sockets. A call then passes
 * through serve, which logs it and answers it, to dispatch, which finds the route, checks the
 * token and runs the handler on the shared data. The free functions below are what handlers use to
 * read JSON bodies and build replies. The order of registration matters, because areas rely on
 * data set up before them and the first matching route wins.
 */
#include "standin_server.h"

#include "assignment_hub.h"

#include <QDir>
#include <QRegularExpression>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <exception>
#include <utility>

namespace yard::standin {

namespace {

// Segments of a logged path that look like a token are left out of the log.
QString loggablePath(const QString &path)
{
    // Three runs of at least eight base64url characters joined by dots, the form in which
    // StandinTokens issues its tokens. A path such as /x/aaaaaaaa.bbbbbbbb.cccccccc is logged as
    // /x/[token], while a dotted name with shorter parts stays readable.
    static const QRegularExpression tokenLike(
        QStringLiteral("[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}"));
    QString safe = path;
    safe.replace(tokenLike, QStringLiteral("[token]"));
    return safe;
}

// Compares segment by segment, so both sides need the same number of them. The pattern
// /api/{project}/envelope/ splits into five, the last one empty: /api/7/envelope/ matches with
// project set to 7, and the same path without the final slash does not.
bool matches(const QStringList &pattern, const QStringList &segments,
             QHash<QString, QString> &params)
{
    if (pattern.size() != segments.size())
        return false;
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &part = pattern.at(i);
        // The length test makes a bare {} literal text, since it has no name to store a value
        // under.
        if (part.size() > 2 && part.startsWith(u'{') && part.endsWith(u'}')) {
            if (segments.at(i).isEmpty())
                return false;
            found.insert(part.mid(1, part.size() - 2), segments.at(i));
        } else if (part != segments.at(i)) {
            return false;
        }
    }
    // Handed over only on a full match, so a failed try leaves the caller's params as they were.
    params = std::move(found);
    return true;
}

} // namespace

ServedReply jsonReply(int status, const boost::json::value &body)
{
    const std::string text = boost::json::serialize(body);
    ServedReply reply;
    reply.status = status;
    reply.body = QByteArray(text.data(), qsizetype(text.size()));
    return reply;
}

ServedReply errorReply(int status, const QString &text)
{
    return jsonReply(status, boost::json::object{
                                 {"success", false},
                                 {"errors", boost::json::array{toJsonString(text)}},
                             });
}

// Uses the parse overload that reports through an error code, so a malformed or empty body gives
// nullopt instead of an exception. Valid JSON that is not an object, such as an array, gives
// nullopt too.
std::optional<boost::json::object> parseObject(const QByteArray &body)
{
    boost::system::error_code error;
    boost::json::value value =
        boost::json::parse(boost::json::string_view(body.constData(), std::size_t(body.size())),
                           error);
    if (error || !value.is_object())
        return std::nullopt;
    return std::move(value.as_object());
}

// An empty string under the key is a result of its own; nullopt means absent or of another type.
// Callers with a fallback use value_or.
std::optional<QString> textAt(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const boost::json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

boost::json::string toJsonString(const QString &text)
{
    // Held in a variable because the view below points into it until the JSON string has made its
    // copy.
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(boost::json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QByteArray bearerToken(const ServedRequest &request)
{
    const QByteArray authorization = request.header("authorization").trimmed();
    const QByteArray scheme = "bearer ";
    // The scheme is compared in lower case, but the token is cut from the original text, as its
    // letters are case-sensitive. Another scheme, or the word without a token, gives an empty
    // result, which then matches no session.
    if (!authorization.toLower().startsWith(scheme))
        return {};
    return authorization.mid(scheme.size()).trimmed();
}

// The seeding reads m_options, not the parameter, which has been moved from by then; m_options
// must therefore stay declared before m_data. Without a data folder the session path is empty and
// the sessions stay in memory.
StandinServer::StandinServer(StandinOptions options, QObject *parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_data(StandinData::seeded(m_options.demoUser, m_options.demoPassword,
                                 m_options.tokenLifetime, m_options.secondUser, m_options.secondPassword,
                                 m_options.dataDir.isEmpty()
                                     ? QString()
                                     : QDir(m_options.dataDir).filePath(QStringLiteral("sessions.json")))),
      m_server(std::make_unique<LoopbackHttpServer>(
          [this](LoopbackHttpServer::ExchangeId exchange, const ServedRequest &request) {
              serve(exchange, request);
          }))
{
    addAuthRoutes(*this);
    addTaskListRoutes(*this);
    addLoadingInstructionRoutes(*this); // reads the task lists: after them
    addTransloadRoutes(*this); // reads the task lists and instructions: after them
    addTransferRoutes(*this); // changes the task lists and containers: after them
    addEquipmentCheckRoutes(*this);
    addUpdateRoutes(*this);
    addCrashReportRoutes(*this);
    addDashboardRoutes(*this);
    addProfileRoutes(*this);
    addScaleRoutes(*this);
    addScanRoutes(*this); // writes into the transload lists: after them
    // Made before the routes that announce on it, because hub() dereferences this pointer.
    m_hub = std::make_unique<AssignmentHub>(*this);
    QObject::connect(m_server.get(), &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        // Drains the queue, since more than one connection may be waiting by the time the signal
        // is handled.
        while (m_server->hasPendingWebSocketConnections())
            m_hub->accept(m_server->nextPendingWebSocketConnection());
    });
    addContainerAssignmentRoutes(*this); // announces on the hub: after it
    addTransloadScreenRoutes(*this); // reads the task lists and containers: after them
    addBulkheadRoutes(*this); // writes instructions into their store: after it
    addTransactionRoutes(*this); // changes the task lists, containers and transactions: after them
    addModifyContainerRoutes(*this); // changes the containers and transactions: after them
    addYardMapRoutes(*this); // places the transload containers: after them
    addOceanBookingRoutes(*this); // reads the orders, bookings and their containers: after them
    addStreetTurnRoutes(*this); // reads the yard's containers: after them
    addRailRoutes(*this);
    addGateRoutes(*this);
}

// Defined here because the header only declares AssignmentHub, and its unique_ptr needs the full
// type to delete it.
StandinServer::~StandinServer() = default;

bool StandinServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listenOn(address, port);
}

bool StandinServer::listen(const QHostAddress &address, quint16 port, const QSslConfiguration &tls)
{
    return m_server->listenOn(address, port, tls);
}

QString StandinServer::errorString() const
{
    return m_server->errorString();
}

QUrl StandinServer::baseUrl() const
{
    return m_server->baseUrl();
}

quint16 StandinServer::port() const
{
    return m_server->port();
}

void StandinServer::addRoute(const QByteArray &method, const QString &pattern, Access access,
                             Handler handler)
{
    // dispatch compares methods exactly, hence the upper case here.
    Route route{method.toUpper(), pattern.split(u'/'), access, std::move(handler)};
    // Patterns are compared as text, placeholder names included: /a/{x} and /a/{y} are two routes,
    // and the one added first answers.
    for (Route &existing : m_routes) {
        if (existing.method == route.method && existing.segments == route.segments) {
            // Replaced in place, so the new handler keeps the old one's rank in the search.
            existing = std::move(route);
            return;
        }
    }
    m_routes.append(std::move(route));
}

void StandinServer::log(const QString &line) const
{
    if (m_options.log) {
        m_options.log(line);
        return;
    }
    const QByteArray text = line.toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed for each line so that it shows at once even when the output goes to a pipe or file.
    std::fflush(stdout);
}

// Sends one reply for each exchange, also when the handler throws. The exception's text goes to
// the log only; the caller gets a plain 500.
void StandinServer::serve(LoopbackHttpServer::ExchangeId exchange, const ServedRequest &request)
{
    ServedReply reply;
    try {
        reply = dispatch(request);
    } catch (const std::exception &error) {
        log(QStringLiteral("Handler of %1 %2 failed: %3")
                .arg(QString::fromLatin1(request.method), loggablePath(request.path),
                     QString::fromUtf8(error.what())));
        reply = errorReply(500, QStringLiteral("Internal error"));
    }
    log(QStringLiteral("%1 %2 %3")
            .arg(QString::fromLatin1(request.method), loggablePath(request.path))
            .arg(reply.status));
    m_server->respond(exchange, reply);
}

ServedReply StandinServer::dispatch(const ServedRequest &request)
{
    // Split before decoding: an encoded "/" stays inside its segment.
    QStringList segments;
    const QList<QByteArray> rawSegments = request.rawPath.split('/');
    // For example /a%2Fb/c gives the segments a/b and c after the empty first one, where decoding
    // first would give three.
    for (const QByteArray &segment : rawSegments)
        segments << QUrl::fromPercentEncoding(segment);
    for (const Route &route : std::as_const(m_routes)) {
        QHash<QString, QString> params;
        // A path known under another method falls through as well and ends in the 404 below.
        if (route.method != request.method || !matches(route.segments, segments, params))
            continue;
        // The bearer token is filled in on public routes too, but subject stays empty there. The
        // call refers to the request without copying it, so a handler must not keep it after
        // returning.
        StandinCall call{request, std::move(params), bearerToken(request), std::nullopt, m_server->baseUrl().scheme()};
        if (route.access == Access::SignedIn) {
            call.subject = m_data.tokens.subjectOf(call.bearer);
            if (!call.subject)
                return errorReply(401, QStringLiteral("Unauthorized"));
        }
        // A copy: the handler may add or replace routes.
        const Handler handler = route.handler;
        return handler(call, m_data);
    }
    return errorReply(404, QStringLiteral("No route for %1 %2")
                               .arg(QString::fromLatin1(request.method), request.path));
}

} // namespace yard::standin
