/*
 * Converts transload transactions and their list reply to and from JSON.
 */
#include "model/transload/tranaload_transaction.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

namespace {

// Both directions share these ten names, so a key added or renamed here changes what is read as
// well as what is written.
constexpr auto kTransloadTransactionDatumFields = YARD_FIELDS(TransloadTransactionDatum, transloadOrderId,
    loadingInstructionId, transloadTransactionId, inboundEquipmentCode, outboundEquipmentCode, transactionDate,
    sealNumber, employees, amount, palletNumbers);

} // namespace

YARD_RECORD_JSON(TransloadTransactionDatum, "data", kTransloadTransactionDatumFields)


YARD_LIST_REPLY_JSON(TransloadTransaction)

} // namespace yard
