#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <type_traits>
#include <vector>

namespace yard {

// What one section tells the others: facts, each a signal. A section that
// changed what the server holds says so here; the sections whose state
// shows it react in their own onInit() and reload, empty or move their own
// state. No section reloads, empties or writes another's state itself.
//
// A reaction added with react() is work (a reload): when the fact is
// published with publish(), the publisher waits for each reaction it
// started, in the order they were added, and a failure of one ends the
// wait with that failure (a save whose dialog stays until the lists it
// changed have been read again). A fact emitted as a plain signal starts
// the reactions and waits for none.
//
// One object for the run, made at start-up beside the registry
// (GlobalInit::initMainConfig), before the first controller reacts.
class SectionEvents : public QObject
{
    Q_OBJECT
public:
    static SectionEvents &to();

    // `reaction` runs on each `signal` for as long as `owner` lives.
    template <typename... Args>
    void react(void (SectionEvents::*signal)(Args...), QObject *owner,
               std::type_identity_t<std::function<QCoro::Task<void>(Args...)>> reaction)
    {
        connect(this, signal, owner, [this, reaction = std::move(reaction)](Args... args) {
            started(reaction(args...));
        });
    }

    // Emits `signal` and waits for the reactions it started, one after the
    // other.
    template <typename... Args, typename... Values>
    QCoro::Task<void> publish(void (SectionEvents::*signal)(Args...), Values... values)
    {
        std::vector<QCoro::Task<void>> reactions;
        std::vector<QCoro::Task<void>> *outer = std::exchange(m_waiting, &reactions);
        (this->*signal)(values...);
        m_waiting = outer;
        return waitFor(std::move(reactions));
    }

Q_SIGNALS:
    // An inspection record (with its picture) of a unit was sent, taken or
    // not: what the server holds of the unit may have changed.
    void inspectionSent(const QString &equipmentId);
    // A picture of a unit was sent without an inspection, taken or not.
    void pictureSent(const QString &equipmentId);
    // The pending inspections of an outbound container were sent.
    void outboundChecksSent(const QString &equipmentId);
    // The pending inspections of the loading instruction's selected unit
    // were sent.
    void instructionChecksSent(const QString &equipmentId);
    // A container's size, weights, status, seals or pictures were saved.
    void containerModified(const QString &equipmentId);
    // Containers were assigned to the selected booking's ocean booking.
    void containersAssigned();
    // A unit left temporary storage (for permanent storage or an outbound
    // container).
    void storageUnitMoved();
    // The scanned pallets were emptied, or replaced by those of another
    // transload order: what was chosen for them goes.
    void scannedOrderCleared();
    // The scanned pallets' loading instruction was selected for them: the
    // one their first pallet into storage names (`intoStorage`), or the one
    // of a scan-out with the booking chosen for it. The containers on offer
    // for it follow.
    void scanInstructionSelected(bool intoStorage);
    // A scan-out's pallets name the transload order `transloadOrderId`.
    void scanOutOrderNamed(const QString &transloadOrderId);
    // The scanned pallets were booked out (scan-out done).
    void scanOutDone();
    // The scanned pallets were dropped unbooked.
    void scanDropped();

private:
    void started(QCoro::Task<void> reaction);
    static QCoro::Task<void> waitFor(std::vector<QCoro::Task<void>> reactions);

    // Where the reactions of the fact being published go; none while a fact
    // is only emitted.
    std::vector<QCoro::Task<void>> *m_waiting = nullptr;
};

} // namespace yard
