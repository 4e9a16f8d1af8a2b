#pragma once

#include "model/all_inbound_equipement_model.h"
#include "model/incomplete_pallet.h"
#include "model/outbound_equipment_model.h"
#include "model/tranaload_transaction.h"
#include "model/transload_booking.h"

#include <boost/json/object.hpp>

#include <qcoro/qcorotask.h>

namespace yard {

// The transload workspace's REST calls. Each posts its body as JSON through
// the shared API client and returns the reply as a record; the failures and
// the popups each one shows are described with the function.
class TransloadService
{
public:
    static constexpr auto kAllInboundPath = "/LoadingInstruction/GetAllInboundEquipmentAndStorageEquipment";
    static constexpr auto kIncompletePalletsPath = "/CargoInventory/GetAllIncompletePallets";
    static constexpr auto kTransloadBookingPath = "/TransloadOrder/GetAllTransloadBooking";
    static constexpr auto kOutboundEquipmentPath = "/TransloadOrder/GetAllOutboundEquipmentTablet";
    static constexpr auto kTransactionPath = "/TransloadTransaction/GetAllTransloadTransactionTablet";

    // Further inbound and storage equipment of an instruction. Only HTTP 200
    // with `success` true is accepted; anything else fails with "Failed to
    // load Inventory data, status code: N". Shows nothing.
    static QCoro::Task<AllInbound> getAllInbound(boost::json::object body);

    // Incomplete pallets matching an instruction. Only HTTP 200 with
    // `success` true is accepted; anything else fails with "Failed to load
    // GetAllIncompletePallets data, status code: N". Shows nothing.
    static QCoro::Task<IncompletePallet> getAllIncompletePallet(boost::json::object body);

    // Bookings of a transload order; HTTP 200 gives the reply whatever its
    // `success`. Another status shows `Failed: "<errors>"` and fails with
    // "Failed to load booking data, status code: N".
    static QCoro::Task<transload_booking::TransloadBooking> getAllTransloadBooking(boost::json::object body);

    // Containers assigned to a booking or storage instruction. Another status
    // than 200 shows "Failed to load data <path>" and fails with "Failed to
    // load data, status code: N".
    static QCoro::Task<OutboundEquipementModel> getAllOutboundEquipment(boost::json::object body);

    // Transactions of an order and booking. Another status than 200 shows
    // "Failed to load data <path>"; every failure then also shows "Please try
    // again later. Uri: <path>  Error: <failure>" and is passed on.
    static QCoro::Task<TransloadTransaction> getAllTransaction(boost::json::object body);
    // Temporary-storage transfers
    static constexpr auto kMoveToPermanentStoragePath = "/TemporaryTransaction/MoveFromTemporaryToPermanentStorage";
    static constexpr auto kLoadOutTemporaryPath = "/TemporaryTransaction/LoadOutTemporaryTransaction";
    // PUT the move to permanent storage. HTTP 200 with `success` true shows
    // "Successfully saved" and gives true (the caller closes its screen); another
    // reply below 500 shows `Failed: "[<errors>]"` and fails with "Failed to
    // save data, status code: N".
    static QCoro::Task<bool> moveTemporaryToPermanentStorage(boost::json::object body);
    // PUT the load-out (JSON text). As above, but the refusal popup reads
    // `Failed: "<errors joined by ', '>"`.
    static QCoro::Task<bool> saveTemporaryStorageToOutbound(QByteArray body);

};

} // namespace yard
