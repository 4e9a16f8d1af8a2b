/*
 * Turns the text of a scan field into a list of pallets and sends that list as a scan-in or
 * scan-out transaction. Field changes restart a debounce, whose expiry parses the text and runs
 * the pallet through the duplicate, railcar and bag-total checks before setItems stores it. The
 * first pallet stands for the list: its car decides what may join, and its order and instruction
 * head the scan-out request. Other controllers supply booking, outbound equipment and crew, and
 * the list is emptied once a send returns.
 */
#include "controller/scan_in_out/scan_in_out_controller.h"

#include "net/notices.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/section_events.h"
#include "model/transload/outbound_equipment_model.h"
#include "services/scan_in_out/scan_in_out_service.h"
#include "services/transload/transload_service.h"
#include "utils/json_values.h"
#include "utils/timings.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QtNumeric>

namespace yard {


namespace {

// Reads one count for a transaction, surrounding blanks allowed. Text such as "12.5" or an empty
// string throws rather than counting as zero, so no payload is built from it.
int bags(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("bag count is not a whole number: " + text.toStdString());
    return n;
}

// The pallets' total bags added up; none when a count is not a whole number
// or the sum does not fit an int.
std::optional<int> sumOfTotalBags(const QList<ScanData> &items)
{
    int sum = 0;
    for (const ScanData &item : items) {
        bool ok = false;
        const int n = item.totalBags.toInt(&ok);
        // qAddOverflow reports a sum outside int instead of wrapping: 2147483647 and 1 gives none,
        // while 40 and 35 gives 75. An empty list gives 0.
        if (!ok || qAddOverflow(sum, n, &sum))
            return std::nullopt;
    }
    return sum;
}

} // namespace

// Converts by way of JSON, so a value carries over only where toJson writes it and fromJson reads
// it back.
Bookings toBookings(const TransloadBookingDatum &booking)
{
    return Bookings::fromJson(boost::json::value(booking.toJson()));
}

ScanInOutController::ScanInOutController()
{
    debounceTimer.setSingleShot(true);
    connect(&debounceTimer, &ClockTimer::timeout, this, &ScanInOutController::processScanBuffer);
    connect(&keepAliveTimer, &ClockTimer::timeout, this, &ScanInOutController::keepAlive);
}

void ScanInOutController::onInit() { _startKeepAlive(); }

void ScanInOutController::onClose()
{
    keepAliveTimer.stop();
    debounceTimer.stop();
    scanField = QString();
}

// The debounce stops before the buffer is emptied, so a scan still waiting cannot enter the list
// after sign-out. Clearing goes through setItems, which also tells the other sections when there
// was something to clear.
void ScanInOutController::resetForSignOut()
{
    debounceTimer.stop();
    _clearScanBuffer();
    setItems({});
    selectedItem = std::nullopt;
    isScanIn = true;
    crew.clear();
}

// The field's whole text replaces the buffer, it is not appended. Each change starts the timer
// again, so a code that arrives in pieces is parsed once, after the last piece.
void ScanInOutController::onScanDataChanged(const QString &text)
{
    scanBuffer = text;
    scanField = text;
    debounceTimer.start(Timings::current().scanDebounceMs);
}

void ScanInOutController::processScanBuffer()
{
    const QString trimmed = scanBuffer.trimmed();
    if (trimmed.isEmpty())
        return;
    const ScanReading reading = ScanData::readScanned(trimmed);
    if (reading.data)
        handleScannedData(*reading.data);
    else
        notices::warning(reading.error);
    _clearScanBuffer();
}

// Every check runs before anything is stored, so a refused pallet leaves list and selection as
// they were. The storage and booking steps come after setItems because they read the stored list,
// this pallet included.
void ScanInOutController::handleScannedData(const ScanData &record)
{
    if (_isDuplicatePallet(record.palletNumber)) {
        notices::warning(QStringLiteral("Pallet ") + record.palletNumber + QStringLiteral(" already scanned"));
        return;
    }
    if (!_isMatchingRailcar(record.carNumber)) {
        notices::error(QStringLiteral("Railcar is not matching. Scan same rail car pallet. Expected: ")
                       + scannedItems.value().first().carNumber + QStringLiteral(", Got: ") + record.carNumber);
        return;
    }
    QList<ScanData> items = scannedItems.value();
    items.append(record);
    // Tried on a copy that already holds the new pallet; a total that is not a whole number is
    // refused here too.
    if (!sumOfTotalBags(items)) {
        notices::warning(QStringLiteral("Pallet ") + record.palletNumber
                         + QStringLiteral(" not added: the total of bags would be too large"));
        return;
    }
    setItems(std::move(items));
    selectedItem = std::nullopt;
    _selectStorageInstructionIfNeeded(record);
    _fetchBookingsIfNeeded(record);
    // After the grid has redrawn, the hidden field takes the focus back.
    QTimer::singleShot(0, this, [this] {
        if (!isScannerFocused.value())
            resumeScan();
    });
}

bool ScanInOutController::_isDuplicatePallet(const QString &palletNumber) const
{
    for (const ScanData &item : scannedItems.value())
        if (item.palletNumber == palletNumber)
            return true;
    return false;
}

bool ScanInOutController::_isMatchingRailcar(const QString &carNumber) const
{
    const QList<ScanData> &items = scannedItems.value();
    return items.isEmpty() || items.first().carNumber == carNumber;
}

// The first pallet decides whether this is a storage scan, but the order, storage number and
// instruction selected are those of the pallet just scanned.
void ScanInOutController::_selectStorageInstructionIfNeeded(const ScanData &record)
{
    const QList<ScanData> &items = scannedItems.value();
    if (items.isEmpty() || !items.first().isIntoStorage())
        return;
    LoadingInstructionController::to().selectScannedStorage(record.transloadOrderId, record.storageNumber(),
                                                            record.loadingInstructionId);
    Q_EMIT SectionEvents::to().scanInstructionSelected(true);
}

void ScanInOutController::chooseBooking(const TransloadBookingDatum &booking)
{
    const QList<ScanData> &items = scannedItems.value();
    const QString order = items.isEmpty() ? QString() : items.first().transloadOrderId;
    const QString instruction = items.isEmpty() ? QString() : items.first().loadingInstructionId;
    LoadingInstructionController::to().selectScanOutBooking(toBookings(booking), order, instruction);
    Q_EMIT SectionEvents::to().scanInstructionSelected(false);
}

void ScanInOutController::_fetchBookingsIfNeeded(const ScanData &record)
{
    // A size of 1 means this pallet opened the list, so the order is announced once and not again
    // for each further pallet. onModeChanged covers pallets scanned before the switch to scan-out.
    if (isScanIn.value() || scannedItems.value().size() != 1 || record.transloadOrderId.isEmpty())
        return;
    Q_EMIT SectionEvents::to().scanOutOrderNamed(record.transloadOrderId);
}

void ScanInOutController::_clearScanBuffer()
{
    scanBuffer.clear();
    scanField = QString();
}

void ScanInOutController::onModeChanged(bool scanIn)
{
    isScanIn = scanIn;
    const QList<ScanData> &items = scannedItems.value();
    if (!scanIn && !items.isEmpty() && !items.first().transloadOrderId.isEmpty())
        Q_EMIT SectionEvents::to().scanOutOrderNamed(items.first().transloadOrderId);
}

void ScanInOutController::deleteScanDataByIndex(int index)
{
    QList<ScanData> items = scannedItems.value();
    if (index < 0 || index >= items.size())
        return;
    items.removeAt(index);
    // The selection is a copy of the pallet, not an index, so it is looked up by value after the
    // removal; deleting another pallet keeps it. The lookup must precede the move that gives
    // `items` away.
    const std::optional<ScanData> selected = selectedItem.value();
    const bool selectedGone = selected && !items.contains(*selected);
    setItems(std::move(items));
    if (selectedGone)
        selectedItem = std::nullopt;
}

void ScanInOutController::removeSelectedItem()
{
    const std::optional<ScanData> selected = selectedItem.value();
    if (!selected)
        return;
    const qsizetype at = scannedItems.value().indexOf(*selected);
    if (at >= 0)
        deleteScanDataByIndex(int(at));
}

void ScanInOutController::selectIndex(std::optional<int> index)
{
    const QList<ScanData> &items = scannedItems.value();
    if (index && *index >= 0 && *index < items.size())
        selectedItem = items.at(*index);
    else
        selectedItem = std::nullopt;
}

void ScanInOutController::clearScannedItems() { setItems({}); }

void ScanInOutController::dropScan()
{
    clearScannedItems();
    Q_EMIT SectionEvents::to().scanDropped();
}

// Replaces the list and tells the others when its order is gone: the list became empty or its
// first pallet has another order. Removing one of two pallets of the same order signals nothing;
// removing the last one does, and filling an empty list does not.
void ScanInOutController::setItems(QList<ScanData> items)
{
    const QList<ScanData> &old = scannedItems.value();
    // Copied out before the assignment, as `old` refers to the property's own value and would no
    // longer show the previous list afterwards.
    const QString oldOrder = old.isEmpty() ? QString() : old.first().transloadOrderId;
    const bool cleared = items.isEmpty() || items.first().transloadOrderId != oldOrder;
    const bool hadItems = !old.isEmpty();
    // Pallet numbers are unique in the list, so any change of it is a change
    // of their sequence, which the property sees.
    scannedItems = std::move(items);
    if (cleared && hadItems) {
        Q_EMIT SectionEvents::to().scannedOrderCleared();
        Q_EMIT scanOutChoicesCleared();
    }
}

void ScanInOutController::onFocusChange(bool hasFocus) { isScannerFocused = hasFocus; }

void ScanInOutController::resumeScan() { Q_EMIT focusRequested(); }

void ScanInOutController::_startKeepAlive() { keepAliveTimer.start(Timings::current().scanKeepAliveMs); }

// Gives the focus up and asks for it back after a short delay. It does so only while the scanner
// field has it, so focus the operator moved elsewhere is not pulled back.
void ScanInOutController::keepAlive()
{
    if (!isScannerFocused.value())
        return;
    Q_EMIT focusReleaseRequested();
    Clock::singleShot(Timings::current().scanRefocusDelayMs, this, [this] { Q_EMIT focusRequested(); });
}

std::optional<int> ScanInOutController::totalBags() const
{
    return sumOfTotalBags(scannedItems.value());
}

ScanIn ScanInOutController::scanIn() const
{
    ScanIn scanIn;
    for (const ScanData &d : scannedItems.value()) {
        ScanInPallet p;
        p.palletNumber = d.palletNumber;
        p.transloadOrderId = d.transloadOrderId;
        p.loadingInstructionId = d.loadingInstructionId;
        p.palletInstructionId = d.palletInstructionId;
        p.bookingId = d.bookingId;
        p.inboundEquipmentId = d.inboundEquipmentId1;
        p.cargoId = d.cargoId;
        if (d.hasSecondCar()) {
            const int second = bags(d.bagsNumber2);
            // The pallet's quantity covers both cars while SecondCar holds the second share alone:
            // 30 and 10 bags give 40 with 10. Widening before the addition keeps two large counts
            // from overflowing int.
            p.packagingQty = qint64(bags(d.bagsNumber)) + second;
            p.secondInboundEquipment = ScanInPallet::SecondCar{d.inboundEquipmentId2, second, d.isIncompletePallet};
        } else {
            p.packagingQty = bags(d.bagsNumber);
        }
        scanIn.pallets << std::move(p);
    }
    const InspectionController &inspection = InspectionController::to();
    const QList<CrewMemberRef> crew = inspection.employeeRefs(inspection.selectedEmployees.value());
    if (!crew.isEmpty())
        scanIn.employee = crew.first();
    return scanIn;
}

// The warehouse test comes first, so a pallet whose inbound equipment is the warehouse is
// FromStorage even if it is also marked as going into storage.
QString ScanInOutController::scanOutRoute() const
{
    const QList<ScanData> &items = scannedItems.value();
    if (items.isEmpty())
        return QStringLiteral("FromInbound");
    const ScanData &first = items.first();
    if (first.inboundEquipmentId1 == QLatin1String(outbound_equipment_model::kWarehouseEquipmentId))
        return QStringLiteral("FromStorage");
    if (first.isIntoStorage())
        return QStringLiteral("IntoStorage");
    return QStringLiteral("FromInbound");
}

AddTransactionModel ScanInOutController::scanOutModel(bool isInboundEmpty, bool isOutboundLoaded,
                                                     const QStringList &sealNumbers) const
{
    const QList<ScanData> &items = scannedItems.value();
    const ScanData first = items.isEmpty() ? ScanData() : items.first();
    AddTransactionModel model;
    qint64 amount = 0;
    for (const ScanData &d : items) {
        PalletTransactionDatum pallet;
        pallet.palletInstructionId = d.palletInstructionId;
        pallet.palletQty = 1;
        // Unlike in scanIn, the pallet's own quantity is the first car's share and the second goes
        // into the split: 30 and 10 bags give 30, a split of 10 and 40 in `amount`.
        pallet.packagingQty = bags(d.bagsNumber);
        amount += pallet.packagingQty;
        if (d.hasSecondCar()) {
            SplitInboundDatum split;
            split.inboundEquipmentId = d.inboundEquipmentId2;
            split.inboundEquipmentNumber = d.carNumber2;
            split.packagingQty = bags(d.bagsNumber2);
            split.isUsingIncompletePallet = false;
            amount += split.packagingQty;
            pallet.splitInbounds = {split};
        }
        pallet.palletNumbers = {d.palletNumber};
        model.palletTransactions << pallet;
    }
    const auto &crew = InspectionController::to();
    model.transloadOrderId = first.transloadOrderId;
    model.loadingInstructionId = first.loadingInstructionId;
    model.bookingId = LoadingInstructionController::to().selectedBooking.value().id.value_or(QString());
    model.inboundEquipmentId = first.inboundEquipmentId1;
    model.cargoId = first.cargoId;
    model.isInboundEquipmentEmpty = isInboundEmpty;
    model.outboundEquipmentId =
        InboundTransloadController::to().selectedOutboundEquipment.value().equipmentId.value_or(QString());
    model.isOutboundEquipmentLoaded = isOutboundLoaded;
    if (isOutboundLoaded)
        model.sealNumber = sealNumbers;
    model.amount = JsonNumber::whole(amount);
    for (const boost::json::value &entry : crew.employeeListPayload(crew.selectedEmployees.value()))
        model.employeesList << EmployeesListAddTransactionModel::fromJson(entry);
    return model;
}

QCoro::Task<void> ScanInOutController::scanInTransaction()
{
    // The controller can be destroyed while the call is awaited, so `self` is tested before the
    // list is touched. An exception from a bad bag count or from the call skips the clearing, and
    // the pallets stay in the list.
    QPointer<ScanInOutController> self(this);
    auto call = ScanInOutService::scanInTemporaryTransaction(scanIn());
    co_await std::move(call);
    if (!self)
        co_return;
    clearScannedItems();
}

QCoro::Task<void> ScanInOutController::scanOutTransaction(bool isInboundEmpty, bool isOutboundLoaded,
                                                          QStringList sealNumbers)
{
    QPointer<ScanInOutController> self(this);
    // The model and the route are built from the list before the wait, so both describe the same
    // pallets.
    auto call = TransloadService::saveTransaction(scanOutModel(isInboundEmpty, isOutboundLoaded, sealNumbers),
                                                  scanOutRoute(), QString::fromLatin1(kScanOutKind));
    co_await std::move(call);
    if (!self)
        co_return;
    clearScannedItems();
}

} // namespace yard
