/*
 * Wraps a rail editor frame as the switch-delivery screen and keeps its Save button in step with
 * the controller. The constructor empties the tracks, builds the frame, then watches the lock's
 * properties and starts the loads and a ticker; a change in a watched property ends in drawSave().
 * A tap on Save goes from _onSave() through the confirm dialog to the save() coroutine, which
 * leaves the screen or asks about railcars that are not empty. The dialog callbacks and the
 * coroutine may run after the view is gone, so they hold it by QPointer.
 */
#include "view/schedule/rail_spotting/switch_delivery_view.h"

#include "controller/schedule/rail_spotting_controller.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/rail_spotting/non_empty_railcars_dialog.h"
#include "widgets/rail_spotting/railcar_picker.h"
#include "widgets/theme.h"

#include <QVBoxLayout>

namespace yard {

namespace {

RailSpottingController &railOfSwitch()
{
    return RailSpottingController::to();
}

} // namespace

SwitchDeliveryView::SwitchDeliveryView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("switchDeliveryView"));
    RailSpottingController &c = railOfSwitch();
    // The tracks start empty at the yard shown now.
    c.clearForSwitchDelivery();

    RailEditorOptions options;
    options.title = QStringLiteral("Switch Delivery");
    options.name = QStringLiteral("switchDelivery");
    options.grid.showActions = false;
    options.grid.enableDragDrop = false;
    QPointer<SwitchDeliveryView> self(this);
    options.grid.onEmptySlotTap = [self](const QString &trackCode, int sequence) {
        if (self)
            self->_showEquipmentSelectionDialog(trackCode, sequence);
    };
    options.grid.onRemove = [](const QString &trackCode, int sequence) { railOfSwitch().removeFromTrack(trackCode, sequence); };
    options.onSave = [this] { _onSave(); };
    options.redrawn = [this] { drawSave(); };
    m_frame = new RailEditorFrame(std::move(options), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // The notifiers are kept as members because a QPropertyNotifier ends its subscription when
    // destroyed; a dropped return value would stop the updates at once.
    m_lockedWatch = c.switchDelivery().isLocked.addNotifier([this] { drawSave(); });
    m_checkingWatch = c.switchDelivery().isCheckingLock.addNotifier([this] { drawSave(); });
    m_countdownWatch = c.switchDelivery().countdown.addNotifier([this] { drawSave(); });

    // A yard without tracks only says so (the frame's failure face).
    if (RailSpottingController::hasTracks(c.editingYard()))
        launch(c.picker().loadScheduleEquipment(), QStringLiteral("schedule equipment"));
    // Asked outside the condition above, so the lock is checked for a yard without tracks too.
    launch(c.switchDelivery().refreshLock(), QStringLiteral("switch delivery lock"));
    // The countdown moves on once a second; the lock ends on the first tick
    // at or after its end.
    m_lockTicker = new ClockTimer(this);
    connect(m_lockTicker, &ClockTimer::timeout, this, [] {
        if (railOfSwitch().switchDelivery().isLocked)
            railOfSwitch().switchDelivery().evaluateLock();
    });
    m_lockTicker->start(Timings::current().switchDeliveryCountdownTickMs);
    // The notifiers report later changes only, so the first face has to be drawn here.
    m_frame->redraw();
}

// Saving takes precedence over the lock, and the lock over the plain face. A running lock check
// has no face of its own: with changes made and no lock, it shows "Save" in the hint colour until
// the check ends.
void SwitchDeliveryView::drawSave()
{
    RailSpottingController &c = railOfSwitch();
    const bool saving = c.isSaving;
    const bool checking = c.switchDelivery().isCheckingLock;
    const bool locked = c.switchDelivery().isLocked;
    const bool ready = !saving && !checking && !locked && c.hasUnsavedChanges();
    const QColor fill = ready ? theme::accentRed : theme::textHint;
    if (saving) {
        m_frame->setSaveFace(fill, true, QStringLiteral("save"), QStringLiteral("Saving..."));
        return;
    }
    if (locked) {
        // The countdown text is the label itself, which is why each change of it has to come back
        // here.
        m_frame->setSaveFace(fill, false, QStringLiteral("lock_clock"), c.switchDelivery().countdown.value(), true,
                             c.switchDelivery().lockMessage());
        return;
    }
    m_frame->setSaveFace(fill, false, QStringLiteral("save"), QStringLiteral("Save"));
}

// Tests again at the tap what drawSave() tests for the ready colour. Only the locked case answers
// with a message; an empty pointer means that no dialog was opened.
QPointer<OverlayDialog> SwitchDeliveryView::_onSave()
{
    RailSpottingController &c = railOfSwitch();
    if (c.isSaving || c.switchDelivery().isCheckingLock)
        return {};
    if (c.switchDelivery().isLocked) {
        c.switchDelivery().tellLock();
        return {};
    }
    if (!c.hasUnsavedChanges())
        return {};
    return _showConfirmSaveDialog();
}

QPointer<OverlayDialog> SwitchDeliveryView::_showConfirmSaveDialog()
{
    rail_parts::ConfirmSaveTexts texts;
    texts.subtitle = QStringLiteral("Confirm switch delivery");
    texts.summaryIcon = QStringLiteral("train");
    // The railcars the save sends (one that cannot be told apart is not).
    texts.summary = QString::number(railOfSwitch().switchDelivery()._buildTrackSequenceList().size())
                    + QStringLiteral(" railcar(s) will be updated");
    texts.summaryColor = theme::railNewGreen;
    texts.dateLabel = QStringLiteral("Arrival Date & Time");
    QPointer<SwitchDeliveryView> self(this);
    return rail_parts::confirmSaveDialog(texts, [self](QDateTime chosen) {
        if (self)
            launch(self->save(chosen), QStringLiteral("save switch delivery"));
    });
}

// The arrival time is taken by value, since a coroutine's reference parameter could dangle once it
// suspends. A result with neither flag set does nothing more here, and the editor stays open.
QCoro::Task<void> SwitchDeliveryView::save(QDateTime arrival)
{
    QPointer<SwitchDeliveryView> self(this);
    auto call = railOfSwitch().switchDelivery().save(arrival);
    SwitchDeliveryResult result = co_await std::move(call);
    // The view may have been destroyed during the wait, so this test must come before m_frame is
    // touched.
    if (!self)
        co_return;
    if (result.success) {
        // Only this screen, and only while it is the top of the stack.
        m_frame->leave();
        co_return;
    }
    if (result.requiresConfirmation)
        _showNonEmptyRailcarsDialog(std::move(result.nonEmptyEquipment));
}

QPointer<OverlayDialog> SwitchDeliveryView::_showNonEmptyRailcarsDialog(std::vector<NonEmptyEquipment> railcars)
{
    QPointer<SwitchDeliveryView> self(this);
    return NonEmptyRailcarsDialog::open(std::move(railcars), [self] {
        if (self)
            self->m_frame->leave();
    });
}

QPointer<OverlayDialog> SwitchDeliveryView::_showEquipmentSelectionDialog(const QString &trackCode, int sequence)
{
    return RailcarPicker::open(trackCode, sequence);
}

} // namespace yard
