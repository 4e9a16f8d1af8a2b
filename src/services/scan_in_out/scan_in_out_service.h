#pragma once

#include "services/equipment_check/equipment_check_service.h"
#include "utils/json.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace yard {

// One scanned pallet of a scan-in.
struct ScanInPallet
{
    // The part of the pallet that came from a second car.
    struct SecondCar
    {
        QString inboundEquipmentId;
        qint64 packagingQty = 0;
        bool isIncompletePallet = false;
    };

    QString palletNumber;
    QString transloadOrderId;
    QString loadingInstructionId;
    QString palletInstructionId;
    QString bookingId;
    QString inboundEquipmentId;
    QString cargoId;
    // The pallet's bags, those of the second car included.
    qint64 packagingQty = 0;
    std::optional<SecondCar> secondInboundEquipment;
};

// A scan-in: the scanned pallets and the first of the chosen crew.
struct ScanIn
{
    QList<ScanInPallet> pallets;
    std::optional<CrewMemberRef> employee;

    // {"palletDetails", "employee" (null without one), "inventoryBags": [],
    // "transloadIssue": null}; each pallet's keys in the order of its fields,
    // "packagingQty" before "secondInboundEquipment".
    json::object toJson() const;
};

// The booking of scanned pallets into temporary storage (scan-in).
class ScanInOutService
{
public:
    static constexpr auto kScanInPath = "/TemporaryTransaction/LoadInTemporaryTransaction";

    // POSTs the scan-in. Done (true, with "Successfully saved") on HTTP 200
    // with `success` true; any other reply shows "Failed: " with the reply's
    // errors in double quotation marks and fails with "Failed to save data,
    // status code: N".
    static QCoro::Task<bool> scanInTemporaryTransaction(ScanIn scanIn);
    // The scan-out is a transload transaction: TransloadService::saveTransaction.
};

} // namespace yard
