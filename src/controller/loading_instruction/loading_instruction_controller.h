#pragma once

#include "controller/load.h"
#include "controller/registry.h"
#include "model/loading_instruction/booking_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "services/loading_instruction/loading_instruction_service.h"

#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>

namespace yard {

// The one shared selection from which transloading, transactions, label and
// tag printing and scan-out start (instruction, booking, cargo, pallet
// instruction and where the work started), and the two lists the
// loading-instruction screen shows. An empty record means nothing selected.
class LoadingInstructionController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(LoadingInstructionController)

    enum class InsSelectionType { inbound, storage };
    // "InsSelectionType.inbound" / "InsSelectionType.storage".
    static QString selectionTypeText(InsSelectionType type);

    // Starts with nothing selected. Defined in the .cpp, with the
    // destructor, so that the units that include this header do not build
    // the records' copies and destructors.
    LoadingInstructionController();
    ~LoadingInstructionController() override;

    // Each list supersedes the load of it still running: a reply of a
    // superseded load is dropped and leaves the busy flag to the current one.
    Load<LoadingInstructionModel, LoadingInstructionController> loadingInstructionModel;
    Load<BookingModel, LoadingInstructionController> bookingModel;
    QProperty<LoadingInstructionDatum> selectedLoadingInstruction;
    QProperty<Bookings> selectedBooking;
    QProperty<CargoAssigned> selectedCargo;
    QProperty<Instruction> selectedPalletInstruction;
    QProperty<InsSelectionType> selectionType{InsSelectionType::storage};

    // The instructions of one equipment (inbound task id or storage task
    // cargoInventoryId); the body key follows `selectionType` at the call.
    // Empties both lists before its first wait; the selection is the
    // opener's to reset.
    QCoro::Task<void> getLoadingInstructions(QString equipmentId);
    // Reads the instructions of the same equipment again once inspections
    // were recorded, and copies the fresh pending actions (`actionsRequired`)
    // of the selected instruction into the selection, telling its readers.
    // The instruction list is replaced by the fresh one; the booking list and
    // the selection the workspace runs on stay. A failed read (told as the
    // fetch tells it) or an instruction missing from the fresh list leaves
    // the pending actions as they were.
    QCoro::Task<void> refreshPendingActions(QString equipmentId);
    // The instructions of one transload order that need an additional
    // service. Empties the instruction list before its first wait.
    QCoro::Task<void> getLoadingInstructionByTransloadOrderId(QString transloadOrderId);
    // The bookings of one transload order. Empties the booking list before
    // its first wait; a selected booking the new list lacks is cleared.
    QCoro::Task<void> getBookings(QString transloadOrderId);
    // Re-reads the selected booking and puts the fresh copy into the
    // selection and into the booking list. Never fails to its caller.
    QCoro::Task<void> refreshSelectedBooking();

    // The opener's resets: instruction, booking, cargo and pallet
    // instruction back to empty records.
    void resetSelection();
    // A tap on an instruction card: the instruction becomes the selection.
    // An instruction into storage is worked without a booking, so a booking
    // chosen for another instruction is let go with it.
    void chooseLoadingInstruction(LoadingInstructionDatum instruction);
    // A scan's first pallet into storage: the instruction it names (its
    // order, storage number and id) becomes the selection, worked without a
    // booking.
    void selectScannedStorage(const QString &transloadOrderId, const QString &storageNumber,
                              const QString &loadingInstructionId);
    // The booking chosen for a scan-out: it becomes the selected booking, and
    // the selected instruction the one its pallets name (not into storage).
    void selectScanOutBooking(Bookings booking, const QString &transloadOrderId, const QString &loadingInstructionId);

    // Helpers for code that writes single fields of the selection in place:
    // the change is stored without notifying; call notify…() when the
    // readers must redraw.
    template <typename F>
    void editSelectedLoadingInstruction(F &&edit)
    {
        editInPlace(selectedLoadingInstruction, std::forward<F>(edit));
    }
    template <typename F>
    void editSelectedBooking(F &&edit)
    {
        editInPlace(selectedBooking, std::forward<F>(edit));
    }
    // Tells the readers of the selected instruction / booking that it changed
    // in place.
    void notifySelectedLoadingInstruction();
    void notifySelectedBooking();

    // The paths, also the fixed popup texts of failed fetches.
    static constexpr auto kInstructionsPath = "/LoadingInstruction/GetAllLoadingInstruction";
    static constexpr auto kBookingsPath = "/TransloadOrder/GetAllTransloadBooking";

    void onInit() override;
    void resetForSignOut() override;

private:
    // How one read of a list ended.
    enum class Read { Superseded, Failed, Stored };
    template <typename Model>
    static QCoro::Task<Read> readList(Load<Model, LoadingInstructionController> *list, LoadState::Ticket load,
                                      QCoro::Task<Model> request, QString failureLine, const char *path);

    // Copies the value, edits the copy and stores it without notifying. A
    // template of the edit, so that only the units that edit a selection
    // build the records' copies.
    template <typename T, typename F>
    static void editInPlace(QProperty<T> &property, F &&edit)
    {
        T value = property.value();
        edit(value);
        property.setValueBypassingBindings(std::move(value));
    }

    // The body of an instruction fetch for `equipmentId`, by `selectionType`.
    LoadingInstructionQuery queryOf(const QString &equipmentId) const;
    // Clears the selected booking when the current list lacks its id.
    void keepSelectedBookingOnlyIfListed();
};

} // namespace yard
