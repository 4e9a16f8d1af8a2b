#pragma once

#include "model/transload/outbound_equipment_model.h"
#include "widgets/scale/scale_picker_dialog.h"

#include <QLineEdit>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// How the screens open the scale reader.

// The current-transaction sections: weigh the transaction's outbound
// container into `weightField`. The WAREHOUSE row is weighed without a
// container number and equipment id, so nothing is sent as an id and no
// ticket is uploaded. `currentScaleName`: the scale of an earlier pick.
ScalePickerParams transactionScaleParams(const OutboundEquipementDatum &container, QLineEdit *weightField,
                                         std::optional<QString> currentScaleName, QVariant specialLoadLimit);
QCoro::Task<std::optional<ScalePickerResult>> weighTransactionContainer(OutboundEquipementDatum container,
                                                                        QPointer<QLineEdit> weightField,
                                                                        std::optional<QString> currentScaleName,
                                                                        QVariant specialLoadLimit);

// The yard's equipment details: weigh a container and save its scaled tare.
// A container without an id is refused before the reader opens (no result).
// `maxWeight`: the unit's maximum weight, when known.
QCoro::Task<std::optional<ScalePickerResult>> weighYardContainer(std::optional<QString> containerNumber,
                                                                 std::optional<QString> equipmentId,
                                                                 std::optional<QString> equipmentStatus,
                                                                 std::optional<double> tareWeight,
                                                                 std::optional<double> scaledTare,
                                                                 std::optional<double> maxWeight = std::nullopt);

} // namespace yard
