#pragma once

#include "controller/save_state.h"
#include "model/transaction/add_transaction_model.h"
#include "model/task_list/inbound_task_model.h"
#include "widgets/overlays/overlay_manager.h"

#include <QDateTime>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace yard {

class CircularProgress;

// Runs right after a transaction was saved: when it emptied an inbound unit
// of the flow that has no release date yet, offers to record the unit's
// release at a chosen date and time. Returns at once; nobody waits for the
// offer's outcome.
void showReleaseDialogIfNeededForTransLoad(AddTransactionModel model);

// Whether the offer applies to `model` with the current selections.
bool releaseOfferApplies(const AddTransactionModel &model);

// The offer itself: "Release Equipment" with the chosen date and time, "No,
// Skip" and "Yes, Release". Not closed by a tap outside it.
class ReleaseOfferDialog : public OverlayCard
{
    Q_OBJECT
public:
    // The pickers that choose the date and time; by default the dialog's
    // own. Tests put theirs in its place.
    using DateTimePicker = std::function<QCoro::Task<std::optional<QDateTime>>(QDateTime initial)>;

    explicit ReleaseOfferDialog(InboundDatum inbound, QWidget *parent = nullptr);

    QPointer<OverlayDialog> open();
    QDateTime chosen() const { return m_chosen; }
    bool isReleasing() const { return m_releasing.isBusy(); }
    void setDateTimePicker(DateTimePicker picker) { m_picker = std::move(picker); }

    // The date tile's tap: the date, then the time; both picked: the choice
    // changes (seconds 0); cancelling either keeps it.
    QCoro::Task<void> pickDateTime();
    // "Yes, Release".
    QCoro::Task<void> release();

    // The date pickers' bounds: 1 January 2024 to today.
    static QDate firstDate();

private:
    void setChosen(const QDateTime &chosen);
    void showReleasing(bool releasing);

    InboundDatum m_inbound;
    QString m_number;
    QDateTime m_chosen;
    SaveState m_releasing;
    QPropertyNotifier m_releasingWatch;
    DateTimePicker m_picker;
    QPointer<OverlayDialog> m_handle;
    QLabel *m_dateText = nullptr;
    QWidget *m_buttons = nullptr;
    QWidget *m_busy = nullptr;
};

// The date, then the time, each in its own small dialog; none when either is
// cancelled. The date runs from `first` (1 January 2024 unless told) to
// today.
QCoro::Task<std::optional<QDateTime>> pickReleaseDateTime(QDateTime initial, QDate first = QDate(2024, 1, 1));

} // namespace yard
