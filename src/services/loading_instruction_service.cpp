#include "services/loading_instruction_service.h"

#include "config/api.h"
#include "config/notices.h"
#include "config/service_error.h"
#include "utils/json.h"

#include <QUrlQuery>

namespace yard {

namespace {

// Posts `body` and returns the reply's JSON when the server answered 200;
// otherwise shows `failedText` and throws.
QCoro::Task<boost::json::value> postForJson(QString path, QUrlQuery query, boost::json::object body,
                                            QString failedText)
{
    HttpRequest request;
    request.method = "POST";
    request.path = path;
    request.query = query;
    request.body = json::serialize(body);
    auto call = Api::instance().client().send(request);
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200) {
        notices::error(failedText);
        throw ServiceError(QStringLiteral("Failed to load data, status code: %1").arg(reply.status));
    }
    boost::json::value v = json::parse(reply.body, path);
    co_return v;
}

} // namespace

QCoro::Task<LoadingInstructionModel> LoadingInstructionService::getLoadingInstructions(boost::json::object body)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("100"));
    auto call = postForJson(QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction"), query, std::move(body),
                            QString::fromLatin1(kInstructionsFailedText));
    const boost::json::value v = co_await std::move(call);
    co_return LoadingInstructionModel::fromJson(v);
}

QCoro::Task<BookingModel> LoadingInstructionService::getBookings(boost::json::object body)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("100"));
    query.addQueryItem(QStringLiteral("sortColumn"), QStringLiteral("Priority"));
    auto call = postForJson(QStringLiteral("/TransloadOrder/GetAllTransloadBooking"), query, std::move(body),
                            QString::fromLatin1(kBookingsFailedText));
    const boost::json::value v = co_await std::move(call);
    co_return BookingModel::fromJson(v);
}

} // namespace yard
