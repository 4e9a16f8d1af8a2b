#include "controller/yard_map/slot_rules.h"

#include <algorithm>

namespace yard {

SlotIndex::SlotIndex(const QList<Spot> &spots, const QList<Placement> &placements)
{
    m_bays.reserve(std::size_t(spots.size()));
    m_baysByNumber.reserve(std::size_t(spots.size()));
    for (const Spot &spot : spots) {
        m_bays.try_emplace(spot.bayNumber, &spot);
        m_baysByNumber.push_back(&spot);
    }
    std::stable_sort(m_baysByNumber.begin(), m_baysByNumber.end(),
                     [](const Spot *a, const Spot *b) { return a->bayNumber < b->bayNumber; });

    m_cells.reserve(std::size_t(placements.size()) * 2);
    m_mainCells.reserve(std::size_t(placements.size()));
    for (const Placement &placement : placements) {
        if (!placement.isInPosition)
            continue;
        int mainTier = 1;
        if (placement.position) {
            mainTier = placement.position->tier;
            if (placement.bayNumber) {
                const Key main{*placement.bayNumber, placement.position->row, mainTier};
                add(m_cells, main, &placement);
                add(m_mainCells, main, &placement);
                m_occupants[main.bay].push_back({&placement, main.row, main.tier, false});
            }
        }
        for (const PlacementPosition &extra : placement.additionalBays) {
            if (!extra.bay)
                continue;
            const Key cell{*extra.bay, extra.row, extra.tier == 0 ? mainTier : extra.tier};
            add(m_cells, cell, &placement);
            m_occupants[cell.bay].push_back({&placement, cell.row, cell.tier, true});
        }
    }
}

void SlotIndex::add(Cells &cells, Key key, const Placement *placement)
{
    auto [it, inserted] = cells.try_emplace(key, Fill{placement, false});
    if (!inserted && it->second.first->id != placement->id)
        it->second.mixed = true;
}

bool SlotIndex::taken(const Cells &cells, Key key, const std::optional<QString> &exclude)
{
    const auto it = cells.find(key);
    return it != cells.end() && it->second.takenFor(exclude);
}

const Spot *SlotIndex::bayByNumber(int bayNumber) const
{
    const auto it = m_bays.find(bayNumber);
    return it == m_bays.end() ? nullptr : it->second;
}

bool SlotIndex::isSlotOccupied(int bayNumber, int row, int tier, const std::optional<QString> &exclude) const
{
    return taken(m_cells, Key{bayNumber, row, tier}, exclude);
}

bool SlotIndex::isStackContiguous(int bayNumber, int row, int tier, const std::optional<QString> &exclude) const
{
    if (tier <= 1)
        return true;
    return taken(m_mainCells, Key{bayNumber, row, tier - 1}, exclude);
}

std::optional<int> SlotIndex::lowestFreeTier(int bayNumber, int row, const std::optional<QString> &exclude,
                                             const QString &state) const
{
    const Spot *bay = bayByNumber(bayNumber);
    if (!bay)
        return std::nullopt;
    const int limit = bay->tierLimitFor(state);
    // Every tier below the first free one is taken, so the loop ends after
    // at most one step more than the cells the row holds.
    for (int tier = 1; tier <= limit; ++tier) {
        if (isSlotOccupied(bayNumber, row, tier, exclude))
            continue;
        // Above a cell that is filled only through a further bay the stack
        // has nothing to rest on, and every higher tier has this free one
        // below it.
        if (!isStackContiguous(bayNumber, row, tier, exclude))
            return std::nullopt;
        return tier;
    }
    return std::nullopt;
}

std::optional<RowTier> SlotIndex::suggestSlotInBay(int bayNumber, const std::optional<RowTier> &current,
                                                   const std::optional<QString> &exclude, const QString &state) const
{
    const Spot *bay = bayByNumber(bayNumber);
    if (!bay || bay->tierLimitFor(state) < 1)
        return std::nullopt;
    // A row without a free tier holds at least one filled cell, so the loop
    // ends within the filled rows and the two after them, however many rows
    // the bay claims.
    for (int row = 1; row <= bay->numberOfRows; ++row) {
        const std::optional<int> tier = lowestFreeTier(bayNumber, row, exclude, state);
        if (!tier)
            continue;
        if (!current || current->row != row || current->tier != *tier)
            return RowTier{row, *tier};
        // The container's own slot: the tiers above it are not offered.
    }
    return std::nullopt;
}

std::optional<BayRowTier> SlotIndex::suggestNearestSlot(const std::optional<BayRowTier> &current,
                                                        std::optional<int> containerSize,
                                                        const std::optional<QString> &exclude,
                                                        const QString &state) const
{
    for (const Spot *bay : m_baysByNumber) {
        if (!bay->accepts(containerSize))
            continue;
        std::optional<RowTier> here;
        if (current && current->bay == bay->bayNumber)
            here = RowTier{current->row, current->tier};
        if (const std::optional<RowTier> slot = suggestSlotInBay(bay->bayNumber, here, exclude, state))
            return BayRowTier{bay->bayNumber, slot->row, slot->tier};
    }
    return std::nullopt;
}

QList<SlotOccupant> SlotIndex::occupantsForBay(int bayNumber) const
{
    QList<SlotOccupant> out;
    const auto it = m_occupants.find(bayNumber);
    if (it == m_occupants.end())
        return out;
    out.reserve(qsizetype(it->second.size()));
    for (const OccupantRef &ref : it->second)
        out << SlotOccupant{*ref.placement, ref.row, ref.tier, ref.isExtra};
    return out;
}

std::optional<BayRowTier> SlotIndex::firstTakenCell(const BayRowTier &slot,
                                                    const QList<PlacementPosition> &additionalBays,
                                                    const std::optional<QString> &exclude) const
{
    if (isSlotOccupied(slot.bay, slot.row, slot.tier, exclude))
        return slot;
    for (const PlacementPosition &extra : additionalBays) {
        if (!extra.bay)
            continue;
        const BayRowTier cell{*extra.bay, extra.row, extra.tier == 0 ? slot.tier : extra.tier};
        if (isSlotOccupied(cell.bay, cell.row, cell.tier, exclude))
            return cell;
    }
    return std::nullopt;
}

} // namespace yard
