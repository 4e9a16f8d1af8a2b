/*
 * Turns a scale's reply into a ScaleData reading. Both reply readers split `value` with fieldsOf,
 * return the empty reading if fields are missing, parse the weights from their own positions and
 * share takeTexts for the rest.
 */
#include "model/scale_data_model.h"

#include "utils/json_values.h"

#include <QRegularExpression>
#include <QStringList>

namespace yard {

namespace {

// The highest index read is 12, so this check must come before any field access.
constexpr qsizetype kLeastFields = 13;

QStringList fieldsOf(const json::object &reply)
{
    const json::value *value = reply.if_contains("value");
    // An absent or null `value` gives no fields, which the callers turn into the empty reading.
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        throw JsonParseError(QStringLiteral("The scale's `value` is %1, not a text.").arg(json::kindName(*value)));
    return json::fromStd(std::string_view(value->get_string())).split(QLatin1Char('|'));
}

void takeTexts(ScaleData &data, const QStringList &fields)
{
    // These overwrite the defaults, so an empty field 7 leaves the unit empty, not "kg".
    data.unit = fields[7];
    data.weighMode = fields[8];
    data.scaleName = fields[9];
    data.containerId = fields[10];
    data.aux12 = fields[12];
}

} // namespace

qint64 ScaleData::parseField(const QString &field)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = field.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok, 10);
    // Digits that overflow 64 bits also give 0.
    return ok ? n : 0;
}

ScaleData ScaleData::fromCgiResponse(const json::object &reply)
{
    const QStringList fields = fieldsOf(reply);
    if (fields.size() < kLeastFields)
        return empty();
    ScaleData data;
    data.gross = parseField(fields[4]);
    data.tare = parseField(fields[5]);
    data.net = parseField(fields[6]);
    const qint64 tareFallback = parseField(fields[11]);
    // With gross 0, tare 0, net 1200 and field 11 at 300, the tare becomes 300 and the gross 1500.
    // If field 11 is 0, the gross becomes 1200.
    if (data.gross == 0 && data.tare == 0 && (data.net > 0 || tareFallback > 0)) {
        data.tare = tareFallback;
        data.gross = data.net + tareFallback;
    }
    data.aux0 = parseField(fields[0]);
    data.aux1 = parseField(fields[1]);
    data.aux2 = parseField(fields[2]);
    data.aux3 = parseField(fields[3]);
    takeTexts(data, fields);
    return data;
}

ScaleData ScaleData::fromPlcCgiResponse(const json::object &reply)
{
    const QStringList fields = fieldsOf(reply);
    if (fields.size() < kLeastFields)
        return empty();
    ScaleData data;
    data.gross = parseField(fields[0]);
    data.tare = parseField(fields[1]);
    data.net = parseField(fields[2]);
    takeTexts(data, fields);
    return data;
}

} // namespace yard
