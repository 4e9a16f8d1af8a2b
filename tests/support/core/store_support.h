#pragma once

#include <QString>

#include <optional>

class QTemporaryDir;

namespace yard::test {

class FakeBackend;

// The settings of one test: its store file in `dir`, the API at `backend`
// and its own credential-store service (YARD_KEYCHAIN_SERVICE, "yard-test"
// when the test's environment names none); the settings and the API client
// are read afresh.
void useTestSettings(const QTemporaryDir &dir, const FakeBackend &backend);

// Removes both tokens from the test's credential-store service.
void clearCredentialStore();
// Writes the tokens into the credential store, and their names into the store
// file, as an earlier run left them.
void writeCredentials(const QString &access, const QString &refresh);
// Writes the tokens through the store (credential store and cache).
void storeTokens(const QString &access, const QString &refresh);
// Removes both tokens: no operator is signed in.
void clearTokens();
// Reads a token back from the credential store itself (not the cache).
std::optional<QString> keychainValue(const QString &key);

// A JSON web token whose payload expires `secondsFromNow` from now.
QString makeJwt(qint64 secondsFromNow);

} // namespace yard::test
