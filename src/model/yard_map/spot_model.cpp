/*
 * Reads a bay from JSON and answers which tiers and container sizes it takes. Spot::fromJson first
 * fills the members through the field table and then runs the geometry checks, which store nothing
 * and matter only for the JsonParseError they may throw. The number readers shared with other
 * tables narrow 64-bit values to int: truncatedInt reports a misfit as none, while StrictInt
 * throws.
 */
#include "model/yard_map/spot_model.h"

#include "model/yard_map/yard_map_fields.h"

#include <limits>

namespace yard {

using namespace json;
namespace fields = yard_map_fields;

namespace {

// A failure inside a nested value names the path to it ("area.lengthFt").
template <typename Check>
void within(std::string_view key, Check check)
{
    try {
        check();
    } catch (const JsonParseError &e) {
        // Each enclosing call puts its own key in front as the error passes outward, so a bad
        // "lat" can be reported under "rowBounds.firstRow.start.".
        throw JsonParseError(fromStd(key) + QStringLiteral(".") + e.message());
    }
}

// The geometry of a bay: each part, when present, must have its kind.
void checkPoint(const object &o, std::string_view key)
{
    if (const object *point = optObject(o, key)) {
        within(key, [point] {
            optNumber(*point, "lat");
            optNumber(*point, "lng");
        });
    }
}

void checkSegment(const object &o, std::string_view key)
{
    if (const object *segment = optObject(o, key)) {
        within(key, [segment] {
            checkPoint(*segment, "start");
            checkPoint(*segment, "end");
        });
    }
}

void checkGeometry(const object &o)
{
    optNumber(o, "spaceBetweenContainersFt");
    if (const object *area = optObject(o, "area")) {
        within("area", [area] {
            optNumber(*area, "lengthFt");
            optNumber(*area, "widthFt");
        });
    }
    if (const object *bounds = optObject(o, "rowBounds")) {
        within("rowBounds", [bounds] {
            checkSegment(*bounds, "firstRow");
            checkSegment(*bounds, "lastRow");
        });
    }
    // The list is walked only for its checks: each row yields a dummy 0 and the resulting list is
    // dropped.
    json::list<int>(o, "rows", [](const value &row) {
        const object &r = asObject(row, QStringLiteral("row"));
        optInt(r, "rowNumber");
        checkPoint(r, "start");
        checkPoint(r, "end");
        return 0;
    });
}

QList<int> containerSizes(const object &o, std::string_view key)
{
    QList<int> sizes;
    for (int size : json::list<int>(o, key, [](const value &item) {
             // truncatedInt gives none both for a wrong kind and for a number too large, so the
             // kind is tested first to keep the two messages apart.
             if (!item.is_number())
                 throw JsonParseError(QStringLiteral("must be a number, not %1").arg(kindName(item)));
             const std::optional<int> feet = fields::truncatedInt(item);
             if (!feet)
                 throw JsonParseError(QStringLiteral("is out of range"));
             return *feet;
         }))
        sizes << size;
    return sizes;
}

using fields::read;

// Each entry ties a key to a member and its reader; the id comes from "_id", or from "id" when
// "_id" is absent or null.
constexpr auto kSpotFields = records::table(
    read("_id", &Spot::id, fields::Text{"", "id"}),
    read("yard", &Spot::yard, fields::Text{""}),
    read("bayNumber", &Spot::bayNumber, fields::StrictInt{0}),
    read("type", &Spot::type, fields::Text{"OPERATION"}),
    read("numberOfRows", &Spot::numberOfRows, fields::StrictInt{0}),
    read("tierLimitEmpty", &Spot::tierLimitEmpty, fields::StrictInt{1}),
    read("tierLimitLoaded", &Spot::tierLimitLoaded, fields::StrictInt{1}),
    read("containerSizes", &Spot::containerSizes, &containerSizes));

} // namespace

namespace yard_map_fields {

std::optional<int> truncatedInt(const boost::json::value &v)
{
    const std::optional<JsonNumber> n = JsonNumber::from(v);
    const std::optional<qint64> whole = n ? n->toInt() : std::nullopt;
    // The range is checked before the cast: 3000000000 fits a qint64 but not an int, and gives
    // none.
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*whole);
}

int StrictInt::operator()(const boost::json::object &o, std::string_view key) const
{
    const std::optional<qint64> n = json::optInt(o, key);
    if (!n)
        return fallback;
    if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        throw JsonParseError(QStringLiteral("\"%1\" is out of range").arg(fromStd(key)));
    return int(*n);
}

} // namespace yard_map_fields

Spot Spot::fromJson(const boost::json::value &v)
{
    Spot spot = records::readRecord<Spot>(v, QStringLiteral("spot"), kSpotFields);
    // get_object requires an object, so this must stay after readRecord, which is relied on to
    // refuse other kinds.
    checkGeometry(v.get_object());
    return spot;
}

int Spot::tierLimitFor(const QString &state) const
{
    return state == QLatin1String("LOADED") ? tierLimitLoaded : tierLimitEmpty;
}

bool Spot::accepts(std::optional<int> sizeFeet) const
{
    // The match is exact: a bay listing 20 and 40 refuses 45.
    return !sizeFeet || containerSizes.isEmpty() || containerSizes.contains(*sizeFeet);
}

} // namespace yard
