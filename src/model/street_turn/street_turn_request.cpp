/*
 * Reads a page of street-turn requests, writes it back, and gives the texts and flags that a
 * request is shown with. A reply comes as an object or as a bare list; both are brought down to
 * one pointer to the rows, which a single loop then reads. A row that fails to read fails the
 * page, whereas a reply with success false is still read in full and explained by errorText.
 */
#include "model/street_turn/street_turn_request.h"

#include "model/record_fields.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"

#include <cmath>

namespace yard {

namespace {

// Absent, empty and whitespace-only texts are all blank.
bool blank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

// In the server's key order; the keys not kept are still checked. The two
// dates take any value.
constexpr auto kRequestFields = records::table(
    records::checked<std::optional<QString>>("id"),
    YARD_FIELDS(StreetTurnRequest, equipmentId, equipmentNumber),
    records::checked<std::optional<QString>>("equipmentType"),
    YARD_FIELDS(StreetTurnRequest, equipmentSize, equipmentStatus),
    records::checked<std::optional<QString>>("tracingStatus"),
    YARD_FIELDS(StreetTurnRequest, inboundCustomer, currentCustomer, shippingLine),
    records::lenientDate("deadlineDate", &StreetTurnRequest::deadlineDate),
    records::lenientDate("ingateDate", &StreetTurnRequest::ingateDate),
    records::checked<std::optional<bool>>("streetTurnConfirmed"),
    records::checkedKeys<std::optional<QString>>("status", "requestedBy", "confirmedBy"));

} // namespace

YARD_RECORD_JSON(StreetTurnRequest, "street turn request", kRequestFields)

QString StreetTurnRequest::displayCustomer() const
{
    // Trimming serves the test only: with a current customer of "  " and an inbound one of " Mill
    // ", the result is " Mill " with its spaces.
    if (!blank(currentCustomer))
        return *currentCustomer;
    if (!blank(inboundCustomer))
        return *inboundCustomer;
    return QStringLiteral("--");
}

bool StreetTurnRequest::isNotEmpty() const
{
    // A missing status becomes "", which contains neither word and so counts as empty.
    const QString status = equipmentStatus.value_or(QString()).toUpper();
    return status.contains(QLatin1String("LOAD")) || status.contains(QLatin1String("PARTIAL"));
}

bool StreetTurnRequest::isDeadlinePassed() const
{
    // The comparison is strict: a deadline equal to the present moment has not passed yet.
    return deadlineDate && *deadlineDate < Clock::now();
}

StreetTurnPage StreetTurnPage::fromJson(const boost::json::value &v)
{
    StreetTurnPage page;
    // Points into `v` and copies nothing, so it is valid only as long as the reply is.
    const boost::json::array *rows = nullptr;
    // Keeps a sent count of 0 apart from a missing one: with three rows, a totalCount of 0 stays
    // 0, while a reply without the key gets 3.
    bool counted = false; // else the count is the number of rows
    if (v.is_object()) {
        const boost::json::object &o = v.get_object();
        const boost::json::value *data = o.if_contains("data");
        // An object without a list of rows is refused even when it reports success false, so a
        // refused page needs its `data` as well.
        if (!data || !data->is_array())
            throw JsonParseError(QStringLiteral("\"data\" of the street turn requests must be a list"));
        rows = &data->get_array();
        page.success = json::optBool(o, "success");
        page.errors = records::optAny(o, "errors");
        if (const std::optional<JsonNumber> total = json::optNumber(o, "totalCount")) {
            const std::optional<qint64> whole = total->toInt();
            // A total that doesn't fit a whole number fails the reply instead of falling back to
            // the number of rows.
            if (!whole)
                throw JsonParseError(QStringLiteral("\"totalCount\" is out of range"));
            page.totalCount = *whole;
            counted = true;
        }
    } else if (v.is_array()) {
        rows = &v.get_array();
    } else {
        throw JsonParseError(QStringLiteral("The street turn requests reply must be an object or a list, not %1")
                                 .arg(json::kindName(v)));
    }
    const RepeatedDatesScope dates;
    page.data.reserve(rows->size());
    std::size_t index = 0;
    for (const boost::json::value &row : *rows) {
        try {
            page.data.push_back(StreetTurnRequest::fromJson(row));
        } catch (const JsonParseError &e) {
            // Adds the row's place to the error. The name "data" is used for a bare list too, and
            // the index starts at 0.
            json::rethrowInList(e, "data", index);
        }
        ++index;
    }
    if (!counted)
        page.totalCount = qint64(page.data.size());
    return page;
}

boost::json::object StreetTurnPage::toJson() const
{
    boost::json::object o;
    o["success"] = json::toValue(success);
    o["errors"] = records::anyValue(errors);
    // Always written, even if the count came from the number of rows, so reading the object back
    // takes it from the key.
    o["totalCount"] = std::int64_t(totalCount);
    o["data"] = records::recordListValue(data);
    return o;
}

QString StreetTurnPage::errorText() const
{
    const QString fallback = QStringLiteral("Failed to load street turn requests");
    if (!errors)
        return fallback;
    if (errors->is_array()) {
        const boost::json::array &items = errors->get_array();
        // An empty list names no error; joining it would give an empty notice, so the fallback is
        // used.
        if (items.empty())
            return fallback;
        QStringList texts;
        for (const boost::json::value &item : items)
            texts << json::displayText(item);
        return texts.join(QStringLiteral(", "));
    }
    return json::displayText(*errors);
}

} // namespace yard
