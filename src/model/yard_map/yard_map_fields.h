#pragma once

// The readers of the yard-map records' field tables. The yard-mapping
// server is loose about kinds: a text field takes any value's text form, and
// a number field takes any JSON number (truncated) and treats every other
// value as missing. Only the few keys the records check strictly fail.
// The records are read, never written back, so every field is read-only.

#include "model/record_fields.h"

#include <QString>

#include <optional>
#include <string_view>

namespace yard::yard_map_fields {

// The value under `key`; none when absent or null.
inline const boost::json::value *present(const boost::json::object &o, std::string_view key)
{
    const boost::json::value *v = o.if_contains(boost::json::string_view(key.data(), key.size()));
    return v && !v->is_null() ? v : nullptr;
}

// The value under `key`, else the one under `alternate`; none when both are
// absent or null.
inline const boost::json::value *either(const boost::json::object &o, std::string_view key, std::string_view alternate)
{
    if (const boost::json::value *v = present(o, key))
        return v;
    return alternate.empty() ? nullptr : present(o, alternate);
}

// A JSON number truncated toward zero; none for any other value and for a
// number outside the range of an int.
std::optional<int> truncatedInt(const boost::json::value &v);

// Any value's text form (json::displayText), under `key` or else `alternate`;
// `fallback` when both are absent or null.
struct Text
{
    const char *fallback = "";
    std::string_view alternate = {};
    QString operator()(const boost::json::object &o, std::string_view key) const
    {
        const boost::json::value *v = either(o, key, alternate);
        return v ? json::displayText(*v) : QString::fromLatin1(fallback);
    }
};

// Any value's text form; none when absent or null.
struct OptText
{
    std::string_view alternate = {};
    std::optional<QString> operator()(const boost::json::object &o, std::string_view key) const
    {
        const boost::json::value *v = either(o, key, alternate);
        return v ? std::optional<QString>(json::displayText(*v)) : std::nullopt;
    }
};

// Any value's text form with surrounding blanks removed; none when absent,
// null or blank.
struct TrimmedText
{
    std::optional<QString> operator()(const boost::json::object &o, std::string_view key) const
    {
        const boost::json::value *v = present(o, key);
        if (!v)
            return std::nullopt;
        QString text = json::displayText(*v).trimmed();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(std::move(text));
    }
};

// A number taken when it is one (truncated); `fallback` otherwise.
struct IntWhenNumber
{
    int fallback = 0;
    int operator()(const boost::json::object &o, std::string_view key) const
    {
        const boost::json::value *v = present(o, key);
        const std::optional<int> n = v ? truncatedInt(*v) : std::nullopt;
        return n.value_or(fallback);
    }
};

// A number taken when it is one (truncated); none otherwise.
struct OptIntWhenNumber
{
    std::optional<int> operator()(const boost::json::object &o, std::string_view key) const
    {
        const boost::json::value *v = present(o, key);
        return v ? truncatedInt(*v) : std::nullopt;
    }
};

// A number as sent (whole or real) when it is one; none otherwise.
struct OptNumberAsSent
{
    std::optional<JsonNumber> operator()(const boost::json::object &o, std::string_view key) const
    {
        const boost::json::value *v = present(o, key);
        return v ? JsonNumber::from(*v) : std::nullopt;
    }
};

// A whole number that must be a JSON integer fitting an int; `fallback`
// when absent or null. Any other value fails naming the key.
struct StrictInt
{
    int fallback = 0;
    int operator()(const boost::json::object &o, std::string_view key) const;
};

// A field read by one of the readers above and never written.
template <typename Owner, typename Member, typename Read>
constexpr auto read(std::string_view key, Member Owner::*member, Read reader)
{
    return records::readOnly(records::custom(key, member, reader, nullptr));
}

} // namespace yard::yard_map_fields
