#pragma once

#include "model/schedule/switch_delivery.h"
#include "widgets/overlays/overlay_manager.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class QLabel;
class QStackedLayout;

namespace yard {

class CircularProgress;
class TappableBox;

// The switch delivery's question when the server found railcars that are not
// empty: the railcars listed with their status, "Confirm & Release" (which
// sends the delivery again, confirmed) and "Cancel"; once the confirmed
// delivery is taken it shows "Switch Delivery Completed", whose "Close"
// closes the dialog and then runs `done`. No tap outside closes it.
class NonEmptyRailcarsDialog : public OverlayCard
{
    Q_OBJECT
public:
    NonEmptyRailcarsDialog(std::vector<NonEmptyEquipment> railcars, std::function<void()> done,
                           QWidget *parent = nullptr);

    static QPointer<OverlayDialog> open(std::vector<NonEmptyEquipment> railcars, std::function<void()> done);

    bool isConfirming() const { return m_confirming; }
    bool isCompleted() const { return m_completed; }
    // The chip colour of a railcar's status: red for LOADED (any case),
    // orange otherwise.
    static QColor statusColor(const QString &status);

    void confirm();
    void cancel();

private:
    QCoro::Task<void> runConfirm();
    void redraw();
    QWidget *buildWarning(const std::vector<NonEmptyEquipment> &railcars);
    QWidget *buildCompleted();

    std::function<void()> m_done;
    QPointer<OverlayDialog> m_dialog;
    bool m_confirming = false;
    bool m_completed = false;
    QStackedLayout *m_faces = nullptr;
    QWidget *m_warning = nullptr;
    QWidget *m_completedFace = nullptr;
    CircularProgress *m_confirmSpinner = nullptr;
};

} // namespace yard
