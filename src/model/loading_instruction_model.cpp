/*
 * Converts loading instructions to and from JSON key by key, with a reader and a writer spelled
 * out for each record inside the reply. LoadingInstructionDatum::fromJson drives the reading:
 * nested records pass through optRecord into their own fromJson, lists through recordList, and the
 * custom label, packaging weight and dunnage amounts through tolerant readers of their own. The
 * toJson methods mirror this, except that the order number and the shipper are read but not
 * written. Keys are repeated as literals in both directions, so a renamed key has to be changed in
 * both. The empty selections, copies and label decision work on records already read.
 */
#include "model/loading_instruction_model.h"

#include "model/record_fields.h"

#include <cmath>

namespace yard {

using namespace json;
using namespace records;

namespace {

// A record that may be absent; a failure inside it names the key first.
template <typename T>
std::optional<T> optRecord(const object &o, std::string_view key)
{
    // The innermost call adds its key first and the outer ones put theirs in front. A failure in
    // the front picture of the additional service's tagging thus surfaces as
    // "additionalService.taggingService.frontPicture." followed by the original message.
    if (const object *p = optObject(o, key)) {
        try {
            return T::fromJson(*p);
        } catch (const JsonParseError &e) {
            throw JsonParseError(fromStd(key) + QStringLiteral(".") + e.message());
        }
    }
    return std::nullopt;
}

// A number of the packaging weight: any JSON number, or a text holding one,
// as a real number; anything else is no weight.
std::optional<JsonNumber> lenientReal(const object &o, std::string_view key)
{
    const auto it = o.find(key);
    if (it == o.end())
        return std::nullopt;
    // Whole numbers are turned into real ones too, so 25 is kept as the real number 25.0. A number
    // that is not finite ends the search with no weight.
    if (auto n = JsonNumber::from(it->value()))
        return n->isFinite() ? std::optional(JsonNumber::real(n->toDouble())) : std::nullopt;
    if (it->value().is_string()) {
        bool ok = false;
        const double d = fromStd(it->value().get_string()).trimmed().toDouble(&ok);
        // Texts such as "nan" and "inf" convert with ok set, and JSON has no number for them, so
        // finiteness needs its own check.
        if (ok && std::isfinite(d))
            return JsonNumber::real(d);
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
        // Only numeric kinds reach this line, which is what the unchecked dereference depends on.
        // The comparison makes 0 and 0.0 false and everything else true, negative numbers
        // included.
        return JsonNumber::from(v)->toDouble() != 0.0;
    case boost::json::kind::string: {
        // Case and outer spaces do not matter, so " No " reads as false. Other texts, "0" and "1"
        // among them, give no flag rather than false, which lets readBool try its next key.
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

// The order of the keys is their rank: the first one holding a readable flag decides, and the rest
// are not looked at.
std::optional<bool> readBool(const object &o, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const auto it = o.find(key);
        if (it == o.end())
            continue;
        // This tests whether a flag was read, not its value. With {"showCustomerName": false,
        // "customerName": true} the result is false; with null under the first key, the second
        // decides and the result is true.
        if (auto flag = flagOf(it->value()))
            return flag;
    }
    return std::nullopt;
}

// Works like readBool for texts: a missing key, a value of another kind and a blank text all lead
// on to the next key.
std::optional<QString> readString(const object &o, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const auto it = o.find(key);
        if (it == o.end() || !it->value().is_string())
            continue;
        const QString text = fromStd(it->value().get_string());
        // The trimmed copy is used for the blank check alone, so " Fragile " is returned with its
        // spaces.
        if (!text.trimmed().isEmpty())
            return text;
    }
    return std::nullopt;
}

// The dunnage amounts: numbers truncated toward zero, anything else (a number
// too large for a whole number included) 0.
std::optional<std::vector<std::pair<QString, qint64>>> readDunnage(const object &o)
{
    const auto it = o.find("dunnageService");
    // An absent or null member gives no list, while {} gives a list with no entries.
    // LoadingInstructionDatum::toJson relies on that difference to write null or {} back.
    if (it == o.end() || it->value().is_null())
        return std::nullopt;
    if (!it->value().is_object())
        throw JsonParseError(QStringLiteral("\"dunnageService\" must be an object, not %1").arg(kindName(it->value())));
    std::vector<std::pair<QString, qint64>> out;
    for (const auto &entry : it->value().get_object()) {
        // The amount starts at 0 and the entry is added either way, so a name whose amount cannot
        // be used stays in the list.
        qint64 amount = 0;
        if (auto n = JsonNumber::from(entry.value()))
            amount = n->toInt().value_or(0);
        // The key is rebuilt from pointer and length as a std::string_view, because Boost.JSON may
        // use a view type of its own.
        out.emplace_back(fromStd(std::string_view(entry.key().data(), entry.key().size())), amount);
    }
    return out;
}

} // namespace

// --- loading_instruction::Picture ------------------------------------------

loading_instruction::Picture loading_instruction::Picture::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("pictures"));
    // The initializers follow the order in which Picture declares its members. The first two are
    // both texts, so exchanging them would still compile and swap id and description.
    return Picture{optText(o, "extraPicturesId"), optText(o, "pictureDescription"), optNumber(o, "pictureAmount")};
}

boost::json::object loading_instruction::Picture::toJson() const
{
    // Each key is assigned whether or not its member is set, so an unset member does not drop its
    // key from the object.
    object o;
    o["extraPicturesId"] = toValue(extraPicturesId);
    o["pictureDescription"] = toValue(pictureDescription);
    o["pictureAmount"] = toValue(pictureAmount);
    return o;
}

// --- Tagging ---------------------------------------------------------------

Tagging Tagging::fromJson(const boost::json::value &v)
{
    // The name "tagging" is given even when the record came from "taggingService"; the key that
    // optRecord puts in front of a failure tells the two places apart.
    const auto &o = asObject(v, QStringLiteral("tagging"));
    return Tagging{optText(o, "taggingType"), optRecord<BackPictureClass>(o, "frontPicture"),
                   optRecord<BackPictureClass>(o, "backPicture")};
}

boost::json::object Tagging::toJson() const
{
    object o;
    o["taggingType"] = toValue(taggingType);
    o["frontPicture"] = optRecordValue(frontPicture);
    o["backPicture"] = optRecordValue(backPicture);
    return o;
}

// --- CustomizableLabel -----------------------------------------------------

std::optional<CustomizableLabel> CustomizableLabel::fromJson(const boost::json::value *v)
{
    // The pointer is null when the key is absent, so this test has to come before any look at the
    // value.
    if (!v)
        return std::nullopt;
    // The short form of a label: a text fills other alone and leaves the flags unset. As toJson
    // writes an object, the label does not return to its text form when sent back.
    if (v->is_string()) {
        const QString text = fromStd(v->get_string());
        if (text.trimmed().isEmpty())
            return std::nullopt;
        CustomizableLabel label;
        label.other = text;
        return label;
    }
    // Null, numbers, bools and arrays mean no label, not a failure.
    if (!v->is_object())
        return std::nullopt;
    const object &o = v->get_object();
    // From here on a label is returned whatever the object holds. Even {} gives one with unset
    // members, and asksForCustomLabel counts that as a label being present.
    CustomizableLabel label;
    label.showCustomerName = readBool(o, {"showCustomerName", "customerName"});
    label.showInboundEquipmentNumber = readBool(o, {"showInboundEquipmentNumber", "inboundEquipmentNumber"});
    label.showCommodityName = readBool(o, {"showCommodityName", "commodityName"});
    label.showCommodityGrade = readBool(o, {"showCommodityGrade", "commodityGrade"});
    // The key that toJson writes comes first, then the others by rank. A reply with only
    // batchNumber "yes" sets showLotNumber to true, and showLotNumber is the key it is written
    // under later.
    label.showLotNumber = readBool(o, {"showLotNumber", "lotNumber", "showBatchNumber", "batchNumber"});
    label.amountRequest = readBool(o, {"amountRequest", "showAmountRequest"});
    label.showTransloadedBy = readBool(o, {"showTransloadedBy", "transloadedBy"});
    label.showMadeInCanada = readBool(o, {"showMadeInCanada", "madeInCanada", "isMadeInCanada"});
    label.other = readString(o, {"other", "otherText", "others", "freeText"});
    return label;
}

// Writes one key per member, the first of those fromJson tries, so labels that came under alias
// keys leave under a single set of names.
boost::json::object CustomizableLabel::toJson() const
{
    object o;
    o["showCustomerName"] = toValue(showCustomerName);
    o["showInboundEquipmentNumber"] = toValue(showInboundEquipmentNumber);
    o["showCommodityName"] = toValue(showCommodityName);
    o["showCommodityGrade"] = toValue(showCommodityGrade);
    o["showLotNumber"] = toValue(showLotNumber);
    o["amountRequest"] = toValue(amountRequest);
    o["showTransloadedBy"] = toValue(showTransloadedBy);
    o["showMadeInCanada"] = toValue(showMadeInCanada);
    o["other"] = toValue(other);
    return o;
}

// --- AdditionalService -----------------------------------------------------

AdditionalService AdditionalService::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("additionalService"));
    AdditionalService s;
    s.taggingService = optRecord<Tagging>(o, "taggingService");
    s.silicaGelPackQty = optNumber(o, "silicaGelPackQty");
    s.rebag = optBool(o, "rebag");
    s.debag = optBool(o, "debag");
    s.unitCount = optBool(o, "unitCount");
    s.sorting = optBool(o, "sorting");
    s.pictures = recordList<loading_instruction::Picture>(o, "pictures");
    // The lookup is done here rather than by optRecord because a label may be a text as well as an
    // object; optRecord would hand on objects only.
    const auto it = o.find("customizableLabel");
    s.customizableLabel = CustomizableLabel::fromJson(it == o.end() ? nullptr : &it->value());
    return s;
}

boost::json::object AdditionalService::toJson() const
{
    object o;
    o["taggingService"] = optRecordValue(taggingService);
    o["silicaGelPackQty"] = toValue(silicaGelPackQty);
    o["rebag"] = toValue(rebag);
    o["debag"] = toValue(debag);
    o["unitCount"] = toValue(unitCount);
    o["sorting"] = toValue(sorting);
    o["pictures"] = recordListValue(pictures);
    o["customizableLabel"] = optRecordValue(customizableLabel);
    return o;
}

// --- QualityAssurance ------------------------------------------------------

QualityAssurance QualityAssurance::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("qualityAssurance"));
    // Three texts in a row are matched to members by position alone, so the order here must follow
    // the declaration in QualityAssurance.
    return QualityAssurance{optText(o, "qualityAssuranceId"), optText(o, "serviceProvider"),
                            optText(o, "serviceType"), optNumber(o, "samplingAmount")};
}

boost::json::object QualityAssurance::toJson() const
{
    object o;
    o["qualityAssuranceId"] = toValue(qualityAssuranceId);
    o["serviceProvider"] = toValue(serviceProvider);
    o["serviceType"] = toValue(serviceType);
    o["samplingAmount"] = toValue(samplingAmount);
    return o;
}

// --- Instruction -----------------------------------------------------------

Instruction Instruction::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("instructions"));
    // Both quantities have the same type; the compiler would not notice if pallets and packages
    // per pallet changed places.
    return Instruction{optText(o, "palletInstructionId"), optNumber(o, "palletQty"), optNumber(o, "packagingQty")};
}

boost::json::object Instruction::toJson() const
{
    object o;
    o["palletInstructionId"] = toValue(palletInstructionId);
    o["palletQty"] = toValue(palletQty);
    o["packagingQty"] = toValue(packagingQty);
    return o;
}

// --- PackagingInfo ---------------------------------------------------------

PackagingInfo PackagingInfo::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("packagingInfo"));
    PackagingInfo p;
    p.packagingOwner = optText(o, "packagingOwner");
    p.packagingType = optText(o, "packagingType");
    // The one packaging field read through lenientReal: a weight sent as the text "25" becomes the
    // real number 25.0, and an unreadable one is left unset instead of failing the whole record.
    p.packagingWeight = lenientReal(o, "packagingWeight");
    p.packagingCapacity = optNumber(o, "packagingCapacity");
    p.weightUnit = optText(o, "weightUnit");
    p.isFromInventory = optBool(o, "isFromInventory");
    p.packagingId = optText(o, "packagingId");
    p.packagingMaterial = optText(o, "packagingMaterial");
    p.width = optNumber(o, "width");
    p.length = optNumber(o, "length");
    p.height = optNumber(o, "height");
    p.sizeUnit = optText(o, "sizeUnit");
    p.packagingColor = optText(o, "packagingColor");
    return p;
}

boost::json::object PackagingInfo::toJson() const
{
    object o;
    // One slot for each of the 13 keys below, which spares the object from growing while it is
    // filled. It is a capacity, not a limit, so a count that is too low costs a reallocation and
    // no data.
    o.reserve(13);
    o["packagingOwner"] = toValue(packagingOwner);
    o["packagingType"] = toValue(packagingType);
    o["packagingWeight"] = toValue(packagingWeight);
    o["packagingCapacity"] = toValue(packagingCapacity);
    o["weightUnit"] = toValue(weightUnit);
    o["isFromInventory"] = toValue(isFromInventory);
    o["packagingId"] = toValue(packagingId);
    o["packagingMaterial"] = toValue(packagingMaterial);
    o["width"] = toValue(width);
    o["length"] = toValue(length);
    o["height"] = toValue(height);
    o["sizeUnit"] = toValue(sizeUnit);
    o["packagingColor"] = toValue(packagingColor);
    return o;
}

// --- PalletInfo ------------------------------------------------------------

PalletInfo PalletInfo::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("palletInfo"));
    PalletInfo p;
    p.isFromInventory = optBool(o, "isFromInventory");
    p.palletId = optText(o, "palletId");
    p.palletOwner = optText(o, "palletOwner");
    p.palletType = optText(o, "palletType");
    p.palletWeight = optNumber(o, "palletWeight");
    p.palletCapacity = optNumber(o, "palletCapacity");
    p.weightUnit = optText(o, "weightUnit");
    p.material = optText(o, "material");
    p.width = optNumber(o, "width");
    p.length = optNumber(o, "length");
    p.height = optNumber(o, "height");
    p.sizeUnit = optText(o, "sizeUnit");
    p.color = optText(o, "color");
    p.stackable = optBool(o, "stackable");
    p.rackable = optBool(o, "rackable");
    p.spillContainment = optBool(o, "spillContainment");
    p.skidMates = optBool(o, "skidMates");
    p.heatTreated = optBool(o, "heatTreated");
    p.instructions = recordList<Instruction>(o, "instructions");
    return p;
}

boost::json::object PalletInfo::toJson() const
{
    object o;
    // Matches the 19 keys assigned below, the instructions list included; raise it along with any
    // key that is added.
    o.reserve(19);
    o["isFromInventory"] = toValue(isFromInventory);
    o["palletId"] = toValue(palletId);
    o["palletOwner"] = toValue(palletOwner);
    o["palletType"] = toValue(palletType);
    o["palletWeight"] = toValue(palletWeight);
    o["palletCapacity"] = toValue(palletCapacity);
    o["weightUnit"] = toValue(weightUnit);
    o["material"] = toValue(material);
    o["width"] = toValue(width);
    o["length"] = toValue(length);
    o["height"] = toValue(height);
    o["sizeUnit"] = toValue(sizeUnit);
    o["color"] = toValue(color);
    o["stackable"] = toValue(stackable);
    o["rackable"] = toValue(rackable);
    o["spillContainment"] = toValue(spillContainment);
    o["skidMates"] = toValue(skidMates);
    o["heatTreated"] = toValue(heatTreated);
    o["instructions"] = recordListValue(instructions);
    return o;
}

PalletInfo PalletInfo::copyWith(std::vector<Instruction> newInstructions) const
{
    // The whole record is copied before its list is replaced, so the other pallet values carry
    // over and the source is left as it was.
    PalletInfo copy = *this;
    copy.instructions = std::move(newInstructions);
    return copy;
}

// --- CargoAssigned ---------------------------------------------------------

CargoAssigned CargoAssigned::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("cargoAssignedList"));
    // All ten members are optional texts, so nothing but position ties a key to its member. A key
    // inserted or moved here must take the same place in the struct, or values land in the wrong
    // members without a compile error.
    return CargoAssigned{optText(o, "equipmentId"),   optText(o, "equipmentNumber"), optText(o, "cargoId"),
                         optText(o, "cargoType"),     optText(o, "commodityType"),   optText(o, "commodityName"),
                         optText(o, "grade"),         optText(o, "lotNumber"),       optText(o, "totalAssigned"),
                         optText(o, "cargoWeight")};
}

boost::json::object CargoAssigned::toJson() const
{
    object o;
    o.reserve(10);
    o["equipmentId"] = toValue(equipmentId);
    o["equipmentNumber"] = toValue(equipmentNumber);
    o["cargoId"] = toValue(cargoId);
    o["cargoType"] = toValue(cargoType);
    o["commodityType"] = toValue(commodityType);
    o["commodityName"] = toValue(commodityName);
    o["grade"] = toValue(grade);
    o["lotNumber"] = toValue(lotNumber);
    o["totalAssigned"] = toValue(totalAssigned);
    o["cargoWeight"] = toValue(cargoWeight);
    return o;
}

CargoAssigned CargoAssigned::empty()
{
    CargoAssigned c;
    // Sets the id to an empty text rather than leaving it unset. isSelected() is false in both
    // cases, but == tells this value from a default-constructed one.
    c.cargoId = QString();
    return c;
}

// --- LoadingInstructionDatum -----------------------------------------------

LoadingInstructionDatum LoadingInstructionDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    // Members are assigned by name, so the order of these statements does not affect the values,
    // only which failure is thrown first when several values are faulty.
    LoadingInstructionDatum d;
    d.transloadOrderId = optText(o, "transloadOrderId");
    d.loadingInstructionId = optText(o, "loadingInstructionId");
    d.transloadOrderNumber = optText(o, "transloadOrderNumber");
    d.transloadType = optText(o, "transloadType");
    d.isIntoStorage = optBool(o, "isIntoStorage");
    d.loadingInstructionStorageNumber = optText(o, "loadingInstructionStorageNumber");
    d.commodityType = optText(o, "commodityType");
    d.commodity = optText(o, "commodity");
    d.commoditySpecification = optText(o, "commoditySpecification");
    d.grade = optText(o, "grade");
    d.lotNumber = optText(o, "lotNumber");
    d.amountRequest = optText(o, "amountRequest");
    d.amountValue = optNumber(o, "amountValue");
    d.shipper = optText(o, "shipper");
    // The limit is not optional in the record: when optNumber finds none it becomes the whole
    // number 0, and from then on cannot be told apart from a 0 that was sent.
    d.specialLoadLimit = optNumber(o, "specialLoadLimit").value_or(JsonNumber::whole(0));
    d.bagWeight = optText(o, "bagWeight");
    d.palletRequired = optBool(o, "palletRequired");
    d.packagingRequired = optBool(o, "packagingRequired");
    d.tagRequired = optBool(o, "tagRequired");
    d.qualityAssuranceRequired = optBool(o, "qualityAssuranceRequired");
    d.additionalServiceRequired = optBool(o, "additionalServiceRequired");
    d.customizableLabelRequired = optBool(o, "customizableLabelRequired");
    // The older key is a fallback for a missing answer only. If customizableLabelRequired is false
    // and customLabelRequired is true, the condition does not hold and false stays.
    if (!d.customizableLabelRequired)
        d.customizableLabelRequired = optBool(o, "customLabelRequired");
    d.dunnageServiceRequired = optBool(o, "dunnageServiceRequired");
    d.packagingInfo = optRecord<PackagingInfo>(o, "packagingInfo");
    d.palletInfo = optRecord<PalletInfo>(o, "palletInfo");
    d.qualityAssurance = recordList<QualityAssurance>(o, "qualityAssurance");
    d.additionalService = optRecord<AdditionalService>(o, "additionalService");
    // Takes the whole object because the helper looks up its fixed key itself.
    d.dunnageService = readDunnage(o);
    d.specialNote = optText(o, "specialNote");
    d.notes = anyList(o, "notes");
    d.actionsRequired = textList(o, "actionsRequired");
    d.tagging = optRecord<Tagging>(o, "tagging");
    d.cargoAssignedList = recordList<CargoAssigned>(o, "cargoAssignedList");
    return d;
}

boost::json::object LoadingInstructionDatum::toJson() const
{
    object o;
    // Counts the 31 keys written below. transloadOrderNumber and shipper are not among them, so a
    // record that is written and read back comes out with both unset and no longer equals one that
    // had them.
    o.reserve(31);
    o["transloadOrderId"] = toValue(transloadOrderId);
    o["loadingInstructionId"] = toValue(loadingInstructionId);
    o["transloadType"] = toValue(transloadType);
    o["isIntoStorage"] = toValue(isIntoStorage);
    o["loadingInstructionStorageNumber"] = toValue(loadingInstructionStorageNumber);
    o["commodityType"] = toValue(commodityType);
    o["commodity"] = toValue(commodity);
    o["commoditySpecification"] = toValue(commoditySpecification);
    o["grade"] = toValue(grade);
    o["lotNumber"] = toValue(lotNumber);
    o["amountRequest"] = toValue(amountRequest);
    o["amountValue"] = toValue(amountValue);
    o["specialLoadLimit"] = specialLoadLimit.toJson();
    o["bagWeight"] = toValue(bagWeight);
    o["palletRequired"] = toValue(palletRequired);
    o["packagingRequired"] = toValue(packagingRequired);
    o["tagRequired"] = toValue(tagRequired);
    o["qualityAssuranceRequired"] = toValue(qualityAssuranceRequired);
    o["additionalServiceRequired"] = toValue(additionalServiceRequired);
    o["customizableLabelRequired"] = toValue(customizableLabelRequired);
    o["dunnageServiceRequired"] = toValue(dunnageServiceRequired);
    o["packagingInfo"] = optRecordValue(packagingInfo);
    o["palletInfo"] = optRecordValue(palletInfo);
    o["qualityAssurance"] = recordListValue(qualityAssurance);
    o["additionalService"] = optRecordValue(additionalService);
    // Keeps a missing list apart from an empty one: null for the first, {} for the second. Entries
    // go in by name, so if a name occurs twice the last amount stands.
    if (dunnageService) {
        object dunnage;
        for (const auto &[name, amount] : *dunnageService)
            dunnage[toStd(name)] = amount;
        o["dunnageService"] = std::move(dunnage);
    } else {
        o["dunnageService"] = nullptr;
    }
    o["specialNote"] = toValue(specialNote);
    o["notes"] = anyListValue(notes);
    o["tagging"] = optRecordValue(tagging);
    o["actionsRequired"] = textListValue(actionsRequired);
    o["cargoAssignedList"] = recordListValue(cargoAssignedList);
    return o;
}

LoadingInstructionDatum LoadingInstructionDatum::empty()
{
    LoadingInstructionDatum d;
    // With an id that is set but empty, isSelected() gives false, as it does for
    // CargoAssigned::empty().
    d.loadingInstructionId = QString();
    return d;
}

LoadingInstructionDatum LoadingInstructionDatum::copyWith(std::optional<PalletInfo> newPalletInfo) const
{
    // The argument replaces the pallet info outright, and std::nullopt clears it. To change just
    // the pallet instructions, a caller can pass the result of PalletInfo::copyWith.
    // palletRequired is copied as it was, not adjusted to the new value.
    LoadingInstructionDatum copy = *this;
    copy.palletInfo = std::move(newPalletInfo);
    return copy;
}

bool LoadingInstructionDatum::asksForCustomLabel() const
{
    // An unset optional also compares unequal to true, so without a definite yes to additional
    // services no label is asked for, whatever the label fields say.
    if (additionalServiceRequired != true)
        return false;
    // A definite answer goes before the label itself: false means no label even when one was sent,
    // and true asks for one even when additionalService is unset.
    if (customizableLabelRequired)
        return *customizableLabelRequired;
    // With no answer given, a label that was sent is taken as the request. The test on
    // additionalService comes first because the member access after it needs a value there.
    return additionalService && additionalService->customizableLabel.has_value();
}

// --- LoadingInstructionModel -----------------------------------------------

YARD_LIST_REPLY_JSON(LoadingInstructionModel)

} // namespace yard
