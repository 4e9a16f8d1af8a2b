// The audit cleaning log: the load about to run and the "From" search.

#include "controller/transload/inbound_transload_controller.h"

#include "net/service_error.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "services/transload/cleaning_log_service.h"
#include "utils/redaction.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

namespace yard {

// The commodity details come from the selected instruction, with its shipper as the customer. The
// booking number stays absent here; openCleaningLogManually() adds it.
CleaningLogCharacteristics InboundTransloadController::_buildCurrentCharacteristics() const
{
    const LoadingInstructionController &chosen = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = chosen.selectedLoadingInstruction.value();
    CleaningLogCharacteristics c;
    c.commodityName = instruction.commodity;
    c.grade = instruction.grade;
    c.lotNumber = instruction.lotNumber;
    c.customerName = instruction.shipper;
    c.commoditySpecification = instruction.commoditySpecification;
    c.commodityType = instruction.commodityType;
    c.transloadType = instruction.transloadType;
    // Without a registered task list the equipment number stays absent. Otherwise the selection
    // type decides whether the inbound or the storage selection supplies it.
    if (const auto *tasks = Registry::instance().find<TaskListController>()) {
        if (chosen.selectionType.value() == LoadingInstructionController::InsSelectionType::inbound)
            c.inboundEquipmentNumber = tasks->selectedInboundDatum.value().equipmentNumber;
        else
            c.inboundEquipmentNumber = tasks->selectedStorageDatum.value().sourceNumber;
    }
    return c;
}

// Clears the crew, the search text and the candidates of an earlier opening, then returns the
// current load for the dialog.
CleaningLogCharacteristics InboundTransloadController::openCleaningLogManually()
{
    CleaningLogCharacteristics c = _buildCurrentCharacteristics();
    c.bookingNumber = LoadingInstructionController::to().selectedBooking.value().bookingNumber;
    InspectionController::to().selectedEmployees = QStringList();
    fromEquipmentSearch.stop();
    // The waiting search and the running load are ended before the empty report is set below, so
    // that a late reply can't fill the new dialog with old candidates.
    fromEquipmentSummary.drop();
    fromEquipmentSearchField = QString();
    fromEquipmentSummary.set(DataSummaryReport{});
    return c;
}

QCoro::Task<void> InboundTransloadController::onSearchChangedFromEquipment(QString text)
{
    // A text too short to search for takes the candidates away at once, and
    // with them any search still under way.
    if (text.trimmed().size() < SearchDebounce::kMinLength) {
        fromEquipmentSummary.drop();
        fromEquipmentSummary.set(DataSummaryReport{});
    }
    QPointer<InboundTransloadController> self(this);
    // The search may run after the controller has gone, so the callback holds a guarded pointer
    // and not a bare one.
    auto changing = fromEquipmentSearch.changed(text.trimmed(), false, [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->getFromEquipmentSummary();
    });
    co_await std::move(changing);
}

// Searches for what the search field holds when the load starts, and empties the candidates first
// so that old ones don't stand beside a new search.
QCoro::Task<void> InboundTransloadController::getFromEquipmentSummary()
{
    QPointer<InboundTransloadController> self(this);
    auto load = fromEquipmentSummary.begin();
    fromEquipmentSummary.set(DataSummaryReport{});
    auto call = settle(CleaningLogService::getAllDataSummaryReport(fromEquipmentSearchField.value()));
    Settled<DataSummaryReport> reply = co_await std::move(call);
    // A reply overtaken by a newer search, or by drop() when the text became too short or the
    // dialog was opened again, ends here unused.
    if (!self || !load.current())
        co_return;
    if (reply.value) {
        fromEquipmentSummary.set(std::move(*reply.value));
        co_return;
    }
    // The failure stays with the candidates and isn't thrown on, so callers see a normal end.
    const QString text = ServiceError::textOf(reply.error);
    qWarning().noquote() << "Error fetching From equipment summary: " + redaction::scrubText(text);
    fromEquipmentSummary.setFailure(text);
}

} // namespace yard
