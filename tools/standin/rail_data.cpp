/*
 * Keeps railcars and scheduled containers in memory and answers the listings and changes asked of
 * them. The constructor fills both lists with made-up rows; after that the listings hand out
 * copies, while the change methods edit the stored records in place. Accepted and refused changes
 * both answer with status 200, and the success field tells them apart. setDates() uses the
 * railcars it looks up without a null check, so its ids must have passed ownsAll() first.
 * railStore() makes the one store of a server on first use.
 */
#include "rail_data.h"

#include "standin_data.h"
#include "standin_server.h"

#include <boost/json/array.hpp>

#include <QDateTime>

namespace yard::standin {

namespace {

// Text that textAt() does not find reads as empty, so the comparisons below need no separate check
// for it.
QString textOf(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// A refusal is a normal reply with status 200; a client has to read `success` and `errors`, not
// the HTTP status.
ServedReply refusedWith(const QString &text)
{
    return jsonReply(200, boost::json::object{{"success", false},
                                              {"errors", boost::json::array{toJsonString(text)}},
                                              {"messages", boost::json::array{}}});
}

ServedReply acceptedWith(const QStringList &messages)
{
    boost::json::array list;
    for (const QString &m : messages)
        list.push_back(toJsonString(m));
    return jsonReply(200, boost::json::object{{"success", true}, {"errors", boost::json::array{}}, {"messages", list}});
}

// The constructor picks from these tables with a running number modulo the table's length. The
// lengths are written there as plain numbers, so a table that loses an entry needs its modulus
// changed too, or the pick reads past the end.
const char *const kCommodities[] = {"HDPE PELLETS", "LLDPE", "PP HOMOPOLYMER", "PET RESIN"};
const char *const kServices[] = {"BAG", "BULK", "BIG BAG"};
const char *const kStatuses[] = {"LOADED", "EMPTY", "PARTIAL"};
const char *const kTracing[] = {"ON HAND", "CALLED", "AVAILABLE", "INBOUND", "OUTBOUND"};
const char *const kLines[] = {"UP", "BNSF", "CSX", "NS"};

// Counted back from now in UTC: at 12:00, isoAgo(5) gives 07:00 of the same day. The sample dates
// therefore stay recent whenever the program starts.
QString isoAgo(int hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(-3600 * hours).toString(Qt::ISODateWithMs);
}

} // namespace

RailStore::RailStore(int dayScale, QObject *parent)
    : QObject(parent)
{
    // railStore() finds the store by this name; the two must agree, or each call would make a new
    // store.
    setObjectName(QStringLiteral("railStore"));
    int serial = 0;
    // Appends one railcar and returns its record. The pointer is good until the next railcar is
    // added, as the list may then move its elements. The running number sets the id and the varied
    // fields: the fifth is rc-5, TTGX880105, on line BNSF with LLDPE, BIG BAG and PARTIAL.
    const auto railcar = [&](const QString &yard, const QString &track, int sequence) {
        ++serial;
        // The first railcar arrived 49 hours ago and each further one an hour earlier, so no two
        // share an arrival time by default.
        boost::json::object tracking{{"arrivalDate", toJsonString(isoAgo(48 + serial))},
                                     {"tracingStatus", "ON HAND"}};
        boost::json::object r{{"id", toJsonString(QStringLiteral("rc-%1").arg(serial))},
                              {"equipmentNumber", toJsonString(QStringLiteral("TTGX%1").arg(880100 + serial))},
                              {"equipmentSize", "286K"},
                              {"line", kLines[serial % 4]},
                              {"commodityNames", kCommodities[serial % 4]},
                              {"commodityGrades", "A"},
                              {"transloadServices", kServices[serial % 3]},
                              {"equipmentStatus", kStatuses[serial % 3]},
                              {"equipmentTracking", tracking},
                              {"track", toJsonString(track)},
                              {"sequence", std::int64_t(sequence)},
                              {"currentWeight", 182000},
                              {"isOnHold", false}};
        m_railcars.append({yard, std::move(r)});
        return &m_railcars.last().record;
    };
    // EASTPIER: three warehouse tracks, the center beam and storage.
    const QStringList eastTracks{QStringLiteral("A (F0101)"), QStringLiteral("B (F0102)"), QStringLiteral("C (F0103)"),
                                 QStringLiteral("F0104"), QStringLiteral("STORAGE")};
    // Railcars per track, matched to the tracks by index. They add up to 20, so EASTPIER takes
    // rc-1 to rc-20, at list indexes 0 to 19; the code below relies on that sum.
    const int eastCounts[] = {6, 4, 5, 3, 2};
    for (int t = 0; t < eastTracks.size(); ++t)
        for (int s = 1; s <= eastCounts[t]; ++s)
            railcar(QStringLiteral("EASTPIER"), eastTracks[t], s);
    // BAYSIDE: three tracks and storage.
    const QStringList bayTracks{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("STORAGE")};
    // 14 railcars, rc-21 to rc-34. As above, a track's sequences run from 1 without gaps.
    const int bayCounts[] = {5, 4, 3, 2};
    for (int t = 0; t < bayTracks.size(); ++t)
        for (int s = 1; s <= bayCounts[t]; ++s)
            railcar(QStringLiteral("BAYSIDE"), bayTracks[t], s);
    // Two railcars reported for T2-4: the later arrival wins.
    if (auto *r = railcar(QStringLiteral("BAYSIDE"), QStringLiteral("T2"), 4))
        r->at("equipmentTracking").as_object()["arrivalDate"] = toJsonString(isoAgo(1));
    // One beyond the slots of T3 (13 slots).
    railcar(QStringLiteral("BAYSIDE"), QStringLiteral("T3"), 15);
    // Released, released and outgated, held.
    const auto trackingOf = [this](int index) -> boost::json::object & {
        // Takes a list index, which is one less than the number in the id: index 1 is rc-2.
        return m_railcars[index].record.at("equipmentTracking").as_object();
    };
    // rc-2 is released and still there, rc-3 was released 30 hours ago and outgated 2 hours ago,
    // and rc-4 is on hold.
    trackingOf(1)["releaseDate"] = toJsonString(isoAgo(5));
    trackingOf(2)["releaseDate"] = toJsonString(isoAgo(30));
    trackingOf(2)["outgateDate"] = toJsonString(isoAgo(2));
    m_railcars[3].record["isOnHold"] = true;
    // The index of the first BAYSIDE railcar, equal to the sum of eastCounts; a change of those
    // counts has to be made here as well. The lines below thus release rc-22 and hold rc-23.
    const int bayFirst = 20;
    trackingOf(bayFirst + 1)["releaseDate"] = toJsonString(isoAgo(6));
    m_railcars[bayFirst + 2].record["isOnHold"] = true;
    // Railcars of each yard waiting off the tracks, for the picker.
    for (int n = 0; n < 4; ++n) {
        // Made with an empty track and sequence 0, then set to null at once, because spotted()
        // tells a waiting railcar by a null track and would list one with an empty track.
        railcar(QStringLiteral("EASTPIER"), QString(), 0);
        m_railcars.last().record["track"] = nullptr;
        m_railcars.last().record["sequence"] = nullptr;
        railcar(QStringLiteral("BAYSIDE"), QString(), 0);
        m_railcars.last().record["track"] = nullptr;
        m_railcars.last().record["sequence"] = nullptr;
    }
    // The last switch delivery at BAYSIDE, long enough ago to allow another.
    m_lastSwitchDelivery = QDateTime::currentDateTimeUtc().addSecs(-10 * 3600);
    // Scheduled containers: enough for several pages a yard, more with the day scale.
    const QStringList yards{QStringLiteral("EASTPIER"), QStringLiteral("BAYSIDE"), QStringLiteral("QUAV")};
    // Runs on across the yards, so ids and equipment numbers do not repeat: with 40 a yard,
    // BAYSIDE starts at sc-41.
    int container = 0;
    for (const QString &yard : yards) {
        // A day scale of 0 or less still gives 40 containers a yard; a scale of 2 gives 80, or 240
        // in all.
        for (int n = 0; n < 40 * qMax(1, dayScale); ++n) {
            ++container;
            // The number picks the varied fields: sc-1 is EMPTY, 40HC, CALLED, with RES-1 and
            // LLDPE. The yardLocation key is there for the yard filter, and schedule() removes it
            // from its rows.
            m_containers.append(boost::json::object{
                {"id", toJsonString(QStringLiteral("sc-%1").arg(container))},
                {"equipmentNumber", toJsonString(containerNumber("MSCU", 300000 + container))},
                {"equipmentStatus", kStatuses[container % 3]},
                {"equipmentSize", container % 2 ? "40HC" : "20SD"},
                {"line", "MSC"},
                {"equipmentType", "CONTAINER"},
                {"tracingStatus", kTracing[container % 5]},
                {"currentLocation", toJsonString(yard)},
                {"cargoCodes", toJsonString(QStringLiteral("RES-%1").arg(container % 7))},
                {"commodityType", kCommodities[container % 4]},
                {"yardLocation", toJsonString(yard)}});
        }
    }
}

// Returns a pointer into the list, or null for an unknown id. It must not be kept across an
// addition to the list.
RailStore::Railcar *RailStore::find(const QString &id)
{
    for (Railcar &r : m_railcars)
        if (textOf(r.record, "id") == id)
            return &r;
    return nullptr;
}

// Flattens a railcar into the same columns as a scheduled container, so both kinds fit in one
// listing. The location shown is the yard, not the track. at() throws on a missing key, so each
// railcar record has to keep all the keys read here.
boost::json::object RailStore::scheduleRowOf(const Railcar &railcar) const
{
    const boost::json::object &r = railcar.record;
    const boost::json::object &tracking = r.at("equipmentTracking").as_object();
    return boost::json::object{{"id", r.at("id")},
                               {"equipmentNumber", r.at("equipmentNumber")},
                               {"equipmentStatus", r.at("equipmentStatus")},
                               {"equipmentSize", r.at("equipmentSize")},
                               {"line", r.at("line")},
                               {"equipmentType", "RAILCAR"},
                               {"tracingStatus", tracking.at("tracingStatus")},
                               {"currentLocation", toJsonString(railcar.yard)},
                               {"cargoCodes", "RES-1"},
                               {"commodityType", r.at("commodityNames")}};
}

// Railcars come first, then containers, each in stored order. The yard must match exactly, and an
// empty search matches every equipment number. Outgated railcars are included, unlike in
// notOutgated().
QList<boost::json::object> RailStore::schedule(const QString &yard, const QString &search) const
{
    QList<boost::json::object> rows;
    for (const Railcar &r : m_railcars) {
        if (r.yard != yard || !textOf(r.record, "equipmentNumber").contains(search, Qt::CaseInsensitive))
            continue;
        rows.append(scheduleRowOf(r));
    }
    for (const boost::json::object &c : m_containers) {
        if (textOf(c, "yardLocation") != yard || !textOf(c, "equipmentNumber").contains(search, Qt::CaseInsensitive))
            continue;
        // Works on a copy, since erasing the key from the stored container would take it out of
        // every later listing.
        boost::json::object row = c;
        row.erase("yardLocation");
        rows.append(std::move(row));
    }
    return rows;
}

// Any track that is not null counts, so a railcar that was outgated but kept its track is listed
// too. The records are returned whole, with their tracking dates.
QList<boost::json::object> RailStore::spotted(const QString &yard) const
{
    QList<boost::json::object> out;
    for (const Railcar &r : m_railcars)
        if (r.yard == yard && !r.record.at("track").is_null())
            out.append(r.record);
    return out;
}

QList<boost::json::object> RailStore::notOutgated(const QString &yard, const QString &search) const
{
    QList<boost::json::object> out;
    for (const Railcar &r : m_railcars) {
        // The presence of the key decides, not its value; a railcar still in the yard must have no
        // outgateDate at all, not a null one.
        if (r.yard != yard || r.record.at("equipmentTracking").as_object().contains("outgateDate"))
            continue;
        if (textOf(r.record, "equipmentNumber").contains(search, Qt::CaseInsensitive))
            out.append(scheduleRowOf(r));
    }
    return out;
}

// True when each id names a railcar. Ids of scheduled containers do not count, and an empty list
// gives false, so a request without ids is not taken for one about railcars.
bool RailStore::ownsAll(const QStringList &ids) const
{
    if (ids.isEmpty())
        return false;
    for (const QString &id : ids) {
        bool found = false;
        for (const Railcar &r : m_railcars)
            found = found || textOf(r.record, "id") == id;
        if (!found)
            return false;
    }
    return true;
}

// Applies one action to all the listed railcars. RELEASE and OUTGATE check the whole list before
// changing the first record, so a refusal leaves every railcar as it was. The date is stored as
// given, without parsing.
ServedReply RailStore::setDates(const QString &action, const QString &date, const QStringList &ids,
                                std::optional<bool> confirmEmpty)
{
    QList<Railcar *> railcars;
    // An unknown id would put a null pointer in the list, which the loops below dereference; hence
    // the need for ownsAll() beforehand.
    for (const QString &id : ids)
        railcars.append(find(id));
    if (action == QLatin1String("RELEASE")) {
        bool loaded = false;
        for (Railcar *r : std::as_const(railcars)) {
            if (r->record.at("equipmentTracking").as_object().contains("releaseDate"))
                return refusedWith(QStringLiteral("%1 is already released").arg(textOf(r->record, "equipmentNumber")));
            // Anything but EMPTY counts as loaded, PARTIAL included.
            loaded = loaded || textOf(r->record, "equipmentStatus") != QLatin1String("EMPTY");
        }
        // confirmEmpty has three states. Unset, a list with a railcar that is not empty is
        // refused; true releases the railcars and marks them EMPTY; false releases them with their
        // status unchanged.
        if (loaded && !confirmEmpty)
            return refusedWith(QStringLiteral("Railcars are not empty: confirm how to release them"));
        QStringList messages;
        for (Railcar *r : std::as_const(railcars)) {
            r->record.at("equipmentTracking").as_object()["releaseDate"] = toJsonString(date);
            if (confirmEmpty.value_or(false))
                r->record["equipmentStatus"] = "EMPTY";
            messages << textOf(r->record, "equipmentNumber") + QStringLiteral(" released");
        }
        return acceptedWith(messages);
    }
    // An arrival has no condition: a railcar that already has an arrival date gets the new one in
    // its place.
    if (action == QLatin1String("ARRIVE")) {
        QStringList messages;
        for (Railcar *r : std::as_const(railcars)) {
            r->record.at("equipmentTracking").as_object()["arrivalDate"] = toJsonString(date);
            messages << textOf(r->record, "equipmentNumber") + QStringLiteral(" arrived at ") + r->yard;
        }
        return acceptedWith(messages);
    }
    if (action == QLatin1String("OUTGATE")) {
        QStringList messages;
        // A loop of its own, so that one unreleased railcar stops the action before any outgate
        // date is written.
        for (Railcar *r : std::as_const(railcars))
            if (!r->record.at("equipmentTracking").as_object().contains("releaseDate"))
                return refusedWith(QStringLiteral("%1 is not released").arg(textOf(r->record, "equipmentNumber")));
        for (Railcar *r : std::as_const(railcars)) {
            r->record.at("equipmentTracking").as_object()["outgateDate"] = toJsonString(date);
            messages << textOf(r->record, "equipmentNumber") + QStringLiteral(" outgated");
        }
        return acceptedWith(messages);
    }
    return refusedWith(QStringLiteral("Unknown action ") + action);
}

// Returns nothing when the list is empty or an id is no container here, which lets the caller tell
// "not mine" from an answer. All ids are looked up before the first date is written.
std::optional<ServedReply> RailStore::arriveScheduledContainers(const QString &date, const QStringList &ids)
{
    if (ids.isEmpty())
        return std::nullopt;
    QList<boost::json::object *> found;
    for (const QString &id : ids) {
        boost::json::object *match = nullptr;
        for (boost::json::object &c : m_containers)
            if (textOf(c, "id") == id)
                match = &c;
        if (!match)
            return std::nullopt;
        found.append(match);
    }
    QStringList messages;
    // The date becomes a new key of the container, which later schedule() rows then carry as well.
    for (boost::json::object *c : std::as_const(found)) {
        (*c)["arrivalDate"] = toJsonString(date);
        messages << textOf(*c, "equipmentNumber") + QStringLiteral(" arrived at ") + textOf(*c, "yardLocation");
    }
    return acceptedWith(messages);
}

bool RailStore::ownsRailcar(const QString &id) const
{
    return ownsAll({id});
}

// Works in three passes: read the entries, check the places as they would be after all the moves,
// then write. A refusal in the first two leaves every railcar where it was.
ServedReply RailStore::setTrackSequence(const boost::json::object &body)
{
    const boost::json::value *list = body.if_contains("trackSequenceList");
    if (!list || !list->is_array() || list->get_array().empty())
        return refusedWith(QStringLiteral("trackSequenceList is required."));
    // Where each listed railcar goes; checked as a whole before any moves,
    // so that railcars may swap places in one list.
    struct Move
    {
        Railcar *railcar;
        QString track;
        int sequence;
    };
    QList<Move> moves;
    for (const boost::json::value &item : list->get_array()) {
        if (!item.is_object())
            return refusedWith(QStringLiteral("Each entry must be an object."));
        const boost::json::object &entry = item.get_object();
        bool ok = false;
        // A missing or non-numeric sequence leaves `ok` false and is refused below.
        const int sequence = textOf(entry, "sequence").toInt(&ok);
        Railcar *r = find(textOf(entry, "equipmentId"));
        if (!r || !ok || sequence < 1 || textOf(entry, "track").isEmpty())
            return refusedWith(QStringLiteral("Unknown railcar or slot in the track sequence."));
        moves.append({r, textOf(entry, "track"), sequence});
    }
    // A place on a track holds one railcar of its yard.
    for (const Move &move : std::as_const(moves)) {
        for (Railcar &other : m_railcars) {
            // A railcar does not stand in its own way, so it may be listed at the place it already
            // has. Equal track names in different yards are different places.
            if (&other == move.railcar || other.yard != move.railcar->yard)
                continue;
            QString track = textOf(other.record, "track");
            const boost::json::value *held = other.record.if_contains("sequence");
            // A waiting railcar has a null sequence and is read as 0. Moves ask for 1 or more, so
            // it cannot block a place.
            qint64 sequence = held && held->is_int64() ? held->get_int64() : 0;
            // Another railcar in the list counts at its new place, not its present one. When rc-21
            // at T1-1 and rc-22 at T1-2 swap, the check of rc-21 for T1-2 sees rc-22 at T1-1 and
            // finds no clash. For a railcar listed twice the last entry counts, which is also what
            // the writing loop leaves behind.
            for (const Move &moved : std::as_const(moves))
                if (moved.railcar == &other) {
                    track = moved.track;
                    sequence = moved.sequence;
                }
            if (track == move.track && sequence == move.sequence)
                return refusedWith(QStringLiteral("Sequence %1 on track %2 is taken by %3.")
                                       .arg(move.sequence)
                                       .arg(move.track, textOf(other.record, "equipmentNumber")));
        }
    }
    QStringList messages;
    for (const Move &move : std::as_const(moves)) {
        move.railcar->record["track"] = toJsonString(move.track);
        // Stored as a 64-bit integer, the kind the check above looks for when it reads a held
        // sequence.
        move.railcar->record["sequence"] = std::int64_t(move.sequence);
        messages << QStringLiteral("%1 placed at %2-%3").arg(textOf(move.railcar->record, "equipmentNumber"), move.track)
                        .arg(move.sequence);
    }
    return acceptedWith(messages);
}

ServedReply RailStore::setHold(const QStringList &ids, const QStringList &reasons)
{
    // At least one reason must be given, but the reasons are not stored. The refusals here carry
    // their text in `messages` and have no `errors` key, unlike those of refusedWith().
    if (ids.isEmpty() || reasons.isEmpty())
        return jsonReply(200, boost::json::object{{"success", false},
                                                  {"messages", boost::json::array{"A railcar and a reason are required."}}});
    for (const QString &id : ids) {
        Railcar *r = find(id);
        if (!r)
            return jsonReply(200, boost::json::object{{"success", false},
                                                      {"messages", boost::json::array{"Unknown equipment."}}});
        r->record["isOnHold"] = true;
    }
    return acceptedWith({QStringLiteral("Placed on hold")});
}

// Builds the reports anew from the last switch delivery: rsr-2 at its time, then rsr-1 exactly one
// day before. A newly saved delivery therefore shifts both. Yards other than BAYSIDE have none.
QList<boost::json::object> RailStore::spottingReports(const QString &yard) const
{
    QList<boost::json::object> out;
    if (yard != QLatin1String("BAYSIDE") || !m_lastSwitchDelivery.isValid())
        return out;
    // One moment serves as report date, delivery time and creation date; the counts are fixed and
    // do not follow the railcars.
    const auto report = [&yard](const QString &id, const QDateTime &at) {
        return boost::json::object{{"id", toJsonString(id)},
                                   {"reportDate", toJsonString(at.toString(Qt::ISODateWithMs))},
                                   {"yardLocation", toJsonString(yard)},
                                   {"isSwitchDelivery", true},
                                   {"switchDeliveryTime", toJsonString(at.toString(Qt::ISODateWithMs))},
                                   {"status", "COMPLETED"},
                                   {"onHand", 14},
                                   {"atServingYard", 3},
                                   {"totalAvailable", 11},
                                   {"totalPipeline", 6},
                                   {"isSoftDeleted", false},
                                   {"createdBy", "operator@eastpier.yard"},
                                   {"lastModifiedBy", nullptr},
                                   {"createdDate", toJsonString(at.toString(Qt::ISODateWithMs))},
                                   {"lastModifiedDate", nullptr}};
    };
    out.append(report(QStringLiteral("rsr-2"), m_lastSwitchDelivery));
    out.append(report(QStringLiteral("rsr-1"), m_lastSwitchDelivery.addDays(-1)));
    return out;
}

// Places a list of railcars on tracks as one delivery. Every entry is checked before the first
// record is changed, so any refusal, and the question about railcars that are not empty, leaves
// the store untouched.
ServedReply RailStore::switchDelivery(const boost::json::object &body)
{
    const QString yard = textOf(body, "yardLocation");
    const QDateTime arrival = QDateTime::fromString(textOf(body, "switchDeliveryTime"), Qt::ISODateWithMs);
    const boost::json::value *confirmed = body.if_contains("isConfirmedByOperator");
    const boost::json::value *list = body.if_contains("trackSequenceList");
    // The confirmation has to be sent as a boolean, but false is a valid value: it leads to the
    // question further down if a railcar is not empty.
    if (yard.isEmpty() || !arrival.isValid() || !confirmed || !confirmed->is_bool())
        return refusedWith(QStringLiteral("yardLocation, switchDeliveryTime and isConfirmedByOperator are required."));
    if (!list || !list->is_array() || list->get_array().empty())
        return refusedWith(QStringLiteral("trackSequenceList is required."));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Measured from the last delivery to now, not to the arrival time asked for. After a delivery
    // at 08:00 another is refused until 16:00, and accepted from 16:00 on.
    if (yard == QLatin1String("BAYSIDE") && m_lastSwitchDelivery.isValid() && now < m_lastSwitchDelivery.addSecs(8 * 3600))
        return refusedWith(QStringLiteral("A switch delivery was already saved for BAYSIDE in the last 8 hours."));

    struct Placed
    {
        Railcar *railcar;
        QString track;
        int sequence;
    };
    QList<Placed> placed;
    boost::json::array notEmpty;
    for (const boost::json::value &item : list->get_array()) {
        if (!item.is_object())
            return refusedWith(QStringLiteral("Each entry must be an object."));
        const boost::json::object &entry = item.get_object();
        bool ok = false;
        const int sequence = textOf(entry, "sequence").toInt(&ok);
        Railcar *r = find(textOf(entry, "equipmentId"));
        // The railcar must already belong to the yard named in the request, and a slot lies
        // between 1 and 20; setTrackSequence() sets no upper bound.
        if (!r || r->yard != yard || !ok || sequence < 1 || sequence > 20 || textOf(entry, "track").isEmpty())
            return refusedWith(QStringLiteral("Unknown railcar or slot in the switch delivery."));
        if (r->record.at("equipmentTracking").as_object().contains("outgateDate"))
            return refusedWith(textOf(r->record, "equipmentNumber") + QStringLiteral(" was outgated."));
        placed.append({r, textOf(entry, "track"), sequence});
        // Collected rather than refused at once, so that the reply can name all of these railcars
        // together.
        if (textOf(r->record, "equipmentStatus") != QLatin1String("EMPTY"))
            notEmpty.push_back(boost::json::object{{"equipmentId", r->record.at("id")},
                                                   {"equipmentNumber", r->record.at("equipmentNumber")},
                                                   {"equipmentStatus", r->record.at("equipmentStatus")}});
    }
    // Not a final refusal: `data` lists the railcars concerned, and the same request sent with
    // isConfirmedByOperator true goes through.
    if (!notEmpty.empty() && !confirmed->get_bool()) {
        return jsonReply(200, boost::json::object{{"success", false},
                                                  {"errors", boost::json::array{"Some railcars are not empty."}},
                                                  {"messages", boost::json::array{}},
                                                  {"data", std::move(notEmpty)}});
    }
    const QString arrived = arrival.toUTC().toString(Qt::ISODateWithMs);
    for (const Placed &p : placed) {
        boost::json::object &record = p.railcar->record;
        boost::json::object &tracking = record.at("equipmentTracking").as_object();
        // The railcars the operator confirmed are released as they arrive.
        if (textOf(record, "equipmentStatus") != QLatin1String("EMPTY"))
            tracking["releaseDate"] = toJsonString(arrived);
        // A confirmed railcar gets the same moment as release and arrival. Its equipment status
        // stays as it is, unlike in a RELEASE with confirmEmpty true.
        tracking["arrivalDate"] = toJsonString(arrived);
        record["track"] = toJsonString(p.track);
        record["sequence"] = std::int64_t(p.sequence);
    }
    if (yard == QLatin1String("BAYSIDE"))
        m_lastSwitchDelivery = arrival.toUTC();
    return acceptedWith({QStringLiteral("Switch delivery saved: %1 railcar(s) placed").arg(placed.size())});
}

// Returns the server's store, making it on the first call as a child of the server, which then
// owns it. The day scale is read at that moment, so a later change of it does not alter the
// containers.
RailStore *railStore(StandinServer &server)
{
    auto *store = server.findChild<RailStore *>(QStringLiteral("railStore"), Qt::FindDirectChildrenOnly);
    if (!store)
        store = new RailStore(server.dayScale(), &server);
    return store;
}

} // namespace yard::standin
