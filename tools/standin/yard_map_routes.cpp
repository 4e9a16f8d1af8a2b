// The yard-mapping endpoints: the bays and placements of a yard, page by
// page with the placement filters, a new placement and a move (kept on the
// placement's "history" with its note and reason). Refusals
// answer {"message": ...}: 400 for a request that cannot be read or a slot
// the bay does not have, 404 for an unknown placement, 409 for a taken
// cell or a container already placed.

#include "standin_server.h"
#include "transload_data.h"
#include "yard_map_data.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QUrlQuery>

namespace yard::standin {

namespace {

ServedReply messageReply(int status, const QString &text)
{
    return jsonReply(status, boost::json::object{{"message", toJsonString(text)}});
}

// Gives an empty string when textAt() finds nothing, so the callers test isEmpty() and treat an
// absent text and a blank one alike.
QString textOf(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// Takes only a value that Boost.JSON holds as a signed 64-bit integer. The text "3" and the number
// 3.0, which parses as a double, both give nothing, so callers see them as missing rather than
// rounded.
std::optional<qint64> wholeAt(const boost::json::object &o, std::string_view key)
{
    const auto *v = o.if_contains(key);
    if (v && v->is_int64())
        return v->as_int64();
    return std::nullopt;
}

// A positive whole query value within [1, max]; `fallback` when absent.
std::optional<int> queryNumber(const QUrlQuery &query, const QString &key, int fallback, int max)
{
    // Only an absent key takes the fallback. A key that is present but empty fails toInt() below
    // and is refused.
    if (!query.hasQueryItem(key))
        return fallback;
    bool ok = false;
    const int n = query.queryItemValue(key).toInt(&ok);
    if (!ok || n < 1 || n > max)
        return std::nullopt;
    return n;
}

// One page of `rows` as the yard-mapping service answers it.
ServedReply page(const QList<boost::json::object> &rows, const QUrlQuery &query, int fallbackLimit, int maxLimit)
{
    const std::optional<int> limit = queryNumber(query, QStringLiteral("limit"), fallbackLimit, maxLimit);
    const std::optional<int> number = queryNumber(query, QStringLiteral("page"), 1, 1000000);
    if (!limit || !number)
        return messageReply(400, QStringLiteral("limit must be 1 to %1 and page at least 1").arg(maxLimit));
    boost::json::array data;
    // Pages count from 1: page 3 with a limit of 50 starts at index 100 and ends at 149. The
    // product is taken in 64 bits, so it does not depend on the range of int.
    const qint64 first = qint64(*number - 1) * *limit;
    // A page past the end runs no turn of the loop and answers 200 with an empty "data".
    for (qint64 i = first; i < rows.size() && i < first + *limit; ++i)
        data.push_back(rows[qsizetype(i)]);
    // "total" counts the rows handed in, not those on the page, so filters have to be applied
    // before page() is called.
    return jsonReply(200, boost::json::object{{"data", std::move(data)},
                                              {"total", std::int64_t(rows.size())},
                                              {"page", *number},
                                              {"limit", *limit}});
}

// The values of a repeated query key, upper-cased and trimmed.
QStringList filterValues(const QUrlQuery &query, const QString &key)
{
    // Blank values are dropped, so a key sent with nothing after it gives an empty list, which
    // matchesFilter() takes as no filter at all.
    QStringList values;
    for (const QString &value : query.allQueryItemValues(key, QUrl::FullyDecoded)) {
        if (!value.trimmed().isEmpty())
            values << value.trimmed().toUpper();
    }
    return values;
}

// An empty list lets everything through. Otherwise the whole value must equal one of the wanted
// ones; both sides are trimmed and upper-cased, here and in filterValues(), so case and outer
// spaces do not matter.
bool matchesFilter(const QStringList &wanted, const QString &value)
{
    return wanted.isEmpty() || wanted.contains(value.trimmed().toUpper());
}

// The cell asked for by a create or move body. readSlot() fills it and writeSlot() stores it on a
// placement.
struct Slot
{
    qint64 bay = 0;
    qint64 row = 0;
    qint64 tier = 0;
    // Already in the form the placement stores: objects with "bay", "row" and "tier".
    boost::json::array additionalBays;
};

// Reads the slot of a create or move body and checks it against the bays
// and the other placements of `yard`; the refusal, or none.
std::optional<ServedReply> readSlot(const YardMapStore &store, const QString &yard, const boost::json::object &body,
                                    qint64 size, const QString &state, const QString &exceptId, Slot &slot)
{
    const std::optional<qint64> bayNumber = wholeAt(body, "bayNumber");
    const auto *position = body.if_contains("position");
    if (!bayNumber || !position || !position->is_object())
        return messageReply(400, QStringLiteral("bayNumber and position are required"));
    const std::optional<qint64> row = wholeAt(position->as_object(), "row");
    const std::optional<qint64> tier = wholeAt(position->as_object(), "tier");
    if (!row || !tier)
        return messageReply(400, QStringLiteral("position needs a whole row and tier"));
    // Filled before the bay is looked up, so after a refusal the slot holds values that were not
    // accepted. Callers may use it only when readSlot() returned nothing.
    slot = Slot{*bayNumber, *row, *tier, {}};

    const boost::json::object *bay = store.bay(yard, slot.bay);
    if (!bay)
        return messageReply(400, QStringLiteral("Bay %1 does not exist in %2").arg(slot.bay).arg(yard));
    // A bay without a whole "numberOfRows" counts as having no rows, so each row asked for in it
    // is refused.
    const qint64 rows = wholeAt(*bay, "numberOfRows").value_or(0);
    if (slot.row < 1 || slot.row > rows)
        return messageReply(400, QStringLiteral("Bay %1 has rows 1 to %2").arg(slot.bay).arg(rows));
    // Each bay has one height for loaded and one for empty containers, and a state other than
    // LOADED takes the empty one. A bay without the limit allows the ground tier only.
    const qint64 limit = wholeAt(*bay, state == QLatin1String("LOADED") ? "tierLimitLoaded" : "tierLimitEmpty").value_or(1);
    if (slot.tier < 1 || slot.tier > limit)
        return messageReply(400, QStringLiteral("Bay %1 stacks %2 containers at most %3 high")
                                     .arg(slot.bay).arg(state.toLower()).arg(limit));
    const auto *sizes = bay->if_contains("containerSizes");
    // The size is checked only when both sides state one. A size of 0 stands for a placement
    // without a recorded size, which a move passes in, and a bay with a missing or empty list
    // takes all sizes.
    if (size > 0 && sizes && sizes->is_array() && !sizes->as_array().empty()) {
        bool accepted = false;
        for (const auto &s : sizes->as_array())
            accepted = accepted || (s.is_int64() && s.as_int64() == size);
        if (!accepted)
            return messageReply(400, QStringLiteral("Bay %1 does not take %2 ft containers").arg(slot.bay).arg(size));
    }
    // `exceptId` leaves the moved placement itself out of the search, so its own present cell
    // counts as free. A create passes an empty id.
    if (const boost::json::object *taken = store.occupant(yard, slot.bay, slot.row, slot.tier, exceptId)) {
        return messageReply(409, QStringLiteral("Bay %1, row %2, tier %3 is taken by %4")
                                     .arg(slot.bay).arg(slot.row).arg(slot.tier).arg(textOf(*taken, "containerNumber")));
    }
    // Tier 1 stands on the ground; a higher one needs a container directly below. Because
    // `exceptId` is left out here too, a container cannot be its own support: moving it from tier
    // 1 to tier 2 of the same row fails unless another placement stands in tier 1.
    if (slot.tier > 1 && !store.supports(yard, slot.bay, slot.row, slot.tier - 1, exceptId))
        return messageReply(400, QStringLiteral("Bay %1, row %2, tier %3 has no container under it")
                                     .arg(slot.bay).arg(slot.row).arg(slot.tier));

    // Further bays are optional; absent and null both mean none, and the slot keeps its empty
    // list.
    const auto *extra = body.if_contains("additionalBays");
    if (extra && !extra->is_null()) {
        if (!extra->is_array())
            return messageReply(400, QStringLiteral("additionalBays must be a list"));
        for (const auto &entry : extra->as_array()) {
            // An entry that is not an object yields no bay and no row, so the one test below
            // refuses it together with entries that lack a number.
            const std::optional<qint64> extraBay = entry.is_object() ? wholeAt(entry.as_object(), "bay") : std::nullopt;
            const std::optional<qint64> extraRow = entry.is_object() ? wholeAt(entry.as_object(), "row") : std::nullopt;
            if (!extraBay || !extraRow)
                return messageReply(400, QStringLiteral("each of additionalBays needs a whole bay and row"));
            const boost::json::object *other = store.bay(yard, *extraBay);
            if (!other)
                return messageReply(400, QStringLiteral("Bay %1 does not exist in %2").arg(*extraBay).arg(yard));
            const qint64 otherRows = wholeAt(*other, "numberOfRows").value_or(0);
            if (*extraRow < 1 || *extraRow > otherRows)
                return messageReply(400, QStringLiteral("Bay %1 has rows 1 to %2").arg(*extraBay).arg(otherRows));
            // An extra cell is tested at the tier of the main slot: for a container going to tier
            // 2, tier 2 of the extra row must be free as well.
            if (const boost::json::object *taken = store.occupant(yard, *extraBay, *extraRow, slot.tier, exceptId)) {
                return messageReply(409, QStringLiteral("Bay %1, row %2, tier %3 is taken by %4")
                                             .arg(*extraBay).arg(*extraRow).arg(slot.tier)
                                             .arg(textOf(*taken, "containerNumber")));
            }
            // The stored tier is 0 whatever the body sent for it; only the bay and row of an entry
            // are read.
            slot.additionalBays.push_back(boost::json::object{{"bay", *extraBay}, {"row", *extraRow}, {"tier", 0}});
        }
    }
    return std::nullopt;
}

// Replaces all three slot fields together. A move whose body has no additionalBays therefore
// clears those of the earlier slot instead of leaving them behind. The slot is taken by value so
// that its list can be moved into the placement.
void writeSlot(boost::json::object &placement, Slot slot)
{
    placement["bayNumber"] = slot.bay;
    placement["position"] = boost::json::object{{"row", slot.row}, {"tier", slot.tier}};
    placement["additionalBays"] = std::move(slot.additionalBays);
}

// The present time in UTC as ISO text with milliseconds, the form given to the stamps this file
// makes itself.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

// Makes the store, fills it and registers its routes. The order matters: the seed is laid down
// first, since keepIn() replaces seeded placements with those of the file and is meant to be
// called once, after seed().
void addYardMapRoutes(StandinServer &server)
{
    // The server is the parent, so it owns the store and deletes it with itself.
    auto *store = new YardMapStore(&server);
    store->seed(transloadStore(server), server.dayScale());
    // With a data folder the placements outlive a restart.
    if (!server.options().dataDir.isEmpty()) {
        // The result needs no handling: when the file is not taken the seeded map stands, and the
        // reason goes to the server's log through the callback.
        store->keepIn(QDir(server.options().dataDir).filePath(QStringLiteral("yard_map_placements.json")),
                      server.dayScale(), [&server](const QString &line) { server.log(line); });
    }
    QPointer<YardMapStore> yardMap(store);

    server.addRoute("GET", QStringLiteral("/spots"), StandinServer::Access::SignedIn,
                    [yardMap](const StandinCall &call, StandinData &) {
                        const QString yard = call.request.query.queryItemValue(QStringLiteral("yard"));
                        if (yard.isEmpty())
                            return messageReply(400, QStringLiteral("yard is required"));
                        // A yard code without bays gives an empty list, so it answers 200 with a
                        // total of 0 and not a refusal. The code is matched exactly, case
                        // included.
                        return page(yardMap->spots.value(yard), call.request.query, 50, 500);
                    });

    server.addRoute("GET", QStringLiteral("/placements"), StandinServer::Access::SignedIn,
                    [yardMap](const StandinCall &call, StandinData &) {
                        const QUrlQuery &query = call.request.query;
                        const QString yard = query.queryItemValue(QStringLiteral("yard"));
                        if (yard.isEmpty())
                            return messageReply(400, QStringLiteral("yard is required"));
                        // Only the exact text "true" narrows the list; with another value, or
                        // none, placements out of position are listed too.
                        const bool inPositionOnly =
                            query.queryItemValue(QStringLiteral("isInPosition")) == QLatin1String("true");
                        const QStringList numbers = filterValues(query, QStringLiteral("containerNumbers"));
                        const QStringList ids = filterValues(query, QStringLiteral("containerIds"));
                        const QStringList bookings = filterValues(query, QStringLiteral("bookingNumbers"));
                        const QStringList lines = filterValues(query, QStringLiteral("shippingLines"));
                        QList<boost::json::object> rows;
                        for (const boost::json::object &p : yardMap->placements) {
                            const auto *inPosition = p.if_contains("isInPosition");
                            // A placement counts as standing unless "isInPosition" is plainly
                            // false; a missing or non-boolean value means it is still there. The
                            // create and the move below apply the same rule.
                            const bool standing = !inPosition || !inPosition->is_bool() || inPosition->as_bool();
                            const auto *details = p.if_contains("terminalDetails");
                            // Without details this is an empty object, so the booking and line
                            // read as empty texts. Such a placement passes while those filters are
                            // unused and drops out as soon as one is set.
                            const boost::json::object terminal =
                                details && details->is_object() ? details->as_object() : boost::json::object{};
                            // The filters narrow each other, while the values within one filter
                            // are alternatives: two container numbers and one shipping line give
                            // the placements of that line with either number.
                            if (textOf(p, "yard") == yard && (standing || !inPositionOnly)
                                && matchesFilter(numbers, textOf(p, "containerNumber"))
                                && matchesFilter(ids, textOf(p, "containerId"))
                                && matchesFilter(bookings, textOf(terminal, "bookingNumber"))
                                && matchesFilter(lines, textOf(terminal, "shippingLine")))
                                rows << p;
                        }
                        return page(rows, query, 50, 500);
                    });

    server.addRoute("POST", QStringLiteral("/placements"), StandinServer::Access::SignedIn,
                    [yardMap](const StandinCall &call, StandinData &) {
                        const std::optional<boost::json::object> body = parseObject(call.request.body);
                        if (!body)
                            return messageReply(400, QStringLiteral("The body must be a JSON object"));
                        // Stored upper-cased and trimmed, so the duplicate test below does not
                        // depend on how the number was typed.
                        const QString number = textOf(*body, "containerNumber").trimmed().toUpper();
                        const QString yard = textOf(*body, "yard");
                        const QString state = textOf(*body, "stateDuringPlacement");
                        const std::optional<qint64> size = wholeAt(*body, "containerSize");
                        if (number.isEmpty())
                            return messageReply(400, QStringLiteral("containerNumber is required"));
                        // The known yards are those that have an entry in `spots`, the same table
                        // readSlot() finds its bays in.
                        if (!yardMap->spots.contains(yard))
                            return messageReply(400, QStringLiteral("Unknown yard \"%1\"").arg(yard));
                        if (state != QLatin1String("EMPTY") && state != QLatin1String("LOADED"))
                            return messageReply(400, QStringLiteral("stateDuringPlacement must be EMPTY or LOADED"));
                        if (!size || (*size != 20 && *size != 40 && *size != 53))
                            return messageReply(400, QStringLiteral("containerSize must be 20, 40 or 53"));
                        // The search covers all yards, since a container can stand in one place
                        // only. A placement whose "isInPosition" is false does not block, so a
                        // container that has left can be placed again.
                        for (const boost::json::object &p : yardMap->placements) {
                            const auto *inPosition = p.if_contains("isInPosition");
                            if (textOf(p, "containerNumber").toUpper() == number
                                && !(inPosition && inPosition->is_bool() && !inPosition->as_bool())) {
                                return messageReply(409, QStringLiteral("%1 is already placed in %2, bay %3")
                                                             .arg(number, textOf(p, "yard"))
                                                             .arg(wholeAt(p, "bayNumber").value_or(0)));
                            }
                        }
                        Slot slot;
                        // This is the last check. Up to here nothing has been changed, so a
                        // refusal uses up no id and leaves no partial placement.
                        if (auto refusal = readSlot(*yardMap, yard, *body, *size, state, QString(), slot))
                            return *refusal;
                        boost::json::object placement;
                        placement["_id"] = toJsonString(yardMap->nextId());
                        placement["containerNumber"] = toJsonString(number);
                        // Optional texts are left out when empty, so a reader finds either a real
                        // value or no key.
                        if (const QString id = textOf(*body, "containerId"); !id.isEmpty())
                            placement["containerId"] = toJsonString(id);
                        placement["yard"] = toJsonString(yard);
                        writeSlot(placement, std::move(slot));
                        placement["containerSize"] = *size;
                        placement["stateDuringPlacement"] = toJsonString(state);
                        placement["action"] = "IDLE";
                        const QString date = textOf(*body, "placementDate");
                        // A date from the body is kept as the text that was sent; only a missing
                        // one is replaced by the present time.
                        placement["placementDate"] = toJsonString(date.isEmpty() ? now() : date);
                        if (const QString notes = textOf(*body, "notes"); !notes.isEmpty())
                            placement["notes"] = toJsonString(notes);
                        placement["isInPosition"] = true;
                        placement["createdAt"] = toJsonString(now());
                        yardMap->placements << placement;
                        // Emitted after the placement is in the list, so a listener that looks in
                        // the store already finds it there. The handler does not call save()
                        // itself.
                        Q_EMIT yardMap->placementChanged(placement);
                        return jsonReply(201, placement);
                    });

    // A pickup here is a move within the yard: the placement keeps its id and stays in position,
    // and only its slot, history and action change.
    server.addRoute("PATCH", QStringLiteral("/placements/{id}/pickup"), StandinServer::Access::SignedIn,
                    [yardMap](const StandinCall &call, StandinData &) {
                        const QString id = call.params.value(QStringLiteral("id"));
                        // Points at the store's own placement, so the writes further down are the
                        // move itself. Nothing in this handler may add to or remove from the list
                        // while the pointer is in use.
                        boost::json::object *placement = yardMap->placement(id);
                        if (!placement)
                            return messageReply(404, QStringLiteral("Placement %1 not found").arg(id));
                        const auto *inPosition = placement->if_contains("isInPosition");
                        // Tested before the body is read: a placement that has left answers 409
                        // even when the body is unreadable.
                        if (inPosition && inPosition->is_bool() && !inPosition->as_bool())
                            return messageReply(409, QStringLiteral("Placement %1 is no longer in position").arg(id));
                        const std::optional<boost::json::object> body = parseObject(call.request.body);
                        if (!body)
                            return messageReply(400, QStringLiteral("The body must be a JSON object"));
                        Slot slot;
                        // Yard, size and state come from the placement and not from the body, so a
                        // move cannot change yard, and the height limit follows the state recorded
                        // at placement. Its own id is passed so that its present cell does not
                        // block it.
                        if (auto refusal = readSlot(*yardMap, textOf(*placement, "yard"), *body,
                                                    wholeAt(*placement, "containerSize").value_or(0),
                                                    textOf(*placement, "stateDuringPlacement"), id, slot))
                            return *refusal;
                        // The move goes on the placement's history with its
                        // note; the placement keeps its own notes.
                        boost::json::object step;
                        step["action"] = "MOVED";
                        if (const QString reason = textOf(*body, "reason"); !reason.isEmpty())
                            step["reason"] = toJsonString(reason);
                        step["date"] = toJsonString(now());
                        // The step records the slot moved to, not the one left. It is filled
                        // before writeSlot(), which is handed the slot by move.
                        step["bayNumber"] = slot.bay;
                        step["position"] = boost::json::object{{"row", slot.row}, {"tier", slot.tier}};
                        if (const QString notes = textOf(*body, "notes").trimmed(); !notes.isEmpty())
                            step["notes"] = toJsonString(notes);
                        writeSlot(*placement, std::move(slot));
                        // Indexing adds a null "history" when there is none, and the test below
                        // turns that, or another non-array value, into an empty list.
                        boost::json::value &history = (*placement)["history"];
                        if (!history.is_array())
                            history = boost::json::array{};
                        // The last use of the `history` reference. It must come before further
                        // keys are written, because adding one can make a Boost.JSON object move
                        // its values.
                        history.as_array().push_back(std::move(step));
                        (*placement)["action"] = "IDLE";
                        Q_EMIT yardMap->placementChanged(*placement);
                        return jsonReply(200, *placement);
                    });
}

} // namespace yard::standin
