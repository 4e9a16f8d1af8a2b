#include "model/tranaload_transaction.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

TransloadTransactionDatum TransloadTransactionDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    TransloadTransactionDatum d;
    d.transloadOrderId = optText(o, "transloadOrderId");
    d.loadingInstructionId = optText(o, "loadingInstructionId");
    d.transloadTransactionId = optText(o, "transloadTransactionId");
    d.inboundEquipmentCode = optText(o, "inboundEquipmentCode");
    d.outboundEquipmentCode = optText(o, "outboundEquipmentCode");
    d.transactionDate = optLocalDate(o, "transactionDate");
    d.sealNumber = textList(o, "sealNumber");
    d.employees = textList(o, "employees");
    d.amount = optText(o, "amount");
    d.palletNumbers = textList(o, "palletNumbers");
    return d;
}

boost::json::object TransloadTransactionDatum::toJson() const
{
    boost::json::object o;
    o.reserve(10);
    o["transloadOrderId"] = toValue(transloadOrderId);
    o["loadingInstructionId"] = toValue(loadingInstructionId);
    o["transloadTransactionId"] = toValue(transloadTransactionId);
    o["inboundEquipmentCode"] = toValue(inboundEquipmentCode);
    o["outboundEquipmentCode"] = toValue(outboundEquipmentCode);
    o["transactionDate"] = toValue(transactionDate);
    o["sealNumber"] = textListValue(sealNumber);
    o["employees"] = textListValue(employees);
    o["amount"] = toValue(amount);
    o["palletNumbers"] = textListValue(palletNumbers);
    return o;
}

YARD_LIST_REPLY_JSON(TransloadTransaction)

} // namespace yard
