/*
 * Talks to a weight indicator in two ways: a status page read over HTTP and parsed into a
 * ScaleData, and a text command sent over a short-lived TCP connection. fetchScaleData() goes
 * through the client the constructor made, and readingOf() turns parse failures into
 * ScaleLinkError. sendCommand() checks the command, hands it to a CommandExchange and waits for
 * its finished signal. The exchange is driven by socket signals and two timers, which end in
 * succeed() or fail() and from there in end(). Two process-wide counters follow open connections
 * and reads under way.
 */
#include "services/scale/scale_service.h"
#include "utils/json_values.h"
#include "utils/redaction.h"
#include "utils/timings.h"

#include "net/api.h"
#include "net/http_client.h"
#include "config/settings.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <optional>

namespace yard {

Q_LOGGING_CATEGORY(lcScale, "yard.scale")

namespace {

int g_openConnections = 0;
int g_readsInFlight = 0;


// The base address lets callers ask for a bare path. The time limits come from the Timings, only
// the reply cap from the link's own settings.
std::unique_ptr<HttpClient> deviceClient(QUrl base, const ScaleLinkSettings &settings)
{
    const Timings &timings = Timings::current();
    HttpClientOptions options;
    options.baseUrl = std::move(base);
    options.connectTimeoutMs = timings.scaleHttpTimeoutMs;
    options.receiveTimeoutMs = timings.scaleHttpTimeoutMs;
    options.deadlineMs = timings.scaleHttpDeadlineMs;
    options.maxReplyBytes = settings.maxReplyBytes;
    return std::make_unique<HttpClient>(Api::instance().network(), options);
}

// At most the traced share of a reply, in hexadecimal.
QString tracedHex(const QByteArray &bytes)
{
    const qsizetype shown = ScaleLinkSettings::kTracedReplyBytes;
    // A reply of 300 bytes shows its first 256 and then "(44 more)".
    if (bytes.size() <= shown)
        return ScaleService::hex(bytes);
    return ScaleService::hex(bytes.left(shown)) + QStringLiteral(" … (%1 more)").arg(bytes.size() - shown);
}

// Latin-1 maps each byte to one character, and CR and LF become visible escapes, so the command
// stays on one log line.
QString visibleLine(const QByteArray &line)
{
    QString text = QString::fromLatin1(line);
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// One command over its own TCP connection: connect (bounded), write the
// line, then, when a reply is awaited, collect what arrives until the peer
// closes, a receive error, or the reply window after the flush. Whichever
// comes first finishes the exchange, once; later events do nothing.
class CommandExchange : public QObject
{
    Q_OBJECT
public:
    CommandExchange(QString host, int port, QByteArray line, bool waitResponse, ScaleLinkSettings settings)
        : m_host(std::move(host))
        , m_port(port)
        , m_line(std::move(line))
        , m_waitResponse(waitResponse)
        , m_settings(settings)
        , m_connectTimeoutMs(Timings::current().scaleCommandConnectTimeoutMs)
        , m_replyWindowMs(Timings::current().scaleReplyWindowMs)
        , m_socket(new QTcpSocket(this))
    {
        m_connectTimer.setSingleShot(true);
        m_replyTimer.setSingleShot(true);
        m_connectTimer.setTimerType(Qt::PreciseTimer);
        m_replyTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_connectTimer, &QTimer::timeout, this, [this] {
            fail(ScaleLinkError(ScaleLinkError::Kind::ConnectionTimeout,
                                QStringLiteral("No connection to %1:%2 within %3 ms")
                                    .arg(m_host).arg(m_port).arg(m_connectTimeoutMs)));
        });
        // The window running out is a normal end, not a failure: a scale that answers nothing
        // gives the empty text.
        connect(&m_replyTimer, &QTimer::timeout, this, [this] {
            qCInfo(lcScale).noquote() << "    reply window of" << m_replyWindowMs << "ms reached,"
                                      << m_received.size() << "bytes received";
            succeed();
        });
        connect(m_socket, &QTcpSocket::connected, this, &CommandExchange::onConnected);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &CommandExchange::onBytesWritten);
        connect(m_socket, &QTcpSocket::readyRead, this, &CommandExchange::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &CommandExchange::onPeerClosed);
        connect(m_socket, &QTcpSocket::errorOccurred, this, &CommandExchange::onError);
    }

    // Covers an exchange destroyed before it finished: the socket is closed and the open count
    // still comes back down.
    ~CommandExchange() override { release(); }

    void start()
    {
        ++g_openConnections;
        m_counted = true;
        // Never more than one byte past the cap waits in the socket.
        m_socket->setReadBufferSize(m_settings.maxCommandReplyBytes + 1);
        // The timer starts before the connection attempt: if the attempt fails inside
        // connectToHost(), end() stops the timer, and starting it afterwards would leave it
        // running.
        m_connectTimer.start(m_connectTimeoutMs);
        m_socket->connectToHost(m_host, quint16(m_port));
    }

    bool isDone() const { return m_done; }
    const std::optional<ScaleLinkError> &error() const { return m_error; }
    QString text() const
    {
        return QString::fromUtf8(m_received).trimmed();
    }

Q_SIGNALS:
    void finished();

private:
    void onConnected()
    {
        if (m_done)
            return;
        m_connectTimer.stop();
        m_isConnected = true;
        qCInfo(lcScale).noquote() << "    connected" << m_socket->peerAddress().toString() + QLatin1Char(':')
                                         + QString::number(m_socket->peerPort())
                                  << "from" << m_socket->localAddress().toString() + QLatin1Char(':')
                                         + QString::number(m_socket->localPort());
        m_socket->write(m_line);
        m_socket->flush();
    }

    void onBytesWritten(qint64 bytes)
    {
        if (m_done || m_flushed)
            return;
        // The signal may report the line in parts. For a line of 6 bytes, reports of 4 and 2 leave
        // m_written at 4, which waits, then 6, which counts as flushed.
        m_written += bytes;
        if (m_written < m_line.size())
            return;
        m_flushed = true;
        qCInfo(lcScale).noquote() << "    flushed" << m_written << "bytes";
        if (!m_waitResponse) {
            succeed();
            return;
        }
        // Started once and not extended by arriving data, so a scale that keeps sending cannot
        // hold the exchange open past the window.
        m_replyTimer.start(m_replyWindowMs);
    }

    void onReadyRead()
    {
        if (!m_socket)
            return;
        const QByteArray chunk = m_socket->readAll();
        if (m_done || chunk.isEmpty())
            return;
        // Tested before appending, so m_received stays within the cap. With 4096 allowed and 4090
        // held, 6 more bytes fit and 7 fail the command.
        if (m_received.size() + chunk.size() > m_settings.maxCommandReplyBytes) {
            fail(ScaleLinkError(ScaleLinkError::Kind::ReplyTooLarge,
                                QStringLiteral("The scale's reply is longer than %1 bytes")
                                    .arg(m_settings.maxCommandReplyBytes)));
            return;
        }
        // A reply that trickles in a byte at a time is traced once, at the end.
        if (++m_chunks <= kTracedChunks)
            qCInfo(lcScale).noquote() << "    received" << chunk.size() << "bytes:" << tracedHex(chunk);
        m_received += chunk;
    }

    void onPeerClosed()
    {
        if (m_done)
            return;
        // Takes in bytes still waiting in the socket, which release() would discard. If they break
        // the cap, fail() has already ended the exchange and the calls below do nothing.
        onReadyRead();
        if (!m_flushed) {
            fail(ScaleLinkError(ScaleLinkError::Kind::Connection,
                                QStringLiteral("The scale closed the connection before the command was sent")));
            return;
        }
        succeed();
    }

    void onError(QAbstractSocket::SocketError error)
    {
        if (m_done)
            return;
        // The peer's end arrives as this error and then as `disconnected`.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            onPeerClosed();
            return;
        }
        // Read before fail(), which releases the socket and clears m_socket.
        const QString reason = m_socket->errorString();
        if (!m_isConnected) {
            fail(ScaleLinkError(ScaleLinkError::Kind::Connection,
                                QStringLiteral("Could not connect to %1:%2: %3").arg(m_host).arg(m_port).arg(reason)));
            return;
        }
        qCWarning(lcScale).noquote() << "    receive error:" << reason;
        fail(ScaleLinkError(ScaleLinkError::Kind::Receive, QStringLiteral("Receive failed: ") + reason));
    }

    void succeed()
    {
        if (m_done)
            return;
        if (m_waitResponse) {
            if (m_chunks > kTracedChunks)
                qCInfo(lcScale).noquote() << "    received" << m_chunks << "chunks:" << tracedHex(m_received);
            qCInfo(lcScale).noquote() << "    response:"
                                      << redaction::scrubText(text().left(ScaleLinkSettings::kTracedReplyBytes)) << "("
                                      << m_received.size() << "bytes )";
        }
        end();
    }

    void fail(ScaleLinkError error)
    {
        if (m_done)
            return;
        m_error = std::move(error);
        end();
    }

    void end()
    {
        // Set first, so that any handler still called sees a finished exchange. The signal goes
        // out last, because the coroutine it resumes reads error() and text() at once.
        m_done = true;
        m_connectTimer.stop();
        m_replyTimer.stop();
        release();
        Q_EMIT finished();
    }

    // Closes the connection; every way of finishing passes here.
    void release()
    {
        if (!m_socket)
            return;
        QTcpSocket *socket = m_socket;
        m_socket = nullptr;
        // Signals are cut before abort(), which would otherwise report a disconnect to
        // onPeerClosed(). Deletion is deferred because this may run inside one of the socket's own
        // signals.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        if (m_counted) {
            --g_openConnections;
            m_counted = false;
        }
    }

    QString m_host;
    int m_port;
    QByteArray m_line;
    bool m_waitResponse;
    ScaleLinkSettings m_settings;
    int m_connectTimeoutMs;
    int m_replyWindowMs;
    QTcpSocket *m_socket;
    QTimer m_connectTimer;
    QTimer m_replyTimer;
    static constexpr int kTracedChunks = 8;

    QByteArray m_received;
    int m_chunks = 0;
    qint64 m_written = 0;
    bool m_flushed = false;
    bool m_isConnected = false;
    bool m_done = false;
    bool m_counted = false;
    std::optional<ScaleLinkError> m_error;
};

} // namespace

ScaleReadInFlight::ScaleReadInFlight()
{
    ++g_readsInFlight;
}

ScaleReadInFlight::~ScaleReadInFlight()
{
    --g_readsInFlight;
}

// The base is built first, so the message is copied there as UTF-8 before it is moved into the
// member.
ScaleLinkError::ScaleLinkError(Kind kind, QString message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

int ScaleLinkSettings::effectiveHttpPort() const
{
    // Zero counts as unset too, not just -1.
    return httpPort > 0 ? httpPort : Settings::instance().scaleHttpPort;
}

int ScaleLinkSettings::effectiveCommandPort() const
{
    return commandPort > 0 ? commandPort : Settings::instance().scaleCommandPort;
}

ScaleLinkSettings &scaleLinkSettings()
{
    // Handed out by reference, so a change reaches links made later; a ScaleService keeps the copy
    // it took when it was constructed.
    static ScaleLinkSettings settings;
    return settings;
}

ScaleData readingOf(const QByteArray &body, ScaleData (*parse)(const json::object &))
{
    // A ScaleLinkError from scaleReplyObject() matches neither handler and passes through as it
    // is.
    try {
        return parse(scaleReplyObject(body));
    } catch (const JsonParseError &e) {
        throw ScaleLinkError(ScaleLinkError::Kind::BadReply, e.message());
    } catch (const ScaleReadingError &e) {
        throw ScaleLinkError(ScaleLinkError::Kind::BadReading, e.message());
    }
}

json::object scaleReplyObject(const QByteArray &body)
{
    std::optional<json::value> document = json::tryParse(body);
    // A JSON string whose text is itself JSON, such as {"w":5} sent inside quotes, is parsed a
    // second time. One layer is unwrapped; a string inside that string is refused below.
    if (document && document->is_string())
        document = json::tryParse(QByteArray::fromStdString(std::string(document->get_string())));
    if (!document || !document->is_object())
        throw ScaleLinkError(ScaleLinkError::Kind::BadReply, QStringLiteral("The scale's reply is not a JSON object"));
    return std::move(document->get_object());
}

ScaleService::ScaleService(QString host, ScaleLinkSettings settings)
    : m_host(std::move(host))
    , m_settings(settings)
{
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(m_host);
    // The HTTP port is resolved once here, so a later change of the setting does not move this
    // link's client; sendCommand() resolves its port on each call.
    const int port = m_settings.effectiveHttpPort();
    if (port != 80)
        base.setPort(port);
    m_client = deviceClient(base, m_settings);
}

ScaleService::~ScaleService() = default;

void ScaleService::dispose()
{
    // fetchScaleData() checks for the missing client and throws; sendCommand() does not use the
    // client and still works.
    m_client.reset();
}

QCoro::Task<ScaleData> ScaleService::fetchScaleData()
{
    if (!m_client)
        throw ScaleLinkError(ScaleLinkError::Kind::Connection, QStringLiteral("The scale link was closed"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("index"), QStringLiteral("99"));
    // Lives in the coroutine's frame, so the count drops however the read ends: by return, by
    // exception or by the task being destroyed.
    const ScaleReadInFlight counted;
    auto call = m_client->get(QStringLiteral("/get_var.cgi"), query);
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200)
        throw ScaleLinkError(ScaleLinkError::Kind::BadReply,
                             QStringLiteral("Failed to fetch scale data: ") + QString::number(reply.status));
    co_return readingOf(reply.body, &ScaleData::fromCgiResponse);
}

QCoro::Task<QString> ScaleService::sendCommand(QString command, QString host, bool waitResponse)
{
    // A CR or LF inside the text would end the line early and make the rest a second command. With
    // characters past 0x7f refused as well, toLatin1() below gives exactly one byte per character:
    // "ZERO" becomes 6 bytes with its line end.
    for (const QChar c : command) {
        if (c.unicode() > 0x7f || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            throw ScaleLinkError(ScaleLinkError::Kind::InvalidCommand,
                                 QStringLiteral("The command must be one line of ASCII"));
    }
    const QByteArray line = command.toLatin1() + "\r\n";
    const int port = m_settings.effectiveCommandPort();
    qCInfo(lcScale).noquote() << QStringLiteral(">>> SCALE TX [%1:%2] %3 (%4 bytes)")
                                     .arg(host).arg(port).arg(command).arg(line.size());
    qCInfo(lcScale).noquote() << "    target:" << host + QLatin1Char(':') + QString::number(port);
    qCInfo(lcScale).noquote() << "    command:" << command;
    qCInfo(lcScale).noquote() << "    bytes:" << line.size();
    qCInfo(lcScale).noquote() << "    hex:" << hex(line);
    qCInfo(lcScale).noquote() << "    text:" << visibleLine(line);
    qCInfo(lcScale).noquote() << "    awaiting reply:" << (waitResponse ? "yes" : "no");

    QPointer<CommandExchange> exchange = new CommandExchange(host, port, line, waitResponse, m_settings);
    exchange->start();
    // An exchange that finished inside start() has already emitted its signal, and waiting for it
    // then would never end.
    if (!exchange->isDone()) {
        auto done = qCoro(exchange.data(), &CommandExchange::finished);
        co_await std::move(done);
    }
    // Both are copied out before the exchange goes. It has no parent, so it is deleted here, and
    // by deleteLater() because this code may be running inside its finished signal.
    const std::optional<ScaleLinkError> error = exchange->error();
    const QString text = exchange->text();
    exchange->deleteLater();
    if (error) {
        qCWarning(lcScale).noquote() << "ScaleService.sendCommand error:" << error->message();
        throw *error;
    }
    co_return waitResponse ? text : QString();
}

QString ScaleService::hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

int ScaleService::openCommandConnections()
{
    return g_openConnections;
}

int ScaleService::readsInFlight()
{
    return g_readsInFlight;
}

} // namespace yard

#include "scale_service.moc"
