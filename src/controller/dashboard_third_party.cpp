/*
 * Saves a third-party inspection, then runs the caller's callback and reloads the inspection list
 * if the service answered true. Exceptions from the save, the callback or the reload are turned
 * into text, and a text that is not empty is shown as a notice and makes the result false.
 */
#include "controller/dashboard_controller.h"

#include "config/notices.h"
#include "services/dashboard_service.h"

#include <QPointer>

namespace yard {

namespace {

// Rethrows the stored exception to learn its type; the pointer must not be null. An exception not
// derived from std::exception has no text to read, so a fixed one is used.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

QCoro::Task<bool> DashboardController::completeThirdPartyInspection(QString equipmentId, QString comment,
                                                                    QString inspectedBy, QDateTime inspectionDate,
                                                                    QString certifierEntity,
                                                                    std::function<void()> onSaved)
{
    // Null once the controller is destroyed, which can happen during either wait.
    QPointer<DashboardController> self(this);
    QString failure;
    bool saved = false;
    try {
        DashboardService service;
        auto call = service.saveThirdPartyInspection(std::move(equipmentId), std::move(comment),
                                                     std::move(inspectedBy), std::move(inspectionDate),
                                                     std::move(certifierEntity));
        saved = co_await std::move(call);
        if (saved && self) {
            if (onSaved)
                onSaved();
            auto reload = fetchThirdPartyInspections();
            const bool reloaded = co_await std::move(reload);
            if (!reloaded && self)
                failure = thirdPartyInspections.failure();
        }
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!failure.isEmpty()) {
        notices::error(QStringLiteral("Failed to save inspection: ") + failure);
        co_return false;
    }
    co_return saved;
}

} // namespace yard
