#include "controller/loading_instruction/loading_instruction_controller.h"

#include "controller/section_events.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_error.h"
#include "services/loading_instruction/loading_instruction_service.h"
#include "utils/json.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace yard {

LoadingInstructionController::LoadingInstructionController()
    : selectedLoadingInstruction(LoadingInstructionDatum::empty())
    , selectedBooking(Bookings::empty())
    , selectedCargo(CargoAssigned::empty())
{
}

LoadingInstructionController::~LoadingInstructionController() = default;

QString LoadingInstructionController::selectionTypeText(InsSelectionType type)
{
    return type == InsSelectionType::inbound ? QStringLiteral("InsSelectionType.inbound")
                                             : QStringLiteral("InsSelectionType.storage");
}

void LoadingInstructionController::resetSelection()
{
    selectedLoadingInstruction = LoadingInstructionDatum::empty();
    selectedBooking = Bookings::empty();
    selectedCargo = CargoAssigned::empty();
    selectedPalletInstruction = Instruction{};
}

void LoadingInstructionController::chooseLoadingInstruction(LoadingInstructionDatum instruction)
{
    const bool intoStorage = instruction.isIntoStorage.value_or(false);
    selectedLoadingInstruction = std::move(instruction);
    if (intoStorage)
        selectedBooking = Bookings::empty();
}

void LoadingInstructionController::selectScannedStorage(const QString &transloadOrderId, const QString &storageNumber,
                                                       const QString &loadingInstructionId)
{
    editSelectedBooking([](Bookings &b) { b.id = QString(); });
    editSelectedLoadingInstruction([&](LoadingInstructionDatum &d) {
        d.transloadOrderId = transloadOrderId;
        d.loadingInstructionStorageNumber = storageNumber;
        d.loadingInstructionId = loadingInstructionId;
    });
    notifySelectedBooking();
    notifySelectedLoadingInstruction();
}

void LoadingInstructionController::selectScanOutBooking(Bookings booking, const QString &transloadOrderId,
                                                       const QString &loadingInstructionId)
{
    selectedBooking = std::move(booking);
    editSelectedLoadingInstruction([&](LoadingInstructionDatum &d) {
        d.transloadOrderId = transloadOrderId;
        d.isIntoStorage = false;
        d.loadingInstructionId = loadingInstructionId;
        d.loadingInstructionStorageNumber = QString();
    });
    notifySelectedLoadingInstruction();
}

void LoadingInstructionController::notifySelectedLoadingInstruction()
{
    selectedLoadingInstruction.bindingData().notifyObservers(&selectedLoadingInstruction);
}

void LoadingInstructionController::notifySelectedBooking()
{
    selectedBooking.bindingData().notifyObservers(&selectedBooking);
}

LoadingInstructionQuery LoadingInstructionController::queryOf(const QString &equipmentId) const
{
    return {selectionType.value() == InsSelectionType::inbound ? LoadingInstructionQuery::By::InboundEquipment
                                                                : LoadingInstructionQuery::By::StorageEquipment,
            equipmentId};
}

void LoadingInstructionController::keepSelectedBookingOnlyIfListed()
{
    const Bookings &current = selectedBooking.value();
    if (current.isSelected() && !bookingModel.value().holdsId(*current.id))
        selectedBooking = Bookings::empty();
}

// Reads one list for the load that holds `load`. A reply of a superseded
// load is dropped (the ticket holds the list by QPointer, so a list that is
// gone counts as superseded). Otherwise the busy flag clears, then the list
// is stored, or the failure is logged after `failureLine` and told to the
// operator unless someone already did.
template <typename Model>
QCoro::Task<LoadingInstructionController::Read>
LoadingInstructionController::readList(Load<Model, LoadingInstructionController> *list, LoadState::Ticket load,
                                       QCoro::Task<Model> request, QString failureLine, const char *path)
{
    auto call = settle(std::move(request));
    Settled<Model> reply = co_await std::move(call);
    if (!load.current())
        co_return Read::Superseded;
    list->setBusy(false);
    if (reply.error) {
        reportFailure(reply.error, failureLine, QStringLiteral("Failed to read data ") + QString::fromLatin1(path));
        co_return Read::Failed;
    }
    list->set(std::move(*reply.value));
    co_return Read::Stored;
}

QCoro::Task<void> LoadingInstructionController::getLoadingInstructions(QString equipmentId)
{
    auto load = loadingInstructionModel.begin();
    bookingModel.drop(); // the booking list empties with it
    loadingInstructionModel.set(LoadingInstructionModel{});
    bookingModel.set(BookingModel{});

    auto read = readList(&loadingInstructionModel, std::move(load),
                         LoadingInstructionService::getLoadingInstructions(queryOf(equipmentId)),
                         QStringLiteral("Failed to load loading instructions:"), kInstructionsPath);
    co_await std::move(read);
}

QCoro::Task<void> LoadingInstructionController::refreshPendingActions(QString equipmentId)
{
    QPointer<LoadingInstructionController> self(this);
    const std::optional<QString> selectedId = selectedLoadingInstruction.value().loadingInstructionId;
    // The list stays on show while the fresh one loads; the booking list and
    // the selection are the work under way and stay as they are.
    auto load = loadingInstructionModel.begin();
    auto read = readList(&loadingInstructionModel, std::move(load),
                         LoadingInstructionService::getLoadingInstructions(queryOf(equipmentId)),
                         QStringLiteral("Failed to reload loading instructions:"), kInstructionsPath);
    const Read outcome = co_await std::move(read);
    if (!self || outcome != Read::Stored)
        co_return;
    // The operator may have chosen another instruction meanwhile.
    if (!selectedId || selectedId->isEmpty() || selectedLoadingInstruction.value().loadingInstructionId != selectedId)
        co_return;
    for (const LoadingInstructionDatum &d : loadingInstructionModel.value().data) {
        if (d.loadingInstructionId != selectedId)
            continue;
        const std::vector<QString> pending = d.actionsRequired;
        editSelectedLoadingInstruction([&pending](LoadingInstructionDatum &s) { s.actionsRequired = pending; });
        notifySelectedLoadingInstruction();
        co_return;
    }
}

QCoro::Task<void> LoadingInstructionController::getLoadingInstructionByTransloadOrderId(QString transloadOrderId)
{
    auto load = loadingInstructionModel.begin();
    loadingInstructionModel.set(LoadingInstructionModel{});

    auto read = readList(&loadingInstructionModel, std::move(load),
                         LoadingInstructionService::getLoadingInstructions(
                             {LoadingInstructionQuery::By::TransloadOrder, transloadOrderId}),
                         QStringLiteral("Failed to load loading instructions of a transload order:"),
                         kInstructionsPath);
    co_await std::move(read);
}

QCoro::Task<void> LoadingInstructionController::getBookings(QString transloadOrderId)
{
    QPointer<LoadingInstructionController> self(this);
    auto load = bookingModel.begin();
    // Another instruction's bookings must never stay on screen while these
    // load; the selected booking is checked against the list that arrives.
    bookingModel.set(BookingModel{});

    auto read = readList(&bookingModel, std::move(load), LoadingInstructionService::getBookings(transloadOrderId),
                         QStringLiteral("Failed to load bookings:"), kBookingsPath);
    const Read outcome = co_await std::move(read);
    if (!self || outcome == Read::Superseded)
        co_return;
    keepSelectedBookingOnlyIfListed();
}

QCoro::Task<void> LoadingInstructionController::refreshSelectedBooking()
{
    const QString bookingNumber = selectedBooking.value().bookingNumber.value_or(QString());
    if (bookingNumber.isEmpty())
        co_return;
    const QString orderId = selectedLoadingInstruction.value().transloadOrderId.value_or(QString());
    if (orderId.isEmpty()) {
        notices::warning(QStringLiteral("No transload order ID available to refresh booking."));
        co_return;
    }
    qInfo().noquote() << "Refreshing booking with number: " + bookingNumber;

    QPointer<LoadingInstructionController> self(this);
    // Not a load of the list: it neither supersedes nor shows busy, but a
    // load of the list that starts meanwhile supersedes it.
    const LoadState::Ticket listLoad = bookingModel.watch();
    auto call = settle(LoadingInstructionService::getBookings(orderId, bookingNumber));
    Settled<BookingModel> settled = co_await std::move(call);
    if (!self)
        co_return;
    // The answer is about one booking of one order: when the operator has
    // moved on to another, it is no longer wanted.
    if (selectedBooking.value().bookingNumber.value_or(QString()) != bookingNumber
        || selectedLoadingInstruction.value().transloadOrderId.value_or(QString()) != orderId)
        co_return;
    if (settled.error) {
        qWarning().noquote() << "Error refreshing booking: " + scrubbedFailureText(settled.error);
        notices::error(QStringLiteral("Failed to refresh booking. Please try again."));
        co_return;
    }
    const BookingModel &reply = *settled.value;
    if (reply.data.empty()) {
        notices::warning(QStringLiteral("No bookings found while refreshing. Contact Admin."));
        co_return;
    }
    const Bookings *fresh = nullptr;
    for (const Bookings &b : reply.data) {
        if (b.bookingNumber && *b.bookingNumber == bookingNumber) {
            fresh = &b;
            break;
        }
    }
    if (!fresh || !fresh->isSelected()) {
        notices::warning(QStringLiteral("Specified booking not found after refresh."));
        co_return;
    }
    const Bookings found = *fresh;
    selectedBooking.setValueBypassingBindings(found);
    notifySelectedBooking();
    // A booking list loaded meanwhile belongs to a newer fetch; it is left
    // as that fetch stored it.
    if (listLoad.current()) {
        std::vector<Bookings> list = bookingModel.value().data;
        for (Bookings &b : list) {
            if (b.bookingNumber && *b.bookingNumber == bookingNumber) {
                b = found;
                bookingModel.set(bookingModel.value().copyWith(std::move(list)));
                co_return;
            }
        }
    }
    Q_EMIT bookingModel.changed();
}

void LoadingInstructionController::onInit()
{
    // What is still pending of the selected unit, once its pending
    // inspections were sent; the booking and selection stay as they are.
    SectionEvents::to().react(&SectionEvents::instructionChecksSent, this,
                              [this](const QString &equipmentId) { return refreshPendingActions(equipmentId); });
}

void LoadingInstructionController::resetForSignOut()
{
    // Loads still running belong to the previous operator.
    loadingInstructionModel.drop();
    bookingModel.drop();
    loadingInstructionModel.set(LoadingInstructionModel{});
    bookingModel.set(BookingModel{});
    resetSelection();
    selectionType = InsSelectionType::storage;
}

} // namespace yard
