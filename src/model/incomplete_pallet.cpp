/*
 * Reads and writes the reply listing incomplete pallets key by key, without a field table, so a
 * new key has to be added to `fromJson` and `toJson` separately. The reply handles its own keys
 * and leaves each row to `IncompletePalletDatum`.
 */
#include "model/incomplete_pallet.h"

#include "model/record_fields.h"

namespace yard {

using namespace json;
using namespace records;

IncompletePalletDatum IncompletePalletDatum::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("data"));
    IncompletePalletDatum d;
    d.cargoInventoryId = text(o, "cargoInventoryId");
    d.palletNumber = text(o, "palletNumber");
    d.yardLocation = text(o, "yardLocation");
    d.locationType = text(o, "locationType");
    d.locationCode = text(o, "locationCode");
    d.bagsPerPallet = wholeNumber(o, "bagsPerPallet");
    d.sourceNumber = text(o, "sourceNumber");
    d.commodityName = text(o, "commodityName");
    d.grade = text(o, "grade");
    d.lotNumber = text(o, "lotNumber");
    // optDate keeps the zone as written and refuses a text that is no date.
    const auto dateIn = optDate(o, "dateIn");
    // The dereference below relies on `required` throwing when there is no date.
    if (!dateIn)
        required(o, "dateIn");
    d.dateIn = *dateIn;
    return d;
}

boost::json::object IncompletePalletDatum::toJson() const
{
    boost::json::object o;
    // Matches the eleven keys set below; it only spares regrowth, so the result does not depend on
    // it.
    o.reserve(11);
    o["cargoInventoryId"] = toValue(cargoInventoryId);
    o["palletNumber"] = toValue(palletNumber);
    o["yardLocation"] = toValue(yardLocation);
    o["locationType"] = toValue(locationType);
    o["locationCode"] = toValue(locationCode);
    o["bagsPerPallet"] = bagsPerPallet;
    o["sourceNumber"] = toValue(sourceNumber);
    o["commodityName"] = toValue(commodityName);
    o["grade"] = toValue(grade);
    o["lotNumber"] = toValue(lotNumber);
    // `dateIn` is a plain date here, and the wrapping selects the conversion for optional dates.
    o["dateIn"] = toValue(std::optional<QDateTime>(dateIn));
    return o;
}

IncompletePallet IncompletePallet::fromJson(const boost::json::value &v)
{
    const auto &o = asObject(v, QStringLiteral("reply"));
    IncompletePallet r;
    r.success = boolean(o, "success");
    r.errors = optAny(o, "errors");
    r.errorDetail = optAny(o, "errorDetail");
    // Checked apart from the list read, so that a missing key fails whatever `textList` makes of
    // it; `data` gets the same check.
    required(o, "messages");
    r.messages = textList(o, "messages");
    // Taken as sent and not compared with the rows, so it can differ from the size of `data`.
    r.totalCount = wholeNumber(o, "totalCount");
    required(o, "data");
    r.data = recordList<IncompletePalletDatum>(o, "data");
    return r;
}

boost::json::object IncompletePallet::toJson() const
{
    boost::json::object o;
    o.reserve(6);
    o["success"] = success;
    o["errors"] = anyValue(errors);
    o["errorDetail"] = anyValue(errorDetail);
    o["messages"] = textListValue(messages);
    o["totalCount"] = totalCount;
    o["data"] = recordListValue(data);
    return o;
}

} // namespace yard
