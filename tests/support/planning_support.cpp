/*
 * Sets one empty success page as the reply to both list requests, so a client that posts to either
 * reads zero rows.
 */
#include "planning_support.h"

#include "fake_backend.h"

#include "services/ocean_booking/ocean_booking_service.h"

namespace yard::test {

void answerPlanningListsEmpty(FakeBackend &backend)
{
    const QByteArray empty = R"({"success":true,"totalCount":0,"data":[]})";
    backend.on("POST", QString::fromLatin1(OceanBookingService::kListPath), CannedReply::json(200, empty));
    backend.on("POST", QString::fromLatin1(OceanBookingService::kDistributionPath), CannedReply::json(200, empty));
}

} // namespace yard::test
