/*
 * Ties the transload transaction row to its JSON keys through a field table and sets up the list
 * reply around it.
 */
#include "model/tranaload_transaction.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

namespace {

// Each row gives the key text and the member pointer separately, so renaming a member leaves the
// JSON key alone. In all ten rows the two names agree today; the key text is the one that has to
// match the JSON.
constexpr auto kTransloadTransactionDatumFields = records::table(
    records::field("transloadOrderId", &TransloadTransactionDatum::transloadOrderId),
    records::field("loadingInstructionId", &TransloadTransactionDatum::loadingInstructionId),
    records::field("transloadTransactionId", &TransloadTransactionDatum::transloadTransactionId),
    records::field("inboundEquipmentCode", &TransloadTransactionDatum::inboundEquipmentCode),
    records::field("outboundEquipmentCode", &TransloadTransactionDatum::outboundEquipmentCode),
    records::field("transactionDate", &TransloadTransactionDatum::transactionDate),
    records::field("sealNumber", &TransloadTransactionDatum::sealNumber),
    records::field("employees", &TransloadTransactionDatum::employees),
    records::field("amount", &TransloadTransactionDatum::amount),
    records::field("palletNumbers", &TransloadTransactionDatum::palletNumbers));

} // namespace

YARD_RECORD_JSON(TransloadTransactionDatum, "data", kTransloadTransactionDatumFields)


YARD_LIST_REPLY_JSON(TransloadTransaction)

} // namespace yard
