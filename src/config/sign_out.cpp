#include "config/sign_out.h"

#include "config/local_storage.h"
#include "config/session.h"
#include "controller/registry.h"
#include "controller/sidebar_controller.h"
#include "routes/navigator.h"
#include "routes/routes.h"

#include <QDebug>
#include <QScopeGuard>

#include <exception>

namespace yard {

QCoro::Task<void> endSessionLocally(bool navigate)
{
    session::end();
    const auto finished = qScopeGuard([] { session::ended(); });
    // The yard belongs to the tablet, not to the operator.
    const auto yard = LocalStorage::text(LocalStorage::kLocation);
    std::exception_ptr eraseFailure;
    try {
        co_await LocalStorage::eraseAll();
    } catch (...) {
        eraseFailure = std::current_exception();
    }
    if (yard) {
        try {
            co_await LocalStorage::setLastLocation(*yard);
        } catch (const std::exception &e) {
            qWarning().noquote() << "The current yard was not stored again:" << e.what();
        }
    }
    Registry &registry = Registry::instance();
    registry.resetAllForSignOut();
    if (auto *sidebar = registry.find<SidebarController>())
        sidebar->resetStack();
    if (navigate)
        Navigator::instance().offAllNamed(QString::fromLatin1(Routes::login));
    if (eraseFailure)
        std::rethrow_exception(eraseFailure);
}

} // namespace yard
