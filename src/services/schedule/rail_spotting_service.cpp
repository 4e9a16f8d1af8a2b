/*
 * Sends the railcar schedule requests as coroutines and turns each reply into a model or a result.
 * The two list loads let their failures pass to the caller, the report lookup turns its failures
 * into no report, and the switch delivery logs an exception and throws it on. A switch delivery
 * can take two rounds: an unconfirmed call may come back with railcars to confirm, and a second
 * call with the flag set no longer asks. Nothing is kept between the rounds, so the caller must
 * pass the whole request again.
 */
#include "services/schedule/rail_spotting_service.h"

#include "model/sites.h"
#include "net/failure_report.h"
#include "net/service_call.h"
#include "net/service_error.h"
#include "utils/date_time_utils.h"
#include "utils/redaction.h"
#include "utils/timings.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "net/notices.h"

#include <QDebug>
#include <QUrlQuery>

namespace yard {

QCoro::Task<RailSpotting> RailSpottingService::getRailSpotting(QString yard)
{
    QUrlQuery query;
    addQueryText(query, QStringLiteral("yard"), yard);
    // There is no paging here: this one request is the whole load, so kSpottingPageSize is also
    // the most railcars it asks for.
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kSpottingPageSize));
    CallRules rules = call_rules::load(QStringLiteral("Failed to load data Schedule/GetDailyRailcarSpottingList"));
    // The editor reads the reply's `success` itself and tells a refused load
    // in its own words.
    rules.refuseUnsuccessful = false;
    auto call = service_call::fetch<RailSpotting>(makeRequest("GET", QString::fromLatin1(kSpottingPath), std::move(query)),
                                                  std::move(rules));
    co_return co_await std::move(call);
}

QCoro::Task<ScheduleEquipment> RailSpottingService::getScheduleNotOutgatedEquipment(NotOutgatedFilter filter,
                                                                                   int pageSize, int page)
{
    boost::json::object body;
    // All three keys are sent, even for an empty filter text. The type stays "RAILCAR" unless the
    // caller has set another.
    body["yardLocation"] = json::toValue(filter.yardLocation);
    body["equipmentNumber"] = json::toValue(filter.equipmentNumber);
    body["equipmentType"] = json::toValue(filter.equipmentType);
    qInfo().noquote() << "Schedule Not Outgated Equipment: " + QString::fromUtf8(json::serialize(body));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(pageSize));
    auto call = service_call::fetch<ScheduleEquipment>(
        makeRequest("POST", QString::fromLatin1(kNotOutgatedPath), std::move(query), json::serialize(body)),
        call_rules::load(QString(), QStringLiteral("Failed to load schedule not outgated equipment, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<std::optional<RailcarSpottingReportDatum>> RailSpottingService::getLatestRailcarSpottingReport()
{
    const QString yard = QString::fromLatin1(sites::kSwitchDeliveryLockYard);
    const QString tag = QStringLiteral("Railcar spotting report [") + yard + QStringLiteral("]");
    boost::json::object body;
    body["yardLocation"] = json::toValue(yard);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("sort"), QStringLiteral("desc"));
    query.addQueryItem(QStringLiteral("sortColumn"), QStringLiteral("reportDate"));
    HttpRequest request = makeRequest("POST", QString::fromLatin1(kReportPath), std::move(query), json::serialize(body));
    request.load = true;
    // Read once into a local: the request is moved into the call below, and the time-out message
    // must still name the limit that was applied.
    const int timeoutMs = Timings::current().switchDeliveryLockCheckTimeoutMs;
    request.timeoutMs = timeoutMs;
    request.quietTimeout = true;

    try {
        auto call = service_call::exchange(std::move(request));
        const HttpReply reply = co_await std::move(call);
        const boost::json::value *document = reply.document();
        // The status and the shape of the body are checked by hand here, so an unexpected reply
        // ends as a warning in the log and not as an exception. A body that gave no JSON document
        // is logged as type "text".
        if (reply.status != 200 || !document || !document->is_object()) {
            qWarning().noquote() << tag + QStringLiteral(" unavailable: status ") + QString::number(reply.status)
                                        + QStringLiteral(", body type ")
                                        + (document ? json::kindName(*document) : QStringLiteral("text"));
            co_return std::nullopt;
        }
        RailcarSpottingReport report = RailcarSpottingReport::fromJson(*document);
        if (report.success != true) {
            // The errors win over the messages, which are joined only when the reply carries no
            // errors. Either way it is the server's own text, so it is scrubbed before it is
            // logged.
            const QString why = report.errors ? QString::fromUtf8(json::serialize(*report.errors))
                                              : QStringList(report.messages.begin(), report.messages.end()).join(QStringLiteral(", "));
            qWarning().noquote() << tag + QStringLiteral(" not successful: ") + redaction::scrubText(why);
            co_return std::nullopt;
        }
        // A successful reply without rows is a normal answer, so it gives none without a log line.
        if (report.data.empty())
            co_return std::nullopt;
        // The first row is the newest only because the query sorts by reportDate in descending
        // order; changing the sort would change which report is returned.
        RailcarSpottingReportDatum newest = report.data.front();
        // Values that are not set are logged as "null", which keeps an unknown isSwitchDelivery
        // apart from a plain false.
        qInfo().noquote() << tag + QStringLiteral(": reportDate=")
                                 + (newest.reportDate ? DateTimeUtils::toIsoText(*newest.reportDate) : QStringLiteral("null"))
                                 + QStringLiteral(", isSwitchDelivery=")
                                 + (newest.isSwitchDelivery ? (*newest.isSwitchDelivery ? QStringLiteral("true") : QStringLiteral("false"))
                                                            : QStringLiteral("null"))
                                 + QStringLiteral(", switchDeliveryTime=")
                                 + newest.switchDeliveryTimeText.value_or(QStringLiteral("null"));
        co_return newest;
    } catch (const ServiceError &e) {
        // A time-out is expected and only warned about. The division by 1000.0 keeps fractions, so
        // a limit of 2500 ms is logged as 2.5s.
        if (e.kind() == ServiceError::Kind::Timeout) {
            qWarning().noquote() << tag + QStringLiteral(" timed out after ") + QString::number(timeoutMs / 1000.0)
                                        + QStringLiteral("s - allowing switch delivery");
            co_return std::nullopt;
        }
        // Other kinds of service error are logged here and then reach the last co_return, as the
        // handlers below do, so the caller cannot tell a failure from an empty list.
        qCritical().noquote() << QStringLiteral("Get railcar spotting report error: ") + redaction::scrubText(e.text());
    } catch (const JsonParseError &e) {
        qCritical().noquote() << QStringLiteral("Get railcar spotting report error: ") + redaction::scrubText(e.message());
    } catch (const std::exception &e) {
        qCritical().noquote() << QStringLiteral("Get railcar spotting report error: ") + redaction::scrubText(QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

// The toConfirm lambda is used twice: by the refusal, to decide whether to stay silent, and after
// the call, to fill the result. Keeping one test for both means that a refusal without a notice
// always comes back as a request for confirmation.
QCoro::Task<SwitchDeliveryResult> RailSpottingService::switchDelivery(bool isConfirmedByOperator,
                                                                     QDateTime switchDeliveryTime,
                                                                     boost::json::array trackSequenceList,
                                                                     QString yardLocation)
{
    boost::json::object body;
    body["trackSequenceList"] = std::move(trackSequenceList);
    body["yardLocation"] = json::toValue(yardLocation);
    body["switchDeliveryTime"] = json::toValue(DateTimeUtils::toUtcString(switchDeliveryTime));
    body["isConfirmedByOperator"] = isConfirmedByOperator;
    // Serialized once, so that the logged text is exactly the body that is sent.
    const QByteArray text = json::serialize(body);
    qInfo().noquote() << QStringLiteral("Switch Delivery: ") + QString::fromUtf8(text);

    // The railcars to confirm, when a first request was refused for them.
    const auto toConfirm = [isConfirmedByOperator](const SaveAnswer &answer) {
        // A request that was already confirmed never asks again: if it is refused for the same
        // railcars, the refusal is told like any other.
        if (isConfirmedByOperator || answer.status != 200 || !answer.document.is_object())
            return std::vector<NonEmptyEquipment>();
        const boost::json::value *data = answer.document.get_object().if_contains("data");
        if (!data || !data->is_array() || data->get_array().empty())
            return std::vector<NonEmptyEquipment>();
        // This list can still be empty although `data` has entries; the reply then counts as an
        // ordinary refusal.
        return SwitchDeliveryResult::nonEmptyOf(data);
    };
    Refusal refusal = [toConfirm](const SaveAnswer &answer) {
        if (answer.status != 200)
            return QStringLiteral("Failed to switch delivery: Status ") + QString::number(answer.status);
        // The empty text keeps the refusal silent, since the caller is going to ask the operator
        // about these railcars.
        if (!toConfirm(answer).empty())
            return QString();
        return answer.errorText(QStringLiteral(", ")).value_or(QStringLiteral("Failed to switch delivery"));
    };

    // Declared outside the try block because the result is built from it after the call.
    SaveAnswer answer;
    try {
        auto call = service_call::save(makeRequest("POST", QString::fromLatin1(kSwitchDeliveryPath), {}, text), refusal);
        answer = co_await std::move(call);
    } catch (const std::exception &e) {
        // The failure text is taken from the exception in flight, so this must stay inside the
        // handler. The bare throw passes the same exception on with its type intact.
        qCritical().noquote() << QStringLiteral("Switch delivery error: ") + scrubbedFailureText(std::current_exception());
        throw;
    }

    SwitchDeliveryResult result;
    if (answer.done) {
        const std::optional<QStringList> messages = answer.messages();
        notices::success(messages ? messages->join(QStringLiteral(", ")) : QStringLiteral("Switch delivery completed"));
        result.success = true;
        co_return result;
    }
    // Reached only when the delivery was not taken. `success` is not set on this path; an empty
    // list means a refusal that the operator has already been told about.
    result.nonEmptyEquipment = toConfirm(answer);
    result.requiresConfirmation = !result.nonEmptyEquipment.empty();
    co_return result;
}

} // namespace yard
