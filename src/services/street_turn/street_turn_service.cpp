/*
 * Loads pages of street-turn requests and sends the approval of a single one. The bodies are built
 * by functions of their own, from the filter or from the container's figures. Both calls hand a
 * server's refusal back as a normal result: a refused page is returned with its rows, and a
 * refused approval as an answer that the caller has to test. The save call gets the wording of a
 * refused approval from approvalRefusal(), and the log line is written afterwards from the same
 * answer.
 */
#include "services/street_turn/street_turn_service.h"

#include "net/notices.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/redaction.h"

#include <QDebug>
#include <QUrlQuery>

namespace yard {

boost::json::object StreetTurnFilter::toJson() const
{
    boost::json::object o;
    o["streetTurnConfirmed"] = false;
    o["isOperator"] = true;
    // An empty filter leaves its key out altogether, so the body never holds an empty text or an
    // empty list.
    if (!equipmentNumber.isEmpty())
        o["equipmentNumber"] = json::toValue(equipmentNumber);
    if (!shippingLine.isEmpty())
        o["shippingLine"] = json::toValue(shippingLine);
    if (!equipmentSizeList.isEmpty())
        o["equipmentSizeList"] = json::textListValue(std::vector<QString>(equipmentSizeList.begin(),
                                                                          equipmentSizeList.end()));
    return o;
}

QCoro::Task<StreetTurnPage> StreetTurnService::getAllStreetTurnRequest(int page, StreetTurnFilter filter)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kPageSize));
    CallRules rules = call_rules::load(QStringLiteral("Failed to load street turn requests"),
                                       QStringLiteral("Failed to load street turn requests, status code: "));
    // A refused page is read here, below.
    rules.refuseUnsuccessful = false;
    auto call = service_call::fetch<StreetTurnPage>(
        makeRequest("POST", QString::fromLatin1(kListPath), query, json::serialize(filter.toJson())),
        std::move(rules));
    StreetTurnPage result = co_await std::move(call);
    // A refused page still has rows to show; its errors are told beside them.
    if (result.refused())
        notices::error(result.errorText());
    co_return result;
}

boost::json::object StreetTurnService::approvalBody(const QString &equipmentId, const QString &line,
                                                    const QDateTime &streetTurnDate, double maxGrossWeight,
                                                    double tareWeight)
{
    boost::json::object item;
    item["equipmentId"] = json::toValue(equipmentId);
    item["maxGrossWeight"] = maxGrossWeight;
    item["tareWeight"] = tareWeight;
    boost::json::object o;
    // The single container goes out as a list of one, in the form
    // {"equipment":[{...}],"line":...,"streetTurnDate":...}.
    o["equipment"] = boost::json::array{std::move(item)};
    o["line"] = json::toValue(line);
    o["streetTurnDate"] = json::toValue(DateTimeUtils::toUtcString(streetTurnDate));
    return o;
}

// With the errors "A" and "B", a status of 200 gives "A, B" and a status of 400 gives "Failed to
// confirm street turn: A, B".
QString StreetTurnService::approvalRefusal(const SaveAnswer &answer)
{
    const QString failed = QStringLiteral("Failed to confirm street turn");
    const QString errors = answer.errorText(QStringLiteral(", ")).value_or(QString());
    // Errors made up only of spaces count as none, so the operator is never shown a blank notice.
    if (errors.trimmed().isEmpty())
        return failed;
    // A refusal with a status of its own says first that nothing was
    // confirmed; the server's reasons follow.
    return answer.status == 200 ? errors : failed + QStringLiteral(": ") + errors;
}

QCoro::Task<SaveAnswer> StreetTurnService::approveStreetTurnRequest(QString equipmentId, QString line,
                                                                   QDateTime streetTurnDate, double maxGrossWeight,
                                                                   double tareWeight)
{
    const QByteArray body =
        json::serialize(approvalBody(equipmentId, line, streetTurnDate, maxGrossWeight, tareWeight));
    qInfo().noquote() << "Approve Street Turn Request: " + QString::fromUtf8(body);
    auto call = service_call::save(makeRequest("POST", QString::fromLatin1(kApprovePath), {}, body),
                                   [](const SaveAnswer &answer) { return approvalRefusal(answer); });
    SaveAnswer answer = co_await std::move(call);
    if (!answer) {
        // The limit counts bytes of the raw body, before it is decoded, and keeps a large error
        // page out of the log.
        const QString data = QString::fromUtf8(answer.body.left(2000));
        // The scrubber depends on whether the text was cut: a body of 2500 bytes goes through
        // scrubCutText, one of exactly 2000 through scrubText. The server's text is filled in
        // last, so a "%1" inside it is not taken for a placeholder.
        qWarning().noquote() << QStringLiteral("Failed to approve street turn, status code: %1, data: %2")
                                    .arg(answer.status)
                                    .arg(answer.body.size() > 2000 ? redaction::scrubCutText(data)
                                                                   : redaction::scrubText(data));
    }
    co_return answer;
}

} // namespace yard
