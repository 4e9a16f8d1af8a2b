/*
 * Reads a yard search hit through a table that pairs each key with a member and a reader, then
 * answers questions derived from those fields. The readers turn missing or odd values into empty
 * texts, zeros or false, and the derived state, size and booking text rely on those defaults.
 */
#include "model/yard_map/equipment_on_yard_model.h"

#include "model/yard_map/yard_map_fields.h"

namespace yard {

using namespace json;
namespace fields = yard_map_fields;

namespace {

using fields::read;

// Trimming makes a blank text empty, which hasBooking() and bookingOrReference() depend on when
// they test isEmpty().
QString trimmed(const object &o, std::string_view key)
{
    return fields::Text{}(o, key).trimmed();
}

// Zero doubles as "not known": derivedState() does not compare weights unless the tare is above
// it.
JsonNumber numberOrZero(const object &o, std::string_view key)
{
    return fields::OptNumberAsSent{}(o, key).value_or(JsonNumber::whole(0));
}

// A number 1 or a text "true" gives false, as does a missing key.
bool literalTrue(const object &o, std::string_view key)
{
    const value *v = fields::present(o, key);
    return v && v->is_bool() && v->get_bool();
}

constexpr auto kEquipmentFields = records::table(
    read("id", &EquipmentOnYard::id, fields::Text{}),
    read("equipmentNumber", &EquipmentOnYard::equipmentNumber, fields::Text{}),
    read("equipmentType", &EquipmentOnYard::equipmentType, fields::Text{}),
    read("equipmentSize", &EquipmentOnYard::equipmentSize, fields::Text{}),
    read("equipmentStatus", &EquipmentOnYard::equipmentStatus, fields::Text{}),
    read("lastYardLocation", &EquipmentOnYard::lastYardLocation, fields::Text{}),
    read("lastPosition", &EquipmentOnYard::lastPosition, fields::Text{}),
    read("line", &EquipmentOnYard::line, fields::Text{}),
    read("lastBookingNumber", &EquipmentOnYard::lastBookingNumber, &trimmed),
    read("lastReferenceNumber", &EquipmentOnYard::lastReferenceNumber, &trimmed),
    read("tare", &EquipmentOnYard::tare, &numberOrZero),
    read("currentWeight", &EquipmentOnYard::currentWeight, &numberOrZero),
    read("isDamaged", &EquipmentOnYard::isDamaged, &literalTrue));

} // namespace

EquipmentOnYard EquipmentOnYard::fromJson(const boost::json::value &v)
{
    return records::readRecord<EquipmentOnYard>(v, QStringLiteral("equipment"), kEquipmentFields);
}

QString EquipmentOnYard::derivedState() const
{
    static const QString loaded = QStringLiteral("LOADED");
    static const QString empty = QStringLiteral("EMPTY");
    const QString status = equipmentStatus.toLower();
    // "unloaded" holds "load": the empty words are looked for first.
    if (status.contains(QLatin1String("unload")) || status.contains(QLatin1String("empty")))
        return empty;
    if (status.contains(QLatin1String("load")) || status.contains(QLatin1String("full")))
        return loaded;
    // With a tare of 2200, a weight of 24000 is loaded and 2200 is empty; with a tare of 0 even
    // 24000 counts as empty.
    const double tareKg = tare.toDouble();
    return tareKg > 0 && currentWeight.toDouble() > tareKg ? loaded : empty;
}

std::optional<int> EquipmentOnYard::sizeFeet() const
{
    qsizetype start = 0;
    while (start < equipmentSize.size() && !(equipmentSize[start] >= u'0' && equipmentSize[start] <= u'9'))
        ++start;
    if (start == equipmentSize.size())
        return std::nullopt;
    // The run's value only matters up to 53; a long run counts as large.
    qint64 feet = 0;
    // Capping at every digit keeps feet * 10 from overflowing however long the run is; reading
    // stops at the first non-digit, so "45HC" gives 45.
    for (qsizetype i = start; i < equipmentSize.size() && equipmentSize[i] >= u'0' && equipmentSize[i] <= u'9'; ++i)
        feet = std::min<qint64>(feet * 10 + (equipmentSize[i].unicode() - u'0'), 1000);
    // Sizes snap to three classes: 0 to 20 gives 20, 21 to 52 gives 40 (so 45 becomes 40), and 53
    // or more gives 53.
    if (feet <= 20)
        return 20;
    return feet < 53 ? 40 : 53;
}

QString EquipmentOnYard::bookingOrReference() const
{
    return lastBookingNumber.isEmpty() ? lastReferenceNumber : lastBookingNumber;
}

} // namespace yard
