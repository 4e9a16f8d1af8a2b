#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// A street-turn request: an import container the back end may send straight
// to an exporter. Nine keys are kept; the record's other keys are read but
// not kept. A text or bool key holding a value of another JSON type fails
// the whole reply naming the key. The two dates take any value: a text that
// reads as an ISO 8601 date (with "Z" or an offset: that instant; without:
// local time as written) is held in local time, anything else is no date.
struct StreetTurnRequest
{
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentSize;
    std::optional<QString> equipmentStatus;
    std::optional<QString> inboundCustomer;
    std::optional<QString> currentCustomer;
    std::optional<QString> shippingLine;
    std::optional<QDateTime> deadlineDate;
    std::optional<QDateTime> ingateDate;

    static StreetTurnRequest fromJson(const boost::json::value &v);
    // The nine kept keys in reading order, none as null.
    boost::json::object toJson() const;

    // The current customer unless it is blank, else the inbound one unless
    // blank, else "--" (the one shown is not trimmed).
    QString displayCustomer() const;
    // The status (in any case) names a load or a partial load anywhere in it:
    // LOADED, PARTIAL, and UNLOADED as well; EMPTY does not.
    bool isNotEmpty() const;
    // The deadline lies before the clock's present moment; never without one.
    bool isDeadlinePassed() const;

    friend bool operator==(const StreetTurnRequest &, const StreetTurnRequest &) = default;
};

// One page of street-turn requests. The reply is either an object whose
// `data` is a list (its `success` and `errors` kept for the notice of a
// refused page, whose rows are shown all the same) or a bare list of rows.
// The count is `totalCount` cut to a whole number, or the number of rows
// when the reply has none. Any other reply fails to read.
struct StreetTurnPage
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    qint64 totalCount = 0;
    std::vector<StreetTurnRequest> data;

    static StreetTurnPage fromJson(const boost::json::value &v);
    boost::json::object toJson() const;

    // The page was answered with `success` false.
    bool refused() const { return success == false; }
    // The text of a refused page: the errors joined with ", ", a lone value
    // as its text, or "Failed to load street turn requests" when it names
    // none.
    QString errorText() const;

    friend bool operator==(const StreetTurnPage &, const StreetTurnPage &) = default;
};

} // namespace yard
