#include "services/transload_service.h"

#include "config/api.h"
#include "config/notices.h"
#include "config/service_error.h"
#include "utils/json.h"

#include <QDebug>
#include <QStringList>
#include <QUrlQuery>

#include <exception>

namespace yard {

namespace {

QUrlQuery pagedQuery(std::initializer_list<std::pair<const char *, int>> items)
{
    QUrlQuery query;
    for (const auto &[name, value] : items)
        query.addQueryItem(QString::fromLatin1(name), QString::number(value));
    return query;
}

QCoro::Task<HttpReply> postJson(QString path, boost::json::object body, QUrlQuery query)
{
    auto call = Api::instance().client().post(path, json::serialize(body), query);
    co_return co_await std::move(call);
}

QString statusText(const QString &prefix, int status)
{
    return prefix + QString::number(status);
}

// The reply's `errors` as one text: list entries joined with ", ", a text
// as it is; nothing readable gives "".
QString errorsText(const QByteArray &body)
{
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (!document || !document->is_object())
        return QString();
    const boost::json::value *errors = document->get_object().if_contains("errors");
    if (!errors)
        return QString();
    if (errors->is_array()) {
        QStringList parts;
        for (const auto &entry : errors->get_array())
            parts << json::displayText(entry);
        return parts.join(QStringLiteral(", "));
    }
    return json::displayText(*errors);
}

// Whether the reply is a JSON object whose `success` is true.
bool succeeded(const boost::json::value &document)
{
    if (!document.is_object())
        return false;
    const boost::json::value *success = document.get_object().if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

// Reads the reply into a record; an unreadable reply is told to the operator
// once, here, and fails the call.
template <typename Model>
Model readShown(const QByteArray &body, const QString &path)
{
    try {
        return Model::fromJson(json::parse(body, path));
    } catch (const JsonParseError &e) {
        qWarning().noquote() << "Unreadable reply of" << path << ":" << e.message();
        notices::error(QStringLiteral("Failed to read data ") + path);
        throw ServiceError(QStringLiteral("Failed to read data ") + path + QStringLiteral(": ") + e.message());
    }
}

} // namespace

QCoro::Task<AllInbound> TransloadService::getAllInbound(boost::json::object body)
{
    const QString path = QString::fromLatin1(kAllInboundPath);
    auto call = postJson(path, std::move(body), pagedQuery({{"page", 1}, {"perPage", 10000}}));
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200)
        throw ServiceError(statusText(QStringLiteral("Failed to load Inventory data, status code: "), reply.status));
    const boost::json::value document = json::parse(reply.body, path);
    // A refusal never passes as an empty list.
    if (!succeeded(document))
        throw ServiceError(statusText(QStringLiteral("Failed to load Inventory data, status code: "), reply.status));
    co_return AllInbound::fromJson(document);
}

QCoro::Task<IncompletePallet> TransloadService::getAllIncompletePallet(boost::json::object body)
{
    const QString path = QString::fromLatin1(kIncompletePalletsPath);
    auto call = postJson(path, std::move(body), pagedQuery({{"page", 1}, {"perPage", 10000}}));
    const HttpReply reply = co_await std::move(call);
    const QString refusal =
        statusText(QStringLiteral("Failed to load GetAllIncompletePallets data, status code: "), reply.status);
    if (reply.status != 200)
        throw ServiceError(refusal);
    const std::optional<boost::json::value> document = json::tryParse(reply.body);
    if (!document || !succeeded(*document))
        throw ServiceError(refusal);
    co_return IncompletePallet::fromJson(*document);
}

QCoro::Task<transload_booking::TransloadBooking> TransloadService::getAllTransloadBooking(boost::json::object body)
{
    const QString path = QString::fromLatin1(kTransloadBookingPath);
    auto call = postJson(path, std::move(body), pagedQuery({{"perPage", 1000}, {"page", 1}}));
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200) {
        notices::error(QStringLiteral("Failed: \"") + errorsText(reply.body) + QStringLiteral("\""));
        throw ServiceError(statusText(QStringLiteral("Failed to load booking data, status code: "), reply.status));
    }
    co_return readShown<transload_booking::TransloadBooking>(reply.body, path);
}

QCoro::Task<OutboundEquipementModel> TransloadService::getAllOutboundEquipment(boost::json::object body)
{
    const QString path = QString::fromLatin1(kOutboundEquipmentPath);
    auto call = postJson(path, std::move(body), pagedQuery({{"perPage", 200}}));
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200) {
        notices::error(QStringLiteral("Failed to load data ") + path);
        throw ServiceError(statusText(QStringLiteral("Failed to load data, status code: "), reply.status));
    }
    co_return readShown<OutboundEquipementModel>(reply.body, path);
}

QCoro::Task<TransloadTransaction> TransloadService::getAllTransaction(boost::json::object body)
{
    const QString path = QString::fromLatin1(kTransactionPath);
    try {
        auto call = postJson(path, std::move(body), pagedQuery({{"perPage", 200}}));
        const HttpReply reply = co_await std::move(call);
        if (reply.status != 200) {
            notices::error(QStringLiteral("Failed to load data ") + path);
            throw ServiceError(statusText(QStringLiteral("Failed to load data, status code: "), reply.status));
        }
        co_return TransloadTransaction::fromJson(json::parse(reply.body, path));
    } catch (const SessionExpired &) {
        // The sign-out has told the operator already.
        throw;
    } catch (const std::exception &e) {
        QString text;
        if (const auto *failure = dynamic_cast<const RequestFailure *>(&e))
            text = failure->message();
        else
            text = QString::fromUtf8(e.what());
        notices::error(QStringLiteral("Please try again later. Uri: ") + path + QStringLiteral("  Error: ") + text);
        throw;
    }
}

} // namespace yard
