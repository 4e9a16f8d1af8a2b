#pragma once

#include "model/yard/yard_move_in_transit.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;

namespace yard {

class AnimatedButton;
class OverlayDialog;

// The arrival of one unit in transit: the container, From and To (fixed as
// the dialog opens: the row's destination, else the current yard), the
// movement date and time (now, until the operator picks another) and
// "Complete Yard Move". It closes by its close icon, a tap outside it, or a
// completion the server took; after any other outcome it stays as it was.
class CompleteYardMoveDialog : public QWidget
{
    Q_OBJECT
public:
    // Picks a date and time from `initial`; none when cancelled.
    using DateTimePicker = std::function<QCoro::Task<std::optional<QDateTime>>(QDateTime initial)>;

    explicit CompleteYardMoveDialog(InTransitEquipment row, QWidget *parent = nullptr);

    // Opens the dialog; returns its handle.
    QPointer<OverlayDialog> open();
    QPointer<OverlayDialog> handle() const { return m_handle; }

    QDateTime movementDate() const { return m_movementDate; }
    QString toLocation() const { return m_to; }
    AnimatedButton *completeButton() const { return m_complete; }
    void setDateTimePicker(DateTimePicker picker) { m_picker = std::move(picker); }
    // Runs the date and time choice as a tap on the date box does.
    QCoro::Task<void> pickMovementDate();

private:
    void setMovementDate(QDateTime date);

    InTransitEquipment m_row;
    QString m_to;
    QDateTime m_movementDate;
    DateTimePicker m_picker;
    QPointer<OverlayDialog> m_handle;
    QLabel *m_dateText = nullptr;
    AnimatedButton *m_complete = nullptr;
};

} // namespace yard
