#pragma once

#include "model/dashboard/schedule_list_dashboard.h"
#include "widgets/overlays/overlay_manager.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace yard {

// The schedule's two printing shortcuts. Neither prints by itself: each
// steers the search of a Print & Label list (the inbound print jobs of
// TaskListController, the transload orders of InboundTransloadController)
// and shows that list in a dialog over the dashboard. The searches keep
// their texts after the dialogs close, so the Print & Label section shows
// them too. A card tapped in a dialog opens its screen in the shell, and the
// dialog gives way to it.

// One booking tags can be printed for: its number and what the choice shows.
struct BookingChoice
{
    QString number;
    QString text;
};

// The equipment's bookings that have a number, in order; each shows its
// number, followed by " - " and the customer when there is one.
QList<BookingChoice> bookingChoices(const ScheduleListDashboard::Datum &item);

// Labels: puts the equipment number ("" without one) into the inbound print
// search, starts that search and opens "Inbound Label Printing" with the
// list `makeList` builds (the Print & Label section's inbound grid).
// `window` is the main window's size.
QPointer<OverlayDialog> showInboundPrintDialog(const ScheduleListDashboard::Datum &item,
                                               const std::function<QWidget *()> &makeList, QSize window);

// Tags: opens the booking choice; its Continue puts the booking number into
// the transload orders' booking search, starts their load and opens
// "Bulkhead Tag Printing" with the Tags & Bulkhead list.
QPointer<OverlayDialog> showBookingSelectionDialog(const ScheduleListDashboard::Datum &item, QSize window);

// The booking choice of tag printing: one row per booking choice, or, when
// the equipment has none, a field to type the booking number. Continue is
// enabled only while a non-empty number is selected. The selection lives
// only as long as the dialog.
class BookingSelectionDialog : public OverlayCard
{
    Q_OBJECT
public:
    explicit BookingSelectionDialog(const ScheduleListDashboard::Datum &item, QWidget *parent = nullptr);

    const QList<BookingChoice> &choices() const { return m_choices; }
    const std::optional<QString> &selectedNumber() const { return m_selected; }
    // Whether row `row` shows as selected: every row of the selected number.
    bool isHighlighted(int row) const;
    void selectRow(int row);

    QListWidget *list() const { return m_list; }
    QLineEdit *manualField() const { return m_manual; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void continued(const QString &bookingNumber);
    void closeRequested();

private:
    void setSelected(std::optional<QString> number);

    QList<BookingChoice> m_choices;
    std::optional<QString> m_selected;
    QListWidget *m_list = nullptr;
    QLineEdit *m_manual = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace yard
