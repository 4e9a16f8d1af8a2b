#include "platform/keychain.h"

#include "platform/keychain_driver.h"
#include "platform/program_module.h"

#include <qcoro/qcorofuture.h>

#include <QFuture>
#include <QLibrary>
#include <QMetaObject>
#include <QPromise>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace yard::keychain {

namespace {

std::atomic<bool> removalRefused{false};

using Outcome = KeychainDriverOutcome;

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

// The module's driver, loaded on the store's thread at its first use (and
// tried again at the next while it cannot be); none, with the reason in
// `failure`, when no candidate loads.
KeychainDriver *driver(QString *failure)
{
    static KeychainDriver *loaded = nullptr;
    static std::unique_ptr<QLibrary> module;
    if (loaded)
        return loaded;
    QString reasons;
    loaded = loadProgramModule<KeychainDriver>(
        programModuleCandidates(ProgramModule::Keychain), kKeychainDriverEntry, kKeychainDriverVersion, module, &reasons);
    if (!loaded)
        *failure = QStringLiteral("the credential-store module is missing or broken (%1)").arg(reasons);
    return loaded;
}

using Request = std::function<void(KeychainDriver &, KeychainDriver::Done)>;

// Hands the request to the driver on the store's thread and waits for its
// answer.
QCoro::Task<Outcome> run(Request request)
{
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        storeContext(),
        [request, promise] {
            auto answer = [promise](const Outcome &outcome) {
                promise->addResult(outcome);
                promise->finish();
            };
            QString failure;
            KeychainDriver *store = driver(&failure);
            if (!store) {
                answer(Outcome{Outcome::Kind::Failed, failure, QString()});
                return;
            }
            request(*store, answer);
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
    auto call = run([service, key](KeychainDriver &store, KeychainDriver::Done done) {
        store.read(service, key, std::move(done));
    });
    const Outcome outcome = co_await std::move(call);
    if (outcome.kind == Outcome::Kind::NotFound)
        co_return std::nullopt;
    if (outcome.kind != Outcome::Kind::Done)
        throw KeychainError(describe(outcome).toStdString());
    co_return outcome.text;
}

QCoro::Task<void> write(QString service, QString key, QString value)
{
    auto call = run([service, key, value](KeychainDriver &store, KeychainDriver::Done done) {
        store.write(service, key, value, std::move(done));
    });
    const Outcome outcome = co_await std::move(call);
    if (outcome.kind != Outcome::Kind::Done)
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
    auto call = run([service, key](KeychainDriver &store, KeychainDriver::Done done) {
        store.remove(service, key, std::move(done));
    });
    const Outcome outcome = co_await std::move(call);
    if (outcome.kind == Outcome::Kind::Failed)
        throw KeychainError(describe(outcome).toStdString());
}

} // namespace yard::keychain
