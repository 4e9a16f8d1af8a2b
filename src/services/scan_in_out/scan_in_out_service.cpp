/*
 * Turns a scan-in into its JSON body and posts it as a temporary transaction. ScanIn::toJson()
 * builds the body, and scanInTemporaryTransaction() sends it under the save-envelope rules, then
 * shows the success notice. The function is static and takes the scan-in by value, so the
 * coroutine depends on no caller's object while it waits.
 */
#include "services/scan_in_out/scan_in_out_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "utils/json_values.h"

#include <QStringList>

#include <optional>

namespace yard {

json::object ScanIn::toJson() const
{
    json::array details;
    for (const ScanInPallet &pallet : pallets) {
        json::object p;
        p["palletNumber"] = json::toValue(pallet.palletNumber);
        p["transloadOrderId"] = json::toValue(pallet.transloadOrderId);
        p["loadingInstructionId"] = json::toValue(pallet.loadingInstructionId);
        p["palletInstructionId"] = json::toValue(pallet.palletInstructionId);
        p["bookingId"] = json::toValue(pallet.bookingId);
        p["inboundEquipmentId"] = json::toValue(pallet.inboundEquipmentId);
        p["cargoId"] = json::toValue(pallet.cargoId);
        p["packagingQty"] = pallet.packagingQty;
        // Without a second car the key is left out altogether, unlike "employee", which is sent as
        // null.
        if (pallet.secondInboundEquipment) {
            json::object second;
            second["inboundEquipmentId"] = json::toValue(pallet.secondInboundEquipment->inboundEquipmentId);
            second["packagingQty"] = pallet.secondInboundEquipment->packagingQty;
            second["isIncompletePallet"] = pallet.secondInboundEquipment->isIncompletePallet;
            p["secondInboundEquipment"] = std::move(second);
        }
        details.emplace_back(std::move(p));
    }
    json::object body;
    body["palletDetails"] = std::move(details);
    body["employee"] = employee ? json::value(employee->toJson()) : json::value(nullptr);
    body["inventoryBags"] = json::array();
    body["transloadIssue"] = nullptr;
    return body;
}

QCoro::Task<bool> ScanInOutService::scanInTemporaryTransaction(ScanIn scanIn)
{
    auto call = service_call::send(makeRequest("POST", QString::fromLatin1(kScanInPath), {}, json::serialize(scanIn.toJson())),
                                   call_rules::saveEnvelope());
    co_await std::move(call);
    // Reached only when the send did not throw, so the result is true or an exception, never
    // false.
    notices::success(QStringLiteral("Successfully saved"));
    co_return true;
}

} // namespace yard
