#pragma once

#include "model/transload/outbound_equipment_model.h"
#include "model/transload/transload_booking.h"
#include "widgets/chrome/pointer_hold.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace yard {

class HiddenInputWidget;
class ScannedDataGridWidget;
class ScannerStatusWidget;

// The Scan In/Out section: pallet tags read from a keyboard-wedge scanner
// into a list, the crew and, for scan-out, the booking and the outbound
// equipment of this visit, and "Next" to the submit dialog. The list and the
// mode live in ScanInOutController and survive the screen; each visit
// starts with an empty crew and no booking or outbound chosen.
class ScanInOut : public QWidget
{
    Q_OBJECT
public:
    explicit ScanInOut(QWidget *parent = nullptr);

    // The "Next" checks; opens the submit dialog when they pass.
    void next();
    void chooseBooking(const TransloadBookingDatum &booking);
    void chooseOutbound(const OutboundEquipementDatum &equipment);
    // "Complete Inspection" of the banner.
    void completeInspection();

    const QString &outboundNumberText() const { return m_outboundNumberText; }
    HiddenInputWidget *hiddenInput() const { return m_hidden; }
    ScannedDataGridWidget *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildTitle();
    void rebuildSelection();
    // Builds the crew and the drop-downs anew for records that changed, once
    // no press is held and no menu of theirs is open: a drop-down opens its
    // menu on the press, and one rebuilt then would take the menu away
    // under the finger.
    void requestSelection();
    void rebuildSelectionWhenMenusClose();
    void refreshBanner();
    void refreshCount();
    void refreshFloating();
    void clearChoices();

    TransloadBookingDatum m_selectedBooking;
    OutboundEquipementDatum m_selectedOutbound;
    QString m_bookingNumberText;
    QString m_outboundNumberText;
    bool m_bookingChosen = false;
    bool m_shown = false;
    bool m_selectionAwaitsMenu = false;
    WhenPressEnds m_selectionWhenPressEnds{this, [this] { rebuildSelectionWhenMenusClose(); }};

    QVBoxLayout *m_column = nullptr;
    QWidget *m_titleBar = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_selectionHolder = nullptr;
    QHBoxLayout *m_selectionLayout = nullptr;
    QWidget *m_banner = nullptr;
    ScannedDataGridWidget *m_grid = nullptr;
    HiddenInputWidget *m_hidden = nullptr;
    ScannerStatusWidget *m_status = nullptr;
    QPushButton *m_add = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
};

} // namespace yard
