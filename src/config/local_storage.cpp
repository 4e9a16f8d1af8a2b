#include "config/local_storage.h"

#include "config/settings.h"
#include "platform/keychain.h"
#include "utils/clock.h"
#include "utils/timings.h"
#include "utils/json_values.h"
#include "utils/redaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <functional>
#include <optional>
#include <set>
#include <variant>

Q_LOGGING_CATEGORY(lcStore, "yard.store")

namespace yard {

namespace {

using Value = std::variant<QString, qint64>;

struct Box
{
    bool open = false;
    QString file;
    QString service;
    std::map<std::string, Value> values;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    // Token keys whose removal from the credential store is owed.
    std::set<QString> pendingRemoval;
    // Token keys the credential store may hold; none when not known.
    std::optional<std::set<QString>> saved;
};

Box &box()
{
    static Box b;
    return b;
}

void moveAside(const QString &file, const QString &why)
{
    const QString aside = file + QStringLiteral(".unreadable-")
                          + Clock::nowUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    QFile::remove(aside);
    QFile::rename(file, aside);
    qCWarning(lcStore).noquote() << "store file unreadable (" + why + "), moved to" << aside
                                 << "and starting empty";
}

// What the store file holds: the values, the owed token removals and which
// tokens the credential store holds.
struct FileState
{
    std::map<std::string, Value> values;
    std::set<QString> pendingRemoval;
    // The token keys written to the credential store and not removed since.
    // None in a file written before this was kept: every token may be there.
    std::optional<std::set<QString>> saved;
};

bool isTokenKey(const QString &name)
{
    return name == QLatin1String(LocalStorage::kAccessToken) || name == QLatin1String(LocalStorage::kRefreshToken);
}

std::set<QString> tokenNames(const json::value &list)
{
    std::set<QString> names;
    if (!list.is_array())
        return names;
    for (const auto &item : list.get_array()) {
        const QString name = item.is_string() ? json::displayText(item) : QString();
        if (isTokenKey(name))
            names.insert(name);
    }
    return names;
}

std::set<QString> allTokens()
{
    return {QLatin1String(LocalStorage::kAccessToken), QLatin1String(LocalStorage::kRefreshToken)};
}

// The file's content; none when there is no file or it cannot be read (a
// file that is no JSON object is moved aside first). `missing` tells that
// there was no file at all.
std::optional<FileState> readFile(const QString &file, bool *missing = nullptr)
{
    QFile f(file);
    if (missing)
        *missing = !f.exists();
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore) << "store file cannot be opened:" << f.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    auto parsed = json::tryParse(bytes);
    if (!parsed || !parsed->is_object()) {
        moveAside(file, parsed ? QStringLiteral("not an object") : QStringLiteral("not JSON"));
        return std::nullopt;
    }
    FileState state;
    for (const auto &[key, v] : parsed->get_object()) {
        const std::string k(key);
        // Tokens never live in the file; an old file that has them loses them.
        if (k == LocalStorage::kAccessToken || k == LocalStorage::kRefreshToken)
            continue;
        if (k == LocalStorage::kTokenRemovalPending) {
            state.pendingRemoval = tokenNames(v);
            continue;
        }
        if (k == LocalStorage::kTokensSaved) {
            state.saved = tokenNames(v);
            continue;
        }
        if (v.is_string())
            state.values[k] = json::displayText(v);
        else if (v.is_int64())
            state.values[k] = qint64(v.get_int64());
        // Other kinds are not values of this store; they are dropped.
    }
    return state;
}

void writeState(const QString &file, const FileState &state)
{
    json::object o;
    for (const auto &[key, v] : state.values) {
        if (const auto *s = std::get_if<QString>(&v))
            o[key] = json::toValue(*s);
        else
            o[key] = std::int64_t(std::get<qint64>(v));
    }
    if (!state.pendingRemoval.empty()) {
        json::array pending;
        for (const QString &key : state.pendingRemoval)
            pending.push_back(json::toValue(key));
        o[LocalStorage::kTokenRemovalPending] = std::move(pending);
    }
    if (state.saved) {
        json::array saved;
        for (const QString &key : *state.saved)
            saved.push_back(json::toValue(key));
        o[LocalStorage::kTokensSaved] = std::move(saved);
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(("store file cannot be written: " + f.errorString()).toStdString());
    f.write(json::serialize(o));
    if (!f.commit())
        throw std::runtime_error(("store file cannot be written: " + f.errorString()).toStdString());
}

using Change = std::function<void(FileState &)>;

// Makes one change to the store: in memory, and in the file under a lock,
// applied to what the file holds now. Other copies of the application may
// write the same file: each write keeps the keys and the owed removals that
// the others wrote and this one did not touch.
void update(const Change &change)
{
    Box &b = box();
    FileState mine{b.values, b.pendingRemoval, b.saved};
    change(mine);
    b.values = mine.values;
    b.pendingRemoval = mine.pendingRemoval;
    b.saved = mine.saved;

    const QString folder = QDir::toNativeSeparators(QFileInfo(b.file).absolutePath());
    const auto unwritableFolder = [&folder] {
        return std::runtime_error(
            QStringLiteral("the store folder cannot be written: %1").arg(folder).toStdString());
    };
    if (!QDir().mkpath(QFileInfo(b.file).absolutePath()))
        throw unwritableFolder();
    QLockFile lock(b.file + QStringLiteral(".lock"));
    lock.setStaleLockTime(Timings::current().storeStaleLockMs);
    if (!lock.tryLock(Timings::current().storeLockWaitMs)) {
        // Only a lock file that is there and held says another copy writes;
        // one that cannot be made says the folder refuses this copy.
        if (lock.error() != QLockFile::LockFailedError)
            throw unwritableFolder();
        throw std::runtime_error(QStringLiteral("store file is locked by another copy of the application (%1)")
                                     .arg(b.file + QStringLiteral(".lock"))
                                     .toStdString());
    }
    std::optional<FileState> onDisk = readFile(b.file);
    if (onDisk)
        change(*onDisk);
    // Without a readable file there is nothing to merge with: this copy's view is written.
    writeState(b.file, onDisk ? *onDisk : mine);
}

QCoro::Task<std::optional<QString>> readToken(QString service, QString key)
{
    try {
        auto reading = keychain::read(service, key);
        co_return co_await std::move(reading);
    } catch (const KeychainError &e) {
        qCWarning(lcStore) << "token not read:" << e.what();
        co_return std::nullopt;
    }
}

// Removes the tokens whose removal is owed; each one removed is no longer
// owed, and the file says so. Throws the credential store's error when a
// removal failed.
QCoro::Task<void> removePendingTokens()
{
    Box &b = box();
    const QString service = b.service;
    std::optional<KeychainError> failure;
    const std::set<QString> owed = b.pendingRemoval;
    std::set<QString> removed;
    for (const QString &key : owed) {
        try {
            auto removing = keychain::remove(service, key);
            co_await std::move(removing);
            removed.insert(key);
        } catch (const KeychainError &e) {
            failure = e;
        }
    }
    try {
        update([&removed](FileState &state) {
            std::set<QString> saved = state.saved.value_or(allTokens());
            for (const QString &key : removed) {
                state.pendingRemoval.erase(key);
                saved.erase(key);
            }
            state.saved = std::move(saved);
        });
    } catch (const std::exception &e) {
        // The note stays behind; the next removal finds nothing and succeeds.
        qCWarning(lcStore) << e.what();
    }
    if (failure)
        throw *failure;
}

// Noted before a token is written: the next start reads only the tokens the
// file names (a note left by a write that then failed costs one read that
// finds nothing). When the note cannot be written, the token is still saved;
// a start that does not find it shows the sign-in.
void tokenSaving(const QString &key)
{
    try {
        update([&key](FileState &state) {
            if (state.saved)
                state.saved->insert(key);
        });
    } catch (const std::exception &e) {
        qCWarning(lcStore) << e.what();
    }
}

// A token written anew replaces the one whose removal was owed.
void tokenWritten(const QString &key)
{
    if (!box().pendingRemoval.contains(key))
        return;
    try {
        update([&key](FileState &state) { state.pendingRemoval.erase(key); });
    } catch (const std::exception &e) {
        qCWarning(lcStore) << e.what();
    }
}

} // namespace

QCoro::Task<void> LocalStorage::open()
{
    const Settings &settings = Settings::instance();
    Box &b = box();
    b.file = settings.storeFile;
    b.service = settings.keychainService;
    bool missing = false;
    std::optional<FileState> read = readFile(b.file, &missing);
    FileState stored = read.value_or(FileState{});
    // Without a file nothing was ever saved here, the tokens included (a
    // sign-in saves the user beside them): the credential store is not asked,
    // which spares its encrypted session at every start of a device nobody
    // signed in on. A file that could not be read says nothing, so every
    // token is read as before.
    if (!read && missing)
        stored.saved = std::set<QString>{};
    b.values = std::move(stored.values);
    b.pendingRemoval = std::move(stored.pendingRemoval);
    b.saved = std::move(stored.saved);
    b.accessToken.reset();
    b.refreshToken.reset();
    if (!b.pendingRemoval.empty()) {
        // A sign-out could not remove the tokens: they are never used again.
        try {
            auto removing = removePendingTokens();
            co_await std::move(removing);
        } catch (const KeychainError &e) {
            qCWarning(lcStore) << "the saved sign-in is still on this device and is not used:" << e.what();
        }
    }
    const QString access = QLatin1String(kAccessToken);
    const QString refresh = QLatin1String(kRefreshToken);
    // Both reads are asked for at once: the credential store answers them
    // side by side rather than one after the other.
    std::optional<QCoro::Task<std::optional<QString>>> readingAccess;
    std::optional<QCoro::Task<std::optional<QString>>> readingRefresh;
    // Only the tokens the file names as saved (all of them when it names none).
    auto wanted = [&b](const QString &key) {
        return !b.pendingRemoval.contains(key) && (!b.saved || b.saved->contains(key));
    };
    if (wanted(access))
        readingAccess.emplace(readToken(b.service, access));
    if (wanted(refresh))
        readingRefresh.emplace(readToken(b.service, refresh));
    if (readingAccess)
        b.accessToken = co_await std::move(*readingAccess);
    if (readingRefresh)
        b.refreshToken = co_await std::move(*readingRefresh);
    // No text shown, logged or reported carries them (a server may echo them).
    for (const auto *token : {&b.accessToken, &b.refreshToken}) {
        if (*token)
            redaction::rememberSessionSecret(**token);
    }
    b.open = true;
}

bool LocalStorage::isOpen()
{
    return box().open;
}

std::optional<QString> LocalStorage::getAccessToken()
{
    return box().accessToken;
}

QCoro::Task<void> LocalStorage::setAccessToken(QString token)
{
    redaction::rememberSessionSecret(token);
    tokenSaving(QLatin1String(kAccessToken));
    auto writing = keychain::write(box().service, QLatin1String(kAccessToken), token);
    co_await std::move(writing);
    box().accessToken = token;
    tokenWritten(QLatin1String(kAccessToken));
}

std::optional<QString> LocalStorage::getRefreshToken()
{
    return box().refreshToken;
}

QCoro::Task<void> LocalStorage::setRefreshToken(QString token)
{
    redaction::rememberSessionSecret(token);
    tokenSaving(QLatin1String(kRefreshToken));
    auto writing = keychain::write(box().service, QLatin1String(kRefreshToken), token);
    co_await std::move(writing);
    box().refreshToken = token;
    tokenWritten(QLatin1String(kRefreshToken));
}

std::optional<User> LocalStorage::getUserInfo()
{
    const auto stored = text(kUserData);
    if (!stored)
        return std::nullopt;
    return User::fromJson(json::parse(stored->toUtf8(), QStringLiteral("stored user")));
}

QCoro::Task<void> LocalStorage::saveUserInfo(User user)
{
    return setText(kUserData, QString::fromUtf8(json::serialize(user.toJson())));
}

QString LocalStorage::getLastLocation()
{
    return text(kLocation).value_or(QLatin1String(kDefaultLocation));
}

QCoro::Task<void> LocalStorage::setLastLocation(QString location)
{
    return setText(kLocation, location);
}

std::optional<QString> LocalStorage::getUserName()
{
    return text(kUserName);
}

std::optional<QString> LocalStorage::text(const std::string &key)
{
    const auto &values = box().values;
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    if (const auto *s = std::get_if<QString>(&it->second))
        return *s;
    return QString::number(std::get<qint64>(it->second));
}

std::optional<qint64> LocalStorage::integer(const std::string &key)
{
    const auto &values = box().values;
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    if (const auto *i = std::get_if<qint64>(&it->second))
        return *i;
    bool ok = false;
    const qint64 v = std::get<QString>(it->second).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QCoro::Task<void> LocalStorage::setText(std::string key, QString value)
{
    update([&](FileState &state) { state.values[key] = value; });
    co_return;
}

QCoro::Task<void> LocalStorage::setInteger(std::string key, qint64 value)
{
    update([&](FileState &state) { state.values[key] = value; });
    co_return;
}

QCoro::Task<void> LocalStorage::remove(std::string key)
{
    if (box().values.contains(key))
        update([&](FileState &state) { state.values.erase(key); });
    co_return;
}

QCoro::Task<void> LocalStorage::eraseAll()
{
    Box &b = box();
    // Forget in memory first: no call made while the credential store works
    // finds a token. The file notes the removal as owed until it is done, so
    // a removal that fails is retried at the next start.
    b.accessToken.reset();
    b.refreshToken.reset();
    std::exception_ptr fileFailure;
    try {
        update([](FileState &state) {
            state.values.clear();
            state.pendingRemoval.insert(QLatin1String(kAccessToken));
            state.pendingRemoval.insert(QLatin1String(kRefreshToken));
        });
    } catch (...) {
        fileFailure = std::current_exception();
    }
    auto removing = removePendingTokens();
    co_await std::move(removing);
    if (fileFailure)
        std::rethrow_exception(fileFailure);
}

QCoro::Task<void> LocalStorage::clearSession()
{
    Box &b = box();
    b.accessToken.reset();
    b.refreshToken.reset();
    try {
        update([](FileState &state) {
            state.values.erase(kUserData);
            state.pendingRemoval.insert(QLatin1String(kAccessToken));
            state.pendingRemoval.insert(QLatin1String(kRefreshToken));
        });
    } catch (const std::exception &e) {
        qCWarning(lcStore) << e.what();
    }
    try {
        auto removing = removePendingTokens();
        co_await std::move(removing);
    } catch (const KeychainError &e) {
        qCWarning(lcStore) << "tokens not removed:" << e.what();
    }
}

bool LocalStorage::tokenRemovalPending()
{
    return !box().pendingRemoval.empty();
}

QStringList LocalStorage::keys()
{
    QStringList out;
    for (const auto &[key, v] : box().values)
        out << QString::fromStdString(key);
    return out;
}

} // namespace yard
