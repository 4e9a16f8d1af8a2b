#pragma once

#include "controller/load.h"
#include "controller/registry.h"
#include "controller/search_debounce.h"
#include "model/transaction/add_transaction_model.h"
#include "model/transload/all_inbound_equipement_model.h"
#include "model/transload/all_transload_order.h"
#include "model/transload/data_summary_report.h"
#include "controller/transload/cleaning_log_rules.h"
#include "model/transload/equipement_model.h"
#include "model/transload/material_inventory.h"
#include "model/transload/outbound_equipment_model.h"
#include "model/transload/packaging_issue.h"
#include "model/picture_model.h"
#include "model/transload/tranaload_transaction.h"
#include "model/transload/transload_booking.h"
#include "services/transload/assignment_updates.h"
#include "utils/timings.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {


// The shared state of the transload workspace: the lists, selections and
// searches that the Transload screen, its cards and dialogs and the
// transaction screens show and change while an operator works one loading
// instruction and one booking. It reads the selections of the loading
// instruction and task-list controllers and the current yard, and never
// changes them.
//
// The four lists it loads (further inbound equipment, bookings, containers,
// transactions) are each a Load: a load supersedes the one still running,
// whose reply is dropped without touching the list or its busy flag; the
// current load clears its busy flag in every outcome.
class InboundTransloadController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(InboundTransloadController)

    static QStringList defaultContainerSizes();
    // The pseudo container that stands for the warehouse, in `yard`.
    static OutboundEquipementDatum warehouseEquipment(const QString &yard);
    // The empty selection: `equipmentNumber` "" and nothing else.
    static OutboundEquipementDatum noOutboundEquipment();

    // Defined in the .cpp with the first selection and container sizes, so
    // that the units that include this header do not build them.
    InboundTransloadController();
    ~InboundTransloadController() override;

    QProperty<QString> palletPicturePath;
    QProperty<QString> packagingPicturePath;
    Load<OutboundEquipementModel, InboundTransloadController> outboundEquipment;
    QProperty<MaterialInventory> palletInventory;
    QProperty<MaterialInventory> bagInventory;
    Load<AllInbound, InboundTransloadController> inboundEquipment;
    QProperty<QString> bookingNumberSearchField;
    QProperty<QString> storageNumberSearchField;
    QProperty<bool> isOutboundEquipmentEmpty{false};
    Load<transload_booking::TransloadBooking, InboundTransloadController> transloadBookings;
    QProperty<OutboundEquipementDatum> selectedOutboundEquipment;
    Load<TransloadTransaction, InboundTransloadController> transloadTransactions;
    QProperty<bool> isTransactionsEmpty{false};
    QProperty<QStringList> containerSizes;
    QProperty<QString> selectedContainerSize{QStringLiteral("20SD")};
    QProperty<QString> maxWeightField;
    QProperty<QString> tareWeightField;
    QProperty<bool> isAvailableEquipmentEmpty{false};
    // The container, transaction and booking searches.
    SearchDebounce outboundEquipmentSearch{[] { return Timings::current().transloadSearchDebounceMs; },
                                           QStringLiteral("container search")};
    SearchDebounce transactionSearch{[] { return Timings::current().transloadSearchDebounceMs; },
                                     QStringLiteral("transaction search")};
    SearchDebounce bookingSearch{[] { return Timings::current().transloadSearchDebounceMs; },
                                 QStringLiteral("booking search")};
    QProperty<QString> outboundEquipmentSearchField;
    QProperty<QString> transactionSearchField;
    QProperty<QString> bookingSearchField;
    QProperty<QString> availableEquipmentSearchField;
    QProperty<QList<ConfigCache>> packagingIssues;
    QProperty<bool> isIntoWarehouse{false};
    QProperty<std::optional<double>> cargoAmount;
    QProperty<std::optional<double>> cargoAmountInitial;
    QProperty<QString> fromEquipmentSearchField;

    // Fills `inboundEquipment` with the further inbound and storage equipment
    // of the selected instruction, without the current equipment. A failure
    // shows "Failed to load additional inbound equipment" and keeps the list;
    // it never reaches the caller.
    QCoro::Task<void> getAllInboundByLoadingInst();
    // Fills `inboundEquipment` with the incomplete pallets that can feed the
    // selected instruction, one per source number. A failure empties the list
    // and shows an error popup; it never reaches the caller.
    QCoro::Task<void> getAllIncompletePallet();
    // Empties `inboundEquipment` at once and fills it again from the
    // incomplete pallets (`incompletePallets`) or from the selected
    // instruction's inbound equipment; nobody waits for the load.
    void chooseInboundSource(bool incompletePallets);
    // Fills `transloadBookings` with the bookings of the order, filtered by
    // `bookingSearchField`. Fails to the caller when the request fails.
    QCoro::Task<void> getTransloadBooking(QString transloadOrderId);
    // Fills `outboundEquipment` for the selected instruction and booking,
    // filtered by `outboundEquipmentSearchField`; `shouldAddWarehouse` appends
    // the WAREHOUSE row. Without an order or instruction id nothing is asked
    // and the list stays empty; so it is without a booking id, except with
    // the WAREHOUSE row: pallets into storage have no booking, and their
    // containers are asked for with an empty one. Fails to the caller when
    // the request fails.
    QCoro::Task<void> getOutBoundEquipment(bool shouldAddWarehouse = false);
    // Fills `transloadTransactions` for the selected order and booking,
    // filtered by `transactionSearchField`. Without an order id nothing is
    // asked. Fails to the caller when the request fails.
    QCoro::Task<void> getAllTransloadTransaction();

    // The container search (SearchDebounce): an emptied field reloads at
    // once; from 3 characters on, a change reloads after the debounce.
    QCoro::Task<void> onSearchChangedOutboundEquipement(QString text);
    // The transaction search, with the same steps.
    QCoro::Task<void> onSearchChangedTransaction(QString text);

    // Follows the loading-instruction selection: see startNewWork().
    void onInit() override;
    // Lists, selections and searches belong to the operator.
    void resetForSignOut() override;
    void onClose() override;

    // What the workspace showed and chose for one instruction and booking
    // ends when the selection moves on to another instruction or booking:
    // the containers, transactions and further inbound equipment (and their
    // loads still running), the chosen container and the warehouse flag, the
    // container and transaction searches, and the requirement pictures (and
    // their loads) are emptied. Runs whenever the selected instruction's
    // order or id, or the selected booking's id, changes; edits of other
    // fields (the pending actions, a narrowed pallet list, a refreshed copy
    // of the booking) keep the work.
    void startNewWork();
    // The container (or the warehouse) the pallets go out on becomes the
    // chosen one.
    void chooseOutboundEquipment(OutboundEquipementDatum equipment);

private:
    // The equipment number the operator opened the instruction from.
    static QString currentEquipmentNumber();
    // Stops the search timers and the steps of the searches under way.
    void stopSearches();
    // Calls startNewWork() when the selection names other work.
    void followSelection();

    // The order, instruction and booking the workspace state belongs to.
    QStringList m_work;
    QPropertyNotifier m_instructionWatch;
    // Whether the containers were last asked for with the warehouse row.
    bool m_containersWithWarehouse = false;
    QPropertyNotifier m_bookingWatch;

    // Container assignment
public:
    // The equipment the dialog offers: a newer load supersedes the one still
    // running, whose reply is dropped.
    Load<EquipementModel, InboundTransloadController> availableEquipment;
    // The search of the available-equipment dialog: an emptied field reloads
    // at once; from 3 characters on a change reloads on the next turn.
    SearchDebounce availableEquipmentSearch{[] { return 0; }, QStringLiteral("available equipment search")};
    // Fills `availableEquipment` with the equipment of the current yard that
    // can be assigned to the selected booking (or storage instruction),
    // filtered by `availableEquipmentSearchField`. Fails to the caller. An
    // instruction without `isIntoStorage` asks for nothing: the list is
    // emptied (and counts as empty), and a load still running is dropped.
    QCoro::Task<void> getAllAvailableEquipment();
    QCoro::Task<void> onSearchChangedAllAvailableEquipment(QString text);
    // Assigns the rows at `positions` (in that order) of `availableEquipment`
    // to the selected booking, or to the storage instruction. A position off
    // the list, a row without a gate-in date or an instruction that does not
    // say whether it goes into storage refuses the whole save with a popup
    // and fails. When the server accepts, it answers true at once and the
    // reloads follow (the assigned containers; for a booking then
    // SectionEvents::containersAssigned and the instruction's booking);
    // when it refuses, its errors are shown and, after the reloads, the save
    // fails.
    QCoro::Task<bool> assignContainers(QList<int> positions);
    QCoro::Task<bool> assignStorageContainer(QList<int> positions);
    // Reloads the list after the hub reported a change elsewhere and records
    // what changed. `serverArgs`: the event's arguments as texts (none: null).
    QCoro::Task<void> refreshAvailableEquipmentForHubEvent(QList<std::optional<QString>> serverArgs);
    // The live assignment updates of one opening of the available-equipment
    // list, for the yard current now: each update goes to `onUpdated` until
    // the opening given is handed to stopFollowingAssignments().
    quint64 followAssignments(AssignmentUpdates::OnUpdated onUpdated);
    void stopFollowingAssignments(quint64 opening);
    // The channel the updates come through.
    AssignmentUpdates &assignmentUpdates() { return m_assignmentUpdates; }
    // The equipment numbers of the rows of `availableEquipment`, each once,
    // in row order; rows without a number are left out.
    QStringList availableEquipmentNumbers() const;
    // Container assignment ends

    // Temporary-storage transfers
public:
    // Moves pallets of temporary storage into permanent storage for the first
    // selected crew member. False, with the popup, when no crew member is
    // selected (nothing is sent); true when the server took the move, which
    // then closes the screen `origin` (the entry of the screen that asked,
    // SidebarController::topScreenId() when it did) if it is still on top,
    // and reloads the temporary-storage list. A refusal fails.
    QCoro::Task<bool> moveTemporaryToPermanentStorage(QString notes, QStringList temporaryTransactionIds,
                                                      quint64 origin);
    // Loads pallets of temporary storage out onto a container of a booking,
    // with the same crew check, closing, reload and failures.
    QCoro::Task<bool> saveTemporaryStorageToOutbound(QString bookingId, bool isOutboundEquipmentLoaded, QString notes,
                                                     QString outboundEquipmentId, QStringList temporaryTransactionIds,
                                                     QStringList sealNumbers, quint64 origin);
    // The booking search of the load-out screen: an empty field reloads at
    // once; from 3 characters on, a change reloads after the debounce.
    QCoro::Task<void> onSearchChangedBooking(QString text, QString transloadOrderId);

    // Transload screen: cargo amounts, requirement pictures, unassigning
public:
    // The loads of the two requirement pictures: a newer load (or another
    // instruction) supersedes the one still running, whose reply is dropped.
    OwnedLoadState<InboundTransloadController> packagingPictureLoads;
    OwnedLoadState<InboundTransloadController> palletPictureLoads;
    // The loads of `cargoAmount` and `cargoAmountInitial`: a newer load
    // supersedes the one still running.
    OwnedLoadState<InboundTransloadController> cargoAmountLoads;
    // Clears `packagingPicturePath`, then sets it to the address of the
    // packaging's picture ("" when there is none or the call fails).
    QCoro::Task<void> getPackagingPicture(QString packagingId);
    // The same for the pallet's picture, read from the packaging endpoint.
    QCoro::Task<void> getPalletPicture(QString palletId);
    // The billed and remaining amounts of the selected cargo of the selected
    // inbound unit; `clearFirst` empties them before. Nothing is asked for a
    // storage source or without a unit or cargo id.
    QCoro::Task<void> loadSelectedCargoAmounts(bool clearFirst = false);
    // Unassigns one container from the selected booking (or, for an
    // instruction into storage, one storage equipment from the instruction)
    // and reloads the containers. An empty id is refused here with a popup.
    // True when the server took it; false when it refused (its errors were
    // shown); none when the call failed or the id was refused here. One
    // unassign at a time per container: while one is out, another for the
    // same id sends nothing and gives none.
    QCoro::Task<std::optional<bool>> removeAssignedContainers(QString equipmentId);
    // Whether an unassign of the container is out.
    bool isUnassigning(const QString &equipmentId) const { return m_unassigning.contains(equipmentId); }

private:
    // What a booking's assignment reloads, accepted or refused.
    QCoro::Task<void> reloadAfterOutboundAssignment();
    // The containers a moment after an outbound container's pending
    // inspections were sent.
    QCoro::Task<void> reloadAfterOutboundChecks();
    // The containers after Update Equipment, and the transactions after a
    // delete; a failure is only logged (their tabs show it).
    QCoro::Task<void> reloadContainersAfterChange();
    QCoro::Task<void> reloadTransactionsAfterDelete();

    QSet<QString> m_unassigning;
    AssignmentUpdates m_assignmentUpdates;

    // Modify container and transaction removal
public:
    // The picture slots a chosen status asks for on a container whose own
    // status is `ownStatus`: "CONTAINER DOOR" always, "SEAL NUMBER" for
    // "LOADED", and the status's outbound picture unless the container has
    // that status already. Any other choice: "CONTAINER DOOR" alone.
    static QList<PictureModel> containerPictureSlots(const QString &chosenStatus, const QString &ownStatus);
    // The opening of "Modify Container": the size and the weights of
    // `container` become the edited ones ("" when it has none).
    void startContainerChanges(const OutboundEquipementDatum &container);
    // Replaces `containerSizes` with the ids of the configured container
    // sizes (TerminalController::getContainerSizes, the one size list), in
    // the server's order. A failure (the service showed it) keeps them.
    QCoro::Task<void> getContainerSizes();
    // Why the typed weights cannot be saved, naming the field; empty when
    // they can. Each is empty or a number of at least 0, and with both given
    // the tare is below the maximum.
    static QString weightsRefusal(const QString &maxWeight, const QString &tareWeight);
    // Saves the container's size, weights (as typed), status, seal text and
    // pictures. Weights that weightsRefusal() refuses are shown and nothing
    // is sent. Answered, accepted or refused, it tells
    // SectionEvents::containerModified and reloads the containers when
    // `refreshTransloadContainers` (accepted: not waited for). True only when
    // accepted; any failure gives false.
    QCoro::Task<bool> adjustContainerSave(OutboundEquipementDatum container, QString status, QString sealText,
                                          QList<PictureModel> pictures, bool refreshTransloadContainers);
    // Deletes one transaction of the selected order and instruction; when
    // the server took it, the transactions are reloaded (not waited for) and
    // it answers true. False, with the list kept, when it was refused or
    // failed.
    QCoro::Task<bool> removeTransloadTransaction(QString transloadTransactionId);
    // Modify container and transaction removal end

    // Transactions
public:
    // Sends a bag or big-bag transaction (mode from the selected source and
    // instruction, type from `transloadType`: "BAG" gives "Bag"), then closes
    // the transaction screen, reloads the containers, refreshes the cargo
    // amounts a second later and offers the release of an emptied inbound
    // unit. Fails to the caller, after the popup, when the server refuses it;
    // nothing after the request runs then.
    QCoro::Task<void> saveBagBgrTransaction(AddTransactionModel model, QString transloadType);
    // The same for a bulk transaction (type "Blk").
    QCoro::Task<void> blkTransload(AddTransactionModel model);
    // Waits a second, then reloads the selected cargo amounts.
    QCoro::Task<void> refreshTransloadScreen();
    // Transactions end

    // Transaction sources: material inventory and packaging issues
public:
    // Empties both inventories, then loads the records of `itemId` at the
    // current yard into `bagInventory` (kind "bag") or `palletInventory`
    // (kind "pallet").
    QCoro::Task<void> getMaterialInventory(QString itemId, QString kind);
    // Empties `packagingIssues`, then loads the packaging issue choices.
    QCoro::Task<void> getPackagingIssues();
    // Transaction sources end

    // Tags & Bulkhead: the transload orders that need printing
public:
    // The orders that need printing: a newer load supersedes the one still
    // running, whose reply is dropped.
    Load<AllTransloadOrder, InboundTransloadController> transloadOrders;
    // Loads the orders filtered by the booking-number and storage-number
    // search texts into `transloadOrders`. A failure keeps the list as it
    // was and is kept in `transloadOrders.failure()`; it never reaches the
    // caller.
    QCoro::Task<void> getAllTransloadOrders();
    // Tags & Bulkhead ends

    // Audit cleaning log
public:
    // The "From" search: every edit restarts the debounce; a text of fewer
    // than 3 characters (trimmed) empties the candidates and asks nothing.
    SearchDebounce fromEquipmentSearch{[] { return Timings::current().fromEquipmentSearchDebounceMs; },
                                       QStringLiteral("cleaning log From search")};
    ClockTimer &fromEquipmentSearchTimer = fromEquipmentSearch.timer();
    // The candidates of the From search.
    Load<DataSummaryReport, InboundTransloadController> fromEquipmentSummary;
    // The candidates go (a From unit was picked, or the From choice switched
    // on); a search under way still ends as it would.
    void forgetFromEquipmentCandidates() { fromEquipmentSummary.set(DataSummaryReport{}); }
    // The characteristics of the load about to run (the "To" load), without
    // the booking number.
    CleaningLogCharacteristics _buildCurrentCharacteristics() const;
    // Readies a new cleaning log: clears the crew and the From search and
    // gives the characteristics with the selected booking's number. The
    // caller opens the dialog with them.
    CleaningLogCharacteristics openCleaningLogManually();
    // Every edit of the From "Eq No." field.
    QCoro::Task<void> onSearchChangedFromEquipment(QString text);
    // Loads the candidates for the field's current text (untrimmed). A
    // failure is logged and leaves no candidates; it never reaches the caller.
    QCoro::Task<void> getFromEquipmentSummary();
    // Audit cleaning log ends
};

} // namespace yard
