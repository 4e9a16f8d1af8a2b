#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace yard::standin {

// Access and refresh tokens shaped like JSON web tokens (header.payload.signature,
// base64url; the payload carries "sub" and "exp"), signed with HMAC-SHA256 and a
// key drawn at start. Only tokens issued by this run count.
class StandinTokens
{
public:
    struct Pair
    {
        QByteArray accessToken;
        QByteArray refreshToken;
    };

    explicit StandinTokens(std::chrono::seconds lifetime);

    Pair issue(const QString &subject);
    // The subject of an issued access token that has neither expired nor been
    // revoked.
    std::optional<QString> subjectOf(const QByteArray &accessToken) const;
    // Revokes the token and its partner. False when it was not live.
    bool revoke(const QByteArray &accessToken);

private:
    enum class Use { Access, Refresh };
    struct Issued
    {
        QString subject;
        qint64 expires = 0; // seconds since the epoch
        Use use = Use::Access;
        quint64 pair = 0;
        bool revoked = false;
    };

    QByteArray make(const QString &subject, Use use, qint64 expires) const;

    QByteArray m_key;
    std::chrono::seconds m_lifetime;
    quint64 m_nextPair = 1;
    QHash<QByteArray, Issued> m_issued;
};

} // namespace yard::standin
