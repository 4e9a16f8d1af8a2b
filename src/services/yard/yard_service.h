#pragma once

#include "model/yard/yard_equipment.h"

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
// empty texts.
struct YardInventoryFilter
{
    QString yardLocation;
    QString equipmentNumber;
    QString equipmentType;
    QString referenceNumber;
};

// The yard equipment's REST calls that other sections use.
class YardService
{
public:
    static constexpr auto kSetEquipmentDatesPath = "/Equipment/SetEquipmentDates";
    static constexpr auto kInventoryPath = "/Equipment/GetEquipmentInventory";
    static constexpr int kInventoryPageSize = 21;

    // One page of the yard inventory. A status other than 200 fails with
    // "Failed to load yard eq data, status code: N" after the popup "Failed
    // to load yard equipment"; a reply that does not read fails naming the key.
    static QCoro::Task<YardEquipment> getYardEqPaginated(YardInventoryFilter filter, int page);

    // POSTs {"action", "newDate", "yardLocation", "equipmentIds"}. True on
    // HTTP 200 with `success` true. On 200 with `success` false it shows the
    // server's errors in the error popup and gives false. Any other status
    // and any failure of the call give false without a popup of its own (the
    // API client shows its dialog for its failures); it never navigates.
    static QCoro::Task<bool> updateEquipmentDatesSilent(EquipmentDateChange change);
};

} // namespace yard
