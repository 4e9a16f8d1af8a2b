/*
 * Turns a truck scale's reply into one weighing, from either of two field layouts. A layout's
 * reader splits the reply's text at the bars, reads the weights under a range check, and copies
 * the texts only after gross, tare and net are found to agree. A reply with too few fields yields
 * the empty reading, while a bad weight throws, so a caller must tell zeros from a refusal. The
 * small arithmetic helpers keep other weights within the same limits.
 */
#include "model/scale/scale_data_model.h"

#include "utils/json_values.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace yard {

namespace {

// The highest index read below is 12, so a list of this size can be indexed without further bounds
// checks.
constexpr qsizetype kLeastFields = 13;

const QRegularExpression &wholeNumber()
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    return pattern;
}

// The first 13 fields of `value`, or fewer when it has fewer; the rest of a
// long text is never split.
QStringList fieldsOf(const json::object &reply)
{
    const json::value *value = reply.if_contains("value");
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        throw JsonParseError(QStringLiteral("The scale's `value` is %1, not a text.").arg(json::kindName(*value)));
    const QString text = json::fromStd(std::string_view(value->get_string()));
    QStringList fields;
    qsizetype from = 0;
    // "a|b" gives "a" and "b", and an empty text gives one empty field. The thirteenth field ends
    // at its own bar, so a fourteenth never runs into it.
    while (fields.size() < kLeastFields) {
        const qsizetype bar = text.indexOf(QLatin1Char('|'), from);
        fields.append(text.mid(from, bar < 0 ? -1 : bar - from));
        if (bar < 0)
            break;
        from = bar + 1;
    }
    return fields;
}

// A weight field: as parseField, but a whole number outside 0 to the
// largest weight (too long to read included) refuses the reading.
qint64 weightField(const QStringList &fields, qsizetype index, const char *name)
{
    const QString trimmed = fields[index].trimmed();
    if (!wholeNumber().match(trimmed).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok, 10);
    // An overflowing number clears ok and is refused here, where parseField would turn it into 0.
    if (!ok || !ScaleData::isWeight(n)) {
        throw ScaleReadingError(QStringLiteral("The scale sent a %1 weight out of range: %2")
                                    .arg(QString::fromLatin1(name), trimmed.left(24)));
    }
    return n;
}

void requireConsistent(const ScaleData &data)
{
    if (!ScaleData::isWeight(data.gross))
        throw ScaleReadingError(QStringLiteral("The scale sent a gross weight out of range: %1").arg(data.gross));
    if (data.gross - data.tare != data.net) {
        throw ScaleReadingError(QStringLiteral("The scale's weights do not add up: gross %1 - tare %2 is not net %3")
                                    .arg(data.gross)
                                    .arg(data.tare)
                                    .arg(data.net));
    }
}

// Copies the texts untrimmed, replacing the default unit and mode even when the field is empty.
// Needs the full field count.
void takeTexts(ScaleData &data, const QStringList &fields)
{
    data.unit = fields[7];
    data.weighMode = fields[8];
    data.scaleName = fields[9];
    data.containerId = fields[10];
    data.aux12 = fields[12];
}

} // namespace

ScaleReadingError::ScaleReadingError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

qint64 ScaleData::parseField(const QString &field)
{
    const QString trimmed = field.trimmed();
    if (!wholeNumber().match(trimmed).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok, 10);
    return ok ? n : 0;
}

std::optional<qint64> ScaleData::wholeWeight(double value)
{
    // The range is checked before the cast, since converting a double that qint64 cannot hold is
    // undefined. 999999.9 passes and becomes 999999; -0.5 gives none.
    if (!std::isfinite(value) || value < 0 || value >= double(kMaxWeight + 1))
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> ScaleData::netOf(qint64 gross, qint64 tare)
{
    if (!isWeight(gross) || !isWeight(tare) || tare > gross)
        return std::nullopt;
    return gross - tare;
}

ScaleData ScaleData::fromCgiResponse(const json::object &reply)
{
    const QStringList fields = fieldsOf(reply);
    if (fields.size() < kLeastFields)
        return empty();
    ScaleData data;
    data.gross = weightField(fields, 4, "gross");
    data.tare = weightField(fields, 5, "tare");
    data.net = weightField(fields, 6, "net");
    const qint64 tareFallback = weightField(fields, 11, "tare");
    // With gross 0, tare 0, net 1200 and field 11 at 300, the tare becomes 300 and the gross 1500.
    if (data.gross == 0 && data.tare == 0 && (data.net > 0 || tareFallback > 0)) {
        data.tare = tareFallback;
        data.gross = data.net + tareFallback;
    }
    // Must follow the fallback: a rebuilt gross can pass the limit though both its parts are in
    // range, as 999999 + 1 does.
    requireConsistent(data);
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
    data.gross = weightField(fields, 0, "gross");
    data.tare = weightField(fields, 1, "tare");
    data.net = weightField(fields, 2, "net");
    requireConsistent(data);
    takeTexts(data, fields);
    return data;
}

} // namespace yard
