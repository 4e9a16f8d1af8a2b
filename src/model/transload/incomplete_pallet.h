#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One incomplete pallet in the cargo inventory. Every key is required.
struct IncompletePalletDatum
{
    QString cargoInventoryId;
    QString palletNumber;
    QString yardLocation;
    QString locationType;
    QString locationCode;
    qint64 bagsPerPallet = 0;
    QString sourceNumber;
    QString commodityName;
    QString grade;
    QString lotNumber;
    // As written: a text with a zone gives a UTC (or offset) time, one
    // without gives a local time; never converted.
    QDateTime dateIn;

    static IncompletePalletDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const IncompletePalletDatum &, const IncompletePalletDatum &) = default;
};

// The reply listing the incomplete pallets that can feed an instruction.
// `success`, `messages`, `totalCount` and `data` are required.
struct IncompletePallet
{
    bool success = false;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    qint64 totalCount = 0;
    std::vector<IncompletePalletDatum> data;

    static IncompletePallet fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const IncompletePallet &, const IncompletePallet &) = default;
};

} // namespace yard
