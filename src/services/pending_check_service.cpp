/*
 * Posts a ready-made inspection body and turns the reply into a plain yes or no, with an error
 * notice on a no.
 */
#include "services/pending_check_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "utils/json_values.h"

namespace yard {

QCoro::Task<bool> PendingCheckService::saveInspection(QByteArray body)
{
    auto call = service_call::exchange(makeRequest("POST", QString::fromLatin1(kInspectionPath), {}, std::move(body)));
    const HttpReply reply = co_await std::move(call);
    // A body that does not parse is judged as JSON null instead of ending the call here.
    if (reply.status == 200 && service_call::succeeded(json::tryParse(reply.body).value_or(boost::json::value())))
        co_return true;
    notices::error(QStringLiteral("Failed to save inspection , ") + QString::fromUtf8(reply.body));
    co_return false;
}

} // namespace yard
