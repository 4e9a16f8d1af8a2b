#pragma once

#include "model/transaction/add_transaction_model.h"
#include "model/transload/all_inbound_equipement_model.h"
#include "model/transload/incomplete_pallet.h"
#include "model/transload/material_inventory.h"
#include "model/transload/packaging_issue.h"
#include "model/transload/outbound_equipment_model.h"
#include "model/transload/tranaload_transaction.h"
#include "model/transload/transload_booking.h"
#include "services/equipment_check/equipment_check_service.h"

#include "utils/json.h"
#include "utils/json_values.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// Each query and filter below is sent as a JSON body in the key order of its
// fields() table; the service's source files define the tables, so that the
// units that only name these types do not build them.

// The instruction whose further inbound and storage equipment is asked for.
struct InboundQuery
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> loadingInstructionId;
    std::optional<QString> loadingInstructionStorageNumber;

    static constexpr auto fields();
};

// The incomplete pallets that match an instruction's cargo at a yard.
struct IncompletePalletQuery
{
    std::optional<QString> shipper;
    std::optional<QString> commodityName;
    std::optional<QString> grade;
    std::optional<JsonNumber> packagingCapacity;
    std::optional<JsonNumber> packagingAmount;
    std::optional<QString> weightUnit;
    QString yardLocation;

    static constexpr auto fields();
};

// The containers assigned to a booking of an instruction, searched by `value`.
struct OutboundEquipmentQuery
{
    QString transloadOrderId;
    QString transloadBookingId;
    QString value;
    std::optional<QString> loadingInstructionStorageNumber;
    QString loadingInstructionId;

    static constexpr auto fields();
};

// The transactions of an order and booking, searched by `value`.
struct TransactionQuery
{
    QString transloadOrderId;
    std::optional<QString> transloadBookingId;
    QString value;

    static constexpr auto fields();
};

// The bookings of a transload order, searched by booking number.
struct TransloadBookingQuery
{
    QString transloadOrderId;
    QString bookingNumber;

    static constexpr auto fields();
};

// The material inventory records of one item at a yard.
struct MaterialInventoryFilter
{
    bool isActive = true;
    QString itemId;
    QString yardLocation;

    static constexpr auto fields();
};

// Who moves pallets out of temporary storage, and their notes.
struct TransferBy
{
    // The crew member; none: null.
    std::optional<CrewMemberRef> employee;
    // Trimmed; empty: null.
    QString notes;
};

// Pallets of temporary storage loaded out onto an outbound container.
struct TemporaryLoadOut
{
    QStringList temporaryTransactionIds;
    QString bookingId;
    QString outboundEquipmentId;
    QStringList sealNumbers;
    bool isOutboundEquipmentLoaded = false;
    TransferBy by;
};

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
    static QCoro::Task<AllInbound> getAllInbound(InboundQuery query);

    // Incomplete pallets matching an instruction. Only HTTP 200 with
    // `success` true is accepted; anything else fails with "Failed to load
    // GetAllIncompletePallets data, status code: N". Shows nothing.
    static QCoro::Task<IncompletePallet> getAllIncompletePallet(IncompletePalletQuery query);

    // Bookings of a transload order; HTTP 200 gives the reply whatever its
    // `success`. Another status shows `Failed: "<errors>"` and fails with
    // "Failed to load booking data, status code: N".
    static QCoro::Task<transload_booking::TransloadBooking> getAllTransloadBooking(TransloadBookingQuery query);

    // Containers assigned to a booking or storage instruction. Another status
    // than 200 shows "Failed to load data <path>" (followed by ": " and the
    // server's errors when it names any) and fails with "Failed to load
    // data, status code: N". A reply whose `success` is false shows the same
    // card with the server's errors and fails with them.
    static QCoro::Task<OutboundEquipementModel> getAllOutboundEquipment(OutboundEquipmentQuery query);

    // Transactions of an order and booking. Another status than 200 shows
    // "Failed to load data <path>"; every failure then also shows "Please try
    // again later. Uri: <path>  Error: <failure>" and is passed on.
    static QCoro::Task<TransloadTransaction> getAllTransaction(TransactionQuery query);

    // Transaction sources
    static constexpr auto kMaterialInventoryPath = "/MaterialInventory/GetAllMaterialInventory";
    static constexpr auto kPackagingIssuePath = "/ConfigCache/PackagingIssue";
    // The material inventory of an item (all records on one page). HTTP 200
    // with `success` true gives the records; another status, or `success`
    // false, shows "Failed to load Material Inventory data.. " with a line
    // break, a blank and the reply body, and fails; a reply whose `success`
    // is missing or no boolean fails without a popup.
    static QCoro::Task<MaterialInventory> getMaterialInventory(MaterialInventoryFilter filter);
    // The one sender of the server's lookup lists (a bare JSON list of
    // entries, each with its `type`): GET `path` with `query` (for example
    // kPackagingIssuePath, or "/ConfigCache" with type=HoldReason), the
    // entries in the order received. An entry without `type`, or with a value
    // of another kind, fails the whole list. Another status than 200 shows
    // `failureNotice` ("No issues found" when none is given) and fails with
    // "Failed to load data, status code: N".
    static QCoro::Task<QList<ConfigCache>> getConfigCache(QString path, QUrlQuery query = {},
                                                          QString failureNotice = {});
    // Transaction sources end
    // Temporary-storage transfers
    static constexpr auto kMoveToPermanentStoragePath = "/TemporaryTransaction/MoveFromTemporaryToPermanentStorage";
    static constexpr auto kLoadOutTemporaryPath = "/TemporaryTransaction/LoadOutTemporaryTransaction";
    // PUT the move to permanent storage. HTTP 200 with `success` true shows
    // "Successfully saved" and gives true (the caller closes its screen); another
    // reply below 500 shows `Failed: "[<errors>]"` and fails with "Failed to
    // save data, status code: N".
    // The pallets go to the warehouse's pseudo container.
    static QCoro::Task<bool> moveTemporaryToPermanentStorage(QStringList temporaryTransactionIds, TransferBy by);
    // PUT the load-out. As above, but the refusal popup reads
    // `Failed: "<errors joined by ', '>"`.
    static QCoro::Task<bool> saveTemporaryStorageToOutbound(TemporaryLoadOut loadOut);

    // Transactions
    static constexpr auto kSaveTransactionPath = "/TransloadTransaction/AddTransloadTransactionTablet";
    // PUT one transaction to kSaveTransactionPath/<mode>/<type>.
    // Only the modes "IntoStorage", "FromInbound", "FromStorage" and the types
    // "Bag", "Bgr", "Blk" are sent; any other shows an error popup and fails
    // with nothing sent. HTTP 200 with `success` true shows "Transaction
    // Saved"; another reply below 500 shows `Failed: "<errors>"` (a list as
    // "[A, B]", none as null) and fails with "Failed to save data, status
    // code: N"; a 200 whose `success` is not a boolean fails without a popup.
    static QCoro::Task<void> saveTransaction(AddTransactionModel transaction, QString mode, QString type);

};

} // namespace yard
