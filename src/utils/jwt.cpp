#include "utils/jwt.h"

#include "utils/json_values.h"

#include <QByteArray>

namespace yard::jwt {

std::optional<QDateTime> expiry(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto payload = json::tryParse(*decoded);
    if (!payload || !payload->is_object())
        return std::nullopt;
    const auto *exp = payload->get_object().if_contains("exp");
    if (!exp)
        return std::nullopt;
    const auto number = JsonNumber::from(*exp);
    if (!number)
        return std::nullopt;
    // "exp" counts seconds. A value before 1970 or past the year 9999 is not
    // an expiry in seconds (one in milliseconds, say): the token is unreadable.
    constexpr qint64 kLastSecond = 253402300799; // 9999-12-31T23:59:59Z
    const auto seconds = number->toInt();
    if (!seconds || *seconds < 0 || *seconds > kLastSecond)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
}

} // namespace yard::jwt
