#pragma once

#include "net/http_client.h"

namespace yard {

// The second link of the API client: adds the bearer token, signs the
// operator out on HTTP 401 and opens the API error dialog on failures.
class SessionInterceptor : public Interceptor
{
public:
    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;
    QCoro::Task<void> onReply(HttpRequest request, HttpReply reply) override;
    QCoro::Task<ServiceError> onFailure(ServiceError failure) override;

    static constexpr auto kUnauthorizedText = "Unauthorized! Please login again.";
};

} // namespace yard
