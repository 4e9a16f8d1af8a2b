#pragma once

#include "utils/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// The cargo amounts of one inbound unit's cargo, as the server sent them:
// each a number or a text that may hold one.
struct CargoAmountsReply
{
    std::optional<double> cargoAmount;
    std::optional<double> cargoAmountInitial;
};

// The Transload screen's own reads: the cargo amounts of the inbound card
// and the pictures of the packaging and pallet requirements.
class TransloadScreenService
{
public:
    static constexpr auto kPackagingPath = "/Packaging/GetPackaging/";
    static constexpr auto kCargoAmountPath = "/Equipment/GetCargoAmountByCargoId";

    // The address of the picture of a packaging (or pallet) id, fetched from
    // the packaging endpoint with the id as one path segment. An empty id, a
    // failed call, a refused reply or a reply without a picture path gives
    // "". Shows nothing.
    static QCoro::Task<QString> getPackagingPicture(QString id);

    // POSTs `equipmentId` and `cargoId`; none unless the reply is 200 with
    // `success` true and a `data` object. Shows nothing; a failure is logged.
    static QCoro::Task<std::optional<CargoAmountsReply>> getCargoAmountByCargoId(QString cargoId,
                                                                                  QString equipmentId);

    static constexpr auto kUnassignOutboundPath = "/TransloadOrder/UnassignOutboundEquipmentsFromTransloadBooking";
    static constexpr auto kUnassignStoragePath = "/LoadingInstruction/UnassignStorageEquipmentsFromLoadingInstruction";

    // How an unassign ended: done; refused by the server (its errors were
    // shown); or the call failed (no reply, a server error).
    enum class Unassign { Done, Refused, Failed };
    // PUTs {transloadOrderId, bookingId, outboundEquipmentsIdList}. A
    // refusal shows the reply's errors; every failure then shows the path.
    static QCoro::Task<Unassign> unassignOutboundEquipment(QString transloadOrderId, QString bookingId,
                                                           QString equipmentId);
    // PUTs {transloadOrderId, loadingInstructionId, storageEquipmentsIdList},
    // with the same outcomes; the closing popup is "Please try again later
    // <path>".
    static QCoro::Task<Unassign> unassignStorageEquipment(QString transloadOrderId, QString loadingInstructionId,
                                                          QString equipmentId);

    // A number as a real number; anything else read as text (absent: "")
    // and parsed as a decimal number; none when it is not one.
    static std::optional<double> asDouble(const boost::json::value *value);
};

} // namespace yard
