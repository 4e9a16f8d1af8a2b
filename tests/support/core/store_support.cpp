/*
 * Gives a test its own settings and puts tokens into, or takes them out of, the credential store
 * those settings name. useTestSettings comes first, because the keychain helpers take the service
 * name, and writeCredentials the store file's path, from the Settings it reloads. Tokens go in by
 * two routes: writeCredentials writes to the keychain and the store file itself, while storeTokens
 * goes through LocalStorage. The asynchronous calls run under runTask, so their work has ended
 * when a helper returns, and a failure comes out as an exception.
 */
#include "store_support.h"

#include "fake_backend.h"
#include "task_runner.h"

#include "net/api.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "platform/keychain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace yard::test {

void useTestSettings(const QTemporaryDir &dir, const FakeBackend &backend)
{
    qputenv("YARD_STORE_FILE", QDir(dir.path()).filePath(QStringLiteral("store.json")).toUtf8());
    qputenv("YARD_API_BASE_URL", backend.baseUrl().toString().toUtf8());
    if (qEnvironmentVariableIsEmpty("YARD_KEYCHAIN_SERVICE"))
        qputenv("YARD_KEYCHAIN_SERVICE", "yard-test");
    // Both calls come after the variables are set: the settings are read from the environment, and
    // the API client is then rebuilt on the new settings.
    Settings::reload();
    Api::rebuild();
}

void clearCredentialStore()
{
    const QString service = Settings::instance().keychainService;
    runTask(keychain::remove(service, QLatin1String(LocalStorage::kAccessToken)));
    runTask(keychain::remove(service, QLatin1String(LocalStorage::kRefreshToken)));
}

void writeCredentials(const QString &access, const QString &refresh)
{
    const QString service = Settings::instance().keychainService;
    runTask(keychain::write(service, QLatin1String(LocalStorage::kAccessToken), access));
    runTask(keychain::write(service, QLatin1String(LocalStorage::kRefreshToken), refresh));
    // And the store file names them, as the run that saved them left it.
    const QString file = Settings::instance().storeFile;
    QJsonObject stored;
    // A store file that is missing or holds no JSON object leaves `stored` empty; otherwise its
    // other keys survive the rewrite below.
    if (QFile in(file); in.open(QIODevice::ReadOnly))
        stored = QJsonDocument::fromJson(in.readAll()).object();
    stored.insert(QLatin1String(LocalStorage::kTokensSaved),
                  QJsonArray{QLatin1String(LocalStorage::kAccessToken), QLatin1String(LocalStorage::kRefreshToken)});
    // QFile does not create missing folders, so the path is made before the file is opened.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the store file");
    out.write(QJsonDocument(stored).toJson(QJsonDocument::Compact));
}

void storeTokens(const QString &access, const QString &refresh)
{
    runTask(LocalStorage::setAccessToken(access));
    runTask(LocalStorage::setRefreshToken(refresh));
}

void clearTokens()
{
    runTask(LocalStorage::clearSession());
}

std::optional<QString> keychainValue(const QString &key)
{
    return runTask(keychain::read(Settings::instance().keychainService, key));
}

QString makeJwt(qint64 secondsFromNow)
{
    // The parts of a token are base64url without padding.
    auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // A negative argument gives a token that has already expired: at second 1000, -60 makes exp
    // 940.
    const qint64 exp = QDateTime::currentSecsSinceEpoch() + secondsFromNow;
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.'
                               + part(QByteArray(R"({"sub":"dana","exp":)") + QByteArray::number(exp) + '}')
                               + ".c2lnbmF0dXJl");
}

} // namespace yard::test
