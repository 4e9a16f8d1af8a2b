#pragma once

#include "model/loading_instruction/loading_instruction_model.h"
#include "model/transload/outbound_equipment_model.h"

#include <QString>

#include <optional>

namespace yard {

// What a "Complete pending inspection" is for: a loading instruction or an
// outbound container.
struct PendingInspectionTarget
{
    std::optional<LoadingInstructionDatum> loadingInstructionDatum;
    std::optional<OutboundEquipementDatum> outBoundEquipementDatum;
};

// One pending inspection type of the target with its picture and comment,
// and whether the server took it already.
struct InspectionTabData
{
    QString inspectionType;
    std::optional<QString> image;
    QString comment;
    bool done = false;
};

} // namespace yard
