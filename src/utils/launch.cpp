/*
 * Runs a task detached inside a wrapper coroutine that catches what escapes it, logs the error
 * scrubbed and calls the hook if one is set.
 */
#include "utils/launch.h"

#include "utils/redaction.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLaunch, "yard.task")

namespace yard {

namespace {

std::function<void(const QString &, const QString &)> &hook()
{
    // Built on the first call, so it is ready even during static initialisation.
    static std::function<void(const QString &, const QString &)> h;
    return h;
}

void report(const QString &what, const QString &error)
{
    qCWarning(lcLaunch).noquote() << "Error: " + what + ": " + redaction::scrubText(error);
    if (hook())
        hook()(what, error);
}

// Both parameters are taken by value so the coroutine frame owns them: launch() returns while the
// task may still be suspended.
QCoro::Task<void> guarded(QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        report(what, QString::fromUtf8(e.what()));
    } catch (...) {
        report(what, QStringLiteral("unknown failure"));
    }
}

} // namespace

void launch(QCoro::Task<void> task, QString what)
{
    // The guarded task runs on by itself; dropping its handle detaches it.
    (void)guarded(std::move(task), std::move(what));
}

void setLaunchFailureHook(std::function<void(const QString &, const QString &)> h)
{
    hook() = std::move(h);
}

} // namespace yard
