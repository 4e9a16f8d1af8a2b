/*
 * Turns the bytes a hub server sends into values the client can act on. An HTTP reply grows inside
 * ReplyReader, and readNegotiation reads the connection's id and token from such a body. Later
 * text goes through splitMessages, which cuts it at the record separators, and parseMessage reads
 * one piece at a time. Unfinished input waits between calls, in the caller's buffer for messages
 * and in m_pending for the reply. Failures surface differently: a message kind, an error text, the
 * Failed state or, from readNegotiation, an exception.
 */
#include "platform/hub_protocol.h"

#include <boost/json.hpp>

#include <stdexcept>
#include <string>

namespace yard {

namespace {

QString fromStd(boost::json::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A string loses its JSON quotes, so the string "5" and the number 5 both come out as 5. Null
// gives no value, which keeps it apart from an empty string.
std::optional<QString> argumentText(const boost::json::value &v)
{
    if (v.is_null())
        return std::nullopt;
    if (v.is_string())
        return fromStd(v.get_string());
    return QString::fromStdString(boost::json::serialize(v));
}

// An error that is not a string counts as none here, whereas the handshake branch of parseMessage
// treats it as a refusal.
std::optional<QString> errorText(const boost::json::object &message)
{
    const auto *error = message.if_contains("error");
    if (error && error->is_string())
        return fromStd(error->get_string());
    return std::nullopt;
}

} // namespace

namespace hub_protocol {

HubMessage parseMessage(QByteArrayView frame, bool handshake)
{
    HubMessage out;
    // With an error code to fill, malformed JSON is reported there instead of thrown, and `out`
    // goes back with its initial kind, Invalid.
    boost::system::error_code parseError;
    const boost::json::value parsed =
        boost::json::parse(boost::json::string_view(frame.data(), std::size_t(frame.size())), parseError);
    if (parseError || !parsed.is_object())
        return out;
    const boost::json::object &message = parsed.get_object();
    if (handshake) {
        // {} or an error; a present error of another kind is an error too.
        const auto *error = message.if_contains("error");
        if (!error || error->is_null()) {
            out.kind = MessageKind::HandshakeDone;
        } else {
            out.kind = MessageKind::HandshakeError;
            out.error = error->is_string() ? fromStd(error->get_string())
                                           : QString::fromStdString(boost::json::serialize(*error));
        }
        return out;
    }
    // From here on, a message of a shape this client does not use is passed
    // over, as the protocol asks of unknown messages.
    out.kind = MessageKind::Other;
    const auto *type = message.if_contains("type");
    // Only an integer literal passes: 1 is read as an int64, but 1.0 is a double and leaves the
    // message as Other.
    if (!type || !type->is_int64())
        return out;
    switch (type->get_int64()) {
    case int(MessageType::Invocation): {
        const auto *target = message.if_contains("target");
        if (!target || !target->is_string())
            return out;
        out.target = fromStd(target->get_string());
        // Missing arguments, or ones that are not an array, leave the list empty; the message
        // still counts as an invocation.
        if (const auto *args = message.if_contains("arguments"); args && args->is_array()) {
            for (const auto &arg : args->get_array())
                out.arguments << argumentText(arg);
        }
        out.kind = MessageKind::Invocation;
        return out;
    }
    case int(MessageType::Completion): {
        const auto *id = message.if_contains("invocationId");
        // Without a text id the completion cannot be matched to an invocation, so it stays Other.
        if (!id || !id->is_string())
            return out;
        out.invocationId = fromStd(id->get_string());
        out.error = errorText(message);
        out.kind = MessageKind::Completion;
        return out;
    }
    case int(MessageType::Ping):
        out.kind = MessageKind::Ping;
        return out;
    case int(MessageType::Close):
        out.error = errorText(message);
        out.kind = MessageKind::Close;
        return out;
    default:
        return out;
    }
}

// With "ab" in the buffer, receiving "c", a separator and "d" returns "abc" and leaves "d" for the
// next call. The same buffer must therefore be passed for the whole connection.
Split splitMessages(QByteArray &buffer, QByteArrayView received, qsizetype maxMessageBytes)
{
    Split out;
    qsizetype from = 0;
    while (from < received.size()) {
        const qsizetype end = received.indexOf(kRecordSeparator, from);
        const qsizetype piece = (end < 0 ? received.size() : end) - from;
        // Checked before appending, so the buffer never outgrows the limit. The separator is not
        // counted: with a limit of 4, 3 buffered bytes and a piece of 1 pass, a piece of 2 fails.
        // The rest of `received` is dropped on failure.
        if (buffer.size() + piece > maxMessageBytes) {
            buffer.clear();
            out.error = QStringLiteral("The server sent a message longer than %1 bytes.").arg(maxMessageBytes);
            return out;
        }
        buffer.append(received.sliced(from, piece));
        if (end < 0)
            break;
        // Two separators in a row yield an empty message here, which parseMessage reports as
        // Invalid.
        out.messages << buffer;
        buffer.clear();
        from = end + 1;
    }
    return out;
}

namespace {

// A whole number of decimal digits that fits, or -1.
qint64 decimal(QByteArrayView text)
{
    // Eighteen nines still fit in a qint64, so the length check alone rules out overflow in the
    // loop below. Signs and spaces are refused as non-digits.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A chunk size: hexadecimal digits that fit, or -1.
qint64 hexadecimal(QByteArrayView text)
{
    // Fifteen hexadecimal digits stay below 2^60, which also leaves room for readBody to add the
    // body's size to the result.
    if (text.isEmpty() || text.size() > 15)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

ReplyReader::ReplyReader(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

// Drops the partial body along with the unread bytes, so a failed reply exposes none of it. The
// status stays if the head had already set it.
ReplyReader::State ReplyReader::fail(QString why)
{
    m_state = State::Failed;
    m_error = std::move(why);
    m_pending.clear();
    m_body.clear();
    return m_state;
}

ReplyReader::State ReplyReader::feed(QByteArrayView bytes)
{
    // Both end states are final: later bytes change nothing.
    if (m_state == State::Done || m_state == State::Failed)
        return m_state;
    // Only what fits under the cap is read: a reply that ends within it is
    // whole, whatever follows it in the same bytes.
    const bool past = bytes.size() > m_maxBytes - m_seen;
    if (past)
        bytes = bytes.first(m_maxBytes - m_seen);
    m_seen += bytes.size();
    m_pending.append(bytes);
    // Loops because an interim reply leaves the state at Head, and the final head may already be
    // in the same bytes. If the blank line is split between two calls, the pending bytes are kept
    // and searched again.
    while (m_state == State::Head) {
        const qsizetype end = m_pending.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        const QByteArray head = m_pending.left(end);
        m_pending.remove(0, end + 4);
        readHead(head);
    }
    if (m_state == State::Body)
        readBody();
    // Reached with the state unfinished, the cap has cut off bytes the reply still needed. With a
    // cap of 100 and 90 seen, 15 new bytes are cut to 10; the reply fails only if those 10 do not
    // complete it.
    if (past && (m_state == State::Head || m_state == State::Body))
        return fail(QStringLiteral("the reply is longer than %1 bytes").arg(m_maxBytes));
    return m_state;
}

ReplyReader::State ReplyReader::closed()
{
    if (m_state == State::Body && m_framing == Framing::UntilClose) {
        m_state = State::Done;
        return m_state;
    }
    // A body with a length or in chunks becomes Done by itself once complete, so one still open
    // here is truncated.
    if (m_state == State::Head || m_state == State::Body)
        return fail(QStringLiteral("the server closed the connection before the reply ended"));
    return m_state;
}

void ReplyReader::readHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    // "HTTP/1.x NNN reason"
    const QByteArray statusLine = lines.first().trimmed();
    // "HTTP/1.1 200" is exactly 12 bytes, with the status at 9 to 11. Byte 12 must be absent or a
    // space, which refuses "HTTP/1.1 2000".
    const bool http = (statusLine.startsWith("HTTP/1.0 ") || statusLine.startsWith("HTTP/1.1 "))
                      && (statusLine.size() == 12 || (statusLine.size() > 12 && statusLine.at(12) == ' '));
    const qint64 status = http ? decimal(statusLine.mid(9, 3)) : -1;
    if (status < 100 || status > 599) {
        fail(QStringLiteral("the reply is not HTTP"));
        return;
    }
    // The state stays Head, so feed goes on to the next head. 101 is let through as final because
    // no further HTTP reply follows a protocol switch.
    if (status < 200 && status != 101)
        return; // an interim reply: the final one follows
    m_status = int(status);
    qint64 length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            fail(QStringLiteral("the reply has a header that is not one"));
            return;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qint64 announced = decimal(value);
            // A repeated length is accepted only when it agrees: 5 and 5 pass, 5 and 6 fail.
            if (announced < 0 || (length >= 0 && announced != length)) {
                fail(QStringLiteral("the reply has no valid length"));
                return;
            }
            length = announced;
        } else if (name == "transfer-encoding") {
            const QByteArray last = value.split(',').last().trimmed().toLower();
            if (last != "chunked") {
                fail(QStringLiteral("the reply's transfer coding is not supported"));
                return;
            }
            chunked = true;
        }
    }
    m_state = State::Body;
    // These statuses never carry a body, even with a length announced, so zero remaining bytes let
    // readBody finish at once. After them, chunked framing takes precedence over a length.
    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::Length;
        m_remaining = 0;
    } else if (chunked) {
        m_framing = Framing::Chunked;
    } else if (length >= 0) {
        // Refuses an oversized body on its announcement, before collecting any of it.
        if (length > m_maxBytes) {
            fail(QStringLiteral("the reply is longer than %1 bytes").arg(m_maxBytes));
            return;
        }
        m_framing = Framing::Length;
        m_remaining = length;
    } else {
        m_framing = Framing::UntilClose;
    }
}

void ReplyReader::readBody()
{
    auto take = [this] {
        const qsizetype n = qsizetype(qMin(m_remaining, qint64(m_pending.size())));
        m_body.append(m_pending.constData(), n);
        m_pending.remove(0, n);
        m_remaining -= n;
    };
    switch (m_framing) {
    case Framing::UntilClose:
        m_body.append(m_pending);
        m_pending.clear();
        return;
    case Framing::Length:
        take();
        if (m_remaining == 0)
            m_state = State::Done;
        return;
    case Framing::Chunked:
        break;
    }
    // Each part either consumes its bytes and moves on or returns to wait for more; m_chunkPart
    // and m_remaining keep the place between calls. For "5\r\nhello\r\n0\r\n\r\n" the parts run
    // Size, Data, DataEnd, Size, Trailer, and the empty line ends the reply.
    while (m_state == State::Body) {
        switch (m_chunkPart) {
        case ChunkPart::Size: {
            const qsizetype end = m_pending.indexOf("\r\n");
            if (end < 0)
                return;
            QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 2);
            // A chunk extension is ignored: "1A;x=y" is a size of 26.
            if (const qsizetype extension = line.indexOf(';'); extension >= 0)
                line.truncate(extension);
            const qint64 size = hexadecimal(line.trimmed());
            if (size < 0) {
                fail(QStringLiteral("the reply has a chunk without a valid size"));
                return;
            }
            if (m_body.size() + size > m_maxBytes) {
                fail(QStringLiteral("the reply is longer than %1 bytes").arg(m_maxBytes));
                return;
            }
            m_remaining = size;
            m_chunkPart = size == 0 ? ChunkPart::Trailer : ChunkPart::Data;
            break;
        }
        case ChunkPart::Data:
            take();
            if (m_remaining > 0)
                return;
            m_chunkPart = ChunkPart::DataEnd;
            break;
        case ChunkPart::DataEnd:
            // The line break after the data may itself arrive in two pieces, so both bytes are
            // awaited before judging it.
            if (m_pending.size() < 2)
                return;
            if (!m_pending.startsWith("\r\n")) {
                fail(QStringLiteral("the reply has a chunk longer than its size"));
                return;
            }
            m_pending.remove(0, 2);
            m_chunkPart = ChunkPart::Size;
            break;
        case ChunkPart::Trailer: {
            const qsizetype end = m_pending.indexOf("\r\n");
            if (end < 0)
                return;
            m_pending.remove(0, end + 2);
            // Trailer lines are discarded; an empty one, with the line break at position 0, closes
            // the reply.
            if (end == 0)
                m_state = State::Done;
            break;
        }
        }
    }
}


Negotiated readNegotiation(QByteArrayView body)
{
    boost::system::error_code parseError;
    const boost::json::value negotiated =
        boost::json::parse(boost::json::string_view(body.data(), std::size_t(body.size())), parseError);
    if (parseError || !negotiated.is_object())
        throw std::runtime_error("The negotiation reply is not JSON");
    const boost::json::object &offer = negotiated.get_object();
    // Looked at before the transports, so that the server's own words are thrown rather than the
    // complaint about a missing WebSocket transport.
    if (const auto *error = offer.if_contains("error"); error && error->is_string())
        throw std::runtime_error(std::string(error->get_string()));
    bool webSockets = false;
    if (const auto *transports = offer.if_contains("availableTransports"); transports && transports->is_array()) {
        for (const auto &transport : transports->get_array()) {
            if (transport.is_object()) {
                const auto *name = transport.get_object().if_contains("transport");
                webSockets = webSockets || (name && name->is_string() && name->get_string() == "WebSockets");
            }
        }
    }
    if (!webSockets)
        throw std::runtime_error("The server offers no WebSocket transport");
    const auto *idValue = offer.if_contains("connectionId");
    const auto *tokenValue = offer.if_contains("connectionToken");
    Negotiated out;
    out.connectionId = idValue && idValue->is_string() ? fromStd(idValue->get_string()) : QString();
    // When neither value is a string, both fields stay empty and nothing is thrown.
    out.connectionToken = tokenValue && tokenValue->is_string() ? fromStd(tokenValue->get_string()) : out.connectionId;
    return out;
}

} // namespace hub_protocol

} // namespace yard
