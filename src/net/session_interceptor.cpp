#include "net/session_interceptor.h"

#include "net/api_error.h"
#include "config/local_storage.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "config/session.h"
#include "config/settings.h"
#include "config/sign_out.h"
#include "platform/keychain.h"
#include "utils/json.h"
#include "utils/redaction.h"

#include <QDebug>
#include <QUrl>


namespace yard {

namespace {

// How much of a reply body a console line may show.
constexpr int kLoggedBodyChars = 300;

// A console line for a reply the caller did not get as a success: the status
// and a short summary of the body with secrets redacted, never the body.
QString replyLine(const HttpReply &reply)
{
    const boost::json::value summary = redaction::summarize(reply.body, kLoggedBodyChars);
    QString text;
    if (summary.is_string()) {
        const auto &string = summary.get_string();
        text = QString::fromUtf8(string.data(), qsizetype(string.size()));
    } else {
        text = QString::fromUtf8(json::serialize(summary));
    }
    return QStringLiteral("Error: Status Code %1, Data: %2").arg(reply.status).arg(text);
}

bool isApiHost(const QUrl &url)
{
    const QUrl api = Settings::instance().apiBaseUrl;
    // A relative path goes to the API's own base address.
    if (url.isRelative())
        return true;
    return url.scheme() == api.scheme() && url.host() == api.host() && url.port() == api.port();
}

} // namespace

QCoro::Task<HttpRequest> SessionInterceptor::onRequest(HttpRequest request)
{
    request.sessionEpoch = session::epoch();
    request.removeHeader("Authorization");
    if (isApiHost(QUrl(request.path))) {
        // No API call leaves without a session: before sign-in, after a
        // sign-out, and while one is under way the call fails here.
        if (!session::signedIn())
            throw ServiceError::notSignedIn(request);
        request.setHeader("Authorization", "Bearer " + LocalStorage::getAccessToken()->toUtf8());
    }
    request.setHeader("Content-Type", "application/json");
    co_return request;
}

QCoro::Task<void> SessionInterceptor::onReply(HttpRequest request, HttpReply reply)
{
    notices::serverAnswered();
    if (reply.status == 200 || reply.status == 201)
        co_return;

    if (reply.status == 401) {
        // One sign-out per expiry: a 401 that arrives while a sign-out runs,
        // that answers a call sent before it, or that answers a call without
        // a token (it says nothing about the session), fails to its caller
        // quietly.
        const bool carriedToken = !request.header("Authorization").isEmpty();
        if (!carriedToken || session::ending() || request.sessionEpoch != session::epoch())
            throw ServiceError::sessionExpired(request, reply);
        bool removed = true;
        try {
            auto ending = endSessionLocally();
            co_await std::move(ending);
        } catch (const KeychainError &) {
            removed = false;
            logFailure(std::current_exception(), QStringLiteral("Error"));
        } catch (const std::exception &) {
            logFailure(std::current_exception(), QStringLiteral("Error"));
        }
        notices::error(QString::fromLatin1(kUnauthorizedText));
        if (!removed)
            notices::error(QString::fromLatin1(kSignInNotRemovedText));
        throw ServiceError::sessionExpired(request, reply);
    }

    qWarning().noquote() << replyLine(reply);
}

QCoro::Task<ServiceError> SessionInterceptor::onFailure(ServiceError failure)
{
    if (failure.kind() == ServiceError::Kind::Timeout && failure.request().quietTimeout) {
        qWarning().noquote() << QStringLiteral("Error: %1").arg(redaction::scrubText(failure.text()));
        co_return failure;
    }
    const ApiError error = ApiError::fromRequestError(failure);
    if (!error.isOutage() && error.statusCode())
        notices::serverAnswered();
    // Told: by its own dialog, or by the outage's that came first.
    failure.setNotice(notices::apiError(error));
    failure.markTold();
    if (failure.reply())
        qWarning().noquote() << replyLine(*failure.reply());
    else
        qWarning().noquote() << QStringLiteral("Error: %1").arg(redaction::scrubText(failure.text()));
    co_return failure;
}

} // namespace yard
