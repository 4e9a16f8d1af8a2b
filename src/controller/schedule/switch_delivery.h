#pragma once

#include "controller/save_state.h"
#include "controller/schedule/slot_map.h"
#include "model/schedule/switch_delivery.h"

#include <QDateTime>
#include <QPointer>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QObject;

namespace yard {

// The switch delivery of the rail-spotting editor: the railcars on the
// tracks saved as arrived together, and the eight-hour lock at the locked
// yard that follows one, with the countdown the screen shows. The
// rail-spotting controller holds it, with the yard it edits, its slot map,
// the date chosen in the save dialog and the saving flag its editors follow.
class SwitchDelivery
{
public:
    // `yard`: the yard being edited; `tracks`: the slot map as edited;
    // `selectedDate` and `isSaving`: the controller's; `owner`: the
    // controller, whose end ends a save or a lock check midway. All outlive
    // the switch delivery.
    SwitchDelivery(std::function<QString()> yard, const SlotMap &tracks, QProperty<QDateTime> &selectedDate,
                   SaveState &isSaving, QObject *owner);

    // How long the lock holds after a switch delivery at the locked yard.
    static constexpr qint64 kLockSeconds = 28'800;
    // The arrival of the last switch delivery at the locked yard (local
    // time; invalid: none known).
    QProperty<QDateTime> lastDelivery;
    QProperty<bool> isLocked{false};
    // The end of the lock; invalid while unlocked.
    QProperty<QDateTime> lockedUntil;
    SaveState isCheckingLock;
    // The time left as "hh:mm:ss"; "" while unlocked.
    QProperty<QString> countdown;

    // Reads the newest spotting report at the locked yard (while the yard
    // being edited is that yard), then evaluates the lock. A report that
    // cannot be had leaves the delivery unlocked.
    QCoro::Task<void> refreshLock();
    // The lock, its end and the countdown from the last delivery, the yard
    // and the present moment.
    void evaluateLock();
    // "A switch delivery was already saved for BAYSIDE. Available again at
    // 3:05 PM." while locked (another day: "Mar 5, 3:05 PM"); "" otherwise.
    QString lockMessage() const;
    // Tells the operator the lock message (a warning) while locked.
    void tellLock() const;
    bool _isLockYard() const;
    // "hh:mm:ss" of `seconds` (negative counts as zero; hours do not wrap).
    static QString _formatCountdown(qint64 seconds);
    static bool _isSameLocalDay(const QDateTime &a, const QDateTime &b);
    // Saves the railcars on the tracks as a switch delivery arrived at
    // `selectedDate`, after reading the lock again; `isSaving` holds while
    // the request runs and is cleared in every outcome. Refused while locked
    // (the lock message as a warning) or away from a real yard; a failed
    // call passes on to the caller after the API client told of it.
    QCoro::Task<SwitchDeliveryResult> sendWithConfirmation(bool isConfirmedByOperator);
    // The screen's two saves: the first request for railcars that arrived
    // at `arrival`, and the confirming one. A failed call (told to the
    // operator already) answers a failure result.
    QCoro::Task<SwitchDeliveryResult> save(QDateTime arrival);
    QCoro::Task<SwitchDeliveryResult> confirm();
    // The lock starts from the arrival time chosen for the saved delivery.
    void markSaved();
    // Every occupied slot as a track-sequence entry, in slot map order.
    boost::json::array _buildTrackSequenceList() const;
    // No delivery known, nothing being checked (a sign-out).
    void reset();

private:
    std::function<QString()> m_yard;
    const SlotMap &m_tracks;
    QProperty<QDateTime> &m_selectedDate;
    SaveState &m_isSaving;
    QPointer<QObject> m_owner;
};

} // namespace yard
