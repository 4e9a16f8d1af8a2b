/*
 * Turns received text into typed packets and typed packets back into text, for the two layers the
 * client speaks. A polling body is cut by `splitPayload`, each piece loses its type character in
 * `parseEnginePacket`, and what remains goes to `parseHandshake` or `parsePacket`, depending on
 * the engine type. Sending runs the other way: the output of `encodePacket` is data for
 * `encodeEnginePacket`. No state is kept between calls, and input that does not parse gives an
 * absent result.
 */
#include "platform/socket_io_protocol.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace yard::socket_io {

namespace {

QString fromStd(boost::json::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<boost::json::value> parseJson(QByteArrayView text)
{
    boost::system::error_code error;
    // With an error code passed, malformed text is reported there rather than thrown. The whole
    // text must be one value: anything but white space after it is an error.
    boost::json::value value = boost::json::parse(boost::json::string_view(text.data(), size_t(text.size())), error);
    if (error)
        return std::nullopt;
    return value;
}

// Whether a value holds a number JSON cannot write (infinite, not a number).
bool holdsNonFinite(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::double_:
        return !std::isfinite(value.get_double());
    case boost::json::kind::array:
        return std::any_of(value.get_array().begin(), value.get_array().end(), holdsNonFinite);
    case boost::json::kind::object:
        return std::any_of(value.get_object().begin(), value.get_object().end(),
                           [](const boost::json::key_value_pair &member) { return holdsNonFinite(member.value()); });
    default:
        return false;
    }
}

// The value with every number JSON cannot write made null.
void nullNonFinite(boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::double_:
        if (!std::isfinite(value.get_double()))
            value = nullptr;
        break;
    case boost::json::kind::array:
        for (boost::json::value &item : value.get_array())
            nullNonFinite(item);
        break;
    case boost::json::kind::object:
        for (boost::json::key_value_pair &member : value.get_object())
            nullNonFinite(member.value());
        break;
    default:
        break;
    }
}

// JSON text of a value. Boost.JSON writes an infinite number as "Infinity",
// which no JSON reader takes: a number JSON cannot hold is written as null,
// as the program's other JSON writer does.
QByteArray jsonText(const boost::json::value &value)
{
    // The usual value is written without a copy; only one holding such a number is copied, since
    // the caller's value is const.
    if (!holdsNonFinite(value))
        return QByteArray::fromStdString(boost::json::serialize(value));
    boost::json::value written = value;
    nullNonFinite(written);
    return QByteArray::fromStdString(boost::json::serialize(written));
}

// A whole, non-negative number of milliseconds; one past what an int holds
// is taken as the most it holds (the client takes such timings only up to
// its own ceiling).
std::optional<int> wholeMs(const boost::json::object &object, const char *key)
{
    const auto *value = object.if_contains(key);
    if (!value)
        return std::nullopt;
    // 3000000000 comes back as 2147483647. A negative number, or one written with a fraction or
    // exponent such as 25000.0, matches neither integer kind and is absent.
    constexpr qint64 most = std::numeric_limits<int>::max();
    if (value->is_int64() && value->get_int64() >= 0)
        return int(std::min<qint64>(value->get_int64(), most));
    if (value->is_uint64())
        return int(std::min<std::uint64_t>(value->get_uint64(), most));
    return std::nullopt;
}

} // namespace

std::optional<EnginePacket> parseEnginePacket(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const char type = text.front();
    if (type < '0' || type > '6')
        return std::nullopt;
    // The enum is cast from the character itself, not from its digit value, which
    // `encodeEnginePacket` relies on to write it back. The data is copied, so the packet may
    // outlive the text.
    return EnginePacket{EngineType(type), text.sliced(1).toByteArray()};
}

QByteArray encodeEnginePacket(EngineType type, QByteArrayView data)
{
    QByteArray out;
    out.reserve(data.size() + 1);
    out.append(char(type));
    out.append(data);
    return out;
}

// The pieces are views into `payload`, so its bytes must outlive the list.
QList<QByteArrayView> splitPayload(QByteArrayView payload)
{
    QList<QByteArrayView> packets;
    qsizetype start = 0;
    // With a one-byte separator between "2" and "3", the size is 3: the pieces are [0,1) and
    // [2,3), then `start` becomes 4 and the loop ends. Empty pieces, as after a trailing
    // separator, are dropped.
    while (start <= payload.size()) {
        qsizetype end = payload.indexOf(kRecordSeparator, start);
        if (end < 0)
            end = payload.size();
        if (end > start)
            packets << payload.sliced(start, end - start);
        start = end + 1;
    }
    return packets;
}

std::optional<Handshake> parseHandshake(QByteArrayView data)
{
    const auto value = parseJson(data);
    if (!value || !value->is_object())
        return std::nullopt;
    const auto &object = value->get_object();
    const auto *sid = object.if_contains("sid");
    if (!sid || !sid->is_string() || sid->get_string().empty())
        return std::nullopt;
    Handshake handshake;
    handshake.sid = fromStd(sid->get_string());
    if (const auto *upgrades = object.if_contains("upgrades"); upgrades && upgrades->is_array()) {
        for (const auto &upgrade : upgrades->get_array()) {
            if (upgrade.is_string())
                handshake.upgrades << fromStd(upgrade.get_string());
        }
    }
    const auto interval = wholeMs(object, "pingInterval");
    const auto timeout = wholeMs(object, "pingTimeout");
    // Both timings are required, unlike `upgrades` and `maxPayload`: a missing or non-positive
    // `maxPayload` leaves the struct's default.
    if (!interval || !timeout)
        return std::nullopt;
    handshake.pingIntervalMs = *interval;
    handshake.pingTimeoutMs = *timeout;
    if (const auto *max = object.if_contains("maxPayload"); max && max->is_int64() && max->get_int64() > 0)
        handshake.maxPayload = max->get_int64();
    return handshake;
}

std::optional<Packet> parsePacket(QByteArrayView text, QString *error)
{
    // `error` may be null, and is written only on failure.
    const auto fail = [error](const char *why) -> std::optional<Packet> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (text.isEmpty())
        return fail("empty packet");
    const char typeDigit = text.front();
    if (typeDigit < '0' || typeDigit > '6')
        return fail("unknown packet type");
    Packet packet;
    packet.type = PacketType(typeDigit - '0');
    qsizetype at = 1;

    if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck) {
        const qsizetype dash = text.indexOf('-', at);
        // One to six digits must stand before the dash. The count is checked but not kept: for
        // "51-[...]", `at` moves from 1 to 3.
        if (dash < 0 || dash == at || dash - at > 6)
            return fail("bad attachment count");
        for (qsizetype i = at; i < dash; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return fail("bad attachment count");
        }
        at = dash + 1;
    }

    // Without a comma the rest of the text is the namespace, and neither id nor data follows.
    if (at < text.size() && text[at] == '/') {
        const qsizetype comma = text.indexOf(',', at);
        const qsizetype end = comma < 0 ? text.size() : comma;
        packet.nsp = QString::fromUtf8(text.sliced(at, end - at));
        at = comma < 0 ? text.size() : comma + 1;
    }

    const qsizetype idStart = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at > idStart) {
        // Fifteen digits always fit a qint64, so the conversion below cannot overflow.
        if (at - idStart > 15)
            return fail("bad packet id");
        packet.id = text.sliced(idStart, at - idStart).toLongLong();
    }

    // Data is optional, and absent data differs from a JSON null. Its shape is not checked here.
    if (at < text.size()) {
        auto data = parseJson(text.sliced(at));
        if (!data)
            return fail("packet data is not JSON");
        packet.data = std::move(*data);
    }
    return packet;
}

// Fields go out in the order `parsePacket` reads them: type 2, namespace "/a", id 7 and data ["x"]
// give `2/a,7["x"]`. The default namespace is left out together with its comma.
QByteArray encodePacket(const Packet &packet)
{
    QByteArray out;
    out.append(char('0' + int(packet.type)));
    if (packet.nsp != QLatin1String("/")) {
        out.append(packet.nsp.toUtf8());
        out.append(',');
    }
    // This tests presence, not value, so id 0 is written too.
    if (packet.id)
        out.append(QByteArray::number(*packet.id));
    if (packet.data)
        out.append(jsonText(*packet.data));
    return out;
}

} // namespace yard::socket_io
