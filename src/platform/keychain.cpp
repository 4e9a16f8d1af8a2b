#include "platform/keychain.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

namespace yard::keychain {

namespace {

// Starts the job and waits for it; the job deletes itself afterwards.
QCoro::Task<void> run(QKeychain::Job *job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

QString describe(const QKeychain::Job *job)
{
    return QStringLiteral("credential store: %1").arg(job->errorString());
}

} // namespace

QCoro::Task<std::optional<QString>> read(QString service, QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    co_await run(job);
    // Still alive: auto-deletion is queued.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw KeychainError(describe(job).toStdString());
    co_return job->textData();
}

QCoro::Task<void> write(QString service, QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(value);
    co_await run(job);
    if (job->error() != QKeychain::NoError)
        throw KeychainError(describe(job).toStdString());
}

QCoro::Task<void> remove(QString service, QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    co_await run(job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw KeychainError(describe(job).toStdString());
}

} // namespace yard::keychain
