#pragma once

#include "model/street_turn/street_turn_request.h"
#include "widgets/overlays/overlay_manager.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QPropertyNotifier>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace yard {

class AnimatedButton;
class TextController;
class TappableBox;

// "Confirm Street Turn" for one request: the equipment and line, the date
// and time of the street turn (the present moment to start with), the
// maximum gross and tare weights, "Cancel" and "Submit". A tap outside does
// not close it; the cross and "Cancel" do. Submit goes to the controller,
// which holds the submitting flag: while it is set both buttons wait and
// Submit spins; a refusal shows "FAILED" and keeps every input. Nothing of
// the dialog outlives it.
class ConfirmStreetTurnDialog : public OverlayCard
{
    Q_OBJECT
public:
    // The pickers that choose the date and then the time; by default the
    // dialog's own. Tests put theirs in its place.
    using DateTimePicker = std::function<QCoro::Task<std::optional<QDateTime>>(QDateTime initial)>;

    explicit ConfirmStreetTurnDialog(StreetTurnRequest request, QWidget *parent = nullptr);

    // Opens it over the window, 40 % of the window's width.
    QPointer<OverlayDialog> open();
    QPointer<OverlayDialog> handle() const { return m_handle; }

    QDateTime chosen() const { return m_chosen; }
    void setDateTimePicker(DateTimePicker picker) { m_picker = std::move(picker); }
    // The date box's tap: the date, then the time; both picked: the choice
    // becomes that day at that hour and minute, seconds 0; cancelling
    // either keeps it.
    QCoro::Task<void> pickDateTime();

    QLineEdit *maxGrossWeightField() const { return m_maxGross; }
    QLineEdit *tareWeightField() const { return m_tare; }
    AnimatedButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *closeButton() const { return m_close; }
    TappableBox *dateBox() const { return m_dateBox; }

    // The first day the date picker offers: 1 January 2025.
    static QDate firstDate();
    // The leading part of a weight's text that is digits with at most one
    // point: "12a3" gives "12", "1.5." gives "1.5".
    static QString weightPrefix(const QString &text);

private:
    void setChosen(const QDateTime &chosen);
    void redrawSubmitting();

    StreetTurnRequest m_request;
    QDateTime m_chosen;
    DateTimePicker m_picker;
    QPointer<OverlayDialog> m_handle;
    QLabel *m_dateText = nullptr;
    TappableBox *m_dateBox = nullptr;
    TextController *m_maxGrossText = nullptr;
    TextController *m_tareText = nullptr;
    QLineEdit *m_maxGross = nullptr;
    QLineEdit *m_tare = nullptr;
    QPushButton *m_cancel = nullptr;
    AnimatedButton *m_submit = nullptr;
    QToolButton *m_close = nullptr;
    QPropertyNotifier m_submittingWatch;
};

// "Confirm Street Turn" on a card: the deadline and the container's state
// are checked first (a refusal shows its popup and opens nothing); then the
// dialog opens. Gives the dialog, or null when refused.
ConfirmStreetTurnDialog *confirmStreetTurn(const StreetTurnRequest &request);

// The date (1 January 2025 to today), then the time, each in its own small
// dialog; none when either is cancelled.
QCoro::Task<std::optional<QDateTime>> pickStreetTurnDateTime(QDateTime initial);

} // namespace yard
