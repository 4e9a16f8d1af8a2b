#pragma once

#include "model/outbound_equipment_model.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <functional>

namespace yard {

class BasicSearchField;
class FlowLayout;
class TappableBox;

// The colour of a container status: green for "EMPTY", orange for
// "PARTIAL", red for any other.
QColor containerStatusColor(const QString &status);

// The "Container" panel of the load-out screen: the containers assigned to
// the selected booking (the transload controller's outbound list) with
// "Add Container" and a search. A tap on a card hands the container to the
// owner.
class ContainerListWidget : public QWidget
{
    Q_OBJECT
public:
    using TapCallback = std::function<void(const OutboundEquipementDatum &)>;

    ContainerListWidget(OutboundEquipementDatum selectedContainer, TapCallback onTapped, QWidget *parent = nullptr);

    void setSelectedContainer(const OutboundEquipementDatum &container);
    QList<TappableBox *> cards() const;
    QWidget *addContainerButton() const { return m_add; }
    BasicSearchField *searchField() const { return m_search; }

private:
    void rebuild();

    OutboundEquipementDatum m_selected;
    TapCallback m_onTapped;
    QWidget *m_add = nullptr;
    BasicSearchField *m_search = nullptr;
    QWidget *m_body = nullptr;
    FlowLayout *m_flow = nullptr;
    QList<QPointer<TappableBox>> m_cards;
    QPropertyNotifier m_listNotifier;
    QPropertyNotifier m_busyNotifier;
};

// One container card, 310 wide; green with a green border when selected.
TappableBox *containerCard(const OutboundEquipementDatum &container, bool selected);

} // namespace yard
