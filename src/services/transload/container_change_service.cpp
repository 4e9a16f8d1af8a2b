/*
 * Changes a container's master data and removes one transaction of an order, each with a single
 * request whose JSON body is built here. Both calls go through service_call::save with a lambda
 * that words the failure popup, then look at the same answer again to choose between returning and
 * throwing. A status 200 without a success flag throws in both. They part on a refusal: the update
 * returns a reply with `success` false, while the removal throws, so a caller has to handle the
 * two differently.
 */
#include "services/transload/container_change_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "net/service_error.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/picture_name.h"

#include <QDebug>
#include <QFile>
#include <QUrlQuery>

namespace yard {

namespace {

[[noreturn]] void failWithoutSuccess(const QString &path, int status)
{
    // The server answered without saying whether it took the change; there
    // is nothing to tell the operator beyond the failed action.
    throw ServiceError(ServiceError::Kind::Refused, path + QStringLiteral(": the reply has no success flag"), status,
                       true);
}

} // namespace

QStringList ContainerChangeService::sealList(const QString &sealText)
{
    // Splitting an empty text would give one empty piece, so without this check a container with
    // no seals would be sent with one empty seal. A text of blanks alone passes the check and does
    // give one empty piece.
    if (sealText.isEmpty())
        return {};
    QStringList seals;
    for (const QString &piece : sealText.split(QLatin1Char(',')))
        seals << piece.trimmed();
    return seals;
}

QByteArray ContainerChangeService::updateBody(const ContainerUpdate &update)
{
    json::object body;
    // The object keeps its keys in insertion order, so the order of these lines is the order in
    // the body.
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
    const QString number = update.equipmentNumber.trimmed();
    for (const PictureModel &slot : update.pictures) {
        // The dereferences of pictureFile below rely on this check.
        if (!slot.hasPicture())
            continue;
        QFile file(*slot.pictureFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ServiceError(ServiceError::Kind::Local,
                               QStringLiteral("The picture %1 could not be read").arg(slot.pictureType));
        const QByteArray bytes = file.readAll();
        json::object picture;
        picture["pictureType"] = json::toValue(slot.pictureType);
        // A blank number is handed over as nullopt, not as an empty text; `number` was trimmed
        // above, so blanks alone count as none.
        picture["pictureName"] = json::toValue(formatPictureName(
            number.isEmpty() ? std::nullopt : std::optional<QString>(number), pictureExtension(*slot.pictureFile),
            slot.pictureType));
        picture["file"] = json::toValue(QString::fromLatin1(bytes.toBase64()));
        pictures.push_back(std::move(picture));
    }
    if (!pictures.empty())
        body["pictures"] = std::move(pictures);
    return json::serialize(body);
}

QCoro::Task<ContainerUpdateReply> ContainerChangeService::updateEquipment(ContainerUpdate update)
{
    const QString path = QString::fromLatin1(kUpdateEquipmentPath);
    // Built before the request exists, so a picture that cannot be read throws here and nothing is
    // sent.
    const QByteArray body = updateBody(update);
    qInfo().noquote() << "Update Equipment:" << update.equipmentId << update.equipmentStatus;
    auto call = service_call::save(makeRequest("POST", path, {}, body), [](const SaveAnswer &answer) {
        if (answer.status != 200)
            return QStringLiteral("Failed to modify container data");
        // A reply that does not say whether the change was taken tells nothing.
        return answer.hasSuccessFlag() ? json::joinedText(answer.document, "errors") : QString();
    });
    const SaveAnswer answer = co_await std::move(call);
    qInfo().noquote() << "Update Equipment reply:" << answer.status;
    if (answer.status != 200)
        throw ServiceError(ServiceError::Kind::Status,
                           QStringLiteral("Failed to modify container  data, status code: ")
                               + QString::number(answer.status),
                           answer.status, true);
    if (!answer.hasSuccessFlag())
        failWithoutSuccess(path, answer.status);
    ContainerUpdateReply outcome;
    outcome.success = answer.done;
    if (outcome.success) {
        outcome.text = json::joinedText(answer.document, "messages");
        notices::success(outcome.text);
    } else {
        // No notice is raised here because the lambda above has already given these errors to the
        // call as its popup text; one here would show them twice.
        outcome.text = json::joinedText(answer.document, "errors");
    }
    co_return outcome;
}

QCoro::Task<void> ContainerChangeService::deleteTransaction(QString transloadOrderId, QString loadingInstructionId,
                                                            QString transloadTransactionId)
{
    const QString path = QString::fromLatin1(kDeleteTransactionPath);
    json::object body;
    body["transloadOrderId"] = json::toValue(transloadOrderId);
    body["loadingInstructionId"] = json::toValue(loadingInstructionId);
    body["transloadTransactionId"] = json::toValue(transloadTransactionId);
    auto call = service_call::save(makeRequest("PUT", path, {}, json::serialize(body)), [](const SaveAnswer &answer) {
        if (answer.status == 200 && !answer.hasSuccessFlag())
            return QString();
        return QStringLiteral("Failed: \"") + json::joinedText(answer.document, "errors") + QStringLiteral("\"");
    });
    const SaveAnswer answer = co_await std::move(call);
    // Tested before the final throw, which would otherwise report a reply without a flag as a
    // refusal by the server.
    if (answer.status == 200 && !answer.hasSuccessFlag())
        failWithoutSuccess(path, answer.status);
    if (answer.done) {
        notices::success(QStringLiteral("Successfully deleted"));
        co_return;
    }
    // Status 200 at this point means the server said no, so the kind is Refused. The text does not
    // tell the two cases apart: a refusal reads "Failed to load data, status code: 200", so code
    // that needs the difference must look at the kind.
    throw ServiceError(answer.status == 200 ? ServiceError::Kind::Refused : ServiceError::Kind::Status,
                       QStringLiteral("Failed to load data, status code: ") + QString::number(answer.status),
                       answer.status, true);
}

} // namespace yard
