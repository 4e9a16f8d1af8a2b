/*
 * Builds and sends the two reporting calls behind the cleaning log: a lookup of load summaries by
 * inbound equipment number, and the save of a finished log. The two differ in how they fail. The
 * lookup lets its failure reach the caller, while the save folds a failed call or a refusal into a
 * result with `saved` false, so its caller has only that result to check.
 */
#include "services/transload/cleaning_log_service.h"

#include "net/failure_report.h"
#include "net/service_call.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QDebug>
#include <QUrlQuery>

#include <exception>

namespace yard {

namespace {

// An empty list becomes an empty JSON array, not null, so the key keeps its type in the body.
boost::json::array textArray(const QStringList &texts)
{
    boost::json::array a;
    for (const QString &t : texts)
        a.push_back(json::toValue(t));
    return a;
}

} // namespace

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
    // Both times pass through the same UTC conversion, so the start and end stay comparable
    // whatever zone the QDateTime values carry.
    body["startTime"] = json::toValue(DateTimeUtils::toUtcString(log.startTime));
    body["endTime"] = json::toValue(DateTimeUtils::toUtcString(log.endTime));
    return body;
}

QCoro::Task<DataSummaryReport> CleaningLogService::getAllDataSummaryReport(QString inboundEquipmentNumber)
{
    boost::json::object body;
    body["inboundEquipmentNumber"] = json::toValue(inboundEquipmentNumber);
    // Paging is fixed to page 1 with 10 entries; further matches are not asked for.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("10"));
    const QString path = QString::fromLatin1(kDataSummaryPath);
    auto call = service_call::fetch<DataSummaryReport>(makeRequest("POST", path, query, json::serialize(body)),
                                                       call_rules::load(QStringLiteral("Failed to load data ") + path));
    co_return co_await std::move(call);
}

QCoro::Task<CleaningLogSaved> CleaningLogService::saveCleaningLog(CleaningLog log)
{
    const QByteArray body = json::serialize(cleaningLogBody(log));
    // Declared outside the try so that the answer outlives it; past the catch it always holds a
    // value, because the catch returns.
    std::optional<SaveAnswer> answer;
    try {
        auto saving = service_call::save(makeRequest("POST", QString::fromLatin1(kAddCleaningLogPath), {}, body),
                                         refusals::text(QString::fromLatin1(kSaveFailedText)));
        answer = co_await std::move(saving);
    } catch (...) {
        reportFailure(std::current_exception(), QStringLiteral("Saving the cleaning log"),
                      QString::fromLatin1(kSaveFailedText));
        // The default result means not saved with an empty message; the failure has been reported
        // by the line above, so the caller has no text to show.
        co_return CleaningLogSaved{};
    }
    if (!answer->done)
        co_return CleaningLogSaved{};
    QString message = QStringLiteral("Cleaning log saved");
    // Relies on `done` being set only when the document is an object, as as_object() accepts
    // nothing else and this stands outside the try.
    const auto &o = answer->document.as_object();
    // The default text stays unless the first entry is a string: ["Log 7 added", "x"] shows "Log 7
    // added", while [] or [5] keeps "Cleaning log saved".
    if (const auto *messages = o.if_contains("messages"); messages && messages->is_array()
        && !messages->as_array().empty() && messages->as_array().front().is_string())
        message = json::fromStd(messages->as_array().front().as_string());
    co_return CleaningLogSaved{true, message};
}

} // namespace yard
