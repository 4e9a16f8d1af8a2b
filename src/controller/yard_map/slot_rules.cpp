/*
 * Keeps an index of bays and positioned placements and answers which cells are filled and where a
 * container can go. A placement in position becomes one entry under an order number; the maps by
 * cell and by bay point to that entry, and the map by id holds its number. Adding and dropping
 * must therefore keep all the maps in step, and updates go through these two steps. The queries
 * build on each other: filled cells give the lowest free tier of a row, that gives a slot in a
 * bay, and that the first bay with a slot.
 */
#include "controller/yard_map/slot_rules.h"

#include <algorithm>
#include <iterator>

namespace yard {

SlotIndex::SlotIndex(const QList<Spot> &spots, const QList<Placement> &placements)
{
    setBays(spots);
    setPlacements(placements);
}

void SlotIndex::setBays(const QList<Spot> &spots)
{
    // Placements name their bays by number, so the bays can be replaced without touching the
    // entries. Pointers handed out by bayByNumber end here, as they lead into m_spots.
    m_spots.assign(spots.cbegin(), spots.cend());
    m_bays.clear();
    m_bays.reserve(m_spots.size());
    m_baysByNumber.clear();
    m_baysByNumber.reserve(m_spots.size());
    for (std::size_t i = 0; i < m_spots.size(); ++i) {
        // Of two bays with the same number the first is the one found by number, as try_emplace
        // leaves an existing key alone; m_baysByNumber lists both.
        m_bays.try_emplace(m_spots[i].bayNumber, i);
        m_baysByNumber.push_back(i);
    }
    std::stable_sort(m_baysByNumber.begin(), m_baysByNumber.end(),
                     [this](std::size_t a, std::size_t b) { return m_spots[a].bayNumber < m_spots[b].bayNumber; });
}

void SlotIndex::setPlacements(const QList<Placement> &placements)
{
    // The other maps hold pointers into m_entries or its order numbers, so they are all emptied
    // together.
    m_entries.clear();
    m_byId.clear();
    m_cells.clear();
    m_mainCells.clear();
    m_byBay.clear();
    m_entries.reserve(std::size_t(placements.size()));
    m_byId.reserve(placements.size());
    m_cells.reserve(std::size_t(placements.size()) * 2);
    m_mainCells.reserve(std::size_t(placements.size()));
    // The counter is not reset: with m_next at 5, three placements get 5, 6 and 7. Larger numbers
    // stand for later rows, which is the order occupantsForBay restores.
    for (const Placement &placement : placements)
        add(placement, m_next++);
}

void SlotIndex::add(const Placement &placement, std::uint64_t order)
{
    // A placement not in position fills no cell. When put() passes one, its old entries are
    // already gone, so the id leaves the index.
    if (!placement.isInPosition)
        return;
    // The other maps store the address of this entry, so m_entries must be a container that does
    // not move its elements when it grows.
    Entry &entry = m_entries[order];
    entry.placement = placement;
    entry.order = order;
    entry.cells.clear();
    int mainTier = 1;
    if (placement.position) {
        mainTier = placement.position->tier;
        if (placement.bayNumber)
            entry.cells.push_back({Key{*placement.bayNumber, placement.position->row, mainTier}, false});
    }
    for (const PlacementPosition &extra : placement.additionalBays) {
        // Tier 0 stands for the tier of the main position: a container on tier 3 fills tier 3 of
        // the further bay too, and tier 1 if it has no position.
        if (extra.bay)
            entry.cells.push_back({Key{*extra.bay, extra.row, extra.tier == 0 ? mainTier : extra.tier}, true});
    }
    for (const Filled &cell : entry.cells) {
        m_cells[cell.key].push_back(&entry);
        // Cells in further bays count as filled but are left out here, so they do not carry a
        // stack in isStackContiguous.
        if (!cell.isExtra)
            m_mainCells[cell.key].push_back(&entry);
        std::vector<const Entry *> &inBay = m_byBay[cell.key.bay];
        // An entry with several cells in one bay is listed there once. Listed twice, its two cells
        // would come out of occupantsForBay as four.
        if (std::find(inBay.cbegin(), inBay.cend(), &entry) == inBay.cend())
            inBay.push_back(&entry);
    }
    m_byId[placement.id].push_back(order);
}

// Takes one entry out of the cell and bay maps and then frees it. m_byId is not touched, so the
// callers clear the id there themselves.
void SlotIndex::drop(std::uint64_t handle)
{
    const auto found = m_entries.find(handle);
    if (found == m_entries.end())
        return;
    const Entry *entry = &found->second;
    const auto unlink = [entry](auto &map, const auto &key) {
        const auto at = map.find(key);
        // A missing key is normal: with two cells in the same bay, the first pass has already
        // removed the entry from that bay.
        if (at == map.end())
            return;
        auto &list = at->second;
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
        if (list.empty())
            map.erase(at);
    };
    for (const Filled &cell : entry->cells) {
        unlink(m_cells, cell.key);
        if (!cell.isExtra)
            unlink(m_mainCells, cell.key);
        unlink(m_byBay, cell.key.bay);
    }
    // The entry is freed last, because the loop above reads its cells and the maps are searched
    // for its address.
    m_entries.erase(found);
}

void SlotIndex::put(const Placement &placement)
{
    // It keeps the place of the first entry of its id; a new id comes last.
    std::uint64_t order = m_next;
    const auto held = m_byId.find(placement.id);
    if (held != m_byId.end()) {
        // The numbers are moved out first, since the erase on the next line destroys the list they
        // came from.
        const std::vector<std::uint64_t> handles = std::move(*held);
        m_byId.erase(held);
        // An id held under 4 and 9 comes back once, under 4. Both old entries go before add()
        // writes to that number again.
        order = *std::min_element(handles.cbegin(), handles.cend());
        for (std::uint64_t handle : handles)
            drop(handle);
    } else {
        ++m_next;
    }
    add(placement, order);
}

void SlotIndex::remove(const QString &id)
{
    const auto held = m_byId.find(id);
    if (held == m_byId.end())
        return;
    // The whole list is worked through, because placements with the same id each have an entry of
    // their own.
    const std::vector<std::uint64_t> handles = std::move(*held);
    m_byId.erase(held);
    for (std::uint64_t handle : handles)
        drop(handle);
}

bool SlotIndex::taken(const Cells &cells, Key key, const std::optional<QString> &exclude)
{
    const auto at = cells.find(key);
    if (at == cells.end())
        return false;
    if (!exclude)
        return !at->second.empty();
    // A container being moved does not block its own cell, but a cell it shares with another one
    // stays taken.
    return std::any_of(at->second.cbegin(), at->second.cend(),
                       [&](const Entry *entry) { return entry->placement.id != *exclude; });
}

const Spot *SlotIndex::bayByNumber(int bayNumber) const
{
    const auto it = m_bays.find(bayNumber);
    return it == m_bays.end() ? nullptr : &m_spots[it->second];
}

bool SlotIndex::isSlotOccupied(int bayNumber, int row, int tier, const std::optional<QString> &exclude) const
{
    return taken(m_cells, Key{bayNumber, row, tier}, exclude);
}

bool SlotIndex::isStackContiguous(int bayNumber, int row, int tier, const std::optional<QString> &exclude) const
{
    // Tier 1 stands on the ground. Above it only the tier directly below is looked at: tier 3 asks
    // for tier 2, not for tier 1.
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
        // With a limit of 4 and tiers 1 and 2 filled by main positions the answer is 3; with all
        // four filled there is none.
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
    // With a limit below 1 even an empty row has no free tier, and the loop would walk all the
    // rows the bay claims.
    if (!bay || bay->tierLimitFor(state) < 1)
        return std::nullopt;
    // A row without a free tier holds at least one filled cell, so the loop
    // ends within the filled rows and the two after them, however many rows
    // the bay claims.
    for (int row = 1; row <= bay->numberOfRows; ++row) {
        const std::optional<int> tier = lowestFreeTier(bayNumber, row, exclude, state);
        if (!tier)
            continue;
        // If the container stands in row 1 on tier 2 and its id is excluded, row 1 offers just
        // that slot, so the search goes on to row 2.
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
    // Bays are tried by ascending number from the lowest, and the first one with a slot wins; the
    // distance from the current slot plays no part.
    for (const std::size_t at : m_baysByNumber) {
        const Spot *bay = &m_spots[at];
        if (!bay->accepts(containerSize))
            continue;
        std::optional<RowTier> here;
        // The current slot is passed on only for its own bay, since a row and tier alone would
        // also rule out the same place in other bays.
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
    const auto it = m_byBay.find(bayNumber);
    if (it == m_byBay.end())
        return out;
    // The list is sorted as a copy, because this method is const and put() appends a replaced
    // entry at the end although it keeps its old number.
    std::vector<const Entry *> entries = it->second;
    std::sort(entries.begin(), entries.end(), [](const Entry *a, const Entry *b) { return a->order < b->order; });
    out.reserve(qsizetype(entries.size()));
    for (const Entry *entry : entries) {
        for (const Filled &cell : entry->cells) {
            if (cell.key.bay == bayNumber)
                out << SlotOccupant{entry->placement, cell.key.row, cell.key.tier, cell.isExtra};
        }
    }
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
        // Tier 0 is resolved as in add(), so the cell tested is the one the placement would fill:
        // for a slot on tier 2, bay 8, row 3, tier 0 means tier 2 there.
        const BayRowTier cell{*extra.bay, extra.row, extra.tier == 0 ? slot.tier : extra.tier};
        if (isSlotOccupied(cell.bay, cell.row, cell.tier, exclude))
            return cell;
    }
    return std::nullopt;
}

} // namespace yard
