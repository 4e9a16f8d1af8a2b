#pragma once

#include "model/transload/equipement_model.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace yard {

// What the available-equipment list is filtered by: an outbound load of a
// booking (its shipping line and sizes, empty containers) or a storage
// instruction (storage containers of any line).
struct AvailableEquipmentQuery
{
    QString yardLocation;
    bool isIntoStorage = false;
    // The booking's shipping line and size codes (outbound loads only).
    QString shippingLine;
    QStringList equipmentSizes;
    // The search text; may be empty.
    QString equipmentNumber;
};

// The outcome of an assignment the server answered with HTTP 200.
struct AssignmentReply
{
    bool success = false;
    // `messages` joined with ", " when it succeeded, `errors` otherwise (a
    // refusal without errors has a text of its own).
    QString text;
};

// The REST calls of container assignment: the equipment that can be assigned
// and the two saves (containers of a booking, storage containers of an
// instruction). Each builds its whole body.
class ContainerAssignmentService
{
public:
    static constexpr auto kAvailableEquipmentPath = "/Equipment/GetAvailableEquipment";
    static constexpr auto kAssignOutboundPath = "/TransloadOrder/AssignOutboundEquipmentsToTransloadBooking";
    static constexpr auto kAssignStoragePath = "/LoadingInstruction/AssignStorageEquipmentsToLoadingInstruction";

    // The request body of the list, in the order the server reads it.
    static QByteArray availableEquipmentBody(const AvailableEquipmentQuery &query);
    // POST the list (500 rows, ascending). Another status than 200 shows
    // "Failed to load data /Equipment/GetAvailableEquipment?perPage=500 " with
    // the reply body and fails with "Failed to load data, status code: N";
    // every failure then also shows "Please try again later".
    static QCoro::Task<EquipementModel> getAvailableEquipment(AvailableEquipmentQuery query);

    // One row of an outbound assignment, in the server's key order; none when
    // the row has no gate-in date.
    static std::optional<boost::json::object> outboundRowJson(const EquipmenetDatum &row, const QString &bookingId);
    // One row of a storage assignment: the whole record, then the id, the
    // assign date and the yard.
    static boost::json::object storageRowJson(const EquipmenetDatum &row, const QString &assignDate, const QString &yard);

    // PUT the containers of a booking. Rows without a gate-in date must have
    // been refused by the caller. HTTP 200 gives the reply (the success or
    // error card is shown); another status shows "Failed to save data" and
    // fails with "Failed to save data, status code: N".
    static QCoro::Task<AssignmentReply> assignOutboundEquipement(QString transloadOrderId, QString bookingId,
                                                                std::vector<EquipmenetDatum> rows);
    // PUT the storage containers of an instruction, all with `assignDate`.
    static QCoro::Task<AssignmentReply> assignStorageEquipement(QString transloadOrderId, QString loadingInstructionId,
                                                               std::vector<EquipmenetDatum> rows, QString assignDate,
                                                               QString yard);
};

} // namespace yard
