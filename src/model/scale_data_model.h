#pragma once

#include "utils/json.h"

#include <QString>

namespace yard {

// One reading of a truck scale, from a weight indicator's status page or a
// PLC gateway's. Weights are whole numbers in the unit the scale reports.
struct ScaleData
{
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
    // Throws JsonParseError when `value` is present and not a text.
    static ScaleData fromCgiResponse(const json::object &reply);
    // A gateway's reply: gross, tare and net are fields 0, 1 and 2, the
    // auxiliary numbers stay 0.
    static ScaleData fromPlcCgiResponse(const json::object &reply);

    // A field as a whole number: decimal with an optional sign, blanks
    // around it ignored; anything else counts as 0.
    static qint64 parseField(const QString &field);

    friend bool operator==(const ScaleData &, const ScaleData &) = default;
};

} // namespace yard
