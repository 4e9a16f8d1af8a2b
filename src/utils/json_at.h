#pragma once

// The strict readers of utils/json.h on a value already found: `v` is what
// the object holds under `key`, null when the key is absent; `key` only names
// the value in a failure. The record tables find their keys in the order a
// reply writes them and read them with these, rather than looking each key
// up again.

// Declarations only (what they name is in utils/json.h), so that the JSON
// helpers' own unit can include this one.
#include <QString>

#include <boost/json/fwd.hpp>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace yard {
class JsonNumber;
class JsonParseError;
} // namespace yard

namespace yard::json {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Absent and null both give none; a value of another JSON type, or a number
// out of range for the reader, throws JsonParseError naming the key.
std::optional<QString> optTextAt(const value *v, std::string_view key);
std::optional<qint64> optIntAt(const value *v, std::string_view key);
std::optional<JsonNumber> optNumberAt(const value *v, std::string_view key);
std::optional<bool> optBoolAt(const value *v, std::string_view key);
const array *optArrayAt(const value *v, std::string_view key);
const object *optObjectAt(const value *v, std::string_view key);

// Required forms: absent or null is a parse error too.
QString textAt(const value *v, std::string_view key);
qint64 wholeNumberAt(const value *v, std::string_view key);
JsonNumber numberAt(const value *v, std::string_view key);
bool booleanAt(const value *v, std::string_view key);

// A list of texts: absent or null gives an empty list.
std::vector<QString> textListAt(const value *v, std::string_view key);

// A failure of the item at `index` of the list under `key`, as json::list
// names it.
[[noreturn]] void rethrowInList(const JsonParseError &e, std::string_view key, std::size_t index);

} // namespace yard::json
