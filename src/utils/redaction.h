#pragma once

#include "config/http_types.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <boost/json/value.hpp>

#include <optional>

namespace yard::redaction {

// What a secret value becomes.
inline constexpr QLatin1String kRedacted{"[redacted]"};

// A key is secret when its lower-case form contains authorization, password,
// passcode, pin, token, secret, apikey, api_key, cookie or signature.
bool isSecret(QStringView key);

// A copy of the value in which every secret key's value is "[redacted]";
// lists are walked, texts and numbers stay as they are.
boost::json::value redact(const boost::json::value &value);

// redact(), and every text inside scrubbed as scrubText() does.
boost::json::value redactAndScrub(const boost::json::value &value);

// Free text made safe to log or report: bearer tokens, JWT-shaped strings and
// token query parameters are replaced by "[redacted]", and addresses inside
// the text lose their user information, query and fragment.
QString scrubText(const QString &text);

// Headers as a JSON object: a secret header's value is "[redacted]", every
// other one its text (scrubbed). Repeated headers are joined with ", ".
boost::json::value redactHeaders(const HttpHeaders &headers);

// A body or other value cut down for a report. No value gives null; bytes that
// are not text give {"type": "binary", "bytes": n}; JSON text is redacted by
// key and kept as a structure while its text has at most `limit` characters;
// other text is scrubbed. Longer results become their first `limit`
// characters followed by "… [truncated, <n> chars total]".
//
// The cost does not grow with the body: past a few times the limit only the
// beginning is read, and the total is then the body's size as received.
boost::json::value summarize(const std::optional<QByteArray> &body, int limit = 8000);
boost::json::value summarizeText(const std::optional<QString> &text, int limit = 8000);

} // namespace yard::redaction
