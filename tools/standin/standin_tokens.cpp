/*
 * Issues access and refresh tokens in pairs, and answers whose a token is as long as it is neither
 * expired nor revoked. The table of issued tokens is the authority: a token is looked up by its
 * SHA-256 digest, and its signature is not consulted. Issuing and revoking change the table and
 * then write it to the session file, which the constructor reads back. The tokens themselves are
 * returned to the caller and are not kept.
 */
#include "standin_tokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace yard::standin {

namespace {

constexpr auto base64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// count must be a multiple of 4. The generator fills whole 32-bit words, 8 of them for 32 bytes
// and 3 for 12, and the bytes of a remainder would stay uninitialized.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          count / int(sizeof(quint32)));
    return bytes;
}

// Makes one segment of a token: compact JSON in base64url without padding, so it holds no dot or
// equals sign.
QByteArray encodeJson(const boost::json::object &object)
{
    const std::string text = boost::json::serialize(object);
    return QByteArray(text.data(), qsizetype(text.size())).toBase64(base64url);
}

// What the session file keeps of a token in place of the token.
QByteArray digestOf(const QByteArray &token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

} // namespace

// The signing key is new for each instance. Sessions read from the file still work with tokens
// signed under an earlier key, because the lookup goes by digest.
StandinTokens::StandinTokens(std::chrono::seconds lifetime, QString sessionFile)
    : m_key(randomBytes(32)), m_lifetime(lifetime), m_sessionFile(std::move(sessionFile))
{
    load();
}

StandinTokens::Pair StandinTokens::issue(const QString &subject)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Expired entries are cleared only here, so the table can hold some between two sign-ins. An
    // entry counts as expired from the very second in expires, the same limit that subjectOf and
    // load apply.
    m_issued.removeIf([now](const auto &entry) { return now >= entry.value().expires; });
    // Both tokens share this number, which is how revoke finds the refresh token when given the
    // access token.
    const quint64 pair = m_nextPair++;
    const qint64 accessExpires = now + m_lifetime.count();
    // The refresh token lasts seven times as long: with a lifetime of 12 hours, 43200 seconds, it
    // ends after 302400 seconds, or 84 hours.
    const qint64 refreshExpires = now + 7 * m_lifetime.count();
    Pair tokens{make(subject, Use::Access, accessExpires),
                make(subject, Use::Refresh, refreshExpires)};
    m_issued.insert(digestOf(tokens.accessToken), Issued{subject, accessExpires, Use::Access, pair, false});
    m_issued.insert(digestOf(tokens.refreshToken), Issued{subject, refreshExpires, Use::Refresh, pair, false});
    save();
    return tokens;
}

// An unknown, expired or revoked token gives nullopt, and so does a refresh token, which therefore
// cannot be used to make calls.
std::optional<QString> StandinTokens::subjectOf(const QByteArray &accessToken) const
{
    const auto it = m_issued.constFind(digestOf(accessToken));
    if (it == m_issued.cend() || it->use != Use::Access || it->revoked
        || QDateTime::currentSecsSinceEpoch() >= it->expires)
        return std::nullopt;
    return it->subject;
}

// Works only with an access token that is still valid, so revoking twice returns false the second
// time and writes nothing.
bool StandinTokens::revoke(const QByteArray &accessToken)
{
    if (!subjectOf(accessToken))
        return false;
    const quint64 pair = m_issued.value(digestOf(accessToken)).pair;
    // Flags the entries instead of removing them, and the flag is saved, so both tokens stay
    // refused after a restart.
    for (Issued &issued : m_issued) {
        if (issued.pair == pair)
            issued.revoked = true;
    }
    save();
    return true;
}

QByteArray StandinTokens::make(const QString &subject, Use use, qint64 expires) const
{
    const QByteArray header = encodeJson({{"alg", "HS256"}, {"typ", "JWT"}});
    const QByteArray sub = subject.toUtf8();
    // The random id keeps two tokens apart that are issued to the same user in the same second.
    // With equal text they would have equal digests, and one entry would overwrite the other.
    const QByteArray id = randomBytes(12).toHex();
    boost::json::object claims;
    claims["sub"] = boost::json::string_view(sub.constData(), std::size_t(sub.size()));
    claims["use"] = use == Use::Access ? "access" : "refresh";
    claims["iat"] = QDateTime::currentSecsSinceEpoch();
    claims["exp"] = expires;
    claims["jti"] = boost::json::string_view(id.constData(), std::size_t(id.size()));
    // The signature covers the encoded segments exactly as sent, not the JSON behind them.
    const QByteArray signingInput = header + '.' + encodeJson(claims);
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, m_key, QCryptographicHash::Sha256);
    return signingInput + '.' + signature.toBase64(base64url);
}

// A missing, unreadable or malformed file is no error: the store simply starts without sessions.
void StandinTokens::load()
{
    if (m_sessionFile.isEmpty())
        return;
    QFile file(m_sessionFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll();
    boost::system::error_code error;
    const boost::json::value document =
        boost::json::parse(std::string_view(text.constData(), std::size_t(text.size())), error);
    if (error || !document.is_object())
        return;
    const boost::json::object &root = document.get_object();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const boost::json::value *sessions = root.if_contains("sessions");
    if (!sessions || !sessions->is_array())
        return;
    for (const boost::json::value &entry : sessions->get_array()) {
        if (!entry.is_object())
            continue;
        const boost::json::object &o = entry.get_object();
        const boost::json::value *digest = o.if_contains("digest");
        const boost::json::value *subject = o.if_contains("subject");
        const boost::json::value *expires = o.if_contains("expires");
        const boost::json::value *use = o.if_contains("use");
        const boost::json::value *pair = o.if_contains("pair");
        const boost::json::value *revoked = o.if_contains("revoked");
        // An entry with a missing field, a wrong type or a past expiry is skipped on its own, and
        // the rest still load.
        if (!digest || !digest->is_string() || !subject || !subject->is_string() || !expires
            || !expires->is_int64() || !use || !use->is_string() || !pair || !pair->is_int64() || !revoked
            || !revoked->is_bool() || expires->get_int64() <= now)
            continue;
        Issued issued;
        issued.subject = QString::fromUtf8(subject->get_string().data(), qsizetype(subject->get_string().size()));
        issued.expires = expires->get_int64();
        issued.use = use->get_string() == "refresh" ? Use::Refresh : Use::Access;
        issued.pair = quint64(pair->get_int64());
        issued.revoked = revoked->get_bool();
        // The file already holds the digest, so it goes in as the key without hashing again.
        m_issued.insert(QByteArray(digest->get_string().data(), qsizetype(digest->get_string().size())), issued);
        // Numbering goes on above the highest pair loaded: after pairs 3 and 7 the next is at
        // least 8. A reused number would make one revoke end two unrelated sign-ins.
        m_nextPair = qMax(m_nextPair, issued.pair + 1);
    }
}

// Writes the whole table anew each time. A failure is not reported, and the sessions in memory go
// on working.
void StandinTokens::save() const
{
    if (m_sessionFile.isEmpty())
        return;
    boost::json::array sessions;
    for (auto it = m_issued.cbegin(); it != m_issued.cend(); ++it) {
        const QByteArray subject = it->subject.toUtf8();
        sessions.push_back(boost::json::object{
            {"digest", boost::json::string_view(it.key().constData(), std::size_t(it.key().size()))},
            {"subject", boost::json::string_view(subject.constData(), std::size_t(subject.size()))},
            {"expires", it->expires},
            {"use", it->use == Use::Refresh ? "refresh" : "access"},
            {"pair", std::int64_t(it->pair)},
            {"revoked", it->revoked}});
    }
    const std::string text = boost::json::serialize(boost::json::object{{"sessions", std::move(sessions)}});
    // A folder made here is the user's alone.
    const QString folder = QFileInfo(m_sessionFile).absolutePath();
    // Only a folder created here gets its permissions changed; one that exists already is left as
    // it is.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file, and commit puts it in place of the old one. If a write
    // fails, commit fails too and the earlier session file survives whole.
    QSaveFile file(m_sessionFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Set on the file being written, before it takes the place of the old one.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text.data(), qint64(text.size()));
    file.commit();
}

} // namespace yard::standin
