#include "platform/keychain.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorofuture.h>

#include <QFuture>
#include <QMetaObject>
#include <QPromise>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace yard::keychain {

namespace {

std::atomic<bool> removalRefused{false};

// What a finished job came to, read on the store's thread before the job
// goes away.
struct Outcome
{
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// The credential store answers through GLib callbacks of low priority on
// the thread that asked. On the UI thread they wait while anything else is
// due, and a spinner over a busy screen on a slow machine is always due: a
// sign-out could wait for ever. The jobs run on a thread of their own,
// whose event loop has nothing else to do.
QObject *storeContext()
{
    static QObject *context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("credential store"));
        thread->start();
        auto *object = new QObject;
        object->moveToThread(thread);
        return object;
    }();
    return context;
}

// Makes the job on the store's thread, starts it and waits for it.
QCoro::Task<Outcome> run(std::function<QKeychain::Job *()> make)
{
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        storeContext(),
        [make, promise] {
            QKeychain::Job *job = make();
            job->setAutoDelete(false);
            job->setInsecureFallback(false);
            QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job *done) {
                Outcome outcome{done->error(), done->errorString(), QString()};
                if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                    outcome.text = reading->textData();
                promise->addResult(outcome);
                promise->finish();
                done->deleteLater();
            });
            job->start();
        },
        Qt::QueuedConnection);
    auto waiting = qCoro(future).waitForFinished();
    Outcome outcome = co_await std::move(waiting);
    co_return outcome;
}

QString describe(const Outcome &outcome)
{
    return QStringLiteral("credential store: %1").arg(outcome.errorString);
}

} // namespace

QCoro::Task<std::optional<QString>> read(QString service, QString key)
{
    auto call = run([service, key] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return static_cast<QKeychain::Job *>(job);
    });
    const Outcome outcome = co_await std::move(call);
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        throw KeychainError(describe(outcome).toStdString());
    co_return outcome.text;
}

QCoro::Task<void> write(QString service, QString key, QString value)
{
    auto call = run([service, key, value] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return static_cast<QKeychain::Job *>(job);
    });
    const Outcome outcome = co_await std::move(call);
    if (outcome.error != QKeychain::NoError)
        throw KeychainError(describe(outcome).toStdString());
}

void setRemovalRefused(bool refused)
{
    removalRefused = refused;
}

QCoro::Task<void> remove(QString service, QString key)
{
    if (removalRefused)
        throw KeychainError("credential store: the removal was refused");
    auto call = run([service, key] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return static_cast<QKeychain::Job *>(job);
    });
    const Outcome outcome = co_await std::move(call);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw KeychainError(describe(outcome).toStdString());
}

} // namespace yard::keychain
