/*
 * Talks over HTTP to one gateway through a client built in the constructor, which takes its time
 * limits from the current timings and its reply cap from the settings. Readings and commands share
 * that client, so both fail with a connection error after dispose(). A reading is parsed into
 * scale data, while a command's reply object is handed back and its traffic logged.
 */
#include "services/scale/plc_scale_service.h"
#include "utils/json_values.h"
#include "utils/redaction.h"
#include "utils/timings.h"

#include "net/api.h"
#include "net/http_client.h"

#include <QLoggingCategory>

namespace yard {

Q_DECLARE_LOGGING_CATEGORY(lcScale)

PlcScaleService::PlcScaleService(QUrl baseUrl, ScaleLinkSettings settings)
    : m_baseUrl(std::move(baseUrl))
{
    const Timings &timings = Timings::current();
    HttpClientOptions options;
    options.baseUrl = m_baseUrl;
    options.connectTimeoutMs = timings.scaleHttpTimeoutMs;
    options.receiveTimeoutMs = timings.scaleHttpTimeoutMs;
    options.deadlineMs = timings.scaleHttpDeadlineMs;
    options.maxReplyBytes = settings.maxReplyBytes;
    m_client = std::make_unique<HttpClient>(Api::instance().network(), options);
}

// Defined here because deleting the client through its unique_ptr needs the complete HttpClient
// type.
PlcScaleService::~PlcScaleService() = default;

void PlcScaleService::dispose()
{
    m_client.reset();
}

QByteArray PlcScaleService::commandBody(const QString &command, qint64 scaleNumber)
{
    // Keys are written in the order they are inserted: scale 2 with ZERO gives
    // {"scale":2,"command":"ZERO"}.
    json::object body;
    body["scale"] = scaleNumber;
    body["command"] = json::toStd(command);
    return json::serialize(body);
}

QCoro::Task<ScaleData> PlcScaleService::fetchScaleData(qint64 scaleNumber)
{
    if (!m_client)
        throw ScaleLinkError(ScaleLinkError::Kind::Connection, QStringLiteral("The scale link was closed"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("index"), QStringLiteral("99"));
    query.addQueryItem(QStringLiteral("scale"), QString::number(scaleNumber));
    // Named so that it lives until the coroutine ends, through the wait and the parsing; an
    // unnamed temporary would be gone before the request starts.
    const ScaleReadInFlight counted;
    auto call = m_client->get(QStringLiteral("/get_var.cgi"), query);
    const HttpReply reply = co_await std::move(call);
    // Stricter than the 2xx range: a 204, for example, fails here as a bad reply.
    if (reply.status != 200)
        throw ScaleLinkError(ScaleLinkError::Kind::BadReply,
                             QStringLiteral("Failed to fetch PLC scale data: ") + QString::number(reply.status));
    co_return readingOf(reply.body, &ScaleData::fromPlcCgiResponse);
}

QCoro::Task<json::object> PlcScaleService::sendCommand(QString command, qint64 scaleNumber)
{
    if (!m_client)
        throw ScaleLinkError(ScaleLinkError::Kind::Connection, QStringLiteral("The scale link was closed"));
    const QByteArray body = commandBody(command, scaleNumber);
    // The command is filled in last, so a "%1" inside it is not taken for a placeholder.
    qCInfo(lcScale).noquote() << QStringLiteral(">>> PLC TX [%1] scale %2: %3")
                                     .arg(originOf(m_baseUrl)).arg(scaleNumber).arg(command);
    qCInfo(lcScale).noquote() << "    body:" << QString::fromUtf8(body);
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/command");
    request.body = body;
    request.setHeader("Content-Type", "application/json");
    try {
        auto call = m_client->send(std::move(request));
        const HttpReply reply = co_await std::move(call);
        // Just the first 512 bytes reach the log, scrubbed; the full body is still what gets
        // parsed below.
        const QString scrubbedBody = redaction::scrubCutText(QString::fromUtf8(reply.body.left(512)));
        qCInfo(lcScale).noquote() << "    reply:" << reply.status << scrubbedBody;
        if (reply.status != 200)
            throw ScaleLinkError(ScaleLinkError::Kind::BadReply,
                                 QStringLiteral("Command failed: ") + QString::number(reply.status));
        co_return scaleReplyObject(reply.body);
    } catch (const std::exception &e) {
        // Also catches the status error thrown above. The bare rethrow keeps the exception's type,
        // so callers can still tell the kinds of failure apart.
        qCWarning(lcScale).noquote() << QStringLiteral("PlcScaleService.sendCommand error (scale %1, cmd: %2): %3")
                                            .arg(scaleNumber).arg(command, redaction::scrubText(QString::fromUtf8(e.what())));
        throw;
    }
}

} // namespace yard
