#pragma once

#include "controller/registry.h"
#include "model/loading_instruction/booking_model.h"
#include "model/transaction/add_transaction_model.h"
#include "model/scan_in_out/pallet_tag_payload.h"
#include "model/transload/transload_booking.h"
#include "services/scan_in_out/scan_in_out_service.h"
#include "utils/clock.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// The booking record of the loading-instruction selection for a booking of
// the transload order: the same 20 fields.
Bookings toBookings(const TransloadBookingDatum &booking);

// The Scan In/Out section's state for the whole run: the pallets read from
// a keyboard-wedge barcode scanner, the mode, and the hidden field that the
// scanner types into. The screen's hidden field hands each change of its
// text to onScanDataChanged(); a scan ends `debounceMs` after its last
// keystroke and is then checked, read and added, or refused with a warning.
//
// The controller owns the field's text (`scanField`) and whether it has the
// keyboard focus (`isScannerFocused`); the screen shows them and asks for or
// drops the focus when told to (focusRequested, focusReleaseRequested).
class ScanInOutController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(ScanInOutController)

    ScanInOutController();

    QString scanBuffer;
    QProperty<QString> scanField;
    QProperty<bool> isScannerFocused{true};
    QProperty<QList<ScanData>> scannedItems;
    QProperty<std::optional<ScanData>> selectedItem;
    QProperty<bool> isScanIn{true};
    // The crew chosen on the Scan In/Out screen for the pallets in the list:
    // a visit that finds pallets left from the last one gets it back; a
    // visit that finds the list empty starts without a crew.
    QStringList crew;
    ClockTimer debounceTimer;
    ClockTimer keepAliveTimer;

    void onInit() override;
    void onClose() override;
    // The list belongs to the operator who signs out.
    void resetForSignOut() override;

    // The hidden field's text after a change.
    void onScanDataChanged(const QString &text);
    // The end of a scan: reads the buffer, adds the pallet or warns, and
    // empties the buffer and the field. A buffer of blanks is left alone.
    void processScanBuffer();
    // Adds a read pallet unless it is in the list already or comes from
    // another car 1; starts the loads of the scan-out choices.
    void handleScannedData(const ScanData &record);
    bool _isDuplicatePallet(const QString &palletNumber) const;
    bool _isMatchingRailcar(const QString &carNumber) const;

    void onModeChanged(bool scanIn);
    // The booking chosen for a scan-out: the loading-instruction selection
    // takes it with the order and instruction of the pallets, and the
    // containers on offer for it are loaded.
    void chooseBooking(const TransloadBookingDatum &booking);
    void deleteScanDataByIndex(int index);
    // Removes the selected pallet (a long press on the grid); nothing without one.
    void removeSelectedItem();
    // Selects the pallet at `index` of the list, or none.
    void selectIndex(std::optional<int> index);
    // Empties the list (the screen's close button and a done submission).
    void clearScannedItems();
    // The operator closed the scan: the list empties and
    // SectionEvents::scanDropped is told.
    void dropScan();

    // Focus of the hidden field, as the screen reports it.
    void onFocusChange(bool hasFocus);
    // Asks the screen to give the hidden field the keyboard focus.
    void resumeScan();
    // The keep-alive's step: a focused field gives up the focus and takes
    // it back `refocusDelayMs` later; a field without focus is left alone.
    void keepAlive();

    // Sum of the pallets' total bags; none when it does not fit an int (a
    // scan that would make it so is refused, so a list never gets there).
    std::optional<int> totalBags() const;

    // The bookings, sent as the Parts give them; both empty the list once the
    // server took them, and fail with the service's failure otherwise.
    QCoro::Task<void> scanInTransaction();
    QCoro::Task<void> scanOutTransaction(bool isInboundEmpty, bool isOutboundLoaded, QStringList sealNumbers);

    // The scan-in of the scanned pallets, for the submission above.
    ScanIn scanIn() const;
    // The scan-out as the shared transaction record (a big-bag transaction).
    AddTransactionModel scanOutModel(bool isInboundEmpty, bool isOutboundLoaded, const QStringList &sealNumbers) const;
    // The transaction type of a scan-out.
    static constexpr auto kScanOutKind = "Bgr";
    // The scan-out route of the first pallet.
    QString scanOutRoute() const;

Q_SIGNALS:
    void focusRequested();
    void focusReleaseRequested();
    // The scan-out choices of the screen no longer fit the list: it went
    // empty or its first pallet belongs to another transload order.
    void scanOutChoicesCleared();

private:
    void setItems(QList<ScanData> items);
    void _selectStorageInstructionIfNeeded(const ScanData &record);
    void _fetchBookingsIfNeeded(const ScanData &record);
    void _clearScanBuffer();
    void _startKeepAlive();
};

} // namespace yard
