#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One transaction recorded for a transload order and booking.
struct TransloadTransactionDatum
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> loadingInstructionId;
    std::optional<QString> transloadTransactionId;
    std::optional<QString> inboundEquipmentCode;
    std::optional<QString> outboundEquipmentCode;
    std::optional<QDateTime> transactionDate;
    std::vector<QString> sealNumber;
    std::vector<QString> employees;
    std::optional<QString> amount; // the amount travels as text
    std::vector<QString> palletNumbers;

    static TransloadTransactionDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadTransactionDatum &, const TransloadTransactionDatum &) = default;
};

// The reply listing the transactions of an order and booking.
struct TransloadTransaction
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<qint64> totalCount;
    std::vector<TransloadTransactionDatum> data;

    static TransloadTransaction fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadTransaction &, const TransloadTransaction &) = default;
};

} // namespace yard
