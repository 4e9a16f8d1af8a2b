// Sample yard map: EASTPIER has eight bays of twelve rows, BAYSIDE and QUAV a
// few smaller ones. Stacks are seeded from the bottom up, loaded containers
// no higher than the loaded limit, and a few 40 ft containers reach into the
// next bay. A larger day grows every yard: more bays (the sample's pattern
// repeated), longer rows and more placements (EASTPIER holds 60 a day-scale
// step, 6,000 at 100).

#include "yard_map_data.h"

#include "standin_data.h"
#include "standin_server.h"
#include "transload_data.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>

namespace yard::standin {

namespace {

// One bay as the sample lays it down. An empty `sizes` puts no limit on container sizes; otherwise
// the seed keeps to the listed ones. Copying a plan does not copy the sizes, since an
// initializer_list only refers to its elements.
struct BayPlan
{
    int bayNumber;
    int rows;
    int tierLimitEmpty;
    int tierLimitLoaded;
    std::initializer_list<int> sizes;
};

struct YardPlan
{
    const char *code;
    std::initializer_list<BayPlan> bays;
    // The least a yard is given. EASTPIER keeps its 220 up to a day scale of 3 (3 × 60 = 180) and
    // takes the scaled count from 4 on (240).
    int placements;
    // Placements per step of the day scale, once that is more.
    int placementsPerScale;
};

// EASTPIER has to stay first: the seed hands the bookings' containers to it, and numbering of the
// made-up ones runs on from yard to yard. Counts and bays belong together. At growth 1 the stack
// heights in seed() offer 222 cells in EASTPIER, 43 in BAYSIDE and exactly 18 in QUAV, so fewer
// rows or lower limits can leave a yard short of its count.
const std::array<YardPlan, 3> kYards{{
    {"EASTPIER",
     {{1, 12, 4, 3, {}}, {2, 12, 4, 3, {}}, {3, 12, 4, 3, {20, 40}}, {4, 12, 4, 3, {20, 40}},
      {5, 12, 3, 2, {40, 53}}, {6, 12, 3, 2, {40, 53}}, {7, 12, 4, 2, {20}}, {8, 12, 4, 2, {}}},
     220, 60},
    {"BAYSIDE", {{1, 8, 3, 2, {}}, {2, 8, 3, 2, {20, 40}}, {3, 6, 2, 1, {53}}}, 40, 12},
    {"QUAV", {{1, 6, 2, 2, {}}, {2, 6, 2, 2, {}}}, 18, 6},
}};

// How many times the sample's bays, and its rows, a day of `dayScale` has:
// enough cells for its placements.
int growth(int dayScale)
{
    // Bays and rows are both multiplied by this, so cells grow with its square; hence the root.
    // Scale 1 gives ceil(0.6) = 1, scale 4 gives ceil(1.2) = 2, scale 100 gives 6. Zero or
    // negative scales count as 1.
    return std::max(1, int(std::ceil(std::sqrt(double(std::max(1, dayScale))) * 0.6)));
}

// The bays of a yard at a growth: the sample's bays, repeated with the
// following numbers, each row count times the growth.
QList<BayPlan> grownBays(const YardPlan &yard, int grow)
{
    QList<BayPlan> sample(yard.bays.begin(), yard.bays.end());
    QList<BayPlan> out;
    // With EASTPIER at growth 2, k = 8 takes the pattern of bay 1 again, as bay 9 with 24 rows.
    // Numbers stay consecutive from 1.
    for (qsizetype k = 0; k < sample.size() * grow; ++k) {
        BayPlan plan = sample[k % sample.size()];
        plan.bayNumber = int(k) + 1;
        plan.rows *= grow;
        out << plan;
    }
    return out;
}

// Rows where a container of EASTPIER's bay 8 also takes the cell in bay 7. The seed uses the list
// twice: first to leave those rows of bay 7 empty, then to extend the containers, so both passes
// must read the same rows.
const QList<int> kOversizedRows{2, 5, 9};

constexpr std::array<const char *, 5> kOwners{"TGHU", "TCNU", "SEGU", "FSCU", "BMOU"};
constexpr std::array<const char *, 4> kLines{"MSC", "MAERSK", "CMA CGM", "ONE"};

QString textOf(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// Only a signed 64-bit integer counts. A missing key, a string or a floating-point number such as
// 2.0 gives the fallback, so callers choose one that cannot be mistaken for a real value.
qint64 whole(const boost::json::object &o, std::string_view key, qint64 fallback = 0)
{
    const auto *v = o.if_contains(key);
    return v && v->is_int64() ? v->as_int64() : fallback;
}

// Builds the JSON record of a bay. The id joins the lower-case yard code and the number, as in
// "eastpier-bay-3", and the length follows the rows: 12 rows give 540 ft.
boost::json::object bayRecord(const QString &yard, const BayPlan &plan)
{
    boost::json::array sizes;
    for (int size : plan.sizes)
        sizes.push_back(size);
    boost::json::object bay;
    bay["_id"] = toJsonString(QStringLiteral("%1-bay-%2").arg(yard.toLower()).arg(plan.bayNumber));
    bay["yard"] = toJsonString(yard);
    bay["bayNumber"] = plan.bayNumber;
    bay["type"] = plan.bayNumber == 8 ? "STORAGE" : "OPERATION";
    bay["numberOfRows"] = plan.rows;
    bay["tierLimitEmpty"] = plan.tierLimitEmpty;
    bay["tierLimitLoaded"] = plan.tierLimitLoaded;
    bay["containerSizes"] = std::move(sizes);
    bay["spaceBetweenContainersFt"] = 1.5;
    bay["area"] = boost::json::object{{"lengthFt", 45.0 * plan.rows}, {"widthFt", 45}};
    return bay;
}

QString utc(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

YardMapStore::YardMapStore(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("yardMapStore"));
}

// Discards whatever the store holds and builds bays and placements anew, with ids from 1 again. It
// therefore has to run before keepIn(), whose restored placements it would otherwise wipe out.
// Without a transload store, all container numbers are made up.
void YardMapStore::seed(const TransloadStore *transload, int dayScale)
{
    spots.clear();
    placements.clear();
    m_next = 1;

    // The containers of the transload bookings stand in EASTPIER first.
    QList<boost::json::object> known;
    if (transload) {
        for (const auto &booking : transload->bookings) {
            // Containers are looked up under the booking record's own id, or under the transload
            // order id when the record has none.
            for (const boost::json::object &container : transload->containers.value(
                     textAt(booking.record, "id").value_or(booking.transloadOrderId)))
                known << container;
        }
    }

    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-20);
    // Runs on across the yards and is not reset, so no two made-up numbers share a serial.
    int serial = 512000;
    const int grow = growth(dayScale);
    for (const YardPlan &yard : kYards) {
        const QString code = QString::fromLatin1(yard.code);
        const QList<BayPlan> plans = grownBays(yard, grow);
        const int count = std::max(yard.placements, yard.placementsPerScale * std::max(1, dayScale));
        QList<boost::json::object> bays;
        for (const BayPlan &plan : plans)
            bays << bayRecord(code, plan);
        spots.insert(code, bays);

        int placed = 0;
        int step = 0;
        // Walks the cells bay by bay, row by row, raising each stack to a
        // height that varies along the rows, until the yard has its count.
        for (const BayPlan &plan : plans) {
            for (int row = 1; row <= plan.rows && placed < count; ++row) {
                // The ends of the 40 ft containers of bay 8 (below).
                if (code == QLatin1String("EASTPIER") && plan.bayNumber == 7 && kOversizedRows.contains(row))
                    continue;
                // The remainder keeps the height between 1 and the bay's empty limit. In bay 1
                // with limit 4, row 1 gives 1 + 10 % 4 = 3 and row 2 gives 1 + 17 % 4 = 2.
                const int height = 1 + (row * 7 + plan.bayNumber * 3) % plan.tierLimitEmpty;
                // Tiers are filled upwards from 1, so a yard that reaches its count in the middle
                // of a stack still leaves no gap beneath a container.
                for (int tier = 1; tier <= height && placed < count; ++tier, ++step) {
                    // Every third step is empty even where a loaded container would be allowed. In
                    // bay 7, with a loaded limit of 2, tiers 3 and 4 are always empty.
                    const bool loaded = tier <= plan.tierLimitLoaded && step % 3 != 0;
                    boost::json::object p;
                    p["_id"] = toJsonString(nextId());
                    QString number;
                    // The first placements of EASTPIER take over the bookings' containers with
                    // their equipment ids, one each until the list is used up. Only these carry a
                    // `containerId`.
                    if (code == QLatin1String("EASTPIER") && placed < known.size()) {
                        number = textOf(known[placed], "equipmentNumber");
                        p["containerId"] = toJsonString(textOf(known[placed], "equipmentId"));
                    } else {
                        number = containerNumber(kOwners[std::size_t(step) % kOwners.size()], serial++);
                    }
                    p["containerNumber"] = toJsonString(number);
                    p["yard"] = toJsonString(code);
                    p["bayNumber"] = plan.bayNumber;
                    p["position"] = boost::json::object{{"row", row}, {"tier", tier}};
                    // Half 40 ft, half 20 ft, as far as the bay takes them.
                    int size = step % 2 == 0 ? 40 : 20;
                    // A size the bay does not list becomes its first listed one: in bay 5, which
                    // takes 40 and 53, a 20 turns into 40. Bays without a list keep the
                    // alternation.
                    if (plan.sizes.size() && std::find(plan.sizes.begin(), plan.sizes.end(), size) == plan.sizes.end())
                        size = *plan.sizes.begin();
                    p["containerSize"] = size;
                    p["stateDuringPlacement"] = loaded ? "LOADED" : "EMPTY";
                    p["action"] = step % 29 == 5 ? "IN_OPERATION" : "IDLE";
                    // Each placement lies 55 minutes after the one before it in the same yard, so
                    // lower tiers are always older than those above them.
                    const QDateTime at = start.addSecs(qint64(step) * 3300);
                    p["placementDate"] = toJsonString(utc(at));
                    p["createdAt"] = toJsonString(utc(at));
                    p["isInPosition"] = true;
                    p["terminalDetails"] = boost::json::object{
                        {"status", loaded ? "FULL" : "EMPTY"},
                        {"shippingLine", kLines[std::size_t(step) % kLines.size()]},
                        {"bookingNumber", toJsonString(loaded ? QStringLiteral("BK%1").arg(70100 + step) : QString())},
                        {"tareWeight", 3800 + (step % 5) * 20},
                        {"netWeight", loaded ? 18250.5 + step : 0},
                        {"maxGrossWeight", 30480}};
                    placements << p;
                    ++placed;
                }
            }
        }
    }

    // Three 40 ft containers on the ground of EASTPIER's bay 8 reach into
    // bay 7 (bay 7 takes 20 ft only, so bay 8 holds the main slot).
    for (int row : kOversizedRows) {
        // Points into `placements`, so nothing may be added to or removed from that list until the
        // container has been changed.
        boost::json::object *front = nullptr;
        for (boost::json::object &p : placements) {
            if (textOf(p, "yard") == QLatin1String("EASTPIER") && whole(p, "bayNumber") == 8
                && whole(p["position"].as_object(), "row") == row && whole(p["position"].as_object(), "tier") == 1)
                front = &p;
        }
        // Skips a row that has no ground container in bay 8, or whose cell in bay 7 is taken. Tier
        // 0 in the extra cell means "same tier as the main slot", which is how occupant() reads
        // it.
        if (!front || occupant(QStringLiteral("EASTPIER"), 7, row, 1))
            continue;
        (*front)["containerSize"] = 40;
        (*front)["additionalBays"] = boost::json::array{boost::json::object{{"bay", 7}, {"row", row}, {"tier", 0}}};
    }
}

// Gives null for an unknown yard as well as for an unknown number. The pointer leads into `spots`
// and is void once seed() runs again.
const boost::json::object *YardMapStore::bay(const QString &yard, qint64 bayNumber) const
{
    const auto it = spots.constFind(yard);
    if (it == spots.cend())
        return nullptr;
    for (const boost::json::object &bay : *it) {
        if (whole(bay, "bayNumber") == bayNumber)
            return &bay;
    }
    return nullptr;
}

// The record can be changed in place through the pointer, which must not be kept across a seed(),
// a keepIn() or any other change to the list itself.
boost::json::object *YardMapStore::placement(const QString &id)
{
    for (boost::json::object &p : placements) {
        if (textOf(p, "_id") == id)
            return &p;
    }
    return nullptr;
}

// Finds the container that fills a cell, through its main slot or through a cell it reaches into.
// `exceptId` leaves one container out, so that it does not stand in its own way when a move is
// checked.
const boost::json::object *YardMapStore::occupant(const QString &yard, qint64 bay, qint64 row, qint64 tier,
                                                  const QString &exceptId) const
{
    for (const boost::json::object &p : placements) {
        const auto *inPosition = p.if_contains("isInPosition");
        // Only an explicit false takes a container off the map; a record without the flag counts
        // as standing in its place.
        if (textOf(p, "yard") != yard || textOf(p, "_id") == exceptId || (inPosition && inPosition->is_bool() && !inPosition->as_bool()))
            continue;
        const auto *position = p.if_contains("position");
        if (!position || !position->is_object())
            continue;
        const qint64 mainTier = whole(position->as_object(), "tier");
        if (whole(p, "bayNumber", -1) == bay && whole(position->as_object(), "row") == row && mainTier == tier)
            return &p;
        const auto *extra = p.if_contains("additionalBays");
        if (!extra || !extra->is_array())
            continue;
        for (const auto &cell : extra->as_array()) {
            if (!cell.is_object())
                continue;
            const qint64 cellTier = whole(cell.as_object(), "tier");
            // A container at bay 8, row 2, tier 1 with the extra cell {7, 2, 0} is thus also found
            // at bay 7, row 2, tier 1. The fallback of -1 keeps a cell without a bay number from
            // matching a real bay.
            if (whole(cell.as_object(), "bay", -1) == bay && whole(cell.as_object(), "row") == row
                && (cellTier == 0 ? mainTier : cellTier) == tier)
                return &p;
        }
    }
    return nullptr;
}

// Tells whether a cell holds a container whose main slot is in that very bay. One that merely
// reaches in from the next bay does not count: with the container above, bay 8 gives true and bay
// 7 false. `tier` is looked up as given, without subtracting one.
bool YardMapStore::supports(const QString &yard, qint64 bay, qint64 row, qint64 tier, const QString &exceptId) const
{
    const boost::json::object *below = occupant(yard, bay, row, tier, exceptId);
    return below && whole(*below, "bayNumber", -1) == bay;
}

QString YardMapStore::nextId()
{
    // Padded to five digits, as in "plc-00001"; larger numbers simply get longer.
    return QStringLiteral("plc-%1").arg(m_next++, 5, 10, QLatin1Char('0'));
}

// Ties the store to a file and takes over the placements saved there. Bays are not in the file;
// they come from seed(), which should have run with the same day scale. A missing file is no
// failure, whereas an unusable one gives false and leaves the seeded state untouched.
bool YardMapStore::keepIn(const QString &file, int dayScale, const std::function<void(const QString &)> &log)
{
    m_file = file;
    m_dayScale = dayScale;
    // Connected before the file is read, so changes are saved even after a refusal, and the next
    // one replaces the refused file. Each call adds a connection, so one call per store is enough.
    connect(this, &YardMapStore::placementChanged, this, [this] { save(); });
    QFile in(file);
    if (!in.exists())
        return true;
    const auto refuse = [&](const QString &why) {
        if (log)
            log(QStringLiteral("Yard map: %1 %2; the seeded placements stand").arg(file, why));
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot be read"));
    const std::optional<boost::json::object> saved = parseObject(in.readAll());
    if (!saved)
        return refuse(QStringLiteral("is no JSON object"));
    // Another scale means other bays and row counts, which the saved positions might not fit. A
    // file without a scale reads as -1 and is refused too.
    if (whole(*saved, "dayScale", -1) != dayScale)
        return refuse(QStringLiteral("holds another day scale"));
    const auto *list = saved->if_contains("placements");
    if (!list || !list->is_array())
        return refuse(QStringLiteral("holds no placements"));
    // Collected apart and moved over only once every entry has passed, so a bad one halfway down
    // cannot leave a mixture behind.
    QList<boost::json::object> restored;
    for (const boost::json::value &p : list->as_array()) {
        if (!p.is_object())
            return refuse(QStringLiteral("holds a placement that is no object"));
        restored << p.as_object();
    }
    placements = std::move(restored);
    // Carrying the counter on keeps new ids from repeating those of restored placements.
    m_next = int(std::max<qint64>(whole(*saved, "next", 1), 1));
    return true;
}

void YardMapStore::save() const
{
    // Until keepIn() has named a file, the store lives in memory only.
    if (m_file.isEmpty())
        return;
    boost::json::array list;
    list.reserve(std::size_t(placements.size()));
    for (const boost::json::object &p : placements)
        list.push_back(p);
    const std::string text = boost::json::serialize(
        boost::json::object{{"dayScale", m_dayScale}, {"next", m_next}, {"placements", std::move(list)}});
    // A folder made here is the user's alone, as the sessions' is.
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a write that fails
    // midway leaves the previous file whole. Permissions are narrowed before any content is
    // written.
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(text.data(), qint64(text.size()));
    out.commit();
}

YardMapStore *yardMapStore(StandinServer &server)
{
    // Relies on the object name set in the constructor and on the store being a direct child of
    // the server; without such a child the result is null.
    return server.findChild<YardMapStore *>(QStringLiteral("yardMapStore"), Qt::FindDirectChildrenOnly);
}

} // namespace yard::standin
