#pragma once

#include "model/yard_map/placement_model.h"
#include "model/yard_map/spot_model.h"

#include <QList>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace yard {

// A slot of a bay: a row and a tier.
struct RowTier
{
    int row = 0;
    int tier = 0;
    friend bool operator==(const RowTier &, const RowTier &) = default;
};

// A slot of the yard: a bay, a row and a tier.
struct BayRowTier
{
    int bay = 0;
    int row = 0;
    int tier = 0;
    friend bool operator==(const BayRowTier &, const BayRowTier &) = default;
};

// One filled cell of a bay.
struct SlotOccupant
{
    Placement placement;
    int row = 0;
    int tier = 0;
    // Filled through one of the placement's further bays.
    bool isExtra = false;
};

// Where a container may stand, answered from an index of the filled cells of
// one yard's bays and placements, built once per change of either list. The
// index holds pointers into the lists it was built from: they must outlive
// it unchanged.
//
// A placement fills its main cell (its bay, and the row and tier of its
// position, when it has both) and one cell for each further bay it names
// (that bay, the row, and the tier, where 0 stands for the main tier, or 1
// without a position). A placement that is not in position fills nothing.
//
// `exclude` names the placement being moved: it neither fills a cell nor
// holds up a tier, so its container can be offered a slot as if it had left
// its own. `state` picks the tier limit: exactly "LOADED" the loaded one,
// anything else the empty one.
class SlotIndex
{
public:
    SlotIndex() = default;
    SlotIndex(const QList<Spot> &spots, const QList<Placement> &placements);

    // The first bay of the list with this number.
    const Spot *bayByNumber(int bayNumber) const;

    // Whether a placement other than `exclude` fills the cell.
    bool isSlotOccupied(int bayNumber, int row, int tier, const std::optional<QString> &exclude = {}) const;
    // Tier 1 (or lower) always; a higher tier when a placement other than
    // `exclude` has its main cell one tier lower in the same bay and row. A
    // container that reaches the bay only through a further bay holds up
    // nothing.
    bool isStackContiguous(int bayNumber, int row, int tier, const std::optional<QString> &exclude = {}) const;
    // The lowest free tier of the row within the bay's limit for `state`,
    // when it stands on a container (or is tier 1): a tier with a free tier
    // below it, or resting on nothing, is never offered.
    std::optional<int> lowestFreeTier(int bayNumber, int row, const std::optional<QString> &exclude,
                                      const QString &state) const;
    // The first row of the bay, from row 1, with a lowest free tier; the
    // container's own row is passed over when that tier is its present one.
    std::optional<RowTier> suggestSlotInBay(int bayNumber, const std::optional<RowTier> &current,
                                            const std::optional<QString> &exclude, const QString &state) const;
    // The first bay by bay number that takes the size (empty sizes: any;
    // no size: every bay) with a slot suggested in it. Only the main bay is
    // looked at.
    std::optional<BayRowTier> suggestNearestSlot(const std::optional<BayRowTier> &current,
                                                 std::optional<int> containerSize,
                                                 const std::optional<QString> &exclude, const QString &state) const;
    // Every filled cell of the bay, in the order of the placements: the
    // main cell, then the further ones. Two placements in one cell give two
    // occupants.
    QList<SlotOccupant> occupantsForBay(int bayNumber) const;

    // The first cell of a placement at this slot, and of the further bays
    // (tier 0: the main tier), that a placement other than `exclude` fills.
    std::optional<BayRowTier> firstTakenCell(const BayRowTier &slot, const QList<PlacementPosition> &additionalBays,
                                             const std::optional<QString> &exclude = {}) const;

    std::size_t cellCount() const { return m_cells.size(); }

private:
    struct Key
    {
        int bay;
        int row;
        int tier;
        friend bool operator==(const Key &, const Key &) = default;
        friend auto operator<=>(const Key &, const Key &) = default;
    };
    // Who fills a cell: the first placement, and whether another one with a
    // different id fills it too. A cell is taken for `exclude` unless every
    // placement in it is the excluded one.
    struct Fill
    {
        const Placement *first = nullptr;
        bool mixed = false;
        bool takenFor(const std::optional<QString> &exclude) const
        {
            return mixed || !exclude || first->id != *exclude;
        }
    };
    // The filled cells in key order, built once: one block of memory that a
    // live map rebuilds on every change, looked up by halving.
    class Cells
    {
    public:
        void reserve(std::size_t n) { m_entries.reserve(n); }
        void add(Key key, const Placement *placement) { m_entries.push_back({key, Fill{placement, false}}); }
        // Sorts the cells and folds the entries of one cell into one: the
        // first placement added, mixed when another id fills it too.
        void finish();
        const Fill *find(Key key) const;
        std::size_t size() const { return m_entries.size(); }

    private:
        std::vector<std::pair<Key, Fill>> m_entries;
    };

    static bool taken(const Cells &cells, Key key, const std::optional<QString> &exclude);

    std::unordered_map<int, const Spot *> m_bays;
    std::vector<const Spot *> m_baysByNumber;
    Cells m_cells;      // every filled cell
    Cells m_mainCells;  // main cells only: they hold up the tier above
    struct OccupantRef
    {
        const Placement *placement;
        int row;
        int tier;
        bool isExtra;
    };
    // The filled cells of each bay, in the order of the placements.
    std::unordered_map<int, std::vector<OccupantRef>> m_occupants;
};

} // namespace yard
