#pragma once

#include "net/http_client.h"

#include <QDateTime>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

namespace yard {

// The first link of every client. Each call leaves a breadcrumb and an entry
// in RecentApiCalls; refused calls (a status outside 200-299, or a body with
// success false) leave a refusal breadcrumb; transport failures and statuses
// the client rejects become crash reports, at most one per endpoint and
// status (or failure kind) every 30 s. HTTP 401 is never reported. The call
// itself goes on unchanged.
class CrashReportApiInterceptor : public Interceptor
{
public:
    static constexpr int kBodyLimit = 8000;

    static std::shared_ptr<CrashReportApiInterceptor> shared();

    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;
    QCoro::Task<void> onReply(HttpRequest request, HttpReply reply) override;
    QCoro::Task<ServiceError> onFailure(ServiceError failure) override;

    // The full address of a request: absolute paths as they are, others under
    // the API base address.
    static QUrl addressOf(const HttpRequest &request);
    // Scheme, host, port and path; no user information, query or fragment.
    // An address without a web origin keeps only its path.
    static QUrl sanitizeUri(const QUrl &url);
    // Number and UUID segments become "{id}".
    static QString normalizePath(const QString &path);
    // "success=false: ..." for a body that says the call failed; none otherwise.
    static std::optional<QString> applicationFailure(const QByteArray &body);
    // The same for a reply, read once with the call path (HttpReply::document()).
    static std::optional<QString> applicationFailure(const HttpReply &reply);
    // The failure in a line, by the client's failure kind; scrubbed.
    static QString failureText(const ServiceError &failure);

    // Forgets when each failure was last reported.
    static void resetThrottle();
    // True when nothing was reported under this key in the last throttleMs,
    // and notes the report; false when this one is to be suppressed. Shared
    // by every kind of crash report that is limited this way.
    static bool claimReport(const QString &key);

private:
    std::optional<qint64> elapsedMs(const HttpRequest &request, bool finished);
    void reportFailure(const ServiceError &failure, std::optional<qint64> durationMs, const QString &reason);

    std::map<quint64, QDateTime> m_started; // by request id
};

} // namespace yard
