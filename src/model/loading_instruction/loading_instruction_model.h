#pragma once

#include "model/equipment/packaging_info.h"
#include "model/stored_picture.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace yard {

namespace loading_instruction {

// An extra picture the instruction asks for.
struct Picture
{
    std::optional<QString> extraPicturesId;
    std::optional<QString> pictureDescription;
    std::optional<JsonNumber> pictureAmount;

    static Picture fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Picture &, const Picture &) = default;
};

} // namespace loading_instruction

// A stored picture (front or back of a tag).
using BackPictureClass = StoredPicture;

// How the cargo is tagged, with pictures of both sides of the tag.
struct Tagging
{
    std::optional<QString> taggingType;
    std::optional<BackPictureClass> frontPicture;
    std::optional<BackPictureClass> backPicture;

    static Tagging fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Tagging &, const Tagging &) = default;
};

// What the custom label prints. The server sends it as free text or as an
// object whose keys vary between releases, so reading is lenient.
struct CustomizableLabel
{
    std::optional<bool> showCustomerName;
    std::optional<bool> showInboundEquipmentNumber;
    std::optional<bool> showCommodityName;
    std::optional<bool> showCommodityGrade;
    std::optional<bool> showLotNumber;
    std::optional<bool> amountRequest;
    std::optional<bool> showTransloadedBy;
    std::optional<bool> showMadeInCanada;
    std::optional<QString> other;

    // Any JSON value (or none when the key is absent): a non-blank text is a
    // label with only `other`; an object is read through the alias keys;
    // everything else is no label. Never throws.
    static std::optional<CustomizableLabel> fromJson(const boost::json::value *v);
    boost::json::object toJson() const;
    friend bool operator==(const CustomizableLabel &, const CustomizableLabel &) = default;
};

// Additional services of an instruction.
struct AdditionalService
{
    std::optional<Tagging> taggingService;
    std::optional<JsonNumber> silicaGelPackQty;
    std::optional<bool> rebag;
    std::optional<bool> debag;
    std::optional<bool> unitCount;
    std::optional<bool> sorting;
    std::vector<loading_instruction::Picture> pictures;
    std::optional<CustomizableLabel> customizableLabel;

    static AdditionalService fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const AdditionalService &, const AdditionalService &) = default;
};

// One quality-assurance service.
struct QualityAssurance
{
    std::optional<QString> qualityAssuranceId;
    std::optional<QString> serviceProvider;
    std::optional<QString> serviceType;
    std::optional<JsonNumber> samplingAmount;

    static QualityAssurance fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const QualityAssurance &, const QualityAssurance &) = default;
};

// One pallet instruction: how many pallets, and packages per pallet.
struct Instruction
{
    std::optional<QString> palletInstructionId;
    std::optional<JsonNumber> palletQty;
    std::optional<JsonNumber> packagingQty;

    static Instruction fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // Chosen: the id is present and not empty.
    bool isSelected() const { return palletInstructionId && !palletInstructionId->isEmpty(); }
    friend bool operator==(const Instruction &, const Instruction &) = default;
};

// Packaging to be used (model/equipment/): the weight read leniently, as a
// real number.
using PackagingInfo = equipment_records::PackagingInfo<equipment_records::reading::LoadingInstruction>;

// Pallets to be used, with the pallet instructions.
struct PalletInfo
{
    std::optional<bool> isFromInventory;
    std::optional<QString> palletId;
    std::optional<QString> palletOwner;
    std::optional<QString> palletType;
    std::optional<JsonNumber> palletWeight;
    std::optional<JsonNumber> palletCapacity;
    std::optional<QString> weightUnit;
    std::optional<QString> material;
    std::optional<JsonNumber> width;
    std::optional<JsonNumber> length;
    std::optional<JsonNumber> height;
    std::optional<QString> sizeUnit;
    std::optional<QString> color;
    std::optional<bool> stackable;
    std::optional<bool> rackable;
    std::optional<bool> spillContainment;
    std::optional<bool> skidMates;
    std::optional<bool> heatTreated;
    std::vector<Instruction> instructions;

    static PalletInfo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    PalletInfo copyWith(std::vector<Instruction> newInstructions) const;
    friend bool operator==(const PalletInfo &, const PalletInfo &) = default;
};

// One cargo entry assigned to the instruction. Every value is text, amounts
// too.
struct CargoAssigned
{
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentNumber;
    std::optional<QString> cargoId;
    std::optional<QString> cargoType;
    std::optional<QString> commodityType;
    std::optional<QString> commodityName;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<QString> totalAssigned;
    std::optional<QString> cargoWeight;

    static CargoAssigned fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // The empty selection: cargoId "".
    static CargoAssigned empty();
    bool isSelected() const { return cargoId && !cargoId->isEmpty(); }
    friend bool operator==(const CargoAssigned &, const CargoAssigned &) = default;
};

// One loading instruction: what to load out of an inbound equipment or a
// storage, and how.
struct LoadingInstructionDatum
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> loadingInstructionId;
    std::optional<QString> transloadOrderNumber; // read only
    std::optional<QString> transloadType;
    std::optional<bool> isIntoStorage;
    std::optional<QString> loadingInstructionStorageNumber;
    std::optional<QString> commodityType;
    std::optional<QString> commodity;
    std::optional<QString> commoditySpecification;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<QString> amountRequest;
    std::optional<JsonNumber> amountValue;
    std::optional<QString> shipper; // read only
    JsonNumber specialLoadLimit = JsonNumber::whole(0);
    std::optional<QString> bagWeight;
    std::optional<bool> palletRequired;
    std::optional<bool> packagingRequired;
    std::optional<bool> tagRequired;
    std::optional<bool> qualityAssuranceRequired;
    std::optional<bool> additionalServiceRequired;
    std::optional<bool> customizableLabelRequired;
    std::optional<bool> dunnageServiceRequired;
    std::optional<PackagingInfo> packagingInfo;
    std::optional<PalletInfo> palletInfo;
    std::vector<QualityAssurance> qualityAssurance;
    std::optional<AdditionalService> additionalService;
    // Dunnage name to amount, in the reply's order.
    std::optional<std::vector<std::pair<QString, qint64>>> dunnageService;
    std::optional<QString> specialNote;
    std::vector<boost::json::value> notes;
    std::vector<QString> actionsRequired;
    std::optional<Tagging> tagging;
    std::vector<CargoAssigned> cargoAssignedList;

    static LoadingInstructionDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // The empty selection: loadingInstructionId "".
    static LoadingInstructionDatum empty();
    bool isSelected() const { return loadingInstructionId && !loadingInstructionId->isEmpty(); }
    LoadingInstructionDatum copyWith(std::optional<PalletInfo> newPalletInfo) const;
    // Whether the custom label is to be printed for this instruction.
    bool asksForCustomLabel() const;
    friend bool operator==(const LoadingInstructionDatum &, const LoadingInstructionDatum &) = default;
};

// The reply of the instruction fetch.
struct LoadingInstructionModel
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<LoadingInstructionDatum> data;

    static LoadingInstructionModel fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const LoadingInstructionModel &, const LoadingInstructionModel &) = default;
};

} // namespace yard
