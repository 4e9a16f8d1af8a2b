// Crash reports: envelopes are accepted and written to the log.

#include "standin_server.h"

#include <boost/json/parse.hpp>

namespace yard::standin {

namespace {

const QString prefix = QStringLiteral("[crash-report] ");

// The error-code overload makes malformed text come back as false instead of an exception. The
// whole text has to be one JSON value, so an empty payload is not JSON.
bool isJsonText(const QByteArray &text)
{
    boost::system::error_code error;
    boost::json::parse(boost::json::string_view(text.constData(), std::size_t(text.size())),
                       error);
    return !error;
}

// An envelope is newline-delimited: its header, then items, each an item
// header followed by a payload. A payload of a stated "length" may hold any
// bytes (screenshots); only JSON text is written out as it came.
void logEnvelope(StandinServer &server, const QByteArray &envelope)
{
    qsizetype position = 0;
    // Returns the line at position without its newline and moves past it. A last line with no
    // newline leaves position at size + 1, which still ends the loop below.
    const auto nextLine = [&]() {
        qsizetype end = envelope.indexOf('\n', position);
        if (end < 0)
            end = envelope.size();
        QByteArray line = envelope.mid(position, end - position);
        position = end + 1;
        return line;
    };
    const auto logPayload = [&](const QByteArray &payload, const QString &type) {
        if (isJsonText(payload))
            server.log(prefix + QString::fromUtf8(payload));
        else
            server.log(prefix + QStringLiteral("<%1 item, %2 bytes>").arg(type).arg(payload.size()));
    };

    const QByteArray header = nextLine();
    logPayload(header, QStringLiteral("envelope header"));
    while (position < envelope.size()) {
        const QByteArray itemHeader = nextLine();
        if (itemHeader.trimmed().isEmpty())
            continue;
        logPayload(itemHeader, QStringLiteral("item header"));
        const auto fields = parseObject(itemHeader);
        const QString type =
            fields ? textAt(*fields, "type").value_or(QStringLiteral("unknown")) : QStringLiteral("unknown");
        const boost::json::value *length = fields ? fields->if_contains("length") : nullptr;
        // The parser gives int64 to every integer that fits, so only a length above
        // 9223372036854775807 reaches the uint64 branch. A negative, fractional or missing length
        // falls through to the line-delimited case.
        if (length && length->is_int64() && length->get_int64() >= 0) {
            // A stated length is cut to what is left: 500 with 20 bytes remaining takes 20. After
            // an unterminated item header the remainder is -1, which yields an empty payload and
            // brings position back to the end.
            const qsizetype size = qMin<qsizetype>(length->get_int64(), envelope.size() - position);
            const QByteArray payload = envelope.mid(position, size);
            position += size;
            if (position < envelope.size() && envelope.at(position) == '\n')
                ++position;
            logPayload(payload, type);
        } else if (length && length->is_uint64()) {
            // Longer than anything sent here: the rest of the envelope.
            logPayload(envelope.mid(position), type);
            position = envelope.size();
        } else {
            // Without a usable length the payload runs to the next newline.
            logPayload(nextLine(), type);
        }
    }
}

// Bodies are not decompressed here, so for any content encoding but identity just the name and
// size are logged. The reply is 200 with an empty object in both cases.
ServedReply receiveEnvelope(StandinServer &server, const StandinCall &call)
{
    const QByteArray encoding = call.request.header("content-encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        server.log(prefix + QStringLiteral("<%1-encoded envelope, %2 bytes, not shown>")
                                .arg(QString::fromLatin1(encoding))
                                .arg(call.request.body.size()));
    } else {
        logEnvelope(server, call.request.body);
    }
    return jsonReply(200, boost::json::object{});
}

} // namespace

void addCrashReportRoutes(StandinServer &server)
{
    server.addRoute("POST", QStringLiteral("/api/{project}/envelope/"),
                    StandinServer::Access::Public,
                    [&server](const StandinCall &call, StandinData &) {
                        return receiveEnvelope(server, call);
                    });
}

} // namespace yard::standin
