#pragma once

#include "model/transload/outbound_equipment_model.h"
#include "model/picture_model.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace yard {

class AnimatedButton;
class ChipFlowLayout;
class EmployeeChip;
class OverlayDialog;
class PicturePickerWidget;

// The "Modify Container" dialog's content: the container's facts, the size
// chips (the workspace's container sizes, replaced by the server's once they
// have loaded), the maximum and tare weights as typed, the status chips and
// the pictures the chosen status asks for, the seal text and Save. The size
// and the weights are the workspace controller's; the status, the picture
// slots and the seal text belong to this opening.
class ModifyContainerContent : public QWidget
{
    Q_OBJECT
public:
    ModifyContainerContent(OutboundEquipementDatum container, bool refreshTransloadContainers,
                           QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }

    QString chosenStatus() const { return m_status; }
    const QList<PictureModel> &pictureSlots() const { return m_slots; }
    QString sealText() const;
    QString sealHint() const;
    QStringList sizeCodes() const;
    QLineEdit *maxWeightEdit() const { return m_maxWeight; }
    QLineEdit *tareWeightEdit() const { return m_tareWeight; }
    QLineEdit *sealEdit() const { return m_seal; }
    PicturePickerWidget *picker() const { return m_picker; }
    AnimatedButton *saveButton() const { return m_save; }
    // The chip of size `code` or of status `status`; null when there is none.
    EmployeeChip *sizeChip(const QString &code) const;
    EmployeeChip *statusChip(const QString &status) const;

    // A tap on a status chip: it becomes the chosen status and the picture
    // slots are replaced (the pictures taken so far are dropped).
    void chooseStatus(const QString &status);
    // A tap on a size chip: selects it, or deselects the selected one.
    void tapSize(const QString &code);
    // Puts `file` into the slot at `index`, when the slot is still there.
    void setPicture(int index, const QString &file);
    // The Save action.
    QCoro::Task<bool> save();

private:
    void rebuildSizes();
    void rebuildStatuses();
    void refreshSealHint();

    OutboundEquipementDatum m_container;
    bool m_refresh;
    QPointer<OverlayDialog> m_handle;
    QString m_status;
    QList<PictureModel> m_slots;
    QWidget *m_sizeHolder = nullptr;
    ChipFlowLayout *m_sizeFlow = nullptr;
    QList<QPointer<EmployeeChip>> m_sizeChips;
    QWidget *m_statusHolder = nullptr;
    ChipFlowLayout *m_statusFlow = nullptr;
    QList<QPointer<EmployeeChip>> m_statusChips;
    QLineEdit *m_maxWeight = nullptr;
    QLineEdit *m_tareWeight = nullptr;
    QLineEdit *m_seal = nullptr;
    PicturePickerWidget *m_picker = nullptr;
    AnimatedButton *m_save = nullptr;
    QPropertyNotifier m_sizesNotifier;
    QPropertyNotifier m_selectedSizeNotifier;
    QPropertyNotifier m_maxWeightNotifier;
    QPropertyNotifier m_tareWeightNotifier;
};

// Opens "Modify Container" for `container`: the size and weights are set
// from it and the server's container sizes are asked for (not awaited).
// With `refreshTransloadContainers`, a save the server answered also reloads
// the assigned containers. Returns the dialog's handle.
QPointer<OverlayDialog> adjustContainer(OutboundEquipementDatum container, bool refreshTransloadContainers = false);

// The content of the open "Modify Container" dialog, or null.
ModifyContainerContent *openModifyContainer();

} // namespace yard
