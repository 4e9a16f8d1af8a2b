/*
 * Turns the scale list into the ScaleEntry records of one yard and answers questions about a
 * single entry. Bytes enter at fromFile, which hands the parsed document to forYard. That finds
 * the yard's key and passes its `urls` elements in order to appendEntries, which adds one entry
 * for a weight indicator and one per listed scale for a PLC gateway. A malformed url does not stop
 * the reading: it stays in the entry, and isMisconfigured reports it.
 */
#include "model/scale/scale_entry.h"

#include "utils/json_values.h"

namespace yard {

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host is checked as well because QUrl accepts an http url without one, such as
    // "http:scale".
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Absent keys fall back to defaults instead of failing the list. `scaleNumber` stays none, so
// plcScaleNumber() gives 1 for such an entry.
ScaleEntry zm405From(const json::object &o)
{
    ScaleEntry e;
    e.kind = ScaleEntry::Kind::Zm405;
    e.name = json::optText(o, "name").value_or(QStringLiteral("Unknown"));
    e.shortcode = json::optInt(o, "shortcode").value_or(0);
    e.colorWord = json::optText(o, "color").value_or(QString());
    e.color = scaleColourFromWord(e.colorWord);
    e.url = json::optText(o, "url").value_or(QString());
    e.scaleType = json::optText(o, "scaleType");
    return e;
}

const json::object &objectOf(const json::value &v, const char *what)
{
    return json::asObject(v, QString::fromLatin1(what));
}

void appendEntries(std::vector<ScaleEntry> &out, const json::object &element)
{
    const QString type = json::optText(element, "type").value_or(QStringLiteral("zm405"));
    // The comparison is exact: an element with no type, or with any text but lower-case "plc", is
    // read as a weight indicator.
    if (type != QLatin1String("plc")) {
        out.push_back(zm405From(element));
        return;
    }
    const QString gatewayUrl = json::optText(element, "url").value_or(QString()).trimmed();
    const json::array *scales = json::optArray(element, "scales");
    // A gateway without `scales` adds no entry, and the yard's other elements are still read.
    if (!scales)
        return;
    for (const json::value &item : *scales) {
        const json::object &scale = objectOf(item, "scales");
        const QString kind = json::optText(scale, "type").value_or(QStringLiteral("plc"));
        const std::optional<qint64> number = json::optInt(scale, "scaleNumber");
        // A scale listed under a gateway is read as a weight indicator, with its own url, when it
        // says so or has no number to ask the gateway for.
        if (kind == QLatin1String("zm405") || !number) {
            out.push_back(zm405From(scale));
            continue;
        }
        ScaleEntry e;
        e.kind = ScaleEntry::Kind::Plc;
        e.scaleNumber = number;
        e.name = json::optText(scale, "name").value_or(QStringLiteral("Scale ") + QString::number(*number));
        e.shortcode = json::optInt(scale, "shortcode").value_or(0);
        e.colorWord = json::optText(scale, "color").value_or(QString());
        e.color = scaleColourFromWord(e.colorWord);
        e.scaleType = json::optText(scale, "scaleType");
        // The address comes from the gateway, not from the scale's own `url`: number 3 gives the
        // gateway's url followed by a query ending in "scale=3". If the gateway has no url, the
        // result lacks a scheme and host, so isMisconfigured() is true.
        e.url = gatewayUrl + QStringLiteral("/get_var.cgi?index=99&scale=") + QString::number(*number);
        out.push_back(std::move(e));
    }
}

} // namespace

ScaleColour scaleColourFromWord(const QString &word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("red"))
        return ScaleColour::Red;
    if (w == QLatin1String("orange"))
        return ScaleColour::Orange;
    if (w == QLatin1String("green"))
        return ScaleColour::Green;
    if (w == QLatin1String("purple"))
        return ScaleColour::Purple;
    if (w == QLatin1String("blue"))
        return ScaleColour::Blue;
    if (w == QLatin1String("teal"))
        return ScaleColour::Teal;
    if (w == QLatin1String("indigo"))
        return ScaleColour::Indigo;
    if (w == QLatin1String("yellow"))
        return ScaleColour::Amber;
    return ScaleColour::BlueGrey;
}

bool ScaleEntry::isTipper() const
{
    return scaleType && scaleType->toLower() == QLatin1String("tipper");
}

QString ScaleEntry::kindName() const
{
    return kind == Kind::Plc ? QStringLiteral("plc") : QStringLiteral("zm405");
}

bool ScaleEntry::isMisconfigured() const
{
    // An empty url does not count as misconfigured; only a text that fails the address check does.
    return !url.isEmpty() && !isWebAddress(QUrl(url));
}

QUrl ScaleEntry::gatewayBase() const
{
    const QUrl full(url);
    QUrl base;
    base.setScheme(full.scheme());
    base.setHost(full.host());
    // QUrl gives port -1 when the url names none, and setting -1 leaves the port out again. Path
    // and query are dropped.
    base.setPort(full.port());
    return base;
}

qint64 ScaleEntry::plcScaleNumber() const
{
    return scaleNumber.value_or(1);
}

QString ScaleEntry::host() const
{
    return QUrl(url).host();
}

std::optional<std::vector<ScaleEntry>> ScaleList::forYard(const json::value &document, const QString &yard)
{
    const json::object &root = objectOf(document, "scale list");
    const QString wanted = yard.toLower();
    for (const auto &member : root) {
        // The first key that matches decides; a later key differing only in case is not reached.
        if (json::fromStd(member.key()).toLower() != wanted)
            continue;
        const json::object &site = objectOf(member.value(), "yard");
        const json::array *urls = json::optArray(site, "urls");
        if (!urls)
            throw JsonParseError(QStringLiteral("The yard's `urls` list is missing."));
        std::vector<ScaleEntry> entries;
        for (const json::value &element : *urls)
            appendEntries(entries, objectOf(element, "urls"));
        return entries;
    }
    // None means the yard is not in the list, while an empty vector means it is listed without
    // scales.
    return std::nullopt;
}

std::optional<std::vector<ScaleEntry>> ScaleList::fromFile(const QByteArray &body, const QString &yard)
{
    std::optional<json::value> document = json::tryParse(body);
    // A document that is itself a JSON text is unwrapped once. If its content does not parse,
    // `document` becomes none and the check below throws.
    if (document && document->is_string())
        document = json::tryParse(QByteArray::fromStdString(std::string(document->get_string())));
    if (!document)
        throw JsonParseError(QStringLiteral("The scale list is not JSON."));
    return forYard(*document, yard);
}

} // namespace yard
