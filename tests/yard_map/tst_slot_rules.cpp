// Where a container may stand: the slot rules over the bays and placements
// of one yard, one table per rule.

#include "controller/yard_map/slot_rules.h"
#include "utils/json_values.h"

#include <QTest>

#include <algorithm>

using namespace yard;

namespace {

// Checks SlotIndex, which is built from a list of bays and a list of placements, through tables of
// small yards written as JSON. The tests ask it whether a cell is taken, whether a tier has
// support, which tier of a row is the lowest free one, and which slot it suggests. In the tables
// "-" means that no placement is left out, and an expected tier of 0 or an empty slot text means
// no answer. The last test changes an index in place and compares it with one built anew from the
// changed list.
QList<Spot> spotsOf(const QByteArray &text)
{
    QList<Spot> spots;
    const boost::json::value list = json::parse(text);
    for (const boost::json::value &v : list.as_array())
        spots << Spot::fromJson(v);
    return spots;
}

// Keeps the order of the array, which matters because the occupants of a bay are expected in the
// order of the placements. The text has to be a JSON array, as as_array() throws on anything else.
QList<Placement> placementsOf(const QByteArray &text)
{
    QList<Placement> placements;
    const boost::json::value list = json::parse(text);
    for (const boost::json::value &v : list.as_array())
        placements << Placement::fromJson(v);
    return placements;
}

// "-" is no placement to leave out.
std::optional<QString> excluded(const QString &id)
{
    // An empty text cannot play this part: it would give an optional that holds an empty id, and a
    // placement may have an empty id.
    return id == QLatin1String("-") ? std::nullopt : std::optional<QString>(id);
}

// Bay 3 of two rows, up to three tiers either way, and bay 4 beside it.
const QByteArray kTwoBays = R"([{"bayNumber": 3, "numberOfRows": 2, "tierLimitEmpty": 3, "tierLimitLoaded": 3},
                               {"bayNumber": 4, "numberOfRows": 2, "tierLimitEmpty": 3, "tierLimitLoaded": 3}])";

// A at bay 3, row 1, tier 1; B on top of it; C oversized at bay 3, row 2,
// tier 1 reaching into bay 4, row 2.
const QByteArray kStack = R"([
    {"_id": "A", "bayNumber": 3, "position": {"row": 1, "tier": 1}},
    {"_id": "B", "bayNumber": 3, "position": {"row": 1, "tier": 2}},
    {"_id": "C", "bayNumber": 3, "position": {"row": 2, "tier": 1}, "additionalBays": [{"bay": 4, "row": 2, "tier": 0}]}
])";

} // namespace

// Qt Test runs a method once for each row of the _data() method named after it; adjacentBays() and
// bays() have no table and run once.
class TestSlotRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void occupied_data();
    void occupied();
    void contiguous_data();
    void contiguous();
    void lowestFreeTier_data();
    void lowestFreeTier();
    void tierLimits_data();
    void tierLimits();
    void oversizedTierZero_data();
    void oversizedTierZero();
    void adjacentBays();
    void suggestions_data();
    void suggestions();
    void bays();
    void changesFollowTheCells_data();
    void changesFollowTheCells();
};

void TestSlotRules::occupied_data()
{
    QTest::addColumn<QByteArray>("placements");
    QTest::addColumn<int>("bay");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("tier");
    // The id of a placement to treat as absent, as for a container that is being moved.
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<bool>("occupied");

    QTest::newRow("main cell") << kStack << 3 << 1 << 1 << "-" << true;
    QTest::newRow("cell above the stack") << kStack << 3 << 1 << 3 << "-" << false;
    QTest::newRow("another row") << kStack << 4 << 1 << 1 << "-" << false;
    // B stands at 3.1.2. With B left out its own cell is free, while A's cell in the next row
    // stays taken.
    QTest::newRow("the moved container's own cell") << kStack << 3 << 1 << 2 << "B" << false;
    QTest::newRow("another container's cell while moving") << kStack << 3 << 1 << 1 << "B" << true;
    // C's further position names bay 4, row 2 with tier 0. Tier 0 takes C's main tier, 1, so the
    // cell filled is 4.2.1.
    QTest::newRow("further bay cell") << kStack << 4 << 2 << 1 << "-" << true;
    QTest::newRow("further bay cell of the moved one") << kStack << 4 << 2 << 1 << "C" << false;
    // A and Z share cell 3.1.1. Leaving A out still leaves Z, so a cell has to know all its
    // occupants and not just the last one.
    QTest::newRow("two in one cell, one moved")
        << QByteArray(R"([{"_id": "A", "bayNumber": 3, "position": {"row": 1, "tier": 1}},
                          {"_id": "Z", "bayNumber": 3, "position": {"row": 1, "tier": 1}}])")
        << 3 << 1 << 1 << "A" << true;
    // Both entries carry the id A, so leaving A out removes both and the cell is free.
    QTest::newRow("the same id twice, moved")
        << QByteArray(R"([{"_id": "A", "bayNumber": 3, "position": {"row": 1, "tier": 1}},
                          {"_id": "A", "bayNumber": 3, "position": {"row": 1, "tier": 1}}])")
        << 3 << 1 << 1 << "A" << false;
    QTest::newRow("not in position fills nothing")
        << QByteArray(R"([{"_id": "A", "bayNumber": 3, "position": {"row": 1, "tier": 1}, "isInPosition": false}])")
        << 3 << 1 << 1 << "-" << false;
    // Asks for row 0, tier 0 to show that a missing position is not read as a position of zeros.
    QTest::newRow("without a position no main cell")
        << QByteArray(R"([{"_id": "A", "bayNumber": 3}])") << 3 << 0 << 0 << "-" << false;
    // The bay named inside the position does not stand in for the missing bayNumber.
    QTest::newRow("without a bay no main cell")
        << QByteArray(R"([{"_id": "A", "position": {"bay": 3, "row": 1, "tier": 1}}])") << 3 << 1 << 1 << "-" << false;
    QTest::newRow("an empty id is a placement too")
        << QByteArray(R"([{"bayNumber": 3, "position": {"row": 1, "tier": 1}}])") << 3 << 1 << 1 << "-" << true;
}

void TestSlotRules::occupied()
{
    QFETCH(QByteArray, placements);
    QFETCH(int, bay);
    QFETCH(int, row);
    QFETCH(int, tier);
    QFETCH(QString, exclude);
    QFETCH(bool, occupied);
    const QList<Spot> spots = spotsOf(kTwoBays);
    const QList<Placement> list = placementsOf(placements);
    const SlotIndex index(spots, list);
    QCOMPARE(index.isSlotOccupied(bay, row, tier, excluded(exclude)), occupied);
}

void TestSlotRules::contiguous_data()
{
    QTest::addColumn<QByteArray>("placements");
    QTest::addColumn<int>("bay");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("tier");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<bool>("contiguous");

    // Tiers 1 and 0 need nothing beneath them, so both pass without a single placement.
    QTest::newRow("tier 1 in an empty bay") << QByteArray("[]") << 3 << 1 << 1 << "-" << true;
    QTest::newRow("tier 0") << QByteArray("[]") << 3 << 1 << 0 << "-" << true;
    QTest::newRow("tier 2 on a container") << kStack << 3 << 1 << 2 << "-" << true;
    QTest::newRow("tier 3 on a container") << kStack << 3 << 1 << 3 << "-" << true;
    // C alone stands in bay 3, row 2, at tier 1. Tier 2 is open, so tier 3 would hang in the air.
    QTest::newRow("tier 3 with only tier 1 taken") << kStack << 3 << 2 << 3 << "-" << false;
    // With B left out, tier 2 under the place asked for is empty: a container cannot rest on
    // itself while it moves.
    QTest::newRow("on the moved container") << kStack << 3 << 1 << 3 << "B" << false;
    // Cell 4.2.1 is taken through C's further bay but does not hold up tier 2. Being taken and
    // giving support are separate questions.
    QTest::newRow("on a further bay's cell") << kStack << 4 << 2 << 2 << "-" << false;
    QTest::newRow("in another bay") << kStack << 4 << 1 << 2 << "-" << false;
}

void TestSlotRules::contiguous()
{
    QFETCH(QByteArray, placements);
    QFETCH(int, bay);
    QFETCH(int, row);
    QFETCH(int, tier);
    QFETCH(QString, exclude);
    QFETCH(bool, contiguous);
    const QList<Spot> spots = spotsOf(kTwoBays);
    const QList<Placement> list = placementsOf(placements);
    QCOMPARE(SlotIndex(spots, list).isStackContiguous(bay, row, tier, excluded(exclude)), contiguous);
}

void TestSlotRules::lowestFreeTier_data()
{
    QTest::addColumn<QByteArray>("placements");
    QTest::addColumn<int>("bay");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<int>("tier"); // 0: none

    QTest::newRow("empty row") << QByteArray("[]") << 3 << 1 << "-" << 1;
    // A and B fill tiers 1 and 2, and tier 3 is still within the limit of 3.
    QTest::newRow("on the stack") << kStack << 3 << 1 << "-" << 3;
    QTest::newRow("next to the oversized one") << kStack << 3 << 2 << "-" << 2;
    // Without B just A is left, so the answer is tier 2, the very tier B stands on. Passing over
    // the container's present slot is left to the suggestion, not done here.
    QTest::newRow("moving the top one") << kStack << 3 << 1 << "B" << 2;
    // Leaving A's cell open under B: the free cell at the bottom, not one
    // above it.
    QTest::newRow("moving the bottom one") << kStack << 3 << 1 << "A" << 1;
    // B floats at tier 2 with nothing under it; the hole at tier 1 is offered, not tier 3 on top.
    QTest::newRow("a hole under a stack")
        << QByteArray(R"([{"_id": "B", "bayNumber": 3, "position": {"row": 1, "tier": 2}}])") << 3 << 1 << "-" << 1;
    // Tier 1 of bay 4, row 2 is filled only through C's further bay:
    // nothing holds up tier 2, and no higher tier is offered over it.
    QTest::newRow("over a further bay's cell") << kStack << 4 << 2 << "-" << 0;
    // Bay 9 is not in the list of bays, so there is no answer even though nothing stands there.
    QTest::newRow("an unknown bay") << QByteArray("[]") << 9 << 1 << "-" << 0;
}

void TestSlotRules::lowestFreeTier()
{
    QFETCH(QByteArray, placements);
    QFETCH(int, bay);
    QFETCH(int, row);
    QFETCH(QString, exclude);
    QFETCH(int, tier);
    const QList<Spot> spots = spotsOf(kTwoBays);
    const QList<Placement> list = placementsOf(placements);
    // The state picks which tier limit applies. Both limits are 3 in these bays, so it makes no
    // difference here; tierLimits() covers the choice.
    const std::optional<int> found = SlotIndex(spots, list).lowestFreeTier(bay, row, excluded(exclude),
                                                                           QStringLiteral("EMPTY"));
    QCOMPARE(found, tier ? std::optional<int>(tier) : std::nullopt);
}

void TestSlotRules::tierLimits_data()
{
    QTest::addColumn<int>("limitEmpty");
    QTest::addColumn<int>("limitLoaded");
    QTest::addColumn<int>("stacked"); // containers in row 1, from tier 1
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("tier"); // 0: none

    // The limit itself is allowed: with two containers standing and a loaded limit of 3, tier 3 is
    // offered.
    QTest::newRow("loaded within its limit") << 1 << 3 << 2 << "LOADED" << 3;
    // The single row already holds one container and the empty limit is 1, so tier 2 is over it.
    QTest::newRow("empty over its limit") << 1 << 3 << 1 << "EMPTY" << 0;
    // Only the exact text LOADED takes the loaded limit. Here "loaded" gets the empty limit of 1
    // and tier 2 is refused, although the loaded limit of 3 would allow it.
    QTest::newRow("lower-case loaded takes the empty limit") << 1 << 3 << 1 << "loaded" << 0;
    // The empty limit of 2 lets tier 2 through; the loaded limit of 1 would have refused it.
    QTest::newRow("any other state takes the empty limit") << 2 << 1 << 1 << "UNKNOWN" << 2;
    // Two containers stand and the loaded limit is 2, so tier 3 is refused; the empty limit of 4
    // plays no part.
    QTest::newRow("loaded at its limit") << 4 << 2 << 2 << "LOADED" << 0;
    // A limit of 0 is a real limit and not a missing one: not even tier 1 of an empty row is
    // offered. A negative limit acts the same way.
    QTest::newRow("a limit of 0") << 0 << 0 << 0 << "EMPTY" << 0;
    QTest::newRow("a negative limit") << -2 << -2 << 0 << "LOADED" << 0;
}

void TestSlotRules::tierLimits()
{
    QFETCH(int, limitEmpty);
    QFETCH(int, limitLoaded);
    QFETCH(int, stacked);
    QFETCH(QString, state);
    QFETCH(int, tier);
    Spot bay;
    bay.bayNumber = 1;
    bay.numberOfRows = 1;
    bay.tierLimitEmpty = limitEmpty;
    bay.tierLimitLoaded = limitLoaded;
    const QList<Spot> spots{bay};
    QList<Placement> list;
    // Fills the row from tier 1 upwards without a gap, so the lowest free tier is stacked + 1
    // unless the limit forbids it. With stacked at 0 the list stays empty.
    for (int t = 1; t <= stacked; ++t) {
        Placement p;
        p.id = QString::number(t);
        p.bayNumber = 1;
        // The first value is the position's own bay. It stays empty, as the main cell takes its
        // bay from bayNumber.
        p.position = PlacementPosition{std::nullopt, 1, t};
        list << p;
    }
    const SlotIndex index(spots, list);
    const std::optional<int> expected = tier ? std::optional<int>(tier) : std::nullopt;
    QCOMPARE(index.lowestFreeTier(1, 1, std::nullopt, state), expected);
    // the suggestion in the bay keeps to the same limit
    QCOMPARE(index.suggestSlotInBay(1, std::nullopt, std::nullopt, state),
             tier ? std::optional<RowTier>(RowTier{1, tier}) : std::nullopt);
}

void TestSlotRules::oversizedTierZero_data()
{
    QTest::addColumn<QByteArray>("placement");
    QTest::addColumn<int>("bay");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("tier");
    QTest::addColumn<bool>("occupied");

    // The main cell is 3.2.2. The first further position has tier 0 and so takes the main tier,
    // filling 4.2.2; the second keeps its own tier and fills 5.1.3; the third names no bay and
    // fills nothing.
    const QByteArray withPosition = R"([{"_id": "O", "bayNumber": 3, "position": {"row": 2, "tier": 2},
                                         "additionalBays": [{"bay": 4, "row": 2, "tier": 0}, {"bay": 5, "row": 1, "tier": 3},
                                                            {"row": 1, "tier": 1}]}])";
    // Neither a position nor a tier is given, so there is no main tier to take over, and the
    // further cell falls back to tier 1.
    const QByteArray withoutPosition = R"([{"_id": "O", "bayNumber": 3, "additionalBays": [{"bay": 4, "row": 2}]}])";

    QTest::newRow("tier 0 is the main tier") << withPosition << 4 << 2 << 2 << true;
    // Tier 0 is replaced by the main tier before the cell is filled, so no cell at tier 0 is ever
    // taken by it.
    QTest::newRow("not tier 0 itself") << withPosition << 4 << 2 << 0 << false;
    QTest::newRow("not the tier below") << withPosition << 4 << 2 << 1 << false;
    // Bay 5 is not among the bays of kTwoBays, yet its cell counts as taken: occupancy follows the
    // placements, not the list of bays.
    QTest::newRow("a tier of its own") << withPosition << 5 << 1 << 3 << true;
    QTest::newRow("a further position without a bay fills nothing") << withPosition << 3 << 1 << 1 << false;
    QTest::newRow("without a position tier 0 is tier 1") << withoutPosition << 4 << 2 << 1 << true;
    QTest::newRow("without a position no main cell") << withoutPosition << 3 << 0 << 0 << false;
    QTest::newRow("without a position, not tier 0") << withoutPosition << 4 << 2 << 0 << false;
}

void TestSlotRules::oversizedTierZero()
{
    QFETCH(QByteArray, placement);
    QFETCH(int, bay);
    QFETCH(int, row);
    QFETCH(int, tier);
    QFETCH(bool, occupied);
    const QList<Spot> spots = spotsOf(kTwoBays);
    const QList<Placement> list = placementsOf(placement);
    QCOMPARE(SlotIndex(spots, list).isSlotOccupied(bay, row, tier), occupied);
}

void TestSlotRules::adjacentBays()
{
    const QList<Spot> spots = spotsOf(kTwoBays);
    const QList<Placement> list = placementsOf(kStack);
    const SlotIndex index(spots, list);

    // Bay 4 holds C once, through its further bay, at the main tier.
    const QList<SlotOccupant> inFour = index.occupantsForBay(4);
    QCOMPARE(inFour.size(), 1);
    QCOMPARE(inFour[0].placement.id, QStringLiteral("C"));
    QCOMPARE(inFour[0].row, 2);
    QCOMPARE(inFour[0].tier, 1);
    // Tells a cell reached through a further position from a main cell.
    QVERIFY(inFour[0].isExtra);
    // Bay 3 in the order of the placements, main cells only.
    QStringList inThree;
    for (const SlotOccupant &o : index.occupantsForBay(3))
        inThree << QStringLiteral("%1@%2.%3%4").arg(o.placement.id).arg(o.row).arg(o.tier).arg(o.isExtra ? "+" : "");
    QCOMPARE(inThree, (QStringList{"A@1.1", "B@1.2", "C@2.1"}));
    // A bay nobody stands in gives an empty list, also when the bay is unknown.
    QVERIFY(index.occupantsForBay(7).isEmpty());

    // A container over bays 3 and 4 at row 2: each cell it would take is
    // looked at, the further bay's at the main tier unless it names one.
    using Cell = std::optional<BayRowTier>;
    const QList<PlacementPosition> intoFour{PlacementPosition{4, 2, 0}};
    // The further position takes tier 2 from the main cell, so 3.2.2 and 4.2.2 are looked at, and
    // both are free above C.
    QCOMPARE(index.firstTakenCell({3, 2, 2}, intoFour), Cell());
    // C holds both 3.2.1 and 4.2.1; the main cell is looked at first, so it is the one reported.
    QCOMPARE(index.firstTakenCell({3, 2, 1}, intoFour), Cell(BayRowTier{3, 2, 1}));
    // Looks at 3.1.3 and 4.2.3. Nothing stands right under 4.2.3, but this call asks only whether
    // cells are taken, not whether they are held up.
    QCOMPARE(index.firstTakenCell({3, 1, 3}, intoFour), Cell());
    QCOMPARE(index.firstTakenCell({3, 1, 3}, {PlacementPosition{4, 2, 1}}), Cell(BayRowTier{4, 2, 1}));
    // C moving over its own cells takes nothing
    QCOMPARE(index.firstTakenCell({3, 2, 1}, intoFour, QStringLiteral("C")), Cell());
    // a further position without a bay takes no cell
    QCOMPARE(index.firstTakenCell({3, 2, 2}, {PlacementPosition{std::nullopt, 1, 1}}), Cell());
}

void TestSlotRules::suggestions_data()
{
    QTest::addColumn<QByteArray>("spots");
    QTest::addColumn<QByteArray>("placements");
    QTest::addColumn<QString>("current"); // "bay.row.tier", or empty
    QTest::addColumn<int>("size");        // 0: none given
    QTest::addColumn<QString>("exclude");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("suggested"); // "bay.row.tier", or empty

    // X stands at 1.1.1. An empty container may not go above tier 1, so it gets row 2; a loaded
    // one may go up to tier 3 and is put on X, because row 1 is tried before row 2.
    const QByteArray twoRows = R"([{"bayNumber": 1, "numberOfRows": 2, "tierLimitEmpty": 1, "tierLimitLoaded": 3}])";
    const QByteArray firstTaken = R"([{"_id": "X", "bayNumber": 1, "position": {"row": 1, "tier": 1}}])";
    QTest::newRow("empty container, next row") << twoRows << firstTaken << "" << 0 << "-" << "EMPTY" << "1.2.1";
    QTest::newRow("loaded container, on top") << twoRows << firstTaken << "" << 0 << "-" << "LOADED" << "1.1.2";
    QTest::newRow("lower-case loaded is empty") << twoRows << firstTaken << "" << 0 << "-" << "loaded" << "1.2.1";

    // The bays are listed out of order, so the answer 2.1.1 shows that the lowest number wins and
    // not the first entry. Bay 9 names no sizes and takes any: 20 fits bays 5 and 9 and gets 5,
    // while 45 fits bay 9 alone.
    const QByteArray sizes = R"([{"bayNumber": 5, "numberOfRows": 1, "containerSizes": [20]},
                                {"bayNumber": 2, "numberOfRows": 1, "containerSizes": [40, 53]},
                                {"bayNumber": 9, "numberOfRows": 1}])";
    QTest::newRow("no size: the lowest bay") << sizes << QByteArray("[]") << "" << 0 << "-" << "EMPTY" << "2.1.1";
    QTest::newRow("20 ft passes the 40 ft bay") << sizes << QByteArray("[]") << "" << 20 << "-" << "EMPTY" << "5.1.1";
    QTest::newRow("45 ft: the bay of any size") << sizes << QByteArray("[]") << "" << 45 << "-" << "EMPTY" << "9.1.1";

    const QByteArray bayTwo = R"([{"bayNumber": 2, "numberOfRows": 2}])";
    const QByteArray alone = R"([{"_id": "M", "bayNumber": 2, "position": {"row": 1, "tier": 1}}])";
    // With M left out 2.1.1 is free again, but it is the current slot, so the answer moves on to
    // row 2.
    QTest::newRow("moving: its own slot is passed over") << bayTwo << alone << "2.1.1" << 0 << "M" << "EMPTY" << "2.2.1";
    // M's own slot is passed over, and tier 2 would have to rest on M itself, so nothing is left
    // to suggest.
    QTest::newRow("moving in a one-row bay: nothing")
        << QByteArray(R"([{"bayNumber": 2, "numberOfRows": 1}])") << alone << "2.1.1" << 0 << "M" << "EMPTY" << "";
    // The current slot rules out just the one cell it names; bay 7 is not even in the list, and
    // bay 2 is offered as usual.
    QTest::newRow("current slot in another bay counts not")
        << bayTwo << QByteArray("[]") << "7.1.1" << 0 << "-" << "EMPTY" << "2.1.1";
    QTest::newRow("a bay of no rows") << QByteArray(R"([{"bayNumber": 2, "numberOfRows": 0}])") << QByteArray("[]")
                                      << "" << 0 << "-" << "EMPTY" << "";
    // The bay gives no tier limit and one container already stands there. No answer is expected,
    // so a missing limit lets a single tier through and no second one.
    QTest::newRow("every bay full")
        << QByteArray(R"([{"bayNumber": 2, "numberOfRows": 1}])") << alone << "" << 0 << "-" << "EMPTY" << "";
    // With a limit of 0 no row can offer a tier, so a search that still tried each row would take
    // two billion steps to find nothing.
    QTest::newRow("a bay claiming two billion rows, tier limit 0")
        << QByteArray(R"([{"bayNumber": 2, "numberOfRows": 2000000000, "tierLimitEmpty": 0}])") << QByteArray("[]")
        << "" << 0 << "-" << "EMPTY" << "";
}

void TestSlotRules::suggestions()
{
    QFETCH(QByteArray, spots);
    QFETCH(QByteArray, placements);
    QFETCH(QString, current);
    QFETCH(int, size);
    QFETCH(QString, exclude);
    QFETCH(QString, state);
    QFETCH(QString, suggested);

    const QList<Spot> bays = spotsOf(spots);
    const QList<Placement> list = placementsOf(placements);
    const SlotIndex index(bays, list);
    std::optional<BayRowTier> at;
    if (!current.isEmpty()) {
        // A current slot must have three numbers parted by dots, as the parts are read without a
        // look at how many there are.
        const QStringList parts = current.split(u'.');
        at = BayRowTier{parts[0].toInt(), parts[1].toInt(), parts[2].toInt()};
    }
    const std::optional<BayRowTier> slot =
        index.suggestNearestSlot(at, size ? std::optional<int>(size) : std::nullopt, excluded(exclude), state);
    // No slot becomes an empty text, which is how the table writes it.
    QCOMPARE(slot ? QStringLiteral("%1.%2.%3").arg(slot->bay).arg(slot->row).arg(slot->tier) : QString(), suggested);
}

void TestSlotRules::bays()
{
    // Two entries claim bay 4: the first in the list is the one found, and the second is never
    // returned for that number.
    const QList<Spot> spots = spotsOf(R"([{"_id": "first", "bayNumber": 4}, {"_id": "second", "bayNumber": 4},
                                          {"_id": "low", "bayNumber": 1}])");
    const QList<Placement> none;
    const SlotIndex index(spots, none);
    QCOMPARE(index.bayByNumber(4)->id, QStringLiteral("first"));
    QCOMPARE(index.bayByNumber(1)->id, QStringLiteral("low"));
    QCOMPARE(index.bayByNumber(2), nullptr);
    // An index made without any lists can be asked as well, and answers with a null pointer.
    QCOMPARE(SlotIndex().bayByNumber(1), nullptr);
}

// The index follows one placement at a time (put, remove) and answers as
// an index built from the list those changes leave: every cell, every
// support, every bay's occupants. A changed placement keeps its place among
// the others; a new one comes last.
void TestSlotRules::changesFollowTheCells_data()
{
    // Each change is "put" with the JSON of a placement, or "remove" with an id; they are applied
    // in the order of the list.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("occupantsOfThree");

    const QString moveB = QStringLiteral(R"(put {"_id": "B", "bayNumber": 3, "position": {"row": 2, "tier": 2}})");
    QTest::newRow("nothing") << QStringList{} << QStringList{"A@1.1", "B@1.2", "C@2.1"};
    QTest::newRow("a new placement")
        << QStringList{R"(put {"_id": "D", "bayNumber": 3, "position": {"row": 1, "tier": 3}})"}
        << QStringList{"A@1.1", "B@1.2", "C@2.1", "D@1.3"};
    QTest::newRow("a move keeps its place") << QStringList{moveB} << QStringList{"A@1.1", "B@2.2", "C@2.1"};
    QTest::newRow("a removal") << QStringList{"remove A"} << QStringList{"B@1.2", "C@2.1"};
    QTest::newRow("an unknown removal") << QStringList{"remove Z"} << QStringList{"A@1.1", "B@1.2", "C@2.1"};
    // A is still known but no longer stands anywhere, so put() has to clear its old cell without
    // filling a new one.
    QTest::newRow("no longer in position")
        << QStringList{R"(put {"_id": "A", "bayNumber": 3, "position": {"row": 1, "tier": 1}, "isInPosition": false})"}
        << QStringList{"B@1.2", "C@2.1"};
    // Bay 3 looks the same afterwards. What changes is bay 4, where the cell 4.2.1 has to be let
    // go; the comparison with the rebuilt index shows that.
    QTest::newRow("the oversized one shrinks")
        << QStringList{R"(put {"_id": "C", "bayNumber": 3, "position": {"row": 2, "tier": 1}})"}
        << QStringList{"A@1.1", "B@1.2", "C@2.1"};
    // E's main cell is in bay 4 and its further position reaches 3.1.3, hence the plus sign in bay
    // 3.
    QTest::newRow("one grows into bay 3 from bay 4")
        << QStringList{R"(put {"_id": "E", "bayNumber": 4, "position": {"row": 1, "tier": 1}, "additionalBays": [{"bay": 3, "row": 1, "tier": 3}]})"}
        << QStringList{"A@1.1", "B@1.2", "C@2.1", "E@1.3+"};
    // F joins A in 3.1.1. Removing A must take away A's share of the cell only, and F must still
    // be found there.
    QTest::newRow("two in one cell, one leaves")
        << QStringList{R"(put {"_id": "F", "bayNumber": 3, "position": {"row": 1, "tier": 1}})", "remove A"}
        << QStringList{"B@1.2", "C@2.1", "F@1.1"};
    // A removal gives up the place in the order, so A comes after C when it returns, unlike a
    // plain put() of a known id.
    QTest::newRow("removed and back: last") << QStringList{"remove A", R"(put {"_id": "A", "bayNumber": 3, "position": {"row": 1, "tier": 1}})"}
                                            << QStringList{"B@1.2", "C@2.1", "A@1.1"};
}

void TestSlotRules::changesFollowTheCells()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, occupantsOfThree);
    const QList<Spot> spots = spotsOf(kTwoBays);
    QList<Placement> list = placementsOf(kStack);
    SlotIndex index(spots, list);
    for (const QString &change : changes) {
        if (change.startsWith(QLatin1String("remove "))) {
            // Skips the seven characters of "remove " to reach the id; further down, mid(4) skips
            // "put " in the same way.
            const QString id = change.mid(7);
            index.remove(id);
            list.removeIf([&](const Placement &p) { return p.id == id; });
            continue;
        }
        const Placement p = Placement::fromJson(json::parse(change.mid(4).toUtf8()));
        index.put(p);
        // Applies to the plain list the order the index must keep: a known id is replaced where it
        // stands, a new one is added at the end.
        const auto same = std::find_if(list.begin(), list.end(), [&](const Placement &q) { return q.id == p.id; });
        if (same != list.end())
            *same = p;
        else
            list << p;
    }
    const SlotIndex rebuilt(spots, list);
    // Asks both indexes about each of the 12 cells of the two bays, once with nothing left out and
    // once without B, so support that depends on the left-out container is compared too.
    for (const std::optional<QString> &exclude : {std::optional<QString>(), std::optional<QString>(QStringLiteral("B"))}) {
        for (int bay = 3; bay <= 4; ++bay) {
            for (int row = 1; row <= 2; ++row) {
                for (int tier = 1; tier <= 3; ++tier) {
                    QCOMPARE(index.isSlotOccupied(bay, row, tier, exclude), rebuilt.isSlotOccupied(bay, row, tier, exclude));
                    QCOMPARE(index.isStackContiguous(bay, row, tier, exclude),
                             rebuilt.isStackContiguous(bay, row, tier, exclude));
                }
            }
        }
    }
    QStringList inThree;
    for (const SlotOccupant &o : index.occupantsForBay(3))
        inThree << QStringLiteral("%1@%2.%3%4").arg(o.placement.id).arg(o.row).arg(o.tier).arg(o.isExtra ? "+" : "");
    QCOMPARE(inThree, occupantsOfThree);
    QCOMPARE(index.occupantsForBay(4).size(), rebuilt.occupantsForBay(4).size());
    // Also compares the number of cells held, which catches a leftover entry that the questions
    // above would not reach.
    QCOMPARE(index.cellCount(), rebuilt.cellCount());
}

QTEST_MAIN(TestSlotRules)
#include "tst_slot_rules.moc"
