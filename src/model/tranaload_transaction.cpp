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

TransloadTransaction TransloadTransaction::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("reply"));
    TransloadTransaction r;
    r.success = optBool(o, "success");
    r.errors = optAny(o, "errors");
    r.messages = textList(o, "messages");
    r.totalCount = optInt(o, "totalCount");
    r.data = recordList<TransloadTransactionDatum>(o, "data");
    return r;
}

boost::json::object TransloadTransaction::toJson() const
{
    boost::json::object o;
    o.reserve(5);
    o["success"] = toValue(success);
    o["errors"] = anyValue(errors);
    o["messages"] = textListValue(messages);
    o["totalCount"] = toValue(totalCount);
    o["data"] = recordListValue(data);
    return o;
}

} // namespace yard
