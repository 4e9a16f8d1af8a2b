#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// The booking of scanned pallets into temporary storage (scan-in).
class ScanInOutService
{
public:
    static constexpr auto kScanInPath = "/TemporaryTransaction/LoadInTemporaryTransaction";

    // POSTs the scan-in body. Done (true, with "Successfully saved") on HTTP
    // 200 with `success` true; any other reply shows "Failed: " with the
    // reply's errors in double quotation marks and fails with "Failed to save
    // data, status code: N".
    static QCoro::Task<bool> scanInTemporaryTransaction(QByteArray body);
    // The scan-out is a transload transaction: TransloadService::saveTransaction.
};

} // namespace yard
