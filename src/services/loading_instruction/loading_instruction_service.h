#pragma once

#include "model/loading_instruction/booking_model.h"
#include "model/loading_instruction/loading_instruction_model.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// Whose loading instructions are asked for.
struct LoadingInstructionQuery
{
    enum class By {
        InboundEquipment, // {"inboundEquipmentId"}
        StorageEquipment, // {"storageEquipmentId"}
        TransloadOrder,   // {"transloadOrderId", "additionalServiceRequired": true}
    };
    By by = By::InboundEquipment;
    QString id;
};

// The loading-instruction and booking fetches of the REST API. Stateless:
// make one for each call.
class LoadingInstructionService
{
public:
    // POST /LoadingInstruction/GetAllLoadingInstruction?perPage=100 with the
    // query's one key (and the order's flag). Any status but 200 shows the fixed popup and throws
    // ServiceError("Failed to load data, status code: <status>"); a body that
    // is not the expected JSON fails as Parse with the reader's reason,
    // untold (the caller tells).
    static QCoro::Task<LoadingInstructionModel> getLoadingInstructions(LoadingInstructionQuery query);
    // POST /TransloadOrder/GetAllTransloadBooking?perPage=100&sortColumn=Priority
    // with {"transloadOrderId"} or {"transloadOrderId", "bookingNumber"}.
    static QCoro::Task<BookingModel> getBookings(QString transloadOrderId, std::optional<QString> bookingNumber = std::nullopt);

    static constexpr auto kInstructionsFailedText =
        "Failed to load data /LoadingInstruction/GetAllLoadingInstruction?perPage=100";
    static constexpr auto kBookingsFailedText = "Failed to load data /TransloadOrder/GetAllTransloadBooking";
};

} // namespace yard
