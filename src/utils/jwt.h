#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace yard::jwt {

// The expiry claim ("exp", seconds since the epoch) of a JSON web token;
// none when the token cannot be decoded or has no such claim.
std::optional<QDateTime> expiry(const QString &token);

} // namespace yard::jwt
