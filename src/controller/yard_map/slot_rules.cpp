#include "controller/yard_map/slot_rules.h"

#include <algorithm>
#include <iterator>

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
                m_cells.add(main, &placement);
                m_mainCells.add(main, &placement);
                m_occupants[main.bay].push_back({&placement, main.row, main.tier, false});
            }
        }
        for (const PlacementPosition &extra : placement.additionalBays) {
            if (!extra.bay)
                continue;
            const Key cell{*extra.bay, extra.row, extra.tier == 0 ? mainTier : extra.tier};
            m_cells.add(cell, &placement);
            m_occupants[cell.bay].push_back({&placement, cell.row, cell.tier, true});
        }
    }
    m_cells.finish();
    m_mainCells.finish();
}

void SlotIndex::Cells::finish()
{
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    auto out = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (out != m_entries.begin() && std::prev(out)->first == it->first) {
            Fill &fill = std::prev(out)->second;
            if (fill.first->id != it->second.first->id)
                fill.mixed = true;
            continue;
        }
        *out++ = *it;
    }
    m_entries.erase(out, m_entries.end());
}

const SlotIndex::Fill *SlotIndex::Cells::find(Key key) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const auto &entry, const Key &k) { return entry.first < k; });
    return it != m_entries.end() && it->first == key ? &it->second : nullptr;
}

bool SlotIndex::taken(const Cells &cells, Key key, const std::optional<QString> &exclude)
{
    const Fill *fill = cells.find(key);
    return fill && fill->takenFor(exclude);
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
