#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace yard {

// The JSON hub protocol as the client reads it: pure functions, without a
// connection, so that whatever a server sends can be tried on them alone.
namespace hub_protocol {

inline constexpr char kRecordSeparator = '\x1e';

// The numbers the "type" key gives the messages this client reads or sends.
enum class MessageType : int { Invocation = 1, StreamItem = 2, Completion = 3, Ping = 6, Close = 7 };

enum class MessageKind {
    Invalid,        // not a JSON object, or not a message this client knows the shape of
    HandshakeDone,  // the answer to the handshake: {} (or without an error)
    HandshakeError, // the handshake was refused; `error` says why
    Invocation,     // a call of the server: `target` and `arguments`
    Completion,     // the end of one of our invocations: `invocationId`, maybe `error`
    Ping,
    Close,          // the server closes; maybe `error`
    Other,          // a known kind that needs no answer (stream items and the like)
};

struct HubMessage
{
    MessageKind kind = MessageKind::Invalid;
    QString target;
    // Each argument as text: a JSON text as itself, null as none, any
    // other value as its JSON encoding.
    QList<std::optional<QString>> arguments;
    QString invocationId;
    std::optional<QString> error;
};

// Reads one message, its separator already removed. `handshake`: the first
// message of a connection, which answers the handshake.
HubMessage parseMessage(QByteArrayView frame, bool handshake);

// Takes received text into `buffer` and splits off every complete message.
// A message (complete or still growing in the buffer) longer than
// `maxMessageBytes` is an error: the buffer is then emptied and `error`
// says why; messages before it are still returned.
struct Split
{
    QList<QByteArray> messages;
    QString error;
};
Split splitMessages(QByteArray &buffer, QByteArrayView received, qsizetype maxMessageBytes);

// Reads an HTTP/1.1 reply as its bytes arrive: the status line and the
// headers, then the body by its length, in chunks, or up to the end of the
// connection. More than `maxBytes` in all (head and body) is an error, as is
// anything that is not such a reply; interim 1xx replies are passed over.
class ReplyReader
{
public:
    enum class State {
        Head,   // the status line and headers are still arriving
        Body,   // the head was read; `status()` holds
        Done,   // the whole reply was read
        Failed, // `error()` says why
    };

    explicit ReplyReader(qint64 maxBytes);

    // Takes the next bytes and returns the state after them. Bytes past the
    // end of the reply are not looked at.
    State feed(QByteArrayView bytes);
    // The peer closed the connection: the end of a body without a length,
    // an error anywhere else.
    State closed();

    State state() const { return m_state; }
    // The status of the final reply; 0 until its head was read.
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    const QString &error() const { return m_error; }

private:
    enum class Framing { Length, Chunked, UntilClose };
    enum class ChunkPart { Size, Data, DataEnd, Trailer };

    State fail(QString why);
    void readHead(const QByteArray &head);
    void readBody();

    qint64 m_maxBytes;
    qint64 m_seen = 0;
    State m_state = State::Head;
    QByteArray m_pending;
    int m_status = 0;
    Framing m_framing = Framing::UntilClose;
    ChunkPart m_chunkPart = ChunkPart::Size;
    qint64 m_remaining = 0; // of a body with a length, or of the current chunk
    QByteArray m_body;
    QString m_error;
};

// What the negotiate call's reply offers: the connection's id and the token
// that opens its WebSocket (the id where the server gives no token).
// Throws std::runtime_error when the reply is not JSON, carries an error or
// offers no WebSocket transport.
struct Negotiated
{
    QString connectionId;
    QString connectionToken;
};
Negotiated readNegotiation(QByteArrayView body);

} // namespace hub_protocol

} // namespace yard
