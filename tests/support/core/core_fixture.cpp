/*
 * Prepares settings, credentials and an open store for a test of the core, with a fake back end
 * and no window. The operator notices are replaced by functions that append text to a shared list,
 * which the accessors read. Settings are applied first and the store is opened last, once the
 * credentials are as the test wants them.
 */
#include "core_fixture.h"

#include "store_support.h"
#include "task_runner.h"
#include "ui_services_override.h"

#include "net/api.h"
#include "net/api_error.h"
#include "config/local_storage.h"
#include "config/settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace yard::test {

CoreFixture::CoreFixture(bool signedIn)
    : m_backend(std::make_unique<FakeBackend>())
{
    useTestSettings(m_dir, *m_backend);

    // Captures the shared list rather than the fixture, so the callbacks keep the list alive
    // themselves.
    auto note = [notices = m_notices](const QString &kind, const QString &text) {
        notices->append(kind + QStringLiteral(": ") + text);
    };
    m_noticeLog = std::make_unique<UiServicesOverride>([note](UiServices &ui) {
        Notices &log = ui.notices;
        log.error = [note](const QString &message) { note(QStringLiteral("error"), message); };
        log.success = [note](const QString &message) { note(QStringLiteral("success"), message); };
        log.warning = [note](const QString &message) { note(QStringLiteral("warning"), message); };
        log.errorBar = [note](const QString &message) { note(QStringLiteral("errorBar"), message); };
        log.loading = [note] { note(QStringLiteral("loading"), QString()); };
        log.apiError = [note](const ApiError &error) { note(QStringLiteral("apiError"), error.toString()); };
        log.signInFailure = [note](const QString &title, const QString &message, const QStringList &) {
            note(QStringLiteral("signInFailure"), title + QStringLiteral(" / ") + message);
        };
    });

    // Emptied even for a signed-in start, so that only the fixture's own tokens can be found.
    clearCredentialStore();
    if (signedIn)
        writeCredentials(QLatin1String(kAccessToken), QLatin1String(kRefreshToken));
    runTask(LocalStorage::open());
}

CoreFixture::~CoreFixture()
{
    // A call the test started and did not wait for ends here, not against
    // the next test's back end.
    if (QNetworkAccessManager *network = Api::instance().network()) {
        for (QNetworkReply *reply : network->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                reply->abort();
    }
    // Dropped after the aborts, so notices raised directly by those calls still go to the list and
    // not to the services it replaced.
    m_noticeLog.reset();
}

QString CoreFixture::storeFile() const
{
    return Settings::instance().storeFile;
}

QStringList CoreFixture::noticeKinds() const
{
    QStringList kinds;
    for (const QString &notice : std::as_const(*m_notices))
        kinds << notice.section(QStringLiteral(": "), 0, 0);
    return kinds;
}

void CoreFixture::storeTokens(const QString &access, const QString &refresh)
{
    test::storeTokens(access, refresh);
}

void CoreFixture::clearTokens()
{
    test::clearTokens();
}

std::optional<QString> CoreFixture::keychainValue(const QString &key)
{
    return test::keychainValue(key);
}

} // namespace yard::test
