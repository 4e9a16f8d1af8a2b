#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// The two bookings of scanned pallets: into temporary storage (scan-in) and
// onto an outbound container or into the warehouse (scan-out).
class ScanInOutService
{
public:
    static constexpr auto kScanInPath = "/TemporaryTransaction/LoadInTemporaryTransaction";
    static constexpr auto kTransactionPath = "/TransloadTransaction/AddTransloadTransactionTablet/";
    // The transaction kind of a scan-out.
    static constexpr auto kScanOutKind = "Bgr";

    // POSTs the scan-in body. Done (true, with "Successfully saved") on HTTP
    // 200 with `success` true; any other reply shows "Failed: " with the
    // reply's errors in double quotation marks and fails with "Failed to save
    // data, status code: N".
    static QCoro::Task<bool> scanInTemporaryTransaction(QByteArray body);
    // PUTs the scan-out transaction under its route ("FromInbound",
    // "FromStorage", "IntoStorage"). Done with "Transaction Saved"; a refusal
    // shows its errors and fails like the scan-in.
    static QCoro::Task<bool> saveTransaction(QByteArray body, QString route);
};

} // namespace yard
