#pragma once

#include "config/settings.h"
#include "net/http_types.h"
#include "net/service_error.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace yard {

// One link of a client's chain. Requests pass the links in order before they
// are sent; replies and failures pass them in the same order afterwards.
class Interceptor
{
public:
    virtual ~Interceptor() = default;
    // Returns the request to send, possibly changed.
    virtual QCoro::Task<HttpRequest> onRequest(HttpRequest request) { co_return request; }
    // Sees an accepted reply; throwing ends the call with that exception and
    // skips the later links and every failure step.
    virtual QCoro::Task<void> onReply(HttpRequest request, HttpReply reply)
    {
        Q_UNUSED(request);
        Q_UNUSED(reply);
        co_return;
    }
    // Sees a failure; the call then ends with the failure returned (marked
    // as told when this link told the operator).
    virtual QCoro::Task<ServiceError> onFailure(ServiceError failure) { co_return failure; }
};

struct HttpClientOptions
{
    QUrl baseUrl;               // empty: requests carry absolute addresses
    int connectTimeoutMs = -1;  // -1: none
    int receiveTimeoutMs = -1;  // -1: none; counts inactivity while receiving
    int deadlineMs = -1;        // -1: none; the whole call, from sending to the last byte
    std::function<bool(int status)> acceptStatus = [](int status) { return status >= 200 && status < 300; };
    // A reply past this many bytes (announced or received) ends the call;
    // -1: no limit.
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;
};

// An HTTP client over a shared network access manager with an interceptor
// chain. Never blocks; every call is a coroutine.
//
// Redirects are followed only within the origin (scheme, host and port) the
// call was sent to: a redirect to another origin fails the call before
// anything (headers, token, body) goes there.
class HttpClient
{
public:
    HttpClient(QNetworkAccessManager *network, HttpClientOptions options);

    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const HttpClientOptions &options() const { return m_options; }
    void setTimeouts(int connectTimeoutMs, int receiveTimeoutMs);

    // Sends the request; returns an accepted reply or throws ServiceError
    // (or what an interceptor threw).
    QCoro::Task<HttpReply> send(HttpRequest request);

    QCoro::Task<HttpReply> get(QString path, QUrlQuery query = {});
    QCoro::Task<HttpReply> post(QString path, QByteArray body, QUrlQuery query = {});
    QCoro::Task<HttpReply> put(QString path, QByteArray body, QUrlQuery query = {});
    QCoro::Task<HttpReply> patch(QString path, QByteArray body, QUrlQuery query = {});

    // The address a request goes to.
    QUrl urlFor(const HttpRequest &request) const;

private:
    QCoro::Task<HttpReply> transmit(HttpRequest request);

    QPointer<QNetworkAccessManager> m_network;
    HttpClientOptions m_options;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
};

} // namespace yard
