/*
 * Loads the lists of the transload workspace (further inbound equipment or incomplete pallets,
 * bookings, containers, transactions) and clears them when the work or the operator changes. A
 * load marks its start with begin(), waits for the service through settle() and stores the reply
 * only while the controller lives and no later load has replaced it. onInit() ties these loads to
 * the scan events and watches the selected instruction and booking, whose changed ids lead to
 * startNewWork(). The loading-instruction controller has to be registered before onInit() runs, or
 * that watch isn't set up.
 */
#include "controller/transload/inbound_transload_controller.h"

#include "net/failure_report.h"
#include "net/service_error.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/current_yard.h"
#include "controller/section_events.h"
#include "controller/task_list/task_list_controller.h"
#include "services/transload/transload_service.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "utils/settle.h"
#include "utils/timings.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <initializer_list>
#include <unordered_set>

namespace yard {


namespace {

// An empty id counts as absent, so no request goes out with a blank order or instruction.
bool isMissing(const std::optional<QString> &value)
{
    return !value || value->isEmpty();
}

} // namespace

QStringList InboundTransloadController::defaultContainerSizes()
{
    return {QStringLiteral("20SD"), QStringLiteral("40HC"), QStringLiteral("40HR"), QStringLiteral("40OT"),
            QStringLiteral("40SD"), QStringLiteral("40SR"), QStringLiteral("45HC"), QStringLiteral("45SD"),
            QStringLiteral("53HC"), QStringLiteral("53SD"), QStringLiteral("60HC"), QStringLiteral("60SD")};
}

// Builds the pseudo container that stands for the warehouse among the real ones. Its texts are "-"
// and its amounts zero, not absent, and the given yard is its last location.
OutboundEquipementDatum InboundTransloadController::warehouseEquipment(const QString &yard)
{
    OutboundEquipementDatum d;
    d.equipmentId = QString::fromLatin1(outbound_equipment_model::kWarehouseEquipmentId);
    d.bookingId = QStringLiteral("-");
    d.equipmentNumber = QStringLiteral("WAREHOUSE");
    d.shippingLine = QStringLiteral("-");
    d.lastLocation = yard;
    d.maxWeight = JsonNumber::whole(0);
    d.netWeight = JsonNumber::whole(0);
    d.equipmentSize = QStringLiteral("-");
    d.tareWeight = JsonNumber::whole(0);
    d.loadedAmount = JsonNumber::whole(0);
    d.equipmentStatus = QStringLiteral("-");
    return d;
}

// The "nothing chosen" selection: its equipment number is present but empty, unlike that of a
// default datum. The constructor and the resets share it, so they leave the same state.
OutboundEquipementDatum InboundTransloadController::noOutboundEquipment()
{
    OutboundEquipementDatum d;
    d.equipmentNumber = QString(QLatin1String(""));
    return d;
}

// The yard callbacks capture this controller and run later, so they read the warehouse flag as it
// stands at the change and not as it is now.
InboundTransloadController::InboundTransloadController()
    : selectedOutboundEquipment(noOutboundEquipment())
    , containerSizes(defaultContainerSizes())
{
    // The containers and transactions of the open work load again for a new
    // yard (the containers with the warehouse row when they had it).
    outboundEquipment.followYard([this] { return getOutBoundEquipment(m_containersWithWarehouse); },
                                 QStringLiteral("containers of the new yard"));
    transloadTransactions.followYard([this] { return getAllTransloadTransaction(); },
                                     QStringLiteral("transactions of the new yard"));
}

InboundTransloadController::~InboundTransloadController() = default;

// The number of the job being worked on, empty when there is none. The selection type decides
// between the inbound equipment and the storage source.
QString InboundTransloadController::currentEquipmentNumber()
{
    // The task lists register at sign-in; before that no job is selected.
    const auto *tasks = Registry::instance().find<TaskListController>();
    if (!tasks)
        return QString();
    if (LoadingInstructionController::to().selectionType.value() == LoadingInstructionController::InsSelectionType::inbound)
        return tasks->selectedInboundDatum.value().equipmentNumber.value_or(QString());
    return tasks->selectedStorageDatum.value().sourceNumber.value_or(QString());
}

// Lists the other inbound equipment of the selected instruction, without the job already being
// worked on. A failure is reported here and not thrown to the caller.
QCoro::Task<void> InboundTransloadController::getAllInboundByLoadingInst()
{
    QPointer<InboundTransloadController> self(this);
    auto load = inboundEquipment.begin();
    qDebug().noquote() << "Getting all inbound by loading instruction";

    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    // Read before the wait, so the rows are filtered against the job the request was made for,
    // even if another is selected meanwhile.
    const QString current = currentEquipmentNumber();

    auto call = settle(TransloadService::getAllInbound(
        {instruction.transloadOrderId, instruction.loadingInstructionId, instruction.loadingInstructionStorageNumber}));
    Settled<AllInbound> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;

    if (reply.value) {
        // With C1 as the current job, the rows C1, C2 and one without a number leave C2 and the
        // one without a number.
        std::erase_if(reply.value->data, [&current](const AllInboundDatum &row) {
            return row.equipmentNumber && *row.equipmentNumber == current;
        });
        inboundEquipment.set(std::move(*reply.value));
    } else {
        reportFailure(reply.error, QStringLiteral("Fetching inbound by loading instruction"),
                      QStringLiteral("Failed to load additional inbound equipment"));
    }
}

// Both sources fill the same list, so it is emptied before the switch. Each load calls begin() on
// that list, which makes a reply from the other source outdated.
void InboundTransloadController::chooseInboundSource(bool incompletePallets)
{
    inboundEquipment.set(AllInbound{});
    if (incompletePallets)
        launch(getAllIncompletePallet(), QStringLiteral("incomplete pallets"));
    else
        launch(getAllInboundByLoadingInst(), QStringLiteral("further inbound equipment"));
}

// Asks for the started pallets that match the selected instruction's goods and packaging, and
// reshapes them into inbound rows so that the list can show either source.
QCoro::Task<void> InboundTransloadController::getAllIncompletePallet()
{
    QPointer<InboundTransloadController> self(this);
    auto load = inboundEquipment.begin();

    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    // Both stay absent when the instruction has no packaging information, and are sent that way.
    std::optional<JsonNumber> packagingCapacity;
    std::optional<QString> weightUnit;
    if (instruction.packagingInfo) {
        packagingCapacity = instruction.packagingInfo->packagingCapacity;
        weightUnit = instruction.packagingInfo->weightUnit;
    }
    // Only the first pallet instruction supplies the amount; with none, it stays absent.
    std::optional<JsonNumber> packagingAmount;
    if (instruction.palletInfo && !instruction.palletInfo->instructions.empty())
        packagingAmount = instruction.palletInfo->instructions.front().packagingQty;

    auto call = settle(TransloadService::getAllIncompletePallet({instruction.shipper, instruction.commodity,
                                                                 instruction.grade, packagingCapacity, packagingAmount,
                                                                 weightUnit, CurrentYard::value()}));
    Settled<IncompletePallet> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;

    if (reply.value) {
        AllInbound shaped;
        shaped.success = reply.value->success;
        shaped.errors = reply.value->errors;
        shaped.messages = reply.value->messages;
        shaped.totalCount = reply.value->totalCount;
        std::unordered_set<QString> seen;
        for (const IncompletePalletDatum &pallet : reply.value->data) {
            // The first pallet of each source number wins: P1, P2, P1 gives two rows, and the
            // second P1 is dropped with its details.
            if (!seen.insert(pallet.sourceNumber).second)
                continue;
            AllInboundDatum row;
            // The inbound row has no pallet fields, so some carry other values: the inventory id
            // serves as both ids, the location code as equipment type, the pallet number as total
            // amount, the bags per pallet as assigned amount and the location type as customer.
            // Code reading this list has to allow for both meanings.
            row.id = pallet.cargoInventoryId;
            row.equipmentId = pallet.cargoInventoryId;
            row.equipmentNumber = pallet.sourceNumber;
            row.equipmentType = pallet.locationCode;
            row.commodityName = pallet.commodityName;
            row.grade = pallet.grade;
            row.lotNumber = pallet.lotNumber;
            row.lastLocation = pallet.yardLocation;
            row.assignDate = pallet.dateIn;
            row.totalAssignedAmount = pallet.palletNumber;
            row.assignedAmount = pallet.bagsPerPallet;
            row.customer = pallet.locationType;
            shaped.data.push_back(std::move(row));
        }
        inboundEquipment.set(std::move(shaped));
    } else {
        // Only the rows are cleared; the other fields of the list keep their values.
        AllInbound emptied = inboundEquipment.value();
        emptied.data.clear();
        inboundEquipment.set(std::move(emptied));
        // A failed load never passes as an empty list.
        const bool unread = kindOf(reply.error) == ServiceError::Kind::Parse;
        // Only an unreadable reply gets a text of its own, naming the path; for other failures an
        // empty text is passed.
        reportFailure(reply.error, QStringLiteral("Fetching incomplete pallets"),
                      unread ? QStringLiteral("Failed to read data ")
                                   + QString::fromLatin1(TransloadService::kIncompletePalletsPath)
                             : QString());
    }
}

// Takes the order as an argument and not from the selected instruction, because a scan can name an
// order by itself.
QCoro::Task<void> InboundTransloadController::getTransloadBooking(QString transloadOrderId)
{
    QPointer<InboundTransloadController> self(this);
    auto load = transloadBookings.begin();
    transloadBookings.set(transload_booking::TransloadBooking{});

    auto call = settle(TransloadService::getAllTransloadBooking({transloadOrderId, bookingSearchField.value()}));
    Settled<transload_booking::TransloadBooking> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;

    if (reply.value)
        transloadBookings.set(std::move(*reply.value));
    // Callers have to handle this failure; the list is left empty, as it was set before the
    // request.
    if (reply.error)
        std::rethrow_exception(reply.error);
}

// Loads the containers of the selected order, booking and instruction, adding the warehouse row on
// request. A failure is both kept on the list and thrown to the caller.
QCoro::Task<void> InboundTransloadController::getOutBoundEquipment(bool shouldAddWarehouse)
{
    QPointer<InboundTransloadController> self(this);
    // Started before the check for missing ids, so that even a call with nothing to ask outdates
    // earlier replies and leaves the list empty.
    auto load = outboundEquipment.begin();
    outboundEquipment.set(OutboundEquipementModel{});
    // Remembered for the reload after a change of yard, which has to ask for the same kind of
    // list.
    m_containersWithWarehouse = shouldAddWarehouse;

    const LoadingInstructionController &chosen = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = chosen.selectedLoadingInstruction.value();
    const std::optional<QString> bookingId = chosen.selectedBooking.value().id;
    // Nothing to ask for without an order, a booking and an instruction; the
    // pallets of a storage instruction, offered the warehouse too, have no
    // booking.
    if (isMissing(instruction.transloadOrderId) || (isMissing(bookingId) && !shouldAddWarehouse)
        || isMissing(instruction.loadingInstructionId)) {
        co_return;
    }

    // Taken before the wait, so the warehouse row names the yard that was current when the request
    // was made.
    const QString yard = CurrentYard::value();

    auto call = settle(TransloadService::getAllOutboundEquipment(
        {*instruction.transloadOrderId, bookingId.value_or(QString()), outboundEquipmentSearchField.value(),
         instruction.loadingInstructionStorageNumber, *instruction.loadingInstructionId}));
    Settled<OutboundEquipementModel> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;

    if (reply.value) {
        // Counted before the warehouse row is added and the reply moved. With no rows from the
        // server and the warehouse asked for, the list holds one row while the flag is true.
        const bool empty = reply.value->data.empty();
        // The flag tells whether the server sent rows; the pseudo container
        // does not count.
        if (shouldAddWarehouse)
            reply.value->data.push_back(warehouseEquipment(yard));
        outboundEquipment.set(std::move(*reply.value));
        isOutboundEquipmentEmpty = empty;
    }
    if (reply.error) {
        // The list shows why it holds nothing; an ended session says nothing.
        if (kindOf(reply.error) != ServiceError::Kind::Session)
            outboundEquipment.setFailure(ServiceError::textOf(reply.error));
        // Rethrown for an ended session too, so the caller still learns that the load didn't
        // finish.
        std::rethrow_exception(reply.error);
    }
}

// Lists the transactions of the selected order, narrowed by the booking and the search text.
// Failures go to the caller.
QCoro::Task<void> InboundTransloadController::getAllTransloadTransaction()
{
    QPointer<InboundTransloadController> self(this);
    auto load = transloadTransactions.begin();
    transloadTransactions.set(TransloadTransaction{});

    const LoadingInstructionController &chosen = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = chosen.selectedLoadingInstruction.value();
    // Only the order is required here; an absent booking id is passed on as absent.
    if (isMissing(instruction.transloadOrderId))
        co_return;

    auto call = settle(TransloadService::getAllTransaction(
        {*instruction.transloadOrderId, chosen.selectedBooking.value().id,
         transactionSearchField.value()}));
    Settled<TransloadTransaction> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;

    if (reply.value) {
        // Has to precede the move, which takes the rows away.
        const bool empty = reply.value->data.empty();
        transloadTransactions.set(std::move(*reply.value));
        isTransactionsEmpty = empty;
    }
    if (reply.error)
        std::rethrow_exception(reply.error);
}

// Whether the stored search text is empty is read now, at the call, while the load itself runs
// later, when the search decides to start it.
QCoro::Task<void> InboundTransloadController::onSearchChangedOutboundEquipement(QString text)
{
    return outboundEquipmentSearch.changed(std::move(text), outboundEquipmentSearchField.value().isEmpty(),
                                           [this] { return getOutBoundEquipment(); });
}

QCoro::Task<void> InboundTransloadController::onSearchChangedTransaction(QString text)
{
    return transactionSearch.changed(std::move(text), transactionSearchField.value().isEmpty(),
                                     [this] { return getAllTransloadTransaction(); });
}

namespace {

// The order, instruction and booking ids the selection names.
QStringList workOf(const LoadingInstructionController &selection)
{
    // Absent ids become empty strings, so two selections can be compared as plain lists, always in
    // the order transload order, instruction, booking.
    const LoadingInstructionDatum &instruction = selection.selectedLoadingInstruction.value();
    return {instruction.transloadOrderId.value_or(QString()), instruction.loadingInstructionId.value_or(QString()),
            selection.selectedBooking.value().id.value_or(QString())};
}

} // namespace

// Connects the workspace to the section events and to the selection. The event connections come
// first, so they are made even when the loading-instruction controller isn't registered.
void InboundTransloadController::onInit()
{
    // The pending inspections of an outbound container change its actions
    // required: the containers are read again a moment later.
    SectionEvents &events = SectionEvents::to();
    events.react(&SectionEvents::outboundChecksSent, this,
                 [this](const QString &) { return reloadAfterOutboundChecks(); });
    // A scan that ended, booked or dropped, leaves no bookings or containers
    // loaded for it.
    const auto forgetScanWork = [this] {
        transloadBookings.set({});
        outboundEquipment.set({});
    };
    connect(&events, &SectionEvents::scanOutDone, this, forgetScanWork);
    connect(&events, &SectionEvents::scanDropped, this, forgetScanWork);
    // The scan's pallets choose the order whose bookings and containers the
    // workspace offers.
    connect(&events, &SectionEvents::scannedOrderCleared, this,
            [this] { selectedOutboundEquipment = noOutboundEquipment(); });
    // The order comes with the event, so the bookings can load before any instruction is selected.
    events.react(&SectionEvents::scanOutOrderNamed, this,
                 [this](const QString &order) { return getTransloadBooking(order); });
    // The containers for the scan's instruction, the warehouse among them
    // for pallets into storage.
    connect(&events, &SectionEvents::scanInstructionSelected, this, [this](bool intoStorage) {
        // Pallets into storage may have no booking, and asking for the warehouse row is also what
        // lets the load go ahead without one.
        launch(getOutBoundEquipment(intoStorage),
               intoStorage ? QStringLiteral("scan: storage outbound") : QStringLiteral("scan: outbound"));
    });
    // Registered after the loading-instruction selection, which it follows.
    auto *selection = Registry::instance().find<LoadingInstructionController>();
    if (!selection)
        return;
    // The starting point is stored before the watches are set, so a first notification that brings
    // the same ids clears nothing.
    m_work = workOf(*selection);
    m_instructionWatch = selection->selectedLoadingInstruction.addNotifier([this] { followSelection(); });
    m_bookingWatch = selection->selectedBooking.addNotifier([this] { followSelection(); });
}

// Waits for the configured pause, then reads the containers without the warehouse row. The
// controller can go away during the pause, hence the guarded pointer.
QCoro::Task<void> InboundTransloadController::reloadAfterOutboundChecks()
{
    QPointer<InboundTransloadController> self(this);
    auto pause = Clock::pause(Timings::current().pendingCheckReloadMs);
    co_await std::move(pause);
    if (self)
        co_await self->getOutBoundEquipment(false);
}

// Both watches lead here. Ids are compared and not whole records, so a refreshed booking with the
// same id keeps the workspace, while going from T1, L1, B1 to T1, L1, B2 clears it.
void InboundTransloadController::followSelection()
{
    auto *selection = Registry::instance().find<LoadingInstructionController>();
    if (!selection)
        return;
    QStringList work = workOf(*selection);
    if (work == m_work)
        return;
    // Stored before the reset, so a notification raised during it finds the ids unchanged and
    // doesn't start a second one.
    m_work = std::move(work);
    startNewWork();
}

void InboundTransloadController::chooseOutboundEquipment(OutboundEquipementDatum equipment)
{
    selectedOutboundEquipment = std::move(equipment);
}

// Clears what belongs to the previous instruction or booking. The transload bookings and the
// available equipment are left alone here; resetForSignOut() clears those as well.
void InboundTransloadController::startNewWork()
{
    // Loads still running belong to the previous instruction or booking.
    const auto drop = [](auto &...loads) { (loads.drop(), ...); };
    // Dropping comes before the clearing below; the other way round, a late reply could refill a
    // list just emptied.
    drop(inboundEquipment, outboundEquipment, transloadTransactions, packagingPictureLoads, palletPictureLoads);
    // A search still waiting for its delay would otherwise load again with text typed for the
    // previous work.
    outboundEquipmentSearch.stop();
    transactionSearch.stop();

    outboundEquipment.set(OutboundEquipementModel{});
    isOutboundEquipmentEmpty = false;
    transloadTransactions.set(TransloadTransaction{});
    isTransactionsEmpty = false;
    inboundEquipment.set(AllInbound{});
    // The chosen container belonged to the old list, so the choice goes back to none with it.
    selectedOutboundEquipment = noOutboundEquipment();
    isIntoWarehouse = false;
    outboundEquipmentSearchField = QString();
    transactionSearchField = QString();
    palletPicturePath = QString();
    packagingPicturePath = QString();
}

// Returns the workspace to its starting state for the next operator. A list or field added to this
// controller has to be reset here too, or its content carries over to the next sign-in.
void InboundTransloadController::resetForSignOut()
{
    // Replies of loads started for the previous operator are dropped.
    const auto drop = [](auto &...loads) { (loads.drop(), ...); };
    drop(inboundEquipment, transloadBookings, outboundEquipment, transloadTransactions, availableEquipment,
         transloadOrders, fromEquipmentSummary, packagingPictureLoads, palletPictureLoads, cargoAmountLoads);
    // Comes before the fields are cleared, so that no waiting search starts a load in between.
    stopSearches();

    palletPicturePath = QString();
    packagingPicturePath = QString();
    outboundEquipment.set(OutboundEquipementModel{});
    palletInventory = MaterialInventory{};
    bagInventory = MaterialInventory{};
    inboundEquipment.set(AllInbound{});
    bookingNumberSearchField = QString();
    storageNumberSearchField = QString();
    transloadOrders.set(AllTransloadOrder{});
    isOutboundEquipmentEmpty = false;
    transloadBookings.set(transload_booking::TransloadBooking{});
    selectedOutboundEquipment = noOutboundEquipment();
    transloadTransactions.set(TransloadTransaction{});
    isTransactionsEmpty = false;
    containerSizes = defaultContainerSizes();
    // One of the default sizes restored just above, so the choice is found in the list.
    selectedContainerSize = QStringLiteral("20SD");
    maxWeightField = QString();
    tareWeightField = QString();
    availableEquipment.set(EquipementModel{});
    isAvailableEquipmentEmpty = false;
    outboundEquipmentSearchField = QString();
    transactionSearchField = QString();
    bookingSearchField = QString();
    availableEquipmentSearchField = QString();
    packagingIssues = QList<ConfigCache>{};
    isIntoWarehouse = false;
    // Both go back to absent, not zero, so that no amount is known until one is loaded or entered.
    cargoAmount = std::nullopt;
    cargoAmountInitial = std::nullopt;
    fromEquipmentSummary.set(DataSummaryReport{});
    fromEquipmentSearchField = QString();
}

// Ends only the waiting searches; loaded lists and running loads are left as they are.
void InboundTransloadController::onClose()
{
    stopSearches();
}

// Shared by closing and signing out. A further search has to be added to this list to be stopped
// in both cases.
void InboundTransloadController::stopSearches()
{
    for (SearchDebounce *search : {&outboundEquipmentSearch, &transactionSearch, &bookingSearch,
                                   &availableEquipmentSearch, &fromEquipmentSearch})
        search->stop();
}

} // namespace yard
