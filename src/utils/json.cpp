/*
 * Converts between JSON text, Boost.JSON values and the Qt types that the records use. Parsing
 * feeds the text through a handler that builds values on a stack in an arena, and serializing
 * walks a value recursively and appends to one string. Reading by key goes in layers: a lookup
 * finds the value, an "At" reader checks its type and range, and the required forms turn an absent
 * result into an error. Every such failure is a JsonParseError that names the key. Short texts
 * read on the way pass through a per-thread table, so repeated ones share one QString.
 */
#include "utils/json.h"
#include "utils/json_at.h"

#include "utils/date_time_utils.h"
#include "utils/thread_table.h"

#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace yard {

// The message is stored as UTF-8 in the base class, and message() decodes it from what() again, so
// keys and texts outside ASCII survive the round trip.
JsonParseError::JsonParseError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

JsonNumber JsonNumber::whole(qint64 value)
{
    // m_real keeps its default of 0, which matters because the defaulted comparison looks at all
    // three fields. whole(5) equals another whole(5) but not real(5.0), since m_whole differs.
    JsonNumber n;
    n.m_whole = true;
    n.m_int = value;
    return n;
}

JsonNumber JsonNumber::real(double value)
{
    JsonNumber n;
    n.m_whole = false;
    n.m_real = value;
    return n;
}

// Accepts the three numeric kinds only. A text such as "5" is not converted and gives none, as do
// true, false and null.
std::optional<JsonNumber> JsonNumber::from(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::int64:
        return whole(value.get_int64());
    case boost::json::kind::uint64: {
        const auto u = value.get_uint64();
        // An unsigned value up to 9223372036854775807 stays whole. One above it, such as
        // 18446744073709551615, becomes a real number and is rounded to the nearest double instead
        // of wrapping to a negative.
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return real(double(u));
        return whole(qint64(u));
    }
    case boost::json::kind::double_:
        return real(value.get_double());
    default:
        return std::nullopt;
    }
}

namespace {

// 2^63: the first real number past the range of a 64-bit whole number.
constexpr double kWholeLimit = 9223372036854775808.0;

} // namespace

std::optional<qint64> JsonNumber::toInt() const
{
    if (m_whole)
        return m_int;
    // NaN has to be turned away here: both comparisons of the range check below are false for it,
    // so it would reach the cast.
    if (!std::isfinite(m_real))
        return std::nullopt;
    const double whole = std::trunc(m_real);
    // The bounds are not symmetric because the 64-bit range is not: -2^63 fits and is accepted,
    // while 2^63 is one past the largest value. Casting a double outside the range would be
    // undefined behaviour.
    if (whole < -kWholeLimit || whole >= kWholeLimit)
        return std::nullopt;
    return qint64(whole);
}

bool JsonNumber::isFinite() const
{
    return m_whole || std::isfinite(m_real);
}

QString JsonNumber::toString() const
{
    if (m_whole)
        return QString::number(m_int);
    // A real number without a fraction keeps one zero, so 2721.0 prints as "2721.0" and not
    // "2721". From 1e15 on, the general format below takes over and prints "1e+15".
    if (std::isfinite(m_real) && m_real == std::trunc(m_real) && std::abs(m_real) < 1e15)
        return QString::number(m_real, 'f', 1);
    return QString::number(m_real, 'g', 15);
}

// Keeps the distinction between whole and real, so serialize() writes whole(2721) as 2721 and
// real(2721) as 2721.0.
boost::json::value JsonNumber::toJson() const
{
    if (m_whole)
        return boost::json::value(std::int64_t(m_int));
    return boost::json::value(m_real);
}

namespace json {

std::string toStd(const QString &s)
{
    return s.toStdString();
}

QString fromStd(std::string_view s)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

namespace {

// The texts of a reply repeat from row to row (a customer, a status, a
// location, a unit), and each fresh QString costs an allocation and its
// release. Short texts are therefore kept in a small table per thread,
// indexed by a hash of their bytes: a text read again shares the QString
// made for it before. A text is a value, so sharing it reads the same; a
// long text (an id, a remark) is rarely repeated and is converted afresh.
class RepeatedTexts
{
public:
    // Looks in the one slot that the hash gives. On a match the stored QString is returned;
    // otherwise the new text takes the slot over, whatever was there. Two texts with the same slot
    // therefore only evict each other and are never mistaken for one another, since the bytes are
    // compared in full.
    QString text(std::string_view utf8)
    {
        const std::size_t size = utf8.size();
        // An empty text must not reach the table: its size of 0 would match an unused entry. The
        // upper bound keeps the copy below within the entry's bytes.
        if (size == 0 || size > kLongest)
            return QString::fromUtf8(utf8.data(), qsizetype(size));
        Entry &entry = m_entries[slot(utf8)];
        // The size is compared first, so the bytes of an unused entry, which are not initialised,
        // are never read.
        if (entry.size == size && std::memcmp(entry.bytes, utf8.data(), size) == 0)
            return entry.text;
        // The conversion comes before size and bytes change. Should it throw, the entry still
        // describes its old text correctly.
        entry.text = QString::fromUtf8(utf8.data(), qsizetype(size));
        entry.size = quint8(size);
        std::memcpy(entry.bytes, utf8.data(), size);
        return entry.text;
    }

private:
    // The slot of a text: a hash of its size and of up to 24 of its bytes
    // (its first, middle and last eight), which tells apart the texts of one
    // column ("LOT-2612-7", "LOT-2612-8") without reading them byte by byte.
    static std::size_t slot(std::string_view utf8)
    {
        const std::size_t size = utf8.size();
        quint64 head = 0, middle = 0, tail = 0;
        // The three windows start at 0, at the middle and at size - 8, and overlap in texts
        // shorter than 24 bytes. At 10 bytes they start at 0, 1 and 2. At 30 bytes they start at
        // 0, 11 and 22, so bytes 8 to 10 and 19 to 21 are skipped, and texts that differ only
        // there share a slot.
        if (size >= 8) {
            std::memcpy(&head, utf8.data(), 8);
            std::memcpy(&middle, utf8.data() + (size - 8) / 2, 8);
            std::memcpy(&tail, utf8.data() + size - 8, 8);
        } else {
            // Copying eight bytes would run past the end of the text, so only its own bytes are
            // taken and the rest of head stays zero. The size mixed in below tells apart texts
            // that differ only in trailing zero bytes.
            std::memcpy(&head, utf8.data(), size);
        }
        quint64 hash = (head * 0x9E3779B97F4A7C15ull) ^ (middle * 0xC2B2AE3D27D4EB4Full)
                       ^ ((tail + size) * 0x165667B19E3779F9ull);
        hash ^= hash >> 29;
        hash *= 0x94D049BB133111EBull;
        // Keeps the top kSlotBits bits, to which the multiplication has carried the influence of
        // the lower ones. Nine bits give 0 to 511, so the index is within m_entries without a
        // further check.
        return std::size_t(hash >> (64 - kSlotBits));
    }

    static constexpr std::size_t kLongest = 30;
    static constexpr int kSlotBits = 9;
    static constexpr std::size_t kEntries = std::size_t(1) << kSlotBits;
    struct Entry
    {
        quint8 size = 0; // 0: unused
        char bytes[kLongest];
        QString text;
    };
    Entry m_entries[kEntries];
};

QString textOf(const boost::json::string &s)
{
    // The table is only a shortcut: when the thread has none to offer, the text is converted
    // directly with the same result.
    if (RepeatedTexts *texts = threadTable<RepeatedTexts>())
        return texts->text(std::string_view(s.data(), s.size()));
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

namespace {

// Replies are read once and dropped whole: a monotonic arena makes building
// the document a pointer bump instead of a heap allocation per value.
boost::json::storage_ptr arena()
{
    // The storage pointer counts its references, so the arena lives as long as a value built in it
    // and its memory is released in one go with the last of them.
    return boost::json::make_shared_resource<boost::json::monotonic_resource>();
}

// Builds the document as Boost.JSON's own parser does, except that a real
// number is read from its text by std::from_chars, which rounds correctly:
// Boost's fast reading can be off by one unit in the last place, so a value
// written in its shortest form would not always read back as itself.
class ExactNumberHandler
{
public:
    static constexpr std::size_t max_object_size = object::max_size();
    static constexpr std::size_t max_array_size = array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    boost::json::value_stack st;

    // Nothing happens when a document, object or array begins. Members and items gather on the
    // stack, and the end callback, which is given their count, folds that many into one container.
    // Returning true tells the parser to go on.
    bool on_document_begin(boost::json::error_code &) { return true; }
    bool on_document_end(boost::json::error_code &) { return true; }
    bool on_object_begin(boost::json::error_code &) { return true; }
    bool on_object_end(std::size_t n, boost::json::error_code &)
    {
        st.push_object(n);
        return true;
    }
    bool on_array_begin(boost::json::error_code &) { return true; }
    bool on_array_end(std::size_t n, boost::json::error_code &)
    {
        st.push_array(n);
        return true;
    }
    // A long or escaped key or string may arrive in pieces. Each piece is added to the stack's
    // pending characters, and on_key or on_string brings the last one and completes the text.
    bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code &)
    {
        st.push_chars(s);
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code &)
    {
        st.push_key(s);
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code &)
    {
        st.push_chars(s);
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::json::error_code &)
    {
        st.push_string(s);
        return true;
    }
    bool on_number_part(boost::json::string_view s, boost::json::error_code &)
    {
        m_number.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, boost::json::string_view, boost::json::error_code &)
    {
        // Pieces collected for this number must go even though an integer needs no second reading;
        // otherwise they would be put in front of the next real number's text.
        m_number.clear();
        st.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view, boost::json::error_code &)
    {
        m_number.clear();
        st.push_uint64(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view s, boost::json::error_code &)
    {
        std::string_view text(s.data(), s.size());
        // After earlier pieces, s holds only the tail of the number, so the whole text is put
        // together first. text then points into m_number, which is why m_number is cleared only
        // after from_chars has run.
        if (!m_number.empty()) {
            m_number.append(text);
            text = m_number;
        }
        double exact = 0;
        const char *end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, exact);
        // Out of the range of a double: Boost's reading (infinity, or zero)
        // stands, and the readers refuse an infinite number.
        st.push_double(ec == std::errc() && ptr == end ? exact : d);
        m_number.clear();
        return true;
    }
    bool on_bool(bool b, boost::json::error_code &)
    {
        st.push_bool(b);
        return true;
    }
    bool on_null(boost::json::error_code &)
    {
        st.push_null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::json::error_code &) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code &) { return true; }

private:
    std::string m_number; // the text of the number being read
};

std::optional<value> parseExact(QByteArrayView text, boost::json::error_code &ec)
{
    boost::json::basic_parser<ExactNumberHandler> parser(boost::json::parse_options{});
    // The stack must get its storage before any text is written, because the values are created in
    // that storage as they are read.
    parser.handler().st.reset(arena());
    const auto size = std::size_t(text.size());
    // The false says that no more text follows, so a document cut short, or an empty one, is an
    // error and not a pause.
    const std::size_t used = parser.write_some(false, text.data(), size, ec);
    // The parser stops after the first complete value without an error. For "{} []" it uses less
    // than the full size, and the leftover is reported here.
    if (!ec && used < size)
        ec = boost::json::error::extra_data;
    if (ec)
        return std::nullopt;
    // The stack can be released only when it holds one finished document, so this must stay behind
    // the error check.
    return parser.handler().st.release();
}

void writeText(std::string &out, boost::json::string_view s)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : s) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // pass for control characters below 0x20. As unsigned they are 0x80 or more and are copied
        // unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xf]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

template <typename Whole>
void writeWhole(std::string &out, Whole n)
{
    // The longest outputs, -9223372036854775808 and 18446744073709551615, take 20 characters.
    // to_chars adds no closing zero, so the length comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, result.ptr);
}

void writeReal(std::string &out, double d)
{
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // The shortest digits that read back exactly ("d.ddde±x"), laid out
    // without an exponent and padded with zeros.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    // The sign is written first and removed, so that digits holds nothing but digits and its size
    // can be compared with the position of the point.
    if (mantissa.front() == '-') {
        out.push_back('-');
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.')
            digits.push_back(c);
    }
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so the plus in "e+03" is skipped by hand.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // The number of digits before the point.
    const long point = 1L + exponent;
    const auto count = long(digits.size());
    // Three layouts, by where the point falls. 0.05 is "5e-02": point is -1, giving "0." plus one
    // zero plus "5". 2721 is "2.721e+03": point and count are both 4, so no zeros are added and
    // ".0" follows. 453.59 is "4.5359e+02": point is 3, which splits the digits into "453" and
    // "59".
    if (point <= 0) {
        out += "0.";
        out.append(std::size_t(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(std::size_t(point - count), '0');
        out += ".0";
    } else {
        out.append(digits, 0, std::size_t(point));
        out.push_back('.');
        out.append(digits, std::size_t(point), std::string::npos);
    }
}

// Appends to the one string and calls itself for each nested value. The comma goes before every
// item but the first, so an empty list or object comes out as [] or {}.
void write(std::string &out, const value &v)
{
    switch (v.kind()) {
    case boost::json::kind::null: out += "null"; break;
    case boost::json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case boost::json::kind::int64: writeWhole(out, v.get_int64()); break;
    case boost::json::kind::uint64: writeWhole(out, v.get_uint64()); break;
    case boost::json::kind::double_: writeReal(out, v.get_double()); break;
    case boost::json::kind::string: writeText(out, v.get_string()); break;
    case boost::json::kind::array: {
        out.push_back('[');
        bool first = true;
        for (const value &item : v.get_array()) {
            if (!first)
                out.push_back(',');
            first = false;
            write(out, item);
        }
        out.push_back(']');
        break;
    }
    case boost::json::kind::object: {
        out.push_back('{');
        bool first = true;
        for (const auto &member : v.get_object()) {
            if (!first)
                out.push_back(',');
            first = false;
            writeText(out, member.key());
            out.push_back(':');
            write(out, member.value());
        }
        out.push_back('}');
        break;
    }
    }
}

} // namespace

value parse(QByteArrayView text, const QString &what)
{
    boost::json::error_code ec;
    auto v = parseExact(text, ec);
    if (!v)
        throw JsonParseError(QStringLiteral("%1 is not JSON (%2)").arg(what, QString::fromStdString(ec.message())));
    // The explicit move is needed because *v is not moved by itself; without it the whole document
    // would be copied on return.
    return std::move(*v);
}

std::optional<value> tryParse(QByteArrayView text)
{
    boost::json::error_code ec;
    return parseExact(text, ec);
}

QByteArray serialize(const value &v)
{
    std::string out;
    write(out, v);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// These names appear in the failure messages of asObject, wrongType and textListAt, so changing
// one changes what is read there. Signed and unsigned numbers share "int".
QString kindName(const value &v)
{
    switch (v.kind()) {
    case boost::json::kind::null: return QStringLiteral("null");
    case boost::json::kind::bool_: return QStringLiteral("bool");
    case boost::json::kind::int64:
    case boost::json::kind::uint64: return QStringLiteral("int");
    case boost::json::kind::double_: return QStringLiteral("double");
    case boost::json::kind::string: return QStringLiteral("String");
    case boost::json::kind::array: return QStringLiteral("List");
    case boost::json::kind::object: return QStringLiteral("Map");
    }
    return QStringLiteral("unknown");
}

// The returned reference points into v, so v must outlive it.
const object &asObject(const value &v, const QString &what)
{
    if (!v.is_object())
        throw JsonParseError(QStringLiteral("%1 must be an object, not %2").arg(what, kindName(v)));
    return v.get_object();
}

namespace {

const value *present(const object &o, std::string_view key)
{
    const value *v = o.if_contains(boost::json::string_view(key.data(), key.size()));
    if (!v || v->is_null())
        return nullptr;
    return v;
}

// Being marked as not returning, this and the two helpers below let a reader end on the call
// without a return value of its own.
[[noreturn]] void wrongType(std::string_view key, const char *expected, const value &got)
{
    // One arg() call with all three texts replaces the placeholders in a single pass, so a key
    // that itself contains "%2" is left as it is.
    throw JsonParseError(QStringLiteral("\"%1\" must be %2, not %3")
                             .arg(fromStd(key), QLatin1String(expected), kindName(got)));
}

[[noreturn]] void outOfRange(std::string_view key, const char *expected)
{
    throw JsonParseError(QStringLiteral("\"%1\" is out of range for %2").arg(fromStd(key), QLatin1String(expected)));
}

[[noreturn]] void missing(std::string_view key)
{
    throw JsonParseError(QStringLiteral("\"%1\" is missing").arg(fromStd(key)));
}

} // namespace

namespace {

// The value found under a key as the readers take it: null when the key is
// absent or holds null.
const value *given(const value *v)
{
    return v && !v->is_null() ? v : nullptr;
}

const value *lookUp(const object &o, std::string_view key)
{
    return o.if_contains(boost::json::string_view(key.data(), key.size()));
}

} // namespace

std::optional<QString> optTextAt(const value *found, std::string_view key)
{
    const value *v = given(found);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "a text", *v);
    return textOf(v->get_string());
}

// Takes whole numbers only: 5.0 is refused as a double even though it has no fraction. Numbers
// that are whole but too large get the range message instead of the type message.
std::optional<qint64> optIntAt(const value *found, std::string_view key)
{
    const value *v = given(found);
    if (!v)
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    if (v->is_uint64()) {
        if (v->get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(v->get_uint64());
        outOfRange(key, "a whole number");
    }
    // A whole number too long for 64 bits arrives as a real number.
    if (v->is_double()) {
        const double d = v->get_double();
        // 1e19 has no fraction and is beyond 2^63, so it is out of range, as is infinity. 2.5 and
        // 5.0 pass this check and are reported as the wrong type below.
        if (!std::isfinite(d) || (d == std::trunc(d) && std::abs(d) >= kWholeLimit))
            outOfRange(key, "a whole number");
    }
    wrongType(key, "a whole number", *v);
}

// Unlike optIntAt, a whole number past the signed 64-bit range is accepted here, as a rounded real
// one. Only a number that is not finite is out of range.
std::optional<JsonNumber> optNumberAt(const value *found, std::string_view key)
{
    const value *v = given(found);
    if (!v)
        return std::nullopt;
    if (auto n = JsonNumber::from(*v)) {
        if (!n->isFinite())
            outOfRange(key, "a number");
        return n;
    }
    wrongType(key, "a number", *v);
}

std::optional<bool> optBoolAt(const value *found, std::string_view key)
{
    const value *v = given(found);
    if (!v)
        return std::nullopt;
    if (!v->is_bool())
        wrongType(key, "true or false", *v);
    return v->get_bool();
}

const array *optArrayAt(const value *found, std::string_view key)
{
    const value *v = given(found);
    if (!v)
        return nullptr;
    if (!v->is_array())
        wrongType(key, "a list", *v);
    // Points into the document and copies nothing, so it is valid only while the value that holds
    // the list lives unchanged.
    return &v->get_array();
}

const object *optObjectAt(const value *found, std::string_view key)
{
    const value *v = given(found);
    if (!v)
        return nullptr;
    if (!v->is_object())
        wrongType(key, "an object", *v);
    return &v->get_object();
}

QString textAt(const value *v, std::string_view key)
{
    // The test is whether a text was given, not whether it has content: "" is returned as it is,
    // and only an absent key or null counts as missing.
    if (auto text = optTextAt(v, key))
        return *text;
    missing(key);
}

qint64 wholeNumberAt(const value *v, std::string_view key)
{
    if (auto n = optIntAt(v, key))
        return *n;
    missing(key);
}

JsonNumber numberAt(const value *v, std::string_view key)
{
    if (auto n = optNumberAt(v, key))
        return *n;
    missing(key);
}

bool booleanAt(const value *v, std::string_view key)
{
    // Tests the optional and not the value inside it, so a given false is returned and does not
    // count as missing.
    if (auto b = optBoolAt(v, key))
        return *b;
    missing(key);
}

std::vector<QString> textListAt(const value *v, std::string_view key)
{
    std::vector<QString> out;
    const array *items = optArrayAt(v, key);
    if (!items)
        return out;
    out.reserve(items->size());
    std::size_t index = 0;
    for (const value &item : *items) {
        // A null item is not skipped but fails like any other item that is no text. For ["a", 5]
        // under "tags" the message is: tags[1]: must be a text, not int.
        if (!item.is_string())
            rethrowInList(JsonParseError(QStringLiteral("must be a text, not %1").arg(kindName(item))), key, index);
        out.push_back(textOf(item.get_string()));
        ++index;
    }
    return out;
}

// Puts the key and the index, counted from zero, in front of the message. When such a failure
// passes through an outer json::list, that adds its own prefix, so the message reads as a path:
// lots[2]: tags[1]: and then the cause.
void rethrowInList(const JsonParseError &e, std::string_view key, std::size_t index)
{
    throw JsonParseError(QStringLiteral("%1[%2]: %3").arg(fromStd(key)).arg(index).arg(e.message()));
}

// This and the readers by key below find the value and hand it to the matching "At" reader, so
// both ways of reading share the same checks and messages.
std::optional<QString> optText(const object &o, std::string_view key)
{
    return optTextAt(lookUp(o, key), key);
}

std::optional<qint64> optInt(const object &o, std::string_view key)
{
    return optIntAt(lookUp(o, key), key);
}

std::optional<JsonNumber> optNumber(const object &o, std::string_view key)
{
    return optNumberAt(lookUp(o, key), key);
}

std::optional<bool> optBool(const object &o, std::string_view key)
{
    return optBoolAt(lookUp(o, key), key);
}

const array *optArray(const object &o, std::string_view key)
{
    return optArrayAt(lookUp(o, key), key);
}

const object *optObject(const object &o, std::string_view key)
{
    return optObjectAt(lookUp(o, key), key);
}

std::optional<QDateTime> optDate(const object &o, std::string_view key)
{
    const auto t = optText(o, key);
    if (!t)
        return std::nullopt;
    // A wrong type has already failed in optText, so what fails here is a text that cannot be read
    // as a date, and the message quotes it.
    const std::optional<QDateTime> d = DateTimeUtils::fromIsoText(t);
    if (!d)
        throw JsonParseError(QStringLiteral("\"%1\" is not a date: %2").arg(fromStd(key), *t));
    return d;
}

QString text(const object &o, std::string_view key)
{
    return textAt(lookUp(o, key), key);
}

qint64 wholeNumber(const object &o, std::string_view key)
{
    return wholeNumberAt(lookUp(o, key), key);
}

JsonNumber number(const object &o, std::string_view key)
{
    return numberAt(lookUp(o, key), key);
}

bool boolean(const object &o, std::string_view key)
{
    return booleanAt(lookUp(o, key), key);
}

std::vector<QString> textList(const object &o, std::string_view key)
{
    return textListAt(lookUp(o, key), key);
}

std::optional<std::vector<QString>> optTextList(const object &o, std::string_view key)
{
    // textList alone would give an empty list both for an absent key and for []. Checking first
    // keeps them apart: none for the former, an empty list for the latter.
    if (!present(o, key))
        return std::nullopt;
    return textList(o, key);
}

QString displayText(const value &v)
{
    switch (v.kind()) {
    case boost::json::kind::null:
        return QString();
    case boost::json::kind::string:
        return textOf(v.get_string());
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        // from() gives a number for each of these three kinds, so the result can be used without a
        // check.
        return JsonNumber::from(v)->toString();
    default:
        return QString::fromUtf8(yard::json::serialize(v));
    }
}

// Made for display, so a shape that does not fit gives an empty or a plain text and no error.
QString joinedText(const value &document, std::string_view key)
{
    if (!document.is_object())
        return QString();
    const value *items = document.get_object().if_contains(key);
    if (!items || items->is_null())
        return QString();
    if (!items->is_array())
        return displayText(*items);
    QStringList parts;
    for (const value &entry : items->get_array())
        parts << displayText(entry);
    return parts.join(QStringLiteral(", "));
}

value toValue(const std::optional<QString> &v)
{
    // The null pointer turns into a JSON null, so the key stays in the object that is written. An
    // empty text is a value and is written as "".
    if (!v)
        return nullptr;
    return toValue(*v);
}

value toValue(const QString &v)
{
    const QByteArray utf8 = v.toUtf8();
    // The string copies the bytes, so utf8 may go out of scope on return.
    return boost::json::string(boost::json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

value toValue(const std::optional<qint64> &v)
{
    if (!v)
        return nullptr;
    return std::int64_t(*v);
}

value toValue(const std::optional<JsonNumber> &v)
{
    if (!v)
        return nullptr;
    return v->toJson();
}

value toValue(const std::optional<bool> &v)
{
    if (!v)
        return nullptr;
    return *v;
}

value toValue(const std::optional<QDateTime> &v)
{
    if (!v || !v->isValid())
        return nullptr;
    return toValue(DateTimeUtils::toIsoText(*v));
}

// An empty vector becomes an empty list, not null, which optTextList reads back as an empty list.
value textListValue(const std::vector<QString> &items)
{
    array a;
    a.reserve(items.size());
    for (const auto &s : items)
        a.push_back(toValue(s));
    return a;
}

} // namespace json
} // namespace yard
