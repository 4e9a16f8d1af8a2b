#pragma once

#include "widgets/equipment_check/check_dialog_parts.h"

#include <QPointer>
#include <QString>

namespace yard {

class AnimatedButton;
class HoldEquipment;
class HoldReasonChips;

// "Place Equipment on Hold": the unit's number and the current yard, the
// hold reasons as chips chosen in any order, and "Save", which sends the
// hold for the reasons in the order chosen. Half as wide as the window; a
// tap beside it or its close cross closes it; an accepted hold closes it.
class HoldEquipmentDialog : public CheckDialogCard
{
    Q_OBJECT
public:
    HoldEquipmentDialog(QString equipmentId, QString equipmentNumber, QWidget *parent = nullptr);

    HoldEquipment &hold() const { return *m_hold; }
    HoldReasonChips *reasonChips() const { return m_chips; }
    AnimatedButton *saveButton() const { return m_save; }

private:
    void rebuildFacts();

    HoldEquipment *m_hold = nullptr;
    HoldReasonChips *m_chips = nullptr;
    AnimatedButton *m_save = nullptr;
    QWidget *m_facts = nullptr;
    QPropertyNotifier m_choice;
};

// Opens the hold dialog for one unit and returns at once: the hold reasons
// load again (not waited for) while it shows. Without an id it shows "This
// container has no equipment id" and nothing opens.
QPointer<OverlayDialog> holdEquipmentDialog(QString equipmentId, QString equipmentNumber);

} // namespace yard
