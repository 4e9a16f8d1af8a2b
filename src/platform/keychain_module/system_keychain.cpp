// The credential store through QtKeychain (Windows Credential Manager, the
// Secret Service on Linux): the module the program loads on the first use of
// the store (platform/keychain_driver.h).
#include "platform/keychain_driver.h"
#include "platform/program_module.h"

#include <qt6keychain/keychain.h>

#include <QObject>

namespace yard {

namespace {

KeychainDriverOutcome outcomeOf(QKeychain::Job *job)
{
    KeychainDriverOutcome outcome;
    switch (job->error()) {
    case QKeychain::NoError:
        outcome.kind = KeychainDriverOutcome::Kind::Done;
        break;
    case QKeychain::EntryNotFound:
        outcome.kind = KeychainDriverOutcome::Kind::NotFound;
        break;
    default:
        outcome.kind = KeychainDriverOutcome::Kind::Failed;
        outcome.errorString = job->errorString();
        break;
    }
    if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(job))
        outcome.text = reading->textData();
    return outcome;
}

// Starts the job; `done` hears how it ended, and the job then goes.
void run(QKeychain::Job *job, const QString &key, KeychainDriver::Done done)
{
    job->setKey(key);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *finished) {
        done(outcomeOf(finished));
        finished->deleteLater();
    });
    job->start();
}

class SystemKeychainDriver final : public KeychainDriver
{
public:
    void read(const QString &service, const QString &key, Done done) override
    {
        run(new QKeychain::ReadPasswordJob(service), key, std::move(done));
    }

    void write(const QString &service, const QString &key, const QString &value, Done done) override
    {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setTextData(value);
        run(job, key, std::move(done));
    }

    void remove(const QString &service, const QString &key, Done done) override
    {
        run(new QKeychain::DeletePasswordJob(service), key, std::move(done));
    }
};

} // namespace

} // namespace yard

extern "C" Q_DECL_EXPORT yard::KeychainDriver *yard_keychain_driver(int version)
{
    return yard::moduleDriver<yard::SystemKeychainDriver>(version, yard::kKeychainDriverVersion);
}
