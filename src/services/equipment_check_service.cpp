/*
 * Sends equipment inspections and pictures and fetches the crew list through the shared API
 * client, each as a coroutine that resumes once the reply is in. The save and upload calls judge a
 * reply with isDone and log a refusal through logRefusal, which takes its texts from replyErrors.
 * saveInspectionBase64NoBack goes through postInspection, which logs a refusal but leaves telling
 * the operator to its caller. The crew list has its own rules and reports failure by throwing
 * ServiceError instead of returning false.
 */
#include "services/equipment_check_service.h"

#include "config/api.h"
#include "config/notices.h"
#include "config/service_error.h"
#include "utils/json_values.h"

#include <QLoggingCategory>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcInspection, "yard.inspection")

const QString kRejectedText = QStringLiteral("Failed to save inspection , ");
const QString kRejectedUploadText = QStringLiteral("Failed to save inspection, ");

// A refused call goes to the log by status and the server's errors only:
// the bodies carry names, user ids and pictures.
void logRefusal(const char *what, int status, const QByteArray &body)
{
    qCWarning(lcInspection).noquote() << what << "refused, status" << status << "errors:"
                                      << InspectionService::replyErrors(body).join(QStringLiteral("; "));
}

} // namespace

bool InspectionReply::done() const
{
    return InspectionService::isDone(status, body);
}

QString InspectionReply::reason() const
{
    const QStringList errors = InspectionService::replyErrors(body);
    // A refusal without an error text still names its status, so the popup
    // never ends in nothing.
    return errors.isEmpty() ? QStringLiteral("status code: %1").arg(status) : errors.first();
}

// Takes a body of any shape: one that is not JSON, is not an object or has no "errors" array gives
// an empty list, which reason() then replaces with the status code.
QStringList InspectionService::replyErrors(const QByteArray &body)
{
    QStringList errors;
    const auto parsed = json::tryParse(body);
    if (!parsed || !parsed->is_object())
        return errors;
    const json::value *list = parsed->get_object().if_contains("errors");
    if (!list || !list->is_array())
        return errors;
    for (const json::value &item : list->get_array())
        errors << json::displayText(item);
    return errors;
}

// Needs both status 200 and a JSON object whose "success" is the boolean true; a 200 reply with
// "success": false or without the key counts as refused.
bool InspectionService::isDone(int status, const QByteArray &body)
{
    if (status != 200)
        return false;
    const auto parsed = json::tryParse(body);
    if (!parsed || !parsed->is_object())
        return false;
    const json::value *success = parsed->get_object().if_contains("success");
    // The kind is tested before the value is read, so "success": 1 or "success": "true" is a
    // refusal too.
    return success && success->is_bool() && success->get_bool();
}

// The dialog is held by QPointer because it can be destroyed while the reply is awaited; the
// pointer then reads null instead of dangling. It is closed only on success, so a refusal leaves
// it open.
QCoro::Task<bool> InspectionService::saveInspectionBase64(json::object body, QPointer<OverlayDialog> dialog)
{
    auto request = Api::instance().client().post(QString::fromLatin1(kInspectionPath), json::serialize(body));
    const HttpReply reply = co_await std::move(request);
    if (isDone(reply.status, reply.body)) {
        notices::closeDialog(dialog);
        co_return true;
    }
    logRefusal("Inspection", reply.status, reply.body);
    notices::error(kRejectedText + QString::fromUtf8(reply.body));
    co_return false;
}

QCoro::Task<bool> InspectionService::saveInspectionBase64NoBack(json::object body)
{
    auto request = postInspection(std::move(body));
    const InspectionReply reply = co_await std::move(request);
    if (reply.done())
        co_return true;
    notices::error(kRejectedText + reply.reason());
    co_return false;
}

// Returns the reply whether it was accepted or not, so the caller must ask done() before counting
// the inspection as saved.
QCoro::Task<InspectionReply> InspectionService::postInspection(json::object body)
{
    auto request = Api::instance().client().post(QString::fromLatin1(kInspectionPath), json::serialize(body));
    const HttpReply reply = co_await std::move(request);
    if (!isDone(reply.status, reply.body))
        logRefusal("Inspection", reply.status, reply.body);
    co_return InspectionReply{reply.status, reply.body};
}

QCoro::Task<bool> InspectionService::uploadEquipmentPicturesToTransloadOrder(json::object body,
                                                                             QPointer<OverlayDialog> dialog)
{
    auto request = Api::instance().client().put(QString::fromLatin1(kPicturesPath), json::serialize(body));
    const HttpReply reply = co_await std::move(request);
    if (isDone(reply.status, reply.body)) {
        notices::closeDialog(dialog);
        co_return true;
    }
    logRefusal("Picture upload", reply.status, reply.body);
    notices::error(kRejectedUploadText + QString::fromUtf8(reply.body));
    co_return false;
}

// Only the status is checked before reading, since the expected body is a bare array with no
// "success" key for isDone to find. The result is the whole list or an exception: one unreadable
// member discards those already read.
QCoro::Task<QList<CrewModel>> InspectionService::getCrewList(json::object body)
{
    auto request = Api::instance().client().post(QString::fromLatin1(kCrewPath), json::serialize(body));
    const HttpReply reply = co_await std::move(request);
    if (reply.status != 200) {
        qCWarning(lcInspection).noquote() << "Crew list failed, status" << reply.status;
        notices::error(QStringLiteral("Failed to load data"));
        throw ServiceError(QStringLiteral("Failed to load data, status code: %1").arg(reply.status));
    }
    QList<CrewModel> crew;
    try {
        const json::value parsed = json::parse(reply.body, QStringLiteral("The crew list"));
        if (!parsed.is_array())
            throw JsonParseError(QStringLiteral("The crew list is a %1, not a list").arg(json::kindName(parsed)));
        std::size_t index = 0;
        for (const json::value &item : parsed.get_array()) {
            // Adds the position to the reader's message, so a bad third item is reported as
            // "crew[2]: ...". The new error leaves this inner try and is caught by the outer
            // handler, which logs it.
            try {
                crew.append(CrewModel::fromJson(item));
            } catch (const JsonParseError &e) {
                throw JsonParseError(QStringLiteral("crew[%1]: %2").arg(index).arg(e.message()));
            }
            ++index;
        }
    } catch (const JsonParseError &e) {
        qCWarning(lcInspection).noquote() << "Crew list unreadable:" << e.message();
        notices::error(QStringLiteral("Failed to load data"));
        throw ServiceError(QStringLiteral("Failed to read data ") + QString::fromLatin1(kCrewPath));
    }
    qCInfo(lcInspection).noquote() << "Crew list:" << crew.size() << "members";
    co_return crew;
}

} // namespace yard
