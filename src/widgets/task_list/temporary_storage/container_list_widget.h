#pragma once

#include "model/outbound_equipment_model.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"

#include <QColor>

#include <functional>

namespace yard {

// The colour of a container status: green for "EMPTY", orange for
// "PARTIAL", red for any other.
QColor containerStatusColor(const QString &status);

// The "Container" panel of the load-out screen: the containers assigned to
// the selected booking (the transload controller's outbound list) with
// "Add Container" and a search. A tap on a card hands the container to the
// owner.
class ContainerListWidget : public CardFlowPanel
{
    Q_OBJECT
public:
    using TapCallback = std::function<void(const OutboundEquipementDatum &)>;

    ContainerListWidget(OutboundEquipementDatum selectedContainer, TapCallback onTapped, QWidget *parent = nullptr);

    void setSelectedContainer(const OutboundEquipementDatum &container);
    QWidget *addContainerButton() const { return m_add; }

private:
    void rebuild();

    OutboundEquipementDatum m_selected;
    TapCallback m_onTapped;
    QWidget *m_add = nullptr;
};

// One container card, 310 wide; green with a green border when selected.
TappableBox *containerCard(const OutboundEquipementDatum &container, bool selected);

} // namespace yard
