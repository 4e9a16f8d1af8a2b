/*
 * Sends cleaning logs to the server and fetches the data summary report for one inbound equipment
 * number. The two calls treat failure differently. Saving catches every exception of the exchange,
 * shows a notice and completes with a default CleaningLogSaved, while the report lets what
 * service_call::fetch throws reach its caller. No state is kept between calls.
 */
#include "services/cleaning_log_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QDebug>
#include <QUrlQuery>

#include <exception>

namespace yard {

namespace {

boost::json::array textArray(const QStringList &texts)
{
    boost::json::array a;
    for (const QString &t : texts)
        a.push_back(json::toValue(t));
    return a;
}

// Rethrows the stored exception to find out its type, so `error` must not be null. ServiceError is
// tried first so that its own text() is used; the last handler covers thrown values that are not a
// std::exception.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ServiceError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace

// Every key is written even when its list is empty, which then goes out as []. The start and end
// times are converted to UTC text.
boost::json::object CleaningLogService::cleaningLogBody(const CleaningLog &log)
{
    boost::json::array changes;
    for (const CleaningLogChange &c : log.changes)
        changes.push_back(boost::json::object{{"reasonType", json::toValue(c.reasonType)},
                                              {"fromChange", json::toValue(c.fromChange)},
                                              {"toChange", json::toValue(c.toChange)}});
    boost::json::object body;
    body["fromEquipment"] = json::toValue(log.fromEquipment);
    body["toEquipment"] = json::toValue(log.toEquipment);
    body["fromBookingNumbers"] = textArray(log.fromBookingNumbers);
    body["toBookingNumbers"] = textArray(log.toBookingNumbers);
    body["employees"] = textArray(log.employees);
    body["changes"] = std::move(changes);
    body["machineName"] = json::toValue(log.machineName);
    body["startTime"] = json::toValue(DateTimeUtils::toUtcString(log.startTime));
    body["endTime"] = json::toValue(DateTimeUtils::toUtcString(log.endTime));
    return body;
}

QCoro::Task<DataSummaryReport> CleaningLogService::getAllDataSummaryReport(QString inboundEquipmentNumber)
{
    boost::json::object body;
    body["inboundEquipmentNumber"] = json::toValue(inboundEquipmentNumber);
    QUrlQuery query;
    // The page is fixed: this asks for page 1 with 10 entries and requests no further ones. The
    // paging goes in the query, the equipment number in the JSON body.
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("10"));
    const QString path = QString::fromLatin1(kDataSummaryPath);
    CallRules rules;
    // A reply with status 500 is worded "Failed to load data, status code: 500", with the path in
    // the second text. Other failures keep their own reason. The path is captured by copy, so the
    // function does not depend on this local variable.
    rules.word = [path](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{QStringLiteral("Failed to load data, status code: %1").arg(failure.status),
                               QStringLiteral("Failed to load data ") + path};
        return CallWording{failure.reason, QString()};
    };
    auto call = service_call::fetch<DataSummaryReport>(makeRequest("POST", path, query, json::serialize(body)),
                                                       rules);
    co_return co_await std::move(call);
}

QCoro::Task<CleaningLogSaved> CleaningLogService::saveCleaningLog(CleaningLog log)
{
    const QByteArray body = json::serialize(cleaningLogBody(log));
    // Optional so that it can be filled inside the try block and read after it; the catch block
    // returns, so it holds a reply from there on.
    std::optional<HttpReply> reply;
    try {
        auto exchanging =
            service_call::exchange(makeRequest("POST", QString::fromLatin1(kAddCleaningLogPath), {}, body));
        reply = co_await std::move(exchanging);
    } catch (...) {
        qWarning().noquote() << "Error saving cleaning log: " + describe(std::current_exception());
        notices::error(QString::fromLatin1(kSaveFailedText));
        co_return CleaningLogSaved{};
    }
    // Only 200 counts as saved, and only with a body that parses and that succeeded() accepts.
    // Anything else, a 201 included, falls through to the refusal below.
    if (reply->status == 200) {
        if (const auto document = json::tryParse(reply->body); document && service_call::succeeded(*document)) {
            QString message = QStringLiteral("Cleaning log saved");
            const auto &o = document->as_object();
            // The server's first message replaces the default text only when "messages" is a
            // non-empty list that starts with a string. The text is returned to the caller; no
            // notice is shown for a success.
            if (const auto *messages = o.if_contains("messages"); messages && messages->is_array()
                && !messages->as_array().empty() && messages->as_array().front().is_string())
                message = json::fromStd(messages->as_array().front().as_string());
            co_return CleaningLogSaved{true, message};
        }
    }
    qWarning().noquote() << "Cleaning log refused, status" << reply->status;
    notices::error(QString::fromLatin1(kSaveFailedText));
    co_return CleaningLogSaved{};
}

} // namespace yard
