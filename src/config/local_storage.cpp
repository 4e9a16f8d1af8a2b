#include "config/local_storage.h"

#include "config/settings.h"
#include "platform/keychain.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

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
};

Box &box()
{
    static Box b;
    return b;
}

void moveAside(const QString &file, const QString &why)
{
    const QString aside = file + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    QFile::remove(aside);
    QFile::rename(file, aside);
    qCWarning(lcStore).noquote() << "store file unreadable (" + why + "), moved to" << aside
                                 << "and starting empty";
}

std::map<std::string, Value> readFile(const QString &file, std::set<QString> &pendingRemoval)
{
    std::map<std::string, Value> values;
    pendingRemoval.clear();
    QFile f(file);
    if (!f.exists())
        return values;
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore) << "store file cannot be opened:" << f.errorString() << "- starting empty";
        return values;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    auto parsed = json::tryParse(bytes);
    if (!parsed || !parsed->is_object()) {
        moveAside(file, parsed ? QStringLiteral("not an object") : QStringLiteral("not JSON"));
        return values;
    }
    for (const auto &[key, v] : parsed->get_object()) {
        const std::string k(key);
        // Tokens never live in the file; an old file that has them loses them.
        if (k == LocalStorage::kAccessToken || k == LocalStorage::kRefreshToken)
            continue;
        if (k == LocalStorage::kTokenRemovalPending) {
            if (v.is_array()) {
                for (const auto &item : v.get_array()) {
                    const QString name = item.is_string() ? json::displayText(item) : QString();
                    if (name == QLatin1String(LocalStorage::kAccessToken)
                        || name == QLatin1String(LocalStorage::kRefreshToken))
                        pendingRemoval.insert(name);
                }
            }
            continue;
        }
        if (v.is_string())
            values[k] = json::displayText(v);
        else if (v.is_int64())
            values[k] = qint64(v.get_int64());
        // Other kinds are not values of this store; they are dropped.
    }
    return values;
}

void writeFile()
{
    const Box &b = box();
    json::object o;
    for (const auto &[key, v] : b.values) {
        if (const auto *s = std::get_if<QString>(&v))
            o[key] = json::toValue(*s);
        else
            o[key] = std::int64_t(std::get<qint64>(v));
    }
    if (!b.pendingRemoval.empty()) {
        json::array pending;
        for (const QString &key : b.pendingRemoval)
            pending.push_back(json::toValue(key));
        o[LocalStorage::kTokenRemovalPending] = std::move(pending);
    }
    QDir().mkpath(QFileInfo(b.file).absolutePath());
    QSaveFile f(b.file);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(("store file cannot be written: " + f.errorString()).toStdString());
    f.write(json::serialize(o));
    if (!f.commit())
        throw std::runtime_error(("store file cannot be written: " + f.errorString()).toStdString());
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
    for (const QString &key : owed) {
        try {
            auto removing = keychain::remove(service, key);
            co_await std::move(removing);
            box().pendingRemoval.erase(key);
        } catch (const KeychainError &e) {
            failure = e;
        }
    }
    try {
        writeFile();
    } catch (const std::exception &e) {
        // The note stays behind; the next removal finds nothing and succeeds.
        qCWarning(lcStore) << e.what();
    }
    if (failure)
        throw *failure;
}

// A token written anew replaces the one whose removal was owed.
void tokenWritten(const QString &key)
{
    if (box().pendingRemoval.erase(key) == 0)
        return;
    try {
        writeFile();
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
    b.values = readFile(b.file, b.pendingRemoval);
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
    if (!b.pendingRemoval.contains(access)) {
        auto reading = readToken(b.service, access);
        b.accessToken = co_await std::move(reading);
    }
    if (!b.pendingRemoval.contains(refresh)) {
        auto reading = readToken(b.service, refresh);
        b.refreshToken = co_await std::move(reading);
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
    box().values[key] = value;
    writeFile();
    co_return;
}

QCoro::Task<void> LocalStorage::setInteger(std::string key, qint64 value)
{
    box().values[key] = value;
    writeFile();
    co_return;
}

QCoro::Task<void> LocalStorage::remove(std::string key)
{
    if (box().values.erase(key))
        writeFile();
    co_return;
}

QCoro::Task<void> LocalStorage::eraseAll()
{
    Box &b = box();
    // Forget in memory first: no call made while the credential store works
    // finds a token. The file notes the removal as owed until it is done, so
    // a removal that fails is retried at the next start.
    b.values.clear();
    b.accessToken.reset();
    b.refreshToken.reset();
    b.pendingRemoval = {QLatin1String(kAccessToken), QLatin1String(kRefreshToken)};
    std::exception_ptr fileFailure;
    try {
        writeFile();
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
    b.values.erase(kUserData);
    b.pendingRemoval = {QLatin1String(kAccessToken), QLatin1String(kRefreshToken)};
    try {
        writeFile();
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
