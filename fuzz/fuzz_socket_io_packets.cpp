// What a Socket.IO server sends, as the client reads it: the input is taken
// as a long-polling payload (packets joined by the record separator) and,
// whole, as one WebSocket message. Each packet is read as an Engine.IO
// packet, its open data as the handshake and its message data as a
// Socket.IO packet. Nothing may throw or crash; the payload's pieces are
// never empty and hold no separator; a handshake's timings are never below
// zero; a packet that was read (other than the binary kinds, whose
// attachment count is not written back) reads back the same once written,
// as far as JSON holds it: a number past a double's range was read as
// infinite and is written as null, and one with more digits than a double
// keeps reads back within the reader's rounding.
#include "platform/socket_io_protocol.h"

#include <boost/json.hpp>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using namespace yard::socket_io;

// Whether two reals are the same as far as reading them from text goes: the
// reader rounds a long number to a neighbour of the nearest double at times.
bool sameReal(double read, double back)
{
    if (read == back)
        return true;
    const double larger = std::max(std::abs(read), std::abs(back));
    const double step = std::nextafter(larger, std::numeric_limits<double>::infinity()) - larger;
    return std::abs(read - back) <= 4 * std::max(step, std::numeric_limits<double>::denorm_min());
}

// Whether `back`, read from what was written of `read`, is `read` as JSON
// holds it.
bool sameAsWritten(const boost::json::value &read, const boost::json::value &back)
{
    if (read.is_double()) {
        if (!std::isfinite(read.get_double()))
            return back.is_null();
        return back.is_double() && sameReal(read.get_double(), back.get_double());
    }
    if (read.is_array()) {
        if (!back.is_array() || back.get_array().size() != read.get_array().size())
            return false;
        for (std::size_t i = 0; i < read.get_array().size(); ++i) {
            if (!sameAsWritten(read.get_array()[i], back.get_array()[i]))
                return false;
        }
        return true;
    }
    if (read.is_object()) {
        if (!back.is_object() || back.get_object().size() != read.get_object().size())
            return false;
        auto other = back.get_object().begin();
        for (const auto &member : read.get_object()) {
            if (other->key() != member.key() || !sameAsWritten(member.value(), other->value()))
                return false;
            ++other;
        }
        return true;
    }
    return read == back;
}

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
        || again->data.has_value() != packet->data.has_value()
        || (again->data && !sameAsWritten(*packet->data, *again->data)))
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
