#pragma once

#include "model/schedule/switch_delivery.h"
#include "widgets/rail_spotting/rail_editor_frame.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

namespace yard {

class ClockTimer;
class OverlayDialog;

// The switch-delivery editor: the tracks of the yard it was opened at,
// empty to start with; a tap on an empty slot opens the railcar picker for
// it, a placed railcar's remove button frees its slot again, and Save
// records the delivery with its arrival time. At the locked yard the Save
// button counts down the lock, once a second.
class SwitchDeliveryView : public QWidget
{
    Q_OBJECT
public:
    explicit SwitchDeliveryView(QWidget *parent = nullptr);

    RailEditorFrame *frame() const { return m_frame; }
    TrackGrid *grid() const { return m_frame->grid(); }
    // The Save button's tap: nothing while saving or checking the lock; the
    // lock message while locked; the confirm-save dialog with railcars
    // placed.
    QPointer<OverlayDialog> _onSave();
    QPointer<OverlayDialog> _showConfirmSaveDialog();
    QPointer<OverlayDialog> _showNonEmptyRailcarsDialog(std::vector<NonEmptyEquipment> railcars);
    QPointer<OverlayDialog> _showEquipmentSelectionDialog(const QString &trackCode, int sequence);

private:
    void drawSave();
    QCoro::Task<void> save(QDateTime arrival);

    RailEditorFrame *m_frame = nullptr;
    ClockTimer *m_lockTicker = nullptr;
    QPropertyNotifier m_lockedWatch;
    QPropertyNotifier m_checkingWatch;
    QPropertyNotifier m_countdownWatch;
};

} // namespace yard
