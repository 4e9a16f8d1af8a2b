#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace yard {

// A reading the scale sent that cannot be a weighing: a weight out of range,
// or gross, tare and net that do not add up. `message()` is for the operator.
class ScaleReadingError : public std::runtime_error
{
public:
    explicit ScaleReadingError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// One reading of a truck scale, from a weight indicator's status page or a
// PLC gateway's. Weights are whole numbers in the unit the scale reports.
struct ScaleData
{
    // The heaviest weight a reading may carry, in the scale's unit: far above
    // any loaded truck in kilograms or pounds.
    static constexpr qint64 kMaxWeight = 999'999;

    qint64 gross = 0;
    qint64 tare = 0;
    qint64 net = 0;
    qint64 aux0 = 0;
    qint64 aux1 = 0;
    qint64 aux2 = 0;
    qint64 aux3 = 0;
    QString unit = QStringLiteral("kg");
    QString weighMode = QStringLiteral("Net");
    QString scaleName;
    QString containerId;
    QString aux12;

    // All zeros, unit "kg", mode "Net".
    static ScaleData empty() { return ScaleData{}; }

    // The indicator's reply: `value` holds fields separated by "|"; fewer
    // than 13 fields give the empty reading. Gross, tare and net are fields
    // 4, 5 and 6; when gross and tare both read 0 and net or field 11 is
    // above 0, the tare is field 11 and the gross net plus field 11.
    // Throws JsonParseError when `value` is present and not a text, and
    // ScaleReadingError for a weight (fields 4, 5, 6 and 11) outside 0 to
    // kMaxWeight or a gross less tare that is not the net.
    static ScaleData fromCgiResponse(const json::object &reply);
    // A gateway's reply: gross, tare and net are fields 0, 1 and 2, the
    // auxiliary numbers stay 0. Throws as fromCgiResponse does.
    static ScaleData fromPlcCgiResponse(const json::object &reply);

    // A field as a whole number: decimal with an optional sign, blanks
    // around it ignored; anything else counts as 0.
    static qint64 parseField(const QString &field);

    // A weight between 0 and kMaxWeight, or none.
    static bool isWeight(qint64 value) { return value >= 0 && value <= kMaxWeight; }
    // A tare or preset as whole units, the fraction dropped: none unless it
    // lies between 0 and kMaxWeight.
    static std::optional<qint64> wholeWeight(double value);
    // Gross less tare, or none unless both are weights and the tare is no
    // more than the gross.
    static std::optional<qint64> netOf(qint64 gross, qint64 tare);

    friend bool operator==(const ScaleData &, const ScaleData &) = default;
};

} // namespace yard
