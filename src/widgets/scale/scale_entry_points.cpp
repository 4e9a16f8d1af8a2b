/*
 * Gathers what is known about a container into a ScalePickerParams and opens the scale picker with
 * it. The transaction path copies an outbound container and ties the picker to a weight field; the
 * yard path takes loose values and runs the picker in standalone mode. Both pass the picker's
 * result on unchanged.
 */
#include "widgets/scale/scale_entry_points.h"

#include <QLoggingCategory>

namespace yard {

Q_DECLARE_LOGGING_CATEGORY(lcScalePicker)

namespace {

// An absent weight stays absent instead of becoming 0, so the picker can tell an unknown tare from
// a tare of zero.
std::optional<double> weightOf(const std::optional<JsonNumber> &n)
{
    return n ? std::optional<double>(n->toDouble()) : std::nullopt;
}

} // namespace

ScalePickerParams transactionScaleParams(const OutboundEquipementDatum &container, QLineEdit *weightField,
                                         std::optional<QString> currentScaleName, QVariant specialLoadLimit)
{
    ScalePickerParams p;
    const bool warehouse =
        container.equipmentId == QLatin1String(outbound_equipment_model::kWarehouseEquipmentId);
    // The picker offers to save a scaled tare only with an equipment id, so the warehouse row goes
    // without that button too.
    if (!warehouse) {
        p.containerNumber = container.equipmentNumber;
        p.equipmentId = container.equipmentId;
    }
    p.equipmentStatus = container.equipmentStatus;
    p.presetTare = weightOf(container.tareWeight);
    p.scaledTare = weightOf(container.scaledTare);
    p.maxWeight = weightOf(container.maxWeight);
    p.liveController = weightField;
    p.currentSelectedScaleName = std::move(currentScaleName);
    p.mode = ScalePickerMode::transaction;
    p.specialLoadLimit = std::move(specialLoadLimit);
    return p;
}

QCoro::Task<std::optional<ScalePickerResult>> weighTransactionContainer(OutboundEquipementDatum container,
                                                                        QPointer<QLineEdit> weightField,
                                                                        std::optional<QString> currentScaleName,
                                                                        QVariant specialLoadLimit)
{
    // weightField may be null by now if the field has gone; the picker tests its liveController
    // before writing to it.
    auto dialog = showScalePickerDialog(
        transactionScaleParams(container, weightField, std::move(currentScaleName), std::move(specialLoadLimit)));
    co_return co_await std::move(dialog);
}

QCoro::Task<std::optional<ScalePickerResult>> weighYardContainer(std::optional<QString> containerNumber,
                                                                 std::optional<QString> equipmentId,
                                                                 std::optional<QString> equipmentStatus,
                                                                 std::optional<double> tareWeight,
                                                                 std::optional<double> scaledTare,
                                                                 std::optional<double> maxWeight)
{
    // An empty id is refused like a missing one. The caller gets the same empty result as from a
    // picker closed without a choice; the log tells the two apart.
    if (!equipmentId || equipmentId->isEmpty()) {
        qCWarning(lcScalePicker) << "Weighing refused: the container has no id";
        co_return std::nullopt;
    }
    ScalePickerParams p;
    p.containerNumber = std::move(containerNumber);
    p.equipmentId = std::move(equipmentId);
    p.equipmentStatus = std::move(equipmentStatus);
    p.presetTare = tareWeight;
    p.scaledTare = scaledTare;
    p.maxWeight = maxWeight;
    p.mode = ScalePickerMode::standalone;
    auto dialog = showScalePickerDialog(std::move(p));
    co_return co_await std::move(dialog);
}

} // namespace yard
