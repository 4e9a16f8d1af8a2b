/*
 * Runs the sign-out steps in a fixed order, holding back an erase failure until the operator state
 * is reset and the sign-in screen requested.
 */
#include "config/sign_out.h"

#include "config/local_storage.h"
#include "config/session.h"
#include "config/session_hooks.h"
#include "utils/redaction.h"

#include <QDebug>
#include <QScopeGuard>

#include <exception>

namespace yard {

QCoro::Task<void> endSessionLocally(bool navigate)
{
    session::end();
    // Runs on every way out, the rethrow included; otherwise signedIn() would stay false.
    const auto finished = qScopeGuard([] { session::ended(); });
    // The yard belongs to the tablet, not to the operator.
    const auto yard = LocalStorage::text(LocalStorage::kLocation);
    std::exception_ptr eraseFailure;
    try {
        auto erasing = LocalStorage::eraseAll();
        co_await std::move(erasing);
    } catch (...) {
        eraseFailure = std::current_exception();
    }
    if (yard) {
        try {
            auto keeping = LocalStorage::setLastLocation(*yard);
            co_await std::move(keeping);
        } catch (const std::exception &e) {
            qWarning().noquote() << "The current yard was not stored again:" << redaction::scrubText(QString::fromUtf8(e.what()));
        }
    }
    session_hooks::resetOperatorState();
    if (navigate)
        session_hooks::showSignIn();
    if (eraseFailure)
        std::rethrow_exception(eraseFailure);
}

} // namespace yard
