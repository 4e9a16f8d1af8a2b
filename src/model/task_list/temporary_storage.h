#pragma once

#include "utils/json.h"

#include <QString>

#include <boost/json.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace yard {

namespace temporary_storage {

struct Pallet
{
    std::optional<qint64> palletNumber;
    std::optional<QString> temporaryTransactionId;

    static Pallet fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Pallet &, const Pallet &) = default;
};

// Pallets by group label; the labels carry the pallets' date and keep the
// order in which the server sent them.
using PalletGroups = std::vector<std::pair<QString, std::vector<Pallet>>>;

// The pallets of one inbound unit in temporary storage.
struct Datum
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> loadingInstructionId;
    std::optional<QString> inboundEquipmentId;
    std::optional<QString> inboundEquipmentNumber;
    std::optional<QString> customer;
    std::optional<QString> commodity;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<qint64> palletAmount;
    std::optional<qint64> bagAmount;
    // Required in a reply: a row without a pallets object fails.
    PalletGroups pallets;
    std::optional<qint64> bagAmountFirstInbound;
    std::optional<qint64> bagAmountSecondInbound;

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Datum &, const Datum &) = default;
};

} // namespace temporary_storage

// The reply of the temporary-storage list request.
struct TemporaryStorage
{
    std::optional<bool> success;
    boost::json::value errors;
    boost::json::value errorDetail;
    std::vector<QString> messages;
    std::optional<qint64> totalCount;
    std::vector<temporary_storage::Datum> data;

    static TemporaryStorage fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TemporaryStorage &, const TemporaryStorage &) = default;
};

} // namespace yard
