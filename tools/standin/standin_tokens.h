#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace yard::standin {

// Access and refresh tokens shaped like JSON web tokens (header.payload.signature,
// base64url; the payload carries "sub" and "exp"), signed with HMAC-SHA256 and a
// key drawn at start. Only tokens this stand-in issued count.
//
// With a session file the sessions outlast a restart: the file keeps, for
// each live token, its SHA-256 digest (never the token), subject, expiry,
// use and pair, written whole in place of the old one after each change and
// readable by the user alone. A file that cannot be read starts no sessions.
class StandinTokens
{
public:
    struct Pair
    {
        QByteArray accessToken;
        QByteArray refreshToken;
    };

    explicit StandinTokens(std::chrono::seconds lifetime, QString sessionFile = {});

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
    void load();
    void save() const;

    QByteArray m_key;
    std::chrono::seconds m_lifetime;
    QString m_sessionFile;
    quint64 m_nextPair = 1;
    QHash<QByteArray, Issued> m_issued; // by the token's SHA-256 digest
};

} // namespace yard::standin
