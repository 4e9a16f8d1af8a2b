#pragma once

#include "model/transload/outbound_equipment_model.h"
#include "widgets/task_list/temporary_storage/transfer_card_panel.h"

#include <functional>

namespace yard {

// The "Container" panel of the load-out screen: the containers assigned to
// the selected booking (the transload controller's outbound list) with
// "Add Container" and a search. A tap on a card hands the container to the
// owner.
class ContainerListWidget : public TransferCardPanel
{
    Q_OBJECT
public:
    using TapCallback = std::function<void(const OutboundEquipementDatum &)>;

    ContainerListWidget(OutboundEquipementDatum selectedContainer, TapCallback onTapped, QWidget *parent = nullptr);

    void setSelectedContainer(const OutboundEquipementDatum &container);
    QWidget *addContainerButton() const { return m_add; }

private:
    void tapRow(int row);

    OutboundEquipementDatum m_selected;
    TapCallback m_onTapped;
    QWidget *m_add = nullptr;
};

// What the card of a container shows; `selected` paints it green.
TransferCardContent containerCardContent(const OutboundEquipementDatum &container, bool selected);

} // namespace yard
