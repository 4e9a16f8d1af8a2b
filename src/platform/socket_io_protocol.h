#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <boost/json/value.hpp>

#include <optional>

namespace yard {

// Engine.IO v4 and Socket.IO v5 as the client reads and writes them: pure
// functions, without a connection, so that whatever a server sends can be
// tried on them alone.
namespace socket_io {

// Engine.IO packets: one type digit, then the data.
enum class EngineType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EnginePacket
{
    EngineType type = EngineType::Noop;
    QByteArray data;
};

// Reads one text packet; absent for an empty text or an unknown type.
std::optional<EnginePacket> parseEnginePacket(QByteArrayView text);
QByteArray encodeEnginePacket(EngineType type, QByteArrayView data = {});

// The long-polling payload: text packets joined by the record separator.
inline constexpr char kRecordSeparator = '\x1e';
QList<QByteArrayView> splitPayload(QByteArrayView payload);

// The server's open packet.
struct Handshake
{
    QString sid;
    QList<QString> upgrades;
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
    qint64 maxPayload = 1000000;
};
// Absent when the data is not an object with a text "sid" and whole-number
// timings (not below zero; past what an int holds they are taken as its
// most).
std::optional<Handshake> parseHandshake(QByteArrayView data);

// Socket.IO packets, carried in Engine.IO message packets.
enum class PacketType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

struct Packet
{
    PacketType type = PacketType::Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> id;
    // Absent when the packet carries no data.
    std::optional<boost::json::value> data;
};

// Reads one packet; absent with `error` set when it is malformed (unknown
// type, bad attachment count or id, data that is not JSON).
std::optional<Packet> parsePacket(QByteArrayView text, QString *error = nullptr);
// Writes one packet; a number in its data that JSON cannot hold (infinite,
// not a number) is written as null.
QByteArray encodePacket(const Packet &packet);

} // namespace socket_io
} // namespace yard
