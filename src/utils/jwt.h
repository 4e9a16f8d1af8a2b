#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace yard::jwt {

// The expiry claim ("exp", seconds since the epoch) of a JSON web token;
// none when the token cannot be decoded, has no such claim, or the claim is
// not a time in seconds between 1970 and the year 9999.
std::optional<QDateTime> expiry(const QString &token);

} // namespace yard::jwt
