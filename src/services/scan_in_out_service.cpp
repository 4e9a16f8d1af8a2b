/*
 * Posts a scan-in body and shows the success notice only once the awaited call has returned; a
 * failed call leaves by exception, so the answer is never false.
 */
#include "services/scan_in_out_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "utils/json_values.h"

#include <QStringList>

#include <optional>

namespace yard {

QCoro::Task<bool> ScanInOutService::scanInTemporaryTransaction(QByteArray body)
{
    auto call = service_call::send(makeRequest("POST", QString::fromLatin1(kScanInPath), {}, std::move(body)),
                                   call_rules::saveEnvelope());
    co_await std::move(call);
    notices::success(QStringLiteral("Successfully saved"));
    co_return true;
}

} // namespace yard
