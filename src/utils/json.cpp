#include "utils/json.h"

#include <cmath>
#include <limits>

namespace yard {

JsonParseError::JsonParseError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

JsonNumber JsonNumber::whole(qint64 value)
{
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

std::optional<JsonNumber> JsonNumber::from(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::int64:
        return whole(value.get_int64());
    case boost::json::kind::uint64: {
        const auto u = value.get_uint64();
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

QString JsonNumber::toString() const
{
    if (m_whole)
        return QString::number(m_int);
    if (std::isfinite(m_real) && m_real == std::trunc(m_real) && std::abs(m_real) < 1e15)
        return QString::number(m_real, 'f', 1);
    return QString::number(m_real, 'g', 15);
}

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
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

namespace {

// Replies are read once and dropped whole: a monotonic arena makes building
// the document a pointer bump instead of a heap allocation per value.
boost::json::storage_ptr arena()
{
    return boost::json::make_shared_resource<boost::json::monotonic_resource>();
}

} // namespace

value parse(QByteArrayView text, const QString &what)
{
    boost::system::error_code ec;
    value v = boost::json::parse(boost::json::string_view(text.data(), std::size_t(text.size())), ec, arena());
    if (ec)
        throw JsonParseError(QStringLiteral("%1 is not JSON (%2)").arg(what, QString::fromStdString(ec.message())));
    return v;
}

std::optional<value> tryParse(QByteArrayView text)
{
    boost::system::error_code ec;
    value v = boost::json::parse(boost::json::string_view(text.data(), std::size_t(text.size())), ec, arena());
    if (ec)
        return std::nullopt;
    return v;
}

QByteArray serialize(const value &v)
{
    const std::string s = boost::json::serialize(v);
    return QByteArray(s.data(), qsizetype(s.size()));
}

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

[[noreturn]] void wrongType(std::string_view key, const char *expected, const value &got)
{
    throw JsonParseError(QStringLiteral("\"%1\" must be %2, not %3")
                             .arg(fromStd(key), QLatin1String(expected), kindName(got)));
}

[[noreturn]] void missing(std::string_view key)
{
    throw JsonParseError(QStringLiteral("\"%1\" is missing").arg(fromStd(key)));
}

} // namespace

std::optional<QString> optText(const object &o, std::string_view key)
{
    const value *v = present(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "a text", *v);
    const auto &s = v->get_string();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<qint64> optInt(const object &o, std::string_view key)
{
    const value *v = present(o, key);
    if (!v)
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    if (v->is_uint64() && v->get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(v->get_uint64());
    wrongType(key, "a whole number", *v);
}

std::optional<JsonNumber> optNumber(const object &o, std::string_view key)
{
    const value *v = present(o, key);
    if (!v)
        return std::nullopt;
    if (auto n = JsonNumber::from(*v))
        return n;
    wrongType(key, "a number", *v);
}

std::optional<bool> optBool(const object &o, std::string_view key)
{
    const value *v = present(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_bool())
        wrongType(key, "true or false", *v);
    return v->get_bool();
}

const array *optArray(const object &o, std::string_view key)
{
    const value *v = present(o, key);
    if (!v)
        return nullptr;
    if (!v->is_array())
        wrongType(key, "a list", *v);
    return &v->get_array();
}

const object *optObject(const object &o, std::string_view key)
{
    const value *v = present(o, key);
    if (!v)
        return nullptr;
    if (!v->is_object())
        wrongType(key, "an object", *v);
    return &v->get_object();
}

std::optional<QDateTime> optDate(const object &o, std::string_view key)
{
    const auto t = optText(o, key);
    if (!t)
        return std::nullopt;
    QDateTime d = QDateTime::fromString(*t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(*t, Qt::ISODate);
    if (!d.isValid())
        throw JsonParseError(QStringLiteral("\"%1\" is not a date: %2").arg(fromStd(key), *t));
    return d;
}

QString text(const object &o, std::string_view key)
{
    if (auto v = optText(o, key))
        return *v;
    missing(key);
}

qint64 wholeNumber(const object &o, std::string_view key)
{
    if (auto v = optInt(o, key))
        return *v;
    missing(key);
}

JsonNumber number(const object &o, std::string_view key)
{
    if (auto v = optNumber(o, key))
        return *v;
    missing(key);
}

bool boolean(const object &o, std::string_view key)
{
    if (auto v = optBool(o, key))
        return *v;
    missing(key);
}

std::vector<QString> textList(const object &o, std::string_view key)
{
    return list<QString>(o, key, [](const value &item) {
        if (!item.is_string())
            throw JsonParseError(QStringLiteral("must be a text, not %1").arg(kindName(item)));
        const auto &s = item.get_string();
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    });
}

std::optional<std::vector<QString>> optTextList(const object &o, std::string_view key)
{
    if (!present(o, key))
        return std::nullopt;
    return textList(o, key);
}

QString displayText(const value &v)
{
    switch (v.kind()) {
    case boost::json::kind::null:
        return QString();
    case boost::json::kind::string: {
        const auto &s = v.get_string();
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return JsonNumber::from(v)->toString();
    default:
        return QString::fromUtf8(yard::json::serialize(v));
    }
}

value toValue(const std::optional<QString> &v)
{
    if (!v)
        return nullptr;
    return toValue(*v);
}

value toValue(const QString &v)
{
    const QByteArray utf8 = v.toUtf8();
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
    if (!v)
        return nullptr;
    return toValue(v->toString(Qt::ISODateWithMs));
}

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
