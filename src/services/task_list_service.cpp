/*
 * Loads one page of a task list from a filter body that the caller has already built. The three
 * public calls only choose the model and the path; fetchPage() adds the paging query, sends the
 * body as given and reads the reply, with the failure wording from pageRules().
 */
#include "services/task_list_service.h"

#include "config/service_call.h"
#include "utils/json.h"

#include <QUrlQuery>

namespace yard {

namespace {

// A refused status and an unreadable reply each show one popup naming the
// path; the failure's text adds the reader's reason when the body was JSON.
CallRules pageRules(const QString &path)
{
    CallRules rules;
    // Captures the path by value, since the rule is called after this function has returned. The
    // first text of a wording is the failure's, the second the popup's.
    rules.word = [path](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{QStringLiteral("Failed to load data, status code: ") + QString::number(failure.status),
                               QStringLiteral("Failed to load data ") + path};
        // Every kind of failure other than a status is worded as an unreadable reply.
        const QString unread = QStringLiteral("Failed to read data ") + path;
        return CallWording{failure.isJson ? unread + QStringLiteral(": ") + failure.reason : unread, unread};
    };
    return rules;
}

template <typename Model>
QCoro::Task<Model> fetchPage(const char *endpoint, boost::json::object body, int page)
{
    const QString path = QString::fromLatin1(endpoint);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(TaskListService::kPerPage));
    // The body is not checked or completed here, so a wrong key in it shows only in the server's
    // answer.
    auto call = service_call::fetch<Model>(service_call::request("POST", path, query, json::serialize(body)),
                                           pageRules(path));
    co_return co_await std::move(call);
}

} // namespace

QCoro::Task<InboundTaskModel> TaskListService::getInboundTaskPaginated(boost::json::object body, int page)
{
    return fetchPage<InboundTaskModel>(kInboundPath, std::move(body), page);
}

QCoro::Task<StorageModel> TaskListService::getStorageTaskPaginated(boost::json::object body, int page)
{
    return fetchPage<StorageModel>(kStoragePath, std::move(body), page);
}

QCoro::Task<TemporaryStorage> TaskListService::getTemporaryStoragePaginated(boost::json::object body, int page)
{
    return fetchPage<TemporaryStorage>(kTemporaryStoragePath, std::move(body), page);
}

} // namespace yard
