#pragma once

#include "model/scale/scale_data_model.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

namespace yard {

class HttpClient;

// Why a call to a scale failed. `message()` is short text for the operator.
class ScaleLinkError : public std::runtime_error
{
public:
    enum class Kind {
        InvalidCommand,    // refused before any connection
        Unsupported,       // the command has no form for this kind of scale
        ConnectionTimeout, // no connection within the connect time-out
        Connection,        // refused, unreachable, closed before the command went out
        Receive,           // the connection failed while the reply was awaited
        BadReply,          // a status other than 200, or a body of the wrong shape
        Misconfigured,     // the scale's address in the list is not a web address
        BadReading,        // a reading out of range, or whose weights do not add up
        ReplyTooLarge,     // a command reply past its cap
    };

    ScaleLinkError(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// The ports and reply caps of the scale links; the ports come from the
// settings (80 and 4002 unless configured). Tests and benchmarks point the
// ports at their peers. The links' time limits are the Timings' scale fields.
struct ScaleLinkSettings
{
    int httpPort = -1;     // -1: the setting
    int commandPort = -1;  // -1: the setting
    qint64 maxReplyBytes = 64 * 1024; // a reading is some hundred bytes
    // An indicator answers a command in a few bytes; a longer reply fails
    // the command. The trace shows at most kTracedReplyBytes of it.
    qint64 maxCommandReplyBytes = 4096;
    static constexpr qsizetype kTracedReplyBytes = 256;

    int effectiveHttpPort() const;
    int effectiveCommandPort() const;
};

// The settings every new link takes (process-wide).
ScaleLinkSettings &scaleLinkSettings();

// The link to one weight indicator: readings from its status page over plain
// HTTP, commands as one ASCII line over a TCP connection of their own. Holds
// no state between calls; a new one is made for each use.
class ScaleService
{
public:
    explicit ScaleService(QString host, ScaleLinkSettings settings = scaleLinkSettings());
    ~ScaleService();

    const QString &host() const { return m_host; }

    // One reading of the status page "/get_var.cgi?index=99". Throws
    // ScaleLinkError, or ServiceError for a status outside 2xx, a time-out
    // or no connection.
    QCoro::Task<ScaleData> fetchScaleData();

    // Sends the command followed by CR LF to the host's command port. With
    // `waitResponse` the reply is what the peer sends until it closes the
    // connection or the reply window passes, decoded as UTF-8 and trimmed;
    // without, the empty text once the line has gone out. A command with a
    // character outside ASCII, or with a CR or LF of its own, fails before
    // any connection; a reply past maxCommandReplyBytes fails the command
    // and closes the connection. Throws ScaleLinkError.
    QCoro::Task<QString> sendCommand(QString command, QString host, bool waitResponse = true);

    // Closes the HTTP client; calls still under way end with a failure.
    void dispose();

    // Bytes as upper-case hexadecimal pairs joined by blanks ("0D 0A").
    static QString hex(const QByteArray &bytes);

    // Connections to command ports open at this moment (all links), and
    // status-page reads under way: for diagnostics and benchmarks.
    static int openCommandConnections();
    static int readsInFlight();

private:
    QString m_host;
    ScaleLinkSettings m_settings;
    std::unique_ptr<HttpClient> m_client;
};

// Counts a status-page read as under way for as long as it lives.
class ScaleReadInFlight
{
public:
    ScaleReadInFlight();
    ~ScaleReadInFlight();
    ScaleReadInFlight(const ScaleReadInFlight &) = delete;
    ScaleReadInFlight &operator=(const ScaleReadInFlight &) = delete;
};

// Decodes a device reply that may be JSON or a JSON text holding JSON, and
// requires an object. Throws ScaleLinkError(BadReply).
json::object scaleReplyObject(const QByteArray &body);

// A status page's reply read by `parse` (ScaleData::fromCgiResponse or
// fromPlcCgiResponse). Throws ScaleLinkError: BadReply for a body of the
// wrong shape, BadReading for a reading refused.
ScaleData readingOf(const QByteArray &body, ScaleData (*parse)(const json::object &));

} // namespace yard
