// The Yard section: the inventory of a yard (paged, searched by number and
// booking or reference, by type), its pictures served without a token, and
// the moves between yards still in transit with their completion.

#include "ocean_booking_data.h"
#include "standin_server.h"
#include "transload_data.h"
#include "yard_unit_updates.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

namespace yard::standin {

namespace {

// An empty string stands for a missing text, so the tests in this file do not tell an absent key
// from an empty one.
QString yardText(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// An empty search matches everything, which lets callers pass a missing filter straight through.
// Otherwise it is a search for a part, without regard to case: "u12" finds "ABCU123".
bool yardContains(const QString &value, const QString &search)
{
    return search.isEmpty() || value.contains(search, Qt::CaseInsensitive);
}

// The shape of a successful list answer. `totalCount` is passed separately because a paged list
// holds fewer entries than were found.
ServedReply yardEnvelope(boost::json::array data, std::int64_t totalCount, boost::json::array messages = {})
{
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"messages", std::move(messages)},
                                              {"totalCount", totalCount},
                                              {"data", std::move(data)}});
}

// A picture path of the store made absolute on this server.
void yardAbsolute(boost::json::object &holder, const QString &base)
{
    // Only a path that begins with a slash is the store's own; other values are left as they are.
    // `base` must come without a closing slash, or the result would have two.
    if (const QString path = yardText(holder, "picturePath"); path.startsWith(QLatin1Char('/')))
        holder["picturePath"] = toJsonString(base + path);
}

// Works on a copy of the unit, taken by value. The store keeps its short picture paths, and the
// full ones are made anew for each answer from the base URL of that moment.
boost::json::object yardServed(boost::json::object unit, const QString &base)
{
    if (auto *pictures = unit.if_contains("pictures"); pictures && pictures->is_array())
        for (boost::json::value &p : pictures->get_array())
            if (p.is_object())
                yardAbsolute(p.get_object(), base);
    if (auto *inspections = unit.if_contains("inspections"); inspections && inspections->is_array())
        for (boost::json::value &i : inspections->get_array())
            if (i.is_object())
                if (auto *picture = i.get_object().if_contains("inspectionPicture"); picture && picture->is_object())
                    yardAbsolute(picture->get_object(), base);
    // Also applied to the copy, so what it writes goes into the answer and not into the store.
    showHold(unit);
    return unit;
}

// Answers one page of the inventory. It first brings the units up to date with the workspace, then
// walks all of them once, both counting the matches and collecting those of the page.
ServedReply yardInventory(OceanBookingStore &store, const TransloadStore *transload, const QString &base,
                      const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // Has to run before the filters: it can add units and change their booking and reference,
    // which the search below looks at. This is why a read takes the store as non-const.
    followWorkspace(store, transload);
    const QString yard = yardText(*body, "yardLocation");
    const QString number = yardText(*body, "equipmentNumber").trimmed();
    const QString type = yardText(*body, "equipmentType");
    const QString reference = yardText(*body, "referenceNumber").trimmed();
    bool ok = false;
    int page = call.request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    // Bad paging values are replaced and not refused: the page falls back to 1, and a size outside
    // 1 to 1000 to 21.
    if (!ok || page < 1)
        page = 1;
    int perPage = call.request.query.queryItemValue(QStringLiteral("perPage")).toInt(&ok);
    if (!ok || perPage < 1 || perPage > 1000)
        perPage = 21;

    boost::json::array data;
    std::int64_t total = 0;
    // With 21 to a page, page 2 starts at 21 and takes the matches numbered 21 to 41, counted from
    // 0.
    const qsizetype first = qsizetype(page - 1) * perPage;
    for (const boost::json::object &u : std::as_const(store.yardUnits)) {
        // The yard must match as a whole, though in either case; the number and reference searches
        // below accept a part.
        if (!yard.isEmpty() && yardText(u, "lastYardLocation").compare(yard, Qt::CaseInsensitive) != 0)
            continue;
        // An empty type and "ALL" both mean no filter. Other types are compared exactly.
        if (!type.isEmpty() && type != QLatin1String("ALL") && yardText(u, "equipmentType") != type)
            continue;
        if (!yardContains(yardText(u, "equipmentNumber"), number))
            continue;
        // One search text covers two fields; a hit in either the booking number or the reference
        // is enough.
        if (!reference.isEmpty() && !yardContains(yardText(u, "lastBookingNumber"), reference)
            && !yardContains(yardText(u, "lastReferenceNumber"), reference))
            continue;
        // `total` is at this point the index of the current match, so it decides whether the unit
        // is on the page. The loop goes on after the page is full, because the final value is the
        // count of all matches.
        if (total >= first && total < first + perPage)
            data.push_back(yardServed(u, base));
        ++total;
    }
    return yardEnvelope(std::move(data), total);
}

// Lists the open moves, unpaged, narrowed only by a part of the equipment number. An empty body
// object gives them all.
ServedReply yardInTransit(const OceanBookingStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString number = yardText(*body, "equipmentNumber").trimmed();
    boost::json::array data;
    for (const boost::json::object &m : std::as_const(store.yardMoves))
        if (yardContains(yardText(m, "equipmentNumber"), number))
            data.push_back(m);
    // Read before the call below: `data` is moved into an argument there, and arguments have no
    // fixed order of evaluation, so its size could already be 0.
    const auto count = std::int64_t(data.size());
    return yardEnvelope(std::move(data), count);
}

// A request that was understood but turned down: status 200 with "success" false and the reason in
// "errors". Bodies that cannot be used get errorReply() with 400 instead.
ServedReply yardRefused(const QString &error)
{
    return jsonReply(200, boost::json::object{{"success", false},
                                              {"errors", boost::json::array{toJsonString(error)}},
                                              {"messages", boost::json::array{}}});
}

// Ends the moves of the listed units: each is taken off the moves in transit and entered in the
// inventory at `to` through ingateUnit().
ServedReply yardCompleteMove(OceanBookingStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString from = yardText(*body, "fromLocation");
    const QString to = yardText(*body, "toLocation");
    const QDateTime date = QDateTime::fromString(yardText(*body, "movementDate"), Qt::ISODateWithMs);
    const auto *numbers = body->if_contains("containerNumbers");
    // The text must carry its zone. Qt reads an ISO time without one as local time, which fails
    // the UTC test here.
    if (!date.isValid() || date.timeSpec() != Qt::UTC)
        return errorReply(400, QStringLiteral("movementDate must be a UTC date and time."));
    if (from.isEmpty() || to.isEmpty())
        return errorReply(400, QStringLiteral("fromLocation and toLocation are required."));
    if (!numbers || !numbers->is_array() || numbers->get_array().empty())
        return errorReply(400, QStringLiteral("containerNumbers must list the units."));
    // Up to a day ahead is accepted; later than that is a refusal of the request and not a
    // malformed body.
    if (date > QDateTime::currentDateTimeUtc().addDays(1))
        return yardRefused(QStringLiteral("The movement date is in the future."));
    QStringList done;
    for (const boost::json::value &n : numbers->get_array()) {
        // An entry that is not a string becomes an empty number and is turned down by the next
        // test.
        const QString number = n.is_string() ? QString::fromUtf8(n.get_string().data(), qsizetype(n.get_string().size()))
                                             : QString();
        if (number.isEmpty())
            return yardRefused(QStringLiteral("A container number is missing."));
        // Looked up anew for each number, since removing a move shifts the indexes behind it. If
        // several moves carried the number, the last would be taken, as the loop does not stop at
        // a match.
        qsizetype found = -1;
        for (qsizetype i = 0; i < store.yardMoves.size(); ++i)
            if (yardText(store.yardMoves.at(i), "equipmentNumber").compare(number, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            return yardRefused(number + QStringLiteral(" is not in transit."));
        const QString start = yardText(store.yardMoves.at(found), "lastYardLocation");
        // A move without a recorded start accepts whatever `from` says; otherwise the two must
        // agree, apart from case.
        if (!start.isEmpty() && start.compare(from, Qt::CaseInsensitive) != 0)
            return yardRefused(number + QStringLiteral(" is not moving from ") + from + QLatin1Char('.'));
        store.yardMoves.removeAt(found);
        // The type is taken from the inventory when the unit is known there; one that is not
        // listed enters as a container.
        QString type = QStringLiteral("CONTAINER");
        for (const boost::json::object &u : std::as_const(store.yardUnits))
            if (yardText(u, "equipmentNumber").compare(number, Qt::CaseInsensitive) == 0)
                type = yardText(u, "equipmentType");
        ingateUnit(store, number, type, to);
        done << number;
    }
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"errors", nullptr},
                              {"messages", boost::json::array{toJsonString(done.join(QStringLiteral(", "))
                                                                           + QStringLiteral(" arrived at ") + to)}}});
}

// Gives the index of the unit with exactly this id, or -1. An index holds only until a unit is
// added or removed, so callers use it before they change the list.
qsizetype yardUnitIndex(const OceanBookingStore &store, const QString &id)
{
    for (qsizetype i = 0; i < store.yardUnits.size(); ++i)
        if (yardText(store.yardUnits.at(i), "id") == id)
            return i;
    return -1;
}

// Gives the tracking object for writing and creates it when it is missing or not an object. Code
// that only looks should use if_contains(), so that it adds nothing. The reference may go stale
// once another key is added to the unit, which is why callers ask for it again at each write.
boost::json::object &yardTrackingOf(boost::json::object &unit)
{
    boost::json::value &tracking = unit["equipmentTracking"];
    if (!tracking.is_object())
        tracking = boost::json::object{};
    return tracking.as_object();
}

// The answer to an accepted change: one message for each unit, without the "data" and "totalCount"
// of a list.
ServedReply yardAccepted(const QStringList &messages)
{
    boost::json::array list;
    for (const QString &m : messages)
        list.push_back(toJsonString(m));
    return jsonReply(200, boost::json::object{{"success", true}, {"errors", nullptr}, {"messages", std::move(list)}});
}

} // namespace

// Brings the inventory in line with the transload workspace, in that direction only. It first
// indexes the workspace containers by number, then adds those the inventory lacks, then copies
// their fields onto the matching units. It runs on each inventory request, so a repeated run must
// not add a unit twice. Without a transload store it does nothing.
void followWorkspace(OceanBookingStore &store, const TransloadStore *transload)
{
    if (!transload)
        return;
    // What the workspace holds of each of its containers, by number.
    struct Source
    {
        // Points into the transload store's lists. It holds because that store is const here and
        // the index lives only for this call.
        const boost::json::object *record;
        QString bookingId;
        bool assigned; // on the booking's list, else one of its earlier ones still in the yard
    };
    // Keyed by the upper-cased number. The earlier containers go in first and the assigned ones
    // second, and insert() replaces an existing entry, so a number found in both ends up with its
    // assigned record.
    QHash<QString, Source> sources;
    for (auto it = transload->earlierContainers.cbegin(); it != transload->earlierContainers.cend(); ++it)
        for (const boost::json::object &e : it.value())
            if (const QString number = yardText(e, "equipmentnumber"); !number.isEmpty())
                sources.insert(number.toUpper(), Source{&e, it.key(), false});
    for (auto it = transload->containers.cbegin(); it != transload->containers.cend(); ++it)
        for (const boost::json::object &c : it.value())
            if (const QString number = yardText(c, "equipmentNumber"); !number.isEmpty())
                sources.insert(number.toUpper(), Source{&c, it.key(), true});

    // The workspace's containers that joined a yard since the start join the
    // inventory.
    QSet<QString> known;
    for (const boost::json::object &u : std::as_const(store.yardUnits))
        known.insert(yardText(u, "equipmentNumber").toUpper());
    // Only the containers on the bookings' lists are added. The earlier ones can update a unit
    // that is already there, but do not create one.
    for (auto it = transload->containers.cbegin(); it != transload->containers.cend(); ++it)
        for (const boost::json::object &c : it.value()) {
            const QString number = yardText(c, "equipmentNumber");
            if (number.isEmpty() || known.contains(number.toUpper()))
                continue;
            // The yard is the part of the location before the first hyphen: "BAYSIDE-T2" gives
            // "BAYSIDE", and a location without a hyphen is taken whole. An empty one falls back
            // to EASTPIER.
            const QString yard = yardText(c, "lastLocation").section(QLatin1Char('-'), 0, 0);
            ingateUnit(store, number, QStringLiteral("CONTAINER"), yard.isEmpty() ? QStringLiteral("EASTPIER") : yard,
                       yardText(c, "equipmentSize"), yardText(c, "equipmentStatus"));
            // Noted at once, so a number that appears on two bookings is entered only once.
            known.insert(number.toUpper());
        }

    // A unit that is a workspace container shows what the workspace holds of
    // it: its seals, its booking (also its reference), and for one on a
    // booking's list its size, status and weights.
    const auto copy = [](boost::json::object &unit, std::string_view to, const boost::json::object &from,
                         std::string_view key) {
        // A key missing from the workspace record leaves the unit's own value alone; a key that is
        // present replaces it, even when it holds null.
        if (const boost::json::value *value = from.if_contains(key))
            unit[to] = *value;
    };
    for (boost::json::object &u : store.yardUnits) {
        const auto found = sources.constFind(yardText(u, "equipmentNumber").toUpper());
        if (found == sources.cend())
            continue;
        const boost::json::object &c = *found->record;
        // The seals come either as a list or as one text with commas, and the unit shows both
        // forms. The text "S1, S2" gives the list S1 and S2 and keeps the text as it was; a list
        // is joined with a comma and a space.
        boost::json::array seals;
        QStringList sealTexts;
        const boost::json::value *sealValue = c.if_contains("sealNumber");
        if (sealValue && sealValue->is_array()) {
            for (const boost::json::value &seal : sealValue->get_array())
                if (seal.is_string() && !seal.get_string().empty()) {
                    seals.push_back(seal);
                    sealTexts << QString::fromUtf8(seal.get_string().data(), qsizetype(seal.get_string().size()));
                }
        } else if (const QString seal = yardText(c, "sealNumber"); !seal.isEmpty()) {
            for (const QString &part : seal.split(QLatin1Char(','), Qt::SkipEmptyParts))
                seals.push_back(toJsonString(part.trimmed()));
            sealTexts << seal;
        }
        // Written even when there are no seals, so a seal taken off in the workspace disappears
        // from the unit too.
        u["currentSealNumber"] = toJsonString(sealTexts.join(QStringLiteral(", ")));
        u["currentSealNumberList"] = std::move(seals);
        // The booking may not be found, or may have no number. The reference then becomes null,
        // which also clears an older number on the unit.
        const StandinTransloadBooking *booking = transload->booking(found->bookingId);
        const QString bookingNumber = booking ? yardText(booking->record, "bookingNumber") : QString();
        const boost::json::value reference =
            bookingNumber.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(bookingNumber));
        u["lastBookingNumber"] = reference;
        u["lastReferenceNumber"] = reference;
        // An earlier container takes only the seals and the booking; its size, status and weights
        // stay those of the inventory.
        if (!found->assigned)
            continue;
        copy(u, "equipmentSize", c, "equipmentSize");
        copy(u, "equipmentStatus", c, "equipmentStatus");
        copy(u, "maxWeight", c, "maxWeight");
        // The weight has different names on the two sides: "tareWeight" in the workspace is "tare"
        // on the unit.
        copy(u, "tare", c, "tareWeight");
        copy(u, "scaledTare", c, "scaledTare");
    }
}

// Applies RELEASE, ARRIVE or OUTGATE to the units with these ids. Gives nothing, with the store
// unchanged, when the list is empty or an id is not a yard unit, which tells the caller that the
// request was not answered here. Otherwise the reply holds the outcome or the refusal.
std::optional<ServedReply> setYardUnitDates(OceanBookingStore &store, const QString &action, const QString &date,
                                            const QString &yard, const QStringList &ids,
                                            std::optional<bool> confirmEmpty)
{
    // All ids are resolved before anything is written, so one unknown id leaves the other units
    // untouched.
    QList<qsizetype> found;
    for (const QString &id : ids) {
        const qsizetype at = yardUnitIndex(store, id);
        if (at < 0)
            return std::nullopt;
        found.append(at);
    }
    if (found.isEmpty())
        return std::nullopt;
    QStringList messages;
    // Runs over the units twice: the first pass only checks, the second writes. One unit that
    // cannot be released therefore stops the whole request before a single unit has changed.
    if (action == QLatin1String("RELEASE")) {
        for (qsizetype at : std::as_const(found)) {
            boost::json::object &u = store.yardUnits[at];
            const QString number = yardText(u, "equipmentNumber");
            // Read with if_contains() and not yardTrackingOf(), which would add an empty tracking
            // object even to a unit that is then refused.
            const boost::json::value *tracking = u.if_contains("equipmentTracking");
            if (tracking && tracking->is_object() && !textAt(tracking->get_object(), "releaseDate").value_or(QString()).isEmpty())
                return yardRefused(number + QStringLiteral(" is already released."));
            // A hold stops the release, whoever asks.
            if (const QStringList reasons = activeHoldReasons(u); !reasons.isEmpty())
                return yardRefused(number + QStringLiteral(" is on hold (") + reasons.join(QStringLiteral(", "))
                                   + QStringLiteral(") and cannot be released."));
            // A unit counts as empty when its status contains EMPTY in upper or lower case. For
            // the others an answer must be given, and either one will do: false lets the release
            // go on just as true does.
            if (!yardText(u, "equipmentStatus").toUpper().contains(QLatin1String("EMPTY")) && !confirmEmpty)
                return yardRefused(number + QStringLiteral(" is not empty: confirm how to release it."));
        }
        for (qsizetype at : std::as_const(found)) {
            boost::json::object &u = store.yardUnits[at];
            // Only true changes the status to EMPTY; false, or no answer, releases the unit with
            // the status it has.
            if (confirmEmpty.value_or(false))
                u["equipmentStatus"] = "EMPTY";
            messages << yardText(u, "equipmentNumber") + QStringLiteral(" released");
        }
        markYardUnitsReleased(store, ids, date);
        return yardAccepted(messages);
    }
    if (action == QLatin1String("ARRIVE")) {
        for (qsizetype at : std::as_const(found)) {
            boost::json::object &u = store.yardUnits[at];
            // The yard and date are written twice, on the unit itself and in its tracking. The
            // inventory's yard filter reads "lastYardLocation", so the two places must be kept in
            // step.
            u["lastYardLocation"] = toJsonString(yard);
            u["lastDateIn"] = toJsonString(date);
            yardTrackingOf(u)["arrivalDate"] = toJsonString(date);
            yardTrackingOf(u)["servingYard"] = toJsonString(yard);
            messages << yardText(u, "equipmentNumber") + QStringLiteral(" arrived at ") + yard;
        }
        return yardAccepted(messages);
    }
    if (action == QLatin1String("OUTGATE")) {
        // The numbers are collected first, so that the loop calling outgateUnit() no longer relies
        // on the indexes in `found`, which hold only while the list stays the same.
        QStringList numbers;
        for (qsizetype at : std::as_const(found))
            numbers << yardText(store.yardUnits.at(at), "equipmentNumber");
        for (const QString &number : std::as_const(numbers)) {
            outgateUnit(store, number);
            messages << number + QStringLiteral(" outgated from ") + yard;
        }
        return yardAccepted(messages);
    }
    // Reached only after the ids were resolved, so an unknown action for an unknown unit gives
    // nothing instead of this refusal.
    return yardRefused(QStringLiteral("Unknown action ") + action);
}

// Writes the release and checks nothing: holds, an earlier release and the empty status are for
// the caller to test first, as setYardUnitDates() does. Ids without a unit are skipped.
void markYardUnitsReleased(OceanBookingStore &store, const QStringList &ids, const QString &date)
{
    for (const QString &id : ids) {
        const qsizetype at = yardUnitIndex(store, id);
        if (at < 0)
            continue;
        boost::json::object &u = store.yardUnits[at];
        yardTrackingOf(u)["releaseDate"] = toJsonString(date);
        yardTrackingOf(u)["tracingStatus"] = "RELEASED";
        u["currentAssignmentType"] = "RELEASED";
    }
}

// Puts railcars on their tracks. Gives nothing when the list is missing or empty, or an entry is
// not an object or names an unknown unit; a bad or taken place is a refusal with status 200.
std::optional<ServedReply> setYardUnitTrackSequence(OceanBookingStore &store, const boost::json::object &body)
{
    const boost::json::value *list = body.if_contains("trackSequenceList");
    if (!list || !list->is_array() || list->get_array().empty())
        return std::nullopt;
    // Each unit's index goes with its entry in `body`. The pointers hold because the body outlives
    // the call, the indexes because no unit is added or removed below.
    QList<std::pair<qsizetype, const boost::json::object *>> items;
    for (const boost::json::value &item : list->get_array()) {
        if (!item.is_object())
            return std::nullopt;
        const qsizetype at = yardUnitIndex(store, yardText(item.get_object(), "equipmentId"));
        if (at < 0)
            return std::nullopt;
        items.append({at, &item.get_object()});
    }
    QStringList messages;
    for (const auto &[at, entry] : std::as_const(items)) {
        const QString track = yardText(*entry, "track");
        bool ok = false;
        // Read as text and stored as a whole number; 0, a negative number and text that is no
        // number are refused.
        const int sequence = yardText(*entry, "sequence").toInt(&ok);
        if (track.isEmpty() || !ok || sequence < 1)
            return jsonReply(200, boost::json::object{
                                      {"success", false},
                                      {"errors", boost::json::array{"The track and a sequence of 1 or more are required."}}});
        // A place on a track holds one railcar.
        for (qsizetype other = 0; other < store.yardUnits.size(); ++other) {
            // Looks at the units as they stand now, including those placed earlier in this list,
            // so two entries asking for the same place cannot both get it.
            const boost::json::object &o = store.yardUnits.at(other);
            const boost::json::value *taken = o.if_contains("sequence");
            // The unit's own present place does not count against it, so sending the same place
            // again is accepted. A unit without a whole "sequence" holds no place.
            if (other == at || yardText(o, "track") != track || !taken || !taken->is_int64() || taken->get_int64() != sequence)
                continue;
            return jsonReply(200, boost::json::object{
                                      {"success", false},
                                      {"errors", boost::json::array{toJsonString(
                                                     QStringLiteral("Sequence %1 on track %2 is taken by %3.")
                                                         .arg(sequence)
                                                         .arg(track, yardText(o, "equipmentNumber")))}}});
        }
        boost::json::object &u = store.yardUnits[at];
        u["track"] = toJsonString(track);
        u["sequence"] = std::int64_t(sequence);
        // The tracking shows track and sequence as one text: track T1 with sequence 3 reads
        // "T1-3".
        yardTrackingOf(u)["trackSequence"] = toJsonString(QStringLiteral("%1-%2").arg(track).arg(sequence));
        messages << QStringLiteral("%1 placed at %2-%3").arg(yardText(u, "equipmentNumber"), track).arg(sequence);
    }
    return yardAccepted(messages);
}

// Gives the tracks of one lookup type as entries with type, id, name and description. The type is
// compared exactly, and an unknown one gives an empty list.
boost::json::array yardTrackLookup(const QString &type)
{
    struct Tracks
    {
        const char *type;
        std::initializer_list<const char *> names;
    };
    // Static, so that the arrays behind the initializer_list members live as long as the table.
    static const Tracks kTracks[] = {
        {"EastpierYardTrack", {"A (F0101)", "B (F0102)", "C (F0103)", "F0104", "STORAGE"}},
        {"BaysideYardTrack", {"T1", "T2", "T3", "STORAGE"}},
        {"QuavYardTrack", {"Q1", "Q2"}},
    };
    boost::json::array entries;
    for (const Tracks &tracks : kTracks) {
        if (type != QLatin1String(tracks.type))
            continue;
        // Ids count from 1 in the order of the table: T1 is "BaysideYardTrack-1" and that yard's
        // STORAGE is "BaysideYardTrack-4". A name put in the middle would renumber those after it.
        int n = 0;
        for (const char *name : tracks.names)
            entries.push_back(boost::json::object{{"type", tracks.type},
                                                  {"id", toJsonString(QStringLiteral("%1-%2").arg(QLatin1String(tracks.type)).arg(++n))},
                                                  {"name", name},
                                                  {"description", name}});
    }
    return entries;
}

// Registers the inventory, the moves in transit with their completion, and the pictures. The
// handlers hold guarded pointers, because they stay registered with the server while the store may
// be deleted before it; a null store is answered the same way.
void addYardRoutes(StandinServer &server, OceanBookingStore *store)
{
    QPointer<OceanBookingStore> guard(store);
    // Looked up once, here. Without a transload store at this point the inventory is served as it
    // stands, as followWorkspace() then returns at once.
    QPointer<TransloadStore> transload(transloadStore(server));
    QPointer<StandinServer> self(&server);
    const auto unavailable = [] { return errorReply(503, QStringLiteral("The yard data is not available.")); };
    server.addRoute("POST", QStringLiteral("/Equipment/GetEquipmentInventory"), StandinServer::Access::SignedIn,
                    [guard, transload, self, unavailable](const StandinCall &call, StandinData &) {
                        if (!guard || !self)
                            return unavailable();
                        // Asked for on each request and stripped of its closing slash, because the
                        // picture paths it is put before start with one.
                        QString base = self->baseUrl().toString();
                        if (base.endsWith(QLatin1Char('/')))
                            base.chop(1);
                        return yardInventory(*guard, transload.data(), base, call);
                    });
    server.addRoute("POST", QStringLiteral("/YardMove/GetAllEquipmentInTransit"), StandinServer::Access::SignedIn,
                    [guard, unavailable](const StandinCall &call, StandinData &) {
                        return guard ? yardInTransit(*guard, call) : unavailable();
                    });
    server.addRoute("POST", QStringLiteral("/YardMove/CompleteYardMove"), StandinServer::Access::SignedIn,
                    [guard, unavailable](const StandinCall &call, StandinData &) {
                        return guard ? yardCompleteMove(*guard, call) : unavailable();
                    });
    // The only route here open without signing in. The inventory hands out these addresses as
    // plain links, and fetching one needs nothing but the name.
    server.addRoute("GET", QStringLiteral("/yard-pictures/{name}"), StandinServer::Access::Public,
                    [guard](const StandinCall &call, StandinData &) {
                        // With the store gone this answers like an unknown name, 404 and not the
                        // 503 of the other routes.
                        if (!guard)
                            return errorReply(404, QStringLiteral("No such picture."));
                        const auto found = guard->yardPictures.constFind(call.params.value(QStringLiteral("name")));
                        if (found == guard->yardPictures.constEnd())
                            return errorReply(404, QStringLiteral("No such picture."));
                        ServedReply reply;
                        reply.status = 200;
                        reply.contentType = "image/png";
                        reply.body = yardPictureOf(found.value());
                        return reply;
                    });
}

} // namespace yard::standin
