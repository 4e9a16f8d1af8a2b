#pragma once

#include "model/yard_map/placement_model.h"
#include "model/yard_map/spot_model.h"

#include <QHash>
#include <QList>
#include <QString>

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
// one yard's bays and placements. The index keeps what it needs of both
// lists itself (it points into neither), and follows the placements one at
// a time: a placement that comes, changes or goes changes only its own
// cells, so that a live map asks no rebuild of the whole per event.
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
    SlotIndex(const SlotIndex &) = delete;
    SlotIndex &operator=(const SlotIndex &) = delete;
    SlotIndex(SlotIndex &&) = default;
    SlotIndex &operator=(SlotIndex &&) = default;

    // The bays, all again (a bay's change is rare; the placements' cells
    // stay as they are).
    void setBays(const QList<Spot> &spots);
    // The placements, all again (a snapshot, a load).
    void setPlacements(const QList<Placement> &placements);
    // One placement came or changed: the cells it filled (when its id was
    // held) are freed and its own filled; it keeps its place among the
    // others. One that is not in position is removed.
    void put(const Placement &placement);
    // One placement gone (every one held under the id): its cells freed.
    void remove(const QString &id);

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
    // Every filled cell of the bay, in the order the placements came (the
    // list's order when it was set; a changed placement keeps its place, a
    // new one comes last): the main cell, then the further ones. Two
    // placements in one cell give two occupants.
    QList<SlotOccupant> occupantsForBay(int bayNumber) const;

    // The first cell of a placement at this slot, and of the further bays
    // (tier 0: the main tier), that a placement other than `exclude` fills.
    std::optional<BayRowTier> firstTakenCell(const BayRowTier &slot, const QList<PlacementPosition> &additionalBays,
                                             const std::optional<QString> &exclude = {}) const;

    // The filled cells, and the placements held.
    std::size_t cellCount() const { return m_cells.size(); }
    std::size_t placementCount() const { return m_entries.size(); }

private:
    struct Key
    {
        int bay;
        int row;
        int tier;
        friend bool operator==(const Key &, const Key &) = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &k) const noexcept
        {
            const std::uint64_t a = std::uint32_t(k.bay);
            const std::uint64_t b = (std::uint64_t(std::uint32_t(k.row)) << 32) | std::uint32_t(k.tier);
            return std::hash<std::uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
        }
    };
    // A cell a placement fills.
    struct Filled
    {
        Key key;
        bool isExtra;
    };
    // A placement held, in the order they came (`order`), with its cells.
    struct Entry
    {
        Placement placement;
        std::uint64_t order = 0;
        std::vector<Filled> cells;
    };
    // Who fills each cell: one entry, seldom more.
    using Cells = std::unordered_map<Key, std::vector<const Entry *>, KeyHash>;

    void add(const Placement &placement, std::uint64_t order);
    void drop(std::uint64_t handle);
    static bool taken(const Cells &cells, Key key, const std::optional<QString> &exclude);

    std::vector<Spot> m_spots;
    std::unordered_map<int, std::size_t> m_bays;
    std::vector<std::size_t> m_baysByNumber;

    // Entries by handle (their `order`): a node keeps its address while
    // others come and go, so the cells may point at it.
    std::unordered_map<std::uint64_t, Entry> m_entries;
    // The handles of each id (more than one only when a list held the id
    // twice).
    QHash<QString, std::vector<std::uint64_t>> m_byId;
    std::uint64_t m_next = 0;
    Cells m_cells;     // every filled cell
    Cells m_mainCells; // main cells only: they hold up the tier above
    // The entries with a cell in each bay, each once.
    std::unordered_map<int, std::vector<const Entry *>> m_byBay;
};

} // namespace yard
