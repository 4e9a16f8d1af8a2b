/*
 * Collects the context of a failure and sends crash reports as envelopes over HTTP. start() checks
 * the address and creates the transport, whose presence is what isEnabled() goes by.
 * captureEvent() completes an event from the stored user, breadcrumbs and options, passes it
 * through the processors and the filter, takes a screenshot if wanted, and hands the serialized
 * envelope to the deliver() coroutine. deliver() finishes later, logs a failed send instead of
 * passing it on, and announces the result through envelopeSent().
 */
#include "net/crash_report/crash_report_client.h"

#include "net/http_client.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "utils/redaction.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QUuid>

Q_LOGGING_CATEGORY(lcCrashReport, "yard.crashreport")

namespace yard {

namespace {

// Empty until setClock() is called, and now() then falls back to Clock::now(); setting an empty
// function restores that.
std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QByteArray jsonLine(const boost::json::object &object)
{
    return json::serialize(object);
}

} // namespace

CrashReportClient::CrashReportClient() = default;
CrashReportClient::~CrashReportClient() = default;

CrashReportClient &CrashReportClient::instance()
{
    // Never deleted, so code that runs during static destruction can still call it.
    static CrashReportClient *client = new CrashReportClient();
    return *client;
}

QDateTime CrashReportClient::now()
{
    return clock() ? clock()() : Clock::now();
}

void CrashReportClient::setClock(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

std::optional<QUrl> CrashReportClient::envelopeUrlFor(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopback(url.host())))
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The last path piece is the project and whatever precedes it stays as a prefix: /42 becomes
    // /api/42/envelope/, and /base/42/ becomes /base/api/42/envelope/.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    const QString project = path.mid(cut + 1);
    if (project.isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // Built from parts so that the key does not end up in the request address; envelope() puts the
    // full address in its header.
    QUrl out;
    out.setScheme(scheme);
    out.setHost(url.host());
    out.setPort(url.port());
    out.setPath(path.left(cut) + QStringLiteral("/api/") + project + QStringLiteral("/envelope/"));
    return out;
}

bool CrashReportClient::start(CrashReportOptions options)
{
    // The transport was given a raw pointer to the network manager, so it goes first. A failed
    // start leaves it null, which keeps reporting off even if an earlier start succeeded.
    m_transport.reset();
    m_network.reset();
    m_envelopeUrl = QUrl();
    m_options = std::move(options);
    if (m_options.address.trimmed().isEmpty()) {
        if (m_options.debug)
            qCDebug(lcCrashReport) << "no crash-report address: reporting is off";
        return false;
    }
    const auto url = envelopeUrlFor(m_options.address);
    if (!url) {
        qCWarning(lcCrashReport) << "the crash-report address is not usable: reporting is off";
        return false;
    }
    m_envelopeUrl = *url;
    m_network = std::make_unique<QNetworkAccessManager>();
    HttpClientOptions transport;
    transport.connectTimeoutMs = m_options.sendTimeoutMs;
    transport.receiveTimeoutMs = m_options.sendTimeoutMs;
    m_transport = std::make_unique<HttpClient>(m_network.get(), transport);
    return true;
}

void CrashReportClient::reset()
{
    m_transport.reset();
    m_network.reset();
    m_envelopeUrl = QUrl();
    m_options = CrashReportOptions{};
    m_breadcrumbs.clear();
    m_user.reset();
    m_lastScreenshot.reset();
    // m_pending is not cleared, because deliveries under way still count themselves down.
    m_captured = 0;
}

void CrashReportClient::addBreadcrumb(Breadcrumb breadcrumb)
{
    if (!breadcrumb.timestamp.isValid())
        breadcrumb.timestamp = now().toUTC();
    m_breadcrumbs.append(std::move(breadcrumb));
    // A negative limit counts as 0, which keeps none; at 100, the 101st breadcrumb pushes out the
    // first.
    const int keep = qMax(0, m_options.maxBreadcrumbs);
    while (m_breadcrumbs.size() > keep)
        m_breadcrumbs.removeFirst();
}

void CrashReportClient::setUser(std::optional<CrashUser> user)
{
    m_user = std::move(user);
}

QString CrashReportClient::captureEvent(CrashEvent event, CrashHint hint)
{
    if (!isEnabled())
        return {};
    if (event.eventId.isEmpty())
        event.eventId = QUuid::createUuid().toString(QUuid::Id128);
    if (!event.timestamp.isValid())
        event.timestamp = now().toUTC();
    // These overwrite whatever the caller put in; processors run afterwards and can still change
    // them.
    event.environment = m_options.environment;
    event.release = m_options.release;
    event.user = m_user;
    event.breadcrumbs = m_breadcrumbs;

    for (const auto &processor : m_options.eventProcessors) {
        auto processed = processor(std::move(event), hint);
        if (!processed)
            return {};
        event = std::move(*processed);
    }
    if (m_options.isIgnored && m_options.isIgnored(event)) {
        if (m_options.debug)
            qCDebug(lcCrashReport) << "event dropped by the filter";
        return {};
    }

    std::optional<QByteArray> screenshot;
    if (m_options.attachScreenshot && m_options.screenshot) {
        const QDateTime at = now();
        // Strictly less: with a limit of 2000 ms, 1999 ms after the last screenshot is debouncing
        // and 2000 ms is not. The flag only informs beforeScreenshot; without that callback the
        // screenshot is taken regardless.
        const bool debouncing =
            m_lastScreenshot && m_lastScreenshot->msecsTo(at) < m_options.screenshotDebounceMs;
        if (!m_options.beforeScreenshot || m_options.beforeScreenshot(event, hint, debouncing)) {
            m_lastScreenshot = at;
            screenshot = m_options.screenshot(m_options.screenshotFit);
        }
    }

    ++m_captured;
    launch(deliver(envelope(event, screenshot), event.eventId), QStringLiteral("crash report delivery"));
    return event.eventId;
}

QByteArray CrashReportClient::envelope(const CrashEvent &event, const std::optional<QByteArray> &screenshot) const
{
    // Serialized first because the item header states its length in bytes, which leaves out the
    // newline after it.
    const QByteArray payload = jsonLine(event.toJson());
    boost::json::object header;
    header["event_id"] = event.eventId.toStdString();
    header["sent_at"] = DateTimeUtils::toUtcString(now()).toStdString();
    header["dsn"] = m_options.address.trimmed().toStdString();

    QByteArray out = jsonLine(header);
    out += '\n';
    out += jsonLine(boost::json::object{{"type", "event"}, {"length", payload.size()}});
    out += '\n';
    out += payload;
    out += '\n';
    if (screenshot) {
        out += jsonLine(boost::json::object{{"type", "attachment"},
                                            {"length", screenshot->size()},
                                            {"filename", "screenshot.png"},
                                            {"content_type", "image/png"}});
        out += '\n';
        out += *screenshot;
        out += '\n';
    }
    return out;
}

QCoro::Task<void> CrashReportClient::deliver(QByteArray body, QString eventId)
{
    HttpRequest request;
    request.method = "POST";
    request.path = m_envelopeUrl.toString(QUrl::FullyEncoded);
    request.body = std::move(body);
    request.setHeader("Content-Type", "application/x-ndjson");
    QPointer<CrashReportClient> self(this);
    ++m_pending;
    // Covers the exits that skip the end of the function, such as the coroutine being destroyed
    // while suspended, so the count does not stay too high.
    auto done = qScopeGuard([self] {
        if (self)
            --self->m_pending;
    });
    bool delivered = false;
    try {
        auto sending = m_transport->send(request);
        co_await std::move(sending);
        delivered = true;
    } catch (const std::exception &e) {
        // Never reported: a report about reporting could loop.
        qCWarning(lcCrashReport).noquote() << "crash report not delivered:" << redaction::scrubText(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    // Counted down before the signal, so a slot that reads pendingSends() sees this delivery as
    // finished; dismissing the guard keeps it from being counted twice.
    done.dismiss();
    --m_pending;
    Q_EMIT envelopeSent(eventId, delivered);
}

} // namespace yard
