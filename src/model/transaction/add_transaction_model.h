#pragma once

#include "utils/json_values.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace yard {

// The body of one transload transaction and its parts, as the server takes
// it. Each record's JSON keys follow the order of its fields; every key is
// always written (absent values as null, absent lists as []).

// One picture carried inside the body.
struct PictureDatum
{
    QString pictureType;
    // The target container's number, a blank, the type and the extension.
    QString pictureName;
    // The picture file's bytes in Base64 (ASCII text).
    QByteArray file;

    boost::json::object toJson() const;
};

struct ScaleTicketDatum
{
    PictureDatum scaleTicketPicture;
    std::optional<double> scaleWeight;

    boost::json::object toJson() const;
};

struct EmployeesListAddTransactionModel
{
    std::optional<qint64> profileId;
    std::optional<QString> userId;
    std::optional<QString> name;

    // Reads a crew payload entry; a value of another type throws JsonParseError.
    static EmployeesListAddTransactionModel fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

struct TransloadIssueDatum
{
    QStringList issueTypes;
    QString packagingType;
    qint64 amountDamaged = 0;
    qint64 amountRecovered = 0;
    QList<PictureDatum> pictures;
    QString notes;

    boost::json::object toJson() const;
};

// One line taken from material inventory.
struct InventoryDatum
{
    std::optional<QString> materialInventoryId;
    std::optional<QString> type;
    std::optional<QString> name;
    std::optional<QString> yardLocation;
    std::optional<QString> locationType;
    std::optional<QString> locationCode;
    qint64 amount = 0;

    boost::json::object toJson() const;
};

// The second source of a split pallet.
struct SplitInboundDatum
{
    QString inboundEquipmentId;
    QString inboundEquipmentNumber;
    qint64 packagingQty = 0;
    bool isUsingIncompletePallet = false;

    boost::json::object toJson() const;
};

// Pallets built in one transaction.
struct PalletTransactionDatum
{
    std::optional<QString> palletInstructionId;
    qint64 palletQty = 0;
    qint64 packagingQty = 0;
    QList<SplitInboundDatum> splitInbounds;
    QStringList palletNumbers;

    boost::json::object toJson() const;
};

struct AddTransactionModel
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> loadingInstructionId;
    std::optional<QString> bookingId;
    std::optional<QString> inboundEquipmentId;
    std::optional<QString> cargoId;
    std::optional<bool> isInboundEquipmentEmpty;
    std::optional<QString> outboundEquipmentId;
    std::optional<bool> isOutboundEquipmentLoaded;
    QStringList sealNumber;
    std::optional<JsonNumber> amount;
    QList<qint64> toteWeightList;
    QList<EmployeesListAddTransactionModel> employeesList;
    std::optional<TransloadIssueDatum> transloadIssue;
    QList<ScaleTicketDatum> scaleTickets;
    QList<InventoryDatum> inventoryBags;
    QList<InventoryDatum> inventoryPallets;
    QList<PalletTransactionDatum> palletTransactions;
    // The loading instruction's dunnage service, key by key (JSON object text
    // kept as parsed values).
    std::optional<boost::json::object> dunnageItems;
    std::optional<QString> notes;
    bool waterWashingNeeded = false;

    boost::json::object toJson() const;
};

// The compact JSON text of the transaction, keys in field order.
QByteArray addTransactionModelToJson(const AddTransactionModel &model);

} // namespace yard
