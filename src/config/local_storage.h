#pragma once

#include "model/profile/user.h"
#include "model/sites.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <string>

namespace yard {

// The key-value store kept across runs: one JSON file written atomically for
// the plain keys, the two tokens ("access_token", "refresh_token") in the
// operating system's credential store. Read into memory when opened; reads
// are immediate and see every write at once.
class LocalStorage
{
public:
    static constexpr auto kAccessToken = "access_token";
    static constexpr auto kRefreshToken = "refresh_token";
    static constexpr auto kUserData = "userData";
    static constexpr auto kLocation = "location";
    static constexpr auto kUserName = "username";
    static constexpr auto kDismissedVersion = "dismissed_version_session";
    static constexpr auto kScaleIp = "scale_ip";
    static constexpr auto kScaleCommandPort = "scale_command_port";
    static constexpr auto kScaleStreamPort = "scale_stream_port";
    static constexpr auto kDefaultLocation = sites::kEastPier;
    // In the store file: the tokens whose removal from the credential store
    // failed and is owed. Not a value of the box.
    static constexpr auto kTokenRemovalPending = "token_removal_pending";
    // In the store file: the tokens written to the credential store and not
    // removed since (their names, never their values). A start reads only
    // these; a file without the list (from an older version) has every token
    // read, and no file at all none. Not a value of the box.
    static constexpr auto kTokensSaved = "tokens_saved";

    // Opens the default box at the store file and credential-store service of
    // the settings. A file that cannot be read is renamed aside and the box
    // starts empty; a credential store that cannot be reached leaves the
    // tokens absent. Tokens whose removal is still owed are removed first and
    // never read, whether or not the removal succeeds this time; the
    // credential store is asked only for the tokens the file says it holds.
    // Writes nothing. Safe to call again (re-reads everything).
    static QCoro::Task<void> open();
    static bool isOpen();

    // Tokens.
    static std::optional<QString> getAccessToken();
    static QCoro::Task<void> setAccessToken(QString token);
    static std::optional<QString> getRefreshToken();
    static QCoro::Task<void> setRefreshToken(QString token);

    // The signed-in user; none when absent. Throws JsonParseError when the
    // stored text is not a user.
    static std::optional<User> getUserInfo();
    static QCoro::Task<void> saveUserInfo(User user);

    static QString getLastLocation();
    static QCoro::Task<void> setLastLocation(QString location);
    static std::optional<QString> getUserName();

    // Direct access to the box for the keys of other sections.
    static std::optional<QString> text(const std::string &key);
    static std::optional<qint64> integer(const std::string &key);
    static QCoro::Task<void> setText(std::string key, QString value);
    static QCoro::Task<void> setInteger(std::string key, qint64 value);
    static QCoro::Task<void> remove(std::string key);
    // Forgets the session only: both tokens and the stored user.
    static QCoro::Task<void> clearSession();
    // Erases every key, the tokens in the credential store included. Throws
    // KeychainError when the credential store refuses to remove a token; the
    // removal is then owed (noted in the store file) and retried when the
    // store is next opened.
    static QCoro::Task<void> eraseAll();
    // Some token's removal from the credential store is still owed.
    static bool tokenRemovalPending();

    // Every plain key currently held (for tests and diagnostics).
    static QStringList keys();
};

} // namespace yard
