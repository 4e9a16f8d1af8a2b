/*
 * Stamps requests with the session epoch and token, turns a 401 of the current session into a
 * local sign-out, and reports requests that failed. onReply() depends on the epoch that
 * onRequest() stored in the request to tell a current 401 from a stale one.
 */
#include "config/session_interceptor.h"

#include "config/api_error.h"
#include "config/local_storage.h"
#include "config/session.h"
#include "config/settings.h"
#include "config/sign_out.h"
#include "widgets/common/popups.h"

#include <QDebug>
#include <QUrl>

namespace yard {

namespace {

bool signingOut = false;

bool isApiHost(const QUrl &url)
{
    const QUrl api = Settings::instance().apiBaseUrl;
    // A relative path goes to the API's own base address.
    if (url.isRelative())
        return true;
    // Ports compare as written: an unset port is -1, so an explicit :443 does not match a base
    // address without a port.
    return url.scheme() == api.scheme() && url.host() == api.host() && url.port() == api.port();
}

} // namespace

QCoro::Task<HttpRequest> SessionInterceptor::onRequest(HttpRequest request)
{
    request.sessionEpoch = session::epoch();
    const auto token = LocalStorage::getAccessToken();
    if (token && !token->isEmpty() && isApiHost(QUrl(request.path)))
        request.setHeader("Authorization", "Bearer " + token->toUtf8());
    else
        request.removeHeader("Authorization");
    request.setHeader("Content-Type", "application/json");
    co_return request;
}

QCoro::Task<void> SessionInterceptor::onReply(HttpRequest request, HttpReply reply)
{
    if (reply.status == 200 || reply.status == 201)
        co_return;

    if (reply.status == 401) {
        // One sign-out per expiry: a 401 that arrives while it runs, or that
        // answers a call sent before it, fails to its caller quietly.
        if (signingOut || request.sessionEpoch != session::epoch())
            throw SessionExpired(request, reply);
        // endSessionLocally() raises the epoch. Of two calls sent in epoch 1, the first 401 signs
        // out; the second then finds epoch 2 and throws above.
        signingOut = true;
        try {
            co_await endSessionLocally();
        } catch (const std::exception &e) {
            // A failed erase is only logged, so the operator is still told and the caller still
            // gets SessionExpired.
            qWarning().noquote() << "Error: " << e.what();
        }
        signingOut = false;
        showErrorSnackBar(QString::fromLatin1(kUnauthorizedText));
        throw SessionExpired(request, reply);
    }

    // Other statuses are logged and returned normally; judging them is left to the caller.
    qWarning().noquote() << QStringLiteral("Error: Status Code %1, Data: %2")
                                .arg(reply.status)
                                .arg(QString::fromUtf8(reply.body));
}

QCoro::Task<void> SessionInterceptor::onFailure(RequestFailure failure)
{
    showApiErrorDialog(ApiError::fromRequestError(failure));
    if (failure.reply())
        qWarning().noquote() << QStringLiteral("Error: Status Code %1, Data: %2")
                                    .arg(failure.reply()->status)
                                    .arg(QString::fromUtf8(failure.reply()->body));
    else
        qWarning().noquote() << QStringLiteral("Error: %1").arg(failure.message());
    // Nothing above awaits, so this statement is what makes the function a coroutine.
    co_return;
}

} // namespace yard
