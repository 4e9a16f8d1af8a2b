#pragma once

#include "model/loading_instruction/booking_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "model/task_list/loading_task_record.h"

#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace yard {

class ListPanel;
class LoadCardModel;

// The screen on which the operator picks, for one inbound equipment or one
// storage task, the loading instruction to work on and, when it loads onto a
// booking, the booking. Next runs the cargo and pallet-instruction picker and
// then opens the transload workspace, or the pallet-tag print preview when
// the screen was opened for printing (the preview is the UI services'; without
// one, Next in print mode stays on this screen). Lists and selections live in
// LoadingInstructionController; the screen starts no fetch of its own.
class LoadingInstruction : public QWidget
{
    Q_OBJECT
public:
    LoadingInstruction(LoadingTaskRecord taskData, bool isPrint, QWidget *parent = nullptr);

    bool isInbound() const { return m_isInbound; }
    bool isPrint() const { return m_isPrint; }
    bool showBookings() const { return m_showBookings; }
    const LoadingTaskRecord &taskData() const { return m_taskData; }
    ListPanel *instructionList() const { return m_instructions; }
    ListPanel *bookingList() const { return m_bookings; }

    // The action of "Next".
    QCoro::Task<void> proceed();

private:
    // By value: the tapped record lives in the list that a reload replaces.
    void tapInstruction(LoadingInstructionDatum instruction);
    void tapBooking(Bookings booking);

    LoadingTaskRecord m_taskData;
    bool m_isPrint;
    bool m_isInbound;
    bool m_showBookings = true;
    bool m_proceeding = false;
    ListPanel *m_instructions = nullptr;
    ListPanel *m_bookings = nullptr;
    LoadCardModel *m_instructionCards = nullptr;
    LoadCardModel *m_bookingCards = nullptr;
    QPropertyNotifier m_watches[2];
};

// Opens the loading-instruction screen for a task card: sets the source
// kind, pushes the screen, stores the task in TaskListController, starts the
// instruction fetch with the task's id (not waited for) and empties the
// selection (instruction, booking, cargo and pallet instruction).
void openLoadingInstruction(InboundDatum task, bool isPrint = false);
void openLoadingInstruction(StorageDatum task, bool isPrint = false);

} // namespace yard
