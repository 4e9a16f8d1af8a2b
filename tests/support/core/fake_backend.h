#pragma once

#include "loopback_http_server.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace yard::test {

// A request as the fake back end recorded it: method, decoded path, query,
// lower-cased headers and body.
using RecordedRequest = yard::ServedRequest;

// How the fake back end answers a route.
struct CannedReply
{
    int status = 200;
    QByteArray body;                             // sent as is (JSON, malformed text, or empty)
    QByteArray contentType = "application/json"; // no Content-Type header when empty
    QList<QPair<QByteArray, QByteArray>> headers; // further headers (Location, ...)
    int delayMs = 0;                             // answer this much later
    bool never = false;                          // accept the request and never answer
    bool drop = false;                           // close the connection without an answer;
                                                 // the client may send the request once more

    static CannedReply json(int status, QByteArray body);
    static CannedReply empty(int status);
    static CannedReply text(int status, QByteArray body, QByteArray contentType = "text/plain");
    static CannedReply neverAnswer();
    static CannedReply dropConnection();
};

// The REST back end of the tests: an HTTP server on 127.0.0.1 and an
// ephemeral port that records every request and answers each route
// (method + decoded path) as the test set it up. One-shot replies queued for a
// route are used in order before its standing reply. A request to a route
// with neither gets 404 {"success":false,"errors":["No route"]}.
class FakeBackend : public QObject
{
    Q_OBJECT
public:
    using ReplyFunction = std::function<CannedReply(const RecordedRequest &request)>;

    // Throws std::runtime_error when it cannot listen.
    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;
    quint16 port() const;
    // baseUrl() with the path appended: url("/Auth/Login").
    QUrl url(const QString &path) const;

    // A method of "*" matches every method.
    void on(const QByteArray &method, const QString &path, CannedReply reply);
    // Standing reply computed from each request.
    void on(const QByteArray &method, const QString &path, ReplyFunction reply);
    void queue(const QByteArray &method, const QString &path, CannedReply reply);
    // Forgets every route and queued reply.
    void clearRoutes();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    // The last request to path, or an empty record when there is none.
    RecordedRequest lastRequestTo(const QString &path) const;
    int count(const QString &path) const;
    void clearRequests();

    // Requests received and not answered yet (delayed, never, or in flight).
    int pendingCount() const;

Q_SIGNALS:
    void requestReceived(const yard::test::RecordedRequest &request);

private:
    struct Route;
    std::shared_ptr<Route> findRoute(const QByteArray &method, const QString &path) const;
    Route &route(const QByteArray &method, const QString &path);
    void serve(LoopbackHttpServer::ExchangeId exchange, const RecordedRequest &request);

    QList<RecordedRequest> m_requests;
    QList<std::shared_ptr<Route>> m_routes;
    // Last member: goes first, so no reply outlives the routes.
    std::unique_ptr<LoopbackHttpServer> m_server;
};

// A loopback port on which nothing listens.
quint16 closedPort();

} // namespace yard::test

// Test data tables carry canned replies. The metatype's functions are
// instantiated once, in fake_backend.cpp.
QT_DECL_METATYPE_EXTERN_TAGGED(yard::test::CannedReply, yard_test_CannedReply, )
