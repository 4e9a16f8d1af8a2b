#include "services/scan_in_out_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "utils/json_values.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace yard {

namespace {

// The reply's `errors` as a list of texts; none when it names none.
std::optional<QStringList> errorItems(const QByteArray &body)
{
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (!document || !document->is_object())
        return std::nullopt;
    const boost::json::value *errors = document->get_object().if_contains("errors");
    if (!errors || errors->is_null())
        return std::nullopt;
    if (errors->is_string())
        return QStringList{json::displayText(*errors)};
    if (!errors->is_array())
        return std::nullopt;
    QStringList items;
    for (const boost::json::value &entry : errors->get_array())
        items << json::displayText(entry);
    return items;
}

CallRules saveRules()
{
    CallRules rules;
    rules.envelope = true;
    rules.word = [](const CallFailure &failure) {
        const std::optional<QStringList> errors = errorItems(failure.body);
        const QString detail =
            errors ? errors->join(QStringLiteral(", "))
                   : QStringLiteral("The server did not accept the request (status code %1)").arg(failure.status);
        return CallWording{QStringLiteral("Failed to save data, status code: ") + QString::number(failure.status),
                           QStringLiteral("Failed: \"") + detail + QStringLiteral("\"")};
    };
    return rules;
}

} // namespace

QCoro::Task<bool> ScanInOutService::scanInTemporaryTransaction(QByteArray body)
{
    auto call = service_call::send(makeRequest("POST", QString::fromLatin1(kScanInPath), {}, std::move(body)),
                                   saveRules());
    co_await std::move(call);
    notices::success(QStringLiteral("Successfully saved"));
    co_return true;
}

QCoro::Task<bool> ScanInOutService::saveTransaction(QByteArray body, QString route)
{
    const QString path = QString::fromLatin1(kTransactionPath)
                         + QString::fromUtf8(QUrl::toPercentEncoding(route)) + QLatin1Char('/')
                         + QString::fromLatin1(kScanOutKind);
    auto call = service_call::send(makeRequest("PUT", path, {}, std::move(body)), saveRules());
    co_await std::move(call);
    notices::success(QStringLiteral("Transaction Saved"));
    co_return true;
}

} // namespace yard
