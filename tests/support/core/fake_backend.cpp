/*
 * Plays an HTTP back end from a script: the loopback server hands serve() each request, which is
 * recorded, matched to a route by method and path, and answered with a canned reply under the same
 * exchange id. Tests set routes up through on() and queue(), which find or create an exact entry,
 * while serve() looks them up separately and also accepts the "*" method. The request log and the
 * routes are independent, so clearing one leaves the other. There are no locks, and requests
 * arrive through the server's event loop, so a test must let that loop run before it can see one.
 */
#include "fake_backend.h"

#include <QTcpServer>

#include <algorithm>

#include <optional>
#include <stdexcept>

QT_IMPL_METATYPE_EXTERN_TAGGED(yard::test::CannedReply, yard_test_CannedReply)

namespace yard::test {

CannedReply CannedReply::json(int status, QByteArray body)
{
    CannedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

CannedReply CannedReply::empty(int status)
{
    CannedReply reply;
    reply.status = status;
    reply.contentType.clear();
    return reply;
}

CannedReply CannedReply::text(int status, QByteArray body, QByteArray contentType)
{
    CannedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

CannedReply CannedReply::neverAnswer()
{
    CannedReply reply;
    reply.never = true;
    return reply;
}

CannedReply CannedReply::dropConnection()
{
    CannedReply reply;
    reply.drop = true;
    return reply;
}

// A route may hold only queued replies: with no standing one it answers 404 once the queue is used
// up, though the route still exists.
struct FakeBackend::Route
{
    QByteArray method;
    QString path;
    std::optional<ReplyFunction> standing;
    QList<CannedReply> queued;
};

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent),
      m_server(std::make_unique<LoopbackHttpServer>(
          [this](LoopbackHttpServer::ExchangeId exchange, const RecordedRequest &request) {
              serve(exchange, request);
          }))
{
    if (!m_server->listenOn(QHostAddress::LocalHost, 0))
        throw std::runtime_error("fake back end cannot listen: "
                                 + m_server->errorString().toStdString());
}

FakeBackend::~FakeBackend() = default;

QUrl FakeBackend::baseUrl() const
{
    return m_server->baseUrl();
}

quint16 FakeBackend::port() const
{
    return m_server->port();
}

QUrl FakeBackend::url(const QString &path) const
{
    QUrl url = baseUrl();
    url.setPath(path);
    return url;
}

void FakeBackend::on(const QByteArray &method, const QString &path, CannedReply reply)
{
    // A fixed reply becomes a function that ignores its request, so serve() deals with one kind of
    // standing reply. Setting it again replaces the earlier one and leaves the queued replies in
    // place.
    route(method, path).standing = [reply = std::move(reply)](const RecordedRequest &) {
        return reply;
    };
}

void FakeBackend::on(const QByteArray &method, const QString &path, ReplyFunction reply)
{
    route(method, path).standing = std::move(reply);
}

void FakeBackend::queue(const QByteArray &method, const QString &path, CannedReply reply)
{
    route(method, path).queued.append(std::move(reply));
}

void FakeBackend::clearRoutes()
{
    m_routes.clear();
}

QList<RecordedRequest> FakeBackend::requests() const
{
    return m_requests;
}

QList<RecordedRequest> FakeBackend::requestsTo(const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_requests) {
        // Recorded paths carry no query, so a request for /a?x=1 is found under "/a".
        if (request.path == path)
            found.append(request);
    }
    return found;
}

RecordedRequest FakeBackend::lastRequestTo(const QString &path) const
{
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return {};
}

int FakeBackend::count(const QString &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&path](const RecordedRequest &request) {
                                 return request.path == path;
                             }));
}

void FakeBackend::clearRequests()
{
    m_requests.clear();
}

int FakeBackend::pendingCount() const
{
    return m_server->pendingCount();
}

// An exact method wins over "*" wherever the two stand in the list: with "*" and "GET" both set
// for /a, a GET takes the second and a POST the first. Hence "*" is only remembered until the loop
// ends.
std::shared_ptr<FakeBackend::Route> FakeBackend::findRoute(const QByteArray &method,
                                                           const QString &path) const
{
    std::shared_ptr<Route> anyMethod;
    for (const auto &route : m_routes) {
        if (route->path != path)
            continue;
        if (route->method == method)
            return route;
        if (route->method == "*")
            anyMethod = route;
    }
    return anyMethod;
}

FakeBackend::Route &FakeBackend::route(const QByteArray &method, const QString &path)
{
    // findRoute() compares methods exactly and the server reports them in capitals, so "get" has
    // to be stored as "GET".
    const QByteArray upper = method.toUpper();
    for (const auto &route : std::as_const(m_routes)) {
        if (route->method == upper && route->path == path)
            return *route;
    }
    auto route = std::make_shared<Route>();
    route->method = upper;
    route->path = path;
    m_routes.append(route);
    return *route;
}

void FakeBackend::serve(LoopbackHttpServer::ExchangeId exchange, const RecordedRequest &request)
{
    // Recorded before the reply is chosen, so a reply function that reads the log finds its own
    // request there.
    m_requests.append(request);

    const CannedReply noRoute =
        CannedReply::json(404, R"({"success":false,"errors":["No route"]})");
    CannedReply reply;
    // This shared pointer keeps the route alive even when the reply function calls clearRoutes().
    if (const auto route = findRoute(request.method, request.path)) {
        if (!route->queued.isEmpty()) {
            // With a 500 queued and a standing 200, the first request gets 500 and later ones 200.
            reply = route->queued.takeFirst();
        } else if (route->standing) {
            // A copy: the function may change the routes, its own included.
            const ReplyFunction standing = *route->standing;
            reply = standing(request);
        } else {
            reply = noRoute;
        }
    } else {
        reply = noRoute;
    }

    // The reply is already chosen but not sent: a slot that changes routes affects the next
    // request, not this one.
    Q_EMIT requestReceived(request);

    // The exchange stays open and counts as pending until its client goes away or the server is
    // destroyed.
    if (reply.never)
        return;
    if (reply.drop) {
        m_server->drop(exchange);
        return;
    }
    ServedReply out;
    out.status = reply.status;
    out.body = reply.body;
    out.contentType = reply.contentType;
    out.headers = reply.headers;
    m_server->respondAfter(exchange, reply.delayMs, std::move(out));
}

quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot find a free loopback port");
    // Read before close(), after which the server no longer reports a port.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace yard::test
