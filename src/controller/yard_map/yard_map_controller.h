#pragma once

#include "controller/load.h"
#include "controller/registry.h"
#include "controller/yard_map/slot_rules.h"
#include "model/yard_map/equipment_on_yard_model.h"
#include "model/yard_map/placement_model.h"
#include "model/yard_map/placement_request.h"
#include "model/sites.h"
#include "model/yard_map/spot_model.h"
#include "services/yard_map/yard_map_realtime.h"

#include <QHash>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// What the inventory search came to: the hits, or why it failed.
struct InventorySearch
{
    QList<EquipmentOnYard> hits;
    // Empty when the search was answered (with hits or without).
    QString failure;
};

// The yard map of the Yard Placement section: which yard's map is held, its
// bays and placements, their loads, the lookups and writes of the panels,
// and the slot rules over the lists as they stand.
//
// The map follows the current yard while it is one of `yards` ("Away"
// keeps the yard shown); once its lists have been loaded, a change of yard
// loads the new yard's, or moves the live channel to it while the channel
// is open. A reply for a yard no longer selected is dropped.
//
// The live channel keeps the lists current: its snapshots replace them and
// make the map live, its upserts and removals change them item by item
// (found by id, so that a burst costs the same in a large yard as in a
// small one). A list holds an id once: an id a snapshot or a load repeats
// is one placement, the later entry in the place of the first. Whatever
// names another yard is dropped: a snapshot's entries, a placement or bay
// upsert, a bay removal. An upsert no longer in position removes the
// placement. A drop with bays known reloads both lists over REST, once
// until the map is live again; so does a snapshot the channel cannot take
// (too large, unreadable, more than kMaxPlacements), and so does an upsert
// of a new placement that the list has no room for: the map is then not
// live, and takes no more of the channel until its next snapshot. A change
// of yard while not live empties the lists and loads the new yard over
// REST; the channel subscribes it when it is back. Sign-out closes the
// channel.
//
// The slot rules read an index of the filled cells that follows the
// placements as they change, one placement at a time (SlotIndex); only a
// whole new list builds it again.
class YardMapController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(YardMapController)

    YardMapController();

    // The yards that have a map, in this order.
    QProperty<QStringList> yards{sites::yardMapOrder()};
    QProperty<QString> selectedYard{QString::fromLatin1(sites::kBayside)};
    // Whether the live channel delivers; while it does not, writes reload
    // the placements.
    QProperty<bool> realtimeConnected{false};
    // The map is not live and what it shows came over REST: the channel
    // dropped (a server that ended the session, a restart), could not
    // connect (a refused token, a failed TLS handshake), could not deliver
    // the yard's map (a snapshot too large or unreadable), or brought more
    // placements than the list holds. Cleared once the channel is live.
    QProperty<bool> realtimeUnavailable{false};

    // The most placements the selected yard's list holds: about what the
    // channel's largest snapshot (YardMapRealtime::kMaxPayloadBytes) carries,
    // above the 6,000 the REST path reads.
    static constexpr qsizetype kMaxPlacements = 10000;

    // The bays of the selected yard, ascending by bay number, and its
    // placements in position. Their busy flags are the loading flags of the
    // section; screens read them and never change them.
    Load<QList<Spot>, YardMapController> spots;
    Load<QList<Placement>, YardMapController> placements;
    // Set while the placements came over REST from a load that stopped at
    // its page limit with more of the yard left: how many it shows, of how
    // many the server counts in all (none when its page named no total).
    // Any other list of placements clears it: a load that read the whole
    // yard, a snapshot, another yard's, sign-out.
    struct PlacementsCut
    {
        qsizetype shown = 0;
        std::optional<qint64> total;
        friend bool operator==(const PlacementsCut &, const PlacementsCut &) = default;
    };
    QProperty<std::optional<PlacementsCut>> placementsCut;
    bool loadingSpots() const { return spots.isBusy(); }
    bool loadingPlacements() const { return placements.isBusy(); }

    void onInit() override;
    void onClose() override;
    void resetForSignOut() override;

    // Opens the live channel for the selected yard with both loading flags
    // raised (each ends with its snapshot), unless the map is live. Some
    // time later (`Timings::placementRestFallbackMs`), whatever the open
    // came to, both lists are loaded over REST when the map is still not
    // live and has no bays.
    QCoro::Task<void> connectRealtime();
    YardMapRealtime &realtime() { return m_realtime; }

    // Loads both lists at once and ends when both have.
    QCoro::Task<void> refreshAll();
    // Each loads its list for the selected yard. A failure shows "Bays: " or
    // "Placements: " and its text (unless the operator was told already)
    // and keeps the list, as long as it is the selected yard's; it never
    // passes on.
    QCoro::Task<void> loadSpots();
    QCoro::Task<void> loadPlacements();

    // The newest placement in position of the container in `yard` (the
    // selected one when none), matched by its id when given, else by its
    // number (trimmed, upper-cased). When the server cannot be asked, the
    // operator is told the check failed, and the loaded placements answer.
    QCoro::Task<std::optional<Placement>> findActivePlacement(QString containerNumber,
                                                              std::optional<QString> containerId = std::nullopt,
                                                              std::optional<QString> yard = std::nullopt);
    // The inventory hits of a number (trimmed, upper-cased) in the selected
    // yard; a blank number asks nothing. A failure is given back, not shown.
    QCoro::Task<InventorySearch> searchEquipmentInventory(QString query);
    // Each sends its write, reloads the placements unless the live channel
    // delivers, and answers true; a failure is shown in the error popup with
    // its text (the server's "message" as it stands) and answers false. So
    // is a reply that saved nothing (`{}`, "success" false,
    // any reply without the placement's id), with the server's "errors",
    // else "The server did not save the placement".
    //
    // A write that may have reached the server without an answer (a time-out
    // once connected, a lost connection, a status of 500 or more) says so
    // ("The server did not answer: the placement may have been saved", or
    // "the move"), reads the placements back and says what the map shows:
    // the container at the slot chosen answers true, as a save does.
    QCoro::Task<bool> createPlacement(NewPlacement placement);
    // The move is sent with the reason "SET_DOWN_SPOT", whatever it held.
    QCoro::Task<bool> respot(QString placementId, PlacementMove move);

    // The slot rules over the lists as they stand (see SlotIndex).
    const SlotIndex &slots() const;
    // How often the slot index was built whole (a new list of bays or
    // placements); a live change of one placement changes it in place.
    int slotIndexBuilds() const { return m_slotBuilds; }
    const Spot *bayByNumber(int bayNumber) const { return slots().bayByNumber(bayNumber); }
    bool isSlotOccupied(int bayNumber, int row, int tier, const std::optional<QString> &exclude = {}) const
    {
        return slots().isSlotOccupied(bayNumber, row, tier, exclude);
    }
    bool isStackContiguous(int bayNumber, int row, int tier, const std::optional<QString> &exclude = {}) const
    {
        return slots().isStackContiguous(bayNumber, row, tier, exclude);
    }
    std::optional<int> lowestFreeTier(int bayNumber, int row, const std::optional<QString> &exclude,
                                      const QString &state) const
    {
        return slots().lowestFreeTier(bayNumber, row, exclude, state);
    }
    std::optional<RowTier> suggestSlotInBay(int bayNumber, const std::optional<RowTier> &current,
                                            const std::optional<QString> &exclude, const QString &state) const
    {
        return slots().suggestSlotInBay(bayNumber, current, exclude, state);
    }
    std::optional<BayRowTier> suggestNearestSlot(const std::optional<BayRowTier> &current,
                                                 std::optional<int> containerSize,
                                                 const std::optional<QString> &exclude, const QString &state) const
    {
        return slots().suggestNearestSlot(current, containerSize, exclude, state);
    }
    QList<SlotOccupant> occupantsForBay(int bayNumber) const { return slots().occupantsForBay(bayNumber); }

private:
    void syncYardFromLocation(const QString &location, bool autoRefresh);
    void wireRealtime();
    void connectionChanged(bool live);
    void applyPlacement(Placement placement);
    void removePlacement(const QString &id);
    // Replaces the placements and their index by id; an id the list holds
    // twice is kept once.
    void setPlacements(QList<Placement> list);
    static qsizetype uniqueIds(const QList<Placement> &list);
    // Loads both lists over REST unless that was done for the selected yard
    // since the channel was last live.
    void reloadOverRestOnce(const QString &why);
    void snapshotRefused();
    // An upsert of a new placement the list has no room for.
    void placementsOverflow();
    void backfillTerminalDetails(const QList<Placement> &list);
    // Ends the loading flag a connect raised for a list.
    void endWait(std::optional<LoadState::Ticket> &wait);
    // What a write was to leave on the map: a new placement of a container
    // (its number), or a move of a placement (its id), at a slot.
    struct WriteTarget
    {
        QString placementId;     // a move's; empty for a new placement
        QString containerNumber; // trimmed, upper-cased; a move's when the list knew it
        BayRowTier slot;
    };
    // Ends a write: reloads the placements unless the live channel delivers.
    // A failure whose outcome is unknown (ServiceError::outcomeUnknown()) is
    // checkUnknownOutcome()'s.
    QCoro::Task<bool> finishWrite(std::exception_ptr failure, QString what, WriteTarget target);
    // Tells the operator the write may have been saved, reads the map back
    // and says what it shows: the container at the slot chosen (the write
    // was saved: true), elsewhere or not at all (false), or that the map
    // could not be read (false).
    QCoro::Task<bool> checkUnknownOutcome(std::exception_ptr failure, QString what, WriteTarget target);
    // Loads the placements as loadPlacements() does; whether the list now
    // holds the reply (false when it failed or was superseded).
    QCoro::Task<bool> readPlacements();

    // The yard each list holds, so that a failed load for another yard does
    // not leave one yard's bays shown as another's.
    QString m_spotsYard;
    QString m_placementsYard;
    // The slot index, kept current with the lists: built whole again (when
    // first asked) after a new list, changed in place by live events.
    mutable SlotIndex m_slots;
    mutable bool m_slotBaysStale = true;
    mutable bool m_slotCellsStale = true;
    mutable int m_slotBuilds = 0;
    // Where each placement stands in `placements`, by id (the list holds an
    // id once).
    QHash<QString, qsizetype> m_placementIndex;
    // The list had no room for a placement the channel brought: the map is
    // not live, and the channel's placement events wait for its next
    // snapshot.
    bool m_overflowed = false;
    // The yard loaded over REST after a drop or a refused snapshot since the
    // channel was last live.
    QString m_restSinceLive;

    YardMapRealtime m_realtime;
    // The loading flags a connect raised, until each list's snapshot.
    std::optional<LoadState::Ticket> m_spotsWait;
    std::optional<LoadState::Ticket> m_placementsWait;
    bool m_terminalBackfillDone = false;
    // Bumped at sign-out and close, so that a pending fall-back is void.
    quint64 m_session = 0;
};

} // namespace yard
