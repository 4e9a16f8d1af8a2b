#include "services/task_list_service.h"

#include "config/api.h"
#include "config/notices.h"
#include "config/service_error.h"
#include "utils/json.h"

#include <QDebug>
#include <QUrlQuery>

namespace yard {

namespace {

// The page's rows are read into records; a reply of the wrong shape fails the
// whole page and is told to the operator once, here.
template <typename Model>
Model readReply(const boost::json::value &document, const QString &path)
{
    try {
        return Model::fromJson(document);
    } catch (const JsonParseError &e) {
        qWarning().noquote() << "Unreadable reply of" << path << ":" << e.message();
        notices::error(QStringLiteral("Failed to read data ") + path);
        throw ServiceError(QStringLiteral("Failed to read data ") + path + QStringLiteral(": ") + e.message());
    }
}

} // namespace

QCoro::Task<boost::json::value> TaskListService::post(QString path, boost::json::object body, int page)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kPerPage));
    auto call = Api::instance().client().post(path, json::serialize(body), query);
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200) {
        notices::error(QStringLiteral("Failed to load data ") + path);
        throw ServiceError(QStringLiteral("Failed to load data, status code: ") + QString::number(reply.status));
    }
    std::optional<boost::json::value> document = json::tryParse(reply.body);
    if (!document) {
        qWarning().noquote() << "Reply of" << path << "is not JSON";
        notices::error(QStringLiteral("Failed to read data ") + path);
        throw ServiceError(QStringLiteral("Failed to read data ") + path);
    }
    co_return std::move(*document);
}

QCoro::Task<InboundTaskModel> TaskListService::getInboundTaskPaginated(boost::json::object body, int page)
{
    const QString path = QString::fromLatin1(kInboundPath);
    auto call = post(path, std::move(body), page);
    const boost::json::value document = co_await std::move(call);
    co_return readReply<InboundTaskModel>(document, path);
}

QCoro::Task<StorageModel> TaskListService::getStorageTaskPaginated(boost::json::object body, int page)
{
    const QString path = QString::fromLatin1(kStoragePath);
    auto call = post(path, std::move(body), page);
    const boost::json::value document = co_await std::move(call);
    co_return readReply<StorageModel>(document, path);
}

QCoro::Task<TemporaryStorage> TaskListService::getTemporaryStoragePaginated(boost::json::object body, int page)
{
    const QString path = QString::fromLatin1(kTemporaryStoragePath);
    auto call = post(path, std::move(body), page);
    const boost::json::value document = co_await std::move(call);
    co_return readReply<TemporaryStorage>(document, path);
}

} // namespace yard
