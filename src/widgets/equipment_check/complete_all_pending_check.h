#pragma once

#include "model/loading_instruction_model.h"
#include "model/outbound_equipment_model.h"

#include <QPointer>

#include <optional>

namespace yard {

class OverlayDialog;

// What a "Complete pending inspection" dialog is for: a loading instruction
// or an outbound container.
struct PendingInspectionTarget
{
    std::optional<LoadingInstructionDatum> loadingInstructionDatum;
    std::optional<OutboundEquipementDatum> outBoundEquipementDatum;
};

// The "Complete pending inspection" dialog for the pending inspections of an
// instruction (`forLoadingInstruction` true) or a container. For now it shows
// its title and a Close button; the inspection steps come with the pending
// inspections of the transload workspace.
QPointer<OverlayDialog> completeAllPendingInspection(bool forLoadingInstruction, PendingInspectionTarget target);

} // namespace yard
