#pragma once

#include "controller/yard_map/slot_rules.h"
#include "model/yard_map/placement_request.h"
#include "model/yard_map/spot_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace yard {

class YardMapController;

// One tier of a bay's row as the slot picker offers it.
struct TierChoice
{
    enum class Mark { Free, Here, Occupied, StackGap };
    int tier = 0;
    Mark mark = Mark::Free;
    QString text;
    bool selectable() const { return mark == Mark::Free; }
};

// The tiers 1 to the bay's limit for `state`, each marked: the container's
// own slot ("· already here"), a filled cell ("· occupied"), a tier with an
// empty one below it ("· stack gap"), else free. Without a row (`row` none)
// row 0 is asked, which no placement fills. An unknown bay has no tiers.
QList<TierChoice> tierChoices(const YardMapController &map, int bay, std::optional<int> row, const QString &state,
                              const std::optional<QString> &ignorePlacementId,
                              const std::optional<BayRowTier> &currentSlot);

// What choosing a bay or a row of it preselects: the first free row and
// tier of a chosen bay (never the container's own slot), the lowest free
// tier of a chosen row (none when that is the container's own slot).
std::optional<RowTier> slotForBay(const YardMapController &map, int bay, const std::optional<QString> &ignorePlacementId,
                                  const std::optional<BayRowTier> &currentSlot, const QString &state);
std::optional<int> tierForRow(const YardMapController &map, int bay, int row,
                              const std::optional<QString> &ignorePlacementId,
                              const std::optional<BayRowTier> &currentSlot, const QString &state);

// A bay an oversized container may also cover, beside the primary one.
struct AdjacentCandidate
{
    Spot spot;
    bool left = false; // else right of the primary bay
};

// The up to two nearest bays on each side of the primary bay (in bay
// number order, whatever the gaps) that have the primary row, ascending by
// bay number; bays with fewer rows are passed over. Occupancy, type, tier
// limits and sizes are not looked at. None without a primary bay and row,
// or when the primary bay is not held.
QList<AdjacentCandidate> adjacentCandidates(const QList<Spot> &spots, std::optional<int> primaryBay,
                                            std::optional<int> primaryRow);

// The chosen further bays, in the order chosen, as they are reported: each
// with the primary row; none without a row.
QList<AdjacentBay> adjacentChoice(const QList<int> &chosen, std::optional<int> primaryRow);

// The chosen bays that are still candidates, in the order chosen.
QList<int> prunedAdjacent(const QList<int> &chosen, const QList<AdjacentCandidate> &candidates);

} // namespace yard
