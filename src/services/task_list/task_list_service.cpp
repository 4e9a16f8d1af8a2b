/*
 * Turns typed filters into JSON bodies and loads one page of a task list for each request. The
 * three public calls differ only in their model, path and bodyOf() overload; fetchPage() does the
 * shared work of adding the paging query and the failure wording from pageRules(). The path serves
 * both as the address of the request and as the name shown in its popups.
 */
#include "services/task_list/task_list_service.h"

#include "net/service_call.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"

#include <QUrlQuery>

namespace yard {

namespace {

// A refused status and an unreadable reply each show one popup naming the
// path; the failure's text adds the reader's reason when the body was JSON.
CallRules pageRules(const QString &path)
{
    CallRules rules;
    // The path is captured by value because the rule is called after this function has returned.
    // In each wording the first text is the failure's and the second the popup's: a status of 404
    // fails with "Failed to load data, status code: 404" while the popup names the path.
    rules.word = [path](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{QStringLiteral("Failed to load data, status code: ") + QString::number(failure.status),
                               QStringLiteral("Failed to load data ") + path};
        // A page the server refused: its errors.
        if (failure.kind == ServiceError::Kind::Refused)
            return CallWording{failure.reason, QStringLiteral("Failed to load data ") + path + QStringLiteral(": ")
                                                   + failure.reason};
        // Every kind of failure not handled above ends here. The reader's reason goes only into
        // the failure's text, never into the popup.
        const QString unread = QStringLiteral("Failed to read data ") + path;
        return CallWording{failure.isJson ? unread + QStringLiteral(": ") + failure.reason : unread, unread};
    };
    return rules;
}

boost::json::value textOrNull(const std::optional<QString> &text)
{
    // A missing value is sent as an explicit null, so the key stays in the body.
    return text ? json::toValue(*text) : boost::json::value(nullptr);
}

std::optional<QString> utcText(const std::optional<QDateTime> &day)
{
    if (!day)
        return std::nullopt;
    return DateTimeUtils::toUtcString(*day);
}

// The calendar date of the UTC text.
std::optional<QString> utcDatePart(const std::optional<QDateTime> &day)
{
    std::optional<QString> text = utcText(day);
    // Cuts the text before its "T". The date is the UTC one and can differ from the local day:
    // 22:00 at UTC-5 is 03:00 UTC on the next day, so the next day's date is sent.
    if (text)
        *text = text->left(text->indexOf(QLatin1Char('T')));
    return text;
}

boost::json::object bodyOf(const InboundTaskFilter &filter)
{
    boost::json::object body;
    // The key is sent only when printing is asked for; it is never sent as false.
    if (filter.printing)
        body["isPrintingRequired"] = true;
    body["equipmentNumber"] = json::toValue(filter.equipmentNumber);
    body["taskDate"] = textOrNull(utcText(filter.taskDate));
    body["currentLocation"] = json::toValue(filter.currentLocation);
    return body;
}

boost::json::object bodyOf(const StorageTaskFilter &filter)
{
    boost::json::object body;
    // Texts that are not searched for are still sent, as "".
    body["locationCode"] = json::toValue(filter.locationCode);
    body["scheduleDate"] = textOrNull(utcDatePart(filter.scheduleDate));
    body["yardLocation"] = json::toValue(filter.yardLocation);
    body["grade"] = json::toValue(filter.grade);
    body["lotNumber"] = json::toValue(filter.lotNumber);
    return body;
}

boost::json::object bodyOf(const TemporaryStorageFilter &filter)
{
    boost::json::object body;
    body["sourceEquipmentNumber"] = json::toValue(filter.sourceEquipmentNumber);
    body["lotNumber"] = json::toValue(filter.lotNumber);
    return body;
}

template <typename Model>
QCoro::Task<Model> fetchPage(const char *endpoint, boost::json::object body, int page)
{
    const QString path = QString::fromLatin1(endpoint);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(TaskListService::kPerPage));
    auto call = service_call::fetch<Model>(makeRequest("POST", path, query, json::serialize(body)),
                                           pageRules(path));
    co_return co_await std::move(call);
}

} // namespace

QCoro::Task<InboundTaskModel> TaskListService::getInboundTaskPaginated(InboundTaskFilter filter, int page)
{
    return fetchPage<InboundTaskModel>(kInboundPath, bodyOf(filter), page);
}

QCoro::Task<StorageModel> TaskListService::getStorageTaskPaginated(StorageTaskFilter filter, int page)
{
    return fetchPage<StorageModel>(kStoragePath, bodyOf(filter), page);
}

QCoro::Task<TemporaryStorage> TaskListService::getTemporaryStoragePaginated(TemporaryStorageFilter filter, int page)
{
    return fetchPage<TemporaryStorage>(kTemporaryStoragePath, bodyOf(filter), page);
}

} // namespace yard
