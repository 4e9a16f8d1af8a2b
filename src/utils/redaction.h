#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <boost/json/value.hpp>

#include <optional>

namespace yard::redaction {

// What a secret value becomes.
inline constexpr QLatin1String kRedacted{"[redacted]"};

// A key is secret when its lower-case form contains authorization, password,
// passcode, pin, token, secret, apikey, api_key, cookie or signature. A hyphen
// counts as an underscore, so the header X-Api-Key is secret too.
bool isSecret(QStringView key);

// A copy of the value in which every secret key's value is "[redacted]";
// lists are walked, texts and numbers stay as they are.
boost::json::value redact(const boost::json::value &value);

// redact(), and every text inside scrubbed as scrubText() does.
boost::json::value redactAndScrub(const boost::json::value &value);

// Notes a secret value of the session (its access or refresh token):
// scrubText() replaces it by value wherever it appears, with or without
// "Bearer" before it, from now on. Values shorter than kMinSessionSecret
// characters are not noted (they would match ordinary words); the most
// recent kSessionSecretsKept values are kept, so that a token the session
// replaced stays scrubbed from late texts.
void rememberSessionSecret(const QString &value);
inline constexpr qsizetype kMinSessionSecret = 8;
inline constexpr qsizetype kSessionSecretsKept = 8;
// Only the session's secret values replaced, nothing else changed.
QString scrubSessionSecrets(const QString &text);

// Free text made safe to log or report. Replaced by "[redacted]":
// - the session's own secret values (rememberSessionSecret());
// - the value of every secret key written as JSON ("password": ...), also in
//   JSON that does not parse (cut short, too deep, stray commas, NaN), at any
//   depth, and in JSON held inside a JSON text ({\"token\": ...});
// - the value of every secret key written as key=value (form bodies, query
//   parameters) or URL-encoded as key%3Dvalue;
// - the value of a header line whose name is secret ("X-Api-Key: ...");
// - Bearer and Basic credentials and JWT-shaped strings.
// Addresses inside the text lose their user information, query and fragment.
QString scrubText(const QString &text);

// scrubText() for the beginning of a longer text that was cut at its end: a
// secret that the cut split is masked too. Only what lies before the cut is
// passed in.
QString scrubCutText(const QString &head);

// Local file paths reduced to their file name: Windows drive and share paths
// (C:\Users\ann\x.jpg, \\server\share\x.jpg), file: addresses, and Unix
// paths under the usual roots (/home/ann/x.jpg, ~/x.jpg). Paths of web
// addresses and API endpoints stay.
QString scrubLocalPaths(const QString &text);

// Headers as a JSON object: a secret header's value is "[redacted]", every
// other one its text (scrubbed). Repeated headers are joined with ", ".
boost::json::value redactHeaders(const QList<QPair<QByteArray, QByteArray>> &headers);

// A body or other value cut down for a report. No value gives null; bytes that
// are not text give {"type": "binary", "bytes": n}; JSON text is redacted by
// key and kept as a structure while its text has at most `limit` characters;
// other text is scrubbed. Longer results become their first `limit`
// characters followed by "… [truncated, <n> chars total]". What is shown is
// always scrubbed as a whole, so a cut never brings part of a secret into view.
//
// The cost does not grow with the body: past a few times the limit only the
// beginning is read, and the total is then the body's size as received.
boost::json::value summarize(const std::optional<QByteArray> &body, int limit = 8000);
boost::json::value summarizeText(const std::optional<QString> &text, int limit = 8000);

} // namespace yard::redaction
