#pragma once

// The records' field tables and the readers and writers they use, on top of
// the strict readers of utils/json.h.
//
// A record lists its fields once, in the order its keys are read and written:
//
//     constexpr auto kCargoFields = YARD_FIELDS(Cargo, cargoType, commodityType, cbm, ...);
//     YARD_RECORD_JSON(Cargo, "cargo", kCargoFields)
//
// Each key is its member's name. How a key is read and written follows the
// member's type (see readField and fieldValue below); a field read otherwise
// names its own reader and writer with records::custom, and its table joins
// the pieces in key order with std::tuple_cat.

#include "utils/date_time_utils.h"
#include "utils/json_at.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <boost/preprocessor/punctuation/comma_if.hpp>
#include <boost/preprocessor/seq/for_each_i.hpp>
#include <boost/preprocessor/stringize.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>

#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace yard::records {

// A value kept exactly as the server sent it. Replies are parsed into an
// arena that dies with the reply, so the value is copied into the default
// storage. Absent and null both give none.
inline std::optional<boost::json::value> optAny(const boost::json::object &o, std::string_view key)
{
    const boost::json::value *v = o.if_contains(boost::json::string_view(key.data(), key.size()));
    if (!v || v->is_null())
        return std::nullopt;
    return boost::json::value(*v, boost::json::storage_ptr());
}

inline boost::json::value anyValue(const std::optional<boost::json::value> &v)
{
    return v ? *v : boost::json::value(nullptr);
}

// A date the server writes in UTC, as local time. The value must be a text
// (or absent or null); a text that is not a date gives none.
inline std::optional<QDateTime> optLocalDate(const boost::json::object &o, std::string_view key)
{
    return DateTimeUtils::fromUtcString(json::optText(o, key));
}

// A date kept as the server wrote it (its wall time and zone), written back
// the same way. Absent or null gives none; a value of another type fails
// naming the key; a text that is no date gives none, or, when `strict`, fails
// naming the key.
inline std::optional<QDateTime> writtenDate(const boost::json::object &o, std::string_view key, bool strict)
{
    const std::optional<QString> text = json::optText(o, key);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> date = DateTimeUtils::fromIsoText(text);
    if (!date && strict)
        throw JsonParseError(QStringLiteral("\"%1\" is not a date").arg(json::fromStd(key)));
    return date;
}

inline boost::json::value writtenDateValue(const std::optional<QDateTime> &date)
{
    if (!date)
        return nullptr;
    return json::toValue(DateTimeUtils::toIsoText(*date));
}

// A list whose elements are stored unchanged; absent or null gives an empty
// list, anything but a list fails naming the key.
inline std::vector<boost::json::value> anyList(const boost::json::object &o, std::string_view key)
{
    std::vector<boost::json::value> out;
    if (const boost::json::array *items = json::optArray(o, key)) {
        out.reserve(items->size());
        for (const boost::json::value &item : *items)
            out.emplace_back(item, boost::json::storage_ptr());
    }
    return out;
}

inline boost::json::value anyListValue(const std::vector<boost::json::value> &items)
{
    boost::json::array a;
    a.reserve(items.size());
    for (const auto &item : items)
        a.push_back(item);
    return a;
}

// Records written one by one with their own toJson.
template <typename T>
boost::json::value recordListValue(const std::vector<T> &items)
{
    boost::json::array a;
    a.reserve(items.size());
    for (const auto &item : items)
        a.push_back(item.toJson());
    return a;
}

// A list of records; absent or null gives an empty list.
template <typename T>
std::vector<T> recordList(const boost::json::object &o, std::string_view key)
{
    return json::list<T>(o, key, &T::fromJson);
}

// The key must be present (and not null).
inline const boost::json::value &required(const boost::json::object &o, std::string_view key)
{
    const boost::json::value *v = o.if_contains(boost::json::string_view(key.data(), key.size()));
    if (!v || v->is_null())
        throw JsonParseError(QStringLiteral("\"%1\" is missing").arg(json::fromStd(key)));
    return *v;
}

// Absent and null both give null; anything else is kept exactly as sent.
inline boost::json::value anyOrNull(const boost::json::object &o, std::string_view key)
{
    return anyValue(optAny(o, key));
}

// A record that may be absent: none gives null.
template <typename T>
boost::json::value optRecordValue(const std::optional<T> &record)
{
    if (!record)
        return nullptr;
    return record->toJson();
}

// --- Reading and writing by the member's type --------------------------------
//
//   QString, qint64, bool, JsonNumber    required: absent or null fails too
//   std::optional<QString>               a text
//   std::optional<bool>                  a bool, absent or null gives none
//   std::optional<boost::json::value>    kept as sent, absent or null gives none
//   boost::json::value                   kept as sent, absent gives null
//   std::vector<QString>                 a list of texts
//   std::optional<JsonNumber>            any number, kept with its kind
//   std::optional<qint64>                a whole number
//   std::optional<double>                any number, kept as a real number
//   std::optional<QDateTime>             a date text sent in UTC, as local time
//                                        (a text that is not a date gives none)
//   std::vector<boost::json::value>      a list kept as sent
//   boost::json::array                   a list kept as sent
//   std::vector<T>                       a list of records read by T::fromJson
//   std::optional<T>                     a record read by T::fromJson
// Absent lists read as empty lists; a value of another type fails naming the
// key, as the strict readers do. Absent values are written as null.

// Each reader takes the value found under `key` (null when the key is
// absent); `key` names it in a failure.

inline void readValue(const boost::json::value *v, std::string_view key, QString &out)
{
    out = json::textAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, qint64 &out)
{
    out = json::wholeNumberAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, bool &out)
{
    out = json::booleanAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, JsonNumber &out)
{
    out = json::numberAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, std::optional<QString> &out)
{
    out = json::optTextAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, std::optional<double> &out)
{
    const auto n = json::optNumberAt(v, key);
    out = n ? std::optional<double>(n->toDouble()) : std::nullopt;
}

inline void readValue(const boost::json::value *v, std::string_view key, std::optional<QDateTime> &out)
{
    // Read from the reply's bytes: no text is made for it.
    if (v && v->is_string()) {
        const boost::json::string &text = v->get_string();
        out = DateTimeUtils::fromUtcText(std::string_view(text.data(), text.size()));
        return;
    }
    out = DateTimeUtils::fromUtcString(json::optTextAt(v, key)); // none, or fails naming the key
}

inline void readValue(const boost::json::value *v, std::string_view key, boost::json::array &out)
{
    const boost::json::array *items = json::optArrayAt(v, key);
    out = items ? boost::json::array(*items, boost::json::storage_ptr()) : boost::json::array();
}

template <typename T>
void readValue(const boost::json::value *v, std::string_view key, std::optional<T> &out)
{
    if (json::optObjectAt(v, key))
        out = T::fromJson(*v);
    else
        out = std::nullopt;
}

inline void readValue(const boost::json::value *v, std::string_view key, std::optional<bool> &out)
{
    out = json::optBoolAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view, std::optional<boost::json::value> &out)
{
    if (!v || v->is_null())
        out = std::nullopt;
    else
        out = boost::json::value(*v, boost::json::storage_ptr());
}

inline void readValue(const boost::json::value *v, std::string_view, boost::json::value &out)
{
    if (!v || v->is_null())
        out = nullptr;
    else
        out = boost::json::value(*v, boost::json::storage_ptr());
}

inline void readValue(const boost::json::value *v, std::string_view key, std::vector<QString> &out)
{
    out = json::textListAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, std::optional<JsonNumber> &out)
{
    out = json::optNumberAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, std::optional<qint64> &out)
{
    out = json::optIntAt(v, key);
}

inline void readValue(const boost::json::value *v, std::string_view key, std::vector<boost::json::value> &out)
{
    out.clear();
    if (const boost::json::array *items = json::optArrayAt(v, key)) {
        out.reserve(items->size());
        for (const boost::json::value &item : *items)
            out.emplace_back(item, boost::json::storage_ptr());
    }
}

// A list of records, each read by T::fromJson; a failure names the key and
// the item's index.
template <typename T>
void readValue(const boost::json::value *v, std::string_view key, std::vector<T> &out)
{
    out.clear();
    const boost::json::array *items = json::optArrayAt(v, key);
    if (!items)
        return;
    out.reserve(items->size());
    std::size_t index = 0;
    for (const boost::json::value &item : *items) {
        try {
            out.push_back(T::fromJson(item));
        } catch (const JsonParseError &e) {
            json::rethrowInList(e, key, index);
        }
        ++index;
    }
}

// The same, looking the key up in `o`.
template <typename Member>
void readField(const boost::json::object &o, std::string_view key, Member &out)
{
    readValue(o.if_contains(boost::json::string_view(key.data(), key.size())), key, out);
}

// Finds the keys of a record's object in the order its field table reads
// them. A reply writes its keys in that order, so each key is first looked
// for right after the one found before it, and looked up only when it is
// not there (a key left out, or keys in another order).
class KeyCursor
{
public:
    explicit KeyCursor(const boost::json::object &o)
        : m_object(o)
    {
    }

    const boost::json::object &object() const { return m_object; }

    // The value under `key`; null when there is none.
    const boost::json::value *find(std::string_view key)
    {
        const boost::json::string_view wanted(key.data(), key.size());
        if (m_next < m_object.size()) {
            const boost::json::key_value_pair &entry = *(m_object.begin() + m_next);
            if (entry.key() == wanted) {
                ++m_next;
                return &entry.value();
            }
        }
        const auto found = m_object.find(wanted);
        if (found == m_object.end())
            return nullptr;
        m_next = std::size_t(found - m_object.begin()) + 1;
        return &found->value();
    }

private:
    const boost::json::object &m_object;
    std::size_t m_next = 0;
};

inline boost::json::value fieldValue(const QString &v)
{
    return json::toValue(v);
}

inline boost::json::value fieldValue(qint64 v)
{
    return std::int64_t(v);
}

inline boost::json::value fieldValue(bool v)
{
    return v;
}

inline boost::json::value fieldValue(const JsonNumber &v)
{
    return v.toJson();
}

inline boost::json::value fieldValue(const std::optional<QString> &v)
{
    return json::toValue(v);
}

inline boost::json::value fieldValue(const std::optional<double> &v)
{
    if (!v)
        return nullptr;
    return *v;
}

inline boost::json::value fieldValue(const std::optional<QDateTime> &v)
{
    return json::toValue(v);
}

inline boost::json::value fieldValue(const boost::json::array &v)
{
    return v;
}

template <typename T>
boost::json::value fieldValue(const std::optional<T> &record)
{
    return optRecordValue(record);
}

inline boost::json::value fieldValue(const std::optional<bool> &v)
{
    return json::toValue(v);
}

inline boost::json::value fieldValue(const std::optional<boost::json::value> &v)
{
    return anyValue(v);
}

inline boost::json::value fieldValue(const boost::json::value &v)
{
    return v;
}

inline boost::json::value fieldValue(const std::vector<QString> &v)
{
    return json::textListValue(v);
}

inline boost::json::value fieldValue(const std::optional<JsonNumber> &v)
{
    return json::toValue(v);
}

inline boost::json::value fieldValue(const std::optional<qint64> &v)
{
    return json::toValue(v);
}

inline boost::json::value fieldValue(const std::vector<boost::json::value> &v)
{
    return anyListValue(v);
}

template <typename T>
boost::json::value fieldValue(const std::vector<T> &v)
{
    return recordListValue(v);
}

// --- Field tables -------------------------------------------------------------

// A field read and written by its member's type.
template <typename Owner, typename Member>
struct Field
{
    std::string_view key;
    Member Owner::*member;

    template <typename Record>
    void read(KeyCursor &keys, Record &r) const
    {
        records::readValue(keys.find(key), key, r.*member);
    }
    template <typename Record>
    void writeTo(boost::json::object &o, const Record &r) const
    {
        o[boost::json::string_view(key.data(), key.size())] = records::fieldValue(r.*member);
    }
};

// A field with a reader and writer of its own: read(object, key) gives the
// member, write(member) gives the value.
template <typename Owner, typename Member, typename Read, typename Write>
struct CustomField
{
    std::string_view key;
    Member Owner::*member;
    Read reader;
    Write writer;

    template <typename Record>
    void read(KeyCursor &keys, Record &r) const
    {
        r.*member = reader(keys.object(), key);
    }
    template <typename Record>
    void writeTo(boost::json::object &o, const Record &r) const
    {
        o[boost::json::string_view(key.data(), key.size())] = writer(r.*member);
    }
};

// A field that is read but never written (the server's own, not sent back).
template <typename Inner>
struct ReadOnlyField : Inner
{
    template <typename Record>
    void writeTo(boost::json::object &, const Record &) const
    {
    }
};

// A key read for its type only: a value of another type fails naming the
// key as the member's would, and nothing is kept or written.
template <typename Kind>
struct CheckedField
{
    std::string_view key;

    template <typename Record>
    void read(KeyCursor &keys, Record &) const
    {
        Kind unused;
        records::readValue(keys.find(key), key, unused);
    }
    template <typename Record>
    void writeTo(boost::json::object &, const Record &) const
    {
    }
};

template <typename Kind>
constexpr CheckedField<Kind> checked(std::string_view key)
{
    return {key};
}

// The same for several keys of one kind, in the order given.
template <typename Kind, typename... Keys>
constexpr auto checkedKeys(Keys... keys)
{
    return std::make_tuple(CheckedField<Kind>{std::string_view(keys)}...);
}

template <typename Owner, typename Member>
constexpr Field<Owner, Member> field(std::string_view key, Member Owner::*member)
{
    return {key, member};
}

template <typename Owner, typename Member, typename Read, typename Write>
constexpr CustomField<Owner, Member, Read, Write> custom(std::string_view key, Member Owner::*member, Read read,
                                                         Write write)
{
    return {key, member, read, write};
}

template <typename Inner>
constexpr ReadOnlyField<Inner> readOnly(Inner field)
{
    return {field};
}

// A date sent in UTC, held as local time, from any value: a text that is no
// date, or a value of another type, gives none and never fails.
template <typename Owner>
constexpr auto lenientDate(std::string_view key, std::optional<QDateTime> Owner::*member)
{
    return custom(
        key, member,
        [](const boost::json::object &o, std::string_view k) -> std::optional<QDateTime> {
            const boost::json::value *v = o.if_contains(boost::json::string_view(k.data(), k.size()));
            if (!v || !v->is_string())
                return std::nullopt;
            const boost::json::string &text = v->get_string();
            return DateTimeUtils::fromUtcText(std::string_view(text.data(), text.size()));
        },
        [](const std::optional<QDateTime> &v) { return json::toValue(v); });
}

// A date kept as written (writtenDate above): a text that is no date fails.
template <typename Owner>
constexpr auto dateAsWritten(std::string_view key, std::optional<QDateTime> Owner::*member)
{
    return custom(
        key, member, [](const boost::json::object &o, std::string_view k) { return writtenDate(o, k, true); },
        &writtenDateValue);
}

// The same, where a text that is no date gives none.
template <typename Owner>
constexpr auto dateAsWrittenOrNone(std::string_view key, std::optional<QDateTime> Owner::*member)
{
    return custom(
        key, member, [](const boost::json::object &o, std::string_view k) { return writtenDate(o, k, false); },
        &writtenDateValue);
}

template <typename Field>
constexpr std::tuple<Field> asFields(Field field)
{
    return {field};
}

template <typename... Fields>
constexpr std::tuple<Fields...> asFields(std::tuple<Fields...> fields)
{
    return fields;
}

// The fields of a record in key order: single fields and runs of fields
// (YARD_FIELDS) joined into one table.
template <typename... Parts>
constexpr auto table(Parts... parts)
{
    return std::tuple_cat(asFields(parts)...);
}

// Fields that a table holds only where `Keep` is true: the option of a
// record that some replies send and others do not.
template <bool Keep, typename Fields>
constexpr auto when(Fields fields)
{
    if constexpr (Keep)
        return asFields(fields);
    else
        return std::tuple<>();
}

// Reads the record's keys in table order; the first key that fails names
// itself. `what` names a value that is not an object.
template <typename Record, typename... Fields>
Record readRecord(const boost::json::value &v, const QString &what, const std::tuple<Fields...> &fields)
{
    const RepeatedDatesScope dates;
    KeyCursor keys(json::asObject(v, what));
    Record r;
    std::apply([&](const auto &...f) { (f.read(keys, r), ...); }, fields);
    return r;
}

// The same, with `what` a plain name (made a text only on a failure).
template <typename Record, typename... Fields>
Record readRecord(const boost::json::value &v, const char *what, const std::tuple<Fields...> &fields)
{
    if (!v.is_object())
        (void)json::asObject(v, QString::fromLatin1(what)); // fails naming `what`
    return readRecord<Record>(v, QString(), fields);
}

// Writes every key of the table in table order, null where a value is absent.
template <typename Record, typename... Fields>
boost::json::object writeRecord(const Record &r, const std::tuple<Fields...> &fields)
{
    boost::json::object o;
    o.reserve(sizeof...(Fields));
    std::apply([&](const auto &...f) { (f.writeTo(o, r), ...); }, fields);
    return o;
}

// --- The envelope of a list reply -------------------------------------------
//
// List replies wrap their rows in the same keys: "success", "errors",
// optionally "errorDetail", "messages", "totalCount" and "data", read and
// written in that order.

template <typename Reply>
concept HasErrorDetail = requires(Reply r) { r.errorDetail; };

template <typename Reply>
Reply replyFromJson(const boost::json::value &v)
{
    const RepeatedDatesScope dates;
    KeyCursor keys(json::asObject(v, QStringLiteral("reply")));
    Reply r;
    records::readValue(keys.find("success"), "success", r.success);
    records::readValue(keys.find("errors"), "errors", r.errors);
    if constexpr (HasErrorDetail<Reply>)
        records::readValue(keys.find("errorDetail"), "errorDetail", r.errorDetail);
    records::readValue(keys.find("messages"), "messages", r.messages);
    records::readValue(keys.find("totalCount"), "totalCount", r.totalCount);
    records::readValue(keys.find("data"), "data", r.data);
    return r;
}

template <typename Reply>
boost::json::object replyToJson(const Reply &r)
{
    boost::json::object o;
    o.reserve(HasErrorDetail<Reply> ? 6 : 5);
    o["success"] = records::fieldValue(r.success);
    o["errors"] = records::fieldValue(r.errors);
    if constexpr (HasErrorDetail<Reply>)
        o["errorDetail"] = records::fieldValue(r.errorDetail);
    o["messages"] = records::fieldValue(r.messages);
    o["totalCount"] = records::fieldValue(r.totalCount);
    o["data"] = records::fieldValue(r.data);
    return o;
}

} // namespace yard::records

// Defines T::fromJson and T::toJson of a list reply through the shared
// envelope above. Use it where T is declared (inside its namespace).
#define YARD_LIST_REPLY_JSON(T)                                                                                        \
    T T::fromJson(const boost::json::value &v)                                                                         \
    {                                                                                                                  \
        return ::yard::records::replyFromJson<T>(v);                                                                   \
    }                                                                                                                  \
    boost::json::object T::toJson() const                                                                              \
    {                                                                                                                  \
        return ::yard::records::replyToJson(*this);                                                                    \
    }

// The fields of T named by its members, in the order given: each key is the
// member's name. T must be a name without commas (an alias for a template).
#define YARD_FIELDS(T, ...)                                                                                            \
    ::yard::records::table(BOOST_PP_SEQ_FOR_EACH_I(YARD_FIELDS_ONE, T, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__)))
#define YARD_FIELDS_ONE(r, T, i, member)                                                                               \
    BOOST_PP_COMMA_IF(i)::yard::records::field(BOOST_PP_STRINGIZE(member), &T::member)

// Defines T::fromJson and T::toJson of a record through its field table.
// `what` names a value that is not an object. Use it where T is declared
// (inside its namespace).
#define YARD_RECORD_JSON(T, what, fields)                                                                              \
    T T::fromJson(const boost::json::value &v)                                                                         \
    {                                                                                                                  \
        return ::yard::records::readRecord<T>(v, QStringLiteral(what), fields);                                        \
    }                                                                                                                  \
    boost::json::object T::toJson() const                                                                              \
    {                                                                                                                  \
        return ::yard::records::writeRecord(*this, fields);                                                            \
    }
