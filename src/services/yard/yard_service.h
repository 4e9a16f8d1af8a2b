#pragma once

#include "model/yard/yard_equipment.h"
#include "model/yard/yard_move_in_transit.h"
#include "net/service_call.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace yard {

// One change of the yard dates of some equipment ("RELEASE" and the like).
struct EquipmentDateChange
{
    QString action;
    // Sent as UTC ISO 8601 text.
    QDateTime newDate;
    QString yardLocation;
    QStringList equipmentIds;
};

// The filter of the yard inventory, sent in this key order, empty texts as
// empty texts. The re-read of one record sends no `referenceNumber`.
struct YardInventoryFilter
{
    QString yardLocation;
    QString equipmentNumber;
    QString equipmentType;
    std::optional<QString> referenceNumber;
};

// The arrival of units moved from one yard to another.
struct YardMoveCompletion
{
    QStringList containerNumbers;
    QString fromLocation;
    // Local time; sent in UTC.
    QDateTime movementDate;
    QString toLocation;
};

// The yard equipment's REST calls that other sections use.
class YardService
{
public:
    static constexpr auto kSetEquipmentDatesPath = "/Equipment/SetEquipmentDates";
    static constexpr auto kInventoryPath = "/Equipment/GetEquipmentInventory";
    static constexpr int kInventoryPageSize = 21;
    static constexpr auto kInTransitPath = "/YardMove/GetAllEquipmentInTransit";
    static constexpr auto kCompleteYardMovePath = "/YardMove/CompleteYardMove";

    // One page of the yard inventory. A status other than 200 fails with
    // "Failed to load yard eq data, status code: N"; a reply that does not
    // read fails naming the key. It tells nothing itself: the caller does.
    static QCoro::Task<YardEquipment> getYardEqPaginated(YardInventoryFilter filter, int page);

    // The units moving between yards; an `equipmentNumber` narrows them
    // (none sends `{}`). A status other than 200 fails with "Failed to load
    // in-transit equipment, status code: N" and tells nothing itself.
    static QCoro::Task<YardMoveInTransit> getAllEquipmentInTransit(std::optional<QString> equipmentNumber);

    // POSTs {"movementDate", "fromLocation", "toLocation",
    // "containerNumbers"}. HTTP 200 answers (done when `success` is true or
    // absent); 200 with `success` false has shown the server's errors in
    // brackets first. Any other status shows "Failed to complete yard move"
    // and fails with "Failed to complete yard move, status code: N".
    static QCoro::Task<SaveAnswer> completeYardMove(YardMoveCompletion move);

    // POSTs {"action", "newDate", "yardLocation", "equipmentIds"}. True on
    // HTTP 200 with `success` true. On 200 with `success` false it shows the
    // server's errors in the error popup and gives false. Any other status
    // and any failure of the call give false without a popup of its own (the
    // API client shows its dialog for its failures); it never navigates.
    static QCoro::Task<bool> updateEquipmentDatesSilent(EquipmentDateChange change);
};

} // namespace yard
