#include "standin_tokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

namespace yard::standin {

namespace {

constexpr auto base64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          count / int(sizeof(quint32)));
    return bytes;
}

QByteArray encodeJson(const boost::json::object &object)
{
    const std::string text = boost::json::serialize(object);
    return QByteArray(text.data(), qsizetype(text.size())).toBase64(base64url);
}

} // namespace

StandinTokens::StandinTokens(std::chrono::seconds lifetime)
    : m_key(randomBytes(32)), m_lifetime(lifetime)
{}

StandinTokens::Pair StandinTokens::issue(const QString &subject)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_issued.removeIf([now](const auto &entry) { return now >= entry.value().expires; });
    const quint64 pair = m_nextPair++;
    const qint64 accessExpires = now + m_lifetime.count();
    const qint64 refreshExpires = now + 7 * m_lifetime.count();
    Pair tokens{make(subject, Use::Access, accessExpires),
                make(subject, Use::Refresh, refreshExpires)};
    m_issued.insert(tokens.accessToken, Issued{subject, accessExpires, Use::Access, pair, false});
    m_issued.insert(tokens.refreshToken,
                    Issued{subject, refreshExpires, Use::Refresh, pair, false});
    return tokens;
}

std::optional<QString> StandinTokens::subjectOf(const QByteArray &accessToken) const
{
    const auto it = m_issued.constFind(accessToken);
    if (it == m_issued.cend() || it->use != Use::Access || it->revoked
        || QDateTime::currentSecsSinceEpoch() >= it->expires)
        return std::nullopt;
    return it->subject;
}

bool StandinTokens::revoke(const QByteArray &accessToken)
{
    if (!subjectOf(accessToken))
        return false;
    const quint64 pair = m_issued.value(accessToken).pair;
    for (Issued &issued : m_issued) {
        if (issued.pair == pair)
            issued.revoked = true;
    }
    return true;
}

QByteArray StandinTokens::make(const QString &subject, Use use, qint64 expires) const
{
    const QByteArray header = encodeJson({{"alg", "HS256"}, {"typ", "JWT"}});
    const QByteArray sub = subject.toUtf8();
    const QByteArray id = randomBytes(12).toHex();
    boost::json::object claims;
    claims["sub"] = boost::json::string_view(sub.constData(), std::size_t(sub.size()));
    claims["use"] = use == Use::Access ? "access" : "refresh";
    claims["iat"] = QDateTime::currentSecsSinceEpoch();
    claims["exp"] = expires;
    claims["jti"] = boost::json::string_view(id.constData(), std::size_t(id.size()));
    const QByteArray signingInput = header + '.' + encodeJson(claims);
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, m_key, QCryptographicHash::Sha256);
    return signingInput + '.' + signature.toBase64(base64url);
}

} // namespace yard::standin
