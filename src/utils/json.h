#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Declarations only: the JSON value types are forward declared here, so the
// many units that include a record or a reader without handling values do
// not parse Boost.JSON. A unit that builds, reads into or walks values
// includes utils/json_values.h.
#include <boost/json/fwd.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace yard {

// A reply or stored text that does not have the shape a record expects.
// The message names the key, so a bad reply can be traced to its field.
class JsonParseError : public std::runtime_error
{
public:
    explicit JsonParseError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// A JSON number as the server sent it: a whole number prints without a
// decimal point, a real one with one ("2721.0").
class JsonNumber
{
public:
    JsonNumber() = default;
    static JsonNumber whole(qint64 value);
    static JsonNumber real(double value);
    static std::optional<JsonNumber> from(const boost::json::value &value);

    bool isWhole() const { return m_whole; }
    double toDouble() const { return m_whole ? double(m_int) : m_real; }
    // The whole part (a real number truncated toward zero); none when it does
    // not fit a 64-bit whole number (or the number is not finite).
    std::optional<qint64> toInt() const;
    bool isFinite() const;
    QString toString() const;
    boost::json::value toJson() const;

    friend bool operator==(const JsonNumber &, const JsonNumber &) = default;

private:
    bool m_whole = true;
    qint64 m_int = 0;
    double m_real = 0;
};

namespace json {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Parses JSON text. Throws JsonParseError with `what` in the message.
// A real number is read as the nearest double, so that what serialize()
// wrote reads back exactly; one too large for a double reads as infinity,
// which every number reader refuses as out of range.
value parse(QByteArrayView text, const QString &what = QStringLiteral("reply"));
// Parses JSON text; none when it is not JSON.
std::optional<value> tryParse(QByteArrayView text);
// The one JSON writer (bodies, the store, crash reports, logs). A whole
// number is written without a decimal point; a real number in plain decimal
// form with at least one digit after the point ("2721.0", "453.59", "0.0"),
// in the shortest form that reads back exactly. A non-finite number, which
// JSON cannot hold, is written as null.
QByteArray serialize(const value &v);

// The JSON type's name as operators and logs read it ("string", "object", ...).
QString kindName(const value &v);

// The object a record is read from; anything else fails naming `what`.
const object &asObject(const value &v, const QString &what);

// Strict readers. An absent key or null gives none; a value of another JSON
// type, or a number out of range for the reader, throws JsonParseError
// naming the key.
std::optional<QString> optText(const object &o, std::string_view key);
std::optional<qint64> optInt(const object &o, std::string_view key);
std::optional<JsonNumber> optNumber(const object &o, std::string_view key);
std::optional<bool> optBool(const object &o, std::string_view key);
const array *optArray(const object &o, std::string_view key);
const object *optObject(const object &o, std::string_view key);
// ISO 8601 text; an unreadable date is a parse error naming the key.
std::optional<QDateTime> optDate(const object &o, std::string_view key);

// Required forms: an absent key or null is a parse error too.
QString text(const object &o, std::string_view key);
qint64 wholeNumber(const object &o, std::string_view key);
JsonNumber number(const object &o, std::string_view key);
bool boolean(const object &o, std::string_view key);

// A list of records: absent or null gives an empty list; each item is read
// by `read`, and a failure names the key and the item's index. (The list
// type is a parameter only so that this header needs no more than the
// forward declaration; the caller needs the value types.)
template <typename T, typename Array = array>
std::vector<T> list(const object &o, std::string_view key, const std::function<T(const value &)> &read);
// A list of texts (every item must be a text).
std::vector<QString> textList(const object &o, std::string_view key);
// Like textList, but none when the key is absent or null.
std::optional<std::vector<QString>> optTextList(const object &o, std::string_view key);

// Any value as the text an operator would read: a text unquoted, a number as
// sent, anything else as its JSON encoding; null gives an empty text.
QString displayText(const value &v);
// The list under `key` of an object, each item as displayText, joined with
// ", "; a lone value as displayText; empty when `document` is no object or
// the key is absent or null.
QString joinedText(const value &document, std::string_view key);

// Writers: the object keeps insertion order; absent values become null. A
// date is written with its own zone ("Z" only for a UTC time, none for local
// time); an invalid date is written as null.
value toValue(const std::optional<QString> &v);
value toValue(const QString &v);
value toValue(const std::optional<qint64> &v);
value toValue(const std::optional<JsonNumber> &v);
value toValue(const std::optional<bool> &v);
value toValue(const std::optional<QDateTime> &v);
value textListValue(const std::vector<QString> &items);

std::string toStd(const QString &s);
QString fromStd(std::string_view s);

} // namespace json

template <typename T, typename Array>
std::vector<T> json::list(const object &o, std::string_view key, const std::function<T(const value &)> &read)
{
    std::vector<T> out;
    const Array *items = optArray(o, key);
    if (!items)
        return out;
    out.reserve(items->size());
    std::size_t index = 0;
    for (const value &item : *items) {
        try {
            out.push_back(read(item));
        } catch (const JsonParseError &e) {
            throw JsonParseError(QStringLiteral("%1[%2]: %3")
                                     .arg(fromStd(key))
                                     .arg(index)
                                     .arg(e.message()));
        }
        ++index;
    }
    return out;
}

} // namespace yard
