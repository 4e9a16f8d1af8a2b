/*
 * Loads loading instructions and bookings from the service and holds them with the operator's
 * selection. Each list load takes a new generation number, empties its list, raises a loading flag
 * and waits; a reply whose number has been overtaken is dropped without touching any state. List
 * failures are logged, and shown only if nobody has told the operator yet. refreshSelectedBooking
 * works differently: it rereads one booking and puts it into both the selection and the list
 * before observers run.
 */
#include "controller/loading_instruction_controller.h"

#include "config/notices.h"
#include "config/service_error.h"
#include "services/loading_instruction_service.h"
#include "utils/json.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace yard {

namespace {

// How a failed fetch ended, so the operator hears of it exactly once.
enum class Failure { None, AlreadyShown, Unread, Other };

// Sorts a caught failure. The service has already shown its popup for a
// refused status; the API error dialog or the sign-out has spoken for a
// failed request.
Failure classify(std::exception_ptr error, QString &text)
{
    try {
        // Rethrowing is how an exception_ptr gives up its type. The pointer must not be null, so
        // callers test the error first. ServiceError is caught ahead of std::exception because
        // handlers are tried in order and the general one could swallow it.
        std::rethrow_exception(error);
    } catch (const ServiceError &e) {
        text = e.text();
        return e.told() ? Failure::AlreadyShown : Failure::Unread;
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
        return Failure::Other;
    } catch (...) {
        text = QStringLiteral("unknown failure");
        return Failure::Other;
    }
}

// Tells the operator about a failed list load unless someone already did.
void reportLoadFailure(Failure failure, const char *path)
{
    if (failure == Failure::Unread || failure == Failure::Other)
        notices::error(QStringLiteral("Failed to read data ") + QString::fromLatin1(path));
}

} // namespace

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

void LoadingInstructionController::notifySelectedLoadingInstruction()
{
    selectedLoadingInstruction.bindingData().notifyObservers(&selectedLoadingInstruction);
}

void LoadingInstructionController::notifySelectedBooking()
{
    selectedBooking.bindingData().notifyObservers(&selectedBooking);
}

void LoadingInstructionController::keepSelectedBookingOnlyIfListed()
{
    const Bookings &current = selectedBooking.value();
    // isSelected() has to imply an id, since the id is dereferenced without another test. With
    // booking 7 selected and a list of 5 and 9, the selection is emptied; with 7 in the list it
    // stays as it is.
    if (current.isSelected() && !bookingModel.value().holdsId(*current.id))
        selectedBooking = Bookings::empty();
}

QCoro::Task<void> LoadingInstructionController::getLoadingInstructions(QString equipmentId)
{
    // Overtakes an instruction load still running: if that one holds number 4 and this one gets 5,
    // the reply to 4 no longer matches and is discarded, whichever arrives first.
    const quint64 generation = ++m_instructionGeneration;
    ++m_bookingGeneration; // the booking list empties with it
    loadingInstructionModel = LoadingInstructionModel{};
    bookingModel = BookingModel{};
    keepSelectedBookingOnlyIfListed();
    // An overtaken getBookings returns before it lowers its own flag, so the flag has to be
    // lowered here or it would stay up.
    isLoadingBookings = false;
    isLoadingInstructions = true;

    const LoadingInstructionQuery query{selectionType.value() == InsSelectionType::inbound
                                            ? LoadingInstructionQuery::By::InboundEquipment
                                            : LoadingInstructionQuery::By::StorageEquipment,
                                        equipmentId};

    auto load = fetchInstructions(query, generation, QStringLiteral("Failed to load loading instructions:"));
    co_await std::move(load);
}

// Shares the instruction list and its generation with getLoadingInstructions, so the later call of
// the two wins. The booking list, its generation and the selected booking are left alone.
QCoro::Task<void> LoadingInstructionController::getLoadingInstructionByTransloadOrderId(QString transloadOrderId)
{
    const quint64 generation = ++m_instructionGeneration;
    loadingInstructionModel = LoadingInstructionModel{};
    isLoadingInstructions = true;

    auto load = fetchInstructions({LoadingInstructionQuery::By::TransloadOrder, transloadOrderId}, generation,
                                  QStringLiteral("Failed to load loading instructions of a transload order:"));
    co_await std::move(load);
}

// Expects the caller to have raised the generation, emptied the list and set the loading flag; it
// lowers the flag again when its reply still counts.
QCoro::Task<void> LoadingInstructionController::fetchInstructions(LoadingInstructionQuery query, quint64 generation,
                                                                  QString failureLine)
{
    QPointer<LoadingInstructionController> self(this);
    LoadingInstructionService service;
    auto call = settle(service.getLoadingInstructions(std::move(query)));
    Settled<LoadingInstructionModel> reply = co_await std::move(call);
    // The pointer is tested first, since reading the generation goes through this object, which
    // may have been destroyed during the wait. An overtaken load leaves the flag alone: it now
    // belongs to the newer load.
    if (!self || generation != m_instructionGeneration)
        co_return;
    isLoadingInstructions = false;
    if (reply.error) {
        QString text;
        const Failure failure = classify(reply.error, text);
        qWarning().noquote() << failureLine << text;
        reportLoadFailure(failure, kInstructionsPath);
        co_return;
    }
    loadingInstructionModel = std::move(*reply.value);
}

QCoro::Task<void> LoadingInstructionController::getBookings(QString transloadOrderId)
{
    const quint64 generation = ++m_bookingGeneration;
    // Another instruction's bookings must never stay on screen while these
    // load; the selected booking is checked against the list that arrives.
    bookingModel = BookingModel{};
    isLoadingBookings = true;

    QPointer<LoadingInstructionController> self(this);
    LoadingInstructionService service;
    auto call = settle(service.getBookings(transloadOrderId));
    Settled<BookingModel> reply = co_await std::move(call);
    if (!self || generation != m_bookingGeneration)
        co_return;
    isLoadingBookings = false;
    if (reply.error) {
        QString text;
        const Failure failure = classify(reply.error, text);
        qWarning().noquote() << "Failed to load bookings:" << text;
        reportLoadFailure(failure, kBookingsPath);
        // The list is still the empty one set above, so after a failed load the selected booking
        // is dropped too.
        keepSelectedBookingOnlyIfListed();
        co_return;
    }
    bookingModel = std::move(*reply.value);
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
    // Copied, not raised: the refresh must not cancel a list load, it only needs to notice
    // afterwards whether one has started.
    const quint64 bookingGeneration = m_bookingGeneration;
    LoadingInstructionService service;
    auto call = settle(service.getBookings(orderId, bookingNumber));
    Settled<BookingModel> settled = co_await std::move(call);
    if (!self)
        co_return;
    // The answer is about one booking of one order: when the operator has
    // moved on to another, it is no longer wanted.
    if (selectedBooking.value().bookingNumber.value_or(QString()) != bookingNumber
        || selectedLoadingInstruction.value().transloadOrderId.value_or(QString()) != orderId)
        co_return;
    if (settled.error) {
        QString text;
        classify(settled.error, text);
        qWarning().noquote() << "Error refreshing booking: " + text;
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
    // Stored without notifying, so that no observer sees the new booking while the list still
    // holds the old row. Both properties are announced at the end, once they agree.
    selectedBooking.setValueBypassingBindings(found);
    // A booking list loaded meanwhile belongs to a newer fetch; it is left
    // as that fetch stored it.
    if (bookingGeneration == m_bookingGeneration) {
        // The model is edited as a copy: the first row with the number is replaced and the rest
        // keep their order. Without such a row the list stays unchanged.
        std::vector<Bookings> list = bookingModel.value().data;
        for (Bookings &b : list) {
            if (b.bookingNumber && *b.bookingNumber == bookingNumber) {
                b = found;
                bookingModel.setValueBypassingBindings(bookingModel.value().copyWith(std::move(list)));
                break;
            }
        }
    }
    notifySelectedBooking();
    bookingModel.bindingData().notifyObservers(&bookingModel);
}

void LoadingInstructionController::resetForSignOut()
{
    // Loads still running belong to the previous operator.
    ++m_instructionGeneration;
    ++m_bookingGeneration;
    loadingInstructionModel = LoadingInstructionModel{};
    // Lowered here because the loads overtaken above return without lowering their flags.
    isLoadingInstructions = false;
    bookingModel = BookingModel{};
    isLoadingBookings = false;
    resetSelection();
    selectionType = InsSelectionType::storage;
}

} // namespace yard
