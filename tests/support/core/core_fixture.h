#pragma once

#include "fake_backend.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace yard::test {

class UiServicesOverride;

// A clean core for one test, without widgets or controllers: its own store
// file and credential-store service, the API pointed at a fresh fake back
// end, and the notices the core raises for the operator written to
// notices() (as "error: <message>", "apiError: <request line>", ...) rather
// than shown.
class CoreFixture
{
public:
    // When `signedIn` is true an operator is signed in (the tokens
    // `kAccessToken` and `kRefreshToken` are in the credential store when the
    // store opens); otherwise the store opens without a session.
    explicit CoreFixture(bool signedIn = true);
    ~CoreFixture();

    static constexpr auto kAccessToken = "fixture-access";
    static constexpr auto kRefreshToken = "fixture-refresh";

    FakeBackend &backend() { return *m_backend; }
    QString storeFile() const;

    // The notices raised since the fixture began, oldest first.
    QStringList notices() const { return *m_notices; }
    // Only the kinds ("error", "apiError", ...), oldest first.
    QStringList noticeKinds() const;

    // Writes the tokens straight into the credential store and the store.
    void storeTokens(const QString &access, const QString &refresh);
    // Removes both tokens: no operator is signed in.
    void clearTokens();
    // Reads the tokens back from the credential store itself (not the cache).
    static std::optional<QString> keychainValue(const QString &key);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeBackend> m_backend;
    std::shared_ptr<QStringList> m_notices = std::make_shared<QStringList>();
    std::unique_ptr<UiServicesOverride> m_noticeLog;
};

} // namespace yard::test
