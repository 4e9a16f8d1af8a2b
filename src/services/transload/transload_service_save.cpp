// The save of one transload transaction, shared by the bag, big-bag and
// bulk screens and by the scan-out.

#include "services/transload/transload_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "utils/json_values.h"

#include <QStringList>

namespace yard {

namespace {

const QStringList &allowedModes()
{
    static const QStringList modes{QStringLiteral("IntoStorage"), QStringLiteral("FromInbound"),
                                   QStringLiteral("FromStorage")};
    return modes;
}

const QStringList &allowedTypes()
{
    static const QStringList types{QStringLiteral("Bag"), QStringLiteral("Bgr"), QStringLiteral("Blk")};
    return types;
}

// The reply's `errors` as the operator reads it: a list as "[A, B]", a text
// as it is, none (or a body that is no JSON object) as "null".
QString errorsText(const QByteArray &body)
{
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (!document || !document->is_object())
        return QStringLiteral("null");
    const boost::json::value *errors = document->get_object().if_contains("errors");
    if (!errors || errors->is_null())
        return QStringLiteral("null");
    if (!errors->is_array())
        return json::displayText(*errors);
    QStringList items;
    for (const boost::json::value &item : errors->get_array())
        items << (item.is_null() ? QStringLiteral("null") : json::displayText(item));
    return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// A 200 whose `success` is missing or not a boolean: the reply is not the
// server's answer to a save, so nothing is shown.
bool lacksSuccessFlag(const CallFailure &failure)
{
    if (failure.status != 200)
        return false;
    const std::optional<boost::json::value> document = json::tryParse(failure.body);
    if (!document || !document->is_object())
        return true;
    const boost::json::value *success = document->get_object().if_contains("success");
    return !success || !success->is_bool();
}

CallRules saveTransactionRules()
{
    CallRules rules;
    rules.envelope = true;
    rules.word = [](const CallFailure &failure) {
        const QString text = QStringLiteral("Failed to save data, status code: ") + QString::number(failure.status);
        if (lacksSuccessFlag(failure))
            return CallWording{text, QString()};
        return CallWording{text, QStringLiteral("Failed: \"") + errorsText(failure.body) + QStringLiteral("\"")};
    };
    return rules;
}

} // namespace

QCoro::Task<void> TransloadService::saveTransaction(AddTransactionModel transaction, QString mode, QString type)
{
    if (!allowedModes().contains(mode) || !allowedTypes().contains(type)) {
        const QString text =
            QStringLiteral("This transaction cannot be saved: unknown kind \"%1/%2\"").arg(mode, type);
        notices::error(text);
        throw ServiceError(ServiceError::Kind::Local, text, std::nullopt, true);
    }
    const QString path = QString::fromLatin1(kSaveTransactionPath) + QLatin1Char('/') + mode + QLatin1Char('/') + type;
    auto call = service_call::send(makeRequest("PUT", path, {}, addTransactionModelToJson(transaction)),
                                   saveTransactionRules());
    co_await std::move(call);
    notices::success(QStringLiteral("Transaction Saved"));
}

} // namespace yard
