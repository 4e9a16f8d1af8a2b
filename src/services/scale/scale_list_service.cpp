/*
 * Reads one yard's scales from a JSON list in the file store, over HTTP. listUrl() builds the
 * address from the settings on each read and refuses a store it may not use; fetch() then waits
 * for the reply and has ScaleList pick the yard's entries. Request and parsing failures derived
 * from std::exception come back as text in `problem` instead of being thrown.
 */
#include "services/scale/scale_list_service.h"

#include "net/api.h"
#include "net/http_client.h"
#include "config/settings.h"
#include "utils/redaction.h"
#include "utils/settle.h"

#include <QHostAddress>
#include <QLoggingCategory>

namespace yard {

Q_DECLARE_LOGGING_CATEGORY(lcScale)

namespace {

constexpr QLatin1String kUnreachable{"Could not reach scale configuration"};

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

ScaleListService::ScaleListService(int timeoutMs)
{
    HttpClientOptions options;
    options.connectTimeoutMs = timeoutMs;
    options.receiveTimeoutMs = timeoutMs;
    options.maxReplyBytes = 1024 * 1024;
    m_client = std::make_unique<HttpClient>(Api::instance().network(), options);
}

ScaleListService::~ScaleListService() = default;

std::optional<QUrl> ScaleListService::listUrl()
{
    QUrl url = Settings::instance().fileStoreUrl;
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("https")
                         || (scheme == QLatin1String("http") && isLoopback(url.host()));
    if (!url.isValid() || url.host().isEmpty() || !allowed)
        return std::nullopt;
    QString path = url.path();
    // A path of "/store/" becomes "/store" and "/" becomes empty, so the join below does not
    // double the slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/$web/scale_ip/scale_ip.json"));
    return url;
}

QCoro::Task<ScaleListReply> ScaleListService::fetch(QString yard)
{
    ScaleListReply out;
    const std::optional<QUrl> url = listUrl();
    if (!url) {
        qCWarning(lcScale).noquote() << "Scale config: the file store is not an https address";
        out.problem = kUnreachable;
        co_return out;
    }
    // Nothing of the service is touched after the wait: it may be gone.
    auto call = settle(m_client->get(url->toString(QUrl::FullyEncoded)));
    Settled<HttpReply> reply = co_await std::move(call);
    try {
        // Rethrown here so that a failed request and a list that does not parse end in the same
        // catch block.
        if (reply.error)
            std::rethrow_exception(reply.error);
        if (reply.value->status != 200)
            out.problem = QStringLiteral("Failed to load config (%1)").arg(reply.value->status);
        else
            out.entries = ScaleList::fromFile(reply.value->body, yard);
    } catch (const std::exception &e) {
        qCWarning(lcScale).noquote() << "Scale config:" << redaction::scrubText(QString::fromUtf8(e.what()));
        out.entries.reset();
        out.problem = kUnreachable;
    }
    co_return out;
}

} // namespace yard
