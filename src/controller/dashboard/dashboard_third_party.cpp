/*
 * Saves one third-party inspection through the service and, when the service answers true, runs
 * the caller's callback and reloads the inspection list. The callback comes before the reload, so
 * the caller hears of the save without waiting for the fresh list. An exception raised inside the
 * try block is kept and reported after it, and the result is then false.
 */
#include "controller/dashboard/dashboard_controller.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "services/dashboard/dashboard_service.h"

#include <QPointer>

namespace yard {

QCoro::Task<bool> DashboardController::completeThirdPartyInspection(QString equipmentId, QString comment,
                                                                    QString inspectedBy, QDateTime inspectionDate,
                                                                    QString certifierEntity,
                                                                    std::function<void()> onSaved)
{
    // Turns null if the controller is destroyed during a wait; it is tested after each wait before
    // a member is touched.
    QPointer<DashboardController> self(this);
    QString failure;
    std::exception_ptr caught;
    bool saved = false;
    try {
        auto call = DashboardService::saveThirdPartyInspection(std::move(equipmentId), std::move(comment),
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
        caught = std::current_exception();
    }
    if (caught) {
        reportFailure(caught, QStringLiteral("Third-party inspection"),
                      QStringLiteral("Failed to save inspection: ") + ServiceError::textOf(caught));
        co_return false;
    }
    if (!failure.isEmpty()) {
        notices::error(QStringLiteral("Failed to save inspection: ") + failure);
        co_return false;
    }
    co_return saved;
}

} // namespace yard
