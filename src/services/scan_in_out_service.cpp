#include "services/scan_in_out_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "utils/json_values.h"

#include <QStringList>

#include <optional>

namespace yard {

namespace {


CallRules saveRules()
{
    CallRules rules;
    rules.envelope = true;
    rules.word = [](const CallFailure &failure) {
        const std::optional<QStringList> errors = service_call::errorItems(failure.body);
        const QString detail =
            errors ? errors->join(QStringLiteral(", "))
                   : QStringLiteral("The server did not accept the request (status code %1)").arg(failure.status);
        return CallWording{QStringLiteral("Failed to save data, status code: ") + QString::number(failure.status),
                           QStringLiteral("Failed: \"") + detail + QStringLiteral("\"")};
    };
    return rules;
}

} // namespace

QCoro::Task<bool> ScanInOutService::scanInTemporaryTransaction(QByteArray body)
{
    auto call = service_call::send(makeRequest("POST", QString::fromLatin1(kScanInPath), {}, std::move(body)),
                                   saveRules());
    co_await std::move(call);
    notices::success(QStringLiteral("Successfully saved"));
    co_return true;
}

} // namespace yard
