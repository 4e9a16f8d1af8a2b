#include "model/transload/incomplete_pallet.h"

#include "model/record_fields.h"

namespace yard {

namespace {

using records::custom;
using Datum = IncompletePalletDatum;
using Reply = IncompletePallet;

// The day the pallet came in: required; optDate keeps the zone as written and
// refuses a text that is no date.
QDateTime dateIn(const boost::json::object &o, std::string_view key)
{
    const auto date = json::optDate(o, key);
    if (!date)
        records::required(o, key);
    return *date;
}

boost::json::value dateInValue(const QDateTime &date)
{
    return json::toValue(std::optional<QDateTime>(date));
}

constexpr auto kDatumFields = records::table(
    YARD_FIELDS(Datum, cargoInventoryId, palletNumber, yardLocation, locationType, locationCode, bagsPerPallet,
        sourceNumber, commodityName, grade, lotNumber),
    custom("dateIn", &Datum::dateIn, &dateIn, &dateInValue));

// A list that must be present (it may be empty).
template <typename T>
std::vector<T> requiredList(const boost::json::object &o, std::string_view key)
{
    records::required(o, key);
    std::vector<T> out;
    records::readField(o, key, out);
    return out;
}

template <typename T>
boost::json::value listValue(const std::vector<T> &items)
{
    return records::fieldValue(items);
}

// Unlike the other list replies, this one requires its envelope.
constexpr auto kReplyFields = records::table(
    YARD_FIELDS(Reply, success, errors, errorDetail),
    custom("messages", &Reply::messages, &requiredList<QString>, &listValue<QString>),
    YARD_FIELDS(Reply, totalCount),
    custom("data", &Reply::data, &requiredList<IncompletePalletDatum>, &listValue<IncompletePalletDatum>));

} // namespace

YARD_RECORD_JSON(IncompletePalletDatum, "data", kDatumFields)
YARD_RECORD_JSON(IncompletePallet, "reply", kReplyFields)

} // namespace yard
