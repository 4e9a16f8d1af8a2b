/*
 * Maps loading instructions between JSON and C++ records through constexpr field tables, and adds
 * the copies, empty selections and label decision that work on those records. The tables tie keys
 * and members to readers and writers, and the record macros after them take the tables to serve
 * the declared types. Nested records go through optRecord, which puts the key in front of a
 * failure's message, while the custom label has its own pointer-taking reader that accepts several
 * shapes. A missing specialLoadLimit is read as 0 instead of staying unset.
 */
#include "model/loading_instruction/loading_instruction_model.h"

#include "model/record_fields.h"

#include <array>

namespace yard {

using namespace json;
using namespace records;

namespace {

// A record that may be absent; a failure inside it names the key first.
template <typename T>
std::optional<T> optRecord(const object &o, std::string_view key)
{
    // Only a failure thrown while T is read gets the prefix; one raised by optObject passes
    // unchanged, as that call stands outside the try block. Nested calls each put their key in
    // front, so the message grows into a path with the outermost key first.
    if (const object *p = optObject(o, key)) {
        try {
            return T::fromJson(*p);
        } catch (const JsonParseError &e) {
            throw JsonParseError(fromStd(key) + QStringLiteral(".") + e.message());
        }
    }
    return std::nullopt;
}

// Flags of the custom label: a bool, a non-zero number, or a yes/no text.
std::optional<bool> flagOf(const value &v)
{
    switch (v.kind()) {
    case boost::json::kind::bool_:
        return v.get_bool();
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        // The unchecked dereference relies on the case labels, which let only numeric kinds get
        // here. Negative and fractional numbers such as -1 or 0.5 count as true.
        return JsonNumber::from(v)->toDouble() != 0.0;
    case boost::json::kind::string: {
        // " YES " matches "yes" after trimming and lowering; a text such as "1" matches neither
        // pair and gives no flag, so the search goes on to the next key.
        const QString t = fromStd(v.get_string()).trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("no"))
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The other keys a label's value may come under, after its own.
using AliasKeys = std::array<std::string_view, 3>;

// `key` and then its aliases, the unused ones empty.
std::array<std::string_view, 4> keysOf(std::string_view key, const AliasKeys &aliases)
{
    return {key, aliases[0], aliases[1], aliases[2]};
}

// A flag under the first of the keys whose value reads as one.
struct FirstFlag
{
    // Slots left out of the initializer are empty views: FirstFlag{{"customerName"}} holds one
    // alias and two unused slots.
    AliasKeys aliases;
    std::optional<bool> operator()(const object &o, std::string_view key) const
    {
        for (std::string_view k : keysOf(key, aliases)) {
            // An unused slot skips the lookup, because an empty string is a legal JSON key and
            // could otherwise match a member.
            const auto it = k.empty() ? o.end() : o.find(k);
            if (it == o.end())
                continue;
            // The test asks whether a flag was read, not whether it is true: with showLotNumber
            // false and lotNumber true the result is false, while a null showLotNumber lets
            // lotNumber decide.
            if (auto flag = flagOf(it->value()))
                return flag;
        }
        return std::nullopt;
    }
};

// A text under the first of the keys that holds a text not blank.
struct FirstText
{
    AliasKeys aliases;
    std::optional<QString> operator()(const object &o, std::string_view key) const
    {
        for (std::string_view k : keysOf(key, aliases)) {
            const auto it = k.empty() ? o.end() : o.find(k);
            // A value that is not text is passed over like a missing key, so a number under
            // "other" does not hide a text under "otherText".
            if (it == o.end() || !it->value().is_string())
                continue;
            const QString text = fromStd(it->value().get_string());
            // Trimming serves the blank check alone; the text is returned with its outer spaces.
            if (!text.trimmed().isEmpty())
                return text;
        }
        return std::nullopt;
    }
};

constexpr auto kWriteAsIs = [](const auto &v) { return records::fieldValue(v); };

// Read leniently: a value that does not read under one key is looked for
// under the next, and none is a failure.
constexpr auto kLabelFields = records::table(
    custom("showCustomerName", &CustomizableLabel::showCustomerName, FirstFlag{{"customerName"}}, kWriteAsIs),
    custom("showInboundEquipmentNumber", &CustomizableLabel::showInboundEquipmentNumber,
           FirstFlag{{"inboundEquipmentNumber"}}, kWriteAsIs),
    custom("showCommodityName", &CustomizableLabel::showCommodityName, FirstFlag{{"commodityName"}}, kWriteAsIs),
    custom("showCommodityGrade", &CustomizableLabel::showCommodityGrade, FirstFlag{{"commodityGrade"}}, kWriteAsIs),
    custom("showLotNumber", &CustomizableLabel::showLotNumber,
           FirstFlag{{"lotNumber", "showBatchNumber", "batchNumber"}}, kWriteAsIs),
    custom("amountRequest", &CustomizableLabel::amountRequest, FirstFlag{{"showAmountRequest"}}, kWriteAsIs),
    custom("showTransloadedBy", &CustomizableLabel::showTransloadedBy, FirstFlag{{"transloadedBy"}}, kWriteAsIs),
    custom("showMadeInCanada", &CustomizableLabel::showMadeInCanada, FirstFlag{{"madeInCanada", "isMadeInCanada"}},
           kWriteAsIs),
    custom("other", &CustomizableLabel::other, FirstText{{"otherText", "others", "freeText"}}, kWriteAsIs));

// The dunnage amounts: numbers truncated toward zero, anything else (a number
// too large for a whole number included) 0.
std::optional<std::vector<std::pair<QString, qint64>>> readDunnage(const object &o)
{
    const auto it = o.find("dunnageService");
    // Absent and null both give no list, whereas an empty object gives a present but empty one;
    // dunnageValue keeps the two apart when writing.
    if (it == o.end() || it->value().is_null())
        return std::nullopt;
    if (!it->value().is_object())
        throw JsonParseError(QStringLiteral("\"dunnageService\" must be an object, not %1").arg(kindName(it->value())));
    std::vector<std::pair<QString, qint64>> out;
    for (const auto &entry : it->value().get_object()) {
        // An unusable amount leaves its entry in the list with 0, so the name is not lost.
        qint64 amount = 0;
        if (auto n = JsonNumber::from(entry.value()))
            amount = n->toInt().value_or(0);
        out.emplace_back(fromStd(std::string_view(entry.key().data(), entry.key().size())), amount);
    }
    return out;
}

boost::json::value dunnageValue(const std::optional<std::vector<std::pair<QString, qint64>>> &dunnageService)
{
    // No list becomes JSON null and an empty list becomes {}. If a name occurs twice, the later
    // amount replaces the earlier one, since operator[] reaches the same member.
    if (!dunnageService)
        return nullptr;
    object dunnage;
    for (const auto &[name, amount] : *dunnageService)
        dunnage[toStd(name)] = amount;
    return dunnage;
}

// A record that may be absent, whose failures name the key first.
template <typename Owner, typename T>
constexpr auto nested(std::string_view key, std::optional<T> Owner::*member)
{
    return records::custom(key, member, &optRecord<T>, &records::optRecordValue<T>);
}

using records::custom;
using records::field;
using records::readOnly;
using LoadingPicture = loading_instruction::Picture;
using Datum = LoadingInstructionDatum;

constexpr auto kPictureFields = YARD_FIELDS(LoadingPicture, extraPicturesId, pictureDescription, pictureAmount);

constexpr auto kTaggingFields = records::table(
    YARD_FIELDS(Tagging, taggingType),
    nested("frontPicture", &Tagging::frontPicture),
    nested("backPicture", &Tagging::backPicture));

constexpr auto kAdditionalServiceFields = records::table(
    nested("taggingService", &AdditionalService::taggingService),
    YARD_FIELDS(AdditionalService, silicaGelPackQty, rebag, debag, unitCount, sorting, pictures),
    // Read leniently: see CustomizableLabel::fromJson.
    custom(
        "customizableLabel", &AdditionalService::customizableLabel,
        [](const object &o, std::string_view key) {
            // The label cannot use nested(), as optRecord deals in objects and a label may also be
            // plain text. A missing key is passed on as a null pointer, which fromJson answers
            // with no label.
            const auto it = o.find(key);
            return CustomizableLabel::fromJson(it == o.end() ? nullptr : &it->value());
        },
        &records::optRecordValue<CustomizableLabel>));

constexpr auto kQualityAssuranceFields = YARD_FIELDS(QualityAssurance, qualityAssuranceId, serviceProvider,
    serviceType, samplingAmount);

constexpr auto kInstructionFields = YARD_FIELDS(Instruction, palletInstructionId, palletQty, packagingQty);

constexpr auto kPalletInfoFields = YARD_FIELDS(PalletInfo, isFromInventory, palletId, palletOwner, palletType,
    palletWeight, palletCapacity, weightUnit, material, width, length, height, sizeUnit, color, stackable, rackable,
    spillContainment, skidMates, heatTreated, instructions);

constexpr auto kCargoAssignedFields = YARD_FIELDS(CargoAssigned, equipmentId, equipmentNumber, cargoId, cargoType,
    commodityType, commodityName, grade, lotNumber, totalAssigned, cargoWeight);

// The order number and the shipper are the server's: read, never sent back.
constexpr auto kDatumFields = records::table(
    YARD_FIELDS(Datum, transloadOrderId, loadingInstructionId),
    readOnly(field("transloadOrderNumber", &Datum::transloadOrderNumber)),
    YARD_FIELDS(Datum, transloadType, isIntoStorage, loadingInstructionStorageNumber, commodityType, commodity,
        commoditySpecification, grade, lotNumber, amountRequest, amountValue),
    readOnly(field("shipper", &Datum::shipper)),
    custom(
        "specialLoadLimit", &Datum::specialLoadLimit,
        [](const object &o, std::string_view key) { return optNumber(o, key).value_or(JsonNumber::whole(0)); },
        [](const JsonNumber &n) { return n.toJson(); }),
    YARD_FIELDS(Datum, bagWeight, palletRequired, packagingRequired, tagRequired, qualityAssuranceRequired,
        additionalServiceRequired),
    // Older replies name it customLabelRequired.
    custom(
        "customizableLabelRequired", &Datum::customizableLabelRequired,
        [](const object &o, std::string_view key) {
            // The first key wins as soon as it yields a flag, false included; the older name is
            // consulted only when it yields none.
            auto flag = optBool(o, key);
            return flag ? flag : optBool(o, "customLabelRequired");
        },
        [](const std::optional<bool> &v) { return toValue(v); }),
    YARD_FIELDS(Datum, dunnageServiceRequired),
    nested("packagingInfo", &Datum::packagingInfo),
    nested("palletInfo", &Datum::palletInfo),
    YARD_FIELDS(Datum, qualityAssurance),
    nested("additionalService", &Datum::additionalService),
    custom("dunnageService", &Datum::dunnageService,
           [](const object &o, std::string_view) { return readDunnage(o); }, &dunnageValue),
    YARD_FIELDS(Datum, specialNote, notes),
    nested("tagging", &Datum::tagging),
    YARD_FIELDS(Datum, actionsRequired, cargoAssignedList));

} // namespace

namespace loading_instruction {

// Stands inside this namespace because Picture is named unqualified here.
YARD_RECORD_JSON(Picture, "pictures", kPictureFields)

} // namespace loading_instruction

YARD_RECORD_JSON(Tagging, "tagging", kTaggingFields)
YARD_RECORD_JSON(AdditionalService, "additionalService", kAdditionalServiceFields)
YARD_RECORD_JSON(QualityAssurance, "qualityAssurance", kQualityAssuranceFields)
YARD_RECORD_JSON(Instruction, "instructions", kInstructionFields)
YARD_RECORD_JSON(PalletInfo, "palletInfo", kPalletInfoFields)
YARD_RECORD_JSON(CargoAssigned, "cargoAssignedList", kCargoAssignedFields)
YARD_RECORD_JSON(LoadingInstructionDatum, "data", kDatumFields)

// --- CustomizableLabel -----------------------------------------------------

std::optional<CustomizableLabel> CustomizableLabel::fromJson(const boost::json::value *v)
{
    if (!v)
        return std::nullopt;
    // A text label is turned into a record, so toJson later writes it as an object: "Fragile"
    // becomes a label whose other is "Fragile" and whose flags are unset.
    if (v->is_string()) {
        const QString text = fromStd(v->get_string());
        if (text.trimmed().isEmpty())
            return std::nullopt;
        CustomizableLabel label;
        label.other = text;
        return label;
    }
    // Null, numbers, bools and arrays end here without a label. An empty object goes on and yields
    // a label with unset members, which asksForCustomLabel still counts as present.
    if (!v->is_object())
        return std::nullopt;
    return readRecord<CustomizableLabel>(*v, "customizableLabel", kLabelFields);
}

boost::json::object CustomizableLabel::toJson() const
{
    return writeRecord(*this, kLabelFields);
}

// --- Copies and selections ------------------------------------------------

PalletInfo PalletInfo::copyWith(std::vector<Instruction> newInstructions) const
{
    PalletInfo copy = *this;
    copy.instructions = std::move(newInstructions);
    return copy;
}

CargoAssigned CargoAssigned::empty()
{
    // The id is set but empty, so isSelected() is false. Under == the result still differs from a
    // default-constructed CargoAssigned, whose cargoId is not set at all.
    CargoAssigned c;
    c.cargoId = QString();
    return c;
}

LoadingInstructionDatum LoadingInstructionDatum::empty()
{
    LoadingInstructionDatum d;
    d.loadingInstructionId = QString();
    return d;
}

LoadingInstructionDatum LoadingInstructionDatum::copyWith(std::optional<PalletInfo> newPalletInfo) const
{
    // Passing std::nullopt removes the pallet info from the copy; palletRequired is carried over
    // as it was.
    LoadingInstructionDatum copy = *this;
    copy.palletInfo = std::move(newPalletInfo);
    return copy;
}

bool LoadingInstructionDatum::asksForCustomLabel() const
{
    // Comparing the optional with true also turns away an unset flag, not just a false one.
    if (additionalServiceRequired != true)
        return false;
    // An explicit answer settles the matter both ways: false suppresses the label even if one was
    // sent.
    if (customizableLabelRequired)
        return *customizableLabelRequired;
    // Without an explicit answer the presence of a label decides; its content is not looked at, so
    // one with all flags false still counts.
    return additionalService && additionalService->customizableLabel.has_value();
}

// --- LoadingInstructionModel -----------------------------------------------

YARD_LIST_REPLY_JSON(LoadingInstructionModel)

} // namespace yard
