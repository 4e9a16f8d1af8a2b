/*
 * Builds a transload order card from a JSON value and picks its heading. Reading is lenient: a
 * missing or wrongly typed field leaves its member unset or its list empty, and the other fields
 * are still read.
 */
#include "controller/print/bulkhead_order_card.h"

#include "utils/json_values.h"

namespace yard {

namespace {

// A number such as 12 gives no text rather than "12", while an empty string counts as present.
std::optional<QString> textOf(const boost::json::object &o, std::string_view key)
{
    const auto *v = o.if_contains(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return json::fromStd(v->as_string());
}

// Items that are not strings are skipped and the order is kept: ["A", 5, "B"] gives A and B.
QStringList textsOf(const boost::json::object &o, std::string_view key)
{
    QStringList texts;
    const auto *v = o.if_contains(key);
    if (!v || !v->is_array())
        return texts;
    for (const auto &item : v->as_array())
        if (item.is_string())
            texts.append(json::fromStd(item.as_string()));
    return texts;
}

} // namespace

TransloadOrderCard TransloadOrderCard::fromJson(const boost::json::value &v)
{
    TransloadOrderCard card;
    if (!v.is_object())
        return card;
    const auto &o = v.as_object();
    card.transloadOrderId = textOf(o, "transloadOrderId");
    card.transloadOrderNumber = textOf(o, "transloadOrderNumber");
    card.customer = textOf(o, "customer");
    card.loadingInstructionStorageNumber = textOf(o, "loadingInstructionStorageNumber");
    card.transloadServices = textsOf(o, "transloadServices");
    card.commodities = textsOf(o, "commodities");
    card.bookingNumber = textOf(o, "bookingNumber");
    card.shippingLine = textOf(o, "shippingLine");
    card.createdDate = textOf(o, "createdDate");
    return card;
}

QString TransloadOrderCard::heading() const
{
    // An empty booking number counts as missing, but an empty storage number is returned as it is;
    // "N/A" stands only for an absent one.
    if (bookingNumber && !bookingNumber->isEmpty())
        return *bookingNumber;
    return loadingInstructionStorageNumber.value_or(QStringLiteral("N/A"));
}

} // namespace yard
