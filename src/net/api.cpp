#include "net/api.h"

#include "net/api_address.h"
#include "net/crash_report_api_interceptor.h"
#include "net/session_interceptor.h"
#include "config/settings.h"
#include "platform/tls_trust.h"
#include "utils/first_frame.h"
#include "utils/timings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace yard {

namespace {
std::unique_ptr<Api> &slot()
{
    static std::unique_ptr<Api> api;
    return api;
}
} // namespace

Api::Api()
    : m_network(std::make_unique<QNetworkAccessManager>())
{
    m_client = createClient(m_network.get());
    api_address::setResolver(
        [](const HttpRequest &request) { return Api::instance().client().urlFor(request); });
}

Api::~Api() = default;

Api &Api::instance()
{
    auto &api = slot();
    if (!api) {
        api.reset(new Api());
        // The network manager's thread delivers events through the
        // application object: it ends while the application goes, not after
        // it among the process's static objects.
        qAddPostRoutine([] { slot().reset(); });
    }
    return *api;
}

void Api::rebuild()
{
    Api &api = instance();
    api.m_client = createClient(api.m_network.get());
}

std::unique_ptr<HttpClient> Api::createClient(QNetworkAccessManager *network)
{
    // The API's certificate may come from a certificate authority of the
    // installation's own (the stand-in's); its hub shares the address. The
    // system's certificate store is read on a worker once the first window
    // has painted (or sooner, when a connection needs it first).
    tls_trust::trustCaFile(Settings::instance().tlsCaFile);
    afterFirstFrame([] { tls_trust::startTrusting(); });
    HttpClientOptions options;
    options.baseUrl = Settings::instance().apiBaseUrl;
    options.connectTimeoutMs = Timings::current().restConnectTimeoutMs;
    options.receiveTimeoutMs = Timings::current().restReceiveTimeoutMs;
    // The receive time-out counts inactivity; a reply that trickles in
    // ends at the deadline.
    options.deadlineMs = Timings::current().restReplyDeadlineMs;
    options.acceptStatus = [](int status) { return status < 500; };
    options.maxReplyBytes = Settings::instance().maxReplyBytes;
    auto client = std::make_unique<HttpClient>(network, options);
    client->addInterceptor(CrashReportApiInterceptor::shared());
    client->addInterceptor(std::make_shared<SessionInterceptor>());
    return client;
}

std::unique_ptr<HttpClient> monitoredHttpClient()
{
    HttpClientOptions options;
    options.maxReplyBytes = Settings::instance().maxReplyBytes;
    auto client = std::make_unique<HttpClient>(Api::instance().network(), options);
    client->addInterceptor(CrashReportApiInterceptor::shared());
    return client;
}

} // namespace yard
