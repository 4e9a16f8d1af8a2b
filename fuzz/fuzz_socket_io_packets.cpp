// What a Socket.IO server sends, as the client reads it: the input is taken
// as a long-polling payload (packets joined by the record separator) and,
// whole, as one WebSocket message. Each packet is read as an Engine.IO
// packet, its open data as the handshake and its message data as a
// Socket.IO packet. Nothing may throw or crash; the payload's pieces are
// never empty and hold no separator; a handshake's timings are never below
// zero; a packet that was read (other than the binary kinds, whose
// attachment count is not written back) reads back the same once written.
#include "platform/socket_io_protocol.h"

#include <boost/json.hpp>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace yard::socket_io;

void readOne(QByteArrayView text)
{
    const auto engine = parseEnginePacket(text);
    if (!engine)
        return;
    if (engine->type == EngineType::Open) {
        if (const auto handshake = parseHandshake(engine->data)) {
            if (handshake->pingIntervalMs < 0 || handshake->pingTimeoutMs < 0 || handshake->sid.isEmpty())
                std::abort();
        }
        return;
    }
    if (engine->type != EngineType::Message)
        return;
    QString error;
    const auto packet = parsePacket(engine->data, &error);
    if (!packet) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    if (packet->type == PacketType::BinaryEvent || packet->type == PacketType::BinaryAck)
        return;
    // A bare number after no id would read back as the id: the client never
    // writes one, so only arrays, objects and no data are written back here.
    if (packet->data && !packet->data->is_array() && !packet->data->is_object())
        return;
    const QByteArray written = encodePacket(*packet);
    const auto again = parsePacket(written);
    if (!again || again->type != packet->type || again->nsp != packet->nsp || again->id != packet->id
        || again->data.has_value() != packet->data.has_value() || (again->data && *again->data != *packet->data))
        std::abort();
    if (encodeEnginePacket(EngineType::Message, written).size() != written.size() + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype total = 0;
    const QList<QByteArrayView> pieces = splitPayload(text);
    for (QByteArrayView piece : pieces) {
        if (piece.isEmpty() || piece.contains(kRecordSeparator))
            std::abort();
        total += piece.size();
        readOne(piece);
    }
    if (total + text.count(kRecordSeparator) > text.size())
        std::abort();
    readOne(text);
    return 0;
}
