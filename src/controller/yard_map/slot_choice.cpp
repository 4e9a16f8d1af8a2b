/*
 * Turns what the yard map knows about filled cells into the offers of a slot picker: marked tiers,
 * a preselected slot and further bays beside the primary one. The functions keep no state and
 * change nothing; the tier and slot functions query the map passed in, the others work on their
 * arguments alone. A choice of further bays is checked against the candidates that
 * adjacentCandidates returns, and adjacentChoice pairs the chosen bays with the primary row.
 */
#include "controller/yard_map/slot_choice.h"

#include "controller/yard_map/yard_map_controller.h"

#include <algorithm>

namespace yard {

QList<TierChoice> tierChoices(const YardMapController &map, int bay, std::optional<int> row, const QString &state,
                              const std::optional<QString> &ignorePlacementId,
                              const std::optional<BayRowTier> &currentSlot)
{
    QList<TierChoice> out;
    const Spot *spot = map.bayByNumber(bay);
    if (!spot)
        return out;
    const int limit = spot->tierLimitFor(state);
    const int askedRow = row.value_or(0);
    for (int t = 1; t <= limit; ++t) {
        TierChoice choice;
        choice.tier = t;
        const bool here = currentSlot && row && currentSlot->bay == bay && currentSlot->row == *row
                          && currentSlot->tier == t;
        // The order of the tests decides the mark. The own slot comes first because it may count
        // as occupied by the container itself. Without a row the stack is not asked about, or the
        // tiers above the first could be marked as gaps in a row nobody chose. With a limit of 3
        // and only tier 1 filled, the marks are Occupied, Free, StackGap.
        if (here)
            choice.mark = TierChoice::Mark::Here;
        else if (map.isSlotOccupied(bay, askedRow, t, ignorePlacementId))
            choice.mark = TierChoice::Mark::Occupied;
        else if (!row || map.isStackContiguous(bay, askedRow, t, ignorePlacementId))
            choice.mark = TierChoice::Mark::Free;
        else
            choice.mark = TierChoice::Mark::StackGap;
        // There is no default case: a new mark needs its own text here, or the choice stays
        // without one.
        switch (choice.mark) {
        case TierChoice::Mark::Here:
            choice.text = QStringLiteral("Tier %1 · already here").arg(t);
            break;
        case TierChoice::Mark::Occupied:
            choice.text = QStringLiteral("Tier %1 · occupied").arg(t);
            break;
        case TierChoice::Mark::StackGap:
            choice.text = QStringLiteral("Tier %1 · stack gap").arg(t);
            break;
        case TierChoice::Mark::Free:
            choice.text = QStringLiteral("Tier %1").arg(t);
            break;
        }
        out.append(choice);
    }
    return out;
}

std::optional<RowTier> slotForBay(const YardMapController &map, int bay, const std::optional<QString> &ignorePlacementId,
                                  const std::optional<BayRowTier> &currentSlot, const QString &state)
{
    std::optional<RowTier> excluded;
    // The own slot is ruled out only in its own bay. For a container in bay 7, row 2, tier 1, the
    // same row and tier of bay 9 can still be suggested.
    if (currentSlot && currentSlot->bay == bay)
        excluded = RowTier{currentSlot->row, currentSlot->tier};
    return map.suggestSlotInBay(bay, excluded, ignorePlacementId, state);
}

std::optional<int> tierForRow(const YardMapController &map, int bay, int row,
                              const std::optional<QString> &ignorePlacementId,
                              const std::optional<BayRowTier> &currentSlot, const QString &state)
{
    const std::optional<int> tier = map.lowestFreeTier(bay, row, ignorePlacementId, state);
    // The own slot can come back as free when the container's id is ignored. No higher tier is
    // tried then, since the container would have to stand on itself.
    if (tier && currentSlot && *currentSlot == BayRowTier{bay, row, *tier})
        return std::nullopt;
    return tier;
}

QList<AdjacentCandidate> adjacentCandidates(const QList<Spot> &spots, std::optional<int> primaryBay,
                                            std::optional<int> primaryRow)
{
    QList<AdjacentCandidate> out;
    if (!primaryBay || !primaryRow)
        return out;
    QList<Spot> sorted = spots;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Spot &a, const Spot &b) { return a.bayNumber < b.bayNumber; });
    // The sort puts the bays in number order, so neighbours in the sorted copy are the nearest
    // numbers even where numbers are missing.
    const auto at = std::find_if(sorted.cbegin(), sorted.cend(),
                                 [&](const Spot &s) { return s.bayNumber == *primaryBay; });
    if (at == sorted.cend())
        return out;
    const qsizetype index = at - sorted.cbegin();
    int taken = 0;
    // The walk goes outwards from the primary bay, and only bays with enough rows count towards
    // the two. With bays 1, 3, 5, 7 and 9, primary bay 7 and row 4, a bay 5 of three rows is
    // skipped and 3 and 1 are taken.
    for (qsizetype i = index - 1; i >= 0 && taken < 2; --i) {
        if (sorted[i].numberOfRows >= *primaryRow) {
            out.append({sorted[i], true});
            ++taken;
        }
    }
    taken = 0;
    for (qsizetype i = index + 1; i < sorted.size() && taken < 2; ++i) {
        if (sorted[i].numberOfRows >= *primaryRow) {
            out.append({sorted[i], false});
            ++taken;
        }
    }
    // The left side was collected from the nearest bay outwards, so 3, 1, 9 becomes 1, 3, 9 here.
    std::stable_sort(out.begin(), out.end(), [](const AdjacentCandidate &a, const AdjacentCandidate &b) {
        return a.spot.bayNumber < b.spot.bayNumber;
    });
    return out;
}

QList<AdjacentBay> adjacentChoice(const QList<int> &chosen, std::optional<int> primaryRow)
{
    QList<AdjacentBay> out;
    if (!primaryRow)
        return out;
    for (int bay : chosen)
        out.append(AdjacentBay{bay, *primaryRow});
    return out;
}

QList<int> prunedAdjacent(const QList<int> &chosen, const QList<AdjacentCandidate> &candidates)
{
    // A bay chosen earlier can drop out once the primary bay or row is another one, because the
    // candidates depend on both.
    QList<int> kept;
    for (int bay : chosen) {
        const bool still = std::any_of(candidates.cbegin(), candidates.cend(),
                                       [bay](const AdjacentCandidate &c) { return c.spot.bayNumber == bay; });
        if (still)
            kept.append(bay);
    }
    return kept;
}

} // namespace yard
