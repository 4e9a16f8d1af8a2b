/*
 * Changes container data on the server, loads the container sizes and deletes transload
 * transactions. The update and the deletion both read the reply's `success` flag in three states:
 * true, false, or absent, which is an error when the status is 200. Both show a notice for the
 * outcomes the server states, but they report a refusal differently: the update returns it in its
 * reply, the deletion throws. Requests are built completely before they are sent, so a picture
 * that cannot be read stops an update before anything reaches the server.
 */
#include "services/container_change_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "config/service_error.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/picture_name.h"

#include <QDebug>
#include <QFile>
#include <QUrlQuery>

namespace yard {

namespace {

// The reply's `success`, when it is a true or false; none otherwise.
std::optional<bool> successOf(const std::optional<boost::json::value> &document)
{
    // The type checks must come first, since get_object() and get_bool() do not check the type
    // themselves. A text such as "true" counts as no flag.
    if (!document || !document->is_object())
        return std::nullopt;
    const boost::json::value *success = document->get_object().if_contains("success");
    if (!success || !success->is_bool())
        return std::nullopt;
    return success->get_bool();
}

// The reply's list under `key` joined with ", " (a lone text as it is).
QString joined(const std::optional<boost::json::value> &document, std::string_view key)
{
    // A reply that is not JSON gives an empty text.
    return document ? json::joinedText(*document, key) : QString();
}

// Marked as never returning, so callers may read the optional flag after calling this in the
// missing case.
[[noreturn]] void failWithoutSuccess(const QString &path, int status)
{
    // The server answered without saying whether it took the change; there
    // is nothing to tell the operator beyond the failed action.
    throw ServiceError(ServiceError::Kind::Refused, path + QStringLiteral(": the reply has no success flag"), status,
                       true);
}

} // namespace

// "A1, B2" becomes "A1" and "B2". The empty text is handled first because splitting it would give
// one empty piece, and so a seal without a number.
QStringList ContainerChangeService::sealList(const QString &sealText)
{
    if (sealText.isEmpty())
        return {};
    QStringList seals;
    for (const QString &piece : sealText.split(QLatin1Char(',')))
        seals << piece.trimmed();
    return seals;
}

// Reads the picture files whole and puts them in the JSON as base64. Throws a Local ServiceError
// at the first file that will not open, so no partial body is returned.
QByteArray ContainerChangeService::updateBody(const ContainerUpdate &update)
{
    json::object body;
    body["equipmentId"] = json::toValue(update.equipmentId);
    body["equipmentSize"] = json::toValue(update.equipmentSize);
    body["maxWeight"] = json::toValue(update.maxWeight);
    body["tareWeight"] = json::toValue(update.tareWeight);
    body["equipmentStatus"] = json::toValue(update.equipmentStatus);
    boost::json::array seals;
    for (const QString &seal : sealList(update.sealText))
        seals.push_back(json::toValue(seal));
    body["sealNumber"] = std::move(seals);
    boost::json::array pictures;
    // Trimmed once for all pictures; a number of only spaces counts as missing and is passed to
    // formatPictureName as none.
    const QString number = update.equipmentNumber.trimmed();
    for (const PictureModel &slot : update.pictures) {
        if (!slot.hasPicture())
            continue;
        QFile file(*slot.pictureFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ServiceError(ServiceError::Kind::Local,
                               QStringLiteral("The picture %1 could not be read").arg(slot.pictureType));
        const QByteArray bytes = file.readAll();
        json::object picture;
        picture["pictureType"] = json::toValue(slot.pictureType);
        picture["pictureName"] = json::toValue(formatPictureName(
            number.isEmpty() ? std::nullopt : std::optional<QString>(number), pictureExtension(*slot.pictureFile),
            slot.pictureType));
        picture["file"] = json::toValue(QString::fromLatin1(bytes.toBase64()));
        pictures.push_back(std::move(picture));
    }
    // Left out when no slot has a picture, unlike "sealNumber", which is sent even as an empty
    // list.
    if (!pictures.empty())
        body["pictures"] = std::move(pictures);
    return json::serialize(body);
}

QCoro::Task<ContainerUpdateReply> ContainerChangeService::updateEquipment(ContainerUpdate update)
{
    const QString path = QString::fromLatin1(kUpdateEquipmentPath);
    const QByteArray body = updateBody(update);
    qInfo().noquote() << "Update Equipment:" << update.equipmentId << update.equipmentStatus;
    auto call = service_call::exchange(makeRequest("POST", path, {}, body));
    const HttpReply reply = co_await std::move(call);
    qInfo().noquote() << "Update Equipment reply:" << reply.status;
    // Checked before the body is parsed: with any status but 200 the reply's own texts are not
    // used, and the caller gets an exception as well as the notice.
    if (reply.status != 200) {
        notices::error(QStringLiteral("Failed to modify container data"));
        throw ServiceError(ServiceError::Kind::Status,
                           QStringLiteral("Failed to modify container  data, status code: ")
                               + QString::number(reply.status),
                           reply.status, true);
    }
    const std::optional<boost::json::value> document = json::tryParse(reply.body);
    const std::optional<bool> success = successOf(document);
    // Covers a body that is not JSON, one that is not an object, and a flag that is not a true or
    // false. After this the flag can be read.
    if (!success)
        failWithoutSuccess(path, reply.status);
    ContainerUpdateReply outcome;
    outcome.success = *success;
    if (outcome.success) {
        outcome.text = joined(document, "messages");
        notices::success(outcome.text);
    } else {
        // A refusal is a normal result here: the caller must look at outcome.success, as no
        // exception is thrown.
        outcome.text = joined(document, "errors");
        notices::error(outcome.text);
    }
    co_return outcome;
}

QCoro::Task<std::vector<ConfigCache>> ContainerChangeService::getContainerSizes()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("ContainerSize"));
    CallRules rules;
    // Only a bad status gets its own wording, for example "Failed to load containerSize data,
    // status code: 404"; other failures keep their reason.
    rules.word = [](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{QStringLiteral("Failed to load containerSize data, status code: %1").arg(failure.status),
                               QStringLiteral("Failed to load containerSize data")};
        return CallWording{failure.reason, QString()};
    };
    auto call = service_call::fetch<std::vector<ConfigCache>>(
        makeRequest("GET", QString::fromLatin1(kContainerSizesPath), query), rules,
        [](const boost::json::value &document) {
            std::vector<ConfigCache> entries;
            // get_array() below does not check the type, so anything but a list has to be turned
            // away here. An empty list is accepted and gives no entries.
            if (!document.is_array())
                throw JsonParseError(QStringLiteral("the container sizes are not a list"));
            for (const boost::json::value &entry : document.get_array())
                entries.push_back(ConfigCache::fromJson(entry));
            return entries;
        });
    co_return co_await std::move(call);
}

QCoro::Task<void> ContainerChangeService::deleteTransaction(QString transloadOrderId, QString loadingInstructionId,
                                                            QString transloadTransactionId)
{
    const QString path = QString::fromLatin1(kDeleteTransactionPath);
    json::object body;
    body["transloadOrderId"] = json::toValue(transloadOrderId);
    body["loadingInstructionId"] = json::toValue(loadingInstructionId);
    body["transloadTransactionId"] = json::toValue(transloadTransactionId);
    auto call = service_call::exchange(makeRequest("PUT", path, {}, json::serialize(body)));
    const HttpReply reply = co_await std::move(call);
    // Parsed whatever the status is, because the notice for a failed deletion quotes the reply's
    // "errors" also when the status is not 200.
    const std::optional<boost::json::value> document = json::tryParse(reply.body);
    const std::optional<bool> success = successOf(document);
    // Must come before the next test, which reads the flag without checking that it is there. With
    // another status a missing flag does not matter, since the call has failed anyway.
    if (reply.status == 200 && !success)
        failWithoutSuccess(path, reply.status);
    if (reply.status == 200 && *success) {
        notices::success(QStringLiteral("Successfully deleted"));
        co_return;
    }
    notices::error(QStringLiteral("Failed: \"") + joined(document, "errors") + QStringLiteral("\""));
    // Reached with status 200 and a flag of false, which is Refused, or with any other status,
    // even if the flag says true. A caller that gets no exception can therefore take the
    // transaction as deleted.
    throw ServiceError(reply.status == 200 ? ServiceError::Kind::Refused : ServiceError::Kind::Status,
                       QStringLiteral("Failed to load data, status code: ") + QString::number(reply.status),
                       reply.status, true);
}

} // namespace yard
